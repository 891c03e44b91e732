#!/bin/bash
# Starts a private MariaDB server for tests or the demo:
#   db-start.sh <rundir> [port]
# The data folder, socket and logs live in <rundir> (keep the path short); the
# server listens on a free port of 127.0.0.1 only. On success <rundir>/env holds
# DB_PORT, DB_PID, DB_CNF, DB_USER and DB_PASSWORD (an account for TCP clients).
# A restart (db-stop.sh <rundir> --keep, then db-start.sh <rundir> <port> with
# the old port) keeps the data, the port and the password, as a server that
# clients reconnect to does.
set -euo pipefail
RUN=${1:?rundir}
WANTED_PORT=${2:-}
[[ "$WANTED_PORT" =~ ^[0-9]*$ ]] || { echo "not a port: $WANTED_PORT" >&2; exit 1; }
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)
mkdir -p "$RUN/tmp"
CNF=$RUN/my.cnf
[ ${#RUN} -le 90 ] || { echo "rundir path too long for a unix socket: $RUN" >&2; exit 1; }
ME=$(id -un)
write_cnf() {
  cat > "$CNF" <<CNF
[mariadbd]
user                    = $ME
datadir                 = $RUN/data
# Temporary tables of its own: servers of other runs (other PID namespaces)
# can pick the same temporary file names in a shared /tmp.
tmpdir                  = $RUN/tmp
socket                  = $RUN/mysqld.sock
pid-file                = $RUN/mysqld.pid
log-error               = $RUN/mysqld.err
port                    = $1
bind-address            = 127.0.0.1
lower-case-table-names  = 1
character-set-server    = utf8mb4
collation-server        = utf8mb4_icelandic_ci
sql-mode                = ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION
skip-name-resolve
skip-log-bin
innodb-buffer-pool-size = 128M
innodb-log-file-size    = 32M
innodb-flush-log-at-trx-commit = 2
innodb-buffer-pool-dump-at-shutdown = 0
innodb-buffer-pool-load-at-startup  = 0
max-connections         = 400
[client]
socket                  = $RUN/mysqld.sock
user                    = $ME
default-character-set   = utf8mb4
CNF
}
if [ ! -d "$RUN/data/mysql" ]; then
  write_cnf 0
  mariadb-install-db --defaults-file="$CNF" --force --auth-root-authentication-method=socket \
      --skip-test-db > "$RUN/install-db.log" 2>&1 || { cat "$RUN/install-db.log" >&2; exit 1; }
fi
OLD_PASS=
if [ -n "$WANTED_PORT" ] && [ -f "$RUN/env" ]; then
  OLD_PASS=$(sed -n 's/^DB_PASSWORD=//p' "$RUN/env")
fi
for attempt in 1 2 3 4 5 6 7 8; do
  if [ -n "$WANTED_PORT" ]; then
    PORT=$WANTED_PORT
  else
    PORT=$(( 20000 + RANDOM % 12000 ))
    if (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; then continue; fi
  fi
  write_cnf "$PORT"
  : > "$RUN/mysqld.err"
  mariadbd --defaults-file="$CNF" </dev/null >>"$RUN/mysqld.err" 2>&1 &
  PID=$!
  for i in $(seq 1 300); do
    kill -0 "$PID" 2>/dev/null || break
    if mariadb --defaults-file="$CNF" -e 'SELECT 1' >/dev/null 2>&1; then
      PASS=${OLD_PASS:-$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')}
      mariadb --defaults-file="$CNF" <<SQL
CREATE USER IF NOT EXISTS 'zz'@'127.0.0.1' IDENTIFIED BY '$PASS';
-- An existing data folder keeps its user: give it the new password too.
ALTER USER 'zz'@'127.0.0.1' IDENTIFIED BY '$PASS';
GRANT ALL PRIVILEGES ON *.* TO 'zz'@'127.0.0.1' WITH GRANT OPTION;
SQL
      umask 077
      printf 'DB_PORT=%s\nDB_SOCKET=%s\nDB_PID=%s\nDB_CNF=%s\nDB_USER=zz\nDB_PASSWORD=%s\n' \
        "$PORT" "$RUN/mysqld.sock" "$PID" "$CNF" "$PASS" > "$RUN/env"
      exit 0
    fi
    sleep 0.1
  done
  kill "$PID" 2>/dev/null || true; wait "$PID" 2>/dev/null || true
  grep -E 'ERROR' "$RUN/mysqld.err" | tail -3 >&2 || true
  grep -q 'Address already in use' "$RUN/mysqld.err" || exit 1
  [ -z "$WANTED_PORT" ] || exit 1
done
exit 1
