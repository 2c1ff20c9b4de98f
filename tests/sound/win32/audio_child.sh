#!/bin/sh
# Runs one test of a Windows test program again in a Wine of its own whose audio is broken, for the
# sound tests (wave_out_device_test.cpp): a Wine process loads its audio driver once and takes its
# Unix environment from the Wine that starts it, so only a new one can be given other audio.
#   audio_child.sh MODE PROGRAM FILTER FOLDER WINDOWS_FOLDER
#     no-driver    Wine without its audio drivers
#     hung-server  a PulseAudio of its own, stopped (SIGSTOP) once the test writes FOLDER/ready and
#                  let go again after the test has ended
# The test finds FOLDER/verdict, written by the child, and FOLDER/done once everything has ended.
set -u
mode=$1 program=$2 filter=$3 folder=$4 windows_folder=$5
wine=${WINE:-wine}
export COLLATZ_TEST_AUDIO_CHILD="$windows_folder"

case "$mode" in
  no-driver)
    WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-};winepulse.drv=d;winealsa.drv=d;wineoss.drv=d" \
      timeout 60 "$wine" "$program" --gtest_filter="$filter" >"$folder/child.log" 2>&1
    ;;
  hung-server)
    server=$(mktemp -d "${TMPDIR:-/tmp}/collatz-hung.XXXXXX")
    printf '%s\n' "load-module module-null-sink sink_name=silent" "set-default-sink silent" \
      "load-module module-native-protocol-unix auth-anonymous=1 socket=$server/native" \
      >"$server/server.pa"
    HOME=$server PULSE_RUNTIME_PATH=$server PULSE_STATE_PATH=$server \
      pulseaudio -n --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit \
      --use-pid-file=no --disable-shm=yes -F "$server/server.pa" \
      </dev/null >"$server/pulseaudio.log" 2>&1 &
    pulse=$!
    tries=0
    while [ ! -S "$server/native" ] && [ $tries -lt 200 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    # A child the hung server holds for ever is ended, so that the server is let go in any case.
    PULSE_SERVER=unix:$server/native timeout 60 "$wine" "$program" --gtest_filter="$filter" \
      >"$folder/child.log" 2>&1 &
    child=$!
    while [ ! -e "$folder/ready" ] && kill -0 $child 2>/dev/null; do sleep 0.05; done
    kill -STOP $pulse
    : >"$folder/stopped"
    wait $child
    kill -CONT $pulse
    kill $pulse
    wait $pulse
    rm -rf "$server"
    ;;
esac
: >"$folder/done"
