#!/bin/bash
# Stops the private MariaDB server of db-start.sh and removes its folder:
#   db-stop.sh <rundir> [--keep]
RUN=${1:?rundir}
[ -f "$RUN/env" ] && . "$RUN/env"
if [ -n "${DB_PID:-}" ] && kill -0 "$DB_PID" 2>/dev/null; then
  kill -TERM "$DB_PID"
  for i in $(seq 1 300); do kill -0 "$DB_PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$DB_PID" 2>/dev/null || true
fi
[ "${2:-}" = "--keep" ] || rm -rf "$RUN"
exit 0
