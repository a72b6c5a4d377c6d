# Configures build/ once and builds in it: the targets given (with what they
# need), or everything when none is given.
configure_and_build() {
  # Mesa keeps a shader cache under $HOME; a read-only home must not break a run.
  if [ -z "${HOME:-}" ] || [ ! -w "${HOME}" ]; then
    export MESA_SHADER_CACHE_DISABLE=true
  fi
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  if [ $# -gt 0 ]; then
    cmake --build build -j"$(nproc)" --target "$@"
  else
    cmake --build build -j"$(nproc)"
  fi
}
