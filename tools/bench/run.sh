#!/usr/bin/env bash
# Runs every benchmark program of a build (bench_* in tools/bench) and prints,
# at the end, each goal with its figure, the goal and the ratio to its anchor.
#
#   bash tools/bench/run.sh [BUILD_DIR]
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
summary="$(mktemp)"
trap 'rm -f "$summary"' EXIT

status=0
for program in "$build"/tools/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name="$(basename "$program")"
    echo "=== $name"
    if ! "$program" 2>&1 | tee >(grep '^goal:' | sed "s/^goal:/$name:/" >>"$summary"); then
        echo "bench: $name failed" >&2
        status=1
    fi
done
echo
echo "=== goals"
column -t -s '|' "$summary" 2>/dev/null || cat "$summary"
exit $status
