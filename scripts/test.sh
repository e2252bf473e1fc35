#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and
# GL suites under one Xvfb server, then the fuzz targets for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

"$root/scripts/install-deps.sh"

# `bash scripts/test.sh --sanitize`: the unit and GL suites once more, built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/. Leaks and
# reports inside third-party libraries are suppressed by the lists in
# scripts/sanitizers/; a report in our own code fails its test.
if [ "${1:-}" = "--sanitize" ]; then
  configure_and_build "$root/build-sanitize" -DATELION_SANITIZE=ON -DATELION_BUILD_TESTS=ON -DATELION_BUILD_BENCHMARKS=OFF --
  sanitizers="$root/scripts/sanitizers"
  # Mesa unloads its GL driver when a display connection closes; what the
  # driver still holds then has no module left to name or to scan, and every
  # GUI program would end with a leak report. Loaded first, it stays.
  mesa_driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
  if [ -e "$mesa_driver" ]; then
    export LD_PRELOAD="$mesa_driver${LD_PRELOAD:+:$LD_PRELOAD}"
  fi
  # Crashes stay signals, as the tests that let helper processes crash expect,
  # and an allocation too large to serve fails as malloc's would.
  export ASAN_OPTIONS="verify_asan_link_order=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allocator_may_return_null=1"
  ASAN_OPTIONS+=":detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$sanitizers/ubsan.supp"
  # AddressSanitizer's shadow memory needs terabytes of address space, so helper
  # processes run without an address-space limit here: the refusals these tests
  # expect from that limit cannot happen in this tree.
  needs_address_limit='^(HelperProcess\.EveryWayOfEndingBadlyIsAFailure|ContainerCheckTest\.HeaderAskingForMoreMemoryThanTheLimitIsRefused)$'
  with_display ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" --timeout 1200 -E "$needs_address_limit"
  exit 0
fi

configure_and_build "$root/build" -DATELION_BUILD_TESTS=ON -DATELION_BUILD_BENCHMARKS=ON --
with_display ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 600

CC=clang-14 CXX=clang++-14 configure_and_build "$root/build-fuzz" -DATELION_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -- fuzzers
with_display ctest --test-dir "$root/build-fuzz" --output-on-failure -j "$jobs" -L fuzz
