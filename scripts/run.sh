#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the plugin in the headless stand-in simulator
# with the sample aircraft, serving the web CDU on http://localhost:18387/cdu.html.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/sim/orlavex-runner" --aircraft "$BUILD_DIR/aircraft/SampleJet/SampleJet.acf" \
  --plugin "$BUILD_DIR/core/orlavex.xpl" "$@"
