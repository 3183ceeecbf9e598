#!/bin/sh
# with-temporary-aircraft.sh AIRCRAFT_FOLDER RUNNER [ARGS...]: runs the runner on a copy of the sample
# aircraft in a temporary folder of its own, so that what the plugin writes (caches, routes) never
# lands in the build's folder, which other tests copy and a running runner may use. The remote CDU
# takes a free port.
set -e
aircraft=$1
shift
copy=$(mktemp -d "${TMPDIR:-/tmp}/orlavex-runner-XXXXXX")
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/Aircraft"
cp -r "$aircraft" "$copy/Aircraft/"
ORLAVEX_REMOTE_CDU_PORT=0 "$@" --aircraft "$copy/Aircraft/$(basename "$aircraft")/$(basename "$aircraft").acf"
