#!/bin/sh
# Builds the conversion benchmark and the command line in Release form and runs them on the
# mature Access register (32,767 applications), unpacked to a temporary folder:
# harvelon-cli copy against mdb-export + sqlite3 .import, and the converted register checked
# against the manifest. LEGACY_REGISTERS names the folder of the register and its manifest;
# CONVERSION_BENCH_RUNS how many runs each figure takes the best of.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${HARVELON_BENCH_BUILD:-$source_dir/build-bench}
registers=${LEGACY_REGISTERS:-/work/shared/legacy-registers}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
make -C "$build_dir" -j2 harvelon-cli conversion_bench

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
gzip -dc "$registers/large-mature.mdb.gz" > "$scratch/large-mature.mdb"
"$build_dir/bin/conversion_bench" "$build_dir/bin/harvelon-cli" "$scratch/large-mature.mdb" \
  "$registers/large-mature.manifest.json" ${CONVERSION_BENCH_RUNS:-3}
