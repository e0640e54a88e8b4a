#!/usr/bin/env bash
# Screenshots of the Windows program under Wine as a user goes through it, in Xvfb with openbox:
# the Meter view connected to a simulated sound level meter, Set Parameters, the download's Save
# dialog (Wine's own), the download under way and the Record view it ends in.
#   scripts/windows/screenshots.sh [BUILD_DIR [OUT_DIR]]   (defaults: build-win, docs/screenshots)
# Needs scripts/windows/build.sh first. The pictures are windows-*.png in OUT_DIR, cut to the
# main window. Not part of the CI run (it takes about two minutes, most of it Wine's Save dialog
# filling its folder tree): run it after changing a window, and look at the pictures.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/setup-env.sh
source scripts/windows/wine-env.sh

build=$(cd "${1:-build-win}" && pwd)
out=$(mkdir -p "${2:-docs/screenshots}" && cd "${2:-docs/screenshots}" && pwd)
source "$build/windows-prefixes.sh"
tessaro_private_env
tessaro_wine_prefix "$TESSARO_TMP/wine-shots" \
    $(tessaro_wine_dll_path "$TESSARO_WIN_LIBS" "$TESSARO_WIN_QT")
tessaro_wine_env QT_QPA_PLATFORM ""
# A Wine desktop started without a display (by the prefix's set-up) would keep every window off
# the X server: the prefix starts afresh inside it.
wineserver -k 2>/dev/null || true
wineserver -w
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/run.sh" <<SCRIPT
set -e
openbox >/dev/null 2>&1 &
wine "$build/src/app/tessaro.exe" --simulate=sound >"$work/app.log" 2>&1 &
app=\$!
shot() { sleep "\$2"; import -window root "$work/\$1.png"; }
keys() { xdotool key --delay 150 "\$@"; }
click() { xdotool mousemove "\$1" "\$2" click 1; }
# Waits for a window of that title and brings it forward.
window() { timeout 40 xdotool search --sync --name "\$1" windowactivate >/dev/null 2>&1 || true; }
sleep 15
window "Tessaro Communication Tool"
keys alt+c Return; sleep 6; keys Return  # Connect, then its "Connected" message
shot meter-view 3
# The Meter view's buttons, where openbox places the window (1000 x 700 in the middle).
click 718 201                             # Data Download
sleep 4
keys Return                               # "Are you sure to download data?": OK
shot download-progress 2
window "Save Record File"                 # the download done, Wine's Save dialog asks where
# Into the file name field (the dialog opens with the folder tree focused), once Wine has done
# with filling its folder tree, which is slow.
sleep 50
click 517 510; sleep 1
keys End shift+Home; xdotool type --delay 80 'C:\\users\\Büro 2027.TRec'; sleep 1
shot download-save-dialog 1
keys Return
shot record-view 10
click 185 167; sleep 3                    # the Meter view's tab
click 619 201                             # Set Param
shot set-parameters 6
keys Escape; sleep 2
kill \$app 2>/dev/null || true
wineserver -k 2>/dev/null || true
SCRIPT
xvfb-run -a -s '-screen 0 1280x900x24' bash "$work/run.sh"
# openbox puts the 1000 x 700 window here on a 1280 x 900 screen.
for name in meter-view download-progress download-save-dialog record-view set-parameters; do
    [ -s "$work/$name.png" ] || { echo "FAILED: no picture $name" >&2; exit 1; }
    convert "$work/$name.png" -crop 1000x700+140+80 +repage "$out/windows-$name.png"
done
ls -l "$out"/windows-*.png
