# Installs and packages this very build, so the program must be built first.
target_compile_definitions(tst_${test_name} PRIVATE
    OSTREL_BUILD_DIR="${PROJECT_BINARY_DIR}"
    OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OSTREL_APPSTREAM_ID="${OSTREL_APPSTREAM_ID}")
add_dependencies(tst_${test_name} ostrel-reporter)
set_tests_properties(${test_name} PROPERTIES TIMEOUT 600)
# Building the package and lintian's look take minutes on a busy machine.
set_property(TEST ${test_name} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=570000")
