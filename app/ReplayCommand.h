#pragma once
// `chroma-strike replay show FILE` and `chroma-strike replay verify FILE`. Show prints the
// replay's header as one JSON line. Verify plays the replay headless, as fast as it can, in a
// folder of its own (nothing of the player's is read or written) and prints one JSON line: the
// result ("match", "diverged", "damaged" or "other-build") with a message, the header, the
// replayed final score and hash, the starting fields and every process-wide field at the end,
// and for a divergence the second of the first checkpoint whose hash differed. Exit status:
// 0 match, 1 diverged, 2 the file cannot be played (damaged, cut short, foreign, oversized, out
// of range, or made by another build). Messages go to standard error as well.
// `chroma-strike replay serve` verifies one job after another for the games server, each in a
// process of its own (WarmVerifier).

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
struct Replay;
}

class ReplayCommand {
public:
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // Plays the replay in this process and returns verify's line (its "result" says how it
    // went); the exit status goes to `status`.
    static nlohmann::json Verify(const engine::Replay& replay, int* status);
};
