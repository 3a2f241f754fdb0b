# Shared build rules: warnings, sanitizers and one library target per source folder.

set(ROTAMINT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wnon-virtual-dtor
    -Woverloaded-virtual -Wno-missing-field-initializers)
# GCC 12 reports out-of-bounds and overlapping copies inside libstdc++'s own string code once
# it is inlined at -O2 (its bugs 105329 and 105651); what these would find, the sanitizer
# build finds for real.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND ROTAMINT_WARNINGS -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow
        -Wno-stringop-overread)
endif()
# Only the project's own targets take these flags; third-party headers come from system include
# folders, whose warnings the compiler keeps quiet.
if(ROTAMINT_WERROR)
    list(APPEND ROTAMINT_WARNINGS -Werror)
endif()

include(GoogleTest)

# Precompiled headers: the standard library, JSON and the engine's registry and run context
# for the libraries; GoogleTest and GoogleMock on top for the tests. Every target reuses one
# of the two, so each is compiled once. Set up by rotamint_precompiled_headers() once the
# packages are found.
function(rotamint_precompiled_headers)
    if(NOT ROTAMINT_PCH)
        return()
    endif()
    set(common <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <string>
        <string_view> <unordered_map> <utility> <vector> <nlohmann/json.hpp>
        [["engine/Registry.h"]] [["engine/Runtime.h"]])
    add_library(rotamint_pch_library STATIC ${CMAKE_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_include_directories(rotamint_pch_library PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(rotamint_pch_library PRIVATE ${ROTAMINT_WARNINGS})
    target_link_libraries(rotamint_pch_library PRIVATE nlohmann_json::nlohmann_json)
    target_precompile_headers(rotamint_pch_library PRIVATE ${common})
    add_library(rotamint_pch_tests STATIC ${CMAKE_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_include_directories(rotamint_pch_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(rotamint_pch_tests PRIVATE ${ROTAMINT_WARNINGS})
    target_link_libraries(rotamint_pch_tests PRIVATE nlohmann_json::nlohmann_json GTest::gmock
        GTest::gtest)
    target_precompile_headers(rotamint_pch_tests PRIVATE ${common} <gmock/gmock.h>
        <gtest/gtest.h>)
endfunction()

function(rotamint_use_pch target kind)
    if(ROTAMINT_PCH)
        target_precompile_headers(${target} REUSE_FROM rotamint_pch_${kind})
    endif()
endfunction()

if(ROTAMINT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # GCC's flow analysis misreads the sanitizers' instrumentation as uninitialised reads (in
    # std::regex and std::function); the sanitizers themselves check those reads for real.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        list(APPEND ROTAMINT_WARNINGS -Wno-maybe-uninitialized)
    endif()
endif()

# rotamint_library(NAME folder-target-name DEPS ...): every .cpp of the calling folder, no more.
# Folders that have no sources yet become interface targets so dependents can already name them.
function(rotamint_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_compile_options(${name} PRIVATE ${ROTAMINT_WARNINGS})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        rotamint_use_pch(${name} library)
        set_property(GLOBAL APPEND PROPERTY ROTAMINT_STATIC_LIBRARIES ${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# Components and records register themselves from static initialisers, which a plain static
# link would drop; executables therefore take their project libraries whole.
function(rotamint_collect_libraries out)
    get_property(project GLOBAL PROPERTY ROTAMINT_STATIC_LIBRARIES)
    set(seen "")
    set(queue ${ARGN})
    while(queue)
        list(POP_FRONT queue lib)
        if(NOT TARGET ${lib} OR lib IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(deps ${lib} LINK_LIBRARIES)
        endif()
        if(deps)
            list(APPEND queue ${deps})
        endif()
    endwhile()
    set(result "")
    foreach(lib IN LISTS seen)
        if(lib IN_LIST project)
            list(APPEND result ${lib})
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# rotamint_link_whole(TARGET lib ...): links the libraries and their project dependencies whole.
function(rotamint_link_whole target)
    rotamint_collect_libraries(libs ${ARGN})
    target_link_libraries(${target} PRIVATE ${ARGN})
    set(archives "")
    foreach(lib IN LISTS libs)
        list(APPEND archives "$<TARGET_FILE:${lib}>")
    endforeach()
    # Whole archives first; the same archives appearing again later add nothing.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()

function(rotamint_link_everything target)
    get_property(libs GLOBAL PROPERTY ROTAMINT_STATIC_LIBRARIES)
    rotamint_link_whole(${target} ${libs})
endfunction()

# rotamint_tests(NAME DEPS ...): one test binary for the calling folder.
function(rotamint_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${ROTAMINT_WARNINGS})
    target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest)
    rotamint_use_pch(${name} tests)
    rotamint_link_whole(${name} ${ARG_DEPS} rotamint_test_support)
    target_compile_definitions(${name} PRIVATE ROTAMINT_DATA_DIR="${ROTAMINT_DATA_DIR}")
    # Every case is a test of its own, so ctest spreads the cases of one binary over the cores;
    # the list is read when ctest runs, so a build never runs the binaries.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "ROTAMINT_DATA_DIR=${ROTAMINT_DATA_DIR}")
endfunction()
