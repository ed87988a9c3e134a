#!/bin/sh
# Installs what is missing, builds the programs for release and makes the
# Debian package build-package/tavrel_<version>_<arch>.deb.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
BUILD="${TAVREL_PACKAGE_BUILD:-build-package}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"
(cd "$BUILD" && cpack -G DEB)
ls "$BUILD"/tavrel_*.deb
