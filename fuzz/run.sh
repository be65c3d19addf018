#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each of them for SECONDS seconds, one after the other.
#
#   fuzz/run.sh SECONDS [TARGET...]     (default: every target)
#
# Each target starts from its committed corpus (fuzz/corpus/<target>) and keeps what it finds in
# build/fuzz/corpus/<target>; crashes, leaks, hangs (10 s for one input) and inputs that need more
# than 2 GB land in build/fuzz/artifacts/<target>/. At the end a table tells how long each target
# ran, how many inputs it tried and what it found. The exit status is 1 when anything was found.
# An input that libFuzzer reports as slow is run once more and counts only when it is slow again.
#
# To replay a found input: build/fuzz/fuzz/fuzz_<target> build/fuzz/artifacts/<target>/crash-...
# To add what a run reached to the committed corpus (the replay in ./test.sh runs it):
#   build/fuzz/fuzz/fuzz_<target> -merge=1 NEW fuzz/corpus/<target> build/fuzz/corpus/<target>
# with NEW a copy of fuzz/corpus/<target>; the files it adds go in as cov-<name>.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
all_targets=(layout_parse settings_file copy_clause render conversion ebcdic)
targets=("${@:-${all_targets[@]}}")

if [[ -z "${CXX:-}" ]]; then
  source tools/deps.sh
  mirotaba_install_deps MIROTABA_FUZZ_PACKAGES >&2
fi
if ! command -v "${CXX:-clang++}" >/dev/null 2>&1; then
  echo "fuzz/run.sh needs clang++ with libFuzzer (Debian: apt-get install clang)" >&2
  exit 2
fi

build=build/fuzz
jobs=${MIROTABA_JOBS:-2}
CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROTABA_FUZZ=ON \
  -DMIROTABA_BUILD_TESTS=OFF -DMIROTABA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

# Scratch files of the targets go to memory when it can hold them (the settings file is synced
# to disk on every write).
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

found=0
summary=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  log=$build/fuzz-$t.log
  before=$(find "$artifacts" -type f ! -name 'slow-unit-*' | wc -l)
  slow_before=$(find "$artifacts" -type f -name 'slow-unit-*' | wc -l)
  start=$(date +%s)
  set +e
  "$build/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" \
    -dict="fuzz/dict/$t.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  status=$?
  set -e
  took=$(($(date +%s) - start))
  after=$(find "$artifacts" -type f ! -name 'slow-unit-*' | wc -l)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [[ $status -ne 0 || $after -ne $before ]]; then
    found=1
    what="FOUND: $(grep -m1 -E 'ERROR: |FUZZ_CHECK|runtime error|Timeout|out-of-memory' "$log" || echo "exit $status")"
  else
    what="nothing found"
  fi
  # An input that once took more than 10 s (libFuzzer keeps it as a slow unit) is run again: a
  # stall of the machine does not repeat, a slow input does.
  if [[ $(find "$artifacts" -type f -name 'slow-unit-*' | wc -l) -ne $slow_before ]]; then
    slow=$(ls -t "$artifacts"/slow-unit-* | head -1)
    again_start=$(date +%s)
    "$build/fuzz/fuzz_$t" "$slow" >/dev/null 2>&1 || true
    again=$(($(date +%s) - again_start))
    if [[ $again -ge 10 ]]; then
      found=1
      what="$what; FOUND: slow input $(basename "$slow") (${again}s again)"
    else
      what="$what (a slow input took ${again}s when run again: a stall, not the input)"
    fi
  fi
  summary+=("$(printf '%-14s %6ss %10s runs  %s' "$t" "$took" "$runs" "$what")")
  echo "${summary[-1]}"
done

echo
echo "target          time       runs        result"
printf '%s\n' "${summary[@]}"
exit $found
