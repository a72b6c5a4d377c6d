#!/usr/bin/env bash
# Configures the project afresh (no build) with each way of choosing the
# plug-in's folder, and checks where the install rules put the plug-in and
# which folder vyxhost is built to look in, relative to its own.
# Usage: plugin-folder.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"
make_scratch

# environment value | cmake arguments | install destination | folder from vyxhost's
cases=(
  "||\${CMAKE_INSTALL_PREFIX}/lib/ffgl|../lib/ffgl"
  "share/vj-plugins||\${CMAKE_INSTALL_PREFIX}/share/vj-plugins|../share/vj-plugins"
  "share/vj-plugins|-DVYX_PLUGIN_INSTALL_DIR=/srv/ffgl|/srv/ffgl|/srv/ffgl"
  "|-DVYX_PLUGIN_INSTALL_DIR=plugins -DCMAKE_INSTALL_BINDIR=tools/bin|\${CMAKE_INSTALL_PREFIX}/plugins|../../plugins"
)
number=0
for line in "${cases[@]}"; do
  IFS='|' read -r environment arguments destination from_bin <<<"$line"
  number=$((number + 1))
  tree="$scratch/case$number"
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$scratch" && VYX_PLUGIN_DIR="$environment" cmake -S "$source_dir" -B "$tree" -G "Unix Makefiles" \
    -DBUILD_TESTING=OFF $arguments >"$tree.log" 2>&1) || fail "case $number: configure failed:"$'\n'"$(cat "$tree.log")"
  grep -qF "file(INSTALL DESTINATION \"$destination\" TYPE MODULE" "$tree/cmake_install.cmake" ||
    fail "case $number ($line): the plug-in is not installed to $destination"
  grep -qF -- "-DVYXHOST_INSTALLED_PLUGIN_DIR=\\\"$from_bin\\\"" "$tree/vyxhost-build/CMakeFiles/vyxhostcore.dir/flags.make" ||
    fail "case $number ($line): vyxhost does not look in $from_bin"
done
# A folder configured before keeps its plug-in folder, and a changed
# VYX_PLUGIN_DIR is not ignored in silence.
tree="$scratch/case1"
(cd "$scratch" && VYX_PLUGIN_DIR=share/elsewhere cmake -S "$source_dir" -B "$tree" >"$tree.again.log" 2>&1) ||
  fail "reconfigure failed:"$'\n'"$(cat "$tree.again.log")"
# CMake wraps its warnings: the words are compared with the lines joined.
tr -s ' \n' '  ' <"$tree.again.log" |
  grep -q "VYX_PLUGIN_DIR=share/elsewhere is read only when a build folder is first configured" ||
  fail "a changed VYX_PLUGIN_DIR on a configured folder was not reported:"$'\n'"$(cat "$tree.again.log")"
grep -qF "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/ffgl\" TYPE MODULE" "$tree/cmake_install.cmake" ||
  fail "the reconfigured folder changed its plug-in folder"
echo "ok: $number cases and a reconfigure"
