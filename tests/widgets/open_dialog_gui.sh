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
trap 'exit 130' INT
trap 'exit 143' TERM HUP
mkdir -p "$work/config" "$work/runtime" "$work/rec"
chmod 700 "$work/runtime"
"$(dirname "$program")/../cli/tessaro-cli" --simulate=sound download -o "$work/day.TRec" >/dev/null
cp "$work/day.TRec" "$work/rec/$(printf 'caf\351.TRec')"
cp "$work/day.TRec" "$work/rec/plain.TRec"
mkdir "$work/rec/$(printf 'd\377')"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
# Everything started in the background is ended and waited for however the session ends: the
# program first, then the window manager and the accessibility bus.
xvfb-run -a -s '-screen 0 1280x900x24' dbus-run-session -- sh -c '
  pids=
  stop() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    pids=
  }
  trap stop EXIT
  trap "exit 130" INT
  trap "exit 143" TERM HUP
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON
  /usr/libexec/at-spi-bus-launcher --launch-immediately & pids="$!"
  sleep 1
  openbox & pids="$! $pids"
  sleep 1
  QT_QPA_PLATFORM=xcb "$1" & pids="$! $pids"
  status=0
  /usr/bin/python3 "$2" "$3" "$4" || status=$?
  exit $status' sh "$program" "$here/open_dialog_gui.py" "$work/rec" "$shots"
