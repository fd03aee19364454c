# The tests that are built for Windows too (make windows) and run there, or
# under Wine through ctest: those of the core that need nothing of Linux, and
# the Run key of "start with Windows".
# Under Wine, WINEPATH must name the folders of the Qt and compiler
# libraries (tools/windows/wine-tests.sh sets it).
# Left on Linux: tst_gamefolders stands /bin/sleep in for the game, and
# tst_logscanner finds the game's folders through HOME and puts a new log in
# place of the open one by deleting it first, which Windows refuses while
# the old one is open; what they check is seen under Wine by
# tools/wincheck/evening.sh instead.
set(OSTREL_WINDOWS_TESTS records logline linereader report statistics uploader httpserver
    windowsfiles autostart windowplacement)

# Wine keeps QT_* variables for Linux programs: a Windows program sees a
# variable WINEQT_X as QT_X. Without a console window, Qt Test writes its
# results to the debugger's output unless told to use the console's.
set(OSTREL_WINDOWS_TEST_ENVIRONMENT "WINEQT_QPA_PLATFORM=offscreen" "WINEQT_FORCE_STDERR_LOGGING=1")
