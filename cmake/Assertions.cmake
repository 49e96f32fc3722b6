# Test builds keep assert and jassert active whatever the build type.
#
# JUCE's module targets define NDEBUG=1 and _NDEBUG=1 for every configuration except Debug
# (JUCEModuleSupport.cmake, _juce_add_standard_defs), and every target that uses JUCE inherits
# them, so assert() compiles to nothing. With OVRA_ENABLE_ASSERTIONS the two macros are
# undefined again for every target, JUCE's own sources included (GCC and Clang apply -D and -U
# in command-line order and CMake writes the definitions before the options, so the -U wins),
# and JUCE_LOG_ASSERTIONS switches jassert on. JUCE_DEBUG, which only _DEBUG sets on Linux,
# stays off: the framework's other debug machinery (leak detector, debug output) is not
# wanted here, and JUCE and our code agree on it either way.
option(OVRA_ENABLE_ASSERTIONS "Keep assert and jassert on whatever the build type" OFF)

if(OVRA_ENABLE_ASSERTIONS)
    add_compile_options(-UNDEBUG -U_NDEBUG)
    # A failed jassert goes through juce::Logger, where the test main turns it into a failure.
    add_compile_definitions(JUCE_LOG_ASSERTIONS=1)
endif()
