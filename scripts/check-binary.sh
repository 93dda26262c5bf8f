#!/usr/bin/env bash
# check-binary.sh windows|linux|lv2|lv2ui BINARY
# Checks the plug-in binary exports exactly its entry points and, on Windows,
# imports only system libraries (everything else linked in statically); the
# LV2 binary needs only the C and C++ runtimes (its panel, with X11 and
# Cairo, is a binary of its own, which needs those and nothing else).
set -euo pipefail
kind="$1"
binary="$2"
fail() { echo "check-binary: $*" >&2; exit 1; }
[ -f "$binary" ] || fail "no such file: $binary"

if [ "$kind" = windows ]; then
  dump="$(x86_64-w64-mingw32-objdump -p "$binary")"
  exports="$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
    | grep -v 'Ordinal/Name' | grep -oE '\] [A-Za-z_][A-Za-z0-9_]*$' | sed 's/^\] //' | sort | tr '\n' ' ')"
  [ "$exports" = "ExitDll GetPluginFactory InitDll " ] || fail "exports are: $exports"
  imports="$(printf '%s\n' "$dump" | grep 'DLL Name:' | awk '{print toupper($3)}' | sort -u | tr '\n' ' ')"
  for dll in $imports; do
    case "$dll" in
      KERNEL32.DLL|USER32.DLL|GDI32.DLL|GDIPLUS.DLL|MSVCRT.DLL|SHELL32.DLL) ;;
      *) fail "imports a library a host machine may lack: $dll (all imports: $imports)" ;;
    esac
  done
  echo "exports: $exports"
  echo "imports: $imports"
elif [ "$kind" = lv2 ] || [ "$kind" = lv2ui ]; then
  # The DSP binary: the C and C++ runtimes only. The panel: X11 and Cairo too.
  want=lv2_descriptor
  allowed=('libstdc++.so.*' 'libm.so.*' 'libgcc_s.so.*' 'libc.so.*')
  if [ "$kind" = lv2ui ]; then
    want=lv2ui_descriptor
    allowed+=('libX11.so.*' 'libcairo.so.*')
  fi
  exports="$(nm -D --defined-only "$binary" | awk '$2 ~ /^[TDBRW]$/ {print $3}' | sort | tr '\n' ' ')"
  [ "$exports" = "$want " ] || fail "exports are: $exports"
  needed="$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')"
  for lib in $needed; do
    ok=no
    for pattern in "${allowed[@]}"; do
      # shellcheck disable=SC2053 # matched as a pattern on purpose
      [[ "$lib" == $pattern ]] && ok=yes
    done
    [ "$ok" = yes ] || fail "needs a library it should not: $lib (all: $needed; allowed: ${allowed[*]})"
  done
  echo "exports: $exports"
  echo "needs: $needed"
else
  exports="$(nm -D --defined-only "$binary" | awk '$2 ~ /^[TDBRW]$/ {print $3}' | sort | tr '\n' ' ')"
  [ "$exports" = "GetPluginFactory ModuleEntry ModuleExit " ] || fail "exports are: $exports"
  echo "exports: $exports"
fi
