# The Windows folder a league publishes (the program with the Qt and MinGW
# libraries and plugins it loads), its zip, and an installer made by NSIS.
# `cmake --install` makes the folder; `cpack -G "ZIP;NSIS"` both packages.
if(NOT WIN32)
    return()
endif()

# The Qt prefix from the Qt5Core package files: <prefix>/lib/cmake/Qt5Core.
get_filename_component(OSTREL_QT_PREFIX "${Qt5Core_DIR}/../../.." ABSOLUTE)
set(qt_libraries Core Gui Widgets Network Sql)
foreach(library ${qt_libraries})
    install(FILES ${OSTREL_QT_PREFIX}/bin/Qt5${library}.dll DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
# The plugins Qt loads at run time: the window system, the history's SQLite
# driver, the native widget style, and the avatar pictures (Steam's are JPEG,
# some GIF); PNG is built into Qt5Gui.
foreach(plugin platforms/qwindows sqldrivers/qsqlite styles/qwindowsvistastyle
               imageformats/qjpeg imageformats/qgif)
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${OSTREL_QT_PREFIX}/plugins/${plugin}.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/${folder})
endforeach()

# Qt's own texts (buttons of message boxes, file dialogs) in the languages the
# program speaks, beside it in translations/; Debian's qttranslations5-l10n
# has them, the same files for every platform.
foreach(language de ru)
    set(qt_qm /usr/share/qt5/translations/qtbase_${language}.qm)
    if(NOT EXISTS ${qt_qm})
        message(FATAL_ERROR "${qt_qm} not found: install qttranslations5-l10n")
    endif()
    install(FILES ${qt_qm} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
endforeach()

# The compiler's runtime: the C++ library, the unwinder and the threads.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}")
        # libwinpthread lives with the target's libraries, not the compiler's.
        find_file(runtime_path_found ${runtime} PATHS /usr/${MINGW_TRIPLE}/lib
                  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
        set(runtime_path ${runtime_path_found})
        unset(runtime_path_found CACHE)
    endif()
    if(NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "${runtime} of the compiler not found")
    endif()
    # Debian ships them with their symbols (libstdc++ is 23 MB so, 2 MB without).
    set(stripped ${PROJECT_BINARY_DIR}/windows-runtime/${runtime})
    if(NOT EXISTS ${stripped} OR ${runtime_path} IS_NEWER_THAN ${stripped})
        file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows-runtime)
        execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${runtime_path}
                        RESULT_VARIABLE strip_result)
        if(NOT strip_result EQUAL 0)
            message(FATAL_ERROR "cannot strip ${runtime_path}")
        endif()
    endif()
    install(FILES ${stripped} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

set(CPACK_PACKAGE_NAME ostrel-reporter)
set(CPACK_PACKAGE_VENDOR OSTREL)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reports Vantor matches of Dawn of War II - Retribution to the league")
set(CPACK_PACKAGE_FILE_NAME ostrel-reporter-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "OSTREL reporter")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP NSIS)
# The zip unpacks into one folder named like itself.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# The installer: cmake/windows/NSIS.template.in, per user and without
# administrator rights.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/windows)
set(CPACK_NSIS_PACKAGE_NAME "OSTREL reporter")
set(CPACK_NSIS_DISPLAY_NAME "OSTREL reporter")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icons/ostrel-reporter.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icons/ostrel-reporter.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME ostrel-reporter.exe)
include(CPack)
