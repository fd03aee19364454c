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
configure_file(${PROJECT_SOURCE_DIR}/packaging/ostrel-reporter.metainfo.xml
               ${PROJECT_BINARY_DIR}/packaging/ostrel-reporter.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/ostrel-reporter.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME ostrel-reporter)
set(CPACK_PACKAGE_VENDOR OSTREL)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(OSTREL_PACKAGE_CONTACT "OSTREL league admins <admins@league.invalid>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${OSTREL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reports Vantor matches of Dawn of War II - Retribution to the league")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Follows the game's log, lists every finished Vantor match with the player's\n"
    "win ratios, archives its replay and reports the result to the league's web\n"
    "service. Keeps running in the tray and starts with the desktop if asked.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the Qt libraries the program links; the plugins it
# loads at run time (the SQLite driver) and the icon theme folders are named
# by hand; the X11 platform plugin comes with libqt5gui5.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite (>= 5.15), hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
