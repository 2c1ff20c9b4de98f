#!/usr/bin/env bash
# Runs Windows programs of the cross-build under Wine, each time in a Wine of its own that leaves
# nothing behind: a fresh prefix in a temporary folder, an X server (Xvfb) and, where PulseAudio is
# installed, an audio server with a silent sink, all ended and removed afterwards.
#   wine_run.sh PROGRAM.exe [ARGUMENT...]
#     runs the program in the session that $COLLATZ_WINE_SESSION names, else in a session of its
#     own for this one run; ends with the program's status. The toolchain's emulator
#     (cmake/toolchain-mingw.cmake), so ctest runs every Windows test through it.
#   wine_run.sh --start FILE
#     starts a session and writes what its programs need to FILE (NAME=VALUE lines). It lives
#     until --stop, or until the process that ran --start (ctest) ends.
#   wine_run.sh --stop FILE
#     ends the session FILE names and removes its folder and FILE.
# Works with Wine 8 (Debian 12) and 10 (Debian 13), with or without the 32-bit loader.
set -euo pipefail

fail() {
  echo "wine_run: $*" >&2
  exit 1
}

# The loader and the server of the one Wine installed: Debian's `wine` wrapper where there is one
# (an alternative pointing at wine-stable), else the 64-bit loader itself. The server lies in
# /usr/lib/wine as wineserver64 (Debian 12) or wineserver (Debian 13).
find_wine() {
  local candidate
  wine=""
  for candidate in wine wine-stable wine64 /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null; then
      wine=$(command -v "$candidate")
      break
    fi
  done
  [ -n "$wine" ] || fail "no Wine: install wine and wine64 (scripts/setup.sh test)"
  wineserver=""
  for candidate in wineserver wineserver-stable /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
    if command -v "$candidate" >/dev/null; then
      wineserver=$(command -v "$candidate")
      break
    fi
  done
  [ -n "$wineserver" ] || fail "no wineserver beside $wine"
}

# wait_for TEST FILE WHAT PID: waits up to 20 s for the file (test -s) or socket (test -S).
wait_for() {
  local _
  for _ in $(seq 200); do
    test "$1" "$2" && return 0
    running "$4" || break
    sleep 0.1
  done
  fail "$3 did not start: $(cat "$dir"/*.log 2>/dev/null)"
}

# The servers of a session, each started with its output in a log file of the session's folder:
# a server holding a test's output open would keep ctest waiting for the end of that output.
start_display() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
    3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_for -s "$dir/display" Xvfb "$xvfb_pid"
  echo "DISPLAY=:$(head -n 1 "$dir/display")" >>"$dir/env"
}

# PulseAudio with a sink that plays into nothing, in runtime and state folders of its own, that
# no client starts again once it is gone. Without it Wine finds no audio device: a program under
# test never reaches the desktop's own sound.
start_audio() {
  local socket=$dir/pulse/native
  mkdir -p "$dir/pulse" "$dir/pulse-state"
  printf 'autospawn = no\ndefault-server = unix:%s\n' "$socket" >"$dir/client.conf"
  if ! command -v pulseaudio >/dev/null; then
    {
      echo "PULSE_SERVER=unix:$dir/no-audio-server"
      echo "PULSE_CLIENTCONFIG=$dir/client.conf"
      echo "COLLATZ_WINE_AUDIO=none"
    } >>"$dir/env"
    return
  fi
  printf '%s\n' "load-module module-null-sink sink_name=silent" "set-default-sink silent" \
    "load-module module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$dir/server.pa"
  env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/pulse" PULSE_RUNTIME_PATH="$dir/pulse" \
    PULSE_STATE_PATH="$dir/pulse-state" \
    pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no --disable-shm=yes --log-target=stderr -F "$dir/server.pa" \
    </dev/null >"$dir/pulseaudio.log" 2>&1 &
  pulse_pid=$!
  wait_for -S "$socket" PulseAudio "$pulse_pid"
  {
    echo "PULSE_SERVER=unix:$socket"
    echo "PULSE_CLIENTCONFIG=$dir/client.conf"
    echo "COLLATZ_WINE_AUDIO=pulse"
  } >>"$dir/env"
}

# The prefix, made by wineboot under a server that was started first with its output closed (one
# started by a test would keep that test's output open). Wine's menu builder would write launchers
# into the user's home, and Mono and Gecko would be offered in dialogs: none of them is wanted.
start_wine() {
  mkdir -p "$dir/home" "$dir/tmp"
  {
    echo "HOME=$dir/home"
    # wineserver makes its socket's folder below TMPDIR and leaves it there when it ends: inside
    # the session's folder, it goes with the session.
    echo "TMPDIR=$dir/tmp"
    echo "WINEPREFIX=$dir/prefix"
    echo "WINEDEBUG=-all"
    echo "WINEDLLOVERRIDES=winemenubuilder.exe=d;mscoree=;mshtml="
    echo "WINE=$wine"
    echo "WINESERVER=$wineserver"
    # The loader itself, run with no wrapper, needs telling what to start new processes with.
    [[ $wine != /usr/lib/wine/* ]] || echo "WINELOADER=$wine"
  } >>"$dir/env"
  load_env "$dir/env"
  "$wineserver" -f -p </dev/null >"$dir/wineserver.log" 2>&1 &
  wineserver_pid=$!
  "$wine" wineboot --init </dev/null >"$dir/wineboot.log" 2>&1 ||
    fail "wineboot failed: $(cat "$dir/wineboot.log")"
  # Under an X server with no window manager, Wine waits about 2 s at the end of every dialog
  # for a window manager's answer unless its windows are unmanaged and take no focus by message.
  # A program that crashes ends at once, as a failed test, rather than in a debugger that would
  # show its dialog on the X server until the test's time is up.
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '"UseTakeFocus"="N"' '' \
    '[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' \
    >"$dir/settings.reg"
  "$wine" regedit /S "$(winepath_of "$dir/settings.reg")" </dev/null >>"$dir/wineboot.log" 2>&1 ||
    fail "regedit failed: $(cat "$dir/wineboot.log")"
}

# Wine maps the root of the Unix file system as drive Z:.
winepath_of() {
  local path=${1//\//\\}
  echo "Z:$path"
}

load_env() {
  local line
  while IFS= read -r line; do
    [ -n "$line" ] && export "${line?}"
  done <"$1"
}

# running PID: whether the process is there and not just a zombie. The keeper is not the
# servers' parent and cannot wait for them, and an init that reaps no one (a container's) would
# keep them as zombies.
running() {
  local state
  state=$(sed 's/.*) //; s/ .*//' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# end_process PID: asks it to end, and kills it if it lingers.
end_process() {
  local _
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    running "$1" || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Ends whatever the session started, in the reverse order, and removes its folder.
end_session() {
  local pid
  if [ -n "${wineserver_pid:-}" ]; then
    WINEPREFIX=$dir/prefix "$wineserver" -k 2>/dev/null || true
  fi
  for pid in ${wineserver_pid:-} ${pulse_pid:-} ${xvfb_pid:-}; do
    end_process "$pid"
  done
  rm -rf "$dir"
}

# The keeper: the one process that owns the session's servers once --start has returned. It ends
# them when --stop asks, or when its owner (ctest) is gone, so an interrupted run leaves nothing.
keep_session() {
  trap 'exit 0' TERM INT HUP
  trap end_session EXIT
  while running "$owner" && [ ! -e "$dir/stop" ]; do
    sleep 0.5
  done
}

start_session() {
  local file=$1
  owner=$2
  dir=$(mktemp -d "${TMPDIR:-/tmp}/collatz-wine.XXXXXX")
  xvfb_pid="" pulse_pid="" wineserver_pid=""
  trap end_session EXIT
  : >"$dir/env"
  find_wine
  start_display
  start_audio
  start_wine
  echo "COLLATZ_WINE_DIR=$dir" >>"$dir/env"
  # The keeper, a child of this shell that outlives it, ends the servers from now on: the EXIT
  # trap passes to it.
  trap - EXIT
  keep_session </dev/null >/dev/null 2>&1 &
  echo "COLLATZ_WINE_KEEPER=$!" >>"$dir/env"
  [ -z "$file" ] || cp "$dir/env" "$file"
}

stop_session() {
  local file=$1 _
  [ -f "$file" ] || return 0
  load_env "$file"
  rm -f "$file"
  touch "$COLLATZ_WINE_DIR/stop"
  for _ in $(seq 200); do
    running "$COLLATZ_WINE_KEEPER" || break
    sleep 0.1
  done
  ! running "$COLLATZ_WINE_KEEPER" || fail "the session did not end within 20 s"
  [ ! -e "$COLLATZ_WINE_DIR" ] || fail "the session left $COLLATZ_WINE_DIR behind"
}

case "${1:-}" in
  --start)
    [ $# -eq 2 ] || fail "usage: $0 --start FILE"
    if [ -f "$2" ] && load_env "$2" && running "$COLLATZ_WINE_KEEPER"; then
      fail "a session is running already ($2)"
    fi
    start_session "$2" "$PPID"
    ;;
  --stop)
    [ $# -eq 2 ] || fail "usage: $0 --stop FILE"
    stop_session "$2"
    ;;
  '' | -*) fail "usage: $0 PROGRAM.exe [ARGUMENT...] | --start FILE | --stop FILE" ;;
  *)
    # The session named, if it still runs: one whose owner was killed has ended, and its file
    # would point Wine at a prefix that is gone, which Wine would make again and leave behind.
    if [ -n "${COLLATZ_WINE_SESSION:-}" ] && [ -f "$COLLATZ_WINE_SESSION" ]; then
      load_env "$COLLATZ_WINE_SESSION"
      if running "${COLLATZ_WINE_KEEPER:?}" && [ -d "${WINEPREFIX:?}" ]; then
        exec "${WINE:?}" "$@"
      fi
    fi
    # A session for this run alone.
    start_session "" $$
    session=$dir/env
    trap 'stop_session "$session"' EXIT
    status=0
    (load_env "$session" && exec "${WINE:?}" "$@") || status=$?
    exit $status
    ;;
esac
