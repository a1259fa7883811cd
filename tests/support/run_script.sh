#!/usr/bin/env bash
# Runs one automation script against a fresh data directory.
# A first line "# args: ..." adds command-line arguments.
set -euo pipefail
bin=$1
script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
extra=$(sed -n '1s/^# args: //p' "$script")
# shellcheck disable=SC2086
exec "$bin" --headless --data-dir "$dir" --seed 1 --script "$script" $extra
