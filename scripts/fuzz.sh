#!/usr/bin/env bash
# Builds the libFuzzer target over the plug-in's entry point (fuzz/, clang,
# with AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz/ and
# runs it for SECONDS (default 60) on the corpus in fuzz/corpus. Fails on any
# crash, sanitizer report or leak; the input that caused it is written to
# build-fuzz/crashes/ (replay it with `build-fuzz/vyx_plugmain_fuzzer FILE`).
# New inputs the run finds go to build-fuzz/corpus-found/, never into the
# committed corpus.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
source scripts/lib/deps.sh
install_deps
install_packages "${FUZZ_PACKAGES[@]}"

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # gold cannot link clang's AddressSanitizer without a warning per check
  # function; the default linker can.
  CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVYX_FUZZ=ON -DBUILD_TESTING=OFF -DVYX_GOLD_LINKER=OFF \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target vyx_plugmain_fuzzer

mkdir -p "$build/crashes" "$build/corpus-found"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi
# The first corpus folder receives what the run finds; the committed one is
# only read.
"$build/vyx_plugmain_fuzzer" "$build/corpus-found" fuzz/corpus \
  -max_total_time="$seconds" -max_len=2048 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$build/crashes/" "$@"
