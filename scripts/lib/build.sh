# Configures build/ once and builds in it: the targets given (with what they
# need), or everything when none is given.
configure_and_build() {
  # Mesa keeps a shader cache under $HOME; a read-only home must not break a run.
  if [ -z "${HOME:-}" ] || [ ! -w "${HOME}" ]; then
    export MESA_SHADER_CACHE_DISABLE=true
  fi
  if [ ! -f build/CMakeCache.txt ]; then
    # Optimised without debug information: the scripts build to run, and
    # debug information costs about a tenth of a cold build. Developers who
    # debug configure their own build directory.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build build -j"$(nproc)" --target "$@"
  else
    cmake --build build -j"$(nproc)"
  fi
}
