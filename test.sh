#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test in it.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
mirotaba_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs" "$@"
