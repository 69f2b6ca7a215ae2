#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and runs it with the given options.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBULL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target bullclient
exec build/bullclient --writable "${HOME}/.bullclient" "$@"
