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

# The receive path under libFuzzer for a bounded time (needs clang).
if command -v clang++ >/dev/null 2>&1; then
  FUZZ=${FUZZ_DIR:-build-fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ" -DCMAKE_BUILD_TYPE=Debug -DBULL_FUZZ=ON \
      -DBULL_TESTS=OFF -DBULL_BENCH=OFF >/dev/null
  cmake --build "$FUZZ" -j"$(nproc)" --target net_receive_fuzz >/dev/null
  mkdir -p "$FUZZ/corpus"
  "$FUZZ/net_receive_fuzz" -max_total_time="${FUZZ_SECONDS:-60}" -timeout=30 -print_final_stats=0 \
      "$FUZZ/corpus" 2>&1 | tail -n 2
  # The local server's readers and the event scripts, briefly, from their seed corpora.
  for t in server_receive_fuzz accounts_file_fuzz events_script_fuzz goods_feed_fuzz; do
    cmake --build "$FUZZ" -j"$(nproc)" --target "$t" >/dev/null
    mkdir -p "$FUZZ/corpus-$t"
    cp -n fuzz/corpus/"$t"/* "$FUZZ/corpus-$t/" 2>/dev/null || true
    "$FUZZ/$t" -max_total_time="${FUZZ_EXTRA_SECONDS:-15}" -timeout=30 -print_final_stats=0 \
        "$FUZZ/corpus-$t" 2>&1 | tail -n 1
  done
fi

# Every test last, so its summary closes the output.
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
