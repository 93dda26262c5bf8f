#!/usr/bin/env bash
# Runs lv2_validate on a bundle's Turtle files: clean means no error and no
# warning. Usage: validate.sh LV2_VALIDATE BUNDLE_DIR
set -uo pipefail
validate="$1"
bundle="$2"
files=("$bundle"/*.ttl)
[ -e "${files[0]}" ] || { echo "no Turtle files in $bundle"; exit 1; }
out="$(timeout 120 "$validate" "${files[@]}" 2>&1)"
status=$?
printf '%s\n' "$out"
if [ "$status" -ne 0 ] || printf '%s\n' "$out" | grep -qE '^(error|warning)'; then
  echo "lv2_validate found faults in $bundle"
  exit 1
fi
echo "lv2_validate: ${#files[@]} files clean"
