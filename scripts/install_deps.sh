#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: checks what is present and installs only what is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qtbase5-dev qttools5-dev libqt5opengl5-dev
    libsdl2-dev libopenal-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libfreetype-dev libpng-dev zlib1g-dev libjpeg-dev
    liblua5.1-0-dev libjansson-dev libantlr4-runtime-dev antlr4
    libstb-dev libutfcpp-dev libvulkan-dev liblitehtml-dev libgumbo-dev
    libgl-dev libegl-dev libepoxy-dev mesa-utils libgl1-mesa-dri mesa-vulkan-drivers vulkan-tools glslang-tools
    xvfb xauth x11-utils libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev libunwind-dev
    clang libclang-rt-14-dev
    cppcheck python3
    libcurl4-openssl-dev
    libicu-dev
    fonts-dejavu-core
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "installed" ]]; then
        missing+=("$pkg")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
