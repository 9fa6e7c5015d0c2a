/*
 * Stands in for the OpenGL back end and logs every operation it receives instead of drawing.
 * Constructing a GrRecorder saves the global screen, registers a start callback and sets the
 * screen up; fill() then installs the operations, most of them lambdas that build a GrCall with
 * make_call and append it with record. Render operations also copy the material, the layout and
 * the vertex buffer bytes, so a test can inspect them after the caller has changed or freed them.
 * A few render states, buffers and shader handles are tracked so that calling code gets consistent
 * answers. The destructor puts the saved screen back.
 */
#include "gr_recorder.h"

#include "osapi/osapi.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace kest {
namespace testing {

namespace {

// Set by the constructor and cleared by the destructor. It serves the operations that are plain
// functions and cannot capture a recorder.
GrRecorder* Active_recorder = nullptr;

// The overloads reduce every argument to a few stored kinds: truth values, integers, enums and
// buffer handles become 64-bit integers, floats become doubles, text becomes a string and other
// pointers become addresses.
GrArg to_arg(bool value)
{
    return static_cast<std::int64_t>(value);
}

GrArg to_arg(float value)
{
    return static_cast<double>(value);
}

// The text is copied, so the caller may reuse its buffer. Null stays a null pointer and can be
// told apart from an empty string. A non-const char pointer would pick the pointer template
// instead and be logged as an address.
GrArg to_arg(const char* text)
{
    if (text == nullptr) {
        return static_cast<const void*>(nullptr);
    }
    return std::string(text);
}

GrArg to_arg(gr_buffer_handle handle)
{
    return static_cast<std::int64_t>(handle.value());
}

template <typename T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
GrArg to_arg(T value)
{
    return static_cast<std::int64_t>(value);
}

// Only the address is kept. The object may be gone by the time a test looks, so the value is good
// for comparing, not for reading through.
template <typename T>
GrArg to_arg(T* pointer)
{
    return static_cast<const void*>(pointer);
}

// The arguments keep their order, so index n in the record is the nth value after the name,
// counted from 0. For op_set_clear_color, red is 0, green 1 and blue 2.
template <typename... Args>
GrCall make_call(const char* op, Args... args)
{
    GrCall call;
    call.op = op;
    call.args = {to_arg(args)...};
    return call;
}

// Copies m as the first of Ts it is (derived kinds before their bases), else as a plain material.
template <typename... Ts>
std::shared_ptr<material> copy_material_as(const material& m)
{
    std::shared_ptr<material> copy;
    // The pointer passed in is null and serves only to carry the type K; it is not dereferenced. A
    // match copies the whole K, so the fields of the derived material survive.
    auto try_kind = [&](auto* kind) {
        using K = std::remove_pointer_t<decltype(kind)>;
        if (auto p = dynamic_cast<const K*>(&m)) {
            copy = std::make_shared<K>(*p);
            return true;
        }
        return false;
    };
    // The fold stops at the first kind that matches. A cast to a base class also succeeds for its
    // derived classes, so a base listed too early would cut the derived fields off.
    if (!(try_kind(static_cast<Ts*>(nullptr)) || ...)) {
        copy = std::make_shared<material>(m);
    }
    return copy;
}

// No material gives an empty pointer. A material class missing from this list is copied as the
// nearest listed base or as a plain material, and its own fields are lost.
std::shared_ptr<material> copy_material(const material* m)
{
    if (m == nullptr) {
        return nullptr;
    }
    return copy_material_as<model_material, particle_material, distortion_material, movie_material,
        batched_bitmap_material, nanovg_material, interface_material, shield_material, decal_material>(*m);
}

// A missing layout becomes an empty optional, which keeps it distinct from a layout without
// components.
std::optional<vertex_layout> copy_layout(const vertex_layout* layout)
{
    if (layout == nullptr) {
        return std::nullopt;
    }
    return *layout;
}

// Null data gives an empty vector whatever the size, which is how a request to allocate without
// content appears in the log. Otherwise size bytes must be readable.
std::vector<ubyte> copy_bytes(const void* data, size_t size)
{
    if (data == nullptr) {
        return {};
    }
    const ubyte* bytes = static_cast<const ubyte*>(data);
    return std::vector<ubyte>(bytes, bytes + size);
}

} // namespace

// The two operations held as plain function pointers reach the recorder
// through the active instance.
struct GrRecorderAccess {
    static void render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
        vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer)
    {
        GrRecorder* rec = Active_recorder;
        GrCall call = make_call("op_render_rocket_primitives", static_cast<const void*>(material_info), prim_type,
            static_cast<const void*>(layout), n_indices, vertex_buffer, index_buffer);
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = rec->contents_of(vertex_buffer);
        rec->record(std::move(call));
    }

    // Logs the request and returns no viewport, so no window is opened and the caller must cope
    // with a null result.
    static std::unique_ptr<os::Viewport> create_viewport(const os::ViewportProperties& props)
    {
        Active_recorder->record(make_call("op_create_viewport", static_cast<const void*>(&props)));
        return nullptr;
    }
};

GrRecorder::GrRecorder(int width, int height)
{
    // Checked before anything is changed. A throwing constructor does not run the destructor, so
    // the recorder already in place keeps its screen and its callback.
    if (Active_recorder != nullptr) {
        throw std::logic_error("Only one GrRecorder may exist at a time");
    }
    Active_recorder = this;
    // Has to happen before the set-up below overwrites both globals.
    m_saved_screen = gr_screen;
    m_saved_inited = gr_inited;

    // The start callback captures this recorder, which is why the destructor must unregister it.
    // It fills the operation table, marks no bitmap as current and reports success.
    gr_set_backend_start(
        GR_OPENGL,
        [this]() {
            fill();
            gr_screen.current_bitmap = -1;
            return true;
        },
        []() {});
    // The casts keep the aspect ratio fractional: 640 by 480 gives 1.333, where an integer
    // division would give 1.
    gr_setup_screen(width, height, 32, GR_OPENGL, static_cast<float>(width) / static_cast<float>(height));
    // Drops whatever the set-up itself logged, so a test starts with an empty list. Buffers and
    // shaders created meanwhile stay known.
    m_calls.clear();
}

GrRecorder::~GrRecorder()
{
    // Shutdown comes first, while the operations still lead to a live recorder. Only then are the
    // callback and the screen replaced, and the active pointer is cleared last because the plain
    // functions depend on it.
    gr_shutdown();
    gr_set_backend_start(GR_OPENGL, nullptr, nullptr);
    gr_screen = m_saved_screen;
    gr_inited = m_saved_inited;
    Active_recorder = nullptr;
}

std::vector<std::string> GrRecorder::names() const
{
    std::vector<std::string> out;
    for (const GrCall& call : m_calls) {
        out.push_back(call.op);
    }
    return out;
}

// The pointers lead into the log itself, in call order, and must not be used once the log has been
// cleared.
std::vector<const GrCall*> GrRecorder::calls_of(const std::string& op) const
{
    std::vector<const GrCall*> out;
    for (const GrCall& call : m_calls) {
        if (call.op == op) {
            out.push_back(&call);
        }
    }
    return out;
}

std::size_t GrRecorder::count(const std::string& op) const
{
    return static_cast<std::size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [&op](const GrCall& call) { return call.op == op; }));
}

// Searches from the end, so the most recent matching call wins. Null means the operation was not
// called.
const GrCall* GrRecorder::last(const std::string& op) const
{
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->op == op) {
            return &*it;
        }
    }
    return nullptr;
}

// Gives the present contents, not those at an earlier draw. Null means an unknown or deleted
// handle; a buffer created but not yet filled gives an empty vector.
const std::vector<ubyte>* GrRecorder::buffer(gr_buffer_handle handle) const
{
    const auto it = m_buffers.find(handle.value());
    return it == m_buffers.end() ? nullptr : &it->second;
}

// Returns the stored entry so that the caller can add a material, layout or data to it. This
// should be done at once, before another call is logged.
GrCall& GrRecorder::record(GrCall call)
{
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

// Returns a copy, which later updates cannot alter. An unknown handle and an empty buffer both
// come back as an empty vector.
std::vector<ubyte> GrRecorder::contents_of(gr_buffer_handle handle) const
{
    const std::vector<ubyte>* contents = buffer(handle);
    return contents != nullptr ? *contents : std::vector<ubyte>();
}

void GrRecorder::offer_model_instances()
{
    // fill() does not set this operation, so a test that wants instanced drawing has to ask for it
    // after constructing the recorder. Unlike op_render_model, it does not copy the vertex buffer.
    gr_screen.op_render_model_instances = [this](model_material* material_info, indexed_vertex_source* vert_source,
                                              vertex_buffer* bufferp, size_t texture_index, int count) {
        GrCall& call = record(
            make_call("op_render_model_instances", material_info, vert_source, bufferp, texture_index, count));
        call.mat = copy_material(material_info);
        if (bufferp != nullptr) {
            call.layout = bufferp->layout;
        }
    };
}

// Every lambda captures this recorder and logs the call before it changes any tracked state. None
// may stay in gr_screen after the recorder is gone.
void GrRecorder::fill()
{
    screen& s = gr_screen;

    s.op_present_frame = [this]() { record(make_call("op_present_frame")); };
    s.op_set_clip = [this](int x, int y, int w, int h, int resize_mode) {
        record(make_call("op_set_clip", x, y, w, h, resize_mode));
        // The clip fields of gr_screen are updated as well, because drawing code reads the
        // rectangle from there.
        gr_update_clip_fields(x, y, w, h, resize_mode);
    };
    s.op_reset_clip = [this]() {
        record(make_call("op_reset_clip"));
        gr_reset_clip_fields();
    };
    s.op_clear = [this]() { record(make_call("op_clear")); };
    s.op_save_screenshot = [this](const char* name) { record(make_call("op_save_screenshot", name)); };
    s.op_get_zbuffer_mode = [this]() {
        record(make_call("op_get_zbuffer_mode"));
        return zbuffer_mode;
    };
    s.op_set_zbuffer_mode = [this](int mode) {
        record(make_call("op_set_zbuffer_mode", mode));
        // Hands back the previous mode so that a caller can restore it: with mode 1 set, asking
        // for 3 returns 1 and stores 3. The stencil, culling and colour write setters follow the
        // same pattern.
        return std::exchange(zbuffer_mode, mode);
    };
    s.op_clear_zbuffer = [this](int enable) {
        record(make_call("op_clear_zbuffer", enable));
        // Clearing changes the mode too, to 3 or 0, and a later op_get_zbuffer_mode reports that
        // value.
        zbuffer_mode = enable ? 3 : 0;
    };
    s.op_set_stencil_mode = [this](int mode) {
        record(make_call("op_set_stencil_mode", mode));
        return std::exchange(stencil_mode, mode);
    };
    s.op_clear_stencil = [this]() { record(make_call("op_clear_stencil")); };
    s.op_set_alpha_mask = [this](int mode, float alpha) {
        record(make_call("op_set_alpha_mask", mode, alpha));
        // Mode 0 resets the threshold to 0 and ignores the alpha passed in. The return value is
        // the new mode, not the previous one.
        alpha_threshold = mode ? alpha : 0.0f;
        return mode;
    };
    s.op_save_screen = [this]() {
        record(make_call("op_save_screen"));
        return 1;
    };
    s.op_restore_screen = [this](int bitmap) { record(make_call("op_restore_screen", bitmap)); };
    s.op_free_saved_screen = [this](int bitmap) { record(make_call("op_free_saved_screen", bitmap)); };
    // Only logs the request. The caller's pixel memory is left as it was, and the same goes for
    // op_read_texture.
    s.op_read_region = [this](int front, int w, int h, ubyte* data) {
        record(make_call("op_read_region", front, w, h, data));
    };
    s.op_set_culling = [this](int on) {
        record(make_call("op_set_culling", on));
        return std::exchange(culling, on != 0) ? 1 : 0;
    };
    s.op_set_color_writes = [this](int on) {
        record(make_call("op_set_color_writes", on));
        return std::exchange(color_writes, on != 0) ? 1 : 0;
    };
    s.op_preload_texture = [this](int bitmap, int is_aabitmap) {
        record(make_call("op_preload_texture", bitmap, is_aabitmap));
        return 1;
    };
    s.op_set_clear_color = [this](int r, int g, int b) {
        record(make_call("op_set_clear_color", r, g, b));
        gr_color_init_rgb(&gr_screen.clear_color, r, g, b);
    };
    s.op_bm_free_texture = [this](bitmap_slot* slot, bool release) {
        record(make_call("op_bm_free_texture", slot, release));
    };
    s.op_bm_on_create = [this](bitmap_slot* slot) { record(make_call("op_bm_on_create", slot)); };
    s.op_bm_init_slot = [this](bitmap_slot* slot) { record(make_call("op_bm_init_slot", slot)); };
    s.op_bm_begin_paging = [this]() { record(make_call("op_bm_begin_paging")); };
    s.op_bm_on_data = [this](int handle, bitmap* bm) {
        record(make_call("op_bm_on_data", handle, bm));
        return true;
    };
    // The sizes are read through the pointers at once, with 0 standing for a null pointer, and are
    // not written back.
    s.op_bm_make_render_target = [this](int handle, int* w, int* h, int* bpp, int* mipmap_levels, int flags) {
        record(make_call("op_bm_make_render_target", handle, w ? *w : 0, h ? *h : 0, bpp ? *bpp : 0,
            mipmap_levels ? *mipmap_levels : 0, flags));
        return 0;
    };
    s.op_bm_set_render_target = [this](int handle, int face) {
        record(make_call("op_bm_set_render_target", handle, face));
        return 0;
    };
    s.op_set_texture_addressing = [this](int mode) { record(make_call("op_set_texture_addressing", mode)); };
    s.op_create_buffer = [this](BufferType type, BufferUsageHint usage) {
        const gr_buffer_handle handle(m_next_buffer++);
        // Indexing creates an empty entry, so the handle is known before any data arrives.
        m_buffers[handle.value()];
        record(make_call("op_create_buffer", type, usage, handle));
        return handle;
    };
    s.op_delete_buffer = [this](gr_buffer_handle handle) {
        record(make_call("op_delete_buffer", handle));
        // The entry goes, but draws logged earlier keep their own copies of the contents.
        m_buffers.erase(handle.value());
    };
    s.op_update_buffer_data = [this](gr_buffer_handle handle, size_t size, const void* data) {
        GrCall& call = record(make_call("op_update_buffer_data", handle, size, data));
        call.data = copy_bytes(data, size);
        const auto it = m_buffers.find(handle.value());
        if (it != m_buffers.end()) {
            // Replaces both size and contents: 12 bytes sent to a 64-byte buffer leave 12. Null
            // data leaves that many zero bytes. An unknown handle is logged and otherwise ignored.
            it->second.assign(size, 0);
            if (data != nullptr) {
                std::memcpy(it->second.data(), data, size);
            }
        }
    };
    s.op_update_buffer_data_offset = [this](gr_buffer_handle handle, size_t offset, size_t size, const void* data) {
        GrCall& call = record(make_call("op_update_buffer_data_offset", handle, offset, size, data));
        call.data = copy_bytes(data, size);
        const auto it = m_buffers.find(handle.value());
        if (it != m_buffers.end() && data != nullptr) {
            // Grows the buffer when needed but does not shrink it. Writing 8 bytes at offset 24
            // into 16 bytes gives 32, with bytes 16 to 23 set to zero.
            if (it->second.size() < offset + size) {
                it->second.resize(offset + size);
            }
            std::memcpy(it->second.data() + offset, data, size);
        }
    };
    s.op_map_buffer = [this](gr_buffer_handle handle) -> void* {
        record(make_call("op_map_buffer", handle));
        const auto it = m_buffers.find(handle.value());
        // Mapping works only if the test has listed the capability and the buffer already has a
        // size. The pointer leads into the stored vector, so an update that resizes the buffer can
        // invalidate it.
        if (capabilities.count(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING) == 0 || it == m_buffers.end() ||
            it->second.empty()) {
            return nullptr;
        }
        return it->second.data();
    };
    // Nothing needs copying, since writes through the mapped pointer already land in the stored
    // contents.
    s.op_flush_mapped_buffer = [this](gr_buffer_handle handle, size_t offset, size_t size) {
        record(make_call("op_flush_mapped_buffer", handle, offset, size));
    };
    s.op_update_transform_buffer = [this](void* data, size_t size) {
        GrCall& call = record(make_call("op_update_transform_buffer", data, size));
        call.data = copy_bytes(data, size);
    };
    s.op_post_set_effect = [this](const char* name, int value, const vec3d* rgb) {
        GrCall& call = record(make_call("op_post_set_effect", name, value, rgb));
        // The colour is appended as arguments 3 to 5, because the logged address says nothing once
        // the caller's vector is gone. Without a colour the call has three arguments.
        if (rgb != nullptr) {
            call.args.push_back(static_cast<double>(rgb->x));
            call.args.push_back(static_cast<double>(rgb->y));
            call.args.push_back(static_cast<double>(rgb->z));
        }
    };
    s.op_post_set_defaults = [this]() { record(make_call("op_post_set_defaults")); };
    s.op_post_begin = [this]() { record(make_call("op_post_begin")); };
    s.op_post_end = [this]() { record(make_call("op_post_end")); };
    s.op_post_save_zbuffer = [this]() { record(make_call("op_post_save_zbuffer")); };
    s.op_post_restore_zbuffer = [this]() { record(make_call("op_post_restore_zbuffer")); };
    s.op_deferred_lighting_begin = [this]() { record(make_call("op_deferred_lighting_begin")); };
    s.op_deferred_lighting_end = [this]() { record(make_call("op_deferred_lighting_end")); };
    s.op_deferred_lighting_finish = [this]() { record(make_call("op_deferred_lighting_finish")); };
    s.op_scene_texture_begin = [this]() { record(make_call("op_scene_texture_begin")); };
    s.op_scene_texture_end = [this]() { record(make_call("op_scene_texture_end")); };
    s.op_copy_effect_texture = [this]() { record(make_call("op_copy_effect_texture")); };
    s.op_set_depth_bias = [this](int bias) {
        record(make_call("op_set_depth_bias", bias));
        depth_bias = bias;
    };
    s.op_set_fill_mode = [this](int mode) {
        record(make_call("op_set_fill_mode", mode));
        fill_mode = mode;
    };
    s.op_set_line_width = [this](float width) {
        record(make_call("op_set_line_width", width));
        gr_screen.line_width = width;
    };
    s.op_draw_sphere = [this](material* material_def, float radius) {
        GrCall& call = record(make_call("op_draw_sphere", material_def, radius));
        call.mat = copy_material(material_def);
    };
    s.op_find_or_create_shader = [this](shader_type type, unsigned int flags) {
        record(make_call("op_find_or_create_shader", type, flags));
        // The same type and flags give the same handle each time. Handles are numbered from 0 in
        // order of first request, so the third distinct pair gets 2.
        const auto key = std::make_pair(static_cast<int>(type), flags);
        const auto it = m_shaders.find(key);
        if (it != m_shaders.end()) {
            return it->second;
        }
        const int handle = static_cast<int>(m_shaders.size());
        m_shaders.emplace(key, handle);
        return handle;
    };
    s.op_rebuild_all_shaders = [this](const std::function<void(size_t, size_t)>& progress) {
        record(make_call("op_rebuild_all_shaders"));
        if (progress) {
            // Reports completion in a single step, with the done count equal to the total.
            progress(m_shaders.size(), m_shaders.size());
        }
    };
    s.op_reset_render_states = [this]() {
        record(make_call("op_reset_render_states"));
        // Only these four states are reset; the tracked stencil mode, alpha threshold and colour
        // writes keep their values.
        depth_bias = 0;
        zbuffer_mode = 1;
        culling = false;
        fill_mode = 2;
    };
    s.op_update_texture = [this](int bitmap, int bpp, const ubyte* data, int w, int h) {
        GrCall& call = record(make_call("op_update_texture", bitmap, bpp, data, w, h));
        // The pixels are copied because a streaming caller reuses its source memory. A 4 by 2
        // image at 32 bits takes 4 * 2 * 4 = 32 bytes; a negative product is raised to 0 before it
        // becomes an unsigned size.
        call.data = copy_bytes(data, static_cast<size_t>(std::max(0, w * h * (bpp / 8))));
    };
    s.op_read_texture = [this](void* data_out, int bitmap) { record(make_call("op_read_texture", data_out, bitmap)); };
    s.op_shadow_map_begin = [this](matrix4* shadow_view, const matrix* light_orient) {
        record(make_call("op_shadow_map_begin", shadow_view, light_orient));
    };
    s.op_shadow_map_end = [this]() { record(make_call("op_shadow_map_end")); };
    s.op_begin_decal_pass = [this]() { record(make_call("op_begin_decal_pass")); };
    s.op_end_decal_pass = [this]() { record(make_call("op_end_decal_pass")); };
    s.op_render_model = [this](model_material* material_info, indexed_vertex_source* vert_source,
                            vertex_buffer* bufferp, size_t texture_index) {
        GrCall& call = record(make_call("op_render_model", material_info, vert_source, bufferp, texture_index));
        call.mat = copy_material(material_info);
        if (bufferp != nullptr) {
            call.layout = bufferp->layout;
        }
        // The layout comes from the vertex buffer description and the bytes from the vertex
        // source, so either can be missing without losing the other.
        if (vert_source != nullptr) {
            call.buffer_contents = contents_of(vert_source->Vbuffer_handle);
        }
    };
    s.op_render_shield_impact = [this](shield_material* material_info, primitive_type prim_type,
                                    vertex_layout* layout, gr_buffer_handle buffer_handle, int n_verts) {
        GrCall& call = record(
            make_call("op_render_shield_impact", material_info, prim_type, layout, buffer_handle, n_verts));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_primitives = [this](material* material_info, primitive_type prim_type, vertex_layout* layout,
                                 int offset, int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset) {
        GrCall& call = record(make_call(
            "op_render_primitives", material_info, prim_type, layout, offset, n_verts, buffer_handle, buffer_offset));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        // This is the whole buffer, not the part being drawn. A test has to apply the buffer
        // offset itself, which is argument 6.
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_primitives_particle = [this](particle_material* material_info, primitive_type prim_type,
                                          vertex_layout* layout, int offset, int n_verts,
                                          gr_buffer_handle buffer_handle) {
        GrCall& call = record(make_call(
            "op_render_primitives_particle", material_info, prim_type, layout, offset, n_verts, buffer_handle));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_primitives_distortion = [this](distortion_material* material_info, primitive_type prim_type,
                                            vertex_layout* layout, int offset, int n_verts,
                                            gr_buffer_handle buffer_handle) {
        GrCall& call = record(make_call(
            "op_render_primitives_distortion", material_info, prim_type, layout, offset, n_verts, buffer_handle));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_movie = [this](movie_material* material_info, primitive_type prim_type, vertex_layout* layout,
                            int n_verts, gr_buffer_handle buffer, size_t buffer_offset) {
        GrCall& call = record(
            make_call("op_render_movie", material_info, prim_type, layout, n_verts, buffer, buffer_offset));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer);
    };
    s.op_render_primitives_batched = [this](batched_bitmap_material* material_info, primitive_type prim_type,
                                         vertex_layout* layout, int offset, int n_verts,
                                         gr_buffer_handle buffer_handle) {
        GrCall& call = record(make_call(
            "op_render_primitives_batched", material_info, prim_type, layout, offset, n_verts, buffer_handle));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_nanovg = [this](nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int offset, int n_verts, gr_buffer_handle buffer_handle) {
        GrCall& call =
            record(make_call("op_render_nanovg", material_info, prim_type, layout, offset, n_verts, buffer_handle));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        call.buffer_contents = contents_of(buffer_handle);
    };
    s.op_render_decals = [this](decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int num_elements, const indexed_vertex_source& buffers) {
        GrCall& call =
            record(make_call("op_render_decals", material_info, prim_type, layout, num_elements, &buffers));
        call.mat = copy_material(material_info);
        call.layout = copy_layout(layout);
        // Only the vertex buffer is copied. The source description is logged by address alone.
        call.buffer_contents = contents_of(buffers.Vbuffer_handle);
    };
    s.op_render_rocket_primitives = GrRecorderAccess::render_rocket_primitives;
    s.op_has_capability = [this](gr_capability capability) {
        record(make_call("op_has_capability", capability));
        // The answer depends on the set a test fills in, so optional paths can be switched on one
        // at a time.
        return capabilities.count(capability) != 0;
    };
    s.op_get_property = [this](gr_property property, void* destination) {
        record(make_call("op_get_property", property, destination));
        // Integer properties are searched before float ones, and the destination must point to the
        // matching type. When neither has an entry, the destination stays untouched and the result
        // is false.
        const auto int_it = int_properties.find(property);
        if (int_it != int_properties.end()) {
            *static_cast<int*>(destination) = int_it->second;
            return true;
        }
        const auto float_it = float_properties.find(property);
        if (float_it != float_properties.end()) {
            *static_cast<float*>(destination) = float_it->second;
            return true;
        }
        return false;
    };
    s.op_push_debug_group = [this](const char* name) { record(make_call("op_push_debug_group", name)); };
    s.op_pop_debug_group = [this]() { record(make_call("op_pop_debug_group")); };
    s.op_create_query = [this]() {
        const int query = m_next_query++;
        record(make_call("op_create_query", query));
        return query;
    };
    s.op_issue_query = [this](int query, QueryType type) { record(make_call("op_issue_query", query, type)); };
    // Queries are ready at once and their result is 0, so code that polls for one does not wait.
    s.op_query_available = [this](int query) {
        record(make_call("op_query_available", query));
        return true;
    };
    s.op_get_query_result = [this](int query) -> std::uint64_t {
        record(make_call("op_get_query_result", query));
        return 0;
    };
    s.op_delete_query = [this](int query) { record(make_call("op_delete_query", query)); };
    s.op_create_viewport = GrRecorderAccess::create_viewport;
    s.op_activate_viewport = [this](os::Viewport* viewport) {
        record(make_call("op_activate_viewport", viewport));
        if (viewport != nullptr) {
            const auto size = viewport->getSize();
            // The screen takes the size of the viewport being activated. A null viewport is logged
            // and changes nothing else.
            gr_set_screen_size(static_cast<int>(size.first), static_cast<int>(size.second));
        }
    };
    s.op_bind_uniform_buffer = [this](uniform_block_type block, size_t offset, size_t size, gr_buffer_handle buffer) {
        record(make_call("op_bind_uniform_buffer", block, offset, size, buffer));
    };
    s.op_create_fence = [this]() -> void* {
        // A fence is just a counter value in pointer form, different for each call. It must not be
        // dereferenced, and deleting it releases nothing.
        void* fence = reinterpret_cast<void*>(++m_next_fence);
        record(make_call("op_create_fence", fence));
        return fence;
    };
    s.op_wait_fence = [this](void* fence, std::uint64_t timeout_ns) {
        record(make_call("op_wait_fence", fence, timeout_ns));
        // Counts the fence as signalled straight away, whatever the timeout.
        return true;
    };
    s.op_delete_fence = [this](void* fence) { record(make_call("op_delete_fence", fence)); };
    s.op_set_viewport = [this](int x, int y, int w, int h) { record(make_call("op_set_viewport", x, y, w, h)); };
}

} // namespace testing
} // namespace kest
