#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (window tests run offscreen), makes the
# Debian package and checks it, and runs each fuzz target of the readers for a short while.
# The suites that must mean the same on a PostgreSQL server run a second time against a
# throwaway cluster, started here in a temporary folder and stopped at exit, whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

cluster=$(mktemp -d /tmp/harvelon-test-server.XXXXXX)
stop_cluster() {
  scripts/pg-cluster.sh stop "$cluster" || true
  rm -rf "$cluster"
}
trap stop_cluster EXIT
HARVELON_TEST_SERVER=$(HARVELON_CLUSTER_FAST=1 scripts/pg-cluster.sh start "$cluster")
export HARVELON_TEST_SERVER

(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
scripts/package-check.sh build
scripts/fuzz.sh 20
