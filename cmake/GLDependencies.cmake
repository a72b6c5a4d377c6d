# The GL libraries, as two targets the rest of the build links:
#   vyx::platformgl  the system's OpenGL (and, on Linux, EGL, which names the
#                    current context)
#   vyx::glew        GLEW: the system's, or built from its source with
#                    -DVYX_GLEW_SOURCE_DIR=<folder with src/glew.c> (the
#                    Windows cross build, and universal macOS bundles)
add_library(vyx_platform_gl INTERFACE)
add_library(vyx::platformgl ALIAS vyx_platform_gl)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
  target_link_libraries(vyx_platform_gl INTERFACE OpenGL::OpenGL OpenGL::EGL ${CMAKE_DL_LIBS})
else()
  find_package(OpenGL REQUIRED)
  target_link_libraries(vyx_platform_gl INTERFACE OpenGL::GL)
  if(APPLE)
    # The GL headers on macOS warn at every use that the API is deprecated.
    target_compile_definitions(vyx_platform_gl INTERFACE GL_SILENCE_DEPRECATION)
  endif()
endif()

set(VYX_GLEW_SOURCE_DIR "" CACHE PATH "GLEW's source folder (with src/glew.c) to build it into the plug-in; empty: the system's GLEW")
if(VYX_GLEW_SOURCE_DIR)
  if(NOT EXISTS "${VYX_GLEW_SOURCE_DIR}/src/glew.c" OR NOT EXISTS "${VYX_GLEW_SOURCE_DIR}/include/GL/glew.h")
    message(FATAL_ERROR "VYX_GLEW_SOURCE_DIR=${VYX_GLEW_SOURCE_DIR} holds no src/glew.c and include/GL/glew.h")
  endif()
  enable_language(C)
  add_library(vyxglew STATIC "${VYX_GLEW_SOURCE_DIR}/src/glew.c")
  # GLEW_STATIC must reach every file that includes glew.h, or the entry
  # points are declared as imported from a GLEW DLL.
  target_compile_definitions(vyxglew PUBLIC GLEW_STATIC)
  target_include_directories(vyxglew SYSTEM PUBLIC "${VYX_GLEW_SOURCE_DIR}/include")
  target_link_libraries(vyxglew PUBLIC vyx::platformgl)
  # Generated code of another project: its warnings are not ours to mend.
  if(MSVC)
    target_compile_options(vyxglew PRIVATE /w)
  else()
    target_compile_options(vyxglew PRIVATE -w)
  endif()
  add_library(vyx::glew ALIAS vyxglew)
else()
  find_package(GLEW REQUIRED)
  add_library(vyx_system_glew INTERFACE)
  target_link_libraries(vyx_system_glew INTERFACE GLEW::GLEW vyx::platformgl)
  add_library(vyx::glew ALIAS vyx_system_glew)
endif()
# Nothing here uses GLU; without this, glew.h pulls in its header. Set for
# every target alike, so that the tests' shared precompiled header matches.
add_compile_definitions(GLEW_NO_GLU)
