# Platform seams: a part that differs by system lives in foo_posix.cpp and foo_win.cpp beside
# each other, and the build takes the one for the target system. TESSARO_PLATFORM names it.
if(WIN32)
    set(TESSARO_PLATFORM win)
    # Windows 10 and newer (AF_UNIX, WSAPoll); no min/max macros from windows.h.
    add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX WIN32_LEAN_AND_MEAN)
    enable_language(RC)
    # The hidapi backend on Windows is the only one, and its pkg-config module says so.
    set(TESSARO_HIDAPI_MODULE hidapi)
else()
    set(TESSARO_PLATFORM posix)
    set(TESSARO_HIDAPI_MODULE hidapi-hidraw)
endif()

# Drops the sources of the other platforms from the list in `var`.
function(tessaro_platform_sources var)
    set(sources ${${var}})
    if(TESSARO_PLATFORM STREQUAL "win")
        list(FILTER sources EXCLUDE REGEX "_posix\\.(cpp|h)$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win\\.(cpp|h)$")
    endif()
    set(${var} ${sources} PARENT_SCOPE)
endfunction()

# The icon and the manifest (UTF-8 arguments and file names) of a Windows program.
function(tessaro_windows_resources target)
    if(WIN32)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res/windows/tessaro.rc)
    endif()
endfunction()
