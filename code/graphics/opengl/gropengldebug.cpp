/*
 * Feeds OpenGL diagnostics into the log and marks passes and objects for graphics debuggers.
 * opengl_init_debug_output installs opengl_debug_callback and then hands it the messages already
 * waiting, so early and later messages get the same format. opengl_debug_scope opens and closes
 * its group through the gr_screen function pointers instead of calling the push and pop functions
 * here. Error checks, labels, scopes and the callback setup do their work only when
 * KEST_EXTRA_CHECKS is on. The console command for GL_anisotropy also lives here.
 */
#include "graphics/opengl/gropengldebug.h"

#include "graphics/opengl/gropengl.h"
#include "graphics/opengl/gropengltexture.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/pstypes.h"

#include <vector>

using namespace kgl;

namespace {

// GL_DEBUG_SOURCE_APPLICATION has no case because opengl_debug_callback returns on that source
// before it asks for a name.
const char* opengl_debug_source_name(GLenum source)
{
    switch (source) {
    case GL_DEBUG_SOURCE_API:
        return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
        return "WindowSys";
    case GL_DEBUG_SOURCE_SHADER_COMPILER:
        return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY:
        return "Third Party";
    case GL_DEBUG_SOURCE_OTHER:
        return "Other";
    default:
        return "Unknown";
    }
}

const char* opengl_debug_type_name(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR:
        return "Error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "Deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "Undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "Portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "Performance";
    case GL_DEBUG_TYPE_OTHER:
        return "Other";
    default:
        return "Unknown";
    }
}

// "ogl_anisotropy": sets the texture cache's anisotropy level.
void opengl_dcf_anisotropy()
{
    if (gr_screen.mode != GR_OPENGL) {
        console_printf("Can only set anisotropic filter in OpenGL mode.\n");
        return;
    }

    // Help does not return at once: the status check below still runs, so one command line can ask
    // for both.
    bool help = false;
    if (console_accept_either_token("help", "--help")) {
        help = true;
        console_printf("Sets OpenGL anisotropic filtering level.\n");
        console_printf("GL_anisotropy [int]  Valid values are 0 to %i. 0 turns off anisotropic filtering.\n",
            static_cast<int>(opengl_max_anisotropy()));
    }

    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Current anisotropic filter value is %i\n", static_cast<int>(GL_anisotropy));
        return;
    }

    if (help) {
        return;
    }

    // Tested only after help and status, so those two still answer on a driver without the
    // extension.
    if (!GLAD_GL_EXT_texture_filter_anisotropic) {
        console_printf("Error: Anisotropic filter is not settable!\n");
        return;
    }

    int value = 0;
    if (console_maybe_read_int(value)) {
        GL_anisotropy = static_cast<GLfloat>(value);
    } else {
        // A missing number means 1, not 0. With a 1:1 ratio the filter works like ordinary
        // isotropic filtering.
        GL_anisotropy = 1.0f;
        console_printf("Anisotropic filter value reset to default level.\n");
    }
}

console_command Opengl_anisotropy_command("ogl_anisotropy", "toggles anisotropic filtering", opengl_dcf_anisotropy);

} // namespace

int opengl_check_for_errors(const char* location)
{
#if KEST_EXTRA_CHECKS
    // glGetError hands out one recorded flag and clears it, so a further flag may still be waiting
    // after this call.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return 0;
    }
    if (location != nullptr) {
        log_printf_category("OpenGL", "OpenGL Error from %s: %#x\n", location, error);
    } else {
        log_printf_category("OpenGL", "OpenGL Error:  %#x\n", error);
    }
    return 1;
#else
    return 0;
#endif
}

void opengl_set_object_label(GLenum type, GLuint handle, const std::string& label)
{
#if KEST_EXTRA_CHECKS
    if (GLAD_GL_KHR_debug) {
        // The length is passed explicitly and does not count the terminating zero. OpenGL rejects
        // a label that reaches GL_MAX_LABEL_LENGTH.
        glObjectLabel(type, handle, static_cast<GLsizei>(label.size()), label.c_str());
    }
#endif
}

void gr_opengl_push_debug_group(const char* name)
{
    if (GLAD_GL_KHR_debug) {
        // The length -1 tells OpenGL that name is zero-terminated. Each push needs a matching pop,
        // and both functions test the same extension flag, so pairs stay balanced when it is
        // absent.
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
    }
}

void gr_opengl_pop_debug_group()
{
    if (GLAD_GL_KHR_debug) {
        glPopDebugGroup();
    }
}

void APIENTRY opengl_debug_callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
    const GLchar* message, const void* userParam)
{
    // Opening and closing a debug group itself produces a message with this source. Without the
    // early return, every opengl_debug_scope would add lines to the log.
    if (source == GL_DEBUG_SOURCE_APPLICATION) {
        return;
    }
    const char* source_name = opengl_debug_source_name(source);
    const char* type_name = opengl_debug_type_name(type);
    const char* format = "OpenGL Debug: Source:%s\tType:%s\tID:%d\tSeverity:%s\tMessage:%s\n";
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH:
        // High severity goes through the plain log call, while the other levels are filed under
        // the "OpenGL Debug" category.
        log_printf(format, source_name, type_name, static_cast<int>(id), "High", message);
        break;
    case GL_DEBUG_SEVERITY_MEDIUM:
        log_printf_category("OpenGL Debug", format, source_name, type_name, static_cast<int>(id), "Medium", message);
        break;
    case GL_DEBUG_SEVERITY_LOW:
        log_printf_category("OpenGL Debug", format, source_name, type_name, static_cast<int>(id), "Low", message);
        break;
    default:
        log_printf_category("OpenGL Debug", format, source_name, type_name, static_cast<int>(id), "Unknown",
            message);
        break;
    }
}

void opengl_init_debug_output()
{
#if KEST_EXTRA_CHECKS
    if (!GLAD_GL_ARB_debug_output) {
        return;
    }
    log_printf_category("OpenGL Debug", "Using OpenGL debug extension\n");
    // Synchronous output makes the driver call back inside the OpenGL call that caused the
    // message, on the same thread, so a breakpoint in the callback shows the culprit on the stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    // GL_DONT_CARE three times with an empty id list selects every message, including the
    // low-severity ones that are off by default.
    glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallbackARB(opengl_debug_callback, nullptr);

    // What the driver logged before the callback existed.
    GLint pending = 0;
    glGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_ARB, &pending);
    while (pending > 0) {
        GLint length = 0;
        glGetIntegerv(GL_DEBUG_NEXT_LOGGED_MESSAGE_LENGTH_ARB, &length);
        // The extra byte keeps the buffer non-empty and zero-terminated even for a reported length
        // of 0. The callback prints the text with %s and ignores the length it is given.
        std::vector<GLchar> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        GLenum source = 0;
        GLenum type = 0;
        GLuint id = 0;
        GLenum severity = 0;
        GLsizei written = 0;
        const GLuint fetched = glGetDebugMessageLogARB(1, static_cast<GLsizei>(text.size()), &source, &type, &id,
            &severity, &written, text.data());
        // Nothing was taken from the log, so the count would not fall and the loop could spin
        // forever.
        if (fetched == 0) {
            break;
        }
        opengl_debug_callback(source, type, id, severity, written, text.data(), nullptr);
        glGetIntegerv(GL_DEBUG_LOGGED_MESSAGES_ARB, &pending);
    }
#endif
}

opengl_debug_scope::opengl_debug_scope(const char* name)
{
#if KEST_EXTRA_CHECKS
    // The destructor pops under the same macro, so nested scopes close in reverse order of
    // opening.
    gr_screen.op_push_debug_group(name);
#endif
}

opengl_debug_scope::~opengl_debug_scope()
{
#if KEST_EXTRA_CHECKS
    gr_screen.op_pop_debug_group();
#endif
}
