#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build of their own and runs
# each for a bounded time from a copy of its seed corpus.
#
#   bash tools/fuzz/run.sh [BUILD_DIR]      (FUZZ_SECONDS=60 by default)
#
# Prints each target's runs and coverage; exits non-zero when one finds a
# fault (its reproducer is left in the build folder).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

bash "$repo/tools/install-deps.sh" clang libclang-rt-14-dev
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DOSTREL_FUZZ=ON \
    -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target fuzzers -j "$(nproc 2>/dev/null || echo 2)"

status=0
for corpus in "$here"/corpus/*/; do
    name="$(basename "$corpus")"
    target="$build/tools/fuzz/fuzz_$name"
    [ -x "$target" ] || { echo "fuzz: no target for corpus $name" >&2; status=1; continue; }
    work="$build/fuzz-work/$name"
    rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
    cp "$corpus"/* "$work/corpus/"
    echo "fuzz: $name for $seconds s"
    # Slow unwinding reaches through Qt, which has no frame pointers, so the
    # suppressions see the whole stack of a leak; only the target that parses
    # JSON needs it, and it costs the others most of their runs.
    fast_unwind=1
    [ "$name" = versiondocument ] && fast_unwind=0
    if ! ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=$fast_unwind LSAN_OPTIONS="suppressions=$here/lsan.supp" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" -max_total_time="$seconds" -max_len=200000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" \
        >"$work/log" 2>&1; then
        echo "fuzz: $name FOUND A FAULT, see $work/log and $work/artifacts/" >&2
        tail -40 "$work/log" >&2
        status=1
        continue
    fi
    done_line="$(grep -E '^#[0-9]+.*DONE' "$work/log" | tail -1 || true)"
    runs="$(grep -E '^stat::number_of_executed_units' "$work/log" | awk '{print $2}' || true)"
    echo "fuzz: $name: ${runs:-?} runs; ${done_line:-no final line}"
done
exit $status
