#!/usr/bin/env bash
# The real HID path end to end: tessaro-cli on hidapi-hidraw and libudev talks to simulated
# meters plugged in through uhid, inside a qemu guest (software emulation is enough). The guest
# is made here from Debian packages: the distribution's kernel (extracted, never installed),
# busybox-static, and the programs of this build with their shared libraries. The host first
# asks tessaro-meter-sim the same questions over the socket transport; the guest compares.
#
# Exit codes: 0 passed, 1 failed, 77 skipped because this machine cannot run it (the reason is
# printed). With CI=true or TESSARO_VM_REQUIRED=1 a machine that cannot run it fails instead.
set -euo pipefail

SKIP=77
CLI=
METER_SIM=
UHID_METER=
GUEST_INIT=
SCENARIO=
WORK=
CACHE=
while [ $# -gt 0 ]; do
    case "$1" in
        --cli) CLI=$2 ;;
        --meter-sim) METER_SIM=$2 ;;
        --uhid-meter) UHID_METER=$2 ;;
        --guest-init) GUEST_INIT=$2 ;;
        --scenario) SCENARIO=$2 ;;
        --work) WORK=$2 ;;
        --cache) CACHE=$2 ;;
        *) echo "run_vm_test.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for required in CLI METER_SIM UHID_METER GUEST_INIT SCENARIO WORK CACHE; do
    if [ -z "${!required}" ]; then
        echo "run_vm_test.sh: --${required,,} is missing" >&2
        exit 2
    fi
done

cannot_run() {
    if [ "${CI:-}" = true ] || [ "${TESSARO_VM_REQUIRED:-0}" = 1 ]; then
        echo "FAILED: the VM test must run here, but $*" >&2
        exit 1
    fi
    echo "SKIPPED: $*"
    exit "$SKIP"
}

# Meters of the scenario: the seed and stored samples of both kinds, and how many data packets
# each recording takes (30 sound samples or 20 light samples a packet).
SEED=11
SAMPLES=600
INTERVAL=60
SOUND_PACKETS=$(((SAMPLES + 29) / 30))
LIGHT_PACKETS=$(((SAMPLES + 19) / 20))
QEMU_SECONDS=${TESSARO_VM_SECONDS:-200}

for tool in qemu-system-x86_64 cpio gzip dpkg-deb apt-get ldd od timeout; do
    command -v "$tool" >/dev/null 2>&1 ||
        cannot_run "$tool is not installed (scripts/setup-env.sh installs the VM test's packages)"
done
BUSYBOX=/bin/busybox
if [ ! -x "$BUSYBOX" ] || ldd "$BUSYBOX" >/dev/null 2>&1; then
    cannot_run "no static busybox at $BUSYBOX (Debian package busybox-static)"
fi

# The guest's kernel and HID modules, from the kernel package the metapackage names, kept in the
# build tree so that later runs need no download.
fetch_kernel() {
    local download="$CACHE/download"
    rm -rf "$download"
    mkdir -p "$download"
    if ! (cd "$download" && apt-get download -q linux-image-amd64 >/dev/null 2>&1); then
        # The package lists may be missing or old; root can bring them up to date once.
        [ "$(id -u)" -eq 0 ] && apt-get update -q >/dev/null 2>&1 || return 1
        (cd "$download" && apt-get download -q linux-image-amd64 >/dev/null 2>&1) || return 1
    fi
    local depends image version
    depends=$(dpkg-deb -f "$download"/linux-image-amd64_*.deb Depends)
    # "linux-image-6.1.0-NN-amd64 (= VERSION)": exactly that image, never a glob over versions.
    image=$(sed -n 's/^\(linux-image-[0-9][^ ,]*-amd64\) (= \([^)]*\)).*/\1/p' <<<"$depends")
    version=$(sed -n 's/^\(linux-image-[0-9][^ ,]*-amd64\) (= \([^)]*\)).*/\2/p' <<<"$depends")
    [ -n "$image" ] && [ -n "$version" ] || return 1
    echo "guest kernel: $image $version"
    (cd "$download" && apt-get download -q "$image=$version" >/dev/null 2>&1) || return 1
    dpkg-deb -x "$download/${image}_"*.deb "$download/root"
    local modules="$download/root/lib/modules"
    local hid
    hid=$(echo "$modules"/*/kernel/drivers/hid)
    mkdir -p "$CACHE/kernel.new"
    cp "$download/root/boot/vmlinuz-"* "$CACHE/kernel.new/vmlinuz"
    local module
    for module in hid hid-generic uhid; do
        cp "$hid/$module.ko" "$CACHE/kernel.new/" || return 1
    done
    echo "$image $version" >"$CACHE/kernel.new/VERSION"
    rm -rf "$CACHE/kernel" "$download"
    mv "$CACHE/kernel.new" "$CACHE/kernel"
}
mkdir -p "$CACHE"
if [ ! -f "$CACHE/kernel/VERSION" ]; then
    fetch_kernel || {
        rm -rf "$CACHE/download" "$CACHE/kernel.new"
        cannot_run "the kernel package could not be downloaded with apt-get (run apt-get update)"
    }
fi
echo "guest kernel (cached): $(cat "$CACHE/kernel/VERSION")"

rm -rf "$WORK"
mkdir -p "$WORK"
export TZ=UTC0
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset TESSARO_HID

# --- What the socket simulator answers -------------------------------------------------------
REF="$WORK/root/ref"
mkdir -p "$REF/sound" "$REF/light" "$REF/both"
# Whatever runs in the background (the simulator, a download, the guest) is ended and waited
# for however the test ends, also when it fails or is interrupted.
SIM_PID=
DOWNLOAD_PID=
QEMU_PID=
stop_sim() {
    if [ -n "$SIM_PID" ]; then
        kill "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
        SIM_PID=
    fi
}
stop_all() {
    local pid
    for pid in $DOWNLOAD_PID $QEMU_PID; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    DOWNLOAD_PID=
    QEMU_PID=
    stop_sim
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

start_sim() {
    local socket="$WORK/sim.sock"
    rm -f "$socket"
    "$METER_SIM" --socket "$socket" --samples "$SAMPLES" --seed "$SEED" "$@" >"$WORK/sim.log" &
    SIM_PID=$!
    local tries=0
    until [ -S "$socket" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || { echo "tessaro-meter-sim did not start" >&2; exit 1; }
        sleep 0.05
    done
    export TESSARO_HID="unix:$socket"
}

# The device time at which a downloaded recording ended: its start time (at offset 71 of the
# parameter block behind the 8-byte head, little-endian) plus the samples' span.
end_time_of() {
    local start
    start=$(od -An -tu4 -j 79 -N 4 --endian=little "$1" | tr -d ' ')
    echo $((start + SAMPLES * INTERVAL))
}

for kind in sound light; do
    start_sim --meter "$kind"
    "$CLI" status >"$REF/$kind/status.txt"
    "$CLI" params >"$REF/$kind/params.txt"
    "$CLI" params --record >"$REF/$kind/record.txt"
    "$CLI" download -o "$REF/$kind/download.TRec" >/dev/null
    stop_sim
    # Pulled out at a middle packet: the simulator goes away while a slowed-down download is
    # among its packets. Each call takes at least 150 ms, so the packets cannot begin before
    # 1.2 s (open, stop, parameters) nor end before 7 s; a busy machine only makes them later.
    start_sim --meter "$kind" --latency-ms 150
    "$CLI" download -o "$WORK/unplugged.TRec" >/dev/null 2>"$REF/$kind/unplug.err" &
    DOWNLOAD_PID=$!
    sleep 2.5
    stop_sim
    code=0
    wait "$DOWNLOAD_PID" || code=$?
    DOWNLOAD_PID=
    echo "$code" >"$REF/$kind/unplug.code"
    if [ -e "$WORK/unplugged.TRec" ]; then
        echo "over the socket transport an unplugged download left a file" >&2
        exit 1
    fi
done
start_sim --meter sound --meter light
"$CLI" --device 0 download -o "$REF/both/sound.TRec" >/dev/null
"$CLI" --device 1 download -o "$REF/both/light.TRec" >/dev/null
stop_sim
unset TESSARO_HID

cat >"$REF/vars.sh" <<EOF
SEED=$SEED
SAMPLES=$SAMPLES
SOUND_PACKETS=$SOUND_PACKETS
LIGHT_PACKETS=$LIGHT_PACKETS
END_SOUND=$(end_time_of "$REF/sound/download.TRec")
END_LIGHT=$(end_time_of "$REF/light/download.TRec")
END_BOTH=$(end_time_of "$REF/both/sound.TRec")
EOF

# --- The guest's initramfs --------------------------------------------------------------------
ROOT="$WORK/root"
mkdir -p "$ROOT"/{bin,dev,proc,sys,tmp,mods}
cp "$BUSYBOX" "$ROOT/bin/busybox"
ln -s busybox "$ROOT/bin/sh"
install -m 755 "$GUEST_INIT" "$ROOT/init"
install -m 755 "$SCENARIO" "$ROOT/scenario.sh"
cp "$CACHE/kernel/"*.ko "$ROOT/mods/"

# A program and the shared libraries it loads, at the paths the loader looks for them.
add_program() {
    local program=$1 name=$2
    if command -v strip >/dev/null 2>&1; then
        strip -o "$ROOT/bin/$name" "$program"
    else
        cp "$program" "$ROOT/bin/$name"
    fi
    local lib
    for lib in $(ldd "$program" | grep -o '/[^ ]*'); do
        [ -e "$ROOT$lib" ] && continue
        mkdir -p "$ROOT$(dirname "$lib")"
        cp -L "$lib" "$ROOT$lib"
    done
}
add_program "$CLI" tessaro-cli
add_program "$UHID_METER" tessaro-uhid-meter
if [[ "$(ldd "$CLI")" != *libhidapi-hidraw* ]]; then
    echo "tessaro-cli does not use hidapi-hidraw" >&2
    exit 1
fi
(cd "$ROOT" && find . | cpio -o -H newc --quiet | gzip -1) >"$WORK/initrd.gz"

# --- Boot ----------------------------------------------------------------------------------------
echo "booting the guest (software emulation, at most $QEMU_SECONDS s)"
started=$(date +%s)
status=0
# In the background and waited for, so that an interruption ends the guest at once rather than
# after the timeout (timeout passes the signal on to qemu).
timeout "$QEMU_SECONDS" qemu-system-x86_64 -m 512 -smp 1 -display none -no-reboot \
    -nodefaults -serial stdio -monitor none \
    -kernel "$CACHE/kernel/vmlinuz" -initrd "$WORK/initrd.gz" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 rdinit=/init" \
    </dev/null >"$WORK/console.log" 2>&1 &
QEMU_PID=$!
wait "$QEMU_PID" || status=$?
QEMU_PID=
echo "the guest ran $(($(date +%s) - started)) s"
tr -d '\r' <"$WORK/console.log" | sed -e '/^$/d' -e 's/^/guest: /'

if [ "$status" -eq 124 ]; then
    echo "FAILED: the guest did not power off within $QEMU_SECONDS s" >&2
    exit 1
fi
if grep -q '^VMTEST FAIL' "$WORK/console.log"; then
    echo "FAILED: $(grep -c '^VMTEST FAIL' "$WORK/console.log") check(s) failed in the guest" >&2
    exit 1
fi
if ! grep -q '^VMTEST END passed=[0-9]* failed=0' "$WORK/console.log"; then
    echo "FAILED: the guest did not finish the scenario (qemu exit $status)" >&2
    exit 1
fi
echo "passed"
