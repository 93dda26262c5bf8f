#!/usr/bin/env bash
# installer_test.sh WINDOWS_BUILD_DIR
# The Windows installer built from this tree, run for real under Wine in the
# prefix of the Windows tests (WINEPREFIX, with its wineserver running, as
# scripts/test.sh sets it up):
# - an older version (1.0.0, with a file and a preset this one lacks) is
#   installed silently, a user saves a preset beside the factory ones;
# - this version, installed silently over it, replaces it cleanly: exactly
#   this build's files, in the common VST 3 folder and the all-users preset
#   folder, the older version's extra files gone, one uninstall entry with
#   this version's name, publisher, version and size, the user's preset kept;
# - the installed plug-in loads from there, as a host loads it;
# - its uninstaller, run silently as Add/Remove Programs runs it, removes
#   every file and folder it installed and its entry, and keeps the user's
#   preset.
# The installer is an x64 program, which 32-bit Windows does not start.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 WINDOWS_BUILD_DIR" >&2; exit 2; }
root_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
source "$root_dir/scripts/dist-common.sh"
version="$(dist_version)"
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c" ]; then
  echo "installer test: no Wine prefix; run it as scripts/test.sh does (scripts/wine-env.sh, wine_start)" >&2
  exit 1
fi
source "$root_dir/tests/dist/check.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
drive="$WINEPREFIX/drive_c"
vst3="$drive/Program Files/Common Files/VST3/Sundrax.vst3"
presets="$drive/ProgramData/VST3 Presets/Sundrax DSP/Sundrax"
uninstaller="$drive/Program Files/Sundrax DSP/Sundrax/Uninstall Sundrax.exe"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sundrax'

# The value NAME of the uninstall entry, or nothing. A query that finds
# nothing is asked again for up to 20 s: under load, one reg.exe run in a
# full test run once came back without the value the installer had written.
reg_value() {
  local value="" deadline=$((SECONDS + 20))
  while :; do
    value="$(timeout 60 wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' \
      | awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, ""); print }')"
    if [ -n "$value" ] || [ "$SECONDS" -ge "$deadline" ]; then break; fi
    sleep 1
  done
  printf '%s\n' "$value"
}
entry_exists() { timeout 60 wine reg query "$key" >/dev/null 2>&1; }
# Every file and folder in the places the installer writes to, but the
# shared VST 3 folders themselves.
snapshot() {
  (cd "$drive" && find "Program Files/Common Files/VST3" "Program Files/Sundrax DSP" "ProgramData/VST3 Presets" \
      -mindepth 1 2>/dev/null || true) | LC_ALL=C sort
}
run_wine() { timeout 120 wine "$@" </dev/null >/dev/null 2>&1; }

# Left over from an interrupted run: removed, so that this run starts clean.
if entry_exists || [ -e "$vst3" ] || [ -e "$presets" ]; then
  rm -rf "$vst3" "$presets" "$drive/Program Files/Sundrax DSP"
  rmdir "$drive/ProgramData/VST3 Presets/Sundrax DSP" 2>/dev/null || true
  timeout 60 wine reg delete "$key" /f >/dev/null 2>&1 || true
fi
before="$(snapshot)"

bash "$root_dir/scripts/dist-installer.sh" "$build" "$work/new" >/dev/null
installer="$work/new/Sundrax-$version-windows-x64-setup.exe"
# An older version: one more file in the bundle, one more factory preset.
mkdir -p "$work/old-build"
cp -R "$build/Sundrax.vst3" "$build/presets" "$work/old-build/"
echo "only in 1.0.0" >"$work/old-build/Sundrax.vst3/Contents/Resources/old-only.txt"
cp "$work/old-build/presets/Sundrax DSP/Sundrax/DEEP.vstpreset" "$work/old-build/presets/Sundrax DSP/Sundrax/OLD ONLY.vstpreset"
bash "$root_dir/scripts/dist-installer.sh" "$work/old-build" "$work/old" 1.0.0 >/dev/null

check "the installer is an x86-64 program (PE32+), which 32-bit Windows refuses to start" \
  bash -c "x86_64-w64-mingw32-objdump -f '$installer' | grep -q 'file format pei-x86-64'"
check "the older version installs silently" run_wine "$work/old/Sundrax-1.0.0-windows-x64-setup.exe" /S
check "with its own files" test -f "$vst3/Contents/Resources/old-only.txt" -a -f "$presets/OLD ONLY.vstpreset"
old_version="$(reg_value DisplayVersion)"
check "and version ($old_version)" test "$old_version" = "1.0.0"
mkdir -p "$presets"
echo "a user's own sound" >"$presets/My Fuzz.vstpreset"

check "this version installs silently over it" run_wine "$installer" /S
(cd "$build" && find Sundrax.vst3 -type f | sed 's|^Sundrax.vst3/||') | LC_ALL=C sort >"$work/bundle-expected"
(cd "$vst3" && find . -type f | sed 's|^\./||') | LC_ALL=C sort >"$work/bundle-installed"
check "the bundle holds exactly this build's files" diff "$work/bundle-expected" "$work/bundle-installed"
check "the plug-in is this build's" cmp "$build/Sundrax.vst3/Contents/x86_64-win/Sundrax.vst3" \
  "$vst3/Contents/x86_64-win/Sundrax.vst3"
(cd "$build/presets/Sundrax DSP/Sundrax" && ls; echo "My Fuzz.vstpreset") | LC_ALL=C sort >"$work/presets-expected"
(cd "$presets" && ls) | LC_ALL=C sort >"$work/presets-installed"
check "the preset folder holds this build's presets and the user's" diff "$work/presets-expected" "$work/presets-installed"
check "the factory presets are this build's" diff -r -x "My Fuzz.vstpreset" "$build/presets/Sundrax DSP/Sundrax" "$presets"
check "the uninstaller is in place" test -f "$uninstaller"
# A host's view: the installed bundle loads from the common folder, and its
# factory reports what its moduleinfo.json says.
check "the installed plug-in loads from the common VST 3 folder" run_wine "$build/tools/moduleinfo/sundrax-moduleinfo.exe" \
  'C:\Program Files\Common Files\VST3\Sundrax.vst3' "$work/moduleinfo.json"
check "and its factory reports what it says of itself" cmp "$work/moduleinfo.json" "$vst3/Contents/Resources/moduleinfo.json"
echo "uninstall entry:"
timeout 60 wine reg query "$key" 2>/dev/null | tr -d '\r' | sed -n 's/^ \{4\}/  /p'
check "entry: name" test "$(reg_value DisplayName)" = "Sundrax"
check "entry: publisher" test "$(reg_value Publisher)" = "Sundrax DSP"
check "entry: version" test "$(reg_value DisplayVersion)" = "$version"
size_kb=$(( $(reg_value EstimatedSize) ))
files_kb=$(( ($(find "$vst3" "$presets" -type f ! -name 'My Fuzz.vstpreset' -printf '%s+' ; echo 0)) / 1024 ))
check "entry: size ($size_kb KiB for $files_kb KiB of files)" test "$size_kb" -ge "$files_kb" -a "$size_kb" -le $((files_kb + 16))
check "entry: uninstall command" test "$(reg_value UninstallString)" = '"C:\Program Files\Sundrax DSP\Sundrax\Uninstall Sundrax.exe"'
check "entry: silent uninstall command" test "$(reg_value QuietUninstallString)" = '"C:\Program Files\Sundrax DSP\Sundrax\Uninstall Sundrax.exe" /S'

# The uninstaller copies itself away and returns at once, as on Windows:
# wait, with a deadline, for it to finish.
check "the uninstaller runs silently" run_wine "$uninstaller" /S
for _ in $(seq 1 600); do
  if ! entry_exists && [ ! -e "$uninstaller" ]; then break; fi
  sleep 0.1
done
check "the uninstall entry is gone" bash -c "! timeout 60 wine reg query '$key' >/dev/null 2>&1"
after="$(snapshot)"
user_preset="$(printf '%s\n' "ProgramData/VST3 Presets/Sundrax DSP" "ProgramData/VST3 Presets/Sundrax DSP/Sundrax" \
  "ProgramData/VST3 Presets/Sundrax DSP/Sundrax/My Fuzz.vstpreset")"
expected_after="$(printf '%s\n%s\n' "$before" "$user_preset" | sed '/^$/d' | LC_ALL=C sort -u)"
check "exactly the user's preset is left of what was installed" \
  diff <(echo "$expected_after") <(echo "$after")
check "the user's preset is intact" test "$(cat "$presets/My Fuzz.vstpreset")" = "a user's own sound"

rm -rf "$drive/ProgramData/VST3 Presets/Sundrax DSP"
echo "installer: $(stat -c %s "$installer") bytes"
checks_passed installer
