#!/usr/bin/env bash
# Times reading a large COPY clause: `mirotaba-cli layout --copybook` (the load, the layout parse
# and the printed field list) on generated copybooks of N statements, and prints the median wall,
# user and system seconds and the peak memory of each. See bench/README.md.
#
#   bench/copybook_load.sh                    300,000 statements, 5 runs
#   bench/copybook_load.sh --statements 100000 --runs 9
#
# The copybooks: fixed format with sequence numbers (groups, text, packed and zoned items, a
# condition name under every fourth item, a VALUE on a continuation line), and the same as card
# images with an identification area in columns 73 to 80. Then two files that are no COPY clause:
# a text transfer of 57.6 MB and 16 MB of empty lines (refused at once, or read as nothing).
# Environment: MIROTABA_BENCH_CLI (the mirotaba-cli to time; default the release build, which the
# script brings up to date first), MIROTABA_BENCH_DIR (default /tmp/mirotaba-bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${MIROTABA_BENCH_DIR:-/tmp/mirotaba-bench}
cli=${MIROTABA_BENCH_CLI:-$root/build/release/src/cli/mirotaba-cli}
statements=300000
runs=5
while [[ $# -gt 0 ]]; do
  case $1 in
    --statements) statements=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
# The release build is brought up to date first (a stale one would time older code).
if [[ -z ${MIROTABA_BENCH_CLI:-} ]]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target mirotaba-cli >/dev/null)
fi
mkdir -p "$work"

python3 - "$statements" "$work" <<'EOF'
import sys
n, work = int(sys.argv[1]), sys.argv[2]
lines = ["*  GENERATED RECORD", " 01  BIG-REC."]
count, g = 1, 0
while count < n:
    g += 1
    lines.append(f"     05  GRP-{g}.")
    count += 1
    for k in range(8):
        if count >= n:
            break
        kind = k % 4
        if kind == 0:
            lines.append(f"         10  TXT-{g}-{k}       PIC X(10).")
        elif kind == 1:
            lines.append(f"         10  AMT-{g}-{k}       PIC S9(7)V99 COMP-3.")
        elif kind == 2:
            lines.append(f"         10  QTY-{g}-{k}       PIC 9(5)")
            lines.append("                               VALUE ZERO.")
        else:
            lines.append(f"         10  FLG-{g}-{k}       PIC X.")
            lines.append(f"             88  FLG-{g}-{k}-ON VALUE 'Y'.")
            count += 1
        count += 1
numbered = [f"{(i + 1) % 1000000:06d}" + line for i, line in enumerate(lines)]
with open(f"{work}/copybook.cpy", "w", newline="") as f:
    f.write("\r\n".join(numbered) + "\r\n")
with open(f"{work}/copybook_cards.cpy", "w", newline="") as f:
    f.write("\r\n".join(line.ljust(72) + "BIGREC01" for line in numbered) + "\r\n")
# Files that are no COPY clause, chosen as one by mistake: a text transfer of 57.6 MB (200-byte
# records), and 16 MB of empty lines.
with open(f"{work}/data.txt", "w", newline="") as f:
    record = "".join(f"{i:010d}" + "ABCDEFGHIJ" * 19 + "\r\n" for i in range(1000))
    for _ in range(288):
        f.write(record)
with open(f"{work}/newlines.cpy", "w", newline="") as f:
    f.write("\n" * 16000000)
EOF

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
printf '%-22s %10s %8s %8s %8s %8s\n' copybook statements wall_s user_s sys_s peak_MB
for file in "$work/copybook.cpy" "$work/copybook_cards.cpy" "$work/data.txt" "$work/newlines.cpy"; do
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do
    # A file that is no COPY clause ends with its message and exit status 1.
    /usr/bin/time -q -f '%e %U %S %M' -a -o "$work/times" "$cli" layout --copybook "$file" >/dev/null 2>&1 || true
  done
  count=$statements
  [[ $file == *.cpy && $file != */newlines.cpy ]] || count=0
  printf '%-22s %10d %8s %8s %8s %8s\n' "$(basename "$file")" "$count" \
    "$(cut -d' ' -f1 "$work/times" | median)" "$(cut -d' ' -f2 "$work/times" | median)" \
    "$(cut -d' ' -f3 "$work/times" | median)" "$(cut -d' ' -f4 "$work/times" | median | awk '{printf "%.0f", $1 / 1024}')"
done
