#!/usr/bin/env bash
# Runs a command under a real window manager: starts openbox on the X server
# in DISPLAY, waits until it manages windows, runs the command, stops openbox
# and answers the command's exit status. Without a usable DISPLAY it runs
# itself under tools/with-xvfb.sh first. Where a window manager already runs,
# the command runs under that one.
#
#   tools/with-openbox.sh CMD [ARGS...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "$#" -eq 0 ]; then
  echo "usage: $0 CMD [ARGS...]" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec bash "$here/with-xvfb.sh" bash "$here/with-openbox.sh" "$@"
fi

# A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the
# root window, naming a window that carries the same property.
wm_running() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $id"
}

if wm_running; then
  "$@"
  exit $?
fi
if ! command -v openbox >/dev/null 2>&1; then
  echo "$0: openbox is not installed (bash tools/install-deps.sh)" >&2
  exit 1
fi
# A private configuration directory: the user's own openbox settings (and
# session autostart) stay out of it.
config_home=$(mktemp -d)
XDG_CONFIG_HOME="$config_home" openbox --sm-disable >"$config_home/openbox.log" 2>&1 &
openbox_pid=$!
stop_openbox() {
  kill "$openbox_pid" 2>/dev/null
  wait "$openbox_pid" 2>/dev/null
  rm -rf "$config_home"
}
trap stop_openbox EXIT
for _ in $(seq 1 100); do
  wm_running && break
  if ! kill -0 "$openbox_pid" 2>/dev/null; then
    echo "$0: openbox did not start:" >&2
    cat "$config_home/openbox.log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! wm_running; then
  echo "$0: openbox did not take over the display within 10 s" >&2
  exit 1
fi
"$@"
