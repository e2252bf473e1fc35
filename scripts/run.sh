#!/usr/bin/env bash
# Installs what is missing, builds atelion and starts it with the given arguments.
# Without a display it runs under Xvfb, so that `--test` works anywhere.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

"$root/scripts/install-deps.sh"
configure_and_build "$root/build" -DATELION_BUILD_TESTS=ON -DATELION_BUILD_BENCHMARKS=ON -- atelion
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/app/atelion" "$@"
fi
ATELION_OWN_XVFB=1 with_display "$root/build/app/atelion" "$@"
