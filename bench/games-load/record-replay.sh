#!/bin/sh
# A replay maker for chroma-games-load that records a real run: RUN SEED SCORE -> the replay of
# 30 s of the autopilot playing Level01 with the issued seed and run id, from a fresh save
# (SCORE is not used: the run scores what it scores). GAME is the game binary (default: the
# Release build's).
game=${GAME:-$(dirname "$0")/../../build-release/bin/chroma-strike}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless \
    --scene Level01 --autopilot --seed "$2" --run-id "$1" --seconds "${SECONDS_PER_RUN:-30}" \
    --record "$work/run.csrp" --data-dir "$work/data" --config-dir "$work/config" >/dev/null 2>&1
cat "$work/run.csrp"
