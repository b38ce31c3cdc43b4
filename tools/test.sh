#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: with GCC (the packages' own
# Release build with Debian's hardening flags, in build-package/) and with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-fuzz/, the build the fuzzers use
# too), verifies replays recorded by the one build with the other, then fuzzes each libFuzzer
# target for a bounded time (FUZZ_SECONDS per target, default 20), and last makes the Debian
# packages of the GCC build and checks them (tools/package.sh, tools/check-package.sh). CI runs
# this on a clean clone (.ci/run).
# Each build is made once: the GCC one compiles the packed code optimised as it ships and the
# test programs' own sources unoptimised; the clang one instruments everything but the tests'
# own sources for the fuzzers' coverage too.
# JOBS sets how many compilers, tests and fuzzers run at once (default: every processor, nproc);
# each stage's time is printed as it ends.
# The games server's integration tests run against a real PostgreSQL: ctest starts a private
# cluster in each build folder before them and removes it after (server/tests/pg-fixture.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a whole number of 1 or more (not \"$jobs\")" >&2
    exit 2
fi

# Sets processor_seconds to the processor time, user and system, in whole seconds, of every
# program this script has run and waited for (read in this shell: a subshell knows none of it).
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
processor_seconds=0
count_processor_seconds() {
    local user system part seconds
    times >"$times_file"
    { read -r _ && read -r user system; } <"$times_file"
    processor_seconds=0
    for part in "$user" "$system"; do # such as 12m3.456s
        seconds=${part#*m}
        processor_seconds=$((processor_seconds + ${part%%m*} * 60 + 10#${seconds%%.*}))
    done
}
# Runs a stage and prints its name, its time and the processor time its programs took, which
# tells what it would take on fewer processors.
stage() {
    local name=$1
    shift
    local start=$SECONDS cpu
    count_processor_seconds
    cpu=$processor_seconds
    echo "== $name"
    "$@"
    count_processor_seconds
    echo "== $name: $((SECONDS - start)) s (processor time $((processor_seconds - cpu)) s)"
}

stage "packages" tools/setup.sh test

# No test touches the user's own save file or settings.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$times_file"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
# No test needs a display or a sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

package() {
    tools/package.sh pack
    tools/check-package.sh
}

# Runs of the autopilot and of a script, recorded by one build and verified by the other: the
# same code must give the same run whatever compiled it.
cross_replays() {
    mkdir -p "$scratch/cross"
    build-package/bin/chroma-strike --headless --data-dir "$scratch/cross/data" \
        --config-dir "$scratch/cross/config" --scene Level01 --seed 21 --autopilot --seconds 120 \
        --record "$scratch/cross/autopilot.csrp" >/dev/null
    build-package/bin/chroma-strike --headless --data-dir "$scratch/cross/data2" \
        --config-dir "$scratch/cross/config2" --scene Level01 --seed 11 --seconds 16 \
        --script tests/fixtures/replay/run.jsonl --record "$scratch/cross/script.csrp" >/dev/null
    for replay in "$scratch"/cross/*.csrp; do
        build-fuzz/bin/chroma-strike replay verify "$replay" >/dev/null
    done
}

export JOBS="$jobs"
stage "GCC, Release with Debian's hardening flags: build (build-package/)" tools/package.sh build
stage "GCC, Release with Debian's hardening flags: tests" \
    ctest --test-dir build-package --output-on-failure -j "$jobs"
stage "clang, AddressSanitizer and UndefinedBehaviorSanitizer: build (build-fuzz/)" tools/fuzz.sh build
stage "clang, AddressSanitizer and UndefinedBehaviorSanitizer: tests" \
    ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
stage "a replay recorded by the GCC build plays alike in the clang build" cross_replays
stage "fuzzing, ${FUZZ_SECONDS:-20} s per target" tools/fuzz.sh "${FUZZ_SECONDS:-20}"
stage "Debian packages of the GCC build (dist/)" package
