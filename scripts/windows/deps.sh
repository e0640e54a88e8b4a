#!/usr/bin/env bash
# Builds the libraries the Windows programs need, for MinGW-w64, from Debian's source packages:
# Qt base, hidapi, libxlsxwriter, GoogleTest, and for the archive and the monitor SQLite,
# OpenSSL's libcrypto, libpq and libmosquitto (zlib comes as a MinGW package). Each lands in
# a cache folder outside the checkout whose name is a hash of the source version, the configure
# line, the compiler and the toolchain file, so a second run reuses it and any change builds anew.
#
# Prints the two prefixes (small libraries, Qt) as shell assignments on its last two lines.
# TESSARO_CACHE (default ~/.cache/tessaro) holds the cache; TESSARO_WIN_JOBS the build jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../setup-env.sh"

cache=${TESSARO_CACHE:-$HOME/.cache/tessaro}/windows
jobs=${TESSARO_WIN_JOBS:-$(tessaro_jobs)}
toolchain=$here/mingw64.cmake
mkdir -p "$cache/src"

log() { echo "== $*" >&2; }

# Source packages come from the archive the machine already uses for binary packages: a private
# source list derived from its own entries, so the machine's apt configuration stays untouched.
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
fetch_sources() {
    local pkgs=("$@") need=()
    local p
    for p in "${pkgs[@]}"; do
        compgen -G "$cache/src/${p}_*.dsc" >/dev/null || need+=("$p")
    done
    [ ${#need[@]} -eq 0 ] && return 0
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    if [ ! -s "$apt_dir/parts/src.sources" ] && [ ! -s "$apt_dir/parts/src.list" ]; then
        local f
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] && sed -e 's/^Types:.*deb\b.*$/Types: deb-src/' "$f"
            echo
        done >"$apt_dir/parts/src.sources"
        if [ -e /etc/apt/sources.list ]; then
            sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/parts/src.list"
        fi
    fi
    log "fetching source packages: ${need[*]}"
    apt-get "${apt_opts[@]}" update -q >&2
    (cd "$cache/src" && apt-get "${apt_opts[@]}" source --download-only "${need[@]}" >&2)
}

# Unpacks a fetched source package once; prints its folder.
unpack() {
    local pkg=$1 dsc
    dsc=$(ls "$cache/src/${pkg}"_*.dsc | sort -V | tail -1)
    local ver=${dsc##*/${pkg}_}
    ver=${ver%.dsc}
    local dir=$cache/src/$pkg-$ver
    if [ ! -d "$dir" ]; then
        dpkg-source --no-check -x "$dsc" "$dir.tmp" >&2
        mv "$dir.tmp" "$dir"
    fi
    echo "$dir"
}

pkg_version() { local d=$1; echo "${d##*/}"; }

compiler_id() { x86_64-w64-mingw32-g++-posix --version | head -1; }

key_of() { { printf '%s\n' "$@"; compiler_id; cat "$toolchain"; } | sha256sum | cut -c1-16; }

fetch_sources hidapi libxlsxwriter qt6-base sqlite3 openssl mosquitto postgresql-15

# --- the small libraries, built together into one prefix ---------------------------------------
# hidapi, libxlsxwriter, GoogleTest through CMake; SQLite, libcrypto and libmosquitto as static
# libraries (nothing more to ship), libpq as its DLL (its own build makes it so).
hidapi_src=$(unpack hidapi)
xlsx_src=$(unpack libxlsxwriter)
sqlite_src=$(unpack sqlite3)
openssl_src=$(unpack openssl)
mosquitto_src=$(unpack mosquitto)
pg_src=$(unpack postgresql-15)
gtest_src=/usr/src/googletest
gtest_ver=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
libs_conf="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF"
libs_key=$(key_of "libs 2" "$(pkg_version "$hidapi_src")" "$(pkg_version "$xlsx_src")" \
    "googletest $gtest_ver" "$libs_conf" "$(pkg_version "$sqlite_src")" \
    "$(pkg_version "$openssl_src")" "$(pkg_version "$mosquitto_src")" "$(pkg_version "$pg_src")" \
    "$(sha256sum <"$here/deps-archive.sh")")
libs=$cache/libs-$libs_key
if [ ! -e "$libs/.done" ]; then
    log "building hidapi, libxlsxwriter and GoogleTest into $libs"
    rm -rf "$libs" "$cache/build-libs"
    for part in "hidapi:$hidapi_src" "xlsxwriter:$xlsx_src" "gtest:$gtest_src"; do
        name=${part%%:*}
        src=${part#*:}
        extra=()
        [ "$name" = gtest ] && extra=(-DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF)
        # shellcheck disable=SC2086
        nice -n 19 cmake -S "$src" -B "$cache/build-libs/$name" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$libs" $libs_conf \
            -DTESSARO_WIN_PREFIX="$libs" "${extra[@]}" >&2
        nice -n 19 cmake --build "$cache/build-libs/$name" -j "$jobs" >&2
        cmake --install "$cache/build-libs/$name" >&2
    done
    source "$here/deps-archive.sh"
    build_sqlite "$sqlite_src" "$libs" "$cache/build-libs/sqlite"
    build_libcrypto "$openssl_src" "$libs" "$cache/build-libs/openssl"
    build_mosquitto "$mosquitto_src" "$libs" "$cache/build-libs/mosquitto"
    build_libpq "$pg_src" "$libs" "$cache/build-libs/postgresql"
    rm -rf "$cache/build-libs"
    touch "$libs/.done"
fi

# --- Qt base ------------------------------------------------------------------------------------
qt_src=$(unpack qt6-base)
qt_conf="-shared -release -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests
-no-opengl -no-dbus -no-icu -no-zstd -no-feature-direct2d1_1 -no-feature-vulkan -no-feature-sql
-no-feature-network -no-feature-concurrent -no-feature-xml -no-feature-tabletevent -qt-zlib
-qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -no-pkg-config"
qt_key=$(key_of "qt 1" "$(pkg_version "$qt_src")" "$qt_conf")
qt=$cache/qt-$qt_key
if [ ! -e "$qt/.done" ]; then
    log "building $(pkg_version "$qt_src") into $qt (the one long step: about 9 minutes on 2 cores)"
    rm -rf "$qt" "$cache/build-qt"
    mkdir -p "$cache/build-qt"
    # shellcheck disable=SC2086
    (cd "$cache/build-qt" && nice -n 19 "$qt_src/configure" -prefix "$qt" $qt_conf -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DTESSARO_WIN_PREFIX="$libs") >&2
    nice -n 19 cmake --build "$cache/build-qt" --parallel "$jobs" >&2
    cmake --install "$cache/build-qt" >&2
    rm -rf "$cache/build-qt"
    touch "$qt/.done"
fi

echo "TESSARO_WIN_LIBS=$libs"
echo "TESSARO_WIN_QT=$qt"
