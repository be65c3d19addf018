#!/usr/bin/env bash
# Counts the instructions `mirotaba-cli convert` executes, under valgrind's callgrind, on 10k and
# 100k records of each data set, and prints the instructions per record (the difference of the two
# runs divided by 90,000, so that starting the process drops out) and the start-up instructions (a
# run on 1,000 records less 1,000 times the per-record figure). Instruction counts do not depend on
# what else the machine does; wall-clock figures stay in bench/run.sh. See bench/README.md.
#
#   bench/instructions.sh                    plain and packed data sets
#   bench/instructions.sh --sets plain       one data set
#   bench/instructions.sh --profile          also keeps callgrind.out files for callgrind_annotate
#   bench/instructions.sh --no-eq            with the EQ file switched off
#   bench/instructions.sh --threads 1        the settings' Threads (default: the settings' own, 2)
#
# Environment: as bench/run.sh (MIROTABA_BENCH_DIR, MIROTABA_BENCH_BUILD, MIROTABA_BENCH_JOBS,
# MIROTABA_BENCH_CLI).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROTABA_BENCH_BUILD:-$root/build/bench-release}
work=${MIROTABA_BENCH_DIR:-/tmp/mirotaba-bench}
jobs=${MIROTABA_BENCH_JOBS:-2}
seed=20261215
sets="plain packed"
profile=0
eq=1
threads=""

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
    case $1 in
        --sets) sets=$2; shift ;;
        --seed) seed=$2; shift ;;
        --profile) profile=1 ;;
        --no-eq) eq=0 ;;
        --threads) threads=$2; shift ;;
        -h | --help) usage; exit 0 ;;
        *) echo "instructions.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done

# shellcheck source=../tools/deps.sh
source "$root/tools/deps.sh"
# shellcheck source=data_set.sh
source "$root/bench/data_set.sh"
MIROTABA_PACKAGES=(valgrind)
mirotaba_install_deps >&2

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIROTABA_BUILD_TESTS=OFF \
    -DMIROTABA_BUILD_BENCH=ON -DMIROTABA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target mirotaba-cli mirotaba-bench-gen -j "$jobs" >/dev/null
cli=${MIROTABA_BENCH_CLI:-$build/src/cli/mirotaba-cli}
gen=$build/bench/mirotaba-bench-gen

mkdir -p "$work"
# The same settings as bench/run.sh.
settings=$work/instructions.ini
printf '[General]\r\nDisplayLineNum=40\r\nSameLengthOnly=1\r\n[CSV]\r\nRightTrim=1\r\nTrimLeadingZero=1\r\nNeedEqFile=%d\r\n[SavePath]\r\nSameDirectory=1\r\nDifferentNameByFileType=1\r\n' "$eq" >"$settings"
[ -z "$threads" ] || sed -i "s/^SameLengthOnly=1\r\$/SameLengthOnly=1\r\nThreads=$threads\r/" "$settings"

# Instructions of one conversion of n records of set (the total callgrind reports).
count() {
    local set=$1 n=$2 dir out
    dir=$work/$set-$n
    mirotaba_bench_set "$gen" "$set" "$n" "$seed" "$dir"
    out=$work/callgrind.out.$set-$n
    valgrind --tool=callgrind --callgrind-out-file="$out" "$cli" --settings "$settings" convert \
        --layout "$dir/$set.cfg" "$dir/$set.dat" >/dev/null 2>"$dir/callgrind.log" || {
        echo "instructions.sh: mirotaba-cli failed on $dir/$set.dat:" >&2
        cat "$dir/callgrind.log" >&2
        exit 1
    }
    grep -m1 '^summary:' "$out" | awk '{ print $2 }'
    [ "$profile" -eq 1 ] || rm -f "$out"
}

printf '%-7s %14s %14s %14s %12s %14s\n' set "1k instr" "10k instr" "100k instr" "per record" "start-up"
for set in $sets; do
    i1=$(count "$set" 1000)
    i10=$(count "$set" 10000)
    i100=$(count "$set" 100000)
    awk -v set="$set" -v a="$i1" -v b="$i10" -v c="$i100" 'BEGIN {
        per = (c - b) / 90000
        printf "%-7s %14d %14d %14d %12.0f %14.0f\n", set, a, b, c, per, a - 1000 * per
    }'
done
[ "$profile" -eq 0 ] || echo "callgrind files: $work/callgrind.out.*  (callgrind_annotate FILE)"
