# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and std::mutex need). TESSARO_WIN_PREFIX lists the prefixes of the cross-built
# libraries (hidapi, libxlsxwriter, GoogleTest; Qt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSARO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TESSARO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARO_MINGW}-windres)

if(NOT TESSARO_WIN_PREFIX AND DEFINED ENV{TESSARO_WIN_PREFIX})
    set(TESSARO_WIN_PREFIX $ENV{TESSARO_WIN_PREFIX})
endif()
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSARO_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSARO_MINGW} ${TESSARO_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the cross-built libraries only, never the host's.
if(TESSARO_WIN_PREFIX)
    set(pkg_dirs ${TESSARO_WIN_PREFIX})
    list(TRANSFORM pkg_dirs APPEND /lib/pkgconfig)
    string(REPLACE ";" ":" pkg_dirs "${pkg_dirs}")
    set(ENV{PKG_CONFIG_LIBDIR} ${pkg_dirs})
    set(ENV{PKG_CONFIG_PATH} "")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# ctest and gtest_discover_tests run the test programs under Wine.
find_program(TESSARO_WINE wine)
if(TESSARO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSARO_WINE})
endif()
