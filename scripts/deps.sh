#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing; clang
# and its libFuzzer runtime are for the fuzz targets.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ ccache pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5charts5-dev libqt5serialport5-dev
    libqt5svg5-dev qttools5-dev qttools5-dev-tools libgl-dev
    libyaml-cpp-dev libarchive-dev libbenchmark-dev
    clang libclang-rt-14-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
