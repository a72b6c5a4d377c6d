# shellcheck shell=bash
# Runs Windows console programs of the Windows build under wine: each run in a
# fresh wine prefix that is deleted afterwards, without wine's offers to
# install Mono and Gecko, and under a time limit. Source it, then call
# run_under_wine, check_codes_under_wine or check_instance_codes_under_wine.

source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

# Long enough for a first start, which sets up the whole prefix.
WINE_TIMEOUT_SECONDS="${WINE_TIMEOUT_SECONDS:-300}"

# run_under_wine EXE ARGS...: runs EXE with ARGS and returns its exit status
# (124 when the time limit ends it). Its standard output and error pass
# through; wine's own messages from setting up the prefix do not. With
# WINE_WITH_XVFB=1 the program gets an X display of its own (Xvfb), where
# wine's OpenGL reaches Mesa's software renderer.
run_under_wine() {
  install_packages wine wine64
  local display=()
  if [ "${WINE_WITH_XVFB:-0}" = 1 ]; then
    install_packages xvfb xauth
    display=(xvfb-run -a -s "-screen 0 640x480x24")
  fi
  local prefix status=0
  prefix="$(mktemp -d "${TMPDIR:-/tmp}/vyx-wine.XXXXXX")"
  # Setting the prefix up first keeps its messages (among them a harmless one
  # about the 32-bit half missing) out of the program's output. It runs on the
  # program's display: a prefix set up without one gives no windows later.
  local in_prefix='timeout "$0" wine wineboot --init >/dev/null 2>&1 || true
timeout "$0" wine "$@" </dev/null'
  WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "${display[@]}" bash -c "$in_prefix" "$WINE_TIMEOUT_SECONDS" "$@" || status=$?
  # The wine server outlives the program by a few seconds; wait for it to end
  # before its prefix goes.
  WINEPREFIX="$prefix" timeout 30 wineserver -w || true
  rm -rf "$prefix"
  return "$status"
}

# check_codes_under_wine CHECK_EXE DLL [LINUX_REPORT]: runs vyxcodescheck.exe
# on the plug-in DLL under wine; fails unless every check holds and, when the
# report of the Linux build is given, the two reports match line for line.
check_codes_under_wine() {
  local check="$1" dll="$2" linux_report="${3:-}"
  local report status=0
  report="$(mktemp "${TMPDIR:-/tmp}/vyx-codes-wine.XXXXXX")"
  run_under_wine "$check" "$dll" >"$report" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "codes check under wine: exit status $status for $dll" >&2
    grep '^FAIL: ' "$report" >&2 || true
    rm -f "$report"
    return 1
  fi
  local difference=""
  if [ -n "$linux_report" ]; then
    # Windows ends lines with CR LF.
    difference="$(diff -u --strip-trailing-cr --label linux "$linux_report" --label wine "$report")" || true
  fi
  rm -f "$report"
  if [ -n "$difference" ]; then
    printf '%s\n' "$difference" >&2
    echo "codes check under wine: the report differs from the Linux one (diff above)" >&2
    return 1
  fi
  echo "codes check under wine: $(basename "$dll") passed${linux_report:+, report equal to the Linux one}"
}

# compare_frames LINUX_DIR WINE_DIR: fails unless both folders hold the same
# frames (vyxcodescheck --frames-out) with the same pixels. Exact, because
# both sides draw with the same Mesa llvmpipe and, measured, agree to the
# last bit although the plug-in's own maths is compiled against msvcrt on one
# side and glibc on the other; a tolerance would hide a real difference.
compare_frames() {
  local linux_dir="$1" wine_dir="$2" result status=0
  result="$(python3 "$(dirname "${BASH_SOURCE[0]}")/compare_frames.py" "$linux_dir" "$wine_dir")" || status=$?
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$result" >&2
    echo "frames: the wine frames differ from the Linux ones (above)" >&2
    return 1
  fi
  echo "frames: $(grep -c '' <<<"$result") frames equal to the Linux ones to the bit"
}

# check_instance_codes_under_wine CHECK_EXE DLL [LINUX_CHECK LINUX_PLUGIN]:
# runs vyxcodescheck.exe --instance on the plug-in DLL under wine with an
# Xvfb display: instances in an OpenGL 4.1 core context (Mesa llvmpipe
# through wine's WGL), their display texts, values, events and frames. Fails
# unless every check holds. Given the Linux vyxcodescheck and plug-in, also
# renders the same frames on Linux (surfaceless EGL) and fails unless the
# pictures are equal (compare_frames).
check_instance_codes_under_wine() {
  local check="$1" dll="$2" linux_check="${3:-}" linux_plugin="${4:-}"
  local report frames status=0
  report="$(mktemp "${TMPDIR:-/tmp}/vyx-codes-wine.XXXXXX")"
  frames="$(mktemp -d "${TMPDIR:-/tmp}/vyx-frames.XXXXXX")"
  mkdir "$frames/linux" "$frames/wine"
  if [ -n "$linux_check" ] && ! "$linux_check" --instance --frames-out "$frames/linux" "$linux_plugin" >"$report"; then
    echo "instance check on Linux: failed for $linux_plugin" >&2
    grep '^FAIL: ' "$report" >&2 || true
    rm -rf "$report" "$frames"
    return 1
  fi
  WINE_WITH_XVFB=1 run_under_wine "$check" --instance --frames-out "$frames/wine" "$dll" >"$report" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "instance check under wine: exit status $status for $dll" >&2
    grep '^FAIL: ' "$report" >&2 || true
    rm -rf "$report" "$frames"
    return 1
  fi
  echo "instance check under wine: $(basename "$dll") passed ($(grep -c '' "$report") report lines," \
    "$(tr -d '\r' <"$report" | sed -n 's/^frame: //p'))"
  rm -f "$report"
  if [ -n "$linux_check" ]; then
    compare_frames "$frames/linux" "$frames/wine" || status=$?
  fi
  rm -rf "$frames"
  return "$status"
}
