// Diagnostics of the OpenGL back end: the error check with a place text, object
// labels and debug groups for debuggers, and the driver's debug messages
// routed into the log. Labels, groups and messages need GL_KHR_debug or
// GL_ARB_debug_output and do nothing without them. Context thread only.
#pragma once

#include "graphics/opengl/gl_loader.h"

#include <string>

// One glGetError: 1 (and a log line in the category "OpenGL") when OpenGL
// reported an error, else 0. location may be null. The release program never
// reports one.
int opengl_check_for_errors(const char* location = nullptr);

// Names an OpenGL object (GL_PROGRAM, GL_TEXTURE, ...) for debuggers.
void opengl_set_object_label(GLenum type, GLuint handle, const std::string& label);

// op_push_debug_group and op_pop_debug_group.
void gr_opengl_push_debug_group(const char* name);
void gr_opengl_pop_debug_group();

// Writes one driver message to the log; messages the renderer sent itself are
// dropped.
void APIENTRY opengl_debug_callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
    const GLchar* message, const void* userParam);

// Start-up (fast-debug program, with GL_ARB_debug_output): synchronous
// messages of every kind go to opengl_debug_callback, and the messages the
// driver logged before are passed to it first.
void opengl_init_debug_output();

// A named debug group open for the object's lifetime. The fast-debug program
// opens it through op_push_debug_group; the release program opens none.
class opengl_debug_scope {
public:
    explicit opengl_debug_scope(const char* name);
    ~opengl_debug_scope();
    opengl_debug_scope(const opengl_debug_scope&) = delete;
    opengl_debug_scope& operator=(const opengl_debug_scope&) = delete;
};
