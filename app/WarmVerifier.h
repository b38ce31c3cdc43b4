#pragma once
// `chroma-strike replay serve`: a verifier kept warm for the games server. Starting the game
// costs more than verifying a short run (the libraries are loaded and bound, the registry and
// the engine's components are set up), so the server starts this once and hands it one job at
// a time. Each job still runs in a process of its own: the warm process, which never plays a
// run, forks a child per job; the child owns the process-wide fields and the random source,
// plays the replay as `replay verify` does and exits, and the warm process stays as it was.
//
// The protocol, one line each way per job on standard input and output:
//   in:  verify FOLDER      FOLDER holds run.csrp; the child's home, data and temporary
//                           folders are made inside it
//   out: exit N             the child exited with verify's status N (its JSON line is in
//                           FOLDER/out and its messages in FOLDER/err)
//        signal N           the child died of signal N
// A line it cannot read gets "error TEXT"; the end of standard input ends it. It sets no limit
// on a job's time: the server kills the whole process group of a job that runs too long.

class WarmVerifier {
public:
    // Serves jobs from standard input until it ends; the exit status of the warm process.
    static int Serve();
};
