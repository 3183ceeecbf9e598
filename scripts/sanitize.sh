#!/usr/bin/env bash
# The sanitizer build: everything built with clang under the address and undefined-behaviour
# sanitizers into build-sanitize/ (or $SANITIZE_BUILD_DIR), then the whole test suite run there,
# the fuzz targets' short runs included (ORLAVEX_FUZZ_SECONDS each, default 10).
#   bash scripts/sanitize.sh               build and test
#   bash scripts/sanitize.sh --build-only  build (scripts/fuzz.sh uses it)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
WERROR=OFF
if [ "${CI:-}" = "true" ]; then WERROR=ON; fi
# -O1 and line tables only: the instrumented build is compiled on every CI run, and reports need
# no more than file and line.
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DORLAVEX_WERROR=$WERROR -DORLAVEX_SANITIZE=ON -DORLAVEX_FUZZ=ON \
  -DORLAVEX_FUZZ_SECONDS="${ORLAVEX_FUZZ_SECONDS:-10}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ "${1:-}" = "--build-only" ]; then exit 0; fi
ROOT=$PWD
cd "$BUILD_DIR"
# Every process is leak-checked at its exit, those that loaded the OpenGL driver included: without
# the sanitizer's interceptor of __tls_get_addr, which clang 14 lets misread a dynamic TLS block of the
# driver and crash the check (the stand-in says how), glibc's own thread vectors lead to those blocks.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=66:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Each test program runs as a few shards (tests/CMakeLists.txt says which tests are left out here and
# why). The exhaustive flights run by hand, as in the ordinary build.
rm -rf test-reports
status=0
ctest --output-on-failure -j "$(nproc)" -LE exhaustive 2>&1 | tee ctest-output.txt || status=$?
# A test skipped inside a shard leaves the shard passed: the skipped tests by name, their count, and a
# failure when one of them must run here.
python3 "$ROOT/scripts/skipped-tests.py" test-reports ctest-output.txt || status=$((status == 0 ? 1 : status))
exit "$status"
