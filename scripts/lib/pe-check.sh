# shellcheck shell=bash
# Checks of a Windows plug-in DLL, read with MinGW's objdump.

OBJDUMP=x86_64-w64-mingw32-objdump

# The DLLs every Windows machine has, which the plug-in may import from.
SYSTEM_DLLS="KERNEL32.dll msvcrt.dll OPENGL32.dll GDI32.dll USER32.dll ADVAPI32.dll SHELL32.dll"

# A 64-bit PE DLL whose export table holds exactly plugMain and
# SetLogCallback, importing only system DLLs (no MinGW runtime beside it).
check_plugin_dll() {
  local dll="$1"
  local headers
  headers=$($OBJDUMP -p "$dll") || { echo "FAIL: $dll is not a PE file" >&2; return 1; }
  local failed=0
  if ! grep -q 'Magic[[:space:]]*020b' <<<"$headers" || ! $OBJDUMP -f "$dll" | grep -q 'file format pei-x86-64'; then
    echo "FAIL: $dll is not a PE32+ (64-bit) file" >&2
    failed=1
  fi
  if ! sed -n '/^Characteristics/,/^$/p' <<<"$headers" | grep -qw DLL; then
    echo "FAIL: $dll is not marked as a DLL" >&2
    failed=1
  fi
  # The name pointer table lists one "[n] name" line per export.
  local exports
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
  if [ "$exports" != "SetLogCallback plugMain " ]; then
    echo "FAIL: $dll exports '${exports}', expected exactly plugMain and SetLogCallback" >&2
    failed=1
  fi
  local imports dll_name
  imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  for dll_name in $imports; do
    if ! grep -qiw -- "$dll_name" <<<"$SYSTEM_DLLS"; then
      echo "FAIL: $dll needs $dll_name, which is not part of Windows" >&2
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] || return 1
  echo "$dll: PE32+ DLL, exports plugMain and SetLogCallback only, imports $(paste -sd ' ' <<<"$imports")"
}
