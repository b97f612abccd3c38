#!/usr/bin/env bash
# Runs a Windows test program under Wine in the scratch prefix named by WINEPREFIX.
#   wine-run.sh --prepare     create the prefix (once; about 20 s) and start one
#                             Xvfb for the programs that open windows
#   wine-run.sh --shutdown    stop the prefix's wineserver and its Xvfb
#   wine-run.sh PROGRAM ARGS  run a program and return its exit code
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the scratch prefix}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}"
# Keep Wine from asking for Mono or Gecko and from opening windows while it sets up.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
display_file=$WINEPREFIX.display
xvfb_pid_file=$WINEPREFIX.xvfb

start_xvfb() {
  command -v Xvfb >/dev/null || return 0
  local n
  for n in $(seq 90 189); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    setsid Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
    local pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      echo "$pid" > "$xvfb_pid_file"
      echo ":$n" > "$display_file"
      return 0
    fi
  done
}

case "${1:-}" in
  --prepare)
    unset DISPLAY
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 || wine64 wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
    # No window manager runs on the Xvfb display, and Wine waits up to 2 s
    # for one whenever a window it handed over hides: Wine places the
    # windows itself.
    if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
        wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
      wineserver -w
    fi
    # A program that crashes ends with the debugger's backtrace instead of
    # waiting, on the display, for someone to close the crash dialog.
    if ! grep -q '"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg" 2>/dev/null; then
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
        wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
      wineserver -w
    fi
    [ -f "$xvfb_pid_file" ] && kill -0 "$(cat "$xvfb_pid_file")" 2>/dev/null || start_xvfb
    [ -f "$WINEPREFIX/system.reg" ] ;;
  --shutdown)
    wineserver -k 2>/dev/null || true
    if [ -f "$xvfb_pid_file" ]; then
      kill "$(cat "$xvfb_pid_file")" 2>/dev/null || true
      rm -f "$xvfb_pid_file" "$display_file"
    fi ;;
  *)
    # Programs see the prefix's Xvfb when it runs, and no display otherwise.
    if [ -f "$display_file" ]; then
      DISPLAY=$(cat "$display_file"); export DISPLAY
    else
      unset DISPLAY
    fi
    # The output goes through a file: a pipe handed to Wine can be inherited
    # by the prefix's system processes, which the first program of a run
    # starts, and would keep the caller waiting until the server ends.
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    status=0
    wine "$@" </dev/null >"$output" 2>&1 || status=$?
    cat "$output"
    exit "$status" ;;
esac
