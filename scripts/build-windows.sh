#!/usr/bin/env bash
# Cross-compiles the plug-in for 64-bit Windows with MinGW-w64, GLEW built
# into it from Debian's source package, and checks the result:
#  - build-windows/VyxGlowFigures.dll is a PE32+ DLL that exports exactly
#    plugMain and SetLogCallback and needs no MinGW runtime DLL;
#  - under wine, it answers every code a host sends before making an
#    instance as a host expects (vyxcodescheck.exe), and with
#    --compare-with LINUX_BUILD exactly as the Linux plug-in built there does;
#  - under wine with an Xvfb display, an instance in an OpenGL 4.1 core WGL
#    context (Mesa's software renderer) answers its codes and draws frames of
#    two settings, with --compare-with the same pixels as the Linux plug-in
#    draws in a surfaceless EGL context.
# Installs what it needs; safe to run again (rebuilds only what changed).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
source scripts/lib/glew-source.sh
source scripts/lib/pe-check.sh
source scripts/lib/wine.sh

linux_build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --compare-with) linux_build="${2:?--compare-with needs the Linux build folder}"; shift 2 ;;
    *) echo "usage: scripts/build-windows.sh [--compare-with LINUX_BUILD]" >&2; exit 2 ;;
  esac
done

# g++ with the posix thread model (std::mutex), objdump for the checks, and
# dpkg-dev, which unpacks GLEW's source package.
install_packages cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev

glew_dir=$(glew_source_dir build-windows/glew-source)
echo "GLEW source: $glew_dir"

if [ ! -f build-windows/CMakeCache.txt ]; then
  cmake -S . -B build-windows \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DVYX_GLEW_SOURCE_DIR=$PWD/$glew_dir" >/dev/null
fi
cmake --build build-windows -j"$(nproc)"

check_plugin_dll build-windows/VyxGlowFigures.dll

linux_report=""
if [ -n "$linux_build" ]; then
  linux_report="$(mktemp)"
  trap 'rm -f "$linux_report"' EXIT
  "$linux_build/vyxcodescheck" "$linux_build/VyxGlowFigures.so" >"$linux_report"
fi
check_codes_under_wine build-windows/vyxcodescheck.exe build-windows/VyxGlowFigures.dll "$linux_report"
linux_instance=()
if [ -n "$linux_build" ]; then
  linux_instance=("$linux_build/vyxcodescheck" "$linux_build/VyxGlowFigures.so")
fi
check_instance_codes_under_wine build-windows/vyxcodescheck.exe build-windows/VyxGlowFigures.dll "${linux_instance[@]}"
