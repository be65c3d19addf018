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
# An input that libFuzzer reports as slow or timed out is run once more and counts only when it
# takes 10 s of CPU by itself (a busy machine stalls an input in wall seconds); after a stall the
# target goes on for the rest of its time.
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
# The CPU seconds (user and system) that one run of a target on one input takes.
cpu_seconds() {
  local t=$1 input=$2
  /usr/bin/time -f '%U %S' -o "$build/cpu" "$build/fuzz/fuzz_$t" "$input" >/dev/null 2>&1 || true
  awk '{ printf "%d", $1 + $2 }' "$build/cpu"
}

for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  artifacts=$build/artifacts/$t
  stalls=$build/stalls/$t
  mkdir -p "$corpus" "$artifacts" "$stalls"
  log=$build/fuzz-$t.log
  : >"$log"
  start=$(date +%s)
  runs=0
  what=
  stalled=0
  # libFuzzer's time limit counts wall seconds: on a busy machine an input can pass it for want
  # of the processor. A timeout is run again and counts only when the input itself needs its
  # seconds of CPU; then the target goes on for the rest of its time.
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    [[ $left -gt 0 ]] || break
    before=$(find "$artifacts" -type f | wc -l)
    set +e
    "$build/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" \
      -dict="fuzz/dict/$t.dict" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log.part" 2>&1
    status=$?
    set -e
    cat "$log.part" >>"$log"
    done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log.part" | grep -o '[0-9]*$' || echo 0)
    runs=$((runs + ${done_runs:-0}))
    after=$(find "$artifacts" -type f | wc -l)
    [[ $status -ne 0 || $after -ne $before ]] || break
    newest=$(ls -t "$artifacts"/* 2>/dev/null | head -1)
    if [[ -n "$newest" && ( $(basename "$newest") == timeout-* || $(basename "$newest") == slow-unit-* ) ]]; then
      cpu=$(cpu_seconds "$t" "$newest")
      if [[ $cpu -lt 10 ]]; then
        mv "$newest" "$stalls/"
        stalled=$((stalled + 1))
        continue
      fi
      what="FOUND: $(basename "$newest") needs ${cpu}s of CPU"
    else
      what="FOUND: $(grep -m1 -E 'ERROR: |FUZZ_CHECK|runtime error|out-of-memory' "$log.part" || echo "exit $status")"
    fi
    found=1
    break
  done
  rm -f "$log.part"
  took=$(($(date +%s) - start))
  [[ -n "$what" ]] || what="nothing found"
  [[ $stalled -eq 0 ]] || what="$what ($stalled timeouts were stalls of the machine: under 10 CPU seconds when run again; kept in $stalls)"
  summary+=("$(printf '%-14s %6ss %10s runs  %s' "$t" "$took" "$runs" "$what")")
  echo "${summary[-1]}"
done

echo
echo "target          time       runs        result"
printf '%s\n' "${summary[@]}"
exit $found
