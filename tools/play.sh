#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building and playing need: no test tools, no games server.
tools/setup.sh play
# The play build has a folder of its own: build/ and the others are the developers', with their
# tests, benchmarks and games server configured in.
cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF \
    -DCHROMA_SERVER=OFF >/dev/null
# The desktop icons too, so that `cmake --install build-play` finds everything it installs.
ninja -C build-play chroma-strike game_data desktop_icons
exec build-play/bin/chroma-strike "$@"
