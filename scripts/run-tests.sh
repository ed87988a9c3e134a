#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, with the libFuzzer targets) and runs every test.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
BUILD="${TAVREL_TEST_BUILD:-build-test}"
FUZZ=OFF
CXX_COMPILER=g++
if command -v clang++ >/dev/null 2>&1; then
    CXX_COMPILER=clang++
    FUZZ=ON
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CXX_COMPILER" \
      -DTAVREL_SANITIZE=ON -DTAVREL_FUZZ="$FUZZ"
cmake --build "$BUILD" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
