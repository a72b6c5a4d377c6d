#!/usr/bin/env bash
# Makes the Debian package out/vyx-glowfigures_<version>_<arch>.deb: installs
# what it needs (Debian packages, through apt), builds the plug-in and vyxhost
# optimised in build-package/, runs CPack and prints the package's path.
# Install it with `sudo apt install ./out/vyx-glowfigures_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
install_packages "${DEB_PACKAGES[@]}"
# A build folder of its own: the package is built optimised without debug
# information or tests, whatever build/ was configured for. The plug-in's
# folder is fixed here, so that a VYX_PLUGIN_DIR set for local installs does
# not end up in the package.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DBUILD_TESTING=OFF -DVYX_PLUGIN_INSTALL_DIR=lib/ffgl >/dev/null
cmake --build build-package -j"$(nproc)" --target VyxGlowFigures vyxhost
rm -rf build-package/packages
# CPack talks on both streams; its words matter only when it fails.
if ! cpack --config build-package/CPackConfig.cmake -B build-package/packages >build-package/cpack.log 2>&1; then
  cat build-package/cpack.log >&2
  exit 1
fi
mkdir -p out
package=(build-package/packages/*.deb)
cp "${package[0]}" out/
echo "out/$(basename "${package[0]}")"
