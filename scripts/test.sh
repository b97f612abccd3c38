#!/usr/bin/env bash
# Sets the machine up, builds every preset and runs all the tests: natively
# (debug with AddressSanitizer and UndefinedBehaviorSanitizer, release, and the
# lock, thread and event tests under ThreadSanitizer, the fuzz targets for a
# bounded time) and under Wine for both Windows targets.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/setup.sh
JOBS=${JOBS:-$(nproc)}

build_preset() {   # build_preset PRESET [cmake --build arguments...]
  local preset=$1; shift
  echo "=== $preset: configure and build ($((SECONDS - start)) s)"
  cmake --preset "$preset" >/dev/null || return
  nice -n "${BUILD_NICENESS:-0}" cmake --build --preset "$preset" -j "$JOBS" "$@"
}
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
  ctest --preset "$preset" -j "$JOBS" "$@" || status=$?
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
run_preset linux
run_preset linux-release
# Locks, threads, events and string blocks shared between threads, and the
# plug-in model with a user-interface thread beside the audio thread, under
# ThreadSanitizer.
run_preset linux-tsan --target YCoreTests -R '^(YLock|YERWLock|YScopedLock|YSemaphore|YMutex|YThread|YEvent|YStringTest\.SharedBlock)'
cmake --build --preset linux-tsan -j "$JOBS" --target YPluginTests
timeout 600 build/linux-tsan/tests/YPluginTests
# The host-thread driver: every deliverable through its VST 2.4 entry, an
# audio thread beside a user-interface thread.
cmake --build --preset linux-tsan -j "$JOBS" --target HostThreadTests
timeout 600 build/linux-tsan/tests/plugins/threads/HostThreadTests
# The control tree lock: shared holders that upgrade, beside plain writers.
cmake --build --preset linux-tsan -j "$JOBS" --target YControlsTests
timeout 600 build/linux-tsan/tests/YControlsTests --gtest_filter='YControlTreeLock.*'
# Envelopes edited under the lock of the generator that renders them.
cmake --build --preset linux-tsan -j "$JOBS" --target YEditorsTests
timeout 600 build/linux-tsan/tests/YEditorsTests --gtest_filter='YSharedEnvelopeThreads.*:YGeneratorEditorThreads.*'
cmake --build --preset linux-tsan -j "$JOBS" --target YShellTests && timeout 600 build/linux-tsan/tests/YShellTests --gtest_filter='YModulatorEditorThreads.*'
# Every reader of outside input, fuzzed for a bounded time.
run_preset linux-fuzz --target YFuzzTargets
windows_status=0
wait "$windows" || windows_status=$?
trap - EXIT
cat "$windows_log"
if [ "$windows_status" -ne 0 ]; then
  echo "=== the Windows presets failed"
  exit "$windows_status"
fi
# CPU time of this script and every program it waited for (set-up included).
# (times runs in this shell: in a command substitution it would report the
# substitution's own, empty, times.)
times_file=$(mktemp)
times > "$times_file"
cpu=$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); sum += t[1] * 60 + t[2] } } END { printf "%.0f", sum }' "$times_file")
rm -f "$times_file"
echo "=== all tests passed in $((SECONDS - start)) s wall, ${cpu} s CPU (user + system)"
