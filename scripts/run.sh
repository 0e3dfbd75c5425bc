#!/usr/bin/env bash
# Installs what is missing, builds and starts Harvelon. Without a sys.ini beside the program it
# starts on the template database and first asks where to save the new working database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Harvelon on a virtual display (xvfb-run)." >&2
  exec xvfb-run -a build/bin/harvelon
fi
exec build/bin/harvelon
