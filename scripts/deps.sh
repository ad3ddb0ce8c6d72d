#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its tools need; does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build clang libclang-rt-14-dev pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libbullet-dev libsdl2-dev libopenal-dev libsndfile1-dev libepoxy-dev
    libegl-dev libgl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri
    libstb-dev nlohmann-json3-dev fonts-dejavu-core fonts-liberation
    xvfb xauth python3 desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
