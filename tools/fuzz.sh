#!/usr/bin/env bash
# Fuzzes each libFuzzer target for SECONDS (default 30 each): the save file reader, the scene
# and template loader, the script parser and the replay reader.
#   tools/fuzz.sh [SECONDS]  configures the clang build in build-fuzz/ (the same one
#                            tools/test.sh runs the tests in), builds the targets, replays the
#                            inputs that once crashed them (fuzz/regressions/), then fuzzes each
#                            on a copy of its seeds: its corpus folder, and for the scenes every
#                            shipped scene and template
#   tools/fuzz.sh build      configures build-fuzz/ and builds all of it, the tests too
# Exits non-zero on a finding, which is left in build-fuzz/artifacts/; keep it in
# fuzz/regressions/ once mended. JOBS sets how many compilers build at once and how many targets
# are fuzzed side by side, each on one processor (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

# The test programs' own sources are compiled unoptimised: they only call the code under test,
# which stays at -O1 with the sanitizers' checks and the coverage counters.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCHROMA_FUZZ=ON -DCHROMA_BENCH=OFF \
    -DCHROMA_TESTS_UNOPTIMISED=ON >/dev/null
if [ "${1:-}" = build ]; then
    exec ninja -C build-fuzz -j "$jobs"
fi
seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: tools/fuzz.sh [SECONDS|build] (not \"$1\")" >&2
    exit 2
fi

ninja -C build-fuzz -j "$jobs" save_file_fuzz scene_loader_fuzz script_parser_fuzz replay_file_fuzz >/dev/null
mkdir -p build-fuzz/artifacts
# The scene target writes nothing outside its own scratch folder.
export XDG_DATA_HOME="${XDG_DATA_HOME:-/tmp/chroma-fuzz-data}" XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-/tmp/chroma-fuzz-config}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# fuzz NAME TARGET MAX_LEN EXTRA_FLAGS... -- SEED_FOLDERS_OR_FILES...
# Prints what it found into build-fuzz/TARGET.summary and exits with the target's status.
fuzz() {
    local name=$1 target=$2 max_len=$3
    shift 3
    local flags=()
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    local corpus=fuzz/corpus-run/$name
    rm -rf "$corpus"
    mkdir -p "$corpus"
    for seed in "$@"; do
        if [ -d "$seed" ]; then cp "$seed"/* "$corpus"/ 2>/dev/null || true; else cp "$seed" "$corpus"/; fi
    done
    local log=build-fuzz/$target.log status=0
    exec >"build-fuzz/$target.summary" 2>&1
    if [ -d "fuzz/regressions/$name" ]; then
        build-fuzz/bin/$target -timeout=10 -rss_limit_mb=2048 "${flags[@]}" \
            fuzz/regressions/"$name"/* >"$log" 2>&1 || status=$?
        if [ "$status" -ne 0 ]; then
            tail -n 60 "$log"
            echo "$name: an input that once crashed it fails again (exit $status)"
            exit "$status"
        fi
    fi
    echo "Fuzzed the $name target for ${seconds} s (log: $log)"
    build-fuzz/bin/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$max_len" -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
        "${flags[@]}" "$corpus" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 80 "$log"
        echo "$name fuzzing found a fault (exit $status); inputs in build-fuzz/artifacts/"
        exit "$status"
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
    echo "$name fuzzing: no finding"
}

# Each target runs in a process of its own, JOBS at a time; their reports follow in this order.
targets=(save_file_fuzz scene_loader_fuzz script_parser_fuzz replay_file_fuzz)
pids=()
start() {
    while [ "$(jobs -pr | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    (fuzz "$@") &
    pids+=($!)
}
start save save_file_fuzz 4096 -dict=fuzz/save.dict -- fuzz/corpus/save
start scene scene_loader_fuzz 65536 -- scenes scenes/templates
start script script_parser_fuzz 4096 -- fuzz/corpus/script tests/fixtures/script
start replay replay_file_fuzz 65536 -- fuzz/corpus/replay

failed=0
for i in "${!targets[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    cat "build-fuzz/${targets[$i]}.summary"
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        failed=$status
    fi
done
exit "$failed"
