# shellcheck shell=bash
# GLEW's source, for builds that compile GLEW into the plug-in (the Windows
# cross build). It comes from Debian's own source package, fetched by apt,
# which checks it against the archive's signed index: nothing is downloaded
# from anywhere else.

# Adds deb-src lines for the archive this machine already uses, when it has
# none.
ensure_deb_src() {
  if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/vyx-deb-src.sources >/dev/null
  elif grep -qs '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/vyx-deb-src.list >/dev/null
  else
    echo "No Debian archive found in /etc/apt to take GLEW's source from" >&2
    return 1
  fi
  echo "Added deb-src lines for the machine's Debian archive" >&2
  $sudo apt-get update -qq
}

# Prints the folder of GLEW's unpacked source under $1, fetching it first
# when it is not there yet.
glew_source_dir() {
  local parent="$1"
  local found
  found=$(find "$parent" -maxdepth 3 -path '*/glew-*/src/glew.c' 2>/dev/null | head -n 1)
  if [ -z "$found" ]; then
    ensure_deb_src
    mkdir -p "$parent"
    # apt-get source unpacks with dpkg-source (dpkg-dev) and verifies the
    # files against the archive's checksums. Run as root into a folder its
    # sandbox user cannot write, it warns that it downloads as root: so it does.
    (cd "$parent" && apt-get source -qq glew 2>&1) | { grep -v 'unsandboxed' || true; } >&2
    found=$(find "$parent" -maxdepth 3 -path '*/glew-*/src/glew.c' | head -n 1)
  fi
  [ -n "$found" ] || { echo "GLEW's source did not unpack under $parent" >&2; return 1; }
  dirname "$(dirname "$found")"
}
