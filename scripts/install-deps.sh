#!/bin/bash
# Installs what building, running and testing ZuziduZovozi needs on Debian 12.
# Only what is missing is installed; nothing is started.
set -euo pipefail
PKGS=(cmake g++ ninja-build make
  qt6-base-dev libqt6opengl6-dev libqt6sql6-mysql qt6-charts-dev qt6-networkauth-dev qt6-tools-dev
  qt6-l10n-tools  # lrelease: the Icelandic texts of Qt's dialogs are compiled at build time
  libxlsxwriter-dev libmariadb-dev libssl-dev openssl
  mariadb-server-core mariadb-client-core
  xvfb xauth poppler-utils unzip fonts-liberation2
  fonts-dejavu-core  # a proportional sans font: without it the window falls back to a monospace one
  python3 python3-oauthlib openssl ca-certificates
  iputils-ping)  # the database check of "Athuga tengingar" runs ping
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -q || ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps.sh: could not install ${missing[*]} from the Debian package mirror; check the network and the apt sources, then run it again." >&2
  exit 1
fi
