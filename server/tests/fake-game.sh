#!/bin/sh
# A stand-in for `chroma-strike replay verify FILE` in the server's tests: a "replay" here is
# the verifier's JSON answer on its first line and the SHA-256 of that line on the second, so a
# test writes the answer it wants and an edited byte reads as damaged. An answer holding
# "pause":"FILE" makes the first verification that sees it stop for a while (and create FILE),
# as a verifier killed mid-job would leave it. `replay serve` answers jobs as the game's warm
# verifier does, each verification in a process of its own.
if [ "$1" = replay ] && [ "$2" = serve ]; then
    while read -r verb folder; do
        [ "$verb" = verify ] || { echo "error expected: verify FOLDER"; continue; }
        "$0" replay verify "$folder/run.csrp" >"$folder/out" 2>"$folder/err"
        echo "exit $?"
    done
    exit 0
fi
[ "$1" = replay ] && [ "$2" = verify ] && [ -f "$3" ] || exit 3
line=$(head -n 1 "$3")
sum=$(sed -n 2p "$3")
if [ "$(head -n 1 "$3" | sha256sum | cut -c1-64)" != "$sum" ]; then
    echo '{"result":"damaged","message":"the replay is damaged"}'
    exit 2
fi
pause=$(printf '%s' "$line" | sed -n 's/.*"pause":"\([^"]*\)".*/\1/p')
if [ -n "$pause" ] && [ ! -e "$pause" ]; then
    : >"$pause"
    sleep 6
fi
echo "$line"
case "$line" in
*'"result":"match"'*) exit 0 ;;
*'"result":"diverged"'*) exit 1 ;;
*) exit 2 ;;
esac
