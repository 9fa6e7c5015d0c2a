// The shader variants the renderer can ask for, for the shader tests: every
// kind with the flag combinations its materials and passes produce.
#pragma once

#include "graphics/grtypes.h"

#include <vector>

struct gl_test_variant {
    shader_type type;
    unsigned int flags;
};

// Model variants: the shadow-pass combinations, every flag a material can set
// alone (with the flags it needs), every pair of them, and all at once. Then
// every other kind with its flags.
std::vector<gl_test_variant> gl_test_material_variants();

// The post-processing and anti-aliasing variants for one anti-aliasing mode
// (sets Gr_aa_mode), with every effect of a default-like table switched on.
std::vector<gl_test_variant> gl_test_post_variants(int aa_mode);

// Gives the post-processing manager the effects of the built-in table.
void gl_test_install_post_effects();
