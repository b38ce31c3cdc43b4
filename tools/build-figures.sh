#!/usr/bin/env bash
# The developer loop's figures: how many objects a change to each engine header rebuilds, and how
# long a clean Debug build takes (GCC, -g1, the tests and the games server but no benchmarks, no
# ccache), optionally set against another commit built the same way in turns on this machine,
# and what a change to one header costs afterwards: the objects rebuilt and the seconds taken.
#
#   tools/build-figures.sh                 this tree: header fan-out and one clean build
#   tools/build-figures.sh COMMIT          also COMMIT (a clean export), alternating with this tree
#
# JOBS sets the build's -j (default 6), ROUNDS the number of builds of each (default 2), TOP how
# many headers are listed (default 15), TOUCH the headers whose change is timed (default
# engine/core/Entity.h engine/core/World.h). The builds happen in copies of the sources under a
# scratch folder in /tmp that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${JOBS:-6}"
rounds="${ROUNDS:-2}"
top="${TOP:-15}"
touch_headers="${TOUCH:-engine/core/Entity.h engine/core/World.h}"
base="${1:-}"
for n in "$jobs" "$rounds" "$top"; do
    [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "JOBS, ROUNDS and TOP are whole numbers of 1 or more" >&2; exit 2; }
done

scratch=$(mktemp -d /tmp/chroma-build-figures-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export CCACHE_DISABLE=1

# This tree as it is (its tracked files, changes included), and the other commit.
mkdir -p "$scratch/here-src"
git ls-files -z | tar --null -T - -cf - | tar -x -C "$scratch/here-src"
if [ -n "$base" ]; then
    git rev-parse --verify --quiet "$base^{commit}" >/dev/null || { echo "no commit $base" >&2; exit 2; }
    mkdir -p "$scratch/base-src"
    git archive "$base" | tar -x -C "$scratch/base-src"
fi

# Configures a fresh build folder $2 for the sources in $1 and prints the seconds ninja takes,
# wall and processor (user and system, of every compiler and linker; the steadier figure on a
# shared machine).
clean_build() {
    local src=$1 out=$2
    rm -rf "$out"
    CC=gcc CXX=g++ cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCHROMA_BENCH=OFF >/dev/null
    /usr/bin/time -f "%e %U %S" -o "$out.time" ninja -C "$out" -j "$jobs" >"$out.log" 2>&1 ||
        { tail -n 20 "$out.log" >&2; exit 1; }
    awk '{printf "%.1f %.1f\n", $1, $2 + $3}' "$out.time"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

here_times=()
base_times=()
here_cpu=()
base_cpu=()
for round in $(seq "$rounds"); do
    if [ -n "$base" ]; then
        read -r t c < <(clean_build "$scratch/base-src" "$scratch/base-build")
        base_times+=("$t")
        base_cpu+=("$c")
        echo "round $round: $base ${t} s wall, ${c} s processor"
    fi
    read -r t c < <(clean_build "$scratch/here-src" "$scratch/build")
    here_times+=("$t")
    here_cpu+=("$c")
    echo "round $round: this tree ${t} s wall, ${c} s processor"
done

# Objects whose recorded dependencies name the header: what a change to it rebuilds.
fan_out() {
    local dir=$1
    ninja -C "$dir" -t deps | awk -v top="$top" '
        /^[^ ].*\.o: #deps/ { objects++; next }
        /^    / {
            path = $1
            sub(/^.*\/engine\//, "engine/", path)
            if (path ~ /^engine\/.*\.h$/) count[path]++
        }
        END {
            printf "objects: %d\n", objects
            n = 0
            for (h in count) n++
            printf "engine headers: %d\n", n
            cmd = "sort -rn | head -n " top
            for (h in count) printf "%5d  %5.1f %%  %s\n", count[h], 100 * count[h] / objects, h | cmd
            close(cmd)
            printf "engine/core/Entity.h rebuilds %d of %d objects\n", count["engine/core/Entity.h"], objects
        }'
}

echo
echo "== this tree: objects a change to each engine header rebuilds (top $top)"
fan_out "$scratch/build"
if [ -n "$base" ]; then
    echo "== $base"
    fan_out "$scratch/base-build"
fi

# What a change to each header costs once built: the objects ninja compiles again, and its time.
touch_build() {
    local src=$1 out=$2 header start end
    for header in $touch_headers; do
        [ -f "$src/$header" ] || continue
        touch "$src/$header"
        start=$(date +%s.%N)
        ninja -C "$out" -j "$jobs" >"$out.touch.log" 2>&1 || { tail -n 20 "$out.touch.log" >&2; exit 1; }
        end=$(date +%s.%N)
        printf '%-28s %4d objects compiled, %6.1f s\n' "$header" \
            "$(grep -c 'Building CXX object' "$out.touch.log")" "$(echo "$start $end" | awk '{print $2 - $1}')"
    done
}
echo
echo "== a change to one header, this tree"
touch_build "$scratch/here-src" "$scratch/build"
if [ -n "$base" ]; then
    echo "== a change to one header, $base"
    touch_build "$scratch/base-src" "$scratch/base-build"
fi

echo
here=$(printf '%s\n' "${here_times[@]}" | median)
here_p=$(printf '%s\n' "${here_cpu[@]}" | median)
echo "clean Debug build, -j $jobs, no ccache: this tree $here s wall, $here_p s processor (median of $rounds)"
if [ -n "$base" ]; then
    old=$(printf '%s\n' "${base_times[@]}" | median)
    old_p=$(printf '%s\n' "${base_cpu[@]}" | median)
    echo "clean Debug build, -j $jobs, no ccache: $base $old s wall, $old_p s processor (median of $rounds)"
    awk -v a="$here" -v b="$old" -v c="$here_p" -v d="$old_p" -v name="$base" \
        'BEGIN {printf "this tree / %s: %.2f wall, %.2f processor\n", name, a / b, c / d}'
fi
