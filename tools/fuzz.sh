#!/usr/bin/env bash
# Fuzzes the save file reader for SECONDS (default 60): configures a clang build in build-fuzz/,
# builds the libFuzzer target and runs it on a copy of the seed corpus. Exits non-zero on a
# finding, which is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCHROMA_FUZZ=ON -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF >/dev/null
ninja -C build-fuzz save_file_fuzz >/dev/null

corpus=fuzz/corpus-run/save
rm -rf "$corpus"
mkdir -p "$corpus" build-fuzz/artifacts
cp fuzz/corpus/save/* "$corpus"/

log=build-fuzz/save_file_fuzz.log
echo "Fuzzing the save file reader for ${seconds} s (log: $log)"
status=0
build-fuzz/bin/save_file_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -dict=fuzz/save.dict -artifact_prefix=build-fuzz/artifacts/ \
    -print_final_stats=1 "$corpus" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "save file fuzzing found a fault (exit $status); inputs in build-fuzz/artifacts/" >&2
    exit "$status"
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
echo "save file fuzzing: no finding"
