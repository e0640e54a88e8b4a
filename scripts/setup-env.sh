# Shared by run.sh, test.sh and .ci/run: installs the Debian packages the build needs when any is
# missing, and gives tests a private, display-free environment. Source it; do not run it.
#
# TESSARO_NO_INSTALL=1 installs nothing (the packages are known to be there, or come another
# way). Where there is no apt, nothing is installed either; the needs are printed instead and
# CMake then says which of them it cannot find.

# libxlsxwriter's pkg-config file links zlib, which its -dev package does not pull in.
TESSARO_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev libhidapi-dev libudev-dev libxlsxwriter-dev zlib1g-dev
    libmosquitto-dev mosquitto systemd dbus
    libsqlite3-dev libpq-dev libssl-dev postgresql
    libgtest-dev libgmock-dev libbenchmark-dev unzip python3-openpyxl ccache help2man
    fonts-liberation2 fonts-wqy-microhei tzdata
    xvfb xauth openbox x11-utils
    poppler-utils
    qemu-system-x86 busybox-static cpio
)

# The Debian package and its checks (tests/package/package_test.sh, run by .ci/run).
TESSARO_PACKAGE_TOOLS=(
    dpkg-dev file man-db lintian appstream desktop-file-utils
)

# The fuzz targets (.ci/run, fuzz/run_long.sh) and their coverage report (fuzz/coverage_report.sh:
# llvm-profdata-14 and llvm-cov-14).
TESSARO_FUZZ_PACKAGES=(
    clang libclang-rt-14-dev llvm-14
)

# The Windows build (scripts/windows/build.sh, run by .ci/run): MinGW-w64, Wine to run the
# tests, NSIS for the installer; the libraries come from Debian's source packages (tcl makes
# SQLite's single source file, perl runs OpenSSL's build).
TESSARO_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev ninja-build dpkg-dev
    wine wine64 nsis fonts-liberation2 xvfb xauth openbox xdotool imagemagick unzip
    tcl perl make
)

# The same needs for a machine without apt, by what provides them.
TESSARO_NEEDS="CMake 3.25 or newer, make, a C++20 compiler (GCC 12 or Clang 14 and newer),
pkg-config, Qt 6 (Core, Gui, Widgets, Svg, PrintSupport), hidapi with its hidraw backend,
libudev (Linux), libxlsxwriter and zlib, libmosquitto (and the mosquitto broker for the tests), SQLite 3, libpq and OpenSSL's libcrypto (the
measurement archive), the PostgreSQL server programs for the archive's server tests (skipped
without them, except under CI=true), GoogleTest with GoogleMock, Google Benchmark, unzip;
Python 3 with openpyxl to read exported workbooks back; for the tests the Liberation fonts, a
CJK font (WenQuanYi Micro Hei), the time zone database,
Xvfb with xauth, openbox and xprop for the window tests (skipped without them), poppler's
pdftoppm to render the PDF trend and report, qemu-system-x86_64, a static busybox and cpio for
the virtual-machine test of the real HID path (skipped without them); help2man for the man
pages; ccache speeds up rebuilds"

# ccache hits across checkouts (a CI clone, a worktree): paths below the checkout are hashed as
# relative ones. Nothing depends on ccache; these only matter where it is installed.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

tessaro_install_packages() {
    if [ "${TESSARO_NO_INSTALL:-0}" = 1 ]; then
        return 0
    fi
    if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
        {
            echo "No apt on this machine, so nothing is installed. Install yourself:"
            if [ "$*" = "${TESSARO_PACKAGES[*]}" ]; then
                local line
                while IFS= read -r line; do echo "  $line"; done <<<"$TESSARO_NEEDS"
            fi
            echo "  (the Debian packages: $*)"
            echo "(TESSARO_NO_INSTALL=1 leaves this out.)"
        } >&2
        return 0
    fi
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}

tessaro_private_env() {
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
    TESSARO_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tessaro.XXXXXX")
    mkdir -p "$TESSARO_TMP/config" "$TESSARO_TMP/runtime" "$TESSARO_TMP/data"
    chmod 700 "$TESSARO_TMP/runtime"
    export XDG_CONFIG_HOME="$TESSARO_TMP/config"
    # The default archive (a download in a window test goes into it) stays out of the user's.
    export XDG_DATA_HOME="$TESSARO_TMP/data"
    export XDG_RUNTIME_DIR="$TESSARO_TMP/runtime"
    # Every program a test starts inherits the mark, so that tests/leftover_processes.sh can
    # tell the run's programs from others when the run ends. An outer run (.ci/run) keeps its own.
    export TESSARO_RUN_MARK=${TESSARO_RUN_MARK:-$TESSARO_TMP}
    trap 'rm -rf "$TESSARO_TMP"' EXIT
}

tessaro_jobs() {
    nproc 2>/dev/null || echo 2
}
