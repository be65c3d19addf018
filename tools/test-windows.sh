#!/usr/bin/env bash
# The Windows step: builds the core and mirotaba-cli for 64-bit Windows with MinGW-w64 (preset
# windows-cross, no window), runs their tests under Wine, and converts the sample through Wine
# with Windows spellings of its path (drive Z: is / under Wine), comparing the bytes with those
# of the Linux build (tests/data/examples/). Installs the cross compiler and Wine when missing.
# Arguments go to ctest (-R REGEX ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
started=$SECONDS
mirotaba_install_windows_deps
echo "windows: packages ready after $((SECONDS - started)) s"

# A Wine prefix of the build's own, set up once; its server runs until the step ends.
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows-cross/wine}
export WINEDEBUG=-all
mkdir -p "$(dirname "$WINEPREFIX")"
# (Started with its output elsewhere, so that no pipe of the caller's stays open behind it.)
wineserver -p </dev/null >/dev/null 2>&1 || true
wineboot -i </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
echo "windows: Wine ready after $((SECONDS - started)) s"

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$jobs"
echo "windows: built after $((SECONDS - started)) s"

ctest --preset windows-cross -j "$jobs" "$@"
echo "windows: tests passed after $((SECONDS - started)) s"

# The sample by Windows spellings of its path.
sample=$(mktemp -d)
trap 'rm -rf "$sample"; wineserver -k >/dev/null 2>&1 || true' EXIT
cp examples/orders.txt examples/orders.dat examples/orders.bin "$sample"/
windows=${sample//\//\\}
program=build/windows-cross/src/cli/mirotaba-cli.exe
for spelling in "Z:$windows\\orders.dat" "Z:$sample/orders.dat" "Z:$windows/orders.dat" "$windows\\orders.dat" \
  "\\\\?\\Z:$windows\\orders.dat"; do
  rm -f "$sample"/SJIS-orders.txt "$sample"/orders-SJIS.csv "$sample"/EQ-orders-SJIS.csv
  wine "$program" convert "$spelling" >"$sample/written"
  for f in SJIS-orders.txt orders-SJIS.csv EQ-orders-SJIS.csv; do
    cmp -s "$sample/$f" "tests/data/examples/$f" || {
      echo "test-windows.sh: $spelling: $f differs from the Linux build's" >&2
      exit 1
    }
  done
done
echo "windows: the sample converted to the Linux bytes by 5 spellings; $((SECONDS - started)) s in all"
