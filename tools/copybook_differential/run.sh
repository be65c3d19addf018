#!/usr/bin/env bash
# Differential of the COPY-clause reader: loads 10,000 generated copybooks of irregular levels and
# 10,000 of levels as COBOL allows them with the reader of an earlier commit and with this tree's,
# and compares the listing, layout, header rows, messages and caption of every load (cmp.py), and
# whether each field's header name is the name of its own item (names.py).
#
#   tools/copybook_differential/run.sh [BASE-COMMIT]      (default: main)
#
# Builds the core libraries of both trees in release mode under $WORK (default
# /tmp/mirotaba-differential); this tree's from build/release (brought up to date first).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tools/copybook_differential
base=${1:-main}
work=${MIROTABA_DIFF_DIR:-/tmp/mirotaba-differential}
rm -rf "$work/base" && mkdir -p "$work/base"
git -C "$root" archive "$base" | tar -x -C "$work/base"
cmake -S "$work/base" -B "$work/base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/base/build" -j2 --target mirotaba_layout mirotaba_settings mirotaba_common >/dev/null
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target mirotaba_layout mirotaba_settings mirotaba_common >/dev/null)
for tree in base new; do
  src=$work/base; lib=$work/base/build/src
  if [[ $tree == new ]]; then src=$root; lib=$root/build/release/src; fi
  g++ -O2 -std=c++17 -I"$src/src" "$here/dump.cpp" "$lib/libmirotaba_layout.a" "$lib/libmirotaba_settings.a" \
      "$lib/libmirotaba_common.a" -o "$work/dump-$tree"
done
for set in irregular valid; do
  rm -rf "$work/$set" && python3 "$here/gen.py" 10000 "$work/$set" $([[ $set == valid ]] && echo valid)
  ls "$work/$set"/*.cpy > "$work/$set.txt"
  xargs "$work/dump-base" < "$work/$set.txt" > "$work/$set-base.out"
  xargs "$work/dump-new" < "$work/$set.txt" > "$work/$set-new.out"
  echo "== $set"
  python3 "$here/cmp.py" "$work/$set-base.out" "$work/$set-new.out"
  python3 "$here/names.py" "$work/$set-base.out" "$work/$set-new.out"
done
