#!/usr/bin/env bash
# Fuzzes one target for longer than CI does, by hand:
#   bash scripts/fuzz.sh TARGET [SECONDS] [JOBS]
# TARGET is one of navtext procedures indexcache routefile perftables imagefile httprequest (see
# fuzz/CMakeLists.txt); SECONDS defaults to 600, JOBS (parallel processes) to 1. It builds the
# sanitizer build first (scripts/sanitize.sh --build-only). New inputs go to
# build-sanitize/fuzz/corpus/TARGET, which later runs start from; a crash, leak or sanitizer finding
# stops the run and leaves the input in build-sanitize/fuzz/artifacts/TARGET/, to be replayed with
#   build-sanitize/fuzz/TARGET_fuzzer build-sanitize/fuzz/artifacts/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: bash scripts/fuzz.sh TARGET [SECONDS] [JOBS]}
seconds=${2:-600}
jobs=${3:-1}
bash scripts/sanitize.sh --build-only
# Absolute paths: some targets work from a folder of their own.
BUILD_DIR=$(realpath "${SANITIZE_BUILD_DIR:-build-sanitize}")
fuzzer="$BUILD_DIR/fuzz/${target}_fuzzer"
[ -x "$fuzzer" ] || { echo "no fuzz target $target" >&2; exit 2; }
corpus="$BUILD_DIR/fuzz/corpus/$target"
artifacts="$BUILD_DIR/fuzz/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
parallel=()
if [ "$jobs" -gt 1 ]; then parallel=(-fork="$jobs"); fi
# stdout and stderr of the parsers closed, as in the CTest runs; the fuzzer's own report stays.
exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=3 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "${parallel[@]}" "$corpus" "$PWD/fuzz/seeds/$target"
