# Test builds keep assert and jassert active whatever the build type.
#
# JUCE's module targets define NDEBUG=1 and _NDEBUG=1 for every configuration except Debug
# (JUCEModuleSupport.cmake, _juce_add_standard_defs), and every target that uses JUCE inherits
# them: assert() compiles to nothing and JUCE_DEBUG, which switches jassert on, stays unset.
# With OVRA_ENABLE_ASSERTIONS the two macros are undefined again for every target, JUCE's own
# sources included, so that both sides agree on JUCE_DEBUG (it changes the layout of some of
# JUCE's classes). GCC and Clang apply -D and -U in command-line order and CMake writes the
# definitions before the options, so the -U wins.
option(OVRA_ENABLE_ASSERTIONS "Keep assert and jassert on whatever the build type" OFF)

if(OVRA_ENABLE_ASSERTIONS)
    add_compile_options(-UNDEBUG -U_NDEBUG)
    # A failed jassert goes through juce::Logger, where the test main turns it into a failure.
    add_compile_definitions(JUCE_LOG_ASSERTIONS=1)
endif()
