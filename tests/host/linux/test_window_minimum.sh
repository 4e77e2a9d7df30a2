#!/usr/bin/env bash
# The program's window on a real X display tells the window manager the smallest size at
# which every screen shows its content whole, and starts at 1280 x 720, or as large as a
# smaller screen and inside it:
#   test_window_minimum.sh HOST SIMULATOR [SCREEN EXPECTED_SIZE]   (sizes as WIDTHxHEIGHT)
set -euo pipefail
host=$1
simulator=$2
screen=${3:-1920x1080}
expected=${4:-1280x720}
if [ -z "${TAVREL_UNDER_XVFB:-}" ]; then
  TAVREL_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill "${sim_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/sim"
coproc SIM { exec "$simulator" --dir "$work/sim" --capture-port 0 2>/dev/null; }
sim_pid=$SIM_PID
read -r -t 30 line <&"${SIM[0]}" && [ "$line" = ready ] || fail "the simulator did not start"

QT_QPA_PLATFORM=xcb "$host" --config "$work/sim/app.ini" >"$work/out" 2>&1 &
app_pid=$!
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^tavrel_app$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window: $(cat "$work/out")"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "program specified minimum size: 1024 by 600" <<<"$hints" || fail "hints: $hints"
geometry=$(xwininfo -id "$window")
grep -q "Width: ${expected%x*}$" <<<"$geometry" && grep -q "Height: ${expected#*x}$" <<<"$geometry" ||
  fail "geometry: $geometry"
# Wholly on the screen.
left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$geometry")
top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$geometry")
((left >= 0 && top >= 0 && left + ${expected%x*} <= ${screen%x*} && top + ${expected#*x} <= ${screen#*x})) ||
  fail "the window reaches past the ${screen} screen: $geometry"
echo "PASS"
