#!/usr/bin/env bash
# Sets the machine up and builds every deliverable that exists so far for all
# targets: the framework libraries, tools and plug-ins for Linux and both
# Windows targets. Then runs the main job: the equalizer's band settings
# rendered through the Linux build of Quindle by our host, with the measured
# gains printed beside the designed ones, and the editor's picture at 100 %
# and 200 % (build/linux-release/quindle-editor-100.png, -200.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
PRESETS=${PRESETS:-linux-release windows-x86 windows-x64}
for preset in $PRESETS; do
  echo "=== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
done

case " $PRESETS " in
  *" linux-release "*)
    echo "=== main job: Quindle's band gains, measured through our host"
    build/linux-release/tools/quindlereport/quindlereport build/linux-release/plugins/quindle/Quindle.so \
      --picture build/linux-release
    ;;
  *)
    echo "=== main job skipped: it runs the linux-release build, which PRESETS leaves out"
    ;;
esac
