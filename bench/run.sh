#!/usr/bin/env bash
# Times `mirotaba-cli convert` on generated inputs against the I/O floor of the same files and
# prints one table row per data set and size. See bench/README.md.
#
#   bench/run.sh                      plain, packed and ebcdic data sets, 10k, 100k and 1M records
#   bench/run.sh --big                the same and 10M records (about 2 GB a file; mind the disk)
#   bench/run.sh --sizes "10000 1000000" --sets plain --runs 7
#   bench/run.sh --window             also times the Qt window on the largest size (needs Qt 6)
# More options: --runs N (5; the table shows medians), --seed S, --verbose (every run on standard
# error), --keep (leave the outputs of the last run), --threads "1 2" (a row for each of the run's
# thread counts, the settings' Threads, timed in turn against the same floor).
#
# Environment: MIROTABA_BENCH_DIR (inputs and outputs, default /tmp/mirotaba-bench),
# MIROTABA_BENCH_BUILD (release build folder, default build/bench-release), MIROTABA_BENCH_JOBS,
# MIROTABA_BENCH_CLI (another mirotaba-cli to time, e.g. an older build, against the same floor).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROTABA_BENCH_BUILD:-$root/build/bench-release}
work=${MIROTABA_BENCH_DIR:-/tmp/mirotaba-bench}
jobs=${MIROTABA_BENCH_JOBS:-2}
seed=20261215
sizes="10000 100000 1000000"
sets="plain packed ebcdic"
runs=5
window=0
keep=0
verbose=0
threads=""

usage() { sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
    case $1 in
        --big) sizes="$sizes 10000000" ;;
        --sizes) sizes=$2; shift ;;
        --sets) sets=$2; shift ;;
        --runs) runs=$2; shift ;;
        --threads) threads=$2; shift ;;
        --seed) seed=$2; shift ;;
        --window) window=1 ;;
        --keep) keep=1 ;;  # keep the outputs of the last run
        --verbose) verbose=1 ;;  # every run's times on standard error
        -h | --help) usage; exit 0 ;;
        *) echo "run.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done

# Peak memory comes from GNU time.
# shellcheck source=../tools/deps.sh
source "$root/tools/deps.sh"
# shellcheck source=data_set.sh
source "$root/bench/data_set.sh"
MIROTABA_PACKAGES=(time)
mirotaba_install_deps >&2

gui=OFF
targets="mirotaba-cli mirotaba-bench-gen mirotaba-bench-floor"
if [ "$window" -eq 1 ]; then
    gui=ON
    targets="$targets mirotaba-bench-window"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIROTABA_BUILD_TESTS=OFF \
    -DMIROTABA_BUILD_BENCH=ON -DMIROTABA_BUILD_GUI=$gui >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "$jobs" >/dev/null
cli=${MIROTABA_BENCH_CLI:-$build/src/cli/mirotaba-cli}
gen=$build/bench/mirotaba-bench-gen
flr=$build/bench/mirotaba-bench-floor
win=$build/bench/mirotaba-bench-window

mkdir -p "$work"
# The settings of a typical user: outputs beside the data file, the EQ file, trimmed values.
settings=$work/bench.ini
printf '[General]\r\nDisplayLineNum=40\r\nSameLengthOnly=1\r\n[CSV]\r\nRightTrim=1\r\nTrimLeadingZero=1\r\nNeedEqFile=1\r\n[SavePath]\r\nSameDirectory=1\r\nDifferentNameByFileType=1\r\n' >"$settings"
# With --threads, the same settings with each thread count ("-" stands for the settings as they are).
for t in ${threads:--}; do
    [ "$t" = - ] && continue
    sed "s/^SameLengthOnly=1\r\$/SameLengthOnly=1\r\nThreads=$t\r/" "$settings" >"$work/bench-$t.ini"
done
settingsOf() { if [ "$1" = - ]; then echo "$settings"; else echo "$work/bench-$1.ini"; fi; }

# Microseconds since the epoch, without a process.
now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }

bytes() { stat -c %s "$@" | awk '{ s += $1 } END { print s + 0 }'; }

# The files a conversion of set writes (the merged file first for the packed set and for the
# text transfer of the ebcdic set, ebcdic-text).
outputs() {
    local dir=$1 set=$2
    [ "$set" = packed ] || [ "$set" = ebcdic-text ] && echo "$dir/$set.tmp"
    echo "$dir/SJIS-$set.txt" "$dir/$set-SJIS.csv" "$dir/EQ-$set-SJIS.csv"
}

# The inputs a conversion reads.
inputs() {
    local dir=$1 set=$2
    echo "$dir/$set.dat"
    [ "$set" = packed ] || [ "$set" = ebcdic-text ] && echo "$dir/$set.bin"
    return 0
}

# The options a conversion of set takes: the ebcdic set is one binary copy in code page 930;
# its text transfer (ebcdic-text) is converted with the layout of the set.
options() {
    local set=$1
    case $set in
        ebcdic) echo "--input ebcdic-930 --layout $dir/ebcdic.cfg" ;;
        ebcdic-text) echo "--layout $dir/ebcdic.cfg" ;;
        *) echo "--layout $dir/$set.cfg" ;;
    esac
}

ours() {
    local dir=$1 set=$2
    # shellcheck disable=SC2046
    "$cli" --settings "$settings" convert $(options "$set") "$dir/$set.dat" >/dev/null 2>"$dir/stderr" || {
        echo "run.sh: mirotaba-cli failed on $dir/$set.dat:" >&2
        cat "$dir/stderr" >&2
        exit 1
    }
}

# The I/O floor, in one process: read the inputs three times (the conversion reads its data
# file three times: the check, the count and the main pass), then write new files as large as
# every file the conversion writes, through 1 MB buffers.
floor() {
    local dir=$1 set=$2 f k=0 args=()
    for f in $(outputs "$dir" "$set"); do
        k=$((k + 1))
        args+=("$dir/floor-$k:$(stat -c %s "$f")")
    done
    # shellcheck disable=SC2046
    "$flr" 3 $(inputs "$dir" "$set") -- "${args[@]}" >/dev/null
}

printf '%-7s %10s %9s %9s %8s %9s %9s %9s\n' set records "input MB" "ours s" "MB/s" "peak MB" "floor s" "ours/floor"
summary=()
for set in $sets; do
    for n in $sizes; do
        dir=$work/$set-$n
        mirotaba_bench_set "$gen" "$set" "$n" "$seed" "$dir"
        # shellcheck disable=SC2046
        in_bytes=$(bytes $(inputs "$dir" "$set"))

        # A first run fills the page cache and gives the output sizes for the floor.
        ours "$dir" "$set"
        times=() floors=() rss=() texts=()
        declare -A ttimes=() trss=()
        for ((r = 1; r <= runs; r++)); do
            for t in ${threads:--}; do
                # shellcheck disable=SC2046
                rm -f $(outputs "$dir" "$set")
                sync
                t0=$(now)
                # shellcheck disable=SC2046
                /usr/bin/time -f %M -o "$dir/rss" "$cli" --settings "$(settingsOf "$t")" convert $(options "$set") \
                    "$dir/$set.dat" >/dev/null 2>"$dir/stderr"
                t1=$(now)
                times+=($((t1 - t0)))
                rss+=("$(tail -n 1 "$dir/rss")")
                ttimes[$t]+=" $((t1 - t0))"
                trss[$t]+=" $(tail -n 1 "$dir/rss")"
                [ "$verbose" -eq 0 ] || [ "$t" = - ] || echo "  $set $n run $r threads $t: ${times[-1]} us" >&2
            done
            if [ "$set" = ebcdic ]; then
                # The same records as a text transfer with its binary transfer, in the same run.
                # shellcheck disable=SC2046
                rm -f $(outputs "$dir" ebcdic-text)
                sync
                t0=$(now)
                ours "$dir" ebcdic-text
                t1=$(now)
                texts+=($((t1 - t0)))
                # shellcheck disable=SC2046
                rm -f $(outputs "$dir" ebcdic-text)
            fi

            # Both sides start the same way: their files of the last run just deleted.
            rm -f "$dir"/floor-*
            sync
            t0=$(now)
            floor "$dir" "$set"
            t1=$(now)
            floors+=($((t1 - t0)))
            [ "$verbose" -eq 0 ] || echo "  $set $n run $r: ours ${times[-1]} us, floor ${floors[-1]} us${texts:+, text transfer ${texts[-1]} us}" >&2
        done
        rm -f "$dir"/floor-*
        fl=$(echo "${floors[*]}" | median)
        for th in ${threads:--}; do
            t=$(echo "${ttimes[$th]}" | median)
            m=$(echo "${trss[$th]}" | median)
            label=$set
            [ "$th" = - ] || label="$set/$th"
            awk -v set="$label" -v n="$n" -v b="$in_bytes" -v t="$t" -v f="$fl" -v m="$m" 'BEGIN {
                printf "%-7s %10d %9.1f %9.3f %8.1f %9.1f %9.3f %9.2f\n", set, n, b / 1e6, t / 1e6, b / t, m / 1024, f / 1e6, t / f
            }'
        done
        first=${threads:--}
        t=$(echo "${ttimes[${first%% *}]}" | median)
        if [ "$set" = ebcdic ]; then
            tt=$(echo "${texts[*]}" | median)
            summary+=("$(awk -v n="$n" -v t="$t" -v x="$tt" 'BEGIN {
                printf "ebcdic  %10d   raw EBCDIC %.3f s, text transfer and merge %.3f s, raw/text %.2f", n, t / 1e6, x / 1e6, t / x }')")
        fi
        if [ "$window" -eq 1 ] && [ "$n" = "${sizes##* }" ]; then
            # The window against the command-line tool on the same file, run by run: the time of
            # the window's conversion command, the whole process of the command-line tool.
            cp "$settings" "$work/window.ini"
            wins=() clis=()
            for ((r = 1; r <= runs; r++)); do
                # shellcheck disable=SC2046
                rm -f $(outputs "$dir" "$set")
                sync
                t0=$(now)
                ours "$dir" "$set"
                t1=$(now)
                clis+=($((t1 - t0)))
                # shellcheck disable=SC2046
                rm -f $(outputs "$dir" "$set")
                sync
                w=$(QT_QPA_PLATFORM=offscreen "$win" --settings "$work/window.ini" --layout "$dir/$set.cfg" \
                    "$dir/$set.dat" 2>"$dir/stderr") || {
                    echo "run.sh: the window failed on $dir/$set.dat:" >&2
                    cat "$dir/stderr" >&2
                    exit 1
                }
                wins+=("$(awk -v s="$w" 'BEGIN { printf "%d", s * 1e6 }')")
                [ "$verbose" -eq 0 ] || echo "  $set $n run $r: command line ${clis[-1]} us, window ${wins[-1]} us" >&2
            done
            w=$(echo "${wins[*]}" | median)
            c=$(echo "${clis[*]}" | median)
            summary+=("$(awk -v set="$set" -v n="$n" -v w="$w" -v c="$c" 'BEGIN {
                printf "%-7s %10d   window %.3f s, command line %.3f s, window/command line %.2f", set, n, w / 1e6, c / 1e6, w / c }')")
        fi
        # shellcheck disable=SC2046
        [ "$keep" -eq 1 ] || rm -f $(outputs "$dir" "$set")
    done
done
if [ ${#summary[@]} -gt 0 ]; then
    echo
    echo "Raw EBCDIC input against the text transfer of the same records, and the window (off screen)"
    echo "against the command-line tool:"
    for line in "${summary[@]}"; do echo "$line"; done
fi
