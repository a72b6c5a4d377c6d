# -DVYX_SANITIZE=ON: everything in the build tree (the plug-in, hostkit and
# vyxhost; the tests too, when built) with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/sanitize.sh uses GCC). The plug-in is
# dlopen'ed, so the executable must carry the ASan runtime too: it does, since
# the flags go to every link. Undefined behaviour stops the program at the
# first report, so a run cannot pass with one in its log. -O1 keeps the run
# fast enough for CI while the stacks stay readable.
option(VYX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VYX_SANITIZE)
  # GCC leaves float-cast-overflow out of "undefined": a NaN or huge parameter
  # turned into an int is exactly what a careless host sends.
  set(vyx_sanitize_flags -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${vyx_sanitize_flags} -fno-omit-frame-pointer -O1 -g)
  add_link_options(${vyx_sanitize_flags})
endif()

# -DVYX_FUZZ=ON (clang only): the plug-in's code instrumented for libFuzzer,
# with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz target
# in fuzz/. Only the fuzz target needs building in such a tree.
option(VYX_FUZZ "Build the libFuzzer target over the plug-in's entry point (clang)" OFF)
if(VYX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VYX_FUZZ needs clang (CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  set(vyx_fuzz_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(-fsanitize=fuzzer-no-link ${vyx_fuzz_sanitize_flags} -fno-omit-frame-pointer -O1 -g)
  add_link_options(${vyx_fuzz_sanitize_flags})
endif()
