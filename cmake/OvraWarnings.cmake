# Warnings for the program's own code (JUCE's sources are compiled without them).
# The test builds turn them into errors (OVRA_WARNINGS_AS_ERRORS, set by scripts/test.sh).
option(OVRA_WARNINGS_AS_ERRORS "Treat warnings in Ovra's own code as errors" OFF)

function(ovra_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(OVRA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
