#!/bin/bash
# Installs what is missing, builds, starts a private MariaDB server on a
# temporary data folder and a free port of 127.0.0.1, loads the demo company
# "Verslunin Hekla ehf." and starts the program in local mode on it.
# Sign in with the till password 1234. The server stops when the program ends.
#   scripts/demo.sh cloud   starts it in cloud mode instead: the same server
#   also holds the cloud `system` database with the demo tenant; sign in as
#   "anna" with the password "Hekla-2026".
set -euo pipefail
MODE=${1:-local}
case "$MODE" in local|cloud) ;; *) echo "usage: $0 [local|cloud]" >&2; exit 2 ;; esac
cd "$(dirname "$0")/.."
ROOT=$(pwd)
./scripts/install-deps.sh
BUILD=${ZZ_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD" --target ZuziduZovozi

RUN=$(mktemp -d /tmp/zzdemo.XXXXXX)
# The server's values live in $RUN/db, where db-start.sh put them.
trap '"$ROOT/scripts/db-stop.sh" "$RUN/db"; rm -rf "$RUN"' EXIT
./scripts/db-start.sh "$RUN/db"
. "$RUN/db/env"
COMPANY=6502871239
SQL="mariadb --defaults-file=$DB_CNF"
$SQL -e "CREATE DATABASE IF NOT EXISTS \`system\` CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;
         CREATE DATABASE IF NOT EXISTS m$COMPANY CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;"
$SQL system < db/system.sql
$SQL system < db/demo/system/company.sql
$SQL "m$COMPANY" < db/company.sql
for f in db/demo/[0-9]*.sql; do
  echo "Loading $f"
  $SQL "m$COMPANY" < "$f"
done

# The program folder of the demo: settings file, server list and menu.
HOME_DIR=$ROOT/demo-run
mkdir -p "$HOME_DIR"
stored() { # the byte-complement form the settings file keeps passwords in
  local s=$1 i c
  for ((i = 0; i < ${#s}; i++)); do
    c=$(printf '%d' "'${s:i:1}")
    printf "\\$(printf '%03o' $((255 - c)))"
  done
}
umask 077
{
  printf '[General]\r\nConnectToLocalDB=1\r\nConnectToPortalDB=0\r\nDBServerFile=servers.xml\r\nStoreID=1\r\nTillNo=1\r\n'
  printf '[LocalServerConnection]\r\nConnectionName=Verslunin Hekla\r\nServername=127.0.0.1\r\n'
  printf 'Portnumber=%s\r\nUsername=%s\r\nPassword=%s\r\nDatabase=m%s\r\n' "$DB_PORT" "$DB_USER" "$(stored "$DB_PASSWORD")" "$COMPANY"
  printf '[ScreenItemsList]\r\nLimitDataRows=1000\r\n'
} > "$HOME_DIR/demo.ini"
{
  printf '<?xml version="1.0" encoding="windows-1252"?>\r\n<Servers>\r\n'
  printf '  <Connections><Name>Demo netþjónn</Name><IP>127.0.0.1</IP><Username>%s</Username>' "$DB_USER" | iconv -f utf-8 -t cp1252
  printf '<Password>%s</Password><PORT>%s</PORT><database>m%s</database></Connections>\r\n</Servers>\r\n' \
    "$(stored "$DB_PASSWORD")" "$DB_PORT" "$COMPANY"
} > "$HOME_DIR/servers.xml"
cp db/demo/setup.json "$HOME_DIR/setup.json"

if [ "$MODE" = cloud ]; then
  # The cloud database on the same server: the tenant's settings text is the
  # demo settings file naming the tenant's server list, both in code page 1252.
  hex() { od -An -tx1 | tr -d ' \n'; }
  CONFIG_HEX=$(sed 's/^DBServerFile=servers.xml\r$/DBServerFile=dbserverOnline.xml\r/' "$HOME_DIR/demo.ini" | hex)
  SERVERS_HEX=$(hex < "$HOME_DIR/servers.xml")
  MENU_HEX=$(sed '1s/^\xEF\xBB\xBF//' db/demo/setup.json | hex)
  $SQL system < db/cloud.sql
  {
    echo "SET @tenant_config = CONVERT(0x$CONFIG_HEX USING latin1), @tenant_servers = CONVERT(0x$SERVERS_HEX USING latin1),"
    echo "    @menu = CONVERT(0x$MENU_HEX USING utf8mb4);"
    cat db/demo/cloud/*.sql
  } | $SQL system
  # Where the program finds the cloud database: the installation file (owner only).
  {
    printf '[CloudDatabase]\r\nServer=127.0.0.1\r\nPort=%s\r\nUsername=%s\r\nPassword=%s\r\nDatabase=system\r\n' \
      "$DB_PORT" "$DB_USER" "$DB_PASSWORD"
    printf '[Support]\r\nEmail=studningur@example.is\r\n'
  } > "$HOME_DIR/installation.ini"
  chmod 600 "$HOME_DIR/installation.ini"
  echo "Starting ZuziduZovozi in cloud mode; sign in as anna with the password Hekla-2026."
  export ZUZIDUZOVOZI_HOME=$HOME_DIR
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$BUILD/bin/ZuziduZovozi"
  else
    echo "No display: running under Xvfb (set DISPLAY to see the window)."
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bin/ZuziduZovozi"
  fi
  exit 0
fi

echo "Starting ZuziduZovozi on the demo company; the till password is 1234."
export ZUZIDUZOVOZI_HOME=$HOME_DIR
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD/bin/ZuziduZovozi" demo.ini
else
  echo "No display: running under Xvfb (set DISPLAY to see the window)."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bin/ZuziduZovozi" demo.ini
fi
