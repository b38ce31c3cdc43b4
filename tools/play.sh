#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF >/dev/null
ninja -C build chroma-strike game_data
exec build/bin/chroma-strike "$@"
