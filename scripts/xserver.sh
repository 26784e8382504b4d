# Starting an X server for the GUI tests; sourced by the test scripts.
#
# start_xvfb FOLDER: starts Xvfb on a display number it picks itself (so that
# runs side by side never race for one), waits until it takes connections,
# and sets XVFB_PID and XVFB_DISPLAY (":N"). Its log goes to FOLDER/xvfb.log.
start_xvfb() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
  XVFB_PID=$!
  # Xvfb writes the number once it is ready to take connections.
  if ! wait_for 60 "test -s '$folder/display'"; then
    echo "Xvfb did not start within 60 s; its log:" >&2
    cat "$folder/xvfb.log" >&2
    return 1
  fi
  XVFB_DISPLAY=:$(head -n 1 "$folder/display")
}

# start_openbox FOLDER: starts the openbox window manager on XVFB_DISPLAY and
# waits until it manages the screen; sets OPENBOX_PID.
start_openbox() {
  local folder=$1
  DISPLAY=$XVFB_DISPLAY openbox --sm-disable --startup "touch '$folder/openbox-ready'" \
    >"$folder/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  if ! wait_for 60 "test -e '$folder/openbox-ready'"; then
    echo "openbox did not start on $XVFB_DISPLAY within 60 s; its log:" >&2
    cat "$folder/openbox.log" >&2
    return 1
  fi
}

# wait_for SECONDS COMMAND: true as soon as COMMAND succeeds, false when the
# deadline passes first.
wait_for() {
  local end=$((SECONDS + $1))
  until eval "$2"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
