# What `cmake --install` puts where: the plug-in into a folder hosts scan for
# plug-ins, vyxhost into bin/, the looks and the README beside them.
include(GNUInstallDirs)

# The plug-in's folder, relative to the prefix or absolute. VYX_PLUGIN_DIR in
# the environment at configure time chooses it for a first configure, as the
# cache variable does on the command line.
if(NOT "$ENV{VYX_PLUGIN_DIR}" STREQUAL "")
  set(vyx_plugin_dir_default "$ENV{VYX_PLUGIN_DIR}")
else()
  set(vyx_plugin_dir_default "lib/ffgl")
endif()
# A build folder configured before keeps its folder: say so rather than
# install somewhere the environment no longer names.
if(DEFINED CACHE{VYX_PLUGIN_INSTALL_DIR} AND NOT "$ENV{VYX_PLUGIN_DIR}" STREQUAL ""
   AND NOT "$ENV{VYX_PLUGIN_DIR}" STREQUAL "${VYX_PLUGIN_INSTALL_DIR}")
  message(WARNING "VYX_PLUGIN_DIR=$ENV{VYX_PLUGIN_DIR} is read only when a build folder is first configured; "
    "this one keeps installing the plug-in into ${VYX_PLUGIN_INSTALL_DIR}. Give "
    "-DVYX_PLUGIN_INSTALL_DIR=$ENV{VYX_PLUGIN_DIR}, or use a fresh build folder, to change it.")
endif()
# A STRING, not a PATH: a PATH given relative on the command line would be
# made absolute against the build folder.
set(VYX_PLUGIN_INSTALL_DIR "${vyx_plugin_dir_default}" CACHE STRING
  "Folder the plug-in is installed in, relative to the prefix or absolute")

install(TARGETS VyxGlowFigures LIBRARY DESTINATION "${VYX_PLUGIN_INSTALL_DIR}")
install(DIRECTORY looks/ DESTINATION "${CMAKE_INSTALL_DATADIR}/vyx-glowfigures/looks" FILES_MATCHING PATTERN "*.json")
install(FILES README.md DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/vyx-glowfigures")

# vyxhost's rule, called from its own CMakeLists once the target exists.
function(vyx_install_vyxhost)
  install(TARGETS vyxhost RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # vyxhost finds the installed plug-in from its own folder, so a relative
  # folder is kept relative: the install works under any prefix or package root.
  if(IS_ABSOLUTE "${VYX_PLUGIN_INSTALL_DIR}")
    set(plugin_dir_from_bin "${VYX_PLUGIN_INSTALL_DIR}")
  else()
    file(RELATIVE_PATH plugin_dir_from_bin "${CMAKE_INSTALL_FULL_BINDIR}"
      "${CMAKE_INSTALL_PREFIX}/${VYX_PLUGIN_INSTALL_DIR}")
  endif()
  # The looks, likewise, for --preset NAME.
  file(RELATIVE_PATH looks_dir_from_bin "${CMAKE_INSTALL_FULL_BINDIR}"
    "${CMAKE_INSTALL_FULL_DATADIR}/vyx-glowfigures/looks")
  target_compile_definitions(vyxhostcore PRIVATE VYXHOST_INSTALLED_PLUGIN_DIR="${plugin_dir_from_bin}"
    VYXHOST_INSTALLED_LOOKS_DIR="${looks_dir_from_bin}")
endfunction()
