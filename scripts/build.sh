#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): everything, or only the targets named.
#   bash scripts/build.sh                          everything: plugin, runner, tests, benchmarks
#   bash scripts/build.sh orlavex-runner orlavex   only these targets and what they need
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
WERROR=OFF
FLAGS=()
if [ "${CI:-}" = "true" ]; then
  WERROR=ON
  # CI builds from scratch every time: line tables are enough for its reports and compile a quarter
  # faster than full debug information.
  FLAGS=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  # The route file tests' own address-sanitizer build is left to the sanitizer build that CI runs next
  # (scripts/sanitize.sh), where they run under the address sanitizer with every other test.
  FLAGS+=(-DORLAVEX_ASAN=OFF)
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLAVEX_WERROR=$WERROR "${FLAGS[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
