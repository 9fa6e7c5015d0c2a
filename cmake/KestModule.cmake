# Helpers that every module, test and benchmark folder uses to declare itself.

# Adds every folder below <root> that holds a CMakeLists.txt, in sorted order.
# Nested module folders (code/graphics/opengl) are added here too, so a module's
# own CMakeLists.txt never adds its sub-folders.
function(kest_add_subdirectories root)
    if(NOT EXISTS ${root})
        return()
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(dir ${list_file} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# One precompiled header shared by every engine library: the standard library
# headers nearly every source pulls in. Built once, reused by all modules.
add_library(kest_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
target_precompile_headers(kest_pch PRIVATE ${CMAKE_SOURCE_DIR}/code/globalincs/pch.h)

# kest_module(<name> SOURCES ... [REGISTRARS ...] [DEPS modules/targets...] [PRIVATE_DEPS ...] [NO_PCH])
# One static library per module folder. Sources include from the code/ root:
#   #include "globalincs/pstypes.h"
# REGISTRARS are sources that register themselves from static objects, which
# the linker would drop from an archive whenever nothing refers to their file:
# they become an object library linked straight into every consumer, so they
# always take part.
function(kest_module name)
    cmake_parse_arguments(M "NO_PCH" "" "SOURCES;REGISTRARS;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/code)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    # In the engine's modules a case that runs on into the next one says so
    # with [[fallthrough]]; an unmarked one is an error.
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/code(/|$)")
        target_compile_options(${name} PRIVATE -Werror=implicit-fallthrough)
    endif()
    if(NOT M_NO_PCH)
        target_precompile_headers(${name} REUSE_FROM kest_pch)
    endif()
    if(M_REGISTRARS)
        add_library(${name}_registrars OBJECT ${M_REGISTRARS})
        target_include_directories(${name}_registrars PRIVATE ${CMAKE_SOURCE_DIR}/code)
        target_link_libraries(${name}_registrars PRIVATE ${M_DEPS} ${M_PRIVATE_DEPS})
        if(NOT M_NO_PCH)
            target_precompile_headers(${name}_registrars REUSE_FROM kest_pch)
        endif()
        target_link_libraries(${name} INTERFACE $<TARGET_OBJECTS:${name}_registrars>)
    endif()
    set_property(GLOBAL APPEND PROPERTY KEST_ENGINE_MODULES ${name})
endfunction()

# kest_test(<name> SOURCES ... DEPS ... [ENVIRONMENT VAR=value...] [LABELS ...])
# A GoogleTest program registered with CTest. Every test runs in its own empty
# working folder below the build tree; kest::testing::source_dir() finds the
# repository (and so the sample data) from there.
function(kest_test name)
    cmake_parse_arguments(T "" "TIMEOUT;ENVIRONMENT" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE kest_testing ${T_DEPS} GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM kest_test_pch)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(workdir ${CMAKE_BINARY_DIR}/testwork/${name})
    file(MAKE_DIRECTORY ${workdir})
    set(props TIMEOUT ${T_TIMEOUT})
    if(T_ENVIRONMENT)
        # One variable only: a list would be split apart on its way to CTest.
        list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
    if(T_LABELS)
        list(APPEND props LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${workdir}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${props})
endfunction()

# kest_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program (not run by CTest).
function(kest_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_precompile_headers(${name} REUSE_FROM kest_pch)
endfunction()
