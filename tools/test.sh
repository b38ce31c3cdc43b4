#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: with GCC (plain Debug, in
# build-test/) and with clang under AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-fuzz/, the build the fuzzers use too), verifies replays recorded by the one build with
# the other, then fuzzes each libFuzzer target for a bounded time (FUZZ_SECONDS per target,
# default 20), and last builds the Debian packages and checks them (tools/package.sh,
# tools/check-package.sh). CI runs this on a clean clone (.ci/run).
# JOBS sets how many compilers and tests run at once (default: every processor, nproc); each
# stage's time is printed as it ends.
# The games server's integration tests run against a real PostgreSQL: ctest starts a private
# cluster in each build folder before them and removes it after (server/tests/pg-fixture.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a whole number of 1 or more (not \"$jobs\")" >&2
    exit 2
fi

# Runs a stage and prints its name and time.
stage() {
    local name=$1
    shift
    local start=$SECONDS
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

stage "packages" tools/setup.sh test

# No test touches the user's own save file or settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
# No test needs a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

gcc_build() {
    CC=gcc CXX=g++ cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCHROMA_SANITIZE=OFF -DCHROMA_BENCH=OFF >/dev/null
    ninja -C build-test -j "$jobs"
}
package() {
    tools/package.sh
    tools/check-package.sh
}
clang_build() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCHROMA_FUZZ=ON -DCHROMA_BENCH=OFF >/dev/null
    ninja -C build-fuzz -j "$jobs"
}

# Runs of the autopilot and of a script, recorded by one build and verified by the other: the
# same code must give the same run whatever compiled it.
cross_replays() {
    mkdir -p "$scratch/cross"
    build-test/bin/chroma-strike --headless --data-dir "$scratch/cross/data" \
        --config-dir "$scratch/cross/config" --scene Level01 --seed 21 --autopilot --seconds 120 \
        --record "$scratch/cross/autopilot.csrp" >/dev/null
    build-test/bin/chroma-strike --headless --data-dir "$scratch/cross/data2" \
        --config-dir "$scratch/cross/config2" --scene Level01 --seed 11 --seconds 16 \
        --script tests/fixtures/replay/run.jsonl --record "$scratch/cross/script.csrp" >/dev/null
    for replay in "$scratch"/cross/*.csrp; do
        build-fuzz/bin/chroma-strike replay verify "$replay" >/dev/null
    done
}

stage "GCC, Debug: build (build-test/)" gcc_build
stage "GCC, Debug: tests" ctest --test-dir build-test --output-on-failure -j "$jobs"
stage "clang, AddressSanitizer and UndefinedBehaviorSanitizer: build (build-fuzz/)" clang_build
stage "clang, AddressSanitizer and UndefinedBehaviorSanitizer: tests" \
    ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
stage "a replay recorded by the GCC build plays alike in the clang build" cross_replays
export JOBS="$jobs"
stage "fuzzing, ${FUZZ_SECONDS:-20} s per target" tools/fuzz.sh "${FUZZ_SECONDS:-20}"
stage "Debian packages (build-package/, dist/)" package
