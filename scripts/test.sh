#!/usr/bin/env bash
# Installs what is missing, builds everything twice (with the sanitizers, and plain optimised
# as it ships) and runs every test in both builds: a test that passes only in one of them
# leans on undefined or uninitialised state.
#   BUILD_DIR        the sanitizer build (default build-test)
#   REL_BUILD_DIR    the optimised build (default build-test-rel)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
SAN=${BUILD_DIR:-build-test}
REL=${REL_BUILD_DIR:-build-test-rel}
# A compiler cache, when there is one, makes a second run rebuild only what changed.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, so another clone of it hits the same cache entries.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
cmake -S . -B "$SAN" -DCMAKE_BUILD_TYPE=Debug -DBULL_SANITIZE=ON "${launcher[@]}" >/dev/null
# The benchmarks are built once, in the sanitizer build.
cmake -S . -B "$REL" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBULL_SANITIZE=OFF -DBULL_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$SAN" -j"$(nproc)"
cmake --build "$REL" -j"$(nproc)"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# No display and no sound device are needed; the JVM test sets its own sanitizer options.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ASAN_OPTIONS
# The desktop program must start and stop cleanly with no display.
for b in "$SAN" "$REL"; do
  "$b/bullclient" --headless --frames 60 --writable "$b/run"
done

# Every fuzz target for a few seconds (needs clang): one that no longer builds or crashes at once
# fails the run. scripts/fuzz.sh SECONDS runs them longer.
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_JOBS=${FUZZ_JOBS:-4} bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
fi

# Every test last, in both builds (the second pass runs even when the first failed), so the
# summaries close the output.
status=0
for b in "$SAN" "$REL"; do
  echo "== tests in $b"
  ctest --test-dir "$b" --output-on-failure -j"$(nproc)" || status=1
done
exit "$status"
