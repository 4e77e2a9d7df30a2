# shellcheck shell=bash
# Steps shared by the tests that run the packaged program under Wine against the native
# simulator (scripts/test-windows-program, scripts/test-msi). Sourced; expects $wine, $work
# (a scratch folder) and a running X display, and uses $app_pid and $window once set.

step() { echo "-- $*"; }
winepath_of() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
winepath_unix_of() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# Stops the test with the window as it was (failure.png in $work, or in $failure_dir when
# set, and a rough picture of it in the output) and the ends of the program's and the
# simulator's logs.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${window:-}" ] && xwd -silent -id "$window" -out "$work/failure.xwd" 2>/dev/null; then
    local shot="${failure_dir:-$work}/failure.png"
    echo "the window at the failure: $shot" >&2
    python3 tests/host/windows/check_screenshot.py --text 100 "$work/failure.xwd" "$shot" >&2 || true
  fi
  if [ -f "$work/app.log" ]; then
    echo "program log:" >&2
    grep -a -v ':trace:chain:' "$work/app.log" | tail -40 >&2
    echo "the last certificate chains Wine built for the program:" >&2
    grep -a -E ':trace:chain:.*(checking chain with|issued by|error status)' "$work/app.log" |
      tail -12 >&2
  fi
  if [ -n "${trusted_thumbprint:-}" ]; then
    if "$wine" reg query "$(root_store_key)\\$trusted_thumbprint" >/dev/null 2>&1; then
      echo "the simulator's CA is in the machine's Root store" >&2
    else
      echo "the simulator's CA is missing from the machine's Root store" >&2
    fi
  fi
  if [ -s "$work/sim.log" ]; then
    echo "simulator log:" >&2
    tail -20 "$work/sim.log" >&2
  fi
  exit 1
}

# The program runs with Wine's trace of the certificate chains it builds, so that a failed
# TLS check can be told from a sign-in that never went out.
program_winedebug=-all,trace+chain

poll() { # SECONDS COMMAND...: until the command succeeds (status 0) or the time is up (1)
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 4; i++)); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    if [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null; then
      fail "the program ended while waiting for: $*"
    fi
    sleep 0.25
  done
  return 1
}
wait_for() { # SECONDS DESCRIPTION COMMAND...: until the command succeeds, while the program runs
  local seconds=$1 description=$2
  shift 2
  poll "$seconds" "$@" || fail "no $description after $seconds s"
}

root_store_key() { # [HIVE]: the machine Root store's certificates, under HKLM or HIVE
  echo "${1:-HKLM}\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates"
}

# Wine's PFXImportCertStore cannot read a PKCS #12 file that holds certificates without a
# private key, which is how Qt's Schannel backend hands the configured CA certificates to
# Windows: under Wine they are lost and the simulator's certificate has no issuer. Trusting
# the simulator's CA in the machine's Root store, as an administrator would, leaves the
# program's certificate checks as they are. The entry is removed when the test ends.
trust_in_machine_root_store() { # CA.pem
  local registry="$work/trusted-ca.reg"
  trusted_thumbprint=$(python3 - "$1" "$registry" "$(root_store_key HKEY_LOCAL_MACHINE)" <<'EOF'
import hashlib, ssl, struct, sys
der = ssl.PEM_cert_to_DER_cert(open(sys.argv[1], encoding="ascii").read())
thumbprint = hashlib.sha1(der).hexdigest().upper()
# A stored certificate: property 32 (the encoded certificate), encoding 1, length, bytes.
blob = struct.pack("<III", 32, 1, len(der)) + der
with open(sys.argv[2], "w", encoding="ascii", newline="\r\n") as out:
    out.write("Windows Registry Editor Version 5.00\n\n")
    out.write("[" + sys.argv[3] + "\\" + thumbprint + "]\n")
    out.write('"Blob"=hex:' + ",".join("%02x" % byte for byte in blob) + "\n")
print(thumbprint)
EOF
  )
  "$wine" reg import "$(winepath_of "$registry")" >/dev/null 2>&1 ||
    fail "cannot add the simulator's CA to the Root store"
}
# Right before the program starts: the entry is in the Root store the program will read.
expect_trusted_in_machine_root_store() {
  "$wine" reg query "$(root_store_key)\\$trusted_thumbprint" >/dev/null 2>&1 ||
    fail "the simulator's CA is missing from the machine's Root store before the program starts"
}
untrust_in_machine_root_store() {
  if [ -n "${trusted_thumbprint:-}" ]; then
    "$wine" reg delete "$(root_store_key)\\$trusted_thumbprint" /f >/dev/null 2>&1 || true
    trusted_thumbprint=
  fi
}

simulator_requests() { # REQUEST_LOG SERVICE PATH: the logged requests to PATH, one JSON a line
  python3 - "$@" <<'EOF'
import json, sys
with open(sys.argv[1], encoding="utf-8") as log:
    for line in log:
        entry = json.loads(line)
        if entry["service"] == sys.argv[2] and entry["path"] == sys.argv[3]:
            print(json.dumps(entry))
EOF
}

# Signs in through the sign-in screen of $window with the simulator's first user, with the
# pointer and keys of the X server's test extension (Wine ignores synthetic X events), and
# waits until the program stored the user and holds the session's token. A second attempt
# retypes both fields, in case a busy machine lost a key of the first.
sign_in() { # SIMULATOR_DIR
  local users="$1/users.json" password attempt tokens stored
  tokens=$(log_count 'token: <withheld>')
  stored=$(log_count 'setJsonObjectInPrefs userObj')
  signed_in_user=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["user_name"])' "$users")
  password=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["password"])' "$users")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for attempt in 1 2; do
    # 88 pixels below the top of the client area is inside the user name field; the first
    # click makes the window active, the second puts the focus in the field.
    for _ in 1 2; do
      xdotool mousemove $((X + WIDTH / 2)) $((Y + 88)) click 1
      sleep 1
    done
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "$signed_in_user"
    xdotool key --delay 50 Tab ctrl+a
    xdotool type --delay 50 "$password"
    xdotool key --delay 50 Return
    if poll 45 log_has_at_least 'token: <withheld>' $((tokens + 1)); then
      break
    fi
    [ "$attempt" = 2 ] || echo "(no sign-in after 45 s; typing the credentials again)"
  done
  grep -q -F '"/app/login_auth"' "$1/requests.jsonl" || fail "no sign-in request reached the simulator"
  wait_for 15 "signed-in session" log_has_at_least 'token: <withheld>' $((tokens + 1))
  wait_for 15 "stored user" log_has_at_least 'setJsonObjectInPrefs userObj' $((stored + 1))
}

# Asks for the next product from the home screen, whose main button has the focus once it
# shows, and waits until the simulator logged the lookup. Enter again if the first came
# before the screen did.
look_up_product() { # SIMULATOR_DIR
  local attempt
  for attempt in 1 2 3; do
    sleep 2
    xdotool key --delay 50 Return
    if poll 15 grep -q -F '"/app/image_check_desktop"' "$1/requests.jsonl"; then
      return
    fi
  done
  fail "no lookup request after three presses of Enter on the home screen"
}

log_count() { # TEXT: how many lines of the program's log hold TEXT
  grep -a -c -F "$1" "$work/app.log" || true
}
log_has_at_least() { # TEXT COUNT
  [ "$(log_count "$1")" -ge "$2" ]
}
request_count() { # REQUEST_LOG PATH
  grep -a -c -F "\"path\":\"$2\"" "$1" || true
}
requests_at_least() { # REQUEST_LOG PATH COUNT
  [ "$(request_count "$1" "$2")" -ge "$3" ]
}

# Twenty times: Enter on the product details opens the camera screen, whose capture tile then
# has the focus; that key's repeat, character or release must not take a photograph. The key
# is held as a person holds it (150 ms), every other time until the camera screen shows and
# 800 ms beyond, so that the display's repeats (from 660 ms) reach the tile on any machine.
# Escape goes back; its arrival on the details proves the keys before it were handled.
one_key_one_action() { # SIMULATOR_DIR
  local requests="$1/requests.jsonl" captures round cameras details
  wait_for 30 "product details" log_has_at_least 'screen: UserDetailsScreen' 1
  captures=$(request_count "$requests" /CaptureImage)
  cameras=$(log_count 'screen: IndustrialCameraFileUploadScreen')
  details=$(log_count 'screen: UserDetailsScreen')
  for round in $(seq 1 20); do
    xdotool keydown Return
    if ((round % 2)); then
      sleep 0.15
      xdotool keyup Return
    fi
    wait_for 30 "camera screen $round" log_has_at_least 'screen: IndustrialCameraFileUploadScreen' $((cameras + round))
    if ! ((round % 2)); then
      sleep 0.8
      xdotool keyup Return
    fi
    sleep 0.5
    xdotool key Escape
    wait_for 30 "product details after camera screen $round" log_has_at_least 'screen: UserDetailsScreen' $((details + round))
    [ "$(request_count "$requests" /CaptureImage)" = "$captures" ] ||
      fail "the Enter that opened camera screen $round took a photograph"
  done
}

# From the product details: the camera screen, then for each photograph Enter on the capture
# tile and, once the photograph is shown, Enter on "weiter"; ends on the home screen. The
# first capture screen with its photograph is kept as SCREENSHOT and must show a picture.
photograph_series() { # SIMULATOR_DIR TOTAL SCREENSHOT
  local requests="$1/requests.jsonl" total=$2 screenshot=$3 photo captures uploads cameras homes turn
  captures=$(request_count "$requests" /CaptureImage)
  uploads=$(request_count "$requests" /upload)
  cameras=$(log_count 'screen: IndustrialCameraFileUploadScreen')
  homes=$(log_count 'screen: HomeScreen')
  xdotool key Return
  for photo in $(seq 1 "$total"); do
    wait_for 60 "camera screen for photograph $photo" \
      log_has_at_least 'screen: IndustrialCameraFileUploadScreen' $((cameras + photo))
    sleep 0.5
    xdotool key Return
    wait_for 120 "photograph $photo shown" log_has_at_least "photograph $photo of $total shown" 1
    [ "$(request_count "$requests" /CaptureImage)" = $((captures + photo)) ] ||
      fail "photograph $photo took $(($(request_count "$requests" /CaptureImage) - captures - photo + 1)) captures"
    # "weiter" takes keys only once the photograph has been on the screen for a moment.
    sleep 1
    if [ "$photo" = 1 ]; then
      xwd -silent -id "$window" -out "$work/camera.xwd"
      python3 tests/host/windows/check_screenshot.py --min-colours 1000 "$work/camera.xwd" "$screenshot" ||
        fail "the capture screen shows no photograph (see $screenshot)"
    fi
    xdotool key Return
    wait_for 120 "upload of photograph $photo" log_has_at_least "upload of photograph $photo of $total" 1
    turn=$(grep -a -F "upload of photograph $photo of $total" "$work/app.log" | grep -c -F 'asked to turn' || true)
    if [ "$photo" -lt "$total" ]; then
      [ "$turn" = 1 ] || fail "no turn instruction with the upload of photograph $photo"
    else
      [ "$turn" = 0 ] || fail "a turn instruction with the last upload"
    fi
    wait_for 120 "upload request $photo" requests_at_least "$requests" /upload $((uploads + photo))
  done
  wait_for 120 "home screen after the series" log_has_at_least 'screen: HomeScreen' $((homes + 1))
  [ "$(request_count "$requests" /upload)" = $((uploads + total)) ] || fail "more uploads than photographs"
}

# From the home screen: log off (Tab from "Nächste" to it), then on the sign-in screen the
# help control (four Tabs from the user name: password, its eye, sign-in, help) opens the support form, which is filled in and
# sent by keyboard. The ticket must reach the simulator as typed, without sign-in credentials.
support_request_after_log_off() { # SIMULATOR_DIR
  local requests="$1/requests.jsonl" sign_ins supports
  sign_ins=$(log_count 'screen: LoginScreen')
  supports=$(request_count "$requests" /camera_web_support)
  xdotool key --delay 100 Tab Return
  wait_for 30 "sign-in screen after log off" log_has_at_least 'screen: LoginScreen' $((sign_ins + 1))
  sleep 0.5
  xdotool key --delay 100 Tab Tab Tab Tab Return
  wait_for 30 "support form" log_has_at_least 'screen: SupportScreen' 1
  sleep 0.5
  xdotool type --delay 50 "Kamera 2"
  xdotool key --delay 100 Tab
  xdotool type --delay 50 "Das Bild ist unscharf."
  xdotool key --delay 100 Tab Return
  wait_for 60 "support request" requests_at_least "$requests" /camera_web_support $((supports + 1))
  simulator_requests "$requests" support /camera_web_support | tail -n1 | python3 -c '
import json, sys
entry = json.load(sys.stdin)
body = entry["body"] or {}
if body.get("subject") != "Kamera 2" or body.get("text") != "Das Bild ist unscharf.":
    sys.exit("the ticket on the wire: %r" % body)
if "Authorization" in entry["headers"]:
    sys.exit("the ticket carried sign-in credentials")
' || fail "the support request is not the ticket typed"
  wait_for 30 "sign-in screen after the ticket" log_has_at_least 'screen: LoginScreen' $((sign_ins + 2))
}

# The alternate views are reached when the classification service answers 403: the lookup
# from the home screen then leaves the alternate sign-in page alone. Signed in there, the
# settings' language choice switches to Romanian; confirmed, the program starts again at the
# splash with Romanian in force, and keeps the choice. The sign-in screen after the restart is
# kept as SCREENSHOT (its texts are the same in every language; the notices are not).
romanian_through_the_alternate_views() { # SIMULATOR_DIR PREFERENCES SCREENSHOT
  local users="$1/users.json" control user password sign_ins splashes
  sign_ins=$(log_count 'screen: LoginScreen')
  splashes=$(log_count 'screen: SplashScreen')
  control=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["control_url"])' "$1/control.json")
  user=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["user_name"])' "$users")
  password=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["password"])' "$users")
  curl -s -f --noproxy '*' -d '{"endpoint": "app/image_check_desktop", "status": 403}' "$control/__sim/fault" >/dev/null ||
    fail "the simulator took no fault"
  xdotool key Return
  wait_for 30 "alternate sign-in page" log_has_at_least 'screen: LoginPage' 1
  xdotool type --delay 50 "$user"
  xdotool key Tab
  xdotool type --delay 50 "$password"
  # Typing does not redraw the page, its eye does: pressed twice, the password stays hidden and
  # the sign-in button is enabled.
  xdotool key --delay 100 Tab Return Return Tab Return
  wait_for 60 "alternate home" log_has_at_least 'screen: mobile::HomeScreen' 1
  xdotool key --delay 100 Tab Tab Return
  wait_for 30 "settings" log_has_at_least 'screen: SettingsScreen' 1
  xdotool key --delay 100 Tab Return
  wait_for 30 "language choice" log_has_at_least 'screen: ChangeQuestionsLanguageScreen' 1
  # From Back into the languages, one tab stop at the checked DE; the arrows choose EN, then RO;
  # then "Confirm", and in the dialog from "No" to "Yes".
  xdotool key --delay 100 Tab Down Down
  xdotool key --delay 100 Tab Return
  wait_for 30 "confirmation dialog" log_has_at_least 'screen: DialogBarrier' 1
  sleep 0.5
  xdotool key --delay 100 Tab Return
  wait_for 30 "restart at the splash" log_has_at_least 'screen: SplashScreen' $((splashes + 1))
  wait_for 60 "sign-in screen after the restart" log_has_at_least 'screen: LoginScreen' $((sign_ins + 1))
  # The language in force is logged when it changes; the restart comes after it.
  grep -a -E '^(ro_RO|screen: SplashScreen)'$'\r''?$' "$work/app.log" | tail -n2 | tr -d '\r' |
    paste -s -d ' ' | grep -q -x -F 'ro_RO screen: SplashScreen' ||
    fail "the restart did not follow the change to ro_RO"
  wait_for 15 "ro_RO stored" grep -a -q -E '^locale=ro_RO' "$2"
  sleep 1
  xwd -silent -id "$window" -out "$work/romanian.xwd"
  python3 tests/host/windows/check_screenshot.py "$work/romanian.xwd" "$3" ||
    fail "the sign-in screen after the restart was not drawn (see $3)"
}

# From the home screen: the next product looked up and its details shown.
next_product() {
  local details
  details=$(log_count 'screen: UserDetailsScreen')
  sleep 1
  xdotool key Return
  wait_for 30 "product details" log_has_at_least 'screen: UserDetailsScreen' $((details + 1))
}

# From the product details: Enter opens the camera screen.
open_camera() {
  local cameras
  cameras=$(log_count 'screen: IndustrialCameraFileUploadScreen')
  sleep 0.5
  xdotool key Return
  wait_for 60 "camera screen" log_has_at_least 'screen: IndustrialCameraFileUploadScreen' $((cameras + 1))
}

# On a camera screen: Enter takes the photograph, and once it is shown, Enter on "weiter"
# uploads it, until the gateway has stored it (the series' log line).
store_photograph() { # PHOTO TOTAL
  local shown stored
  shown=$(log_count "photograph $1 of $2 shown")
  stored=$(log_count "series: photograph $1 of $2 stored")
  sleep 0.5
  xdotool key Return
  wait_for 120 "photograph $1 of $2 shown" log_has_at_least "photograph $1 of $2 shown" $((shown + 1))
  # "weiter" takes keys only once the photograph has been on the screen for a moment.
  sleep 1
  xdotool key Return
  wait_for 120 "photograph $1 of $2 stored" log_has_at_least "series: photograph $1 of $2 stored" $((stored + 1))
}

# In the middle of a series: the session's end is answered "not now" and, like a close, waits
# for the confirmation dialog, whose "no" keeps the program on its screen; a close answered
# "yes" closes the window. The process ending after its window is not this step's to judge: a
# process that outlives it is ended here (and named), one that ends must end with 0.
close_in_the_middle_of_a_series() { # CLOSE_WINDOW
  local dialogs cameras answer status
  dialogs=$(log_count 'screen: DialogBarrier')
  cameras=$(log_count 'screen: IndustrialCameraFileUploadScreen')
  answer=$("$wine" "$(winepath_of "$1")" end-session | tr -d '\r')
  [ "$answer" = 0 ] || fail "the session's end was allowed in the middle of a series: '$answer'"
  wait_for 30 "confirmation dialog at the session's end" log_has_at_least 'screen: DialogBarrier' $((dialogs + 1))
  sleep 0.5
  xdotool key Return
  wait_for 30 "camera screen after \"no\"" log_has_at_least 'screen: IndustrialCameraFileUploadScreen' $((cameras + 1))
  "$wine" "$(winepath_of "$1")"
  wait_for 30 "confirmation dialog at the close" log_has_at_least 'screen: DialogBarrier' $((dialogs + 2))
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before the answer"
  xdotool key --delay 100 Tab Return
  for _ in $(seq 1 120); do
    xdotool search --onlyvisible --name '^tavrel_app$' >/dev/null 2>&1 || break
    sleep 0.25
  done
  xdotool search --onlyvisible --name '^tavrel_app$' >/dev/null 2>&1 &&
    fail "the window stayed after \"yes\""
  for _ in $(seq 1 120); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.25
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "(the program's process outlived its window by 30 s; ended)"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
  else
    status=0
    wait "$app_pid" || status=$?
    [ "$status" = 0 ] || fail "the program ended with $status after \"yes\""
  fi
  app_pid=
}
