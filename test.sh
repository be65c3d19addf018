#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs every test in it; then checks
# that ./run.sh builds the release program and converts the sample as the README says.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
mirotaba_install_deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs" "$@"

# ./run.sh FILE on a copy of the sample: the release build, the COPY clause beside the data file,
# and the three files named on standard output.
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
cp examples/orders.txt examples/orders.dat examples/orders.bin "$sample"/
./run.sh "$sample/orders.dat" >"$sample/written"
for f in SJIS-orders.txt orders-SJIS.csv EQ-orders-SJIS.csv; do
  grep -qx "$sample/$f" "$sample/written" && [[ -s "$sample/$f" ]] || {
    echo "test.sh: ./run.sh did not write $f" >&2
    exit 1
  }
done
echo "./run.sh converted the sample: $(wc -l <"$sample/written") files written"
