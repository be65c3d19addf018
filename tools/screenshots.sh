#!/usr/bin/env bash
# Pictures of the real window for the README and the help file, drawn off screen (QWidget::grab)
# from the sample in examples/: the main window after loading the sample COPY clause, the record
# preview of the sample data file, and the settings dialog. Run it after changing the window, so
# that the pictures stay current:
#   tools/screenshots.sh [PRESET]      (PRESET: debug, the default, or release)
#   tools/screenshots.sh windows       the Windows program under Wine (doc/pictures/windows-copy.png)
# The Windows picture needs the static Qt for Windows (tools/build-qt-windows.sh). It is drawn by
# the windows platform on a virtual display (Xvfb), in a Wine prefix of its own whose fonts folder
# holds IPA Gothic (fonts-ipafont-gothic), with a Japanese locale. Every picture of the run is kept
# in build/windows-cross/pictures for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}

if [[ "$preset" == windows ]]; then
  source tools/deps.sh
  mirotaba_install_windows_deps
  qt_kit=$(tools/build-qt-windows.sh --no-build) || {
    echo "screenshots.sh: no Qt for Windows is cached; run tools/build-qt-windows.sh first" >&2
    exit 1
  }
  export MIROTABA_QT_WINDOWS=$qt_kit
  cmake --preset windows-cross >/dev/null
  cmake --build --preset windows-cross --target gui_snapshot mirotaba >/dev/null
  export WINEPREFIX=$PWD/build/windows-cross/wine-pictures WINEDEBUG=-all
  wineboot -i </dev/null >/dev/null 2>&1
  cp /usr/share/fonts/opentype/ipafont-gothic/ipag*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  display=:$((90 + RANDOM % 400))
  Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 50); do DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break; sleep 0.2; done
  out=build/windows-cross/pictures
  rm -rf "$out"
  mkdir -p "$out"
  DISPLAY=$display LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 QT_QPA_PLATFORM=windows \
    wine build/windows-cross/tests/gui/gui_snapshot.exe "$out" >/dev/null
  mkdir -p doc/pictures
  cp "$out/copy.png" doc/pictures/windows-copy.png
  echo "doc/pictures/windows-copy.png (all pictures: $out)"
  exit 0
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target gui_snapshot mirotaba >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "build/$preset/tests/gui/gui_snapshot" "$out" >/dev/null
mkdir -p doc/pictures
for name in copy preview settings; do
  cp "$out/$name.png" "doc/pictures/$name.png"
  echo "doc/pictures/$name.png"
done
