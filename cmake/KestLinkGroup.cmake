# The engine's modules call each other in cycles deeper than one pass of the
# linker over their static libraries resolves, so programs link their
# libraries as one group the linker searches again until nothing more is found.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group")
