#!/bin/sh
# Builds the measuring tools in Release form and runs them: first the sample generator on a
# throwaway file (to show how long a full register takes to make), then the start-up
# measurement, then the deadline search, the list window and the field search. Arguments are
# passed to startup_bench (an optional database path); DEADLINE_BENCH_RUNS and
# SEARCH_BENCH_RUNS set how many runs deadline_bench and search_bench take the best of. Last,
# server_bench runs the start-up, the deadline search and a field search step on a throwaway
# PostgreSQL server (scripts/pg-cluster.sh, over its Unix socket) against the same on the file.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${HARVELON_BENCH_BUILD:-$source_dir/build-bench}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
make -C "$build_dir" -j2 harvelon-cli harvelon-sample-db startup_bench deadline_bench list_window_bench report_bench search_bench \
  server_bench maintenance_bench

scratch=$(mktemp -d)
cluster=$(mktemp -d /tmp/harvelon-bench-server.XXXXXX)
trap '"$source_dir/scripts/pg-cluster.sh" stop "$cluster" || true; rm -rf "$scratch" "$cluster"' EXIT
"$build_dir/bin/harvelon-sample-db" 32767 "$scratch/sample.db"
"$build_dir/bin/harvelon-sample-db" --mature 32767 "$scratch/mature.db"
echo
"$build_dir/bin/startup_bench" "$@"
echo
"$build_dir/bin/deadline_bench" ${DEADLINE_BENCH_RUNS:-5}
echo
"$build_dir/bin/list_window_bench"
echo
"$build_dir/bin/search_bench" ${SEARCH_BENCH_RUNS:-3}
echo
"$build_dir/bin/maintenance_bench"
echo
"$build_dir/bin/report_bench"
echo
"$build_dir/bin/server_bench" "$("$source_dir/scripts/pg-cluster.sh" start "$cluster")"
