// CPU-side layouts of the uniform blocks filled in this library (std140, as
// the shaders declare them).
#pragma once

#include "math/vecmat.h"

namespace graphics {

// "matrixData"
struct matrix_uniforms {
    matrix4 modelViewMatrix;
    matrix4 projMatrix;
};
static_assert(sizeof(matrix_uniforms) == 128, "std140 layout of matrixData");

} // namespace graphics
