/*
 * Holds the storage for the GL entry points and extension flags and fills it for the current
 * context. kgl_load clears the previous state, resolves the function pointers, parses the version
 * and then matches the extension list; the later steps call through the pointers resolved first. A
 * failed load ends in the same cleared state as kgl_unload. The definitions and the resolve, clear
 * and match code are all expanded from the two lists in the header, so they cover the same names.
 */
#include "graphics/opengl/gl_loader.h"

#include <cstdio>
#include <cstring>

namespace kgl {
#define KGL_DEFINE_FUNCTION(type, name) type name = nullptr;
KGL_FUNCTIONS(KGL_DEFINE_FUNCTION)
#undef KGL_DEFINE_FUNCTION
} // namespace kgl

#define KGL_DEFINE_EXTENSION(name) int GLAD_GL_##name = 0;
// Unlike the function pointers, the flags are defined outside namespace kgl, to match their
// declarations.
KGL_EXTENSIONS(KGL_DEFINE_EXTENSION)
#undef KGL_DEFINE_EXTENSION

namespace {

int Kgl_major = 0;
int Kgl_minor = 0;

void kgl_resolve_functions(const kgl_proc_loader& loader)
{
// The entry point's name is turned into the string handed to the loader, and the returned address
// is cast to the listed type without a check, so a wrong type in the list would only show up when
// the function is called.
#define KGL_RESOLVE_FUNCTION(type, name) kgl::name = reinterpret_cast<type>(loader(#name));
    KGL_FUNCTIONS(KGL_RESOLVE_FUNCTION)
#undef KGL_RESOLVE_FUNCTION
}

void kgl_clear_extensions()
{
#define KGL_CLEAR_EXTENSION(name) GLAD_GL_##name = 0;
    KGL_EXTENSIONS(KGL_CLEAR_EXTENSION)
#undef KGL_CLEAR_EXTENSION
}

// Core contexts list their extensions one by one.
void kgl_find_extensions()
{
    // Flags are only ever set to 1 below, so clearing first keeps those of an earlier context from
    // surviving.
    kgl_clear_extensions();
    // glGetStringi arrived with GL 3.0; without it the indexed list cannot be read and the flags
    // stay at 0.
    if (kgl::glGetIntegerv == nullptr || kgl::glGetStringi == nullptr) {
        return;
    }

    GLint count = 0;
    kgl::glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(kgl::glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name == nullptr) {
            continue;
        }
// The macro expands to one comparison per known extension inside the loop body, so its continue
// moves on to the next driver name after a match. For ARB_debug_output the compared text is
// "GL_ARB_debug_output"; names not in the list fall through unused.
#define KGL_MATCH_EXTENSION(ext)                                                                                       \
    if (std::strcmp(name, "GL_" #ext) == 0) {                                                                          \
        GLAD_GL_##ext = 1;                                                                                             \
        continue;                                                                                                      \
    }
        KGL_EXTENSIONS(KGL_MATCH_EXTENSION)
#undef KGL_MATCH_EXTENSION
    }
}

} // namespace

bool kgl_load(const kgl_proc_loader& loader)
{
    // Runs before the loader is checked, so an empty loader also leaves everything cleared instead
    // of keeping the previous context's pointers.
    kgl_unload();
    if (!loader) {
        return false;
    }

    kgl_resolve_functions(loader);
    if (kgl::glGetString == nullptr) {
        kgl_unload();
        return false;
    }

    const char* version = reinterpret_cast<const char*>(kgl::glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    // Both numbers must be read from the start of the string: "4.6.0" gives 4 and 6 and the rest
    // is ignored, while a string starting with text, such as "OpenGL ES 3.2", matches nothing and
    // fails the load. The locals keep a half-parsed version out of Kgl_major and Kgl_minor.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
        kgl_unload();
        return false;
    }
    Kgl_major = major;
    Kgl_minor = minor;

    kgl_find_extensions();
    return true;
}

// Touches only this module's variables and makes no GL call, so it needs no current context.
// Calling it twice is harmless, but GL calls through the pointers are invalid until the next
// successful kgl_load.
void kgl_unload()
{
#define KGL_CLEAR_FUNCTION(type, name) kgl::name = nullptr;
    KGL_FUNCTIONS(KGL_CLEAR_FUNCTION)
#undef KGL_CLEAR_FUNCTION
    kgl_clear_extensions();
    Kgl_major = 0;
    Kgl_minor = 0;
}

int kgl_major_version()
{
    return Kgl_major;
}

int kgl_minor_version()
{
    return Kgl_minor;
}
