#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#   ./run.sh        opens the window
#   ./run.sh FILE   converts the data file FILE with its COPY-clause file, without a window
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
mirotaba_install_deps >&2

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
# The command-line tool, and the window when it is to start; the compiler's output is shown when
# the build fails.
targets=(mirotaba-cli)
[[ $# -gt 0 ]] || targets+=(mirotaba)
log=$(mktemp)
if ! cmake --build --preset release -j "$jobs" --target "${targets[@]}" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"

cli=build/release/src/cli/mirotaba-cli
gui=build/release/src/gui/mirotaba

if [[ $# -gt 0 ]]; then
  exec "$cli" convert "$@"
fi

no_window_hint() {
  echo "  ./run.sh DATAFILE            (the layout comes from DATAFILE's COPY-clause file)"
  echo "  ./run.sh examples/orders.dat (the sample)"
  echo "  $cli convert --layout LAYOUT.cfg DATAFILE"
}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display is available for the window. Convert a data file without one:"
  no_window_hint
  exit 1
fi
status=0
"$gui" || status=$?
if [[ $status -eq 134 ]]; then
  # Qt stops this way when it cannot reach the display it was given.
  echo "The window could not open on the display \"${WAYLAND_DISPLAY:-${DISPLAY:-}}\". Convert a data file without one:" >&2
  no_window_hint >&2
fi
exit "$status"
