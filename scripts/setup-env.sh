# Shared by run.sh, test.sh and .ci/run: installs the Debian packages the build needs when any is
# missing, and gives tests a private, display-free environment. Source it; do not run it.

# libxlsxwriter's pkg-config file links zlib, which its -dev package does not pull in.
TESSARO_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev libhidapi-dev libudev-dev libxlsxwriter-dev zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev unzip ccache
    fonts-liberation2 fonts-wqy-microhei tzdata
)

tessaro_install_packages() {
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
    mkdir -p "$TESSARO_TMP/config" "$TESSARO_TMP/runtime"
    chmod 700 "$TESSARO_TMP/runtime"
    export XDG_CONFIG_HOME="$TESSARO_TMP/config"
    export XDG_RUNTIME_DIR="$TESSARO_TMP/runtime"
    trap 'rm -rf "$TESSARO_TMP"' EXIT
}

tessaro_jobs() {
    nproc 2>/dev/null || echo 2
}
