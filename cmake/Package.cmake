# The Debian package (cpack -G DEB, or scripts/package.sh): what
# `cmake --install` puts under /usr, with the dependencies dpkg-shlibdeps
# reads off the plug-in and vyxhost.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vyx-glowfigures")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Vyx GlowFigures developers")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
if(IS_ABSOLUTE "${VYX_PLUGIN_INSTALL_DIR}")
  set(vyx_packaged_plugin_dir "${VYX_PLUGIN_INSTALL_DIR}")
else()
  set(vyx_packaged_plugin_dir "${CPACK_PACKAGING_INSTALL_PREFIX}/${VYX_PLUGIN_INSTALL_DIR}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Neon outline video effect for VJ hosts (FFGL plug-in)")
# Lines of a Debian description stay under 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A real-time video effect for live-video (VJ) hosts that load FFGL 2\n"
  "plug-ins. It finds the performer in the picture by its alpha channel or a\n"
  "luma key and draws the figure's outline as glowing neon lines in a grid of\n"
  "cells whose hue steps forward on every bar.\n"
  "\n"
  "The plug-in goes into ${vyx_packaged_plugin_dir}, the folder to add to a host's\n"
  "plug-in folders.")
if(TARGET vyxhost)
  string(APPEND CPACK_PACKAGE_DESCRIPTION " Also included: vyxhost, a headless host that lists\n"
    "the plug-in's parameters, renders videos through it and checks it; and a\n"
    "few example looks.")
else()
  string(APPEND CPACK_PACKAGE_DESCRIPTION " Also included: a few example looks.")
endif()
# Debian ships binaries without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vyx GlowFigures developers")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries read off the binaries include only GL's dispatch layer; vyxhost
# makes its headless contexts through Mesa's EGL and software renderer, which
# a desktop has but a bare system may not.
if(TARGET vyxhost)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
endif()
include(CPack)
