# Cross-compiles for 64-bit Windows on Debian with MinGW-w64
# (g++-mingw-w64-x86-64). The posix thread model gives the standard library
# its std::mutex and std::thread; scripts/build-windows.sh uses this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(vyx_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vyx_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vyx_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${vyx_mingw_prefix}-windres)

# Libraries and headers come from the MinGW tree only, programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${vyx_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
