#!/usr/bin/env bash
# Converts the bench data sets (plain, packed, the raw EBCDIC copy and its text transfer) with two
# builds of mirotaba-cli under many combinations of the CSV settings and threads, and compares
# every output file, the exit status and the messages with cmp: a speed change must not change a
# byte.
#
#   bench/same_bytes.sh OLD_CLI NEW_CLI [RECORDS]     (RECORDS: 100000 unless told)
#
# The inputs are made with the generator of the bench build (as bench/instructions.sh makes them)
# under MIROTABA_BENCH_DIR (default /tmp/mirotaba-bench); the outputs go to a folder of their own
# there and are removed at the end. Exits 1 at the first difference.
set -euo pipefail
[ $# -ge 2 ] || { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
records=${3:-100000}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROTABA_BENCH_BUILD:-$root/build/bench-release}
work=${MIROTABA_BENCH_DIR:-/tmp/mirotaba-bench}
seed=20261215
# shellcheck source=data_set.sh
source "$root/bench/data_set.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIROTABA_BUILD_TESTS=OFF \
    -DMIROTABA_BUILD_BENCH=ON -DMIROTABA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target mirotaba-bench-gen -j "${MIROTABA_BENCH_JOBS:-2}" >/dev/null
gen=$build/bench/mirotaba-bench-gen
out=$work/same-bytes
rm -rf "$out"
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT

runs=0
# plain, packed, the raw EBCDIC copy of the ebcdic set (code page 930) and its text transfer.
for set in plain packed ebcdic ebcdic-text; do
    made=${set%-text}
    dir=$work/$made-$records
    mirotaba_bench_set "$gen" "$made" "$records" "$seed" "$dir"
    options=()
    [ "$set" = ebcdic ] && options=(--input ebcdic-930)
    # RightTrim, TrimLeadingZero, AllQuote, Comma2Period, NeedEqFile, Threads: 64 combinations.
    for bits in $(seq 0 63); do
        ini="[General]\r\nDisplayLineNum=5\r\nSameLengthOnly=1\r\nThreads=$(( (bits >> 5 & 1) + 1 ))\r\n"
        ini+="[CSV]\r\nRightTrim=$((bits & 1))\r\nTrimLeadingZero=$((bits >> 1 & 1))\r\n"
        ini+="AllQuote=$((bits >> 2 & 1))\r\nComma2Period=$((bits >> 3 & 1))\r\nNeedEqFile=$((bits >> 4 & 1))\r\n"
        ini+="[SavePath]\r\nSameDirectory=1\r\nDifferentNameByFileType=1\r\n"
        for side in old new; do
            mkdir -p "$out/$side"
            cp "$dir/$set.dat" "$dir/$made.cfg" "$out/$side/"
            [ ! -f "$dir/$set.bin" ] || cp "$dir/$set.bin" "$out/$side/"
            printf "$ini" >"$out/$side/settings.ini"
            cli=$old
            [ "$side" = new ] && cli=$new
            set +e
            "$cli" --settings "$out/$side/settings.ini" convert "${options[@]}" --layout "$out/$side/$made.cfg" \
                "$out/$side/$set.dat" >"$out/$side.stdout" 2>"$out/$side.stderr"
            echo "exit $?" >>"$out/$side.stdout"
            set -e
            sed -i "s|$out/$side|DIR|g" "$out/$side.stdout" "$out/$side.stderr"
        done
        grep -qx 'exit 0' "$out/new.stdout" || {
            echo "same_bytes.sh: $set, settings $bits: the conversion failed:" >&2
            cat "$out/new.stderr" >&2
            exit 1
        }
        cmp "$out/old.stdout" "$out/new.stdout" && cmp "$out/old.stderr" "$out/new.stderr" || {
            echo "same_bytes.sh: $set, settings $bits: the runs said different things" >&2
            exit 1
        }
        for f in "$out"/old/*; do
            name=$(basename "$f")
            cmp "$f" "$out/new/$name" || {
                echo "same_bytes.sh: $set, settings $bits: $name differs" >&2
                exit 1
            }
        done
        [ "$(ls "$out/old" | wc -l)" = "$(ls "$out/new" | wc -l)" ] || {
            echo "same_bytes.sh: $set, settings $bits: other files written" >&2
            exit 1
        }
        rm -rf "$out/old" "$out/new"
        runs=$((runs + 1))
    done
done
echo "same_bytes.sh: $runs conversions of $records records gave the same files, status and messages"
