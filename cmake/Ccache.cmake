# Use ccache when it is installed. CCACHE_BASEDIR points at the source root so a
# clone in another folder produces the same cache keys and hits the cache.
find_program(OVRA_CCACHE ccache)
if(OVRA_CCACHE)
    set(_ovra_ccache_launcher
        ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${OVRA_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_ovra_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_ovra_ccache_launcher})
    message(STATUS "Ovra: compiling through ccache (${OVRA_CCACHE})")
endif()
