#!/usr/bin/env bash
# The Windows zip (target windows-dist of the windows-cross build, made with the static Qt for
# Windows) in a fresh Wine prefix, as a new user's machine would meet it:
# - every DLL that mirotaba.exe and mirotaba-cli.exe import is one of Windows' own (found in the
#   fresh prefix's system folder, or an API set such as api-ms-win-core-winrt-l1-1-0, which the
#   system maps to its own DLLs): nothing has to stand beside them;
# - mirotaba-cli.exe from the zip converts the zip's sample to the Linux bytes (tests/data/examples/);
# - mirotaba.exe from the zip opens its window (the windows platform, on a virtual display);
# - the window's sample test (sample_tests.exe: the samples dropped on the window convert to the
#   Linux bytes) passes in that prefix.
# Run by tools/test-windows.sh after the preset windows-cross is built; alone:
#   tools/test-windows-dist.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows-cross
started=$SECONDS

cmake --build --preset windows-cross --target windows-dist sample_tests >/dev/null
zip=$build/mirotaba-windows-x64.zip
echo "windows-dist: $zip, $(du -k "$zip" | cut -f1) KiB: $(unzip -Z1 "$zip" | grep -c -v '/$') files"

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  WINEPREFIX=$scratch/wine wineserver -k >/dev/null 2>&1 || true
  [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
unzip -q "$zip" -d "$scratch/unpacked"
dist=$scratch/unpacked/mirotaba-windows-x64
for f in mirotaba.exe mirotaba-cli.exe mirotaba.htm mirotaba.txt examples/orders.dat examples/orders.txt \
  examples/orders.bin; do
  [[ -f "$dist/$f" ]] || { echo "test-windows-dist.sh: the zip lacks $f" >&2; exit 1; }
done
if unzip -Z1 "$zip" | grep -qi '\.dll$'; then
  echo "test-windows-dist.sh: the zip carries DLLs" >&2
  exit 1
fi

# A fresh prefix of its own.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all
wineboot -i </dev/null >/dev/null 2>&1
system32=$WINEPREFIX/drive_c/windows/system32
for exe in mirotaba.exe mirotaba-cli.exe; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$dist/$exe" | sed -n 's/^\s*DLL Name: //p'); do
    # api-ms-win-… names are API sets, no files: the system's loader maps them to its own DLLs
    # (Windows 8 and later; Wine as well). That they load shows when the programs start below.
    [[ "${dll,,}" != api-ms-win-* ]] || continue
    if [[ ! -e "$system32/${dll,,}" && ! -e "$system32/$dll" ]]; then
      echo "test-windows-dist.sh: $exe imports $dll, which a fresh Windows does not have" >&2
      exit 1
    fi
  done
done
echo "windows-dist: both programs import only Windows' own DLLs"

# The command-line tool from the zip on the zip's sample.
(cd "$dist/examples" && wine ../mirotaba-cli.exe convert orders.dat >/dev/null)
for f in SJIS-orders.txt orders-SJIS.csv EQ-orders-SJIS.csv; do
  cmp "$dist/examples/$f" "tests/data/examples/$f" || {
    echo "test-windows-dist.sh: $f of the zip's mirotaba-cli.exe differs from the Linux build's" >&2
    exit 1
  }
done
echo "windows-dist: the zip's mirotaba-cli.exe converts its sample to the Linux bytes"

# The window's sample test in the fresh prefix (off screen).
# (Its platform and fonts as the test preset gives them: the off-screen platform of a Windows Qt
# reads its fonts from QT_QPA_FONTDIR.)
(cd "$build/tests/gui" && env -u QT_QPA_PLATFORM QT_QPA_FONTDIR=/usr/share/fonts/opentype/ipafont-gothic \
  wine sample_tests.exe >"$scratch/sample_tests.log" 2>&1) || {
  cat "$scratch/sample_tests.log" >&2
  echo "test-windows-dist.sh: the window's sample test failed in a fresh Wine prefix" >&2
  exit 1
}
echo "windows-dist: the window converts the samples to the Linux bytes in a fresh prefix"

# mirotaba.exe from the zip opens its window on a virtual display. The Wine server of the steps
# before (and the desktop it started without a display) is ended first: a program started while it
# still runs joins it and draws nowhere.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.2; done
(cd "$dist" && exec wine mirotaba.exe) >"$scratch/window.log" 2>&1 &
window_pid=$!
shown=0
for _ in $(seq 120); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Mirotaba'; then shown=1; break; fi
  kill -0 "$window_pid" 2>/dev/null || break
  sleep 0.5
done
wineserver -k >/dev/null 2>&1 || true
wait "$window_pid" 2>/dev/null || true
if [[ $shown -ne 1 ]]; then
  cat "$scratch/window.log" >&2
  echo "test-windows-dist.sh: mirotaba.exe from the zip showed no window in a fresh Wine prefix" >&2
  exit 1
fi
echo "windows-dist: the zip's mirotaba.exe opens its window in a fresh prefix; $((SECONDS - started)) s"
