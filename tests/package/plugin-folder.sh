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
echo "ok: $number cases"
