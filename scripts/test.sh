#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (window tests run offscreen), makes the
# Debian package and checks it, and runs each fuzz target of the readers for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
scripts/package-check.sh build
scripts/fuzz.sh 20
