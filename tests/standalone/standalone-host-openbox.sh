#!/usr/bin/env bash
# vornix-host under a real window manager (openbox, on an X server of its
# own): the window manager frames the host's window at the size the host
# printed, and closing the window the way a user does (Alt+F4, which openbox
# turns into WM_DELETE_WINDOW) ends the host cleanly with status 0.
# Skipped (77) where openbox or xdotool is not installed.
#
#   standalone-host-openbox.sh path/to/vornix-host path/to/plugin.so
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tools="$here/../../tools"
command -v openbox >/dev/null 2>&1 || { echo "openbox not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }

if [ "${1:-}" != "--inside" ]; then
  # A private X server: a window manager on the shared test server would
  # reparent the other tests' windows.
  exec env -u DISPLAY bash "$tools/with-openbox.sh" bash "$0" --inside "$@"
fi
host_program="$2"
plugin="$3"

out=$(mktemp)
"$host_program" --seconds 30 "$plugin" >"$out" 2>&1 &
pid=$!
cleanup() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rm -f "$out"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- vornix-host printed:"
  cat "$out"
  exit 1
}

line=""
for _ in $(seq 1 100); do
  line=$(grep -m1 '^window 0x' "$out")
  [ -n "$line" ] && break
  sleep 0.1
done
[ -n "$line" ] || fail "no window line"
read -r _ id size title <<<"$line"
title="${title#\"}"
title="${title%\"}"
width="${size%x*}"
height="${size#*x}"

# Framed: openbox reparents the window into a frame of its own.
framed=""
for _ in $(seq 1 50); do
  parent=$(xwininfo -children -id "$id" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  if [ -n "$parent" ] && [ "$parent" != "$root" ]; then framed=yes; break; fi
  sleep 0.1
done
[ -n "$framed" ] || fail "the window manager did not frame $id"
info=$(xwininfo -id "$id")
grep -q "Width: $width\$" <<<"$info" || fail "width is not $width: $info"
grep -q "Height: $height\$" <<<"$info" || fail "height is not $height: $info"
grep -q "Map State: IsViewable" <<<"$info" || fail "not viewable: $info"
grep -qF "xwininfo: Window id: $id \"$title\"" <<<"$info" || fail "title is not \"$title\": $info"

sleep 0.3
xdotool windowactivate --sync "$id" || fail "could not activate $id"
xdotool key alt+F4
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after Alt+F4"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '^Window closed\.$' "$out" || fail "did not see the close request"
grep -q '^Closed\.$' "$out" || fail "did not close the plug-in"
echo "framed at ${width}x${height} as \"$title\", closed with Alt+F4, exit 0"
exit 0
