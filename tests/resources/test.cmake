# Pictures need no window. Qt 5.15's offscreen plugin leaks its screen at exit,
# which LeakSanitizer would report, so this test runs on the minimal one.
set_tests_properties(${test_name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=minimal;ASAN_OPTIONS=detect_leaks=1:halt_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
