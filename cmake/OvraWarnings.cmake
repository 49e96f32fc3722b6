# Warnings for the program's own code (JUCE's sources are compiled without them).
function(ovra_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
