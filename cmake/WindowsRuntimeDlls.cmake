# Installs the DLLs the Windows programs and Qt plugins load, run at install time (cpack too).
# Set before: TESSARO_DLL_DIRS, TESSARO_OBJDUMP, TESSARO_EXECUTABLES, TESSARO_PLUGIN_FILES,
# TESSARO_BINDIR.
# Cross-built PE files, read with MinGW's objdump.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${TESSARO_OBJDUMP})
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${TESSARO_EXECUTABLES}
    LIBRARIES ${TESSARO_PLUGIN_FILES}
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR missing
    DIRECTORIES ${TESSARO_DLL_DIRS}
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-")
# CMake lower-cases the names it could not find, and Linux file names are case-sensitive: look
# again without regard to case. The system's own DLLs (kernel32, user32, ...) are found nowhere
# here, as they should not be.
foreach(name ${missing})
    foreach(dir ${TESSARO_DLL_DIRS})
        file(GLOB candidates "${dir}/*.dll" "${dir}/*.DLL")
        foreach(candidate ${candidates})
            get_filename_component(leaf "${candidate}" NAME)
            string(TOLOWER "${leaf}" lower)
            if(lower STREQUAL name)
                list(APPEND found "${candidate}")
            endif()
        endforeach()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES found)
file(INSTALL ${found} DESTINATION "${CMAKE_INSTALL_PREFIX}/${TESSARO_BINDIR}")
