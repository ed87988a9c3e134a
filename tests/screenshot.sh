#!/bin/sh
# Takes PNG pictures of the main window with Sample.tvd open, of the record
# edit dialog and of a session with the simulated receiver (login dialog,
# progress window, memory view, Communication Setup) and of the monitoring under a virtual X server.
# Usage: tests/screenshot.sh [build folder] [output folder]
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
OUT="${2:-$BUILD/screenshots}"
if [ ! -d "$BUILD" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" --target tst_screenshot tst_monitorscreenshot tavrel-data
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
TAVREL_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/tst_screenshot"
TAVREL_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/tst_monitorscreenshot"
ls -l "$OUT"/*.png
