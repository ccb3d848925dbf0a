#!/usr/bin/env bash
# Writes the golden image of the panel (factory program 0, stopped) that
# EditorPanelTest.GoldenImageOfProgramZero compares with, from a built
# plug-in in a test host window. Look at the new picture before committing it.
#   usage: tools/update-panel-golden.sh [BUILD_DIR]   (default build/x86_64)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/x86_64}
mkdir -p tests/golden
bash tools/with-xvfb.sh "$build/vornix-panel-shot" --out tests/golden/panel-program0.png "$build/vornix.so"
