#!/usr/bin/env bash
# The release checks too slow for `make test` (`make dist-check`):
# 1. `make dist` here: the four artefacts, their sizes and sha256 sums;
# 2. lintian on the Debian package: any error or warning fails, what else it
#    says is printed (with the pedantic and informational tags);
# 3. reproducibility: the commit checked out, cloned twice into folders of
#    different names and built from scratch in each (scripts/dist.sh, the
#    tests left out of those builds), must give byte-identical artefacts.
#    Each clone builds both trees: this step takes the longest.
# Uncommitted changes take part in 1 and 2 only.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
bash scripts/dist.sh
version="$(sed -n 's/^project(Sundrax VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"

echo "== lintian dist/sundrax_${version}_amd64.deb"
lintian_out="$(lintian --display-info --pedantic --display-experimental "dist/sundrax_${version}_amd64.deb" 2>&1 \
  | grep -v '^running with root privileges' || true)"
printf '%s\n' "${lintian_out:-(nothing to report)}"
if printf '%s\n' "$lintian_out" | grep -q '^[EW]: '; then
  echo "dist-check: lintian reports errors or warnings" >&2
  status=1
fi

echo "== reproducibility: two clean clones of $(git rev-parse --short HEAD)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for name in first-clone second-clone-elsewhere; do
  git clone -q --no-hardlinks . "$work/$name"
  git -C "$work/$name" checkout -q "$(git rev-parse HEAD)"
  (cd "$work/$name" && SUNDRAX_TESTS=OFF bash scripts/dist.sh >"$work/$name.log" 2>&1) || {
    echo "dist-check: the build in $name failed; its log ends:" >&2
    tail -n 30 "$work/$name.log" >&2
    exit 1
  }
  # dist.sh ends with a line per artefact: its sha256, size and name.
  grep -E '^[0-9a-f]{64}  ' "$work/$name.log" >"$work/$name.sums"
  sed "s/^/$name: /" "$work/$name.sums"
done
if diff "$work/first-clone.sums" "$work/second-clone-elsewhere.sums" >/dev/null; then
  echo "reproducible: both clones gave the same bytes"
else
  echo "dist-check: the two clones gave different artefacts" >&2
  status=1
fi
exit $status
