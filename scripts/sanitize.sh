#!/usr/bin/env bash
# Builds the plug-in and vyxhost with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC) in build-sanitize/ and runs them there:
# probe, short renders of the built-in performer with debris off and on and
# through a filter graph (--vf), a short bench and validate at strictness 5.
# Any sanitizer report (a
# memory error, undefined behaviour, a leak not suppressed in
# scripts/lsan-suppressions.txt) fails the script.
# Safe to run again: installs nothing that is already there and rebuilds only
# what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
install_deps
install_packages "${SANITIZE_PACKAGES[@]}"

# Mesa keeps a shader cache under $HOME; a read-only home must not break a run.
if [ -z "${HOME:-}" ] || [ ! -w "${HOME}" ]; then
  export MESA_SHADER_CACHE_DISABLE=true
fi

build=build-sanitize
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Debug keeps the assertions; the sanitizer option itself sets -O1 -g.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVYX_SANITIZE=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target vyxhost VyxGlowFigures

# A report ends the process with status 86, which no vyxhost failure uses;
# the log is searched as well, for a report in a child process whose status
# a parent may have turned into one of its own.
sanitizer_status=86
# intercept_tls_get_addr=0: this toolchain's LeakSanitizer can crash ("Tracer
# caught signal 11") while it walks the dynamic TLS blocks of libraries loaded
# and unloaded at run time (the plug-in, the GL driver), depending on where
# they happen to lie. Without those blocks it still scans the heap, the stacks
# and static TLS, and still reports a block the plug-in loses.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=${sanitizer_status}:detect_leaks=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=0:exitcode=${sanitizer_status}:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs one vyxhost command under the sanitizers; fails on a non-zero status or
# on any sanitizer report in its output.
run_sanitized() {
  local name="$1"
  shift
  local log="$work/$name.log"
  local started=$SECONDS
  local status=0
  "$build/vyxhost" "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer' "$log"; then
    cat "$log" >&2
    if [ "$status" -eq "$sanitizer_status" ] || grep -qE 'Sanitizer|runtime error:' "$log"; then
      echo "sanitize: $name: sanitizer report (status $status)" >&2
    else
      echo "sanitize: $name: failed with status $status" >&2
    fi
    return 1
  fi
  echo "sanitize: $name passed ($((SECONDS - started)) s)"
}

run_sanitized probe probe
# A few frames are enough to reach every pass and the debris renderer; the
# sanitizers slow a frame several times over.
run_sanitized render-plain render -o "$work/plain.mp4" --size 160x90 --frames 20 --set Debris=0
run_sanitized render-debris render -o "$work/debris.png" --size 160x90 --frames 20 --set Debris=1 \
  --set "Material=Sparks"
# The frames through an FFmpeg filter graph that keys, crops and retimes them.
run_sanitized render-filtered render -i "$work/plain.mp4" -o "$work/filtered.png" --frames 8 \
  --vf "chromakey=0x000000:0.1:0.05,crop=iw/2:ih,setpts=0.5*PTS"
run_sanitized bench bench --size 96x54 --frames 4 --warmup 1
# Each check in its own sanitized process; the sanitizers' slowdown gets three
# times the usual time limits.
run_sanitized validate validate --strictness 5 --seed 1 --time-scale 3
