#!/usr/bin/env bash
# Opens the widget gallery with tooltips on, moves the pointer onto the
# second dial so that its tooltip opens, and writes the screen around the
# gallery as OUTDIR/gallery.png (xwd + ImageMagick's convert). Needs an X
# server: run it through tools/with-xvfb.sh when DISPLAY is unset.
#   usage: tools/gallery-snapshot.sh GALLERY OUTDIR
set -euo pipefail
gallery=${1:-build/x86_64/vornix-gallery}
outdir=${2:-build/gallery}
mkdir -p "$outdir"
log="$outdir/gallery.log"

"$gallery" --tooltips --at 40 80 >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
  grep -q '^ready' "$log" && break
  sleep 0.1
done
grep -q '^ready' "$log" || { echo "the gallery did not come up:" >&2; cat "$log" >&2; exit 1; }

# The centre of the "seconds" dial, from the gallery's own list.
read -r x y w h < <(awk '$1 == "control" && $2 == "seconds" { print $3, $4, $5, $6 }' "$log")
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.5
xwd -root -silent >"$outdir/screen.xwd"
# The gallery sits at (40, 80), 476 × 196 with its border; the tooltip
# opens above the dial, so the picture starts a little higher.
convert "xwd:$outdir/screen.xwd" -crop 520x260+20+30 +repage "$outdir/gallery.png"
rm -f "$outdir/screen.xwd"
echo "Wrote $outdir/gallery.png"
