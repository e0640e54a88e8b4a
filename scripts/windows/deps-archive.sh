# The libraries of the measurement archive and the monitor for MinGW-w64, from Debian's source
# packages: sourced by deps.sh, which has set $jobs and $toolchain. Each function takes the
# unpacked source, the prefix to install into and a scratch build folder (in-tree files stay
# untouched: every build runs in its own folder). Every library gets a .pc file that the
# project's pkg_check_modules finds through the prefix's lib/pkgconfig.
mingw=x86_64-w64-mingw32

# Writes PREFIX/lib/pkgconfig/NAME.pc.
write_pc() {
    local prefix=$1 name=$2 version=$3 cflags=$4 libs=$5
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name, cross-built for Windows
Version: $version
Cflags: -I\${includedir} $cflags
Libs: -L\${libdir} $libs
EOF
}

# SQLite: the amalgamation (made by the source's own native build, which needs tclsh) compiled
# into a static library.
build_sqlite() {
    local src=$1 prefix=$2 build=$3
    mkdir -p "$build"
    (cd "$build" && "$src/configure" --disable-tcl >&2 && nice -n 19 make -j "$jobs" sqlite3.c >&2)
    local flags=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 -DSQLITE_OMIT_LOAD_EXTENSION)
    nice -n 19 "$mingw-gcc-posix" "${flags[@]}" -c "$build/sqlite3.c" -o "$build/sqlite3.o" >&2
    mkdir -p "$prefix/lib" "$prefix/include"
    "$mingw-ar" rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
    cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
    write_pc "$prefix" sqlite3 "$(cat "$src/VERSION")" "" "-lsqlite3"
}

# OpenSSL: libcrypto only (SHA-256 of the bytes), static.
build_libcrypto() {
    local src=$1 prefix=$2 build=$3
    mkdir -p "$build"
    (cd "$build" && "$src/Configure" mingw64 no-shared no-tests \
        --cross-compile-prefix="$mingw-" --prefix="$prefix" --libdir=lib >&2 &&
        nice -n 19 make -j "$jobs" build_libs >&2)
    mkdir -p "$prefix/lib" "$prefix/include/openssl"
    cp "$build/libcrypto.a" "$prefix/lib/"
    cp "$src"/include/openssl/*.h "$build"/include/openssl/*.h "$prefix/include/openssl/"
    local version
    version=$(sed -n 's/^Version: //p' "$build/libcrypto.pc")
    write_pc "$prefix" libcrypto "$version" "" "-lcrypto -lws2_32 -lgdi32 -lcrypt32 -luser32 -ladvapi32"
}

# libmosquitto: the client library alone, static, without TLS (the monitor talks to a broker
# on the local network) and with its thread (mosquitto_loop_start) on MinGW's winpthreads.
build_mosquitto() {
    local src=$1 prefix=$2 build=$3
    nice -n 19 cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DWITH_TLS=OFF -DWITH_TLS_PSK=OFF -DWITH_BROKER=OFF \
        -DWITH_APPS=OFF -DWITH_CLIENTS=OFF -DWITH_PLUGINS=OFF -DWITH_CJSON=OFF -DDOCUMENTATION=OFF \
        -DWITH_LIB_CPP=OFF -DWITH_STATIC_LIBRARIES=ON -DWITH_SRV=OFF -DWITH_THREADING=ON >&2
    nice -n 19 cmake --build "$build" -j "$jobs" --target libmosquitto_static >&2
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$build/lib/libmosquitto_static.a" "$prefix/lib/"
    cp "$src/include/mosquitto.h" "$src/include/mqtt_protocol.h" "$prefix/include/"
    local version
    version=$(sed -n 's/^set *(VERSION \([0-9.]*\)).*/\1/p' "$src/CMakeLists.txt")
    write_pc "$prefix" libmosquitto "${version:-2}" "-DLIBMOSQUITTO_STATIC" \
        "-lmosquitto_static -lws2_32 -lpthread"
}

# libpq: PostgreSQL's own build for the client library alone (libpq.dll and its import
# library); only libpq's and the two shared headers' install steps run, nothing else.
build_libpq() {
    local src=$1 prefix=$2 build=$3
    mkdir -p "$build"
    (cd "$build" && "$src/configure" --host="$mingw" --prefix="$prefix" --without-readline \
        --without-zlib --without-icu >&2 &&
        nice -n 19 make -j "$jobs" -C src/interfaces/libpq >&2 &&
        make -C src/interfaces/libpq install >&2)
    cp "$src/src/include/postgres_ext.h" "$build/src/include/pg_config_ext.h" "$prefix/include/"
    # Its own .pc lists libpq's static dependencies privately; the DLL needs none of them.
    rm -f "$prefix/lib/libpq.dll"
}
