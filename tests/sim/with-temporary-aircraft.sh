#!/bin/sh
# with-temporary-aircraft.sh AIRCRAFT_FOLDER [--expect REGEX] RUNNER [ARGS...]: runs the runner on a copy
# of the sample aircraft in a temporary folder of its own, so that what the plugin writes (caches,
# routes) never lands in the build's folder, which other tests copy and a running runner may use. The
# remote CDU takes a free port. With --expect the runner must end with status 0 (a sanitizer's finding
# ends it with another) and its output, its lines joined by spaces, must match the extended REGEX.
set -e
aircraft=$1
shift
expect=
if [ "$1" = "--expect" ]; then
  expect=$2
  shift 2
fi
copy=$(mktemp -d "${TMPDIR:-/tmp}/orlavex-runner-XXXXXX")
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/Aircraft"
cp -r "$aircraft" "$copy/Aircraft/"
acf="$copy/Aircraft/$(basename "$aircraft")/$(basename "$aircraft").acf"
if [ -z "$expect" ]; then
  ORLAVEX_REMOTE_CDU_PORT=0 "$@" --aircraft "$acf"
  exit
fi
status=0
ORLAVEX_REMOTE_CDU_PORT=0 "$@" --aircraft "$acf" >"$copy/output" 2>&1 || status=$?
cat "$copy/output"
if [ "$status" -ne 0 ]; then
  echo "with-temporary-aircraft.sh: the runner ended with status $status" >&2
  exit "$status"
fi
if ! tr '\n' ' ' <"$copy/output" | grep -Eq -- "$expect"; then
  echo "with-temporary-aircraft.sh: nothing in the runner's output matches: $expect" >&2
  exit 1
fi
