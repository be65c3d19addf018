#!/usr/bin/env bash
# The Windows step: builds the core and mirotaba-cli for 64-bit Windows with MinGW-w64 (preset
# windows-cross), runs their tests under Wine, and converts the sample through Wine with Windows
# spellings of its path (drive Z: is / under Wine), comparing the bytes with those of the Linux
# build (tests/data/examples/). Installs the cross compiler and Wine when missing.
# With the static Qt for Windows of tools/build-qt-windows.sh (cached outside the checkout) the
# window mirotaba.exe is built as well, its Qt Test programs run under Wine (off screen), and the
# zip of the windows-dist target is tried in a fresh Wine prefix. Without the kit the window is left
# out with a loud message (building the kit takes about an hour with 2 cores: too long for one run);
# MIROTABA_QT_WINDOWS_BUILD=1 builds it first.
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

# The static Qt for Windows: cached, or unpacked from a shared kit, or (when asked) built now.
window=1
if qt_kit=$(tools/build-qt-windows.sh --no-build); then
  echo "windows: the window is built with the Qt kit in $qt_kit"
elif [[ "${MIROTABA_QT_WINDOWS_BUILD:-}" == 1 ]]; then
  echo "windows: no Qt kit for Windows is cached: building one first (about an hour with 2 cores)"
  qt_kit=$(tools/build-qt-windows.sh)
  echo "windows: Qt kit built in $qt_kit after $((SECONDS - started)) s"
else
  window=0
  cat <<'EOF_SKIP'
windows: ***************************************************************************************
windows: * THE WINDOW (mirotaba.exe) IS NOT BUILT OR TESTED FOR WINDOWS IN THIS RUN:             *
windows: * no static Qt for Windows is cached (~/.cache/mirotaba/qt6-mingw-6.4.2 or               *
windows: * $MIROTABA_QT_WINDOWS), and building one takes about an hour with 2 cores.               *
windows: * Run tools/build-qt-windows.sh once (or this step with MIROTABA_QT_WINDOWS_BUILD=1).    *
windows: ***************************************************************************************
EOF_SKIP
fi
[[ $window -eq 0 ]] || export MIROTABA_QT_WINDOWS=$qt_kit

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
echo "windows: the sample converted to the Linux bytes by 5 spellings; $((SECONDS - started)) s"

if [[ $window -eq 1 ]]; then
  tools/test-windows-dist.sh
  echo "windows: the zip works in a fresh Wine prefix; $((SECONDS - started)) s in all"
else
  echo "windows: done WITHOUT THE WINDOW (no Qt kit for Windows); $((SECONDS - started)) s in all"
fi
