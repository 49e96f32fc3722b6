# Every header must compile on its own: for each header under a folder, one generated
# translation unit that includes only that header is checked with -fsyntax-only. Each check is
# its own build step with a depfile, so the steps run in parallel and only a changed header, or
# a header it includes, is checked again. Headers in new folders are picked up by the glob.
#
# Parsing the framework is most of a check's cost, so the framework's module headers come from
# a precompiled header, made with clang (whose precompiled headers load lazily and cheaply,
# where GCC's are read whole by every step). The framework's templates that its own inline code
# uses are instantiated once, in the precompiled header (-fpch-instantiate-templates): left
# pending, every step instantiated them again at its end, a third of a second even for a header
# that uses nothing of the framework. A header's precompiled header holds exactly the framework
# modules that the header itself includes, directly or through our own headers it includes, and
# nothing else: the check still fails when a header uses a module, or one of
# our headers, that it does not include. Without clang every header is checked with the C++
# compiler and no precompiled header.
option(OVRA_CHECK_HEADERS "Check that every header of the program compiles on its own" OFF)

# The framework's modules in the order they depend on one another, and the modules each one
# includes itself (JUCE 7.0.5's module declarations): a set of modules is precompiled without
# the ones another module of the set already brings.
set(OVRA_FRAMEWORK_MODULE_ORDER
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats
    juce_audio_devices juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors
    juce_dsp juce_audio_utils)
set(OVRA_FRAMEWORK_USES_juce_events juce_core)
set(OVRA_FRAMEWORK_USES_juce_data_structures juce_events)
set(OVRA_FRAMEWORK_USES_juce_audio_basics juce_core)
set(OVRA_FRAMEWORK_USES_juce_audio_formats juce_audio_basics)
set(OVRA_FRAMEWORK_USES_juce_audio_devices juce_audio_basics juce_events)
set(OVRA_FRAMEWORK_USES_juce_graphics juce_events)
set(OVRA_FRAMEWORK_USES_juce_gui_basics juce_graphics juce_data_structures)
set(OVRA_FRAMEWORK_USES_juce_gui_extra juce_gui_basics)
set(OVRA_FRAMEWORK_USES_juce_audio_processors juce_gui_extra juce_audio_basics)
set(OVRA_FRAMEWORK_USES_juce_dsp juce_audio_formats)
set(OVRA_FRAMEWORK_USES_juce_audio_utils juce_audio_processors juce_audio_formats juce_audio_devices)
# Everything a module brings, itself excluded (the order above lists a module's uses first).
foreach(module IN LISTS OVRA_FRAMEWORK_MODULE_ORDER)
    set(brings)
    foreach(used IN LISTS OVRA_FRAMEWORK_USES_${module})
        list(APPEND brings ${used} ${OVRA_FRAMEWORK_BRINGS_${used}})
    endforeach()
    list(REMOVE_DUPLICATES brings)
    set(OVRA_FRAMEWORK_BRINGS_${module} ${brings})
endforeach()

#   ovra_add_header_check(<check target> <source folder> <target whose usage requirements
#                         (include folders, definitions) the headers compile with>)
function(ovra_add_header_check check_target source_dir usage_target)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${source_dir}/*.h)
    list(SORT headers)

    find_program(OVRA_CLANGXX NAMES clang++ clang++-14)
    if(OVRA_CLANGXX)
        set(compiler ${OVRA_CLANGXX})
    else()
        set(compiler ${CMAKE_CXX_COMPILER})
    endif()

    # Which framework modules and which of our headers each header includes.
    set(relatives)
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH relative ${source_dir} ${header})
        string(MAKE_C_IDENTIFIER "${relative}" key)
        list(APPEND relatives ${relative})
        file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        set(modules)
        set(own)
        foreach(line IN LISTS lines)
            if(line MATCHES "<(juce_[a-z_]+)/[a-z_]+\\.h>" AND CMAKE_MATCH_1 IN_LIST OVRA_FRAMEWORK_MODULE_ORDER)
                list(APPEND modules ${CMAKE_MATCH_1})
            elseif(line MATCHES "\"([^\"]+)\"" AND EXISTS ${source_dir}/${CMAKE_MATCH_1})
                list(APPEND own ${CMAKE_MATCH_1})
            endif()
        endforeach()
        set(modules_${key} ${modules})
        set(own_${key} ${own})
    endforeach()

    # Modules reached through our own headers too, until nothing changes.
    set(changed ON)
    while(changed)
        set(changed OFF)
        foreach(relative IN LISTS relatives)
            string(MAKE_C_IDENTIFIER "${relative}" key)
            set(modules ${modules_${key}})
            foreach(included IN LISTS own_${key})
                string(MAKE_C_IDENTIFIER "${included}" included_key)
                list(APPEND modules ${modules_${included_key}})
            endforeach()
            list(REMOVE_DUPLICATES modules)
            list(LENGTH modules now)
            list(LENGTH modules_${key} before)
            if(NOT now EQUAL before)
                set(modules_${key} ${modules})
                set(changed ON)
            endif()
        endforeach()
    endwhile()

    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${check_target})
    set(defines "$<TARGET_PROPERTY:${usage_target},COMPILE_DEFINITIONS>")
    set(includes "$<TARGET_PROPERTY:${usage_target},INCLUDE_DIRECTORIES>")
    # Expanded into each command's argument list (COMMAND_EXPAND_LISTS).
    set(define_flags "$<$<BOOL:${defines}>:-D$<JOIN:${defines},$<SEMICOLON>-D>>")
    set(include_flags "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>")

    set(stamps)
    set(made_sets)
    foreach(relative IN LISTS relatives)
        string(MAKE_C_IDENTIFIER "${relative}" key)
        set(pch_args)
        set(pch_file)
        if(OVRA_CLANGXX AND modules_${key})
            # One precompiled header per set of modules, in dependency order.
            set(brought)
            foreach(module IN LISTS modules_${key})
                list(APPEND brought ${OVRA_FRAMEWORK_BRINGS_${module}})
            endforeach()
            set(set_modules)
            foreach(module IN LISTS OVRA_FRAMEWORK_MODULE_ORDER)
                if(module IN_LIST modules_${key} AND NOT module IN_LIST brought)
                    list(APPEND set_modules ${module})
                endif()
            endforeach()
            string(REPLACE ";" "+" set_name "${set_modules}")
            string(REPLACE "juce_" "" set_name "${set_name}")
            set(pch_header ${out_dir}/modules/${set_name}.h)
            set(pch_file ${pch_header}.pch)
            if(NOT set_name IN_LIST made_sets)
                list(APPEND made_sets ${set_name})
                set(content "")
                foreach(module IN LISTS set_modules)
                    string(APPEND content "#include <${module}/${module}.h>\n")
                endforeach()
                file(CONFIGURE OUTPUT ${pch_header} CONTENT "${content}" @ONLY)
                add_custom_command(OUTPUT ${pch_file}
                    COMMAND ${compiler} -std=c++${CMAKE_CXX_STANDARD} "${define_flags}" "${include_flags}" -x c++-header ${pch_header} -o ${pch_file}
                            -fpch-instantiate-templates
                            -MD -MF ${pch_file}.d -MT ${pch_file}
                    DEPENDS ${pch_header}
                    DEPFILE ${pch_file}.d
                    COMMENT "Precompiling the framework modules ${set_name} for the header check"
                    COMMAND_EXPAND_LISTS
                    VERBATIM)
            endif()
            set(pch_args -include-pch ${pch_file})
        endif()

        set(unit ${out_dir}/${relative}.cpp)
        set(stamp ${out_dir}/${relative}.checked)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${relative}\"\n" @ONLY)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${compiler} -std=c++${CMAKE_CXX_STANDARD} "${define_flags}" "${include_flags}" ${pch_args} -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${unit}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${unit} ${pch_file}
            DEPFILE ${stamp}.d
            COMMENT "Checking that ${relative} compiles on its own"
            COMMAND_EXPAND_LISTS
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()
    list(LENGTH made_sets set_count)
    message(STATUS "Ovra: header check with ${compiler}, ${set_count} precompiled module sets")
    add_custom_target(${check_target} ALL DEPENDS ${stamps})
endfunction()
