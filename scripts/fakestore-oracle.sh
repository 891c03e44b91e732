#!/bin/bash
# Installs the independent OAuth 1.0a signer (npm package "oauth-1.0a", the
# version and checksum pinned in its package-lock.json) into a folder of the
# build, for the tests that check the fake web store against it. Install
# scripts of packages are not run. Does nothing when it is there already.
set -euo pipefail
DEST=${1:?folder}
SRC="$(cd "$(dirname "$0")/.." && pwd)/tests/support/fakestore/oracle"
mkdir -p "$DEST"
cp "$SRC/sign_and_send.js" "$DEST/"
if [ -f "$DEST/node_modules/oauth-1.0a/package.json" ] && cmp -s "$SRC/package-lock.json" "$DEST/package-lock.json"; then
  exit 0
fi
cp "$SRC/package.json" "$SRC/package-lock.json" "$DEST/"
cd "$DEST"
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
