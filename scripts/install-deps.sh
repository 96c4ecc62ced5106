#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: only missing packages are installed. Works as root or through sudo.
#   scripts/install-deps.sh --web   also what the browser build and its tests need
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libepoxy-dev libglm-dev nlohmann-json3-dev libfmt-dev
  libopenal-dev libstb-dev libboost-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  clang-14 libclang-rt-14-dev
)

# The browser build and its tests (scripts/web.sh): emscripten, dpkg-dev to unpack Debian's SDL2
# source for it, Chromium to test the page in.
if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten dpkg-dev chromium)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
