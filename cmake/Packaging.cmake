# What `cmake --install` puts where, and the Debian package CPack builds from it.
# The program itself is installed by app/CMakeLists.txt.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
if(NOT UNIX OR APPLE)
    return()
endif()

set(OSTREL_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size ${OSTREL_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ostrel-reporter-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ostrel-reporter.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/ostrel-reporter.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(OSTREL_SCREENSHOT_URL "${OSTREL_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the pictures of docs/screenshots are published, named in the metainfo")
set(OSTREL_PACKAGE_CONTACT "OSTREL league admins <admins@league.invalid>" CACHE STRING
    "Maintainer named in the Debian package")
set(OSTREL_LICENSE "GPL-3.0-or-later")
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
               ${packaging_out}/${OSTREL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_out}/${OSTREL_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and Debian's copyright and changelog, compressed as Debian
# asks (gzip -9n: no name or time stamp). They are built with the program, so
# installing it, and CPack, always finds them.
configure_file(${PROJECT_SOURCE_DIR}/packaging/ostrel-reporter.1.in
               ${packaging_out}/ostrel-reporter.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${packaging_out}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${packaging_out}/copyright @ONLY)
find_program(OSTREL_GZIP gzip)
if(NOT OSTREL_GZIP)
    message(FATAL_ERROR "gzip is missing; it compresses the manual page and the changelog")
endif()
set(packaging_gz)
foreach(file ostrel-reporter.1 changelog)
    add_custom_command(OUTPUT ${packaging_out}/${file}.gz
        COMMAND ${OSTREL_GZIP} -9 -n -k -f ${packaging_out}/${file}
        DEPENDS ${packaging_out}/${file}
        VERBATIM)
    list(APPEND packaging_gz ${packaging_out}/${file}.gz)
endforeach()
add_custom_target(ostrel_packaging_docs DEPENDS ${packaging_gz})
add_dependencies(ostrel-reporter ostrel_packaging_docs)
install(FILES ${packaging_out}/ostrel-reporter.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ostrel-reporter)

set(CPACK_PACKAGE_NAME ostrel-reporter)
set(CPACK_PACKAGE_VENDOR OSTREL)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${OSTREL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reports Vantor matches of Dawn of War II - Retribution to the league")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Follows the game's log, lists every finished Vantor match with the player's\n"
    "win ratios, archives its replay and reports the result to the league's web\n"
    "service. Keeps running in the tray and starts with the desktop if asked.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A companion to a game, not a game: Debian's "games" is for games themselves.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${OSTREL_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt libraries the program links; the plugins it
# loads at run time (the SQLite driver) and the icon theme folders are named
# by hand; the X11 platform plugin comes with libqt5gui5.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite (>= 5.15), hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
