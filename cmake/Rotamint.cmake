# Shared build rules: warnings, sanitizers and one library target per source folder.

set(ROTAMINT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wnon-virtual-dtor
    -Woverloaded-virtual -Wno-missing-field-initializers)

if(ROTAMINT_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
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
        set_property(GLOBAL APPEND PROPERTY ROTAMINT_STATIC_LIBRARIES ${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# Components and records register themselves from static initialisers, which a plain static
# link would drop; executables therefore take every project library whole.
function(rotamint_link_everything target)
    get_property(libs GLOBAL PROPERTY ROTAMINT_STATIC_LIBRARIES)
    set(archives "")
    foreach(lib IN LISTS libs)
        target_link_libraries(${target} PRIVATE ${lib})
        list(APPEND archives "$<TARGET_FILE:${lib}>")
    endforeach()
    # Whole archives first; the same archives appearing again later add nothing.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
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
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} rotamint_test_support GTest::gmock GTest::gtest)
    rotamint_link_everything(${name})
    target_compile_definitions(${name} PRIVATE ROTAMINT_DATA_DIR="${ROTAMINT_DATA_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ROTAMINT_DATA_DIR=${ROTAMINT_DATA_DIR}")
endfunction()
