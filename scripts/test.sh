#!/bin/bash
# Installs what is missing, builds, and runs every test against a private
# MariaDB server that the test run starts and stops itself.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD=${ZZ_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD"
cd "$BUILD"
ctest --output-on-failure --timeout 900 -j "$(nproc)"
