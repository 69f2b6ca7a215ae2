#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, optimised, address and undefined-behaviour sanitizers) and runs each
# for SECONDS (default 60) with its seed corpus (fuzz/corpus/<target>) and dictionary
# (fuzz/<target>.dict). New corpus entries go to a scratch folder, never into fuzz/corpus;
# a crashing input is kept beside its log. Prints executions and executions per second per
# target and fails when any target crashed, leaked or did not build.
#   FUZZ_DIR     build folder (default build-fuzz)
#   FUZZ_JOBS    targets run at the same time (default 1)
#   FUZZ_SCRATCH where new corpus entries, logs and crashes go (default $FUZZ_DIR/fuzz-out)
#   BUILD_JOBS   parallel compile jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
SECS=${1:-60}
FUZZ=${FUZZ_DIR:-build-fuzz}
JOBS=${FUZZ_JOBS:-1}
OUT=${FUZZ_SCRATCH:-$FUZZ/fuzz-out}

TARGETS=()
for src in fuzz/*.cpp; do TARGETS+=("$(basename "$src" .cpp)"); done

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
CC=clang CXX=clang++ cmake -S . -B "$FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBULL_FUZZ=ON \
    -DBULL_TESTS=OFF -DBULL_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$FUZZ" -j"${BUILD_JOBS:-$(nproc)}" --target "${TARGETS[@]}" >/dev/null

# Undefined behaviour stops the run like a crash; leaks are checked after every input.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

run_one() {
    local t=$1
    local dir="$OUT/$t"
    mkdir -p "$dir/corpus"
    local dict=()
    [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
    # The first corpus folder takes the new entries; the seeds are only read.
    if "$FUZZ/$t" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/" "${dict[@]}" "$dir/corpus" "fuzz/corpus/$t" >"$dir/log" 2>&1; then
        echo ok >"$dir/result"
    else
        echo FAILED >"$dir/result"
    fi
}

rm -rf "$OUT"/*/result
for t in "${TARGETS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    run_one "$t" &
done
wait

status=0
printf '%-12s %12s %10s  %s\n' target executions exec/s result
for t in "${TARGETS[@]}"; do
    dir="$OUT/$t"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$dir/log" | tail -n 1)
    result=$(cat "$dir/result" 2>/dev/null || echo FAILED)
    rate=-
    [ -n "$runs" ] && [ -n "$took" ] && [ "$took" -gt 0 ] && rate=$((runs / took))
    if [ "$result" != ok ]; then
        status=1
        result="FAILED, see $dir/log $(ls "$dir" | grep -E '^(crash|leak|timeout|oom)-' | head -n 1 | sed "s|^|$dir/|")"
    fi
    printf '%-12s %12s %10s  %s\n' "$t" "${runs:--}" "$rate" "$result"
done
exit $status
