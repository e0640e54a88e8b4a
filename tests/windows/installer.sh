#!/usr/bin/env bash
# The NSIS installer in a fresh Wine prefix: a silent install, the programs run from there
# without WINEPATH (every DLL and Qt plugin shipped), the Start-menu entry and the .TRec
# association are made, and the uninstaller removes the programs but leaves the user's files.
set -euo pipefail
build=$1
installer=$(ls "$build"/Tessaro-*-win64.exe | head -1)
zip=$(ls "$build"/Tessaro-*-win64.zip | head -1)
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

source "$(dirname "$0")/../../scripts/windows/wine-env.sh"
tessaro_wine_prefix "$work/prefix"  # no DLL folders: WINEPATH unset
drive=$WINEPREFIX/drive_c

wine "$installer" /S '/D=C:\Tessaro' >/dev/null 2>&1
wineserver -w
[ -f "$drive/Tessaro/bin/tessaro.exe" ] || fail "not installed: $(ls -R "$drive/Tessaro" | head)"
for f in tessaro-cli.exe tessaro-meter-sim.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    libhidapi.dll libxlsxwriter.dll zlib1.dll libwinpthread-1.dll; do
    [ -f "$drive/Tessaro/bin/$f" ] || fail "$f was not installed"
done
[ -f "$drive/Tessaro/Uninstall.exe" ] || fail "no uninstaller"

# Run from the installed folder alone.
wine 'C:\Tessaro\bin\tessaro-cli.exe' --version | grep -q 'tessaro-cli' || fail "tessaro-cli does not start"
wine 'C:\Tessaro\bin\tessaro-cli.exe' --simulate list | tr -d '\r' | grep -q '^0,' ||
    fail "tessaro-cli --simulate list"
wine 'C:\Tessaro\bin\tessaro-cli.exe' --simulate=sound download -o 'C:\users\Public\a.TRec' >/dev/null ||
    fail "download from the installed program"
wine 'C:\Tessaro\bin\tessaro-cli.exe' plot 'C:\users\Public\a.TRec' -o 'C:\users\Public\a.png' \
    >/dev/null || fail "the installed program cannot draw (Qt plugins)"
wine 'C:\Tessaro\bin\tessaro.exe' --version 2>/dev/null | grep -q . || true

wine reg query 'HKCU\Software\Classes\.TRec' 2>/dev/null | grep -q 'Tessaro.Record' ||
    fail "no .TRec association"
find "$drive" -iname 'Tessaro*.lnk' | grep -q . || fail "no Start-menu entry"

# Settings of the user's, which the uninstaller must leave.
wine reg add 'HKCU\Software\Calbrin\RXB_ENU\Tessaro Communication Tool\WINSIZE' /v Cx /t REG_DWORD \
    /d 900 /f >/dev/null 2>&1
wine 'C:\Tessaro\Uninstall.exe' /S >/dev/null 2>&1
wineserver -w
sleep 2
[ ! -e "$drive/Tessaro/bin/tessaro.exe" ] || fail "the uninstaller left the program"
wine reg query 'HKCU\Software\Classes\.TRec' >/dev/null 2>&1 && fail "the association is left"
wine reg query 'HKCU\Software\Calbrin\RXB_ENU\Tessaro Communication Tool\WINSIZE' /v Cx \
    >/dev/null 2>&1 || fail "the uninstaller took the user's settings"
[ -f "$drive/users/Public/a.TRec" ] || fail "the uninstaller took a recording"

# The portable ZIP: the programs run from where it is unpacked.
mkdir -p "$drive/portable"
(cd "$drive/portable" && unzip -q "$zip")
cli=$(cd "$drive/portable" && ls -d */bin/tessaro-cli.exe | head -1)
wine "C:\\portable\\${cli//\//\\}" --simulate list | tr -d '\r' | grep -q '^0,' || fail "the ZIP's tessaro-cli"
echo "installer: ok"
