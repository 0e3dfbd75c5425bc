#!/bin/sh
# Builds the full-text benchmark in Release form and runs it: the walk over 32,767 generated
# specification documents against ripgrep and a raw byte scan, and the search dialog's
# responsiveness. ripgrep is installed here for the comparison if it is missing (apt, as root
# or through sudo); without it the walk is set against the raw byte scan only. The corpus
# (about 1 GB) stays in the temporary folder for later runs: harvelon-bench/corpus-32767.
# FULLTEXT_BENCH_RUNS sets how many runs each figure takes the best of.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${HARVELON_BENCH_BUILD:-$source_dir/build-bench}

if ! command -v rg >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -q ripgrep >/dev/null || echo "ripgrep could not be installed"
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get install -y -q ripgrep >/dev/null || echo "ripgrep could not be installed"
    fi
fi

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
make -C "$build_dir" -j2 fulltext_bench
"$build_dir/bin/fulltext_bench" ${FULLTEXT_BENCH_RUNS:-3}
