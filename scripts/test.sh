#!/bin/bash
# Installs what is missing, builds, and runs every test against a private
# MariaDB server that the test run starts and stops itself.
#
#   ZZ_SANITIZE=1 scripts/test.sh   builds with AddressSanitizer and
#       UndefinedBehaviorSanitizer in a build folder of its own
#       (build-sanitize) and runs the tests there; a finding fails its test.
#       Slower; not part of the default run.
#   ZZ_BUILD_DIR=dir                the build folder to use.
#   ZZ_JOBS=n                       parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS=${ZZ_JOBS:-$(nproc)}
EXTRA=()
if [ "${ZZ_SANITIZE:-0}" = 1 ]; then
  BUILD=${ZZ_BUILD_DIR:-build-sanitize}
  EXTRA=(-DZZ_SANITIZE=ON -DZZ_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
  BUILD=${ZZ_BUILD_DIR:-build}
  EXTRA=(-DZZ_SANITIZE=OFF -DZZ_WERROR=ON -DCMAKE_BUILD_TYPE=Release)
fi
cmake -S . -B "$BUILD" -G Ninja "${EXTRA[@]}"
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
ctest --output-on-failure --timeout 900 -j "$JOBS"
