#!/bin/sh
# /init of the test guest: mounts what hidraw, uhid and libudev need, loads the HID modules, runs
# the scenario and powers the machine off. Everything it prints goes to the serial console, which
# the host reads.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
# The runtime folder of the session (the meter lock does not depend on it).
mkdir -p /tmp/runtime
chmod 700 /tmp/runtime
export XDG_RUNTIME_DIR=/tmp/runtime
export HOME=/tmp
export TZ=UTC0
for module in hid hid-generic uhid; do
    insmod "/mods/$module.ko" || echo "VMTEST FAIL boot: insmod $module"
done
if [ -c /dev/uhid ]; then
    sh /scenario.sh
else
    echo "VMTEST FAIL boot: no /dev/uhid"
fi
sync
poweroff -f
