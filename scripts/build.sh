#!/usr/bin/env bash
# Sets the machine up and builds every deliverable that exists so far for all
# targets: the framework libraries, tools and plug-ins for Linux and both
# Windows targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
for preset in ${PRESETS:-linux-release windows-x86 windows-x64}; do
  echo "=== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
done
