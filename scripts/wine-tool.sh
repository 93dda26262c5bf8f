# Sourced by the scripts that run one Windows tool of the build under Wine
# and write into an output folder:
#   source scripts/wine-tool.sh RELATIVE_EXE TARGET WINDOWS_BUILD_DIR OUT_DIR
# Sets build_dir, out_dir (absolute) and exe, and starts Wine (with its own
# Xvfb display when none is set); Wine stops when the script exits.
if [ $# -ne 4 ]; then
  echo "usage: $(basename "$0") WINDOWS_BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build_dir="$3"
out_dir="$4"
exe="$build_dir/$1"
if [ ! -f "$exe" ]; then
  echo "$exe not found: build the target $2 first" >&2
  exit 1
fi
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
# shellcheck source=wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" "$build_dir"
wine_start
trap wine_stop EXIT
