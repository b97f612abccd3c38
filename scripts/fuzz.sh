#!/usr/bin/env bash
# A longer sweep of every fuzz target than the tests' bounded run:
#
#     scripts/fuzz.sh [seconds per target]      (default 60)
#
# Builds the linux-fuzz preset's targets, then runs each one for the given
# time from its committed corpus (tests/fuzz/corpus/<name>/), FUZZ_JOBS at a
# time (half the processors unless set). New inputs go to a scratch folder in
# the build tree; a crash, leak or timeout is minimised into the target's
# corpus folder, where it stays as a regression input once committed. Exits
# non-zero when any target found something or could not run. Logs and
# scratch folders: build/linux-fuzz/sweep/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in
  ''|*[!0-9]*|0) echo "usage: $0 [seconds per target]" >&2; exit 2 ;;
esac
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1

cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz -j "$jobs" --target YFuzzTargets

bin=build/linux-fuzz/tests/fuzz
sweep=build/linux-fuzz/sweep
rm -rf "$sweep"
mkdir -p "$sweep"

# run_target NAME: one target's run, its findings minimised into its corpus.
# Prints one result line; returns 1 when the target found something.
run_target() {
  local name=$1 corpus found log status=0
  corpus=tests/fuzz/corpus/$(sed -n 's|^// corpus: \([a-z0-9_]*\).*|\1|p' "tests/fuzz/$name.cpp" | head -n 1)
  found=$sweep/$name
  log=$sweep/$name.log
  mkdir -p "$found"
  ASAN_OPTIONS=detect_leaks=1 "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$sweep/$name-" "$found" "$corpus" >"$log" 2>&1 || status=$?
  local artifacts=() artifact
  for artifact in "$sweep/$name"-crash-* "$sweep/$name"-leak-* "$sweep/$name"-timeout-* "$sweep/$name"-oom-*; do
    if [ -e "$artifact" ]; then artifacts+=("$artifact"); fi
  done
  if [ "$status" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ]; then
    echo "ok      $name: $(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n 1)"
    return 0
  fi
  if [ ${#artifacts[@]} -eq 0 ]; then
    echo "FAILED  $name (exit $status, no input kept): $log"
    return 1
  fi
  for artifact in "${artifacts[@]}"; do
    local kept=$corpus/${artifact#"$sweep/$name-"}
    local small=$sweep/$(basename "$artifact").min
    # A timeout or an out-of-memory input is kept as it is: minimising needs
    # an input that fails fast.
    case $artifact in
      *-crash-*|*-leak-*)
        ASAN_OPTIONS=detect_leaks=1 "$bin/$name" -minimize_crash=1 -max_total_time=60 -timeout=10 \
          -rss_limit_mb=2048 -exact_artifact_path="$small" "$artifact" >"$log.minimize" 2>&1 || true ;;
    esac
    if [ -s "$small" ]; then cp "$small" "$kept"; else cp "$artifact" "$kept"; fi
    echo "FOUND   $name: $kept (log: $log)"
  done
  return 1
}

names=()
for source in tests/fuzz/*Fuzz.cpp; do
  names+=("$(basename "$source" .cpp)")
done
echo "=== ${#names[@]} targets, $seconds s each, $jobs at a time"
failed=0
running=0
results=$sweep/results
: >"$results"
for name in "${names[@]}"; do
  ( run_target "$name" >>"$results" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
sort "$results"
if [ "$failed" -ne 0 ]; then
  echo "=== findings: commit the inputs named FOUND once their faults are fixed" >&2
  exit 1
fi
echo "=== nothing found"
