#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs the whole suite.
# Safe to run again: installs nothing that is already there and rebuilds only
# what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
# The beat and background-key tests need aubio and OpenCV's background models.
install_packages "${TEST_PACKAGES[@]}"
# The pipe tests hand vyxhost's output to ffmpeg itself.
install_packages ffmpeg
# The package test makes a .deb with CPack.
install_packages "${DEB_PACKAGES[@]}"
source scripts/lib/build.sh
configure_and_build
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
