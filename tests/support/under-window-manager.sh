#!/usr/bin/env bash
# Runs a test program on a virtual screen of its own under a real window manager (openbox),
# which frames every window as a user's desktop does: with a frame of its own choosing, known to
# the program only once the window first shows.
# Usage: under-window-manager.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
set -euo pipefail

size=$1
shift
for needed in Xvfb openbox; do
  if ! command -v "$needed" >/dev/null; then
    echo "$needed is missing: scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

work=$(mktemp -d)
server=""
manager=""
stop() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait
  rm -rf "$work"
}
trap stop EXIT

# The server takes a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
waitFor() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "$2" >&2
  cat "$work"/*.log >&2
  exit 1
}
waitFor "$work/display" "the virtual screen did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# The manager runs its start-up command once it manages the screen.
openbox --startup "sh -c 'echo managing >$work/managing'" >"$work/manager.log" 2>&1 &
manager=$!
waitFor "$work/managing" "the window manager did not start"

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
