# Sanitizer builds apply to every target, JUCE included, so that instrumented and
# uninstrumented code never mix.
option(OVRA_BUILD_FUZZERS "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

if((OVRA_SANITIZE_ADDRESS AND OVRA_SANITIZE_THREAD) OR (OVRA_BUILD_FUZZERS AND OVRA_SANITIZE_THREAD))
    message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()

if(OVRA_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "OVRA_BUILD_FUZZERS needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage for libFuzzer in every object; only the fuzz programs link libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(OVRA_SANITIZE_ADDRESS)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(OVRA_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
