#!/usr/bin/env bash
# Closing the program's window ends it with exit 0 at any moment, and the log says what was
# going on: on the sign-in screen, on Home, with a dialog up, during a sign-in, a capture and
# an upload (the simulator holds those answers back). The window is closed as a window manager
# closes it (close_window); in the middle of a series (a photograph shown) the program asks
# first, and the close goes on with "yes". Runs under a virtual display of its own.
#   test_close.sh HOST SIMULATOR CLOSE_WINDOW
set -euo pipefail
host=$1
simulator=$2
close_window=$3
if [ -z "${TAVREL_UNDER_XVFB:-}" ]; then
  TAVREL_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill "${sim_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/out" ] && tail -30 "$work/out" >&2
  exit 1
}

mkdir "$work/sim"
coproc SIM { exec "$simulator" --dir "$work/sim" --capture-port 0 2>/dev/null; }
sim_pid=$SIM_PID
read -r -t 30 line <&"${SIM[0]}" && [ "$line" = ready ] || fail "the simulator did not start"
control=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["control_url"])' "$work/sim/control.json")
user=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["user_name"])' "$work/sim/users.json")
password=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["password"])' "$work/sim/users.json")
log="$work/sim/storage/logs/tavrel_app.log"

log_count() { grep -a -c -F "$1" "$work/out" || true; }
wait_for() { # DESCRIPTION TEXT: until the program's output holds TEXT
  local i
  for ((i = 0; i < 240; i++)); do
    [ "$(log_count "$2")" -ge 1 ] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for $1"
    sleep 0.25
  done
  fail "no $1 after 60 s"
}
# The next answer of ENDPOINT comes only after the program is closed.
hold_back() { curl -s -f --noproxy '*' -d "{\"endpoint\": \"$1\", \"delay_ms\": 60000}" "$control/__sim/fault" >/dev/null; }

sign_in() {
  # The first click puts the focus in the user name field, 88 pixels below the top.
  xdotool mousemove --window "$window" 640 88 click 1
  sleep 0.5
  xdotool type --delay 20 "$user"
  xdotool key Tab
  xdotool type --delay 20 "$password"
  xdotool key Return
}
to_camera() {
  sign_in
  wait_for "home screen" 'screen: HomeScreen'
  sleep 1
  xdotool key Return
  wait_for "product details" 'screen: UserDetailsScreen'
  sleep 1
  xdotool key Return
  wait_for "camera screen" 'screen: IndustrialCameraFileUploadScreen'
  sleep 1
}
photograph() {
  to_camera
  xdotool key Return
  wait_for "photograph" 'photograph 1 of'
  # "weiter" takes keys only once the photograph has been on the screen for a moment.
  sleep 1.5
}

# Each moment: how the program gets there, and the lines its log must end with.
moments=(sign-in-screen home dialog signing-in capture upload)
declare -A reach=(
  [sign-in-screen]=:
  [home]='sign_in; wait_for "home screen" "screen: HomeScreen"'
  [dialog]='photograph; xdotool key space; wait_for "whole photograph" "screen: DialogBarrier"'
  [signing-in]='hold_back app/login_auth; sign_in; sleep 2'
  [capture]='to_camera; hold_back CaptureImage; xdotool key Return; sleep 2'
  [upload]='photograph; hold_back upload; xdotool key Return; wait_for "upload" "upload of photograph 1 of"; sleep 1'
)
# The moments in the middle of a series, where the close asks first.
declare -A asks=([dialog]=1 [upload]=1)
# The log file's last lines, each an extended regular expression (the simulator's queue gives
# each moment another product, so the series' length and the Lager number vary).
declare -A expected=(
  [sign-in-screen]='run ended: closed during no request, on LoginScreen'
  [home]='run ended: closed during no request, on HomeScreen'
  [dialog]='run ended: closed during no request, on DialogBarrier'
  [signing-in]='run ended: closed during sign-in'
  [capture]='photograph 1 of [0-9]+ given up while it was taken: nothing of it uploaded
run ended: closed during capture of photograph 1 of [0-9]+'
  [upload]='photograph 1 of [0-9]+ given up while it was uploaded as P1\.jpg under .+: whether the gateway filed it is not known; (the series ends unfinished|it was the last of the series)
run ended: closed during upload of photograph 1 of [0-9]+'
)
# Whether FILE's last lines, their stamps taken off, match the PATTERNS (one a line).
log_ends_with() { # FILE PATTERNS
  local count pattern line
  count=$(printf '%s\n' "$2" | wc -l)
  while read -r pattern <&3 && read -r line <&4; do
    [[ $line =~ ^$pattern$ ]] || { echo "expected /$pattern/, the log has: $line" >&2; return 1; }
  done 3< <(printf '%s\n' "$2") 4< <(tail -n "$count" "$1" | tr -d '\r' | sed -E 's/^[^ ]+ //')
}

for moment in "${moments[@]}"; do
  echo "-- closed: $moment"
  rm -f "$log"
  curl -s -f --noproxy '*' -d '{}' "$control/__sim/reset" >/dev/null
  # A fresh start each time: signed out, at the sign-in screen.
  rm -f "$work/sim/storage/preferences.ini"
  # LeakSanitizer is off: every exit of the host reports fontconfig's font list, a library's.
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$host" --config "$work/sim/app.ini" >"$work/out" 2>&1 &
  app_pid=$!
  wait_for "sign-in screen" 'screen: LoginScreen'
  window=$(xdotool search --onlyvisible --name '^tavrel_app$' | head -1)
  [ -n "$window" ] || fail "no window"
  sleep 1
  eval "${reach[$moment]}"
  "$close_window" "$window" || fail "the window could not be closed"
  if [ -n "${asks[$moment]:-}" ]; then
    # The question is a dialog over a dialog here, which the log does not tell apart: the
    # program still running 2 s after the close is what shows it asked.
    sleep 2
    kill -0 "$app_pid" 2>/dev/null || fail "$moment: ended without asking"
    # From "no", where the keyboard starts, to "yes".
    xdotool key --delay 100 Tab Return
  fi
  ended=
  for ((i = 0; i < 40; i++)); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      ended=1
      break
    fi
    sleep 0.25
  done
  [ -n "$ended" ] || fail "$moment: still running 10 s after its window was closed"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "$moment: exit $status after the close"
  grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/out" && fail "$moment: sanitizer report"
  log_ends_with "$log" "${expected[$moment]}" || fail "$moment: the log file does not end as expected"
done
echo "PASS"
