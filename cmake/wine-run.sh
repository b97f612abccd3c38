#!/usr/bin/env bash
# Runs a Windows test program under Wine in the scratch prefix named by WINEPREFIX.
#   wine-run.sh --prepare     create the prefix (once; about 20 s)
#   wine-run.sh --shutdown    stop the prefix's wineserver
#   wine-run.sh PROGRAM ARGS  run a program and return its exit code
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the scratch prefix}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}"
# Keep Wine from asking for Mono or Gecko and from opening windows while it sets up.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY
case "${1:-}" in
  --prepare)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || wine64 wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
    [ -f "$WINEPREFIX/system.reg" ] ;;
  --shutdown)
    wineserver -k 2>/dev/null || true ;;
  *)
    exec wine "$@" ;;
esac
