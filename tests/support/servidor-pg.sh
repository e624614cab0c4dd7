#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: unix socket only (no TCP),
# in its own folder, trust for the one local user "keva".
#   servidor-pg.sh start PASTA     (does nothing when it already runs)
#   servidor-pg.sh stop PASTA      (stops it and removes the folder)
#   servidor-pg.sh retomar PASTA   (starts the cluster kept there, or a new one)
#   servidor-pg.sh suspender PASTA (stops it and keeps the folder: bench data)
#   servidor-pg.sh derrubar PASTA  (kills it at once, as a crash or a power
#                                   cut would, and keeps the folder)
# initdb refuses root: as root the cluster belongs to the system user
# "postgres" (created by the postgresql-15 package).
set -euo pipefail
acao=$1
dir=$2
bin=/usr/lib/postgresql/15/bin
como() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
iniciar() {
  como "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100" start >/dev/null ||
    { cat "$dir/log" >&2; exit 1; }
}
case $acao in
start|retomar)
  if [ -f "$dir/data/postmaster.pid" ] && como "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then exit 0; fi
  if [ "$acao" = retomar ] && [ -f "$dir/data/PG_VERSION" ]; then iniciar; exit 0; fi
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$(id -u)" = 0 ]; then chown postgres "$dir"; fi
  como "$bin/initdb" -D "$dir/data" -U keva --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  iniciar
  ;;
suspender)
  if [ -f "$dir/data/postmaster.pid" ]; then como "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true; fi
  ;;
derrubar)
  if [ -f "$dir/data/postmaster.pid" ]; then como "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null; fi
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then como "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true; fi
  rm -rf "$dir"
  ;;
*) echo "uso: $0 start|stop|retomar|suspender|derrubar PASTA" >&2; exit 2 ;;
esac
