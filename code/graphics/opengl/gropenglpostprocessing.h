// Post-processing of the OpenGL back end: the table of effects and their
// shader variants, start-up and shut-down, and the chain of full-screen passes
// that turns the scene framebuffer's high-range colour into the final picture
// (bloom, tonemapping, FXAA or SMAA, light shafts, the table's effects).
// GL names are 0 while their objects do not exist. Context thread only.
#pragma once

#include "graphics/grtypes.h"
#include "graphics/opengl/gl_loader.h"
#include "graphics/option_types.h"

#include <string>
#include <vector>

struct post_processing_manager;
struct vec3d;

// ---- State ----

// Start-up succeeded; the effect operations work only while it is set.
extern bool Post_initialized;
// The post shader variant chosen by the last op_post_set_effect; -1 uses the
// variant of the always-on effects.
extern int Post_active_shader_index;
// Between op_post_begin and the end of the chain.
extern bool Post_in_frame;
// The anti-aliasing mode the AA shader variants were last built for.
extern AntiAliasMode Post_aa_compiled_mode;

// Size of the post-processing targets: the screen, limited by the largest
// framebuffer.
extern int post_width;
extern int post_height;
// Half-size, four-level bloom textures and the framebuffer every pass of the
// chain draws through.
extern GLuint Bloom_framebuffer;
extern GLuint Bloom_textures[2];
// Bound by op_post_begin; no start-up step creates it, so it is the window's.
extern GLuint Post_framebuffer;

// The SMAA lookup tables and targets.
extern GLuint Smaa_area_texture;
extern GLuint Smaa_search_texture;
extern GLuint Smaa_edge_texture;
extern GLuint Smaa_edge_framebuffer;
extern GLuint Smaa_blend_texture;
extern GLuint Smaa_blend_framebuffer;
extern GLuint Smaa_output_texture;
extern GLuint Smaa_output_framebuffer;

// ---- Table, effects and shader variants ----

// Reads "post_processing.tbl" (the built-in copy when the data has none) into
// the manager and fills Ship_effects. False, after a log line, when the table
// does not parse.
bool parse_post_processing_table(post_processing_manager& manager);

// Start-up (after the scene framebuffer) and shut-down.
void opengl_post_process_init();
void opengl_post_process_shutdown();

// op_post_set_effect and op_post_set_defaults.
void gr_opengl_post_set_effect(const char* name, int value, const vec3d* rgb);
void gr_opengl_post_set_defaults();

// Builds the start-up variants: the post shader of the always-on effects, the
// bloom passes (a failure switches bloom off) and the AA passes of the mode.
bool opengl_post_init_shaders();

// Appends the defines of a post-processing variant to a shader header: the
// table effects of the flag bits, the FXAA or SMAA preset of the current
// anti-aliasing mode, or the light shafts' sample count.
void opengl_post_shader_header(std::string& header, shader_type shader, unsigned int flags);

// The shader kinds whose variants depend on the anti-aliasing mode.
std::vector<shader_type> opengl_post_aa_shader_kinds(AntiAliasMode mode);
// Drops the AA variants of the mode they were built for and builds those of
// Gr_aa_mode.
void opengl_post_recompile_aa_shaders();

// ---- The chain ----

// The bloom textures and framebuffer, and the SMAA objects when anti-aliasing
// is on. False when OpenGL reported an error.
bool opengl_post_init_framebuffer();
// Deletes the bloom and SMAA objects that exist.
void opengl_post_delete_framebuffers();

// op_post_begin and op_post_end (the end of a scene frame).
void gr_opengl_post_begin();
void opengl_post_process_end();

// Steps of the end.
void opengl_post_bloom();
void opengl_post_tonemap();
void opengl_post_lightshafts();

// ---- Anti-aliasing ----

void opengl_smaa_init();
GLuint opengl_smaa_lookup_texture(int width, int height, GLenum internal_format, const unsigned char* data,
    const char* label);
void opengl_smaa_edge_target();
void opengl_smaa_blend_target();
void opengl_smaa_output_target();
void opengl_smaa_delete();

void opengl_post_fxaa();
void opengl_post_smaa();
void opengl_smaa_detect_edges();
void opengl_smaa_blending_weights();
void opengl_smaa_neighborhood_blending();
void opengl_smaa_resolve();

// Installs the post-processing operations into gr_screen.
void opengl_fill_post_operations();
