# The tests that are built for Windows too (make windows) and run there, or
# under Wine through ctest: those of the core that need nothing of Linux.
# Under Wine, WINEPATH must name the folders of the Qt and compiler
# libraries (tools/windows/wine-tests.sh sets it).
set(OSTREL_WINDOWS_TESTS records logline linereader report statistics uploader httpserver
    gamefolders logscanner windowsfiles)

# Wine keeps QT_* variables for Linux programs: a Windows program sees a
# variable WINEQT_X as QT_X.
set(OSTREL_WINDOWS_TEST_ENVIRONMENT "WINEQT_QPA_PLATFORM=offscreen")
