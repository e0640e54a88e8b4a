# The Windows programs as an NSIS installer and a portable ZIP (cpack -G NSIS, cpack -G ZIP):
# the programs with every DLL they load (the MinGW runtime, hidapi, libxlsxwriter, zlib, Qt)
# and Qt's platform and style plugins, a Start-menu entry, and .TRec opened by the program.

# DLLs: what the programs import, found beside the cross compiler, in the MinGW root and the
# prefixes of the cross-built libraries. Windows names are case-insensitive and CMake lower-cases
# them, so each is looked up again without regard to case.
set(TESSARO_DLL_DIRS ${TESSARO_WIN_PREFIX})
list(TRANSFORM TESSARO_DLL_DIRS APPEND /bin)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(libgcc_dir "${libgcc}" DIRECTORY)
list(APPEND TESSARO_DLL_DIRS ${libgcc_dir} /usr/x86_64-w64-mingw32/lib)
find_program(TESSARO_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)

# Qt's plugins the programs need: the Windows platform, the offscreen one (tessaro-cli draws
# its pictures there), the Windows style, and the image formats.
set(TESSARO_QT_PLUGINS platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
    imageformats/qjpeg.dll imageformats/qico.dll)
foreach(plugin ${TESSARO_QT_PLUGINS})
    foreach(prefix ${TESSARO_WIN_PREFIX})
        if(EXISTS ${prefix}/plugins/${plugin})
            get_filename_component(sub ${plugin} DIRECTORY)
            install(FILES ${prefix}/plugins/${plugin} DESTINATION ${CMAKE_INSTALL_BINDIR}/${sub})
            list(APPEND TESSARO_PLUGIN_FILES ${prefix}/plugins/${plugin})
        endif()
    endforeach()
endforeach()
# Qt finds its plugins beside the program.
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf "[Paths]\nPlugins = .\n")
install(FILES ${CMAKE_BINARY_DIR}/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})

install(CODE "
    set(TESSARO_DLL_DIRS \"${TESSARO_DLL_DIRS}\")
    set(TESSARO_OBJDUMP \"${TESSARO_OBJDUMP}\")
    set(TESSARO_EXECUTABLES \"$<TARGET_FILE:tessaro>;$<TARGET_FILE:tessaro-cli>;$<TARGET_FILE:tessaro-meter-sim>\")
    set(TESSARO_PLUGIN_FILES \"${TESSARO_PLUGIN_FILES}\")
    set(TESSARO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WindowsRuntimeDlls.cmake)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Tessaro)
set(CPACK_PACKAGE_VENDOR Calbrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Tessaro Communication Tool: sound level and light meters over USB")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tessaro)
set(CPACK_PACKAGE_FILE_NAME Tessaro-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_EXECUTABLES tessaro "Tessaro Communication Tool")
set(CPACK_STRIP_FILES ON)
# Debian's makensis makes a 32-bit installer unless told otherwise; wine64 runs only 64-bit.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/windows/tessaro.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/windows/tessaro.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\tessaro.exe)
set(CPACK_NSIS_DISPLAY_NAME "Tessaro Communication Tool")
set(CPACK_NSIS_PACKAGE_NAME "Tessaro Communication Tool")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# .TRec opens in the program (backslashes doubled: CPack reads the value again); the association goes with the uninstaller. The user's settings
# (the registry key) and recordings (Documents\Tessaro\REC) stay.
# NSIS strings in single quotes and backticks: CPack writes the value between double quotes.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKCU 'Software\\Classes\\.TRec' '' 'Tessaro.Record'
  WriteRegStr HKCU 'Software\\Classes\\Tessaro.Record' '' 'Tessaro record file'
  WriteRegStr HKCU 'Software\\Classes\\Tessaro.Record\\DefaultIcon' '' '$INSTDIR\\bin\\tessaro.exe,0'
  WriteRegStr HKCU 'Software\\Classes\\Tessaro.Record\\shell\\open\\command' '' `"$INSTDIR\\bin\\tessaro.exe" "%1"`
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  DeleteRegKey HKCU 'Software\\Classes\\Tessaro.Record'
  DeleteRegKey HKCU 'Software\\Classes\\.TRec'
]=])
include(CPack)
