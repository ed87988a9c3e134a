#!/bin/sh
# Installs the Debian 12 packages that building and testing need, when missing.
set -e
PACKAGES="cmake ninja-build g++ clang lld libclang-rt-14-dev ccache qt6-base-dev qt6-base-dev-tools \
qt6-serialport-dev qt6-multimedia-dev qt6-l10n-tools libgl-dev socat xvfb xauth imagemagick gnumeric \
dpkg-dev file desktop-file-utils appstream shared-mime-info x11-utils poppler-utils \
libpaho-mqtt-dev mosquitto mosquitto-clients libsystemd-dev openssl"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
