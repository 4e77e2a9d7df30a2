# shellcheck shell=bash
# Steps shared by the tests that run the packaged program under Wine against the native
# simulator (scripts/test-windows-program, scripts/test-msi). Sourced; expects $wine, $work
# (a scratch folder) and a running X display, and uses $app_pid and $window once set.

step() { echo "-- $*"; }
winepath_of() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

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
  local users="$1/users.json" password attempt
  signed_in_user=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["user_name"])' "$users")
  password=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["password"])' "$users")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for attempt in 1 2; do
    # The user name field is centred 88 pixels below the top of the client area; the first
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
    if poll 45 grep -q -F 'token: <withheld>' "$work/app.log"; then
      break
    fi
    [ "$attempt" = 2 ] || echo "(no sign-in after 45 s; typing the credentials again)"
  done
  grep -q -F '"/app/login_auth"' "$1/requests.jsonl" || fail "no sign-in request reached the simulator"
  wait_for 15 "signed-in session" grep -q -F 'token: <withheld>' "$work/app.log"
  wait_for 15 "stored user" grep -q -F 'setJsonObjectInPrefs userObj' "$work/app.log"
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
