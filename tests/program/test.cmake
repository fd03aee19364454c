# Starts the real program, whose game check sees every process of the machine.
set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK game_process)
target_compile_definitions(tst_${test_name} PRIVATE
    OSTREL_PROGRAM_PATH="$<TARGET_FILE:ostrel-reporter>")
add_dependencies(tst_${test_name} ostrel-reporter)
