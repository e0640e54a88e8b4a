#!/bin/sh
# Drives File > Open of a built program under Xvfb through the accessibility tree and xdotool:
#   tests/widgets/open_dialog_gui.sh build/src/app/tessaro [folder for screenshots]
# Needs xvfb, xauth, openbox, dbus, at-spi2-core, python3-pyatspi, xdotool, imagemagick.
set -eu
program=$(realpath "$1")
shots=${2:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$work/rec"
chmod 700 "$work/runtime"
"$(dirname "$program")/../cli/tessaro-cli" --simulate=sound download -o "$work/day.TRec" >/dev/null
cp "$work/day.TRec" "$work/rec/$(printf 'caf\351.TRec')"
cp "$work/day.TRec" "$work/rec/plain.TRec"
mkdir "$work/rec/$(printf 'd\377')"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
xvfb-run -a -s '-screen 0 1280x900x24' dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & sleep 1
  openbox & sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1" & program=$!
  /usr/bin/python3 "$2" "$3" "$4"; status=$?
  kill $program 2>/dev/null
  exit $status' sh "$program" "$here/open_dialog_gui.py" "$work/rec" "$shots"
