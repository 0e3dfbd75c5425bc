#!/usr/bin/env bash
# Installs the Debian 12 packages that Harvelon needs to build, test, package and run, when
# missing (dpkg-dev, desktop-file-utils, appstream and file for scripts/package-check.sh; clang with
# its libFuzzer runtime for the fuzz targets; the PostgreSQL server for the tests of a shared register,
# which scripts/test.sh starts as a throwaway cluster; the Japanese locale for the tests of a server
# whose messages are Japanese; a window manager for the windows' test under real frames).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev qt6-translations-l10n
  postgresql locales libc-l10n
  libsqlite3-dev libpq-dev zlib1g-dev libharfbuzz-dev
  libical-dev python3 python3-fonttools poppler-utils mupdf-tools qpdf
  mdbtools-dev mdbtools sqlite3
  fonts-noto-cjk fonts-dejavu-core fonts-urw-base35
  xvfb xauth openbox
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils appstream file
)

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# A server's messages follow its lc_messages, which needs the locale on the machine.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "Generating the locale ja_JP.UTF-8"
  $sudo_cmd localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
