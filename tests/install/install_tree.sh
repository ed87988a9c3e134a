#!/bin/sh
# Installs the build into a temporary prefix and runs the installed programs
# from there, as a user whose files live in their own home:
#   - tavrel-cli show on the installed sample, with the settings in the user's folder
#   - Tavrel --version without any window system
#   - desktop-file-validate, appstreamcli validate, the .tvd file type and its program
#   - the Exec line of every desktop entry under a virtual X server
#   - the serial port message for a user outside the device's group (as root only)
#   - nothing is written into the install tree
# Usage: install_tree.sh BUILD_DIR
set -eu
BUILD="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"

. "$HERE/common.sh"
SIM_PID=""
before_exit() {
    [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null
}
note() {
    echo "-- $*"
}

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
# Installed files are never the user's to change.
chmod -R a-w "$PREFIX"
touch "$WORK/installed.stamp"

# A fresh user: own home, nothing inherited from the caller's session.
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME DISPLAY WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

BIN="$PREFIX/bin"
SHARE="$PREFIX/share/tavrel"
for f in "$BIN/tavrel-cli" "$SHARE/Rx.def" "$SHARE/Tx.def" "$SHARE/US.lng" "$SHARE/Sample.tvd" \
         "$SHARE/Sounds/Alarm.wav" "$PREFIX/share/man/man1/tavrel-cli.1.gz"; do
    [ -f "$f" ] || fail "not installed: $f"
done

note "tavrel-cli show on the installed sample"
"$BIN/tavrel-cli" show "$SHARE/Sample.tvd" >"$WORK/show.json" || fail "tavrel-cli show failed"
grep -q '"position": 1,' "$WORK/show.json" || fail "tavrel-cli show printed no records"
"$BIN/tavrel-cli" --dir "$SHARE" --lang US show "$SHARE/Sample.tvd" >"$WORK/show-us.json"
cmp -s "$WORK/show.json" "$WORK/show-us.json" || fail "the installed tavrel-cli did not read share/tavrel"
# The settings are the user's: a language chosen there is used.
mkdir -p "$HOME/.config/tavrel"
printf '[Setup]\r\nLanguage=CZ\r\n' >"$HOME/.config/tavrel/Tavrel.ini"
"$BIN/tavrel-cli" show "$SHARE/Sample.tvd" >"$WORK/show-cz.json"
"$BIN/tavrel-cli" --dir "$SHARE" --lang CZ show "$SHARE/Sample.tvd" >"$WORK/show-cz-dir.json"
cmp -s "$WORK/show-cz.json" "$WORK/show-cz-dir.json" || fail "the settings in ~/.config/tavrel were not read"
cmp -s "$WORK/show-cz.json" "$WORK/show.json" && fail "the language of ~/.config/tavrel made no difference"
rm "$HOME/.config/tavrel/Tavrel.ini"

note "tavrel-cli without its shared files"
mkdir -p "$WORK/lonely/bin"
cp "$BIN/tavrel-cli" "$WORK/lonely/bin/"
status=0
"$WORK/lonely/bin/tavrel-cli" show "$SHARE/Sample.tvd" >/dev/null 2>"$WORK/lonely.err" || status=$?
[ "$status" -eq 4 ] || fail "tavrel-cli without share/tavrel exited $status, wanted 4"
grep -q "$WORK/lonely/share/tavrel" "$WORK/lonely.err" || fail "the message does not name the missing folder"

if [ -x "$BIN/Tavrel" ]; then
    note "Tavrel --version without a display"
    version="$("$BIN/Tavrel" --version)" || fail "Tavrel --version failed"
    echo "$version" | grep -Eq '^Tavrel [0-9]+\.[0-9]+\.[0-9]+$' || fail "Tavrel --version printed: $version"
    version="$(QT_QPA_PLATFORM=offscreen "$BIN/Tavrel" --version)" || fail "Tavrel --version (offscreen) failed"
fi
if [ -x "$BIN/VLXLog" ]; then
    version="$("$BIN/VLXLog" --version)" || fail "VLXLog --version failed"
    echo "$version" | grep -Eq '^VLXLog [0-9]+\.[0-9]+\.[0-9]+$' || fail "VLXLog --version printed: $version"
    [ -f "$SHARE/vlxlog_en.qm" ] || fail "the English texts of VLXLog are not installed"
fi

APPS="$PREFIX/share/applications"
if [ -d "$APPS" ]; then
    note "desktop entries, metainfo and the .tvd file type"
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh)"
    command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/install-deps.sh)"
    for entry in "$APPS"/*.desktop; do
        desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
        id="$(basename "$entry" .desktop)"
        [ -f "$PREFIX/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon for $id"
        appstreamcli validate --no-net "$PREFIX/share/metainfo/$id.metainfo.xml" >"$WORK/appstream.log" 2>&1 \
            || { cat "$WORK/appstream.log"; fail "appstreamcli validate $id"; }
    done
    # The file type database and the program that opens it, built as the
    # package triggers build them on a real system.
    cp -r "$PREFIX/share/mime" "$PREFIX/share/applications" "$WORK/"
    chmod -R u+w "$WORK/mime" "$WORK/applications"
    if command -v update-mime-database >/dev/null; then
        XDG_DATA_DIRS="$WORK" update-mime-database "$WORK/mime" >/dev/null
        grep -q '^50:application/x-tavrel-data:\*\.tvd' "$WORK/mime/globs2" || fail ".tvd is not application/x-tavrel-data"
    fi
    if command -v update-desktop-database >/dev/null; then
        update-desktop-database "$WORK/applications"
        grep -q '^application/x-tavrel-data=org.tavrel.Tavrel.desktop' "$WORK/applications/mimeinfo.cache" \
            || fail "no program opens application/x-tavrel-data"
    fi

    if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
        note "the Exec lines of the desktop entries under a virtual X server"
        cp "$SHARE/Sample.tvd" "$HOME/Site.tvd"
        for entry in "$APPS"/*.desktop; do
            # A server number of its own: tests of other builds may start servers at the same time.
            PATH="$BIN:$PATH" QT_QPA_PLATFORM=xcb xvfb-run -a -n $((100 + $$ % 500)) -s "-screen 0 1280x900x24" \
                sh "$HERE/run_desktop_entry.sh" "$entry" "$HOME/Site.tvd" \
                || fail "$entry did not start its program"
        done
        [ -d "$HOME/.local/share/tavrel/Backup" ] || fail "Tavrel made no user folder in ~/.local/share/tavrel"
    else
        note "skipped: xvfb-run or xwininfo missing"
    fi
fi

if [ "$(id -u)" -eq 0 ] && [ -x "$BIN/tavrel-sim" ] && command -v setpriv >/dev/null && getent group dialout >/dev/null \
   && getent passwd nobody >/dev/null; then
    note "serial port of another group, opened by a user outside it"
    chmod a+rx "$WORK" "$PREFIX" "$HOME"
    "$BIN/tavrel-sim" --pty >"$WORK/sim.out" 2>&1 &
    SIM_PID=$!
    deadline=$(($(date +%s) + 20))
    until grep -q '^pty /dev/' "$WORK/sim.out"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "tavrel-sim printed no pseudo-terminal"
        kill -0 "$SIM_PID" 2>/dev/null || fail "tavrel-sim ended: $(cat "$WORK/sim.out")"
        sleep 0.1
    done
    pty="$(sed -n 's/^pty //p' "$WORK/sim.out" | head -n 1)"
    chgrp dialout "$pty"
    chmod 660 "$pty"
    status=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WORK" \
        "$BIN/tavrel-cli" identify --serial "$pty" >/dev/null 2>"$WORK/denied.err" || status=$?
    [ "$status" -eq 2 ] || fail "identify on a device of another group exited $status, wanted 2"
    grep -q "$pty" "$WORK/denied.err" || fail "the message does not name the device: $(cat "$WORK/denied.err")"
    grep -q '"dialout"' "$WORK/denied.err" || fail "the message does not name the group: $(cat "$WORK/denied.err")"
    grep -q 'sudo usermod -aG dialout \$USER' "$WORK/denied.err" || fail "the message does not say how to join"
    kill "$SIM_PID"
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=""
else
    note "skipped: the serial permission check needs root, setpriv and the groups dialout and nobody"
fi

note "nothing written into the install tree"
changed="$(find "$PREFIX" -newer "$WORK/installed.stamp" | head -n 5)"
[ -z "$changed" ] || fail "the programs wrote into their install tree: $changed"
echo "install tree: all checks passed"
