# The framework's module headers, precompiled once for a target whose sources include most of
# them (the user-interface layer and its tests): parsing them is about a third of each of those
# unity batches. GCC reads its precompiled header whole, so a target whose sources include only
# a few modules gains nothing and is left without one.
#
#   ovra_precompile_framework(<target> [HEADERS <header>...])
# HEADERS are further system headers for the same precompiled header (the test framework's).
# Sources marked SKIP_PRECOMPILE_HEADERS (those that include the X headers, whose macros must
# not meet the framework's names) compile as before.
function(ovra_precompile_framework target)
    cmake_parse_arguments(PCH "" "" "HEADERS" ${ARGN})
    set(headers)
    foreach(module IN LISTS OVRA_FRAMEWORK_MODULE_ORDER)
        list(APPEND headers <${module}/${module}.h>)
    endforeach()
    foreach(header IN LISTS PCH_HEADERS)
        list(APPEND headers <${header}>)
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
