# One interface target carries the language standard, warnings and Qt defines;
# every target of the project links it.
add_library(ostrel_common INTERFACE)
target_compile_features(ostrel_common INTERFACE cxx_std_17)
target_compile_definitions(ostrel_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_DEPRECATED_WARNINGS)

# The version and the service addresses live in one generated header;
# configure_file leaves it untouched while its text stays the same.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ostrelconfig.h.in
               ${PROJECT_BINARY_DIR}/generated/ostrelconfig.h @ONLY)
target_include_directories(ostrel_common INTERFACE ${PROJECT_BINARY_DIR}/generated)

if(MSVC)
    target_compile_options(ostrel_common INTERFACE /W4)
    if(OSTREL_WERROR)
        target_compile_options(ostrel_common INTERFACE /WX)
    endif()
else()
    target_compile_options(ostrel_common INTERFACE -Wall -Wextra -Wpedantic)
    # Qt's logging macros take an empty variadic argument, which clang's
    # pedantic mode flags in every qCDebug(category) << ...; GCC accepts it.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(ostrel_common INTERFACE -Wno-gnu-zero-variadic-macro-arguments)
    endif()
    if(OSTREL_WERROR)
        target_compile_options(ostrel_common INTERFACE -Werror)
    endif()
endif()

if(OSTREL_SANITIZE)
    target_compile_options(ostrel_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(ostrel_common INTERFACE -fsanitize=address,undefined)
endif()
