#!/usr/bin/env bash
# The real host at a display scale (QT_SCALE_FACTOR, set by the test's environment) starts,
# draws its splash and reaches the sign-in screen, and keeps running.
set -euo pipefail
host=$1
simulator=$2
work=$(mktemp -d)
trap 'kill "${sim_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
fail() { echo "FAIL at scale ${QT_SCALE_FACTOR:-1}: $*" >&2; exit 1; }

mkdir "$work/sim"
coproc SIM { exec "$simulator" --dir "$work/sim" --capture-port 0 2>/dev/null; }
sim_pid=$SIM_PID
read -r -t 30 line <&"${SIM[0]}" && [ "$line" = ready ] || fail "the simulator did not start"

"$host" --config "$work/sim/app.ini" >"$work/out" 2>&1 &
app_pid=$!
# The splash holds the screen for two seconds; the sign-in screen follows.
for _ in $(seq 1 300); do
  grep -q "^screen: LoginScreen" "$work/out" && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null || fail "the host ended: $(cat "$work/out")"
grep -q "^screen: LoginScreen" "$work/out" || fail "no sign-in screen: $(cat "$work/out")"
if grep -q "runtime error\|AddressSanitizer\|Exception caught\|error recorded" "$work/out"; then
  fail "errors at start: $(cat "$work/out")"
fi
echo "PASS"
