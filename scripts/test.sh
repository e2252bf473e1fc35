#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and
# GL suites under one Xvfb server, then the fuzz targets for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

"$root/scripts/install-deps.sh"

configure_and_build "$root/build" -DATELION_BUILD_TESTS=ON -DATELION_BUILD_BENCHMARKS=ON --
with_display ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

CC=clang-14 CXX=clang++-14 configure_and_build "$root/build-fuzz" -DATELION_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -- fuzzers
with_display ctest --test-dir "$root/build-fuzz" --output-on-failure -j "$jobs" -L fuzz
