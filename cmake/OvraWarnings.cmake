# Warnings for the program's own code (JUCE's sources are compiled without them).
# The test builds turn them into errors (OVRA_WARNINGS_AS_ERRORS, set by scripts/test.sh).
option(OVRA_WARNINGS_AS_ERRORS "Treat warnings in Ovra's own code as errors" OFF)

function(ovra_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(OVRA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC warns that ThreadSanitizer does not model std::atomic_thread_fence (-Wtsan): a
        # limit of the tool, not a fault of the code, so it stays a warning.
        if(OVRA_SANITIZE_THREAD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
           AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
            target_compile_options(${target} PRIVATE -Wno-error=tsan)
        endif()
    endif()
endfunction()
