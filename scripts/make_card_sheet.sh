#!/usr/bin/env bash
# Builds the card-sheet generator and draws Resources/pic/pkcard.png (or the given path).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j4 --target make_card_sheet >/dev/null
mkdir -p Resources/pic
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$BUILD/make_card_sheet" "${1:-Resources/pic/pkcard.png}"
