/*
 * Fills the operation table of gr_screen with functions that draw nothing and return fixed values,
 * so that callers can run without a graphics device. Both public functions install the same common
 * set. gr_stub_backend_init also settles the screen size and the pixel layouts, adds an empty
 * present operation and reports success, whereas gr_stub_backend_fill changes nothing but the
 * common operations.
 */
#include "graphics/grstub.h"

#include "graphics/2d.h"

#include "bmpman/pixel_format.h"
#include "osapi/osapi.h"

namespace {

void gr_stub_render_rocket_primitives(interface_material*, primitive_type, vertex_layout*, int, gr_buffer_handle,
    gr_buffer_handle)
{
}

// The result is an empty pointer, so a caller has no viewport to use or release.
std::unique_ptr<os::Viewport> gr_stub_create_viewport(const os::ViewportProperties&)
{
    return nullptr;
}

bool gr_stub_get_property(gr_property property, void* destination)
{
    // The one property answered; its destination must point to an int. With an alignment of 4, an
    // offset of 10 is rounded up to 12. For other properties the destination is left untouched and
    // the result is false.
    if (property == gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
        *static_cast<int*>(destination) = 4;
        return true;
    }
    return false;
}

// Everything both fillers install: all operations but op_present_frame and
// the four that the stubs leave empty (shader rebuild, decal passes, decals).
void gr_stub_fill_common()
{
    // Entries not assigned below keep whatever gr_screen held before the call.
    screen& s = gr_screen;

    s.op_set_clip = [](int, int, int, int, int) {};
    s.op_reset_clip = []() {};
    s.op_clear = []() {};
    s.op_save_screenshot = [](const char*) {};
    s.op_get_zbuffer_mode = []() { return 0; };
    // No state is tracked, so the "previous mode" is a constant 0. A caller that saves and
    // restores the mode simply passes 0 back, and gr_set_depth_mode maps that 0 to 0 as well.
    s.op_set_zbuffer_mode = [](int) { return 0; };
    s.op_clear_zbuffer = [](int) {};
    s.op_set_stencil_mode = [](int) { return 0; };
    s.op_clear_stencil = []() {};
    s.op_set_alpha_mask = [](int, float) { return 0; };
    // A fixed id of 1; the restore and free operations ignore the id they are given.
    s.op_save_screen = []() { return 1; };
    s.op_restore_screen = [](int) {};
    s.op_free_saved_screen = [](int) {};
    s.op_read_region = [](int, int, int, ubyte*) {};
    s.op_set_culling = [](int) { return 0; };
    s.op_set_color_writes = [](int) { return 0; };
    s.op_preload_texture = [](int, int) { return 0; };
    s.op_set_clear_color = [](int, int, int) {};
    s.op_bm_free_texture = [](bitmap_slot*, bool) {};
    s.op_bm_on_create = [](bitmap_slot*) {};
    s.op_bm_init_slot = [](bitmap_slot*) {};
    s.op_bm_begin_paging = []() {};
    s.op_bm_on_data = [](int, bitmap*) { return true; };
    // Returns 0 without writing through any of the pointers, so the caller's variables keep their
    // values.
    s.op_bm_make_render_target = [](int, int*, int*, int*, int*, int) { return 0; };
    s.op_bm_set_render_target = [](int, int) { return 0; };
    s.op_set_texture_addressing = [](int) {};
    // Creation yields the invalid handle, and the update, flush and delete operations ignore their
    // handle, so that handle can be passed through them. Mapping gives null, which a caller must
    // test before writing.
    s.op_create_buffer = [](BufferType, BufferUsageHint) { return gr_buffer_handle::invalid(); };
    s.op_delete_buffer = [](gr_buffer_handle) {};
    s.op_update_buffer_data = [](gr_buffer_handle, size_t, const void*) {};
    s.op_update_buffer_data_offset = [](gr_buffer_handle, size_t, size_t, const void*) {};
    s.op_map_buffer = [](gr_buffer_handle) -> void* { return nullptr; };
    s.op_flush_mapped_buffer = [](gr_buffer_handle, size_t, size_t) {};
    s.op_update_transform_buffer = [](void*, size_t) {};
    s.op_post_set_effect = [](const char*, int, const vec3d*) {};
    s.op_post_set_defaults = []() {};
    s.op_post_begin = []() {};
    s.op_post_end = []() {};
    s.op_post_save_zbuffer = []() {};
    s.op_post_restore_zbuffer = []() {};
    s.op_deferred_lighting_begin = []() {};
    s.op_deferred_lighting_end = []() {};
    s.op_deferred_lighting_finish = []() {};
    s.op_scene_texture_begin = []() {};
    s.op_scene_texture_end = []() {};
    s.op_copy_effect_texture = []() {};
    s.op_set_depth_bias = [](int) {};
    s.op_set_fill_mode = [](int) {};
    s.op_set_line_width = [](float) {};
    s.op_draw_sphere = [](material*, float) {};
    s.op_find_or_create_shader = [](shader_type, unsigned int) { return -1; };
    s.op_reset_render_states = []() {};
    s.op_update_texture = [](int, int, const ubyte*, int, int) {};
    s.op_read_texture = [](void*, int) {};
    s.op_shadow_map_begin = [](matrix4*, const matrix*) {};
    s.op_shadow_map_end = []() {};
    s.op_render_model = [](model_material*, indexed_vertex_source*, vertex_buffer*, size_t) {};
    s.op_render_shield_impact = [](shield_material*, primitive_type, vertex_layout*, gr_buffer_handle, int) {};
    s.op_render_primitives = [](material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle, size_t) {};
    s.op_render_primitives_particle = [](particle_material*, primitive_type, vertex_layout*, int, int,
                                          gr_buffer_handle) {};
    s.op_render_primitives_distortion = [](distortion_material*, primitive_type, vertex_layout*, int, int,
                                            gr_buffer_handle) {};
    s.op_render_movie = [](movie_material*, primitive_type, vertex_layout*, int, gr_buffer_handle, size_t) {};
    s.op_render_primitives_batched = [](batched_bitmap_material*, primitive_type, vertex_layout*, int, int,
                                         gr_buffer_handle) {};
    s.op_render_nanovg = [](nanovg_material*, primitive_type, vertex_layout*, int, int, gr_buffer_handle) {};
    s.op_render_rocket_primitives = gr_stub_render_rocket_primitives;
    s.op_has_capability = [](gr_capability) { return false; };
    s.op_get_property = gr_stub_get_property;
    s.op_push_debug_group = [](const char*) {};
    s.op_pop_debug_group = []() {};
    s.op_create_query = []() { return -1; };
    s.op_issue_query = [](int, QueryType) {};
    // A query never becomes available, so code must not loop until it does; reading the result
    // anyway gives 0.
    s.op_query_available = [](int) { return false; };
    s.op_get_query_result = [](int) -> std::uint64_t { return 0; };
    s.op_delete_query = [](int) {};
    s.op_create_viewport = gr_stub_create_viewport;
    s.op_activate_viewport = [](os::Viewport*) {};
    s.op_bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
    s.op_create_fence = []() -> void* { return nullptr; };
    // Reports the wait as finished at once, even for the null fence that op_create_fence returns,
    // so waiting code moves on.
    s.op_wait_fence = [](void*, std::uint64_t) { return true; };
    s.op_delete_fence = [](void*) {};
    s.op_set_viewport = [](int, int, int, int) {};
}

} // namespace

bool gr_stub_backend_init()
{
    // Width and height are written only when the class changes; a screen already in GR_640 keeps
    // its present size.
    if (gr_screen.res != GR_640) {
        gr_screen.res = GR_640;
        gr_screen.width = 640;
        gr_screen.height = 480;
    }

    // Screen and textures share one layout, in which each mask is eight bits moved up by the
    // shift: 0xFF shifted by 16 is 0xFF0000. Red of 0x336699 is therefore 0x33.
    for (pixel_component_set* set : {&Gr_screen_components, &Gr_texture_components}) {
        set->red = {8, 16, 1, 0xFF0000};
        set->green = {8, 8, 1, 0xFF00};
        set->blue = {8, 0, 1, 0xFF};
    }

    gr_stub_fill_common();
    // Set here because the common filler leaves presenting alone.
    gr_screen.op_present_frame = []() {};
    return true;
}

void gr_stub_backend_fill()
{
    // An op_present_frame installed earlier stays in place, as do the screen size and pixel
    // layouts.
    gr_stub_fill_common();
}
