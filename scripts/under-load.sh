#!/usr/bin/env bash
# Runs the suite with the machine loaded, as parallel builds and test runs on a shared machine load it:
# busy loops keep the load average near LOAD (50 by default) for as long as the tests run. Every wait of
# the tests for a reply, a browser or a driver must hold there. Slow; run by hand, after a build.
#   bash scripts/under-load.sh                   the suite as scripts/test.sh runs it
#   LOAD=30 bash scripts/under-load.sh -R Browser    other ctest arguments replace "-LE exhaustive"
# The load average is written to under-load.log in the build folder every 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
LOAD=${LOAD:-50}
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cd "$BUILD_DIR"

busy=()
stop() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT

# The test processes count towards the load: the loops make up the rest.
for ((i = JOBS; i < LOAD; i++)); do
  (while :; do :; done) &
  busy+=($!)
done
(while :; do echo "$(date +%T) load $(cut -d' ' -f1-3 /proc/loadavg)"; sleep 30; done) >under-load.log &
busy+=($!)

arguments=("$@")
[ ${#arguments[@]} -gt 0 ] || arguments=(-LE exhaustive)
status=0
ctest --output-on-failure -j "$JOBS" "${arguments[@]}" || status=$?
echo "$(date +%T) load $(cut -d' ' -f1-3 /proc/loadavg)" >>under-load.log
exit $status
