#!/usr/bin/env bash
# Makes the Debian package in a configured build folder (default build/) with `cpack -G DEB` and
# checks it: its control fields, its exact file list, the desktop entries and the AppStream data
# with their validators, and the programs unpacked into a temporary root (dpkg -x): harvelon-cli
# on a small sample database, the template as a user who cannot write it, and harvelon started
# and closed on that database with its settings in the user's data folder.
#
#   scripts/package-check.sh [BUILD_DIR]
#
# Needs dpkg-dev, desktop-file-utils, appstream and python3 (scripts/install-deps.sh).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
passed=0
failed=0

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAIL: $1" >&2; }
# check DESCRIPTION COMMAND...: runs the command, its output shown only when it fails.
check() {
  local what="$1" out
  shift
  if out="$("$@" 2>&1)"; then ok "$what"; else bad "$what"; printf '%s\n' "$out" >&2; fi
}

cd "$build"
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' CPackConfig.cmake)"
deb="$build/harvelon_${version}_amd64.deb"
rm -f "$build"/harvelon_*.deb
if ! cpack -G DEB > cpack.log 2>&1 || [ ! -f "$deb" ]; then
  cat cpack.log >&2
  echo "package-check: cpack did not make $(basename "$deb")" >&2
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# --- control fields -------------------------------------------------------------------------
check "package name, version and architecture" \
  test "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = "Package: harvelon Version: $version Architecture: amd64 "
# The libraries come from dpkg-shlibdeps (so with versions); the rest is named in CMakeLists.txt.
for need in 'libqt6core6 (>=' 'libqt6gui6 (>=' 'libqt6widgets6 (>=' 'libqt6sql6 (>=' 'libqt6printsupport6 (>=' \
            'libsqlite3-0 (>=' libpq5 'libmdb3 (>=' 'libharfbuzz-subset0 (>=' 'libc6 (>=' 'libstdc++6 (>=' libqt6sql6-sqlite fonts-noto-cjk qt6-translations-l10n libc-l10n; do
  check "depends on $need" grep -qF "$need" <<< "$depends"
done

check "recommends the PostgreSQL driver, needs no server" \
  test "$(dpkg-deb -f "$deb" Recommends)" = "libqt6sql6-psql" -a "$(grep -c postgresql <<< "$depends")" = 0

# --- file list ------------------------------------------------------------------------------
# Every windowed program the build made comes with its desktop entry and icons.
expected=(
  ./usr/bin/harvelon-cli
  ./usr/share/doc/harvelon/copyright
  ./usr/share/harvelon/DBS.mdb
  ./usr/share/harvelon/HarvelonHelp.html
  ./usr/share/metainfo/jp.harvelon.harvelon.metainfo.xml
)
for program in harvelon brisker; do
  [ -x "$build/bin/$program" ] || continue
  expected+=(
    "./usr/bin/$program"
    "./usr/share/applications/jp.harvelon.$program.desktop"
    "./usr/share/icons/hicolor/scalable/apps/jp.harvelon.$program.svg"
    "./usr/share/icons/hicolor/256x256/apps/jp.harvelon.$program.png"
  )
done
listing="$(dpkg-deb -c "$deb")"
actual="$(awk '$1 !~ /^d/ {print $6}' <<< "$listing" | sort)"
check "file list" diff -u <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "$actual")
check "owned by root" test -z "$(awk '$2 != "root/root"' <<< "$listing")"
check "programs 0755, data 0644, folders 0755" test -z "$(awk '
  ($6 ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x") ||
  ($6 !~ /^\.\/usr\/bin\// && $1 ~ /^-/ && $1 != "-rw-r--r--") ||
  ($1 ~ /^d/ && $1 != "drwxr-xr-x")' <<< "$listing")"

# --- unpacked: desktop entries, icons, metadata ----------------------------------------------
tree="$work/root"
dpkg-deb -x "$deb" "$tree"
for entry in "$tree"/usr/share/applications/*.desktop; do
  name="$(basename "$entry")"
  check "desktop-file-validate $name" desktop-file-validate "$entry"
  check "$name: English and Japanese names, category Office" \
    test "$(grep -cE '^(Name=.|Name\[ja\]=.|Categories=(.*;)?Office;)' "$entry")" -eq 3
  exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  check "$name: Exec=$exec_program is a packaged program" test -x "$tree/usr/bin/$exec_program"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  check "$name: icon $icon as SVG" test -s "$tree/usr/share/icons/hicolor/scalable/apps/$icon.svg"
  check "$name: icon $icon as 256 px PNG" \
    grep -q 'PNG image data, 256 x 256' <(file "$tree/usr/share/icons/hicolor/256x256/apps/$icon.png")
done
metainfo="$tree/usr/share/metainfo/jp.harvelon.harvelon.metainfo.xml"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
launchable="$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
check "metainfo launches a packaged desktop entry" test -f "$tree/usr/share/applications/$launchable"

# --- unpacked: the programs run -------------------------------------------------------------
for program in "$tree"/usr/bin/*; do
  check "$(basename "$program") finds every library" test -z "$(ldd "$program" | grep 'not found' || true)"
done
cli="$tree/usr/bin/harvelon-cli"

# A copy of the packaged template with one application whose examination-request deadline is
# ten days away.
sample="$work/sample.mdb"
cp "$tree/usr/share/harvelon/DBS.mdb" "$sample"
python3 - "$sample" <<'EOF'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
due = (datetime.date.today() + datetime.timedelta(days=10)).isoformat()
db.execute("INSERT INTO 出願管理 (出願ID, 整理番号, 四法, 審査請求期限日) VALUES (1, 'PKG-0001', '特許', ?)", (due,))
db.commit()
EOF
check "harvelon-cli deadlines --db sample --within 3 月" \
  grep -q 'PKG-0001' <("$cli" deadlines --db "$sample" --within 3 月 --format csv)

# The template is read by users who cannot write it: root reads it as nobody; any other user
# cannot write the tree once it is read-only.
chmod -R a-w "$tree/usr"
as_reader=()
[ "$(id -u)" -eq 0 ] && as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
check "the read-only template opens for a user" \
  "${as_reader[@]}" "$cli" deadlines --db "$tree/usr/share/harvelon/DBS.mdb" --within 3 月
chmod -R u+w "$tree/usr"

# Installed, the programs keep their settings in the user's data folder (here the sample is
# named there), never beside themselves.
home="$work/home"
data="$home/.local/share/Harvelon"
mkdir -p "$data"
printf '"%s"\r\n0\r\n' "$sample" > "$data/sys.ini"
check "harvelon-cli without --db reads ~/.local/share/Harvelon/sys.ini" \
  grep -q 'PKG-0001' <(env -u XDG_DATA_HOME HOME="$home" "$cli" deadlines --within 3 月 --format csv)

# harvelon starts on that database and, closed by SIGTERM as by its close box, writes its
# settings back there (a mode flag other than 1 is administrator mode, written back as 0).
printf '"%s"\r\n7\r\n' "$sample" > "$data/sys.ini"
env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$tree/usr/bin/harvelon" > "$work/harvelon.log" 2>&1 &
pid=$!
# Up once its handler of SIGTERM (signal 15) is in place; bounded at 60 s.
for _ in $(seq 600); do
  mask="$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null || true)"
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )) && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
check "harvelon starts and closes from the package" test "$status" -eq 0
check "harvelon writes sys.ini into ~/.local/share/Harvelon" \
  cmp -s "$data/sys.ini" <(printf '"%s"\r\n0\r\n' "$sample")
check "nothing written beside the installed program" \
  diff -u <(printf '%s\n' "$actual") <(cd "$tree" && find ./usr ! -type d | sort)
[ "$status" -eq 0 ] || cat "$work/harvelon.log" >&2

echo "package-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
