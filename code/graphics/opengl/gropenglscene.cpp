/*
 * Holds the storage and start values of the scene frame's shared globals: until other code sets
 * them, no frame is open, the sizes are zero and scales of 1.0 select the full texture range.
 */
#include "graphics/opengl/gropenglscene.h"

bool scene_textures_ready = false;
GLuint Scene_framebuffer = 0;
GLuint Scene_color_texture = 0;
GLuint Scene_position_texture = 0;
GLuint Scene_normal_texture = 0;
GLuint Scene_specular_texture = 0;
GLuint Scene_emissive_texture = 0;
GLuint Scene_effect_texture = 0;
GLuint Scene_depth_texture = 0;
GLuint Scene_ldr_texture = 0;
GLuint Scene_luminance_texture = 0;
GLuint Cockpit_depth_texture = 0;
int scene_width = 0;
int scene_height = 0;

bool Scene_framebuffer_in_frame = false;
float Scene_texture_u_scale = 1.0f;
float Scene_texture_v_scale = 1.0f;

GLuint Distortion_framebuffer = 0;
GLuint Distortion_texture[2] = {0, 0};
int Distortion_switch = 0;
float Distortion_timer = 0.0f;
