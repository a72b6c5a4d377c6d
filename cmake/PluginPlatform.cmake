# What makes VyxGlowFigures a plug-in that each platform's hosts load: its
# file name and form, and an export table of exactly plugMain and
# SetLogCallback.
if(WIN32)
  # VyxGlowFigures.dll. The .def file names the exports for every Windows
  # linker (MSVC and MinGW alike).
  target_sources(VyxGlowFigures PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VyxGlowFigures.def)
  if(MINGW)
    # A host has no MinGW runtime DLLs beside it: link libgcc, libstdc++ and
    # winpthread into the plug-in.
    target_link_options(VyxGlowFigures PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
elseif(APPLE)
  # VyxGlowFigures.bundle: a loadable bundle with its Info.plist, built for
  # the architectures in CMAKE_OSX_ARCHITECTURES (arm64 and x86_64 by default).
  set_target_properties(VyxGlowFigures PROPERTIES
    BUNDLE ON
    BUNDLE_EXTENSION bundle
    MACOSX_BUNDLE_INFO_PLIST ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in
    MACOSX_BUNDLE_BUNDLE_NAME "Vyx GlowFigures"
    MACOSX_BUNDLE_GUI_IDENTIFIER "com.vyx.glowfigures"
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION})
  target_link_options(VyxGlowFigures PRIVATE
    "LINKER:-exported_symbols_list,${CMAKE_CURRENT_LIST_DIR}/exports-macos.txt")
  set_property(TARGET VyxGlowFigures APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exports-macos.txt)
else()
  # VyxGlowFigures.so; the version script hides everything else, and no
  # symbol may stay undefined for the host to supply.
  target_link_options(VyxGlowFigures PRIVATE
    "LINKER:--version-script=${CMAKE_CURRENT_LIST_DIR}/exports.map"
    "LINKER:--no-undefined")
  set_property(TARGET VyxGlowFigures APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/exports.map)
endif()
