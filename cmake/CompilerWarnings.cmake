# Warnings for every target of the project, in each compiler's own terms.
if(MSVC)
  # /W4 is MSVC's counterpart of -Wall -Wextra; /permissive- holds it to the
  # standard as GCC and clang do, and /utf-8 reads the sources as they are.
  add_compile_options(/W4 /permissive- /utf-8)
else()
  add_compile_options(-Wall -Wextra)
endif()
