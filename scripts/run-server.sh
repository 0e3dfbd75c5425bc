#!/usr/bin/env bash
# Tries Harvelon with several desks on one machine: installs what is missing and builds, starts
# a PostgreSQL server of its own in build/server (Unix socket only, kept between runs), puts a
# new register on it (database "harvelon", made from the template) unless there is one, and
# starts Harvelon, where the register is chosen by its address.
# Run it again for a second desk. `scripts/pg-cluster.sh stop build/server` stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

folder="$PWD/build/server"
admin=$(scripts/pg-cluster.sh start "$folder" 2>/dev/null || true)
if [ -z "$admin" ]; then
  # Already running: the same address.
  admin="postgresql://harvelon@/postgres?host=$folder"
fi
register="postgresql://harvelon@/harvelon?host=$folder"
psql=(psql -X -q -v ON_ERROR_STOP=1 "$admin")
if [ "$("${psql[@]}" -tAc "SELECT count(*) FROM pg_database WHERE datname = 'harvelon'")" = 0 ]; then
  "${psql[@]}" -c 'CREATE DATABASE harvelon'
  build/bin/harvelon-cli copy build/packaging/DBS.mdb "$register"
fi

echo "Register on the server: $register"
echo "In Harvelon, データベースの切り替え takes this address; a second desk is a second Harvelon."
build/bin/harvelon
