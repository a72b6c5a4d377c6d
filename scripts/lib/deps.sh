# Debian packages the project needs, installed only when one is missing.
BUILD_PACKAGES=(
  cmake g++ make pkg-config binutils
  libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri libglew-dev
  libgtest-dev
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev libpng-dev
  nlohmann-json3-dev
)

# What the test suite needs beyond the build: aubio, for vyxhost's --bpm auto
# (found in the sound's beats), and OpenCV's background models, for --key
# background. vyxhost builds without either, so the demo and the package
# wait for neither.
TEST_PACKAGES=(libaubio-dev libopencv-video-dev)

# The sanitizer build (scripts/sanitize.sh): GCC's AddressSanitizer and
# UndefinedBehaviorSanitizer runtimes (g++ usually brings them already).
SANITIZE_PACKAGES=(libasan8 libubsan1)

# The fuzz target (scripts/fuzz.sh): clang, the libFuzzer and sanitizer
# runtimes it links, and llvm-symbolizer, which puts file and line into a
# crash report.
FUZZ_PACKAGES=(clang libclang-rt-dev llvm)

# The Debian package (scripts/package.sh, and the test that makes one):
# dpkg-shlibdeps, which CPack runs to read the package's dependencies off the
# plug-in and vyxhost.
DEB_PACKAGES=(dpkg-dev)

install_deps() {
  install_packages "${BUILD_PACKAGES[@]}"
}

# Installs those of the given Debian packages that are missing.
install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
