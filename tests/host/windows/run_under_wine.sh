#!/bin/sh
# Runs a Windows test program under Wine in the build's own prefix.
# Usage: run_under_wine.sh WINE WINEPREFIX PROGRAM [ARGUMENTS...]
# Without a display it brings its own virtual one, large enough for the biggest window the
# tests make.
set -eu
wine=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all
# Neither .NET nor the HTML engine is needed, and installing them would mean downloads.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The Qt and compiler runtime libraries, from colon-separated unix folders.
if [ -n "${TAVREL_WINE_LIBRARY_PATH:-}" ]; then
  WINEPATH=$(printf '%s' "$TAVREL_WINE_LIBRARY_PATH" | tr ':' '\n' | sed 's|^|Z:|; s|/|\\|g' | paste -sd ';')
  export WINEPATH
fi

# The prefix is made once; a lock keeps parallel tests from making it twice.
mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    "$(dirname "$wine")/wineserver" -w
  fi
) 9>"$WINEPREFIX.lock"

if [ -n "${DISPLAY:-}" ]; then
  exec "$wine" "$@"
fi
# Wine's desktop process holds the display; it must end with this one.
exec xvfb-run -a -s "-screen 0 2560x1600x24" sh -c \
  '"$0" "$@"; status=$?; "$(dirname "$0")/wineserver" -k; exit $status' "$wine" "$@"
