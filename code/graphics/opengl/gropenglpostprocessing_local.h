// What the post-processing passes share: a step (debug group and trace scope
// of one name), making a variant current with its samplers, uploading a pass's
// block and binding textures by unit. Context thread only.
#pragma once

#include "graphics/opengl/gl_loader.h"
#include "graphics/opengl/gropengldebug.h"

#include "graphics/grtypes.h"
#include "tracing/tracing.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

// A named step of the chain, open for the object's lifetime.
class post_step {
public:
    post_step(const char* name, const tracing_category& category) : m_group(name), m_trace(category) {}

private:
    opengl_debug_scope m_group;
    trace_scope_guard m_trace;
};

// Makes the variant (found or built) current and points its samplers at
// texture units: each pair is (sampler name, unit).
void post_use_shader(shader_type kind, unsigned int flags,
    std::initializer_list<std::pair<const char*, int>> samplers = {});
// Points a sampler of the current program at a unit.
void post_set_sampler(const char* name, int unit);

// Binds a 2D texture to a unit.
void post_bind_texture(GLuint unit, GLuint texture);

// Copies the block into this frame's generic-data uniform buffer and binds it.
void post_bind_generic_block(const void* data, std::size_t size);
template <typename T>
void post_bind_block(const T& data)
{
    post_bind_generic_block(&data, sizeof(T));
}

// One full-screen triangle showing the texture range (0, 0) to (u, v).
void post_draw_full_screen(float u, float v);
// ... showing the part of the scene textures the screen covers.
void post_draw_full_screen_scene();

// Makes a texture of one level with the wrap and filter of the post targets
// (clamped, linear), bound on unit 0. Storage without data.
GLuint post_make_texture(int width, int height, GLenum internal_format, const char* label);
