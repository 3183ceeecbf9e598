#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the repository differs from what .clang-format makes
# of it. `bash scripts/check-format.sh --fix` rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
# One pinned version: another one lays out some lines otherwise.
FORMAT=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$FORMAT" -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$FORMAT" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/format: /'
  echo "format: run 'bash scripts/check-format.sh --fix'"
  exit 1
fi
echo "format: ok (${#files[@]} files)"
