// The scene framebuffer and the scene frame of the OpenGL back end: start-up
// builds one framebuffer with the screen-sized colour, geometry, effect and
// depth textures the 3D scene is drawn into, and the small framebuffer that
// writes the distortion noise; between the scene-texture begin and end every
// draw goes there, and the end copies the result to the framebuffer that was
// bound before (or hands it to post-processing). Also the two full-screen
// drawing routines the passes share. The objects themselves are declared in
// gropenglscene.h. Context thread only.
#pragma once

#include "graphics/opengl/gl_loader.h"

// Builds the scene framebuffer (OpenGL start-up, after the texture cache).
// When it cannot, the features that need it are switched off.
void opengl_setup_scene_textures();
// Deletes every object of the scene framebuffer and the distortion noise.
void opengl_scene_texture_shutdown();

// Delete a texture (unbound from every unit first) or a framebuffer (the
// window's bound in its place when it is current) when the name is not 0, and
// set the name to 0.
void opengl_delete_texture_name(GLuint* texture);
void opengl_delete_framebuffer_name(GLuint* framebuffer);

// op_post_save_zbuffer and op_post_restore_zbuffer: cockpit depth in place of
// the scene's and back.
void gr_opengl_post_save_zbuffer();
void gr_opengl_post_restore_zbuffer();

// op_scene_texture_begin, op_scene_texture_end, op_copy_effect_texture.
void gr_opengl_scene_texture_begin();
void gr_opengl_scene_texture_end();
void gr_opengl_copy_effect_texture();

// Shifts the noise texture one column and writes a new column of random
// values (at most every 0.03 seconds, from the scene frame end).
void opengl_update_distortion();

// One triangle over all of clip space, textured so that the visible square
// shows 0..u_hi and 0..v_hi (callers pass u_lo = v_lo = 0).
void opengl_draw_full_screen_textured(float u_lo, float v_lo, float u_hi, float v_hi);
// A rectangle with corners (x_a, y_a) and (x_b, y_b) in the units of the
// current projection.
void opengl_draw_textured_quad(float x_a, float y_a, float u_a, float v_a, float x_b, float y_b, float u_b,
    float v_b);

// Installs the render-target, scene-frame and depth-swap operations into
// gr_screen (part of the OpenGL start-up's filler).
void opengl_fill_scene_operations();
