# Sourced by the scripts that open windows: a virtual X display when none is
# set. xvfb_start starts Xvfb on a free display number and sets DISPLAY (it
# leaves a display that is already set alone); xvfb_stop stops only the
# server xvfb_start started, by its process id.
xvfb_pid=""

xvfb_start() {
  [ -z "${DISPLAY:-}" ] || return 0
  local n
  for n in $(seq 90 130); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  # Room for editors shown at 200 % and more beside their host windows.
  Xvfb ":$n" -screen 0 3840x2160x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on :$n" >&2
  return 1
}

xvfb_stop() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" >/dev/null 2>&1 || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    unset DISPLAY
  fi
}
