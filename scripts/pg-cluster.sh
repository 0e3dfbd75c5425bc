#!/usr/bin/env bash
# A PostgreSQL cluster of its own in a folder: `pg-cluster.sh start FOLDER` makes one there (when
# the folder holds none yet) and starts it, listening only on a Unix socket in FOLDER (no TCP
# port); `pg-cluster.sh stop FOLDER` stops it. The server runs as the calling user, or as the
# user postgres when called by root (the server refuses to run as root). Its superuser is the
# role "harvelon"; only the socket's folder, which only its owner may enter, admits clients.
# HARVELON_CLUSTER_FAST=1 starts it without syncing to disk: for a cluster that the tests throw
# away, never for one that keeps a register.
set -euo pipefail

action=${1:?start or stop}
folder=$(realpath -m "${2:?folder}")
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "PostgreSQL server programs not found (install the package postgresql)" >&2
  exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

case "$action" in
  start)
    mkdir -p "$folder"
    chmod 700 "$folder"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    if [ ! -f "$folder/data/PG_VERSION" ]; then
      "${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U harvelon -A trust -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log"
    fi
    options="-c listen_addresses='' -k '$folder'"
    [ "${HARVELON_CLUSTER_FAST:-0}" = 1 ] && options+=" -c fsync=off -c synchronous_commit=off"
    "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -o "$options" start >/dev/null
    echo "postgresql://harvelon@/postgres?host=$folder"
    ;;
  stop)
    if [ -f "$folder/data/postmaster.pid" ]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    fi
    ;;
  *)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
