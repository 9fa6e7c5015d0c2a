// The matrix upload of graphics/matrix.h, which needs the uniform buffers.
#include "graphics/matrix.h"

#include "graphics/2d.h"
#include "graphics/util/UniformBufferManager.h"
#include "graphics/util/uniform_structs.h"

#include "globalincs/pstypes.h"

// Skips the upload while the flag says the bound block still matches both matrices. Code that
// changes either matrix must clear the flag, or later draws keep reading the old values.
void gr_upload_matrix_uniforms()
{
    if (gr_matrix_uniforms_current) {
        return;
    }
    Assertion(uniform_buffer_manager != nullptr, "Matrix uniforms need the uniform buffer manager!");

    gr_screen.op_push_debug_group("Updating matrix uniforms");

    UniformBufferSlice slice = uniform_buffer_manager->acquireSlice(uniform_block_type::Matrices, 1);
    auto* matrices = slice.aligner().addTypedElement<graphics::matrix_uniforms>();
    matrices->modelViewMatrix = gr_modelview_matrix;
    matrices->projMatrix = gr_proj_matrix;
    // The writes above reach only the CPU copy, so the upload must follow them and precede any
    // draw that reads the bound range.
    slice.upload();

    gr_screen.op_bind_uniform_buffer(uniform_block_type::Matrices, slice.getBufferOffset(0),
        sizeof(graphics::matrix_uniforms), slice.bufferHandle());

    gr_matrix_uniforms_current = true;
    gr_screen.op_pop_debug_group();
}
