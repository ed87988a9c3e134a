#!/bin/sh
# Builds the Debian package from the build tree into a temporary folder and
# checks it: name, dependencies found by dpkg-shlibdeps, the files it holds,
# and the programs unpacked from it. With TAVREL_TEST_DPKG_INSTALL=1, as root,
# it also installs the package on this machine, checks the file type
# association the package triggers build, and removes the package again.
# Usage: debian_package.sh BUILD_DIR
set -eu
BUILD="$(cd "$1" && pwd)"
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps.sh)"; exit 77; }
done

. "$(cd "$(dirname "$0")" && pwd)/common.sh"
INSTALLED=""
before_exit() {
    [ -z "$INSTALLED" ] || dpkg -r tavrel >/dev/null 2>&1
}

version="$("$BUILD/bin/tavrel-cli" --version | sed -n 's/^tavrel-cli //p')"
[ -n "$version" ] || fail "tavrel-cli --version printed no version"
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 \
    || { cat "$WORK/cpack.log"; fail "cpack failed"; }
deb="$WORK/out/tavrel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$WORK/out"; fail "no package $(basename "$deb")"; }
echo "package: $(basename "$deb")"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for wanted in libc6 libqt6core6; do
    echo "$depends" | grep -q "\b$wanted\b" || fail "Depends lacks $wanted"
done
if [ -x "$BUILD/bin/Tavrel" ]; then
    echo "$depends" | grep -q '\blibqt6widgets6\b' || fail "Depends lacks libqt6widgets6"
fi

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$WORK/contents"
expect() {
    grep -qx "./usr/$1" "$WORK/contents" || fail "the package lacks /usr/$1"
}
for f in bin/tavrel-cli bin/tavrel-sim share/tavrel/Rx.def share/tavrel/Tx.def share/tavrel/RxFncUS.def \
         share/tavrel/US.lng share/tavrel/CZ.lng share/tavrel/Sample.tvd share/tavrel/Sounds/Alarm.wav \
         share/man/man1/tavrel-cli.1.gz share/man/man1/tavrel-sim.1.gz; do
    expect "$f"
done
for program in Tavrel VLXLog; do
    [ -x "$BUILD/bin/$program" ] || continue
    expect "bin/$program"
    expect "share/applications/org.tavrel.$program.desktop"
    expect "share/metainfo/org.tavrel.$program.metainfo.xml"
    expect "share/icons/hicolor/scalable/apps/org.tavrel.$program.svg"
    expect "share/man/man1/$program.1.gz"
done
if [ -x "$BUILD/bin/Tavrel" ]; then
    expect share/mime/packages/tavrel.xml
fi
grep -q '\.py$' "$WORK/contents" && fail "the package holds the data generator"

# The programs as unpacked from the package, run as an installed copy.
root="$WORK/root"
dpkg-deb -x "$deb" "$root"
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
"$root/usr/bin/tavrel-cli" show "$root/usr/share/tavrel/Sample.tvd" | grep -q '"position": 1,' \
    || fail "the unpacked tavrel-cli cannot show the unpacked sample"
if [ -x "$root/usr/bin/Tavrel" ]; then
    "$root/usr/bin/Tavrel" --version | grep -qx "Tavrel $version" || fail "the unpacked Tavrel --version"
fi

if [ "${TAVREL_TEST_DPKG_INSTALL:-0}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
    dpkg-query -W -f='${Status}' tavrel 2>/dev/null | grep -q "ok installed" \
        && fail "tavrel is installed already; not touching it"
    INSTALLED=1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$WORK/apt.log" 2>&1 \
        || { cat "$WORK/apt.log"; fail "the package does not install"; }
    /usr/bin/tavrel-cli show /usr/share/tavrel/Sample.tvd | grep -q '"position": 1,' \
        || fail "the installed tavrel-cli cannot show the installed sample"
    if [ -x /usr/bin/Tavrel ]; then
        /usr/bin/Tavrel --version | grep -qx "Tavrel $version" || fail "the installed Tavrel --version"
        grep -q 'application/x-tavrel-data:\*\.tvd' /usr/share/mime/globs2 || fail ".tvd is not registered"
        grep -q '^application/x-tavrel-data=.*org.tavrel.Tavrel.desktop' /usr/share/applications/mimeinfo.cache \
            || fail "Tavrel is not registered for .tvd files"
    fi
    dpkg -r tavrel >/dev/null
    INSTALLED=""
    echo "installed and removed with dpkg"
fi
echo "Debian package: all checks passed"
