# What the picture makers share: the packages, Debian's python3 with PIL for
# the sheet (installed if missing), and the plug-in and vyxhost built.
prepare_picture_tools() {
  source scripts/lib/deps.sh
  install_deps
  install_packages python3-pil
  source scripts/lib/build.sh
  configure_and_build vyxhost VyxGlowFigures
}
