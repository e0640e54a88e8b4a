# Installed documents beyond the programs (man pages, AppStream metadata) and the Debian package
# that `cpack -G DEB` makes from the install tree.
#
# The package installs under /usr. Desktop, MIME and icon caches are refreshed by the triggers of
# desktop-file-utils, shared-mime-info and the hicolor icon theme, so the package ships only the
# files in their standard folders; its postinst re-triggers udev for a meter already plugged in, and its postrm does again on removal.

set(TESSARO_PACKAGE_RES ${PROJECT_SOURCE_DIR}/res/package)
set(TESSARO_PACKAGE_MAINTAINER "The Tessaro developers <tessaro@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

install(FILES ${TESSARO_PACKAGE_RES}/org.tessaro.tessaro.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages from each program's --help and --version, with the sections --help does not hold
# (description, files, examples) from res/man. They are made when help2man is installed; without
# it the build goes on and the install holds no man pages. Builds whose programs cannot simply be
# run here (cross, sanitizer and fuzzing builds) make none either.
find_program(TESSARO_HELP2MAN help2man)
find_program(TESSARO_GZIP gzip)
set(man_dir ${PROJECT_BINARY_DIR}/man)
set(man_pages)
if(TESSARO_HELP2MAN AND TESSARO_GZIP AND TESSARO_WITH_QT AND NOT CMAKE_CROSSCOMPILING
   AND NOT TESSARO_SANITIZE AND NOT TESSARO_FUZZ)
    foreach(program tessaro tessaro-cli tessaro-meter-sim)
        set(include ${PROJECT_SOURCE_DIR}/res/man/${program}.h2m)
        # No display is needed: every program answers --help and --version before it opens one.
        add_custom_command(OUTPUT ${man_dir}/${program}.1.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
            COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                    ${TESSARO_HELP2MAN} --no-info --section=1 --include=${include}
                    --output=${man_dir}/${program}.1 $<TARGET_FILE:${program}>
            COMMAND ${TESSARO_GZIP} -9nf ${man_dir}/${program}.1
            DEPENDS ${program} ${include}
            COMMENT "Writing the man page of ${program}"
            VERBATIM)
        list(APPEND man_pages ${man_dir}/${program}.1.gz)
    endforeach()
    add_custom_target(tessaro_man_pages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT TESSARO_HELP2MAN OR NOT TESSARO_GZIP)
    message(STATUS "help2man or gzip not found: the man pages are not made")
endif()

# The Debian changelog and copyright file every package carries.
set(package_doc ${PROJECT_BINARY_DIR}/package-doc)
string(TIMESTAMP TESSARO_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${TESSARO_PACKAGE_RES}/changelog.in ${package_doc}/changelog @ONLY)
if(TESSARO_GZIP)
    add_custom_command(OUTPUT ${package_doc}/changelog.gz
        COMMAND ${TESSARO_GZIP} -9nc ${package_doc}/changelog > ${package_doc}/changelog.gz
        DEPENDS ${package_doc}/changelog
        VERBATIM)
    add_custom_target(tessaro_package_doc ALL DEPENDS ${package_doc}/changelog.gz)
    install(FILES ${package_doc}/changelog.gz ${TESSARO_PACKAGE_RES}/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaro)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "The Tessaro developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "communication tool for Tessaro sound level and illuminance meters")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TESSARO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help and record files open through xdg-open; the meter's display is drawn for the metrics of
# Arial and Courier New, which the Liberation fonts match.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation2")
# The long description under the summary; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Connects to a hand-held USB logging meter of the Tessaro family, a sound
level meter (dB) or an illuminance meter (lux or foot-candles): shows its
live reading on a picture of its display, reads and writes its logging
parameters, sets its clock, stops a recording and downloads the recorded
samples into record files. A recording is browsed as lists and a trend
chart and exported to an Excel workbook, a text file or a CSV file.

The package also holds tessaro-cli, which does the same from scripts and
on machines without a desktop, and tessaro-meter-sim, simulated meters
served over a Unix socket.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TESSARO_PACKAGE_RES}/postinst
                                      ${TESSARO_PACKAGE_RES}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
