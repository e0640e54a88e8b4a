# Sourced: a Wine prefix for running the Windows build, made once per prefix folder.
#   tessaro_wine_prefix PREFIX [DLL_FOLDER...]
# sets WINEPREFIX and friends, creates the prefix when missing, maps the Windows fonts Wine lacks
# to Liberation, and puts the DLL folders (MinGW runtime, cross-built libraries, Qt) on
# WINEPATH. Wine does not hand QT_* variables to Windows programs: they go into the prefix's
# user environment instead (HKCU\Environment).
tessaro_wine_prefix() {
    local prefix=$1
    shift
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    local path=""
    local dir
    for dir in "$@"; do
        path="${path:+$path;}$dir"
    done
    if [ -n "$path" ]; then
        export WINEPATH=$path
    else
        unset WINEPATH
    fi
    if [ ! -e "$prefix/.tessaro-ready" ]; then
        mkdir -p "$prefix"
        wineboot --init >/dev/null 2>&1 || true
        wineserver -w || true
        local font
        for font in Arial "Courier New" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" Tahoma \
            "Times New Roman"; do
            local target="Liberation Sans"
            [ "$font" = "Courier New" ] && target="Liberation Mono"
            [ "$font" = "Times New Roman" ] && target="Liberation Serif"
            wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "$target" /f \
                >/dev/null 2>&1
        done
        wineserver -w || true
        touch "$prefix/.tessaro-ready"
    fi
}

# Sets a variable for the Windows programs of the prefix (empty value: removes it).
tessaro_wine_env() {
    if [ -n "$2" ]; then
        wine reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null 2>&1
    else
        wine reg delete 'HKCU\Environment' /v "$1" /f >/dev/null 2>&1 || true
    fi
}

# The DLL folders of a build against the given libraries and Qt prefixes.
tessaro_wine_dll_path() {
    local gcc
    gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    echo "$gcc" /usr/x86_64-w64-mingw32/lib "$1/bin" "$2/bin"
}
