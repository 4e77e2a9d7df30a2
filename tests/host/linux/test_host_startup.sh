#!/usr/bin/env bash
# Starts the real host: exit code 1 with a clear message when the application cannot start,
# and a running window with the simulator's configuration.
set -euo pipefail
host=$1
simulator=$2
work=$(mktemp -d)
trap 'kill "${sim_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../startup_problems.sh"

# A configuration that names a missing file.
status=0
"$host" --config "$work/none.ini" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "missing configuration: exit $status"
grep -q "configuration file not found" "$work/err" || fail "no message for the configuration"

# No configuration at all: the first missing setting is named.
status=0
"$host" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "no configuration: exit $status"
grep -q "missing required setting \[classification\] base_url" "$work/err" ||
  fail "the missing setting is not named: $(cat "$work/err")"

# The host without its data folder cannot create the view.
mkdir "$work/bare"
cp "$host" "$(dirname "$host")"/lib*.so* "$work/bare/"
status=0
"$work/bare/tavrel_app" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "missing app.so: exit $status"
grep -q "cannot load the application" "$work/err" || fail "no message for the missing app.so"

# Against the simulator it starts and keeps running until it is stopped.
mkdir "$work/sim"
coproc SIM { exec "$simulator" --dir "$work/sim" --capture-port 0 2>/dev/null; }
sim_pid=$SIM_PID
read -r -t 30 line <&"${SIM[0]}" && [ "$line" = ready ] || fail "the simulator did not start"
# A file with three problems: all three and the misspelled key are named, nothing more.
sed -e 's/^access_key=/acess_key=/' -e 's|^base_url=http://\(.*\)$|base_url=support:800|' \
  -e 's|^extra_ca_file=.*|extra_ca_file=/nonexistent/ca.pem|' "$work/sim/app.ini" >"$work/broken.ini"
status=0
"$host" --config "$work/broken.ini" 2>"$work/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "broken configuration: exit $status"
expect_startup_problems "$work/err"
! grep -q "could not be created" "$work/err" || fail "a misleading line: $(cat "$work/err")"
# The file names the storage folder, so the problems are in its log file too.
log="$work/sim/storage/logs/tavrel_app.log"
grep -q "Z start-up failed: missing required setting \[upload\] access_key" "$log" ||
  fail "the problems are not in the log file: $(cat "$log" 2>&1)"
[ "$(stat -c %a "$work/sim/storage")" = 700 ] || fail "the storage folder is open to others"
# The run's lines begin with what started and end with how it ended.
texts() { sed 's/^[^ ]* //' "$log"; }
texts | head -3 | grep -q "^run began: tavrel_app [0-9.]*+[0-9]*$" || fail "no version first: $(texts)"
texts | grep -q -x -F "run began: configuration files: $work/broken.ini" ||
  fail "the files read are not named: $(texts)"
texts | grep -q -x -F "run began: arguments: --config $work/broken.ini" ||
  fail "the arguments are not named: $(texts)"
[ "$(texts | tail -1)" = "run ended: start-up failed" ] || fail "no ending: $(texts | tail -1)"

# The service check ends without a window: 0 when every service answered, else 1 with the
# problem named. LeakSanitizer is off for it: the host's every exit reports fontconfig's font
# list, a library's, and only the exit code and the table are looked at here.
check() {
  status=0
  ASAN_OPTIONS=detect_leaks=0 timeout 60 "$host" --check --config "$1" >"$work/out" 2>"$work/err" ||
    status=$?
}
check "$work/sim/app.ini"
[ "$status" -eq 0 ] || fail "check against the simulator: exit $status: $(cat "$work/out" "$work/err")"
grep -q "^Every service answered.$" "$work/out" || fail "check: $(cat "$work/out")"
sed -e '/^extra_ca_file=/d' "$work/sim/app.ini" >"$work/no-ca.ini"
check "$work/no-ca.ini"
[ "$status" -eq 1 ] || fail "check without the CA: exit $status: $(cat "$work/out" "$work/err")"
grep -q "^classification .* TLS certificate problem: " "$work/out" || fail "check: $(cat "$work/out")"
grep -q "^2 of 4 services did not answer.$" "$work/out" || fail "check: $(cat "$work/out")"
# A console without a display (no DISPLAY, no platform chosen) runs the check all the same.
status=0
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 \
  timeout 60 "$host" --check --config "$work/sim/app.ini" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "check without a display: exit $status: $(cat "$work/out" "$work/err")"
grep -q "^Every service answered.$" "$work/out" || fail "check without a display: $(cat "$work/out")"
# Where no network can be reached (a namespace of its own, whose loopback is down), each
# row says so.
if unshare -rn true 2>/dev/null; then
  status=0
  ASAN_OPTIONS=detect_leaks=0 timeout 60 unshare -rn "$host" --check --config "$work/sim/app.ini" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "check without a network: exit $status: $(cat "$work/out" "$work/err")"
  [ "$(grep -c " failed .* network unreachable$" "$work/out")" -eq 4 ] ||
    fail "check without a network: $(cat "$work/out")"
else
  echo "SKIP: no network namespace here for the unreachable network"
fi

"$host" --config "$work/sim/app.ini" >"$work/out" 2>&1 &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || fail "the host ended early: $(cat "$work/out")"
[ "$(texts | grep -c -x -F "run began: arguments: --config $work/sim/app.ini")" = 1 ] ||
  fail "the second run's beginning is not in the log: $(texts)"
if grep -q "Exception caught\|error recorded" "$work/out"; then
  fail "errors at start: $(cat "$work/out")"
fi

# A second program on the same storage folder is told so and ends; the first goes on.
status=0
ASAN_OPTIONS=detect_leaks=0 timeout 60 "$host" --config "$work/sim/app.ini" >/dev/null 2>"$work/err" ||
  status=$?
[ "$status" -eq 1 ] || fail "a second program on the storage folder: exit $status"
grep -q "another tavrel_app already uses the storage folder $work/sim/storage" "$work/err" ||
  fail "the second program is not told why: $(cat "$work/err")"
kill -0 "$app_pid" 2>/dev/null || fail "the first program ended: $(cat "$work/out")"

# A killed program leaves its lock file behind; the next start takes it over and shows its
# first screen.
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
"$host" --config "$work/sim/app.ini" >"$work/out" 2>&1 &
app_pid=$!
for _ in $(seq 300); do
  [ "$(grep -c " screen: SplashScreen$" "$log")" -ge 2 ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[ "$(grep -c " screen: SplashScreen$" "$log")" -ge 2 ] ||
  fail "the lock of a killed program was not taken over: $(cat "$work/out")"
echo "PASS"
