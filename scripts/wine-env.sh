# Sourced by the scripts that run Windows programs: one Wine prefix per build
# tree, no crash debugger (a crash must fail), fonts mapped for stable text.
# Usage: source scripts/wine-env.sh BUILD_DIR; wine_start; ...; wine_stop
wine_build_dir="${1:-build/windows}"
export WINEPREFIX="$(cd "$wine_build_dir" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="

wine_xvfb_pid=""

# Starts Xvfb when no display is set (windows need one), the persistent
# wineserver, and creates the prefix on first use.
wine_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 130); do
      if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
    done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    wine_xvfb_pid=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
  fi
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
  if [ -n "$wine_xvfb_pid" ]; then
    kill "$wine_xvfb_pid" >/dev/null 2>&1 || true
    wait "$wine_xvfb_pid" 2>/dev/null || true
    wine_xvfb_pid=""
    unset DISPLAY
  fi
}
