#!/usr/bin/env bash
# A real host's scan: Ardour's VST 2 scanner loads the plug-in in a process
# of its own and indexes it. Skipped (77) where Ardour is not installed.
set -u
plugin="$1"
scanner=/usr/lib/ardour7/ardour-vst-scanner
[ -x "$scanner" ] || { echo "ardour-vst-scanner not installed: skipped"; exit 77; }

cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
output=$(XDG_CACHE_HOME="$cache" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f -v "$plugin" 2>&1)
status=$?
echo "$output"
[ "$status" -eq 0 ] || { echo "scanner exited with $status"; exit 1; }

expect() {
  grep -qF -- "$1" <<<"$output" || { echo "missing in the scan: $1"; exit 1; }
}
expect "Found Plugin: 'nroV' Vornix"
expect 'name="Vornix"'
expect 'category="Instrument"'
expect 'n_inputs="2" n_outputs="2" n_midi_inputs="1" n_midi_outputs="1" is_instrument="1"'
expect 'has_editor="1"'
exit 0
