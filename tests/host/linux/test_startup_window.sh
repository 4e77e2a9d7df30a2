#!/usr/bin/env bash
# The start-up window on a display: a configuration file with three problems shows all three
# (the screenshot is kept as startup-error.png in the output folder), "Close" closes it and the
# program exits with 1.
# Usage: test_startup_window.sh HOST OUTPUT_FOLDER (runs itself on a virtual display of its own)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${TAVREL_OWN_DISPLAY:-}" ]; then
  TAVREL_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash "$0" "$@"
fi
host=$1
output=$2
work=$(mktemp -d)
trap 'kill "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM CI TAVREL_NO_ERROR_WINDOW
# Only the exit code is looked at: the host's every exit reports fontconfig's font list.
export ASAN_OPTIONS=detect_leaks=0

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/../startup_problems.sh"

cat >"$work/broken.ini" <<INI
[classification]
base_url=https://classify.example:8080/
[upload]
base_url=https://upload.example/
acess_key=k3y
[support]
base_url=support:800
[tls]
extra_ca_file=/nonexistent/ca.pem
[cloud]
api_key=AIzaSyA1234567890abcdefghijklmnopqrstuv
app_id=1:123456789012:web:abc
messaging_sender_id=123456789012
project_id=tavrel-test
auth_domain=tavrel-test.example
storage_bucket=tavrel-test.bucket
measurement_id=G-TEST
[storage]
dir=$work/storage
INI

"$host" --config "$work/broken.ini" 2>"$work/err" >/dev/null &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^tavrel_app$' | head -1) ||
  fail "no window: $(cat "$work/err")"
# Drawn a moment after it is mapped.
sleep 1
xwd -silent -id "$window" -out "$work/window.xwd"
python3 "$here/../windows/check_screenshot.py" "$work/window.xwd" "$output/startup-error.png" ||
  fail "the window is not drawn"
expect_startup_problems "$work/err"
kill -0 "$app_pid" 2>/dev/null || fail "the program did not wait for the window to be closed"

# "Close" has the keyboard.
xdotool mousemove --window "$window" 20 20
xdotool key Return
status=0
timeout 30 tail --pid="$app_pid" -f /dev/null || fail "the window did not close"
wait "$app_pid" || status=$?
[ "$status" -eq 1 ] || fail "exit $status after the window"
echo PASS
