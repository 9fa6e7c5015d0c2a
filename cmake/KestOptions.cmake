# Compiler settings shared by every target of both flavours.

include(KestWarnings)
add_compile_options(${KEST_WARNING_FLAGS} -fno-strict-aliasing)

# Paths in objects are relative to the source root so that a clone in another
# folder produces identical objects (and hits the same ccache entries).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

if(KEST_FLAVOUR STREQUAL "release")
    add_compile_options(-O2)
    add_compile_definitions(NDEBUG KEST_RELEASE=1)
elseif(KEST_FLAVOUR STREQUAL "fastdbg")
    # Optimised, with line tables for the call stacks, assertions and the extra
    # consistency checks on.
    add_compile_options(-O2 -g1 -fno-omit-frame-pointer)
    add_compile_definitions(KEST_FASTDBG=1 _GLIBCXX_ASSERTIONS=1)
else()
    message(FATAL_ERROR "KEST_FLAVOUR must be fastdbg or release, not '${KEST_FLAVOUR}'")
endif()

# The sanitizer build (preset "asan"): the fast-debug flavour with the address
# and undefined-behaviour sanitizers. Undefined behaviour stops the program, so
# a test that meets it fails instead of printing a line nobody reads. The
# compiler's "undefined" set leaves out float-to-integer conversions out of
# range (a NaN cast to int quietly gives INT_MIN): they are checked as well.
option(KEST_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(KEST_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
    # The sanitizers' checks change what GCC inlines, and it then loses track
    # of values it reports as maybe used uninitialized, inside the standard
    # library's own headers (the states std::regex's compiler moves through
    # std::function). The fast-debug build, optimised alike, still gives that
    # warning on our own code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

# Call stacks name our own functions through the dynamic symbol table.
set(CMAKE_ENABLE_EXPORTS ON)

option(KEST_UNITY_BUILD "Compile modules as unity builds" OFF)
if(KEST_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()
