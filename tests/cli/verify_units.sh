#!/usr/bin/env bash
# The service files as systemd reads them: systemd-analyze verify on copies that run the
# tessaro-cli of this build (verify insists that the program exists).
#   verify_units.sh UNIT_FOLDER TESSARO_CLI
set -euo pipefail
units=${1:?unit folder}
cli=${2:?tessaro-cli}
if ! command -v systemd-analyze >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
        echo "systemd-analyze is missing (scripts/setup-env.sh installs systemd)" >&2
        exit 1
    fi
    echo "systemd-analyze is missing: the service files are not verified"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-units.XXXXXX")
trap 'rm -rf "$work"' EXIT
for unit in "$units"/*.service "$units"/*.timer; do
    sed "s|/usr/bin/tessaro-cli|$cli|g" "$unit" >"$work/$(basename "$unit")"
done
# The download service's command line and the monitor's must be ones tessaro-cli takes.
grep -q '^ExecStart=.* monitor --config ' "$work/tessaro-monitor.service"
grep -q '^ExecStart=.* download --archive --restart$' "$work/tessaro-download.service"
systemd-analyze verify --man=no "$work"/*.service "$work"/*.timer
echo "service files verified"
