#!/bin/bash
# Installs what is missing, builds, starts a private MariaDB server on a
# temporary data folder and a free port of 127.0.0.1, loads the demo company
# "Verslunin Hekla ehf." and starts the program in local mode on it.
# Sign in with the till password 1234. The server stops when the program ends.
#   scripts/demo.sh cloud   starts it in cloud mode instead: the same server
#   also holds the cloud `system` database with the demo tenant; sign in as
#   "anna" with the password "Hekla-2026".
# ZZ_DEMO_HOME names another program folder (default demo-run), ZZ_DEMO_PROGRAM
# another program to start, and ZZ_DEMO_NO_BUILD=1 skips installing and building.
set -euo pipefail
MODE=${1:-local}
case "$MODE" in local|cloud) ;; *) echo "usage: $0 [local|cloud]" >&2; exit 2 ;; esac
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${ZZ_BUILD_DIR:-build}
if [ "${ZZ_DEMO_NO_BUILD:-}" != 1 ]; then
  ./scripts/install-deps.sh
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$BUILD" --target ZuziduZovozi
fi
PROGRAM=${ZZ_DEMO_PROGRAM:-$BUILD/bin/ZuziduZovozi}

RUN=$(mktemp -d /tmp/zzdemo.XXXXXX)
# The server's values live in $RUN/db, where db-start.sh put them.
stop_demo() {
  if [ -n "${WEBSTORE_PID:-}" ]; then
    kill "$WEBSTORE_PID" 2>/dev/null || true
  fi
  "$ROOT/scripts/db-stop.sh" "$RUN/db"
  rm -rf "$RUN"
}
trap stop_demo EXIT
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
# The chain's portal database and the pools' access-card database.
for kind in portal accesscard; do
  $SQL -e "CREATE DATABASE IF NOT EXISTS demo_$kind CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;"
  $SQL "demo_$kind" < "db/$kind.sql"
  for f in db/demo/$kind/[0-9]*.sql; do
    echo "Loading $f"
    $SQL "demo_$kind" < "$f"
  done
done

# A second store of the chain (Akureyri) with the same items, its own stock
# and some sales, so the multi-store search has more than one store; and the
# chain's items and retail prices (empty price code) on the portal.
STORE2=6502871240
$SQL -e "CREATE DATABASE IF NOT EXISTS m$STORE2 CHARACTER SET utf8mb4 COLLATE utf8mb4_icelandic_ci;"
$SQL "m$STORE2" < db/company.sql
$SQL -e "REPLACE INTO system.company (id, name, kennitala, heimilli, Postnr, vsknr, simi) VALUES
           ('$STORE2', 'Verslunin Hekla Akureyri', '650287-1240', 'Hafnarstræti 99', '600 Akureyri', '102935', '461 2345');
         INSERT INTO m$STORE2.vsk_flokkar SELECT * FROM m$COMPANY.vsk_flokkar;
         INSERT INTO m$STORE2.birgi SELECT * FROM m$COMPANY.birgi;
         INSERT INTO m$STORE2.voruflokkar SELECT * FROM m$COMPANY.voruflokkar;
         INSERT INTO m$STORE2.customerpricegroup SELECT * FROM m$COMPANY.customerpricegroup;
         INSERT INTO m$STORE2.items SELECT * FROM m$COMPANY.items WHERE CRC32(id) % 4 <> 0;
         UPDATE m$STORE2.items SET qty = CRC32(CONCAT('akureyri', id)) % 40;
         INSERT INTO m$STORE2.salesprice SELECT * FROM m$COMPANY.salesprice
           WHERE itemId IN (SELECT id FROM m$STORE2.items);
         INSERT INTO m$STORE2.kvittanir_items SELECT * FROM m$COMPANY.kvittanir_items
           WHERE CRC32(CONCAT('ak', id)) % 3 = 0 AND vorunr IN (SELECT id FROM m$STORE2.items);
         INSERT INTO demo_portal.items (id, name, qty) SELECT id, name, qty FROM m$COMPANY.items;
         INSERT INTO demo_portal.salesprice (itemId, salesCode, unitPrice)
           SELECT itemId, '', unitPrice FROM m$COMPANY.salesprice WHERE salesCode = 'SMASALA';"

# The web store's stand-in (tests/support/fakestore/fakestore.py) on a free
# port of 127.0.0.1, holding the demo's web items, their variations, the
# attributes and their terms (db/demo/webstore/store.json, the same ids as the
# demo's mirror tables). It checks every request's OAuth 1.0a signature as a
# store does, keeps what the program publishes until the demo ends, and stops
# with this script (its input closes).
STORE_KEY=ck_hekla_demo
STORE_SECRET=cs_hekla_demo
coproc WEBSTORE {
  FAKESTORE_KEY=$STORE_KEY FAKESTORE_SECRET=$STORE_SECRET exec /usr/bin/python3 \
    tests/support/fakestore/fakestore.py --strict --idle 0 --seed db/demo/webstore/store.json
}
if ! read -r -t 30 STORE_HELLO <&"${WEBSTORE[0]}"; then
  echo "The demo's web store did not start (python3 and python3-oauthlib are needed)." >&2
  exit 1
fi
STORE_BASE=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1])["base"])' "$STORE_HELLO")
echo "Web store stand-in: $STORE_BASE"

# The program folder of the demo: settings file, server list and menu.
HOME_DIR=${ZZ_DEMO_HOME:-$ROOT/demo-run}
mkdir -p "$HOME_DIR"
stored() { # the byte-complement form the settings file keeps passwords in
  local s=$1 i c
  for ((i = 0; i < ${#s}; i++)); do
    c=$(printf '%d' "'${s:i:1}")
    printf "\\$(printf '%03o' $((255 - c)))"
  done
}
# The settings file and the server list hold passwords: owner only. Only they
# are written under the strict mask, so the PDFs and workbooks the program
# exports get the user's usual mode.
(
umask 077
rm -f "$HOME_DIR/demo.ini" "$HOME_DIR/servers.xml"
{
  printf '[General]\r\nConnectToLocalDB=1\r\nConnectToPortalDB=1\r\nDBServerFile=servers.xml\r\nStoreID=1\r\nTillNo=1\r\n'
  printf '[LocalServerConnection]\r\nConnectionName=Verslunin Hekla\r\nServername=127.0.0.1\r\n'
  printf 'Portnumber=%s\r\nUsername=%s\r\nPassword=%s\r\nDatabase=m%s\r\n' "$DB_PORT" "$DB_USER" "$(stored "$DB_PASSWORD")" "$COMPANY"
  printf '[ScreenItemsList]\r\nLimitDataRows=1000\r\n'
  printf '[Webstore]\r\nauthtype=1\r\nApiPath=%s\r\nApiConsumerKey=%s\r\nApiConsumerSecret=%s\r\n' \
    "$STORE_BASE" "$STORE_KEY" "$STORE_SECRET"
  for section in PortalServerConnection AccessCardServerConnection; do
    db=demo_portal; [ $section = AccessCardServerConnection ] && db=demo_accesscard
    printf '[%s]\r\nServername=127.0.0.1\r\nPortnumber=%s\r\nUsername=%s\r\nPassword=%s\r\nDatabase=%s\r\n' \
      "$section" "$DB_PORT" "$DB_USER" "$(stored "$DB_PASSWORD")" "$db"
  done
} > "$HOME_DIR/demo.ini"
{
  printf '<?xml version="1.0" encoding="windows-1252"?>\r\n<Servers>\r\n'
  printf '  <Connections><Name>Demo netþjónn</Name><IP>127.0.0.1</IP><Username>%s</Username>' "$DB_USER" | iconv -f utf-8 -t cp1252
  printf '<Password>%s</Password><PORT>%s</PORT><database>m%s</database></Connections>\r\n' \
    "$(stored "$DB_PASSWORD")" "$DB_PORT" "$COMPANY"
  printf '  <Connections><Name>Hekla Akureyri</Name><IP>127.0.0.1</IP><Username>%s</Username>' "$DB_USER"
  printf '<Password>%s</Password><PORT>%s</PORT><database>m%s</database></Connections>\r\n' \
    "$(stored "$DB_PASSWORD")" "$DB_PORT" "$STORE2"
  printf '</Servers>\r\n'
} > "$HOME_DIR/servers.xml"
)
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
  (
  umask 077
  rm -f "$HOME_DIR/installation.ini"
  {
    printf '[CloudDatabase]\r\nServer=127.0.0.1\r\nPort=%s\r\nUsername=%s\r\nPassword=%s\r\nDatabase=system\r\n' \
      "$DB_PORT" "$DB_USER" "$DB_PASSWORD"
    printf '[Support]\r\nEmail=studningur@example.is\r\n'
  } > "$HOME_DIR/installation.ini"
  )
  echo "Starting ZuziduZovozi in cloud mode; sign in as anna with the password Hekla-2026."
  export ZUZIDUZOVOZI_HOME=$HOME_DIR
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$PROGRAM"
  else
    echo "No display: running under Xvfb (set DISPLAY to see the window)."
    xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM"
  fi
  exit 0
fi

echo "Starting ZuziduZovozi on the demo company; the till password is 1234."
export ZUZIDUZOVOZI_HOME=$HOME_DIR
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$PROGRAM" demo.ini
else
  echo "No display: running under Xvfb (set DISPLAY to see the window)."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" demo.ini
fi
