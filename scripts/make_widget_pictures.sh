#!/usr/bin/env bash
# Builds the picture generator and draws the small widgets' pictures into Resources/pic (or into
# the given resources folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j4 --target make_widget_pictures >/dev/null
ROOT=${1:-Resources}
mkdir -p "$ROOT/pic/iphone/game" "$ROOT/pic/iphone/common/Items" "$ROOT/pic/iphone/hall"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$BUILD/make_widget_pictures" "$ROOT"
