#!/usr/bin/env bash
# Makes the README's picture of the Windows program: its window just after start, under Wine on a
# virtual display. Sets up what is missing, cross-builds collatz.exe with the windows preset, runs
# it from its own folder in a Wine session of its own (scripts/wine_run.sh: a fresh prefix and an
# Xvfb, removed afterwards) and writes docs/screenshot-windows.png.
# Run it again whenever the window changes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$(pwd)
# shellcheck source=scripts/virtual_display.sh
source "$root/scripts/virtual_display.sh"

bash "$root/scripts/setup.sh" windows display
cmake --preset windows -DCOLLATZ_TESTS=OFF >/dev/null
cmake --build --preset windows -j "$(nproc)" --target collatz chimes
build=$root/build/windows

work=$(mktemp -d)
session=$work/session.env
program_pid=""
finish() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  bash "$root/scripts/wine_run.sh" --stop "$session" || true
  rm -rf "$work"
}
trap finish EXIT
bash "$root/scripts/wine_run.sh" --start "$session"
while IFS= read -r line; do export "${line?}"; done <"$session"
(cd "$build" && exec "$WINE" collatz.exe) </dev/null >/dev/null 2>&1 &
program_pid=$!

window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --name 'Collatz problem' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || vd_fail "the program ended before its window showed"
  sleep 0.2
done
[ -n "$window" ] || vd_fail "no window mapped within 30 s"
shot=$root/docs/screenshot-windows.png
mkdir -p "$root/docs"
sleep 2  # the explanation is printed once the window is first shown
import -window "$window" "$shot" || vd_fail "could not take a screenshot of window $window"
vd_check_not_blank "$shot"
echo "screenshots: wrote $shot ($(identify -format '%wx%h' "$shot"))"
