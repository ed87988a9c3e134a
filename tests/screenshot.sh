#!/bin/sh
# Takes PNG pictures of the main window with Sample.tvd open, of the record
# edit dialog, of a session with the simulated receiver (login dialog,
# progress window, memory view, Communication Setup), of the settings,
# user login, welcome and About dialogs, of the monitoring and of online mode
# (last-Tx panel, history, battery and direct control pages), and of the everyday
# places that are easy to get wrong (message windows, first-start grids, a printout,
# a refused connection, help without a browser, the Edit menu, the status bar after a
# download, the logger tool after Disconnect, an empty monitoring page) under a
# virtual X server.
# Usage: tests/screenshot.sh [build folder] [output folder]
set -e
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
OUT="${2:-$BUILD/screenshots}"
if [ ! -d "$BUILD" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" --target tst_screenshot tst_screenshot_shell tst_monitorscreenshot tst_online_screenshot tst_usability_screenshot tavrel-data
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
for test in tst_screenshot tst_screenshot_shell tst_monitorscreenshot tst_online_screenshot tst_usability_screenshot; do
    TAVREL_SCREENSHOT_DIR="$OUT" QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/$test"
done
# The printouts as pictures of their first pages.
for pdf in "$OUT"/*.pdf; do
    [ -e "$pdf" ] && pdftoppm -png -r 60 -f 1 -l 1 "$pdf" "${pdf%.pdf}"
done
ls -l "$OUT"/*.png
