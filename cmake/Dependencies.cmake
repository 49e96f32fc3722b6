# Every dependency comes from the system's packages; nothing is downloaded at build time.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)

# Codecs and support libraries that Debian's JUCE does not bundle.
pkg_check_modules(OVRA_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib libcurl)

pkg_check_modules(OVRA_FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libavutil libswresample)
# The program opens FFmpeg's libraries when it first decodes (src/library/FfmpegLibraries.cpp)
# rather than linking them: its code sees only their headers.
add_library(ovra_ffmpeg_headers INTERFACE)
target_include_directories(ovra_ffmpeg_headers SYSTEM INTERFACE ${OVRA_FFMPEG_INCLUDE_DIRS})
target_compile_options(ovra_ffmpeg_headers INTERFACE ${OVRA_FFMPEG_CFLAGS_OTHER})
target_link_libraries(ovra_ffmpeg_headers INTERFACE ${CMAKE_DL_LIBS})

pkg_check_modules(OVRA_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(OVRA_XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(OVRA_JACK REQUIRED IMPORTED_TARGET jack)

if(OVRA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()

if(OVRA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
