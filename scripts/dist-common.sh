# Sourced by the packaging scripts (dist*.sh): the product version, the time
# every packed file carries, and the staging helpers that make two builds of
# one commit pack byte-identical archives (sorted names, fixed times and
# modes, binaries without symbol tables).

# The version, defined once in CMakeLists.txt.
dist_version() {
  sed -n 's/^project(Sundrax VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# SOURCE_DATE_EPOCH when given, otherwise the time of the commit checked out.
dist_epoch() {
  local epoch="${SOURCE_DATE_EPOCH:-}"
  if [ -z "$epoch" ]; then
    epoch="$(git -C "$(dirname "${BASH_SOURCE[0]}")/.." log -1 --format=%ct 2>/dev/null || true)"
  fi
  case "$epoch" in
    ''|*[!0-9]*) echo "dist: no commit time; set SOURCE_DATE_EPOCH to whole seconds" >&2; return 1 ;;
  esac
  echo "$epoch"
}

# dist_normalize DIR EPOCH: folders 0755, files 0644 (0755 for those named
# in DIST_EXECUTABLES, relative to DIR), every time EPOCH.
dist_normalize() {
  local dir="$1" epoch="$2" file
  find "$dir" -type d -exec chmod 0755 {} +
  find "$dir" -type f -exec chmod 0644 {} +
  for file in ${DIST_EXECUTABLES:-}; do
    chmod 0755 "$dir/$file"
  done
  find "$dir" -exec touch -h -d "@$epoch" {} +
}

# dist_strip FILE...: ELF binaries without symbol tables and notes of the
# tools that made them.
dist_strip() {
  strip --strip-unneeded --remove-section=.comment "$@"
}

# dist_stage_linux NATIVE_BUILD_DIR STAGE: what the Linux artefacts hold,
# stripped: Sundrax.vst3, Sundrax.lv2 when the build has it, the presets
# folder and sundrax-render.
dist_stage_linux() {
  local build="$1" stage="$2"
  local so="$build/Sundrax.vst3/Contents/x86_64-linux/Sundrax.so"
  local render="$build/tools/render/sundrax-render"
  [ -f "$so" ] || { echo "dist: $so not built" >&2; return 1; }
  [ -f "$build/Sundrax.vst3/Contents/Resources/moduleinfo.json" ] || { echo "dist: no moduleinfo.json in $build" >&2; return 1; }
  [ -x "$render" ] || { echo "dist: $render not built" >&2; return 1; }
  [ -d "$build/presets/Sundrax DSP/Sundrax" ] || { echo "dist: no presets in $build" >&2; return 1; }
  mkdir -p "$stage"
  cp -R "$build/Sundrax.vst3" "$build/presets" "$stage/"
  if [ -d "$build/Sundrax.lv2" ]; then
    cp -R "$build/Sundrax.lv2" "$stage/"
  fi
  cp "$render" "$stage/sundrax-render"
  find "$stage" -type f -name '*.so' -exec strip --strip-unneeded --remove-section=.comment {} +
  dist_strip "$stage/sundrax-render"
}

# dist_zip ZIP DIR ENTRY... : a zip of the ENTRYs of DIR (files and
# folders), names sorted, with no extra fields (no access or change times,
# owners or modes beyond the entries' own), every time EPOCH ($DIST_EPOCH).
dist_zip() {
  local zip="$1" dir="$2"
  shift 2
  rm -f "$zip"
  (cd "$dir" && find "$@" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$zip" -@)
}
