#!/usr/bin/env bash
# Sets the machine up, builds every preset and runs all the tests: natively
# (debug with AddressSanitizer and UndefinedBehaviorSanitizer, release, and the
# lock, thread and event tests under ThreadSanitizer, the fuzz targets for a
# bounded time) and under Wine for both Windows targets.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
JOBS=${JOBS:-$(nproc)}

# The targets a preset's tests need, where that is not everything.
declare -A PRESET_TARGETS=(
  [linux-tsan]="YCoreTests YPluginTests HostThreadTests YControlsTests YWidgetsTests YEditorsTests YShellTests"
  [linux-fuzz]="YFuzzTargets"
)
# cpu_used VAR: sets VAR to the CPU seconds (user + system) of this shell and
# every program it waited for. (times runs in this shell: in a command
# substitution it would report the substitution's own, empty, times.)
cpu_used() {
  local times_file
  times_file=$(mktemp)
  times > "$times_file"
  printf -v "$1" '%s' "$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); sum += t[1] * 60 + t[2] } } END { printf "%.0f", sum }' "$times_file")"
  rm -f "$times_file"
}
# timed STAGE COMMAND...: runs COMMAND in a subshell of its own, then prints
# the stage's wall time and the CPU time of the programs it ran.
timed() {
  local stage=$1; shift
  (
    begin=$SECONDS
    status=0
    "$@" || status=$?
    cpu_used cpu
    echo "=== $stage: $((SECONDS - begin)) s wall, $cpu s CPU"
    exit "$status"
  )
}
build_preset() {   # build_preset PRESET [cmake --build arguments...]
  local preset=$1; shift
  echo "=== $preset: configure and build ($((SECONDS - start)) s)"
  if [ $# -eq 0 ] && [ -n "${PRESET_TARGETS[$preset]:-}" ]; then
    # shellcheck disable=SC2086
    set -- --target ${PRESET_TARGETS[$preset]}
  fi
  timed "$preset: configured and built" configure_and_build "$preset" "$@"
}
configure_and_build() {   # configure_and_build PRESET [cmake --build arguments...]
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null || return
  nice -n "${BUILD_NICENESS:-0}" cmake --build --preset "$preset" -j "$JOBS" "$@"
}
# The builds take about 15 GB; a full disk shows up as a compiler's write error.
echo "=== disk: $(df -Ph . | awk 'NR == 2 { print $4 }') free at the start"
timed "set-up" scripts/setup.sh
# Every test has a time limit (the test presets' 600 s, or its own), so
# a test that hangs fails by name instead of stalling the run.
# run_preset PRESET [--target T] [--then-build NEXT] [ctest arguments...]
# --then-build builds preset NEXT while PRESET's tests run, at a lower
# priority so that the tests keep their pace (its output goes to
# build/NEXT-build.log, shown when the tests end).
run_preset() {
  local preset=$1; shift
  local target=() next=
  if [ "${1:-}" = --target ]; then target=(--target "$2"); shift 2; fi
  if [ "${1:-}" = --then-build ]; then next=$2; shift 2; fi
  build_preset "$preset" "${target[@]}" || return
  local next_job= next_status=0
  if [ -n "$next" ]; then
    BUILD_NICENESS=10 build_preset "$next" > "build/$next-build.log" 2>&1 &
    next_job=$!
  fi
  echo "=== $preset: test ($((SECONDS - start)) s)"
  local status=0
  timed "$preset: tested" ctest --preset "$preset" -j "$JOBS" "$@" || status=$?
  echo "=== $preset: done ($((SECONDS - start)) s)"
  if [ -n "$next_job" ]; then
    wait "$next_job" || next_status=$?
    cat "build/$next-build.log"
    [ "$next_status" -eq 0 ] || { echo "=== $next: build failed"; return "$next_status"; }
  fi
  return "$status"
}

# The Windows builds and their Wine runs wait mostly on Wine, so they run
# beside the native presets (the x64 build beside the x86 Wine run); their
# log is shown when they end.
mkdir -p build
windows_log=build/windows-presets.log
( run_preset windows-x86 --then-build windows-x64 && run_preset windows-x64 ) > "$windows_log" 2>&1 &
windows=$!
trap 'kill "$windows" 2>/dev/null || true' EXIT
# Each preset's build runs beside the tests of the one before it.
run_preset linux --then-build linux-release
run_preset linux-release --then-build linux-tsan

# run_programs NAME COMMAND... lines on standard input (fields separated by
# tabs): runs the commands side by side, at most $JOBS at a time, each under
# the 600 s limit, with its output in build/linux-tsan/logs/NAME.log; a
# failing one is shown whole and named, and fails the stage.
run_programs() {
  local logs=build/linux-tsan/logs
  rm -rf "$logs" && mkdir -p "$logs"
  local name command names=()
  while IFS=$'\t' read -r name command; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    names+=("$name")
    (
      begin=$SECONDS
      status=0
      eval "timeout 600 $command" > "$logs/$name.log" 2>&1 || status=$?
      echo "$status $((SECONDS - begin))" > "$logs/$name.status"
    ) &
  done
  wait
  local failed=() status seconds
  for name in "${names[@]}"; do
    read -r status seconds < "$logs/$name.status"
    if [ "$status" -eq 0 ]; then
      echo "=== linux-tsan: $name passed ($seconds s): $(tail -n 1 "$logs/$name.log")"
    else
      cat "$logs/$name.log"
      echo "=== linux-tsan: $name FAILED with status $status ($seconds s)"
      failed+=("$name")
    fi
  done
  [ ${#failed[@]} -eq 0 ] || { echo "=== linux-tsan: failed: ${failed[*]}"; return 1; }
}
# The host-thread driver's cases, one process per deliverable (the part of
# the test name after its last "/"), and one for any case without one.
host_thread_runs() {
  local program=$1 list suite= line test suffixes=() rest=()
  list=$("$program" --gtest_list_tests) || { echo "=== linux-tsan: $program could not list its tests" >&2; return 1; }
  while IFS= read -r line; do
    if [[ $line != " "* ]]; then suite=$line; continue; fi
    test=${line#  }; test=${test%%  #*}
    if [[ $test == */* ]]; then suffixes+=("${test##*/}"); else rest+=("$suite$test"); fi
  done <<< "$list"
  [ ${#suffixes[@]} -gt 0 ] || { echo "=== linux-tsan: $program lists no case per deliverable" >&2; return 1; }
  local suffix exclude=
  for suffix in $(printf '%s\n' "${suffixes[@]}" | sort -u); do
    printf 'HostThreadTests.%s\t%s --gtest_filter=%q\n' "$suffix" "$program" "*/$suffix"
    exclude+="${exclude:+:}*/$suffix"
  done
  if [ ${#rest[@]} -gt 0 ]; then
    printf 'HostThreadTests.rest\t%s --gtest_filter=%q\n' "$program" "-$exclude"
  fi
}

# Locks, threads, events and string blocks shared between threads, the
# plug-in model with a user-interface thread beside the audio thread, the
# host-thread driver (every deliverable through its VST 2.4 and VST 3
# entries, an audio thread beside a user-interface thread), the control tree
# lock (shared holders that upgrade, beside plain writers), selectors and tab
# sets bound to a value another thread sets, envelopes edited under the lock
# of the generator that renders them and the modulator editor, under
# ThreadSanitizer, side by side; the fuzz preset builds beside them.
BUILD_NICENESS=10 build_preset linux-fuzz > build/linux-fuzz-build.log 2>&1 &
fuzz_build=$!
echo "=== linux-tsan: test ($((SECONDS - start)) s)"
tsan=build/linux-tsan/tests
tsan_runs=$(
  printf 'YCoreTests.locks\tctest --preset linux-tsan -j 2 -R %q\n' \
    '^(YLock|YERWLock|YScopedLock|YSemaphore|YMutex|YThread|YEvent|YStringTest\.SharedBlock)'
  printf 'YPluginTests\t%s\n' "$tsan/YPluginTests"
  host_thread_runs "$tsan/plugins/threads/HostThreadTests" || exit 1
  printf 'YControlsTests\t%s --gtest_filter=%q\n' "$tsan/YControlsTests" 'YControlTreeLock.*'
  printf 'YWidgetsTests\t%s --gtest_filter=%q\n' "$tsan/YWidgetsTests" '*.ABoundIndexSetOnAnotherThreadIsReadWhole'
  printf 'YEditorsTests\t%s --gtest_filter=%q\n' "$tsan/YEditorsTests" 'YSharedEnvelopeThreads.*:YGeneratorEditorThreads.*'
  printf 'YShellTests\t%s --gtest_filter=%q\n' "$tsan/YShellTests" 'YModulatorEditorThreads.*'
) || { echo "$tsan_runs"; exit 1; }
tsan_status=0
# (timed runs it in a subshell of its own, whose jobs are only the programs it
# starts.)
timed "linux-tsan: tested" run_programs <<< "$tsan_runs" || tsan_status=$?
echo "=== linux-tsan: done ($((SECONDS - start)) s)"
fuzz_build_status=0
wait "$fuzz_build" || fuzz_build_status=$?
cat build/linux-fuzz-build.log
[ "$fuzz_build_status" -eq 0 ] || { echo "=== linux-fuzz: build failed"; exit "$fuzz_build_status"; }
[ "$tsan_status" -eq 0 ] || exit "$tsan_status"
# Every reader of outside input, fuzzed for a bounded time.
run_preset linux-fuzz
windows_status=0
wait "$windows" || windows_status=$?
trap - EXIT
cat "$windows_log"
if [ "$windows_status" -ne 0 ]; then
  echo "=== the Windows presets failed"
  exit "$windows_status"
fi
# CPU time of this script and every program it waited for (set-up included).
cpu_used cpu
echo "=== disk: $(du -sh build | cut -f1) in build/, $(df -Ph . | awk 'NR == 2 { print $4 }') free"
echo "=== all tests passed in $((SECONDS - start)) s wall, ${cpu} s CPU (user + system)"
