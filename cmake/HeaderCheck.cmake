# Every header must compile on its own: for each header under a folder, one generated
# translation unit that includes only that header is checked with -fsyntax-only (no object,
# no precompiled header, which would hide a missing include). Each check is its own build
# step with a depfile, so the steps run in parallel and only a changed header, or a header
# it includes, is checked again. Headers in new folders are picked up by the glob.
option(OVRA_CHECK_HEADERS "Check that every header of the program compiles on its own" OFF)

#   ovra_add_header_check(<check target> <source folder> <target whose usage requirements
#                         (include folders, definitions) the headers compile with>)
function(ovra_add_header_check check_target source_dir usage_target)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${source_dir}/*.h)
    list(SORT headers)

    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${check_target})
    set(defines "$<TARGET_PROPERTY:${usage_target},COMPILE_DEFINITIONS>")
    set(includes "$<TARGET_PROPERTY:${usage_target},INCLUDE_DIRECTORIES>")
    set(stamps)
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH relative ${source_dir} ${header})
        set(unit ${out_dir}/${relative}.cpp)
        set(stamp ${out_dir}/${relative}.checked)
        file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${relative}\"\n" @ONLY)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_CXX_COMPILER} -std=c++${CMAKE_CXX_STANDARD} -fsyntax-only
                    "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
                    "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
                    -MD -MF ${stamp}.d -MT ${stamp} ${unit}
            COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
            DEPENDS ${unit}
            DEPFILE ${stamp}.d
            COMMENT "Checking that ${relative} compiles on its own"
            COMMAND_EXPAND_LISTS
            VERBATIM)
        list(APPEND stamps ${stamp})
    endforeach()
    add_custom_target(${check_target} ALL DEPENDS ${stamps})
endfunction()
