// Post-processing of the OpenGL back end: what the shader source assembly
// needs of it, the preprocessor lines of the post-processing, FXAA, light
// shaft and SMAA variants.
#pragma once

#include "graphics/grtypes.h"

#include <string>

// Appends the defines of a post-processing variant to a shader header: the
// table effects of the flag bits, the FXAA or SMAA preset of the current
// anti-aliasing mode, or the light shafts' sample count.
void opengl_post_shader_header(std::string& header, shader_type shader, unsigned int flags);
