# Unity builds: the sources of a target are compiled a batch at a time, each batch one
# translation unit, so the framework's and our own large headers are parsed once per batch
# instead of once per file. Names at file scope must therefore be unique within a target,
# anonymous namespaces included. A source that cannot share a unit is marked with
# set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
#
#   ovra_enable_unity(<target> <files per batch>)
function(ovra_enable_unity target batch)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC takes every file a unit includes for a header, and warns of a class there whose
    # base lies in an anonymous namespace (a test fixture, say): true of a header shared by
    # several units, never of a source included once.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
