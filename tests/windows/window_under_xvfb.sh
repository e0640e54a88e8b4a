#!/usr/bin/env bash
# tessaro.exe --simulate=sound in a real X server (Xvfb with openbox) under Wine: it starts, connects
# to the simulated meters and draws; a screenshot must not be blank. SHOT=FILE keeps it.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=${SHOT:-$work/window.png}

# The prefix's Wine desktop, if it was started without a display, would keep the window off the
# X server: start afresh inside it.
wineserver -k 2>/dev/null || true
wineserver -w
cat >"$work/run.sh" <<SCRIPT
set -e
openbox >/dev/null 2>&1 &
wine "$build/src/app/tessaro.exe" --simulate=sound >/dev/null 2>&1 &
app=\$!
sleep \${WINDOW_SECONDS:-15}
# Connect (Communication > Connect, Alt+C then Enter on its first item) and let it read.
xdotool search --sync --name "Tessaro Communication Tool" windowactivate --sync >/dev/null 2>&1 || true
xdotool key alt+c Return
sleep 6
xdotool key Return  # the "Connected" message
sleep 3
import -window root "$shot"
kill \$app 2>/dev/null || true
wineserver -k 2>/dev/null || true
SCRIPT
xvfb-run -a -s '-screen 0 1280x900x24' bash "$work/run.sh"
[ -s "$shot" ] || { echo "FAILED: no screenshot" >&2; exit 1; }
# A blank screen has one colour; the window has its frame, texts, lists and the meter picture.
colours=$(convert "$shot" -format '%k' info:)
echo "screenshot: $colours colours"
if [ "$colours" -lt 50 ]; then
    echo "FAILED: the screen is blank ($colours colours)" >&2
    exit 1
fi
