# shellcheck shell=bash
# Helpers of the package and install checks (sourced).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A fresh folder, with symbolic links resolved (vyxhost names the plug-in by its
# real path), removed when the script ends.
make_scratch() {
  scratch="$(realpath "$(mktemp -d)")"
  trap 'rm -rf "$scratch"' EXIT
}

# Runs `VYXHOST probe` without --plugin, from a folder that holds no plug-in,
# and requires that it loads PLUGIN and lists the plug-in's 24 parameters.
probe_finds() {
  local vyxhost="$1" plugin="$2" out
  [ -f "$plugin" ] || fail "no plug-in at $plugin"
  out="$(cd "$scratch" && "$vyxhost" probe)" || fail "$vyxhost probe failed"
  # The information line, then the plug-in's path, then the table.
  [ "$(sed -n 2p <<<"$out")" = "$plugin" ] || fail "probe did not load $plugin:"$'\n'"$out"
  grep -qx "24 parameters:" <<<"$out" || fail "probe did not list 24 parameters:"$'\n'"$out"
}
