// The shader registry of the OpenGL back end: every program variant built so
// far, keyed by shader kind and flag set, under small integer handles that the
// drawing code keeps. Variants are built on first request from the assembled
// sources (or the binary cache); start-up builds the most common ones. Also
// the source assembly (generated header, #include expansion, #line numbers)
// and the binary cache of linked programs. Context thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/material.h"
#include "graphics/opengl/ShaderProgram.h"
#include "graphics/opengl/gl_loader.h"
#include "graphics/shader_types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One registry slot; kind NUM_SHADER_TYPES marks a free slot.
struct opengl_shader {
    std::unique_ptr<opengl::ShaderProgram> program;
    shader_type shader = NUM_SHADER_TYPES;
    unsigned int flags = 0;
};

// Slot index = handle. Slots are reused, never moved while live.
extern std::vector<opengl_shader> GL_shader;
// The slot whose program is current, or null.
extern opengl_shader* Current_shader;
// 1 x 1 transparent black 2D texture for samplers that must not stay empty.
extern GLuint opengl_fallback_texture;

// op_find_or_create_shader.
int gr_opengl_find_or_create_shader(shader_type shader, unsigned int flags);
// The handle of the variant when it is built, else -1; builds nothing.
int opengl_find_shader(shader_type shader, unsigned int flags);
// Builds the variant into a new or free slot; no registry program is current
// afterwards.
int opengl_create_shader(shader_type sdr, unsigned int flags);
// Builds the variant's program into the slot (replacing what it held) and
// makes it current. A GLSL failure is a fatal error.
void opengl_compile_shader(shader_type sdr, unsigned int flags, opengl_shader& new_shader);
// Frees the slot; the pair is built again on its next request.
void opengl_delete_shader(int sdr_handle);
// op_rebuild_all_shaders: rebuilds every live slot in place.
void gr_opengl_rebuild_all_shaders(const std::function<void(size_t, size_t)>& progress);

void opengl_shader_set_current(opengl_shader* current_shader = nullptr);
void opengl_shader_set_current(int handle);
// Location of the attribute in the current program, -1 when it has none.
GLint opengl_shader_get_attribute(opengl_vert_attrib_id attribute);

// Sampler units fixed for the life of a program; the slot's program must be
// current.
void opengl_shader_init_uniforms(opengl_shader& shader);

// Makes the passthrough program current and fills its block.
void opengl_shader_set_passthrough(bool textured, bool srgb);
// Fills the default-material block for the current program. clr may be null
// (white).
void opengl_shader_set_default_material(bool textured, bool alpha, float color_scale, const vec4* clr,
    int array_index, bool clip_enabled, const material::clip_plane& clip_plane);

// Start-up (after the state cache) and shut-down.
void opengl_shader_init();
void opengl_shader_shutdown();

// ---- Sources ----

// One shader file: from data\effects when external shaders are enabled and it
// exists there, else the built-in default.
std::string opengl_load_shader(const char* filename);

// "#version", the lighting model, the geometry-stage marker and the variant's
// defines.
std::string opengl_get_shader_header(shader_type type_id, unsigned int flags, bool has_geo_shader);

// The GLSL source strings of one stage: the header and the expanded file, or
// the file alone for kinds whose files are complete.
std::vector<std::string> opengl_get_shader_content(shader_type type_id, const char* filename, unsigned int flags,
    bool has_geo_shader, bool source_is_complete);

// Appends the file's text to output with its #include lines expanded and
// #line directives that keep driver messages pointing at the right file (one
// GLSL source-string number per included file). Malformed and cyclic includes
// are fatal errors.
void opengl_shader_process_includes(std::string& output, std::vector<std::string>& include_stack,
    int& include_counter, const std::string& filename, const std::string& text);

// ---- Binary cache ----

// GL_ARB_get_program_binary present and "-noshadercache" not given.
bool opengl_shader_cache_available();
// MD5 of the stage texts, the attribute table and the driver identity, as 32
// hexadecimal characters.
std::string opengl_shader_cache_digest(const std::vector<std::string>& vert, const std::vector<std::string>& geom,
    const std::vector<std::string>& frag);
// True when the program was loaded from "ogl_shader-<digest>.bin" and linked.
bool opengl_shader_cache_load(opengl::ShaderProgram* program, const std::string& digest);
// Stores a freshly linked program's binary.
void opengl_shader_cache_save(opengl::ShaderProgram* program, const std::string& digest);
// Deletes cache files of the extension ("json" or "bin") in mod folders, and
// those older than 60 days in the top-level folders.
void opengl_shader_cache_cleanup(const char* extension);

// Cache files older than this many seconds are deleted at start-up.
constexpr long long OPENGL_SHADER_CACHE_MAX_AGE = 60LL * 24 * 60 * 60;
