/*
 * Turns the drawing requests of the renderer into OpenGL draws. The operations here first set the
 * state for their kind of material, then bind the vertex layout and draw, so material state is in
 * place before the draw is issued. Non-indexed draws meet in opengl_render_primitives, while
 * decals and the rocket interface bind an index buffer and issue their own indexed draw. The
 * distortion and decal operations also switch the draw buffers of the bound framebuffer and
 * afterwards set a fixed list, not the one they found. The renderer reaches these functions
 * through pointers in gr_screen, which opengl_fill_draw_operations sets.
 */
#include "graphics/opengl/gropengldraw.h"

#include "graphics/opengl/gropengl_local.h"
#include "graphics/opengl/gropengldebug.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglscreen.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/opengl/gropengluniforms.h"

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/util/UniformBufferManager.h"

#include "globalincs/pstypes.h"

using namespace kgl;

// Maps one to one for the listed kinds; a value outside the list is drawn as a triangle fan.
GLenum opengl_primitive_mode(primitive_type prim_type)
{
    switch (prim_type) {
    case PRIM_TYPE_POINTS:
        return GL_POINTS;
    case PRIM_TYPE_LINES:
        return GL_LINES;
    case PRIM_TYPE_LINE_STRIP:
        return GL_LINE_STRIP;
    case PRIM_TYPE_TRIS:
        return GL_TRIANGLES;
    case PRIM_TYPE_TRI_STRIP:
        return GL_TRIANGLE_STRIP;
    case PRIM_TYPE_TRI_FAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLE_FAN;
    }
}

// The two offsets add up: byte_offset moves the start of the vertex data and first_vertex then
// counts whole vertices from there. With a 24-byte vertex, byte_offset 4800 and first_vertex 10,
// drawing starts at byte 4800 + 240 = 5040.
void opengl_render_primitives(primitive_type prim_type, vertex_layout* layout, int n_verts, gr_buffer_handle buffer,
    int first_vertex, size_t byte_offset)
{
    opengl_debug_scope group("Render primitives");

    Assertion(buffer.isValid(),
        "A valid buffer handle is required! Use the immediate buffer if data is not in GPU buffer yet.");
    // Keeps an invalid handle from reaching the buffer lookup if execution goes on past the
    // assertion; nothing is drawn then.
    if (!buffer.isValid()) {
        return;
    }

    const GLuint buffer_id = opengl_buffer_get_id(GL_ARRAY_BUFFER, buffer);
    // The 0 stands for no index buffer, as glDrawArrays takes the vertices in order.
    opengl_bind_vertex_layout(*layout, buffer_id, 0, byte_offset);
    glDrawArrays(opengl_primitive_mode(prim_type), first_vertex, n_verts);
}

void opengl_render_primitives_immediate(primitive_type prim_type, vertex_layout* layout, int n_verts,
    const void* data, size_t size)
{
    // The data must be in the buffer before the draw is issued. The returned position is in bytes,
    // so it goes in as byte_offset while first_vertex stays 0.
    const size_t offset = gr_immediate_buffer_add(size, data);
    opengl_render_primitives(prim_type, layout, n_verts, gr_immediate_buffer_handle, 0, offset);
}

// Here offset counts vertices and buffer_offset counts bytes; the core draw takes them in that
// order, after the buffer, and swapping them would compile without complaint.
void gr_opengl_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset)
{
    opengl_check_for_errors("start of gr_opengl_render_primitives()");
    opengl_tnl_set_material(material_info, true, true);
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, offset, buffer_offset);
    opengl_check_for_errors("end of gr_opengl_render_primitives()");
}

void gr_opengl_render_primitives_particle(particle_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    opengl_check_for_errors("start of gr_opengl_render_primitives_particle()");
    opengl_tnl_set_material_particle(material_info);
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, offset, 0);
    opengl_check_for_errors("end of gr_opengl_render_primitives_particle()");
}

// Distortion draws write colour attachment 0 only. Afterwards attachments 0 and 1 are both enabled
// whatever was set before, so this belongs in a pass that draws into these two.
void gr_opengl_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    opengl_check_for_errors("start of gr_opengl_render_primitives_distortion()");
    opengl_tnl_set_material_distortion(material_info);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, offset, 0);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    opengl_check_for_errors("end of gr_opengl_render_primitives_distortion()");
}

void gr_opengl_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    opengl_debug_scope group("Render batched primitives");
    opengl_tnl_set_material_batched(material_info);
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, offset, 0);
}

void gr_opengl_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int offset, int n_verts, gr_buffer_handle buffer_handle)
{
    opengl_debug_scope group("Render NanoVG primitives");
    opengl_tnl_set_material_nanovg(material_info);
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, offset, 0);
}

// The frame is drawn in a 2D projection that is pushed before the material is set and popped after
// the draw; an early return added in between would leave the projection stack unbalanced.
void gr_opengl_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int n_verts, gr_buffer_handle buffer, size_t buffer_offset)
{
    opengl_debug_scope group("Render movie frame");
    gr_push_2d_projection();
    opengl_tnl_set_material_movie(material_info);
    opengl_render_primitives(prim_type, layout, n_verts, buffer, 0, buffer_offset);
    gr_pop_2d_projection();
}

// num_elements counts indices, not vertices or triangles: two separate triangles need 6. The
// indices are 32-bit and are read from the start of the index buffer, since the last argument of
// the draw is a null offset.
void gr_opengl_render_decals(decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
    int num_elements, const indexed_vertex_source& buffers)
{
    opengl_tnl_set_material_decal(material_info);
    const GLuint index_buffer = opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, buffers.Ibuffer_handle);
    const GLuint vertex_buffer = opengl_buffer_get_id(GL_ARRAY_BUFFER, buffers.Vbuffer_handle);
    opengl_bind_vertex_layout(*layout, vertex_buffer, index_buffer, 0);
    glDrawElements(opengl_primitive_mode(prim_type), num_elements, GL_UNSIGNED_INT, nullptr);
}

// Indexed like the decals, with 32-bit indices from the start of the buffer, but inside a pushed
// 2D projection that has to be popped on the way out.
void gr_opengl_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
    vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer)
{
    opengl_debug_scope group("Render rocket ui primitives");
    gr_push_2d_projection();
    opengl_tnl_set_material_interface(material_info);
    const GLuint index_id = opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    const GLuint vertex_id = opengl_buffer_get_id(GL_ARRAY_BUFFER, vertex_buffer);
    opengl_bind_vertex_layout(*layout, vertex_id, index_id, 0);
    glDrawElements(opengl_primitive_mode(prim_type), n_indices, GL_UNSIGNED_INT, nullptr);
    gr_pop_2d_projection();
}

// Projects the impact texture onto the shield mesh. A second view and projection, centred on the
// impact, go to the shader in a uniform block beside the usual matrices, which still place the
// mesh on screen.
void gr_opengl_render_shield_impact(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
    gr_buffer_handle buffer_handle, int n_verts)
{
    opengl_tnl_set_material(material_info, false, true);

    const float radius = material_info->get_impact_radius();
    matrix4 projection;
    // An orthographic box reaching one radius from the impact point along each axis, so the size
    // of the mark follows the radius alone.
    gr_make_orthographic_matrix(&projection, -radius, radius, -radius, radius, -radius, radius);

    const matrix& orient = material_info->get_impact_orientation();
    const vec3d& pos = material_info->get_impact_position();
    // Inverse of the impact's placement, stored by columns: the first index is the column, so the
    // axes of orient become the rows of the rotation. This transposes the matrix, which inverts it
    // as long as the axes are orthonormal.
    matrix4 view = vmd_identity_matrix4;
    view.a2d[0][0] = orient.vec[0].x;
    view.a2d[0][1] = orient.vec[1].x;
    view.a2d[0][2] = orient.vec[2].x;
    view.a2d[1][0] = orient.vec[0].y;
    view.a2d[1][1] = orient.vec[1].y;
    view.a2d[1][2] = orient.vec[2].y;
    view.a2d[2][0] = orient.vec[0].z;
    view.a2d[2][1] = orient.vec[1].z;
    view.a2d[2][2] = orient.vec[2].z;
    for (int row = 0; row < 3; ++row) {
        const vec3d& axis = orient.vec[row];
        // Moves the impact point to the origin, measured along the impact's own axes. With
        // identity orientation and pos (10, 0, 5) the last column is (-10, 0, -5), and a vertex at
        // pos lands on (0, 0, 0).
        view.a2d[3][row] = -(axis.x * pos.x + axis.y * pos.y + axis.z * pos.z);
    }

    int array_index = 0;
    const int texture = material_info->get_texture_map(TM_BASE);
    if (texture >= 0) {
        const int tcache_type =
            bm_is_compressed(texture) != 0 ? TCACHE_TYPE_COMPRESSED : material_info->get_texture_type();
        float u_scale = 1.0f;
        float v_scale = 1.0f;
        // A failed bind is only logged: the draw still goes ahead with layer 0. The scales are
        // required by the call but not used afterwards.
        if (!tcache_set(texture, tcache_type, &u_scale, &v_scale, &array_index, 0)) {
            log_printf("WARNING: Error setting bitmap texture (%i)!\n", texture);
            array_index = 0;
        }
    }

    using graphics::generic_data::shield_impact_data;
    // The slice is filled, uploaded and then bound at its own offset; all three steps must come
    // before the draw that reads the block.
    UniformBufferSlice slice =
        uniform_buffer_manager->acquireSlice(uniform_block_type::GenericData, 1, sizeof(shield_impact_data));
    auto* data = slice.aligner().addTypedElement<shield_impact_data>();
    data->shieldModelViewMatrix = view;
    data->shieldProjMatrix = projection;
    data->hitNormal = orient.vec[2];
    data->srgb = Hdr_rendering_active ? 1 : 0;
    data->color = material_info->get_color();
    data->shieldMapIndex = array_index;
    slice.upload();
    gr_screen.op_bind_uniform_buffer(uniform_block_type::GenericData, slice.getCurrentElementBufferOffset(),
        sizeof(shield_impact_data), slice.bufferHandle());

    gr_upload_matrix_uniforms();
    opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, 0, 0);
}

// Draws the shared light-volume sphere of radius 1, so the size on screen comes from the current
// matrices.
void gr_opengl_draw_sphere(material* material_def, float radius)
{
    opengl_tnl_set_material(material_def, true, true);
    opengl_draw_sphere_mesh();
}

// Shader outputs 0, 1 and 2 go to attachments 0, 2 and 4 in that order, so output 1 lands in
// attachment 2. Attachments 1 and 3 keep their contents while decals are drawn.
void gr_opengl_begin_decal_pass()
{
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT4};
    glDrawBuffers(3, buffers);
}

// Enables all five attachments again for the draws that follow; without it their outputs would
// keep the shortened decal mapping.
void gr_opengl_end_decal_pass()
{
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
        GL_COLOR_ATTACHMENT4};
    glDrawBuffers(5, buffers);
}

// Only stores function pointers and makes no OpenGL call.
void opengl_fill_draw_operations()
{
    screen& s = gr_screen;

    s.op_save_screenshot = gr_opengl_print_screen;
    s.op_save_screen = gr_opengl_save_screen;
    s.op_restore_screen = gr_opengl_restore_screen;
    s.op_free_saved_screen = gr_opengl_free_screen;
    s.op_read_region = gr_opengl_get_region;
    s.op_push_debug_group = gr_opengl_push_debug_group;
    s.op_pop_debug_group = gr_opengl_pop_debug_group;

    s.op_preload_texture = gr_opengl_preload;
    s.op_set_texture_addressing = gr_opengl_set_texture_addressing;
    s.op_update_texture = gr_opengl_update_texture;
    s.op_read_texture = gr_opengl_get_bitmap_from_texture;
    s.op_bm_free_texture = gr_opengl_bm_free_data;
    s.op_bm_on_create = gr_opengl_bm_create;
    s.op_bm_init_slot = gr_opengl_bm_init;
    s.op_bm_begin_paging = gr_opengl_bm_page_in_start;
    s.op_bm_on_data = gr_opengl_bm_data;

    s.op_find_or_create_shader = gr_opengl_find_or_create_shader;
    s.op_rebuild_all_shaders = gr_opengl_rebuild_all_shaders;

    s.op_draw_sphere = gr_opengl_draw_sphere;
    s.op_begin_decal_pass = gr_opengl_begin_decal_pass;
    s.op_end_decal_pass = gr_opengl_end_decal_pass;
    s.op_render_shield_impact = gr_opengl_render_shield_impact;
    s.op_render_primitives = gr_opengl_render_primitives;
    s.op_render_primitives_particle = gr_opengl_render_primitives_particle;
    s.op_render_primitives_distortion = gr_opengl_render_primitives_distortion;
    s.op_render_movie = gr_opengl_render_movie;
    s.op_render_primitives_batched = gr_opengl_render_primitives_batched;
    s.op_render_nanovg = gr_opengl_render_nanovg;
    s.op_render_decals = gr_opengl_render_decals;
    s.op_render_rocket_primitives = gr_opengl_render_rocket_primitives;
}
