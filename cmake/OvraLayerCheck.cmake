# Fails when a file of a layer includes a header of a folder the layer may not use, or a JUCE
# GUI module without being a GUI layer. Run by the build (see OvraLayers.cmake):
#   cmake -DLAYER=<name> -DFILE_LIST=<file> -DALLOWED=<folder,folder...> -DGUI=<ON|OFF>
#         -DSTAMP=<file> -P OvraLayerCheck.cmake
cmake_minimum_required(VERSION 3.22)
string(REPLACE "," ";" allowed "${ALLOWED}")
file(STRINGS ${FILE_LIST} files)
set(gui_modules juce_gui_basics juce_gui_extra juce_graphics juce_audio_utils juce_opengl)

set(problems)
foreach(source IN LISTS files)
    # A file removed since the list was written is skipped; the next configure drops it.
    if(source STREQUAL "" OR NOT EXISTS ${source})
        continue()
    endif()
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z0-9_/]+)/[^\"/]+\"")
            # The header's folder must lie in an allowed folder; nested layers count by
            # their full path ("processor/settings" allows none of "processor").
            set(folder ${CMAKE_MATCH_1})
            set(permitted OFF)
            foreach(candidate IN LISTS allowed)
                if(folder STREQUAL candidate OR folder MATCHES "^${candidate}/")
                    set(permitted ON)
                endif()
            endforeach()
            if(NOT permitted)
                list(APPEND problems "${source}: ${line} (layer ${LAYER} may not use ${folder}/)")
            endif()
        elseif(NOT GUI AND line MATCHES "#[ \t]*include[ \t]*<([A-Za-z0-9_]+)/")
            if(CMAKE_MATCH_1 IN_LIST gui_modules)
                list(APPEND problems "${source}: ${line} (only GUI layers see JUCE's GUI modules)")
            endif()
        endif()
    endforeach()
endforeach()

if(problems)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "Wrong-way includes in layer ${LAYER}:\n  ${text}")
endif()
file(TOUCH ${STAMP})
