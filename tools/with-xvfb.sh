#!/usr/bin/env bash
# Runs a command with an X server: the one in DISPLAY when it answers,
# otherwise a private Xvfb started here (with the core fonts) and stopped after.
set -u
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
for n in $(seq 90 140); do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || break
done
# -noreset: without it the server resets whenever its last client leaves,
# and a test connecting during that reset finds no server.
# Only the bitmap core fonts: scalable Type1 fonts that other packages bring
# along (fonts-urw-base35 answers "adobe helvetica" with Nimbus Sans at every
# size) would change which sizes a font search finds and how text renders.
fontpath=""
for d in misc 75dpi 100dpi; do
  [ -d "/usr/share/fonts/X11/$d" ] && fontpath="${fontpath:+$fontpath,}/usr/share/fonts/X11/$d"
done
Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp -noreset ${fontpath:+-fp "$fontpath"} >"/tmp/vornix-xvfb-${n}.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
export DISPLAY=":${n}"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
"$@"
