# The game simulator stands in for the game: one test at a time may run it.
set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK game_process)
