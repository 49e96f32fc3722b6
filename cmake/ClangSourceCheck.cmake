# The fuzz build (tests/fuzz/run-fuzz.sh) compiles the whole program with clang, whose C++20 is
# not GCC's: clang 14 refuses, for one, a lambda that captures a structured binding, which GCC
# takes. So that the test command finds such code before the fuzz build does, every source of
# the program and every fuzz target is checked with clang -fsyntax-only, in the batches of eight
# files that the unity build compiles as one translation unit each, with the framework's modules
# from one precompiled header. Each batch is a build step with a depfile: only a batch whose file,
# or a header it includes, changed is checked again. Warnings are GCC's to give (-w).
#
#   ovra_add_clang_source_check(<check target> <usage target> SOURCE_DIRECTORY <dir where the
#                               sources' properties are set> SOURCES [LAYER <file>...]...
#                               [SINGLE_SOURCES <file>...] [INCLUDES <dir>...])
# Each LAYER word starts the sources of another target: batches never span two, so that they are
# the unity build's own. SINGLE_SOURCES are checked one per unit (fuzz targets all define the same entry point).
# The usage target's definitions and include folders serve every batch (the program's target
# links every layer, so its usage requirements serve every source). Sources that cannot share a
# unit (SKIP_UNITY_BUILD_INCLUSION) are checked alone, without the precompiled header, since they
# may set macros before the framework's headers.
function(ovra_add_clang_source_check check_target usage_target)
    cmake_parse_arguments(CHECK "" "SOURCE_DIRECTORY" "SOURCES;SINGLE_SOURCES;INCLUDES" ${ARGN})
    find_program(OVRA_CLANGXX NAMES clang++ clang++-14)
    if(NOT OVRA_CLANGXX)
        message(STATUS "Ovra: no clang, so the sources are not checked with it")
        return()
    endif()

    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${check_target})
    set(defines "$<TARGET_PROPERTY:${usage_target},COMPILE_DEFINITIONS>")
    set(includes "$<TARGET_PROPERTY:${usage_target},INCLUDE_DIRECTORIES>")
    set(define_flags "$<$<BOOL:${defines}>:-D$<JOIN:${defines},$<SEMICOLON>-D>>")
    set(include_flags "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>")
    set(extra_includes)
    foreach(dir IN LISTS CHECK_INCLUDES)
        list(APPEND extra_includes -I${dir})
    endforeach()
    set(flags -std=c++${CMAKE_CXX_STANDARD} -w "${define_flags}" "${include_flags}" ${extra_includes})

    # Every framework module the program uses, in one precompiled header, with the templates the
    # framework's inline code uses instantiated in it once rather than at the end of every batch
    # (cmake/HeaderCheck.cmake).
    set(pch_header ${out_dir}/framework.h)
    set(pch_file ${pch_header}.pch)
    set(content "")
    foreach(module IN LISTS OVRA_FRAMEWORK_MODULE_ORDER)
        string(APPEND content "#include <${module}/${module}.h>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${pch_header} CONTENT "${content}" @ONLY)
    add_custom_command(OUTPUT ${pch_file}
        COMMAND ${OVRA_CLANGXX} ${flags} -x c++-header ${pch_header} -o ${pch_file}
                -fpch-instantiate-templates
                -MD -MF ${pch_file}.d -MT ${pch_file}
        DEPENDS ${pch_header}
        DEPFILE ${pch_file}.d
        COMMENT "Precompiling the framework modules for the clang check"
        COMMAND_EXPAND_LISTS
        VERBATIM)

    # Unity batches per target, with a separator between targets.
    set(batched)
    set(alone)
    foreach(source IN LISTS CHECK_SOURCES)
        if(source STREQUAL "LAYER")
            list(APPEND batched "|")
            continue()
        endif()
        get_source_file_property(skip ${source} DIRECTORY ${CHECK_SOURCE_DIRECTORY} SKIP_UNITY_BUILD_INCLUSION)
        if(skip)
            list(APPEND alone ${source})
        else()
            list(APPEND batched ${source})
        endif()
    endforeach()
    list(APPEND batched "|")

    set(stamps)
    foreach(source IN LISTS CHECK_SINGLE_SOURCES)
        get_filename_component(name ${source} NAME_WE)
        set(stamp ${out_dir}/single_${name}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${OVRA_CLANGXX} ${flags} -include-pch ${pch_file} -fsyntax-only
                    -MD -MF ${stamp}.d -MT ${stamp} ${source}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${source} ${pch_file}
            DEPFILE ${stamp}.d
            COMMENT "Checking ${name} with clang"
            COMMAND_EXPAND_LISTS
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()

    set(batch 0)
    set(content "")
    set(in_batch 0)
    foreach(source IN LISTS batched)
        if(NOT source STREQUAL "|")
            string(APPEND content "#include \"${source}\"\n")
            math(EXPR in_batch "${in_batch} + 1")
        endif()
        if(in_batch GREATER 0 AND (in_batch EQUAL 8 OR source STREQUAL "|"))
            set(unit ${out_dir}/batch_${batch}.cpp)
            set(stamp ${out_dir}/batch_${batch}.checked)
            file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
            add_custom_command(OUTPUT ${stamp}
                COMMAND ${OVRA_CLANGXX} ${flags} -include-pch ${pch_file} -fsyntax-only
                        -MD -MF ${stamp}.d -MT ${stamp} ${unit}
                COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                DEPENDS ${unit} ${pch_file}
                DEPFILE ${stamp}.d
                COMMENT "Checking batch ${batch} of the sources with clang"
                COMMAND_EXPAND_LISTS
                VERBATIM)
            list(APPEND stamps ${stamp})
            math(EXPR batch "${batch} + 1")
            set(content "")
            set(in_batch 0)
        endif()
    endforeach()

    foreach(source IN LISTS alone)
        get_filename_component(name ${source} NAME_WE)
        set(stamp ${out_dir}/alone_${name}.checked)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${OVRA_CLANGXX} ${flags} -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${source}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${source}
            DEPFILE ${stamp}.d
            COMMENT "Checking ${name} with clang"
            COMMAND_EXPAND_LISTS
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()

    add_custom_target(${check_target} ALL DEPENDS ${stamps})
endfunction()
