#!/usr/bin/env bash
# Pictures of the real window for the README and the help file, drawn off screen (QWidget::grab)
# from the sample in examples/: the main window after loading the sample COPY clause, the record
# preview of the sample data file, and the settings dialog. Run it after changing the window, so
# that the pictures stay current:
#   tools/screenshots.sh [PRESET]      (PRESET: debug, the default, or release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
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
