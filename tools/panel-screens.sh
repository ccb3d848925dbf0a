#!/usr/bin/env bash
# PNG pictures of the panel for people, each from a built plug-in opened in
# a test host window (tools/vornix-panel-shot): factory program 0 stopped;
# counting with the red dials; format Note with the MIDI dials; a tooltip
# open; the logo hidden. Then the popup reminder in its three sizes
# (tools/vornix-popup snapshot), raised by the countdown with the editor
# never opened, as after loading a project. Needs an X server: run it through
# tools/with-xvfb.sh when DISPLAY is unset.
#   usage: tools/panel-screens.sh [BUILD_DIR] [OUTDIR]
set -euo pipefail
build=${1:-build/x86_64}
outdir=${2:-build/screens}
mkdir -p "$outdir"
shot="$build/vornix-panel-shot"
plugin="$build/vornix.so"
"$shot" --out "$outdir/panel-program0.png" "$plugin"
# Program 0 starts at 1:00:00; two seconds later it shows 0:59:58 in red.
"$shot" --run --wait 2300 --out "$outdir/panel-counting.png" "$plugin"
# Format Note (parameter 4 at 0.5), channel 10, note 60, velocity 100.
"$shot" --param 4=0.5 --param 5=0.6 --param 6=0.4724 --param 7=0.7874 --out "$outdir/panel-note.png" "$plugin"
"$shot" --tooltip --wait 800 --out "$outdir/panel-tooltip.png" "$plugin"
"$shot" --hide-logo --out "$outdir/panel-logo-hidden.png" "$plugin"
"$build/vornix-popup" snapshot "$outdir/popup-size0.png" 0 "Guests about to arrive !"
"$build/vornix-popup" snapshot "$outdir/popup-size1.png" 1 "Guests about to arrive !"
"$build/vornix-popup" snapshot "$outdir/popup-size2.png" 2 "Guests about to arrive !"
