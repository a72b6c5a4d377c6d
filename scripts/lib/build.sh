# Configures build/ once and builds everything in it.
configure_and_build() {
  # Mesa keeps a shader cache under $HOME; a read-only home must not break a run.
  if [ -z "${HOME:-}" ] || [ ! -w "${HOME}" ]; then
    export MESA_SHADER_CACHE_DISABLE=true
  fi
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build build -j"$(nproc)"
}
