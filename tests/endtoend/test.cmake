set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK game_process)
