#!/bin/sh
# Installs what is missing, builds what the demo starts (Tavrel and its data
# files) and starts Tavrel in demo mode against the built-in simulated receiver.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF
if ninja -C build -t targets all 2>/dev/null | grep -q '^Tavrel:'; then
    cmake --build build -j "$(nproc)" --target Tavrel tavrel-data
    exec build/bin/Tavrel --demo "$@"
fi
cmake --build build -j "$(nproc)" --target tavrel-cli tavrel-data
exec build/bin/tavrel-cli --dir build/bin show build/bin/Sample.tvd
