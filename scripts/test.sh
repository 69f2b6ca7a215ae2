#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DBULL_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# No display and no sound device are needed; the JVM test sets its own sanitizer options.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset ASAN_OPTIONS
# The desktop program must start and stop cleanly with no display.
"$BUILD/bullclient" --headless --frames 60 --writable "$BUILD/run"

# Every fuzz target for a few seconds (needs clang): one that no longer builds or crashes at once
# fails the run. scripts/fuzz.sh SECONDS runs them longer.
if command -v clang++ >/dev/null 2>&1; then
  FUZZ_JOBS=${FUZZ_JOBS:-4} bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
fi

# Every test last, so its summary closes the output.
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
