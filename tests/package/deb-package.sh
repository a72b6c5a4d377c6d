#!/usr/bin/env bash
# Makes the Debian package from a built tree with cpack, checks its fields and
# its files, unpacks it into a scratch root and runs the unpacked vyxhost probe,
# which must find the unpacked plug-in on its own.
# Usage: deb-package.sh BUILD_DIR VERSION PLUGIN_DIR
set -euo pipefail
build="$1" version="$2" plugin_dir="$3"
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"
# The package at an absolute folder would be probed outside the scratch root.
[[ "$plugin_dir" = /* ]] && { echo "plug-in folder $plugin_dir is absolute: nothing to relocate"; exit 77; }
make_scratch

cpack --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed:"$'\n'"$(cat "$scratch/cpack.log")"
debs=("$scratch"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single .deb: ${debs[*]}"
fi
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "vyx-glowfigures" ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ "$(field Section)" = "video" ] || fail "section $(field Section)"
depends="$(field Depends)"
# Read off the binaries by dpkg-shlibdeps: the GL dispatch, EGL and GLEW.
for library in libopengl0 libegl1 libglew; do
  grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
done
# vyxhost's headless contexts need Mesa's EGL vendor and renderer.
for library in libegl-mesa0 libgl1-mesa-dri; do
  grep -q "$library" <<<"$(field Recommends)" || fail "Recommends names no $library: $(field Recommends)"
done

files="$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')"
required=("usr/$plugin_dir/VyxGlowFigures.so" usr/bin/vyxhost usr/share/doc/vyx-glowfigures/README.md)
for look in "$(dirname "$0")"/../../looks/*.json; do
  required+=("usr/share/vyx-glowfigures/looks/$(basename "$look")")
done
for file in "${required[@]}"; do
  grep -qx "$file" <<<"$files" || fail "the package holds no $file:"$'\n'"$files"
done
# Nothing of the test tree (its modules, GoogleTest), no static libraries, no headers.
if grep -Ei '(^|/)tests?/|gtest|Vyxhost[A-Za-z]*Plugin|\.a$|\.h(pp)?$|/include/' <<<"$files"; then
  fail "the package holds files it should not (above)"
fi

dpkg-deb -x "$deb" "$scratch/root"
probe_finds "$scratch/root/usr/bin/vyxhost" "$scratch/root/usr/$plugin_dir/VyxGlowFigures.so"
echo "ok: $(basename "$deb")"
