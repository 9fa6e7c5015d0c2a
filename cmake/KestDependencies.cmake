# Every third-party library the engine and the editor use, from the system's
# packages. Modules link the imported targets found here.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(Qt5 REQUIRED COMPONENTS Core Gui Widgets OpenGL Test)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(CURL REQUIRED)
find_package(Vulkan REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL GLX)
find_package(antlr4-runtime CONFIG REQUIRED)
find_program(ANTLR4_TOOL antlr4 REQUIRED)

pkg_check_modules(AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
# Lua's C++ build: its errors unwind as C++ exceptions, so the destructors of
# native functions' locals run when a script error passes through them.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(JANSSON REQUIRED IMPORTED_TARGET jansson)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# ICU's character properties and normalisation.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)

# utfcpp is header only.
find_path(UTFCPP_INCLUDE_DIR utf8.h REQUIRED)
add_library(kest_utfcpp INTERFACE)
target_include_directories(kest_utfcpp SYSTEM INTERFACE ${UTFCPP_INCLUDE_DIR})

# The ANTLR runtime's targets carry no include directory.
add_library(kest_antlr4 INTERFACE)
target_link_libraries(kest_antlr4 INTERFACE antlr4_shared)
# clang refuses one header of the packaged runtime (an interpreter-data
# constructor nothing here uses): its builds read the runtime's umbrella header
# from a copy made at configure time without that one include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    file(READ ${ANTLR4_INCLUDE_DIR}/antlr4-runtime.h kest_antlr4_umbrella)
    string(REPLACE "#include \"misc/InterpreterDataReader.h\"" "" kest_antlr4_umbrella "${kest_antlr4_umbrella}")
    file(WRITE ${CMAKE_BINARY_DIR}/antlr4_umbrella/antlr4-runtime.h "${kest_antlr4_umbrella}")
    target_include_directories(kest_antlr4 SYSTEM BEFORE INTERFACE ${CMAKE_BINARY_DIR}/antlr4_umbrella)
endif()
target_include_directories(kest_antlr4 SYSTEM INTERFACE ${ANTLR4_INCLUDE_DIR})

if(KEST_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(KEST_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
