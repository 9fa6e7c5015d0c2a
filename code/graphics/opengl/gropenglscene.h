// The scene framebuffer's objects and the scene frame's state, shared by the
// material set-up, primitive drawing, deferred lighting and post-processing.
// GL names are 0 while the scene framebuffer does not exist. Context thread
// only.
#pragma once

#include "graphics/opengl/gl_loader.h"

extern bool scene_textures_ready;
extern GLuint Scene_framebuffer;
extern GLuint Scene_color_texture;
extern GLuint Scene_position_texture;
extern GLuint Scene_normal_texture;
extern GLuint Scene_specular_texture;
extern GLuint Scene_emissive_texture;
extern GLuint Scene_effect_texture;
extern GLuint Scene_depth_texture;
extern GLuint Scene_ldr_texture;
extern GLuint Scene_luminance_texture;
extern GLuint Cockpit_depth_texture;
extern int scene_width;
extern int scene_height;

// A scene frame is open (between op_scene_texture_begin and _end).
extern bool Scene_framebuffer_in_frame;
// Part of the scene textures the screen covers.
extern float Scene_texture_u_scale;
extern float Scene_texture_v_scale;
// Hdr_rendering_active (graphics/2d.h): the frame is drawn in linear light
// for post-processing; shaders convert sRGB colours (their "srgb" switch).

// The double-buffered distortion noise texture; Distortion_switch names the
// one written last.
extern GLuint Distortion_framebuffer;
extern GLuint Distortion_texture[2];
extern int Distortion_switch;
extern float Distortion_timer;
