# Runs Windows console programs of the Windows build under wine: each run in a
# fresh wine prefix that is deleted afterwards, without wine's offers to
# install Mono and Gecko, and under a time limit. Source it, then call
# run_under_wine or check_codes_under_wine.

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

# check_instance_codes_under_wine CHECK_EXE DLL: runs vyxcodescheck.exe
# --instance on the plug-in DLL under wine with an Xvfb display: an instance
# in an OpenGL 4.1 core context (Mesa llvmpipe through wine's WGL), its
# display texts, values, events and one frame. Fails unless every check holds.
check_instance_codes_under_wine() {
  local check="$1" dll="$2"
  local report status=0
  report="$(mktemp "${TMPDIR:-/tmp}/vyx-codes-wine.XXXXXX")"
  WINE_WITH_XVFB=1 run_under_wine "$check" --instance "$dll" >"$report" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "instance check under wine: exit status $status for $dll" >&2
    grep '^FAIL: ' "$report" >&2 || true
    rm -f "$report"
    return 1
  fi
  echo "instance check under wine: $(basename "$dll") passed ($(grep -c '' "$report") report lines," \
    "$(tr -d '\r' <"$report" | sed -n 's/^frame: //p'))"
  rm -f "$report"
}
