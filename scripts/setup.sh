#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: quiet when all is there.
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libplist-dev libtinyxml2-dev libssl-dev
  zlib1g-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei openjdk-17-jdk-headless clang libclang-rt-14-dev
  espeak-ng sox libsox-fmt-all vorbis-tools
  python3-pil ccache
)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Draws the art into Resources/ with Debian's python3 and Pillow (files already as the manifest
# says are left alone; `cmake --build build --target art` does the same).
/usr/bin/python3 "$(dirname "$0")/../art/generate.py" >/dev/null
