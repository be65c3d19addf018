#!/usr/bin/env bash
# Peak memory and time of reading large settings and layout files, which are read whole: a
# settings file of many empty lines, and layout files of many empty lines or of many one-byte
# fields, each given to `mirotaba-cli convert` with a small data file (which a layout of many
# fields refuses for its length), and a layout of one-byte fields (at most 16 million of them, the
# longest record) that converts a record of as many bytes. Prints the file's size,
# the wall seconds and the peak resident memory (GNU time) of each. See bench/README.md.
#
#   bench/whole_file_memory.sh                 16 MB and 60 MB files
#   bench/whole_file_memory.sh --mb 64
#
# Environment: MIROTABA_BENCH_CLI (the mirotaba-cli to time; default the release build, which the
# script brings up to date first), MIROTABA_BENCH_DIR (default /tmp/mirotaba-bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${MIROTABA_BENCH_DIR:-/tmp/mirotaba-bench}
cli=${MIROTABA_BENCH_CLI:-$root/build/release/src/cli/mirotaba-cli}
sizes=(16 60)
while [[ $# -gt 0 ]]; do
  case $1 in
    --mb) sizes=("$2"); shift 2 ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
if [[ -z ${MIROTABA_BENCH_CLI:-} ]]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target mirotaba-cli >/dev/null)
fi
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 2; }
dir=$work/whole-file
mkdir -p "$dir"
printf 'X2\r\n' >"$dir/small.cfg"
printf 'AB\r\nCD\r\n' >"$dir/D.dat"
: >"$dir/empty.ini"

printf '%-28s %8s %8s %8s %6s\n' file MB wall_s peak_MB exit
for mb in "${sizes[@]}"; do
  bytes=$((mb * 1000000))
  # Settings: [CSV] at the top, then only line ends.
  { printf '[CSV]\n'; head -c "$bytes" /dev/zero | tr '\0' '\n'; } >"$dir/newlines.ini"
  # Layouts: only line ends (the layout ends at its first line), and "X1" fields to the end.
  head -c "$bytes" /dev/zero | tr '\0' '\n' >"$dir/newlines.cfg"
  yes X1 | head -c "$bytes" >"$dir/fields.cfg" || true  # yes ends by SIGPIPE
  fields=$((bytes / 3 < 16000000 ? bytes / 3 : 16000000))
  yes X1 | head -n "$fields" >"$dir/converted.cfg" || true
  { head -c "$fields" /dev/zero | tr '\0' 'A'; printf '\r\n'; } >"$dir/R.dat"
  for run in "newlines.ini:--settings $dir/newlines.ini convert --layout $dir/small.cfg" \
             "newlines.cfg:--settings $dir/empty.ini convert --layout $dir/newlines.cfg" \
             "fields.cfg:--settings $dir/empty.ini convert --layout $dir/fields.cfg" \
             "converted.cfg:--settings $dir/empty.ini convert --layout $dir/converted.cfg R"; do
    name=${run%%:*}
    args=${run#*:}
    data=D
    if [[ $args == *" R" ]]; then data=R; args=${args% R}; fi
    rm -f "$dir"/SJIS-?.txt "$dir"/?-SJIS.csv "$dir"/EQ-?-SJIS.csv
    # shellcheck disable=SC2086
    /usr/bin/time -f '%e %M %x' -o "$dir/times" "$cli" $args "$dir/$data.dat" >/dev/null 2>"$dir/err" || true
    read -r wall peak status < <(tail -n 1 "$dir/times") || { wall=?; peak=0; status=?; }
    printf '%-28s %8s %8s %8.0f %6s\n' "$name" "$(($(stat -c %s "$dir/$name") / 1000000))" "$wall" \
      "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$status"
  done
done
rm -rf "$dir"
