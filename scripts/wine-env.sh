# Sourced by the scripts that run Windows programs: one Wine prefix per build
# tree, no crash debugger (a crash must fail), fonts mapped for stable text.
# Usage: source scripts/wine-env.sh BUILD_DIR; wine_start; ...; wine_stop
wine_build_dir="${1:-build/windows}"
export WINEPREFIX="$(cd "$wine_build_dir" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="

# shellcheck source=xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# Starts Xvfb when no display is set (windows need one), the persistent
# wineserver, and creates the prefix on first use.
wine_start() {
  xvfb_start
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/.sundrax-ready" ]; then
    # First use: create the prefix and map the panel's fonts, then let the
    # (not yet persistent) server settle and exit.
    wineserver -k >/dev/null 2>&1 || true
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Consolas /t REG_SZ /d "Liberation Mono" /f >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.sundrax-ready"
  fi
  # A persistent server with its services started here, outside ctest, so
  # that no test inherits (and holds open) ctest's output pipe.
  wineserver -p >/dev/null 2>&1 || true
  wineboot -i </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
  xvfb_stop
}
