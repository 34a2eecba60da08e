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
    # A real X server for the on-screen run, and the libraries Qt's xcb platform loads.
    xvfb xauth libx11-xcb1 libxkbcommon-x11-0 libxcb-icccm4 libxcb-image0
    libxcb-keysyms1 libxcb-randr0 libxcb-render-util0 libxcb-shape0 libxcb-sync1
    libxcb-util1 libxcb-xfixes0 libxcb-xinerama0 libxcb-xinput0 libxcb-xkb1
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
