#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the plugin in the headless stand-in simulator
# with the sample aircraft. Extra arguments go to the runner (e.g. --frames 300 --fast).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
plugin="$BUILD_DIR/core/orlavex.xpl"
if [ ! -f "$plugin" ]; then
  echo "run: the avionics plugin is not built yet; running the stand-in's test plugin instead" >&2
  plugin="$BUILD_DIR/tests/fixtures/test_plugin/test_plugin.xpl"
fi
exec "$BUILD_DIR/sim/orlavex-runner" --plugin "$plugin" \
  --aircraft "$BUILD_DIR/simulator/Aircraft/SampleJet/SampleJet.acf" "$@"
