#!/bin/sh
# Starts the program of a desktop entry as a desktop would (its Exec line, %f
# replaced by FILE) on the running X server and waits until it shows a window
# (a mapped top-level window of its window class); then ends it.
# Usage: run_desktop_entry.sh ENTRY.desktop [FILE]
set -eu
ENTRY="$1"
FILE="${2:-}"
TIMEOUT="${TAVREL_START_TIMEOUT:-60}"

exec_line="$(sed -n 's/^Exec=//p' "$ENTRY" | head -n 1)"
[ -n "$exec_line" ] || { echo "no Exec line in $ENTRY" >&2; exit 1; }
# The field codes of the entry: %f is one file, the others are dropped.
set --
for word in $exec_line; do
    case "$word" in
        %f|%F|%u|%U) [ -n "$FILE" ] && set -- "$@" "$FILE" ;;
        %*) ;;
        *) set -- "$@" "$word" ;;
    esac
done
command -v "$1" >/dev/null || { echo "$1 (from $ENTRY) is not on the PATH" >&2; exit 1; }
echo "starting: $*"
"$@" >"${TMPDIR:-/tmp}/desktop-entry.$$.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "${TMPDIR:-/tmp}/desktop-entry.$$.log"' EXIT

# A mapped top-level window whose class instance is the program's name.
program="$(basename "$1")"
window=""
shown() {
    for id in $(xwininfo -root -children 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) .*: (\"$program\" .*/\1/p"); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            window="$(xwininfo -id "$id" | sed -n 's/^xwininfo: Window id: //p')"
            return 0
        fi
    done
    return 1
}

deadline=$(($(date +%s) + TIMEOUT))
until shown; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$1 ended before it showed a window:" >&2
        cat "${TMPDIR:-/tmp}/desktop-entry.$$.log" >&2
        exit 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
        echo "$1 showed no window within $TIMEOUT s" >&2
        exit 1
    fi
    sleep 0.2
done
echo "window shown: $window"
