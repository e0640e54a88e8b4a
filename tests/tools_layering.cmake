# The helper programs under tools/ build without the tests: nothing there includes a file of
# tests/ or puts tests/ on an include path (their stand-ins live in tools/support).
# Run as: cmake -DTOOLS_DIR=<tools> -P tools_layering.cmake
file(GLOB_RECURSE sources "${TOOLS_DIR}/*.h" "${TOOLS_DIR}/*.cpp")
file(GLOB_RECURSE lists "${TOOLS_DIR}/CMakeLists.txt")
set(offenders "")
foreach(file IN LISTS sources)
    file(STRINGS "${file}" hits
         REGEX "^[ \t]*#[ \t]*include[ \t]+\"([^\"]*/)?(tests|ui_support)/|^[ \t]*#[ \t]*include[ \t]+\"support/")
    if(hits)
        list(APPEND offenders "${file}: ${hits}")
    endif()
endforeach()
foreach(file IN LISTS lists)
    file(STRINGS "${file}" hits REGEX "PROJECT_SOURCE_DIR}/tests|\\.\\./tests")
    if(hits)
        list(APPEND offenders "${file}: ${hits}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n" text)
    message(FATAL_ERROR "tools/ reaches into tests/:\n${text}")
endif()
