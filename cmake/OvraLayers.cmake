# Layers of the program's own code (see src/CMakeLists.txt).
#
#   ovra_add_layer(<name> FOLDERS <folder>... [USES <layer>... ] [GUI])
#
# makes the static library ovra_<name> from every .cpp and .h in the folders of src/, linked
# to the layers it uses. A folder may be nested ("processor/settings"): declared before the
# layer of its parent folder, it is a layer of its own and its files leave the parent's. A layer may include headers of its own folders and of the layers it
# uses (and, through them, of theirs); JUCE's GUI modules only when GUI is given. A build step
# checks every file of the layer against that before the layer compiles, so a wrong-way
# include fails the build.

set(OVRA_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OvraLayerCheck.cmake)

function(ovra_add_layer name)
    cmake_parse_arguments(LAYER "GUI" "" "FOLDERS;USES" ${ARGN})
    set(target ovra_${name})
    get_property(claimed GLOBAL PROPERTY OVRA_LAYERED_FOLDERS)
    set_property(GLOBAL APPEND PROPERTY OVRA_LAYERED_FOLDERS ${LAYER_FOLDERS})

    set(sources)
    foreach(folder IN LISTS LAYER_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
            ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
        # Nested folders that are layers of their own stay out of this one.
        foreach(nested IN LISTS claimed)
            if(nested MATCHES "^${folder}/")
                list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${nested}/")
            endif()
        endforeach()
        list(APPEND sources ${found})
    endforeach()
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/app/Main.cpp)
    list(SORT sources)

    # The folders this layer may include from: its own and everything its layers may.
    set(allowed ${LAYER_FOLDERS})
    set(gui ${LAYER_GUI})
    foreach(use IN LISTS LAYER_USES)
        get_property(used_folders GLOBAL PROPERTY OVRA_LAYER_ALLOWED_${use})
        get_property(used_gui GLOBAL PROPERTY OVRA_LAYER_GUI_${use})
        list(APPEND allowed ${used_folders})
        if(used_gui)
            set(gui ON)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY OVRA_LAYER_ALLOWED_${name} ${allowed})
    set_property(GLOBAL PROPERTY OVRA_LAYER_GUI_${name} ${gui})

    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(cpp_sources)
        set_property(GLOBAL APPEND PROPERTY OVRA_SOURCE_LAYERS ${name})
        set_property(GLOBAL PROPERTY OVRA_LAYER_SOURCES_${name} ${cpp_sources})
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()

    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
    foreach(use IN LISTS LAYER_USES)
        target_link_libraries(${target} ${scope} ovra_${use})
    endforeach()
    target_link_libraries(${target} ${scope}
        ovra_juce
        ovra_ffmpeg_headers
        PkgConfig::OVRA_SQLITE
        PkgConfig::OVRA_XXHASH
        nlohmann_json::nlohmann_json
        Threads::Threads)
    # Golden-vector DSP results must be the same on every machine: no fused multiply-add.
    target_compile_options(${target} ${scope} -ffp-contract=off)
    # The plug-in build links the same layers into a shared object.
    if(cpp_sources)
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()

    if(cpp_sources)
        ovra_enable_warnings(${target})
        ovra_enable_unity(${target} 8)
    endif()

    set_property(GLOBAL PROPERTY OVRA_LAYER_FOLDERS_${name} ${LAYER_FOLDERS})
    ovra_check_includes(${name} ${target} "${sources}" "${allowed}" "${gui}")
endfunction()

# The include check of a layer or of a folder inside one: a build step before <target> compiles,
# run again whenever one of the files changes.
function(ovra_check_includes name target sources allowed gui)
    string(REPLACE "/" "_" file_name ${name})
    set(list_file ${CMAKE_BINARY_DIR}/layers/${file_name}.files)
    string(REPLACE ";" "\n" file_lines "${sources}")
    file(WRITE ${list_file}.new "${file_lines}\n")
    file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${file_name}.checked)
    string(REPLACE ";" "," allowed_text "${allowed}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DLAYER=${name} -DFILE_LIST=${list_file} "-DALLOWED=${allowed_text}"
                -DGUI=${gui} -DSTAMP=${stamp} -P ${OVRA_LAYER_CHECK_SCRIPT}
        DEPENDS ${sources} ${list_file} ${OVRA_LAYER_CHECK_SCRIPT}
        COMMENT "Checking the includes of ${name}"
        VERBATIM)
    add_custom_target(ovra_${file_name}_includes DEPENDS ${stamp})
    add_dependencies(${target} ovra_${file_name}_includes)
endfunction()

# The folders inside a layer are ordered as the layers are:
#
#   ovra_add_folder(<layer> <folder> [USES <folder>...])
#
# declares the folder <folder> of the layer's (first) folder, bottom-up: a folder uses only
# folders declared before it. Its files may include the headers of its own folder, of the
# folders it uses (and, through them, of theirs) and of the layers the layer uses, but of no
# other folder of the layer. A build step checks that before the layer compiles, so an include
# up the order, or to a folder not declared as used, fails the build.
function(ovra_add_folder layer folder)
    cmake_parse_arguments(FOLDER "" "" "USES" ${ARGN})
    get_property(layer_folders GLOBAL PROPERTY OVRA_LAYER_FOLDERS_${layer})
    get_property(layer_allowed GLOBAL PROPERTY OVRA_LAYER_ALLOWED_${layer})
    get_property(gui GLOBAL PROPERTY OVRA_LAYER_GUI_${layer})
    if(NOT layer_folders)
        message(FATAL_ERROR "ovra_add_folder: ${layer} is no layer declared before it")
    endif()
    list(GET layer_folders 0 parent)
    set(path ${parent}/${folder})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${path})
        message(FATAL_ERROR "ovra_add_folder: src/${path} does not exist")
    endif()

    # Everything the layer may use except its own folders, then the folder and its uses.
    set(allowed ${layer_allowed})
    list(REMOVE_ITEM allowed ${layer_folders})
    list(APPEND allowed ${path})
    foreach(use IN LISTS FOLDER_USES)
        get_property(declared GLOBAL PROPERTY OVRA_FOLDER_ALLOWED_${layer}_${use} SET)
        if(NOT declared)
            message(FATAL_ERROR "ovra_add_folder: ${path} uses ${use}, which is not declared before it")
        endif()
        get_property(used GLOBAL PROPERTY OVRA_FOLDER_ALLOWED_${layer}_${use})
        list(APPEND allowed ${used})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY OVRA_FOLDER_ALLOWED_${layer}_${folder} ${allowed})
    set_property(GLOBAL APPEND PROPERTY OVRA_ORDERED_FOLDERS_${layer} ${folder})

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/${path}/*.cpp
        ${PROJECT_SOURCE_DIR}/src/${path}/*.h)
    list(SORT sources)
    ovra_check_includes(${path} ovra_${layer} "${sources}" "${allowed}" "${gui}")
endfunction()

# Fails the configure when a folder of the layer's (first) folder holds sources but was not
# declared with ovra_add_folder.
function(ovra_check_every_folder_is_ordered layer)
    get_property(layer_folders GLOBAL PROPERTY OVRA_LAYER_FOLDERS_${layer})
    get_property(ordered GLOBAL PROPERTY OVRA_ORDERED_FOLDERS_${layer})
    list(GET layer_folders 0 parent)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src/${parent}
        ${PROJECT_SOURCE_DIR}/src/${parent}/*)
    foreach(child IN LISTS children)
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${parent}/${child} OR child IN_LIST ordered)
            continue()
        endif()
        file(GLOB_RECURSE code ${PROJECT_SOURCE_DIR}/src/${parent}/${child}/*.cpp
            ${PROJECT_SOURCE_DIR}/src/${parent}/${child}/*.h)
        if(code)
            message(FATAL_ERROR "src/${parent}/${child} has no place in the order of ${parent}: "
                "add it with ovra_add_folder in src/CMakeLists.txt")
        endif()
    endforeach()
endfunction()

# Fails the configure when a folder of src/ with sources belongs to no layer (its files
# would otherwise be left out of the program without a word). Folders named in ARGN are
# not layers (resources, the plug-in's entry).
function(ovra_check_every_folder_has_a_layer)
    get_property(layered GLOBAL PROPERTY OVRA_LAYERED_FOLDERS)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
    foreach(child IN LISTS children)
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${child} OR child IN_LIST layered OR child IN_LIST ARGN)
            continue()
        endif()
        file(GLOB_RECURSE code ${PROJECT_SOURCE_DIR}/src/${child}/*.cpp ${PROJECT_SOURCE_DIR}/src/${child}/*.h)
        if(code)
            message(FATAL_ERROR "src/${child} belongs to no layer: add it to a layer in src/CMakeLists.txt")
        endif()
    endforeach()
endfunction()
