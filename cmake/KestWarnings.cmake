# The warnings every build of the project's own code gives: both flavours,
# the sanitizer build and the fuzz targets alike. Each build fails on any.
set(KEST_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Clang's -Wall also asks for the inner braces of a vector or a matrix written
# as one flat list ({1.0f, 0.0f, 0.0f}), as the engine writes them throughout;
# GCC, which builds the flavours, asks nothing of the kind in C++. The fuzz
# build keeps to the flavours' set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND KEST_WARNING_FLAGS -Wno-missing-braces)
endif()
