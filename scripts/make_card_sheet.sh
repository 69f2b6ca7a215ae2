#!/usr/bin/env bash
# Builds the picture generator and draws the card sheets into Resources/pic (or into the given
# resources folder).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j4 --target make_card_sheet >/dev/null
ROOT=${1:-Resources}
mkdir -p "$ROOT/pic/iphone/game" "$ROOT/pic/iphone/sidegame"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$BUILD/make_card_sheet" "$ROOT"
