#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is
# missing, and makes the comma-decimal locale the locale tests switch to.
set -euo pipefail
packages=(
  g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev libsndfile1-dev
  g++-mingw-w64-x86-64 wine wine64 fonts-liberation
  libx11-dev libxtst-dev
  xvfb xauth imagemagick xdotool
  libcairo2-dev
  lv2-dev liblilv-dev lilv-utils sordi
  clang libclang-rt-14-dev locales
  dpkg-dev nsis lintian man-db zip
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "making the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
