# The pseudo-translation the test loads: every text of the sources as lupdate
# finds it now (not as the .ts files last kept it), marked by pseudots and
# compiled by lrelease.
add_executable(ostrel_pseudots ${CMAKE_CURRENT_LIST_DIR}/pseudots.cpp)
target_link_libraries(ostrel_pseudots PRIVATE ostrel_common Qt5::Core)
set(pseudo_dir ${CMAKE_CURRENT_BINARY_DIR}/pseudo-translation)
set(pseudo_qm ${pseudo_dir}/ostrel-reporter_pseudo.qm)
set(pseudo_inputs)
foreach(translated_dir ${OSTREL_TRANSLATED_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${translated_dir}/*.cpp ${translated_dir}/*.h
         ${translated_dir}/*.ui)
    list(APPEND pseudo_inputs ${found})
endforeach()
add_custom_command(OUTPUT ${pseudo_qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pseudo_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${pseudo_dir}/sources.ts
    COMMAND Qt5::lupdate -silent -locations none -extensions cpp,h,ui ${OSTREL_TRANSLATED_DIRS}
            -ts ${pseudo_dir}/sources.ts
    COMMAND ostrel_pseudots ${pseudo_dir}/sources.ts ${pseudo_dir}/pseudo.ts
    COMMAND Qt5::lrelease -silent ${pseudo_dir}/pseudo.ts -qm ${pseudo_qm}
    DEPENDS ostrel_pseudots ${pseudo_inputs}
    COMMENT "Making the pseudo-translation"
    VERBATIM)
add_custom_target(ostrel_pseudo_translation DEPENDS ${pseudo_qm})
add_dependencies(tst_${test_name} ostrel_pseudo_translation)
target_compile_definitions(tst_${test_name} PRIVATE
    OSTREL_PSEUDO_QM="${pseudo_qm}"
    OSTREL_SOURCES_TS="${pseudo_dir}/sources.ts"
    OSTREL_TS_DIR="${PROJECT_SOURCE_DIR}/translations")

# Every text of the sources as they are now in every .ts file, and every
# entry translated: a text added without its translations fails here.
add_test(NAME translations_complete COMMAND tst_${test_name} translationsComplete)
get_test_property(${test_name} ENVIRONMENT complete_environment)
set_tests_properties(translations_complete PROPERTIES
    ENVIRONMENT "${complete_environment};OSTREL_TRANSLATIONS_COMPLETE=1")
