#!/usr/bin/env bash
# Makes the Debian package from a configured build folder and checks it as a user would get it:
# what it holds and where, its control fields, the programs run from an extracted copy with the
# system's libraries, the man pages, the AppStream and desktop files, the maintainer script and
# lintian (errors fail, warnings are shown).
#
#   tests/package/package_test.sh BUILD_DIR [PACKAGE.deb]
#
# Without PACKAGE.deb, cpack makes it (which first builds what is out of date in BUILD_DIR).
# Needs the tools in TESSARO_PACKAGE_TOOLS of scripts/setup-env.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: package_test.sh BUILD_DIR [PACKAGE.deb]}
build=$(cd "$build" && pwd)
deb=${2:-}
started=$SECONDS

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "-- $*"; }

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps file man lintian appstreamcli desktop-file-validate \
    readelf gzip; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "package_test: missing ${missing[*]} (scripts/setup-env.sh: TESSARO_PACKAGE_TOOLS)" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-package.XXXXXX")
# The simulator's own PID (never a subshell's): ended and waited for however the test ends, so
# that neither it nor its socket outlives the run.
sim_pid=
stop_sim() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=
    fi
}
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT
# Interrupted, the script still leaves through the EXIT trap.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [ -z "$deb" ]; then
    step "cpack -G DEB"
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") \
        >"$work/cpack.log" 2>&1 || {
        cat "$work/cpack.log" >&2
        # The build cpack runs first, or the install, says what went wrong in its own log.
        find "$work/out" -name '*Output.log' -exec tail -n 40 {} + >&2 2>/dev/null || true
        exit 1
    }
    grep -i "warning" "$work/cpack.log" >&2 || true
    deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -n 1)
    [ -n "$deb" ] || { echo "cpack made no .deb" >&2; exit 1; }
fi
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# What the build says the version is, from the program the build made.
expected_version=$("$build/src/cli/tessaro-cli" --version | awk '{print $2}')

# ---------------------------------------------------------------------------------------------
step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessaro ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$expected_version" ] ||
    fail "Version '$(field Version)', the programs say '$expected_version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the programs link, as dpkg-shlibdeps finds them.
sed 's/, /\n/g' <<<"$depends" >"$work/depends"
# Names are extended regular expressions.
for lib in libc6 'libstdc\+\+6' libqt6widgets6 libqt6gui6 libqt6core6 libhidapi-hidraw0 \
    'libxlsxwriter[0-9]+' libudev1 zlib1g; do
    grep -Eq "^$lib \(>= [^)]+\)$" "$work/depends" || fail "Depends has no versioned $lib"
done
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ "$(field Description | sed -n 2p)" != "" ] || fail "the Description has no long text"

# ---------------------------------------------------------------------------------------------
step "contents"
dpkg-deb -c "$deb" >"$work/contents"
# Owner and group of every entry.
awk '$2 != "root/root" {print}' "$work/contents" >"$work/not-root"
[ ! -s "$work/not-root" ] || fail "entries not owned by root:$(cat "$work/not-root")"
# Directories 755, regular files 644, programs 755.
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {print}
     $1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" {print}' "$work/contents" \
    >"$work/modes"
[ ! -s "$work/modes" ] || fail "unusual modes:$(cat "$work/modes")"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$work/files"
# Every file must be in one of the package's places; caches the desktop's triggers build (MIME,
# icon and desktop databases) must never be shipped, nor anything of the build or the tests.
allowed='^(usr/bin/tessaro(-cli|-meter-sim)?'
allowed+='|usr/lib/udev/rules\.d/60-tessaro-meters\.rules'
allowed+='|usr/lib/systemd/user/tessaro-(monitor\.service|download\.service|download\.timer)'
allowed+='|usr/share/applications/tessaro\.desktop'
allowed+='|usr/share/mime/packages/tessaro\.xml'
allowed+='|usr/share/icons/hicolor/(scalable/apps/tessaro\.svg|[0-9]+x[0-9]+/apps/tessaro\.png)'
allowed+='|usr/share/metainfo/org\.tessaro\.tessaro\.metainfo\.xml'
allowed+='|usr/share/man/man1/tessaro(-cli|-meter-sim)?\.1\.gz'
allowed+='|usr/share/doc/tessaro/(copyright|changelog\.gz)'
allowed+='|usr/share/tessaro/Tessaro\(Help\)\.(mht|html))$'
grep -Ev "$allowed" "$work/files" >"$work/unexpected" || true
[ ! -s "$work/unexpected" ] || fail "files outside the package's places:
$(cat "$work/unexpected")"
for required in usr/bin/tessaro usr/bin/tessaro-cli usr/bin/tessaro-meter-sim \
    usr/lib/udev/rules.d/60-tessaro-meters.rules usr/share/applications/tessaro.desktop \
    usr/share/mime/packages/tessaro.xml usr/share/icons/hicolor/scalable/apps/tessaro.svg \
    usr/share/icons/hicolor/48x48/apps/tessaro.png \
    usr/share/metainfo/org.tessaro.tessaro.metainfo.xml \
    usr/share/man/man1/tessaro.1.gz usr/share/man/man1/tessaro-cli.1.gz \
    usr/share/man/man1/tessaro-meter-sim.1.gz usr/share/doc/tessaro/copyright \
    usr/share/doc/tessaro/changelog.gz "usr/share/tessaro/Tessaro(Help).mht"; do
    grep -Fxq "$required" "$work/files" || fail "missing $required"
done

# ---------------------------------------------------------------------------------------------
step "programs"
programs=(tessaro tessaro-cli tessaro-meter-sim)
for program in "${programs[@]}"; do
    binary=$root/usr/bin/$program
    [ -x "$binary" ] || { fail "$program is not executable"; continue; }
    description=$(file -b "$binary")
    [[ "$description" == *ELF* && "$description" == *", stripped"* ]] ||
        fail "$program is not a stripped ELF program: $description"
    if readelf -d "$binary" | grep -Eq 'RPATH|RUNPATH'; then
        fail "$program carries a library search path: $(readelf -d "$binary" | grep -E 'R(UN)?PATH')"
    fi
done

# The installed programs with nothing of the build or the session around them: no library path,
# no display, a fresh home.
# The run's mark (tests/leftover_processes.sh) is the one variable passed on: it means nothing to
# the programs.
mkdir -p "$work/home"
installed_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8)
if [ -n "${TESSARO_RUN_MARK:-}" ]; then installed_env+=(TESSARO_RUN_MARK="$TESSARO_RUN_MARK"); fi
run_installed() {
    "${installed_env[@]}" "$@"
}
for program in "${programs[@]}"; do
    if ! output=$(run_installed "$root/usr/bin/$program" --version 2>&1); then
        fail "$program --version failed: $output"
    elif [ "$output" != "$program $expected_version" ]; then
        fail "$program --version says '$output', expected '$program $expected_version'"
    fi
    if ! output=$(run_installed "$root/usr/bin/$program" --help 2>&1); then
        fail "$program --help failed: $output"
    elif ! grep -q "^Usage: $program " <<<"$output"; then
        fail "$program --help has no 'Usage: $program' line"
    fi
done

# The extracted simulator and command-line tool together: a meter served, listed, its recording
# downloaded and exported to a workbook.
# Started as a plain command (env execs the simulator), so that $! is the simulator itself; a
# shell function in the background would give the PID of a subshell instead.
socket=$work/meters.sock
"${installed_env[@]}" "$root/usr/bin/tessaro-meter-sim" --socket "$socket" --meter light \
    --samples 120 >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
    [ -S "$socket" ] && break
    sleep 0.05
done
cli() { run_installed "$root/usr/bin/tessaro-cli" --hid "unix:$socket" "$@"; }
if ! [ -S "$socket" ]; then
    fail "the installed tessaro-meter-sim did not listen: $(cat "$work/sim.log")"
elif ! listing=$(cli list 2>&1) || ! grep -q '^0,.*,7,sim:/meter/0/light$' <<<"$listing"; then
    fail "tessaro-cli list against the installed simulator: $listing"
elif ! output=$(cli download -o "$work/office.TRec" 2>&1 &&
    cli export "$work/office.TRec" -o "$work/office.xlsx" 2>&1); then
    fail "download and export with the installed programs: $output"
elif ! [ -s "$work/office.xlsx" ] || [ "$(head -c 2 "$work/office.xlsx")" != PK ]; then
    fail "the exported workbook is not a zip file"
fi
stop_sim

# ---------------------------------------------------------------------------------------------
step "man pages"
for program in "${programs[@]}"; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || continue
    # man -l reads the extracted page; -M finds it by name where the package put it.
    if ! MANWIDTH=100 MAN_DISABLE_SECCOMP=1 man --warnings -l "$page" >"$work/man.txt" \
        2>"$work/man.err"; then
        fail "man -l $program: $(cat "$work/man.err")"
        continue
    fi
    [ ! -s "$work/man.err" ] || fail "groff warnings in $program.1: $(cat "$work/man.err")"
    col -b <"$work/man.txt" >"$work/man.plain"
    grep -Eq "^ +$program +- [a-z]" "$work/man.plain" || fail "$program.1 has no NAME line"
    grep -q "^SYNOPSIS" "$work/man.plain" || fail "$program.1 has no SYNOPSIS"
    grep -q -- "--version" "$work/man.plain" || fail "$program.1 does not list --version"
    grep -q "^SEE ALSO" "$work/man.plain" || fail "$program.1 has no SEE ALSO"
    found=$(MAN_DISABLE_SECCOMP=1 man -M "$root/usr/share/man" -w 1 "$program" 2>&1) || true
    [ "$found" = "$page" ] || fail "man -M finds '$found' for $program, not $page"
done

# ---------------------------------------------------------------------------------------------
step "desktop entry, MIME type, AppStream"
desktop-file-validate "$root/usr/share/applications/tessaro.desktop" >"$work/desktop.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop.log")"
metainfo=$root/usr/share/metainfo/org.tessaro.tessaro.metainfo.xml
appstreamcli validate --no-net --strict --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
if grep -Eq '^(W|E|I|P):' "$work/appstream.log"; then
    fail "appstreamcli validate reports: $(cat "$work/appstream.log")"
fi
# The metadata points at what the package ships: its desktop entry, the record MIME type, the
# meter's USB id of the udev rule, and a release entry for this version.
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] ||
    fail "the metainfo launches '$launchable', which the package does not hold"
mediatype=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo")
grep -q "type=\"$mediatype\"" "$root/usr/share/mime/packages/tessaro.xml" ||
    fail "the metainfo's media type '$mediatype' is not the MIME type the package installs"
rule=$root/usr/lib/udev/rules.d/60-tessaro-meters.rules
vendor=$(grep -o 'idVendor}=="[0-9a-f]*"' "$rule" | cut -d'"' -f2)
product=$(grep -o 'idProduct}=="[0-9a-f]*"' "$rule" | cut -d'"' -f2)
modalias="usb:v${vendor^^}p${product^^}*"
grep -Fq "<modalias>$modalias</modalias>" "$metainfo" ||
    fail "the metainfo has no modalias $modalias for the udev rule's meter"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$expected_version" ] ||
    fail "the metainfo's newest release is '$newest', the package is $expected_version"

# ---------------------------------------------------------------------------------------------
step "maintainer scripts"
dpkg-deb -e "$deb" "$work/control"
# Installing into (or removing from) a chroot or an image must not fail when udev cannot be
# reached.
mkdir -p "$work/stub-bin"
printf '#!/bin/sh\necho "udevadm $*" >>"%s"\nexit 1\n' "$work/udevadm.calls" \
    >"$work/stub-bin/udevadm"
chmod 755 "$work/stub-bin/udevadm"
run_script() {
    script=$1
    shift
    PATH="$work/stub-bin:/usr/bin:/bin" "$work/control/$script" "$@" >"$work/script.log" 2>&1 ||
        fail "$script $* failed with a failing udevadm: $(cat "$work/script.log")"
}
# Each script, the actions dpkg runs it with, and the one that must re-trigger the meter's nodes:
# on install for the rule to give access, on removal for the access to go with the rule.
for entry in "postinst configure configure abort-upgrade" \
    "postrm remove remove purge upgrade failed-upgrade abort-install abort-upgrade disappear"; do
    set -- $entry
    script=$1
    trigger=$2
    shift 2
    if [ ! -x "$work/control/$script" ]; then
        fail "the package has no executable $script"
        continue
    fi
    sh -n "$work/control/$script" || fail "$script is not valid sh"
    for action in "$@"; do
        run_script "$script" "$action" 1.0
    done
    # With udev running (its control socket in a private /run), the script re-triggers the
    # hidraw nodes, and a udevadm that fails still leaves the package working.
    if unshare -m true 2>/dev/null; then
        rm -f "$work/udevadm.calls"
        export -f run_script fail
        export work failures script trigger
        unshare -m bash -c '
            set -e
            mount -t tmpfs tmpfs /run
            mkdir /run/udev
            perl -MIO::Socket::UNIX -e "IO::Socket::UNIX->new(Local => q{/run/udev/control},
                Type => SOCK_STREAM, Listen => 1) or die \$!"
            before=$failures
            run_script "$script" "$trigger"
            [ "$failures" -eq "$before" ]' || fail "$script $trigger with udev running"
        grep -q -- "^udevadm trigger .*--subsystem-match=hidraw" "$work/udevadm.calls" 2>/dev/null ||
            fail "$script $trigger did not trigger the hidraw nodes: $(cat "$work/udevadm.calls" \
                2>/dev/null)"
        # An upgrade keeps the rule: nothing to trigger then.
        if [ "$script" = postrm ]; then
            rm -f "$work/udevadm.calls"
            unshare -m bash -c '
                mount -t tmpfs tmpfs /run && mkdir /run/udev &&
                perl -MIO::Socket::UNIX -e "IO::Socket::UNIX->new(Local => q{/run/udev/control},
                    Type => SOCK_STREAM, Listen => 1) or die \$!" &&
                run_script postrm upgrade 1.0'
            [ ! -s "$work/udevadm.calls" ] || fail "postrm upgrade triggered udev"
        fi
    else
        echo "no mount namespace here: $script with udev running not tried"
    fi
done

# ---------------------------------------------------------------------------------------------
step "lintian"
# Errors fail the test; warnings are shown for whoever changes the package next.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian reports errors"
fi
grep -v '^running with root privileges' "$work/lintian.log" || true

echo "package test: $((SECONDS - started)) s"
if [ "$failures" -ne 0 ]; then
    echo "package test: $failures failure(s)" >&2
    exit 1
fi
echo "package test passed"
