#!/bin/sh
# Installs what is missing, builds the programs and starts Tavrel in demo mode
# against the built-in simulated receiver.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=ON
cmake --build build -j "$(nproc)"
if [ -x build/bin/Tavrel ]; then
    exec build/bin/Tavrel --demo "$@"
fi
exec build/bin/tavrel-cli --dir build/bin show build/bin/Sample.tvd
