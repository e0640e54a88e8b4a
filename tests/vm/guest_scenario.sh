#!/bin/sh
# The scenario the guest runs against meters on uhid, through tessaro-cli built on hidapi-hidraw
# and libudev. /ref holds what the host got from tessaro-meter-sim over the socket transport for
# the same meters (vars.sh: seed, samples, and the device time each recording ended at).
# Prints "VMTEST PASS name" or "VMTEST FAIL name: why" per check and "VMTEST END" last.
set -u
. /ref/vars.sh

PASSED=0
FAILED=0
METER_PID=
CLI=/bin/tessaro-cli
UHID_METER=/bin/tessaro-uhid-meter

pass() {
    echo "VMTEST PASS $1"
    PASSED=$((PASSED + 1))
}

fail() {
    echo "VMTEST FAIL $1: $2"
    FAILED=$((FAILED + 1))
    echo "  exit code $(cat /tmp/code 2>/dev/null); stdout:"
    sed 's/^/  | /' /tmp/out 2>/dev/null | head -n 20
    echo "  stderr:"
    sed 's/^/  | /' /tmp/err 2>/dev/null | head -n 20
}

# run NAME EXPECTED_CODE ARGS...: tessaro-cli ARGS, output in /tmp/out and /tmp/err. True when the
# exit code is the expected one; otherwise the check fails here.
run() {
    name=$1
    expected=$2
    shift 2
    "$CLI" "$@" >/tmp/out 2>/tmp/err
    echo $? >/tmp/code
    if [ "$(cat /tmp/code)" != "$expected" ]; then
        fail "$name" "exit code $(cat /tmp/code), expected $expected"
        return 1
    fi
    return 0
}

# Meters the host would list: waits until `tessaro-cli list` shows N of them (about 15 s at most).
wait_meters() {
    tries=0
    while [ "$tries" -lt 75 ]; do
        if [ "$("$CLI" list 2>/dev/null | wc -l)" -eq "$1" ]; then
            return 0
        fi
        tries=$((tries + 1))
        usleep 200000
    done
    return 1
}

# start_meter COUNT ARGS...: plugs meters in and waits until hidapi finds them.
start_meter() {
    count=$1
    shift
    "$UHID_METER" "$@" 2>>/tmp/meter.log &
    METER_PID=$!
    if ! wait_meters "$count"; then
        echo "VMTEST FAIL plug: $count meter(s) of '$*' never listed"
        FAILED=$((FAILED + 1))
        return 1
    fi
    return 0
}

stop_meter() {
    [ -n "$METER_PID" ] || return 0
    kill "$METER_PID" 2>/dev/null
    wait "$METER_PID" 2>/dev/null
    METER_PID=
    sed 's/^/  meter: /' /tmp/meter.log
    : >/tmp/meter.log
}
# A scenario that stops early still unplugs its meters before the guest powers off.
trap stop_meter EXIT

# same_record A B: equal byte for byte apart from the download time (bytes 4..7 of the header).
same_record() {
    [ -f "$1" ] && [ -f "$2" ] || return 1
    head -c 4 "$1" >/tmp/a.head
    head -c 4 "$2" >/tmp/b.head
    tail -c +9 "$1" >/tmp/a.tail
    tail -c +9 "$2" >/tmp/b.tail
    cmp -s /tmp/a.head /tmp/b.head && cmp -s /tmp/a.tail /tmp/b.tail
}

# The status keys that do not move with the clock or the live reading.
steady_status() {
    grep -E '^(RecordCount|Unit|Response|Weighting|Recording|ParamFlags),' "$1"
}

# value_of KEY FILE: the value of a Key,Value line.
value_of() {
    grep "^$1," "$2" | head -n 1 | cut -d, -f2-
}

one_meter() {
    kind=$1
    device_type=$2
    product=$3
    end_time=$4
    ref=/ref/$kind
    start_meter 1 --samples "$SAMPLES" --seed "$SEED" --start-time "$end_time" --meter "$kind" ||
        return

    if run "$kind list" 0 list; then
        line=$(cat /tmp/out)
        case "$line" in
            "0,$product,$device_type,/dev/hidraw"*) pass "$kind list" ;;
            *) fail "$kind list" "not one $product of type $device_type on hidraw" ;;
        esac
    fi

    if run "$kind status" 0 status; then
        steady_status /tmp/out >/tmp/steady
        steady_status "$ref/status.txt" >/tmp/steady.ref
        if cmp -s /tmp/steady /tmp/steady.ref; then
            pass "$kind status"
        else
            fail "$kind status" "differs from the socket simulator's"
        fi
    fi

    for mode in params record; do
        if [ "$mode" = record ]; then
            run "$kind params --record" 0 params --record || continue
        else
            run "$kind params" 0 params || continue
        fi
        if cmp -s /tmp/out "$ref/$mode.txt"; then
            pass "$kind $mode parameters"
        else
            fail "$kind $mode parameters" "differ from the socket simulator's"
        fi
    done

    if run "$kind download" 0 download -o "/tmp/$kind.TRec"; then
        if same_record "/tmp/$kind.TRec" "$ref/download.TRec"; then
            pass "$kind download"
        else
            fail "$kind download" "record file differs from the socket simulator's"
        fi
    fi

    # A clock far from the meter's, so that only set-time can bring the meter to it.
    date -s "2031-05-06 07:08:09" >/dev/null
    if run "$kind set-time" 0 set-time && run "$kind status after set-time" 0 status; then
        case "$(value_of DeviceTime /tmp/out)" in
            "06/05/2031 07:08:"*) pass "$kind set-time" ;;
            *) fail "$kind set-time" "the meter's clock did not follow" ;;
        esac
    fi

    if [ "$kind" = sound ]; then
        set -- low=40 high=95 response=slow weighting=c
    else
        set -- unit=fc low=5 high=200
    fi
    if run "$kind set-params" 0 set-params name="VM $kind" address=7 serial=VM0000007 \
        total=50 interval=2s start=immediately "$@"; then
        # The rows, then the outcome and how many stored samples the write erased.
        head -n -2 /tmp/out >/tmp/written
        tail -n 1 /tmp/out | grep -q '^Erased [0-9]* stored samples\.$' ||
            fail "$kind set-params" "no count of the samples erased"
        if run "$kind params read back" 0 params && cmp -s /tmp/out /tmp/written; then
            pass "$kind set-params"
        elif [ "$(cat /tmp/code)" = 0 ]; then
            fail "$kind set-params" "read back differs from what was written"
        fi
    fi

    if run "$kind status recording" 0 status &&
        [ "$(value_of Recording /tmp/out)" = 1 ] &&
        run "$kind stop" 0 stop &&
        run "$kind status stopped" 0 status; then
        if [ "$(value_of Recording /tmp/out)" = 0 ]; then
            pass "$kind stop"
        else
            fail "$kind stop" "still recording"
        fi
    elif [ "$(cat /tmp/code)" = 0 ]; then
        fail "$kind stop" "set-params started no recording"
    fi
    stop_meter
}

# Pulled out at a middle packet: the same outcome as the socket transport's, then plugged in
# again with its memory, the download works.
unplug_mid_download() {
    kind=$1
    end_time=$2
    packets=$3
    ref=/ref/$kind
    start_meter 1 --samples "$SAMPLES" --seed "$SEED" --start-time "$end_time" --meter "$kind" \
        --unplug-after-packets $((packets / 2)) --replug-after-ms 1500 || return
    rm -f /tmp/unplugged.TRec /tmp/replugged.TRec
    "$CLI" download -o /tmp/unplugged.TRec >/tmp/out 2>/tmp/err
    echo $? >/tmp/code
    if ! cmp -s /tmp/code "$ref/unplug.code"; then
        fail "$kind unplug mid-download" "exit code differs from the socket transport's"
    elif ! cmp -s /tmp/err "$ref/unplug.err"; then
        fail "$kind unplug mid-download" "message differs from the socket transport's"
    elif [ -e /tmp/unplugged.TRec ]; then
        fail "$kind unplug mid-download" "a file was left"
    else
        pass "$kind unplug mid-download"
    fi
    if ! wait_meters 1; then
        fail "$kind replug" "the meter did not come back"
    elif run "$kind download after replug" 0 download -o /tmp/replugged.TRec; then
        if same_record /tmp/replugged.TRec "$ref/download.TRec"; then
            pass "$kind download after replug"
        else
            fail "$kind download after replug" "record file differs"
        fi
    fi
    stop_meter
}

two_meters() {
    start_meter 2 --samples "$SAMPLES" --seed "$SEED" --start-time "$END_BOTH" \
        --meter sound --meter light || return
    run "two meters list" 0 list || { stop_meter; return; }
    sound=$(grep ',RXA Sound Level Logger,6,/dev/hidraw' /tmp/out | cut -d, -f1)
    light=$(grep ',RXB Light Logger,7,/dev/hidraw' /tmp/out | cut -d, -f1)
    if [ -n "$sound" ] && [ -n "$light" ] && [ "$sound" != "$light" ]; then
        pass "two meters list"
    else
        fail "two meters list" "not one sound and one light meter"
    fi
    if run "two meters need --device" 2 status && grep -q -- "--device" /tmp/err; then
        pass "two meters need --device"
    fi
    if run "two meters status" 0 --device "$light" status &&
        [ "$(value_of Unit /tmp/out)" = Lux ] &&
        run "two meters status" 0 --device "$sound" status &&
        [ "$(value_of Unit /tmp/out)" = dB ]; then
        pass "two meters status"
    elif [ "$(cat /tmp/code)" = 0 ]; then
        fail "two meters status" "a --device reached the other meter"
    fi
    for k in sound light; do
        eval "index=\$$k"
        if run "two meters download $k" 0 --device "$index" download -o "/tmp/both-$k.TRec"; then
            if same_record "/tmp/both-$k.TRec" "/ref/both/$k.TRec"; then
                pass "two meters download $k"
            else
                fail "two meters download $k" "record file differs from the socket simulator's"
            fi
        fi
    done
    stop_meter
}

# Gone while the link holds it open, back 1.5 s later: the polls in between fail, none hangs, and
# the watch takes the meter back.
vanish_while_open() {
    start_meter 1 --samples "$SAMPLES" --seed "$SEED" --meter sound \
        --unplug-after-reports 3 --replug-after-ms 1500 || return
    if run "vanish while open" 0 watch --interval 0.5 --count 12; then
        values=$(($(wc -l </tmp/out) - 1))
        if ! grep -q "Status query failed." /tmp/err; then
            fail "vanish while open" "no poll failed"
        elif [ "$values" -le 3 ]; then
            fail "vanish while open" "the meter was not taken back"
        else
            pass "vanish while open"
        fi
    fi
    stop_meter
}

# A meter that leaves a get-report unanswered: the call ends with a failure within seconds.
read_times_out() {
    start_meter 1 --samples "$SAMPLES" --seed "$SEED" --meter light --mute-after 0 || return
    before=$(date +%s)
    if run "read times out" 1 status; then
        took=$(($(date +%s) - before))
        echo "  status took ${took} s"
        if ! grep -q "can not read the meter's status" /tmp/err; then
            fail "read times out" "not the status failure"
        elif [ "$took" -gt 12 ]; then
            fail "read times out" "took ${took} s"
        else
            pass "read times out"
        fi
    fi
    stop_meter
}

# try_as WAY ARGS...: tessaro-cli ARGS the way one row of the lock table runs it, output in
# /tmp/out and /tmp/err, exit code in /tmp/code.
try_as() {
    way=$1
    shift
    case "$way" in
        listed) "$CLI" "$@" ;;
        runtime) XDG_RUNTIME_DIR=/tmp/other-runtime "$CLI" "$@" ;;
        no-runtime) env -u XDG_RUNTIME_DIR "$CLI" "$@" ;;
        # busybox su runs the command through the user's shell; its words are plain, no quoting.
        user) su -s /bin/sh meteruser -c "XDG_RUNTIME_DIR=/tmp/user-runtime $CLI $*" ;;
    esac >/tmp/out 2>/tmp/err
    echo $? >/tmp/code
}

# The meter held by one download: every other program is refused with the same message,
# whatever its user or environment, and a download killed outright lets the next one in. The
# lock is flock on the hidraw node, so the kernel's lock table shows it on that node's inode.
lock_on_node() {
    # Slow answers stretch the download over minutes; it is killed once the rows are done.
    start_meter 1 --samples 6000 --seed "$SEED" --meter sound --latency-ms 300 || return
    run "lock list" 0 list || { stop_meter; return; }
    node=$(cut -d, -f4 /tmp/out)
    # The package's udev rule opens the node to users; devtmpfs alone leaves it to root.
    chmod 0666 "$node"
    inode=$(stat -c %i "$node")
    mkdir -p /tmp/other-runtime /tmp/user-runtime
    chmod 700 /tmp/other-runtime
    mkdir -p /etc
    echo "meteruser:x:1000:1000::/tmp/user-runtime:/bin/sh" >>/etc/passwd
    echo "meteruser:x:1000:" >>/etc/group
    chown 1000:1000 /tmp/user-runtime
    chmod 700 /tmp/user-runtime
    if [ "$(su -s /bin/sh meteruser -c "id -u" 2>&1)" != 1000 ]; then
        fail "lock user" "su did not run a command as uid 1000"
    fi
    rm -f /tmp/held.TRec /tmp/second.TRec
    "$CLI" download -o /tmp/held.TRec >/tmp/held.out 2>/tmp/held.err &
    holder=$!
    tries=0
    # Held once the kernel lists the download's exclusive flock on the node's inode: before
    # that it reads the meter's state under a shared lock, and a status query then would only
    # share it (and could turn the download itself away as busy).
    until grep -q "FLOCK .*WRITE $holder [0-9a-f]*:[0-9a-f]*:$inode " /proc/locks; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ] || ! kill -0 "$holder" 2>/dev/null; then
            fail "lock held" "the download never locked $node (inode $inode)"
            sed 's/^/  locks: /' /proc/locks
            kill -9 "$holder" 2>/dev/null
            wait "$holder" 2>/dev/null
            stop_meter
            return
        fi
        usleep 100000
    done
    pass "lock held on $node"
    # hidapi names the node from sysfs (/dev/ + DEVNAME), so no program reaches it by a link
    # or any other spelling: there is no such row to run here.
    echo "  lock: no other spelling of $node: hidapi always lists it as /dev/hidrawN"
    for way in listed runtime no-runtime user; do
        for command in status download; do
            if [ "$command" = download ]; then
                try_as "$way" download -o /tmp/second.TRec
            else
                try_as "$way" status
            fi
            name="lock $way $command"
            if [ "$(cat /tmp/code)" = 0 ]; then
                fail "$name" "exit code 0 while another program holds the meter"
            elif ! grep -q "busy with another program" /tmp/err; then
                fail "$name" "not refused as busy"
            elif [ -e /tmp/second.TRec ]; then
                fail "$name" "a record file was written"
            else
                pass "$name"
            fi
        done
    done
    if ! kill -0 "$holder" 2>/dev/null; then
        fail "lock holder" "the download ended before the rows did: $(cat /tmp/held.err)"
    fi
    kill -9 "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
    if [ -e /tmp/held.TRec ]; then
        fail "lock after kill" "the killed download left a record file"
    elif run "lock after kill" 0 status; then
        pass "lock after kill"
    fi
    stop_meter
}

one_meter sound 6 "RXA Sound Level Logger" "$END_SOUND"
one_meter light 7 "RXB Light Logger" "$END_LIGHT"
unplug_mid_download sound "$END_SOUND" "$SOUND_PACKETS"
unplug_mid_download light "$END_LIGHT" "$LIGHT_PACKETS"
two_meters
vanish_while_open
read_times_out
lock_on_node
echo "VMTEST END passed=$PASSED failed=$FAILED"
