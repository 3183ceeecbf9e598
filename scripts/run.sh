#!/usr/bin/env bash
# Sets up the machine, builds what the main job needs (the runner, the plugin and the sample
# aircraft's Resources, navigation data and company routes; no tests) and runs the plugin in the
# headless stand-in simulator with the sample aircraft. Extra arguments go to the runner
# (e.g. --frames 300 --fast).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh orlavex-runner orlavex resources
BUILD_DIR=${BUILD_DIR:-build}
aircraft="$BUILD_DIR/simulator/Aircraft/SampleJet"
exec "$BUILD_DIR/sim/orlavex-runner" --plugin "$aircraft/plugins/Orlavex/64/orlavex.xpl" \
  --aircraft "$aircraft/SampleJet.acf" "$@"
