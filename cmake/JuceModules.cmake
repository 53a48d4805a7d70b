# The JUCE modules: Debian's juce-modules-source, copied into the build tree with the framework changes
# in patches/ applied (see the README), and added as the targets Debian's JUCE package would add.
# The copy is made again only when a patch or Debian's modules change.

set(CORVANE_JUCE_VERSION 7.0.5)
set(CORVANE_JUCE_SOURCE_DIR "/usr/share/juce/modules" CACHE PATH "Debian's JUCE modules, copied and patched")
# Applied in the order of their names; each changes files of its own.
file(GLOB CORVANE_JUCE_PATCHES "${PROJECT_SOURCE_DIR}/patches/*.patch")
list(SORT CORVANE_JUCE_PATCHES)

# Only what Corvane, its tests and tools compile, with the modules these depend on.
set(CORVANE_JUCE_MODULES
    juce_audio_basics
    juce_audio_formats
    juce_audio_plugin_client
    juce_audio_processors
    juce_core
    juce_cryptography
    juce_data_structures
    juce_dsp
    juce_events
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_product_unlocking)

find_path(CORVANE_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
          PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake" /usr/lib/cmake /usr/local/lib/cmake
          PATH_SUFFIXES "JUCE-${CORVANE_JUCE_VERSION}"
          NO_DEFAULT_PATH REQUIRED)
find_program(CORVANE_JUCEAIDE juceaide PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/juce" /usr/lib/juce NO_DEFAULT_PATH REQUIRED)
find_program(CORVANE_PATCH_PROGRAM patch REQUIRED)

if(NOT EXISTS "${CORVANE_JUCE_SOURCE_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "No JUCE modules in ${CORVANE_JUCE_SOURCE_DIR}: install juce-modules-source")
endif()

# What the copy was made from: the patches, and each module's header as Debian installed it.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/patches" ${CORVANE_JUCE_PATCHES})
set(juce_stamp "")
foreach(juce_patch IN LISTS CORVANE_JUCE_PATCHES)
    file(SHA256 "${juce_patch}" patch_hash)
    get_filename_component(patch_name "${juce_patch}" NAME)
    string(APPEND juce_stamp "${patch_name}@${patch_hash} ")
endforeach()
foreach(module IN LISTS CORVANE_JUCE_MODULES)
    file(TIMESTAMP "${CORVANE_JUCE_SOURCE_DIR}/${module}/${module}.h" installed UTC)
    string(APPEND juce_stamp " ${module}@${installed}")
endforeach()

set(CORVANE_JUCE_COPY_DIR "${PROJECT_BINARY_DIR}/juce/modules")
set(juce_stamp_file "${PROJECT_BINARY_DIR}/juce/stamp")

if(EXISTS "${juce_stamp_file}")
    file(READ "${juce_stamp_file}" juce_previous_stamp)
endif()

if(NOT juce_previous_stamp STREQUAL juce_stamp OR NOT EXISTS "${CORVANE_JUCE_COPY_DIR}/juce_core/juce_core.h")
    message(STATUS "Copying Debian's JUCE modules and applying the patches in ${PROJECT_SOURCE_DIR}/patches")
    set(juce_staging "${PROJECT_BINARY_DIR}/juce/staging")
    file(REMOVE_RECURSE "${juce_staging}" "${CORVANE_JUCE_COPY_DIR}" "${juce_stamp_file}")

    foreach(module IN LISTS CORVANE_JUCE_MODULES)
        file(COPY "${CORVANE_JUCE_SOURCE_DIR}/${module}" DESTINATION "${juce_staging}")
    endforeach()

    # --binary: the patches carry the CRLF line ends of Debian's files.
    foreach(juce_patch IN LISTS CORVANE_JUCE_PATCHES)
        execute_process(COMMAND "${CORVANE_PATCH_PROGRAM}" --binary --forward --batch -p1 -d "${juce_staging}" -i "${juce_patch}"
                        RESULT_VARIABLE patch_result OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            message(FATAL_ERROR "${juce_patch} does not apply to ${CORVANE_JUCE_SOURCE_DIR}:\n${patch_output}")
        endif()
    endforeach()

    file(RENAME "${juce_staging}" "${CORVANE_JUCE_COPY_DIR}")
    file(WRITE "${juce_stamp_file}" "${juce_stamp}")
endif()

# What Debian's JUCEConfig.cmake sets up, with the modules taken from the copy.
set(JUCE_MODULES_DIR "${CORVANE_JUCE_COPY_DIR}" CACHE INTERNAL "The path to JUCE modules")

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${CORVANE_JUCEAIDE}")
endif()

include("${CORVANE_JUCE_CMAKE_DIR}/LV2_HELPER.cmake")
include("${CORVANE_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${CORVANE_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

foreach(module IN LISTS CORVANE_JUCE_MODULES)
    juce_add_module("${CORVANE_JUCE_COPY_DIR}/${module}" ALIAS_NAMESPACE juce)
endforeach()
