/*
 * Draws the interface library's triangles and manages its textures through the engine's graphics
 * and bitmap layers. Geometry arrives either raw, copied into two shared buffers and drawn at
 * once, or compiled, with buffers of its own that last until released. Both ways end in
 * drawBuffers, which adds the render offset. Handles are plain pointers to heap records, so each
 * belongs to the caller until the matching release call. A texture record holds either a bitmap or
 * an animation, and the bitmap to draw is chosen at draw time.
 */
#include "qrtui/RocketRenderingInterface.h"

#include "qrtui/RocketFileInterface.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/material.h"
#include "osapi/osregistry.h"
#include "pngutils/apngreader.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <SDL_video.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qrtui {

namespace {

// Brackets an operation in a GPU debug group.
class DebugGroup {
public:
    // The constructor pushes and the destructor pops, so early returns keep the groups balanced.
    // Copying is deleted because a copy would pop a second time.
    explicit DebugGroup(const char* name) { gr_push_debug_group(name); }
    ~DebugGroup() { gr_pop_debug_group(); }
    DebugGroup(const DebugGroup&) = delete;
    DebugGroup& operator=(const DebugGroup&) = delete;
};

} // namespace

RocketRenderingInterface::RocketRenderingInterface()
    : horizontalSwipeOffset(std::numeric_limits<float>::infinity())
{
    // Rewritten on every RenderGeometry.
    vertexBuffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
    indexBuffer = gr_create_buffer(BufferType::Index, BufferUsageHint::Streaming);

    // Each component takes a whole vertex as its stride and its own offset within it. A change to
    // the members of core::Vertex needs a matching change here.
    layout = std::make_unique<vertex_layout>();
    layout->add_component(FORMAT_POSITION2, sizeof(core::Vertex), offsetof(core::Vertex, position));
    layout->add_component(FORMAT_COLOR4, sizeof(core::Vertex), offsetof(core::Vertex, colour));
    layout->add_component(FORMAT_TEXCOORD2, sizeof(core::Vertex), offsetof(core::Vertex, tex_coord));
}

// Deletes just the two shared buffers; compiled geometry and textures have to go through their own
// release calls.
RocketRenderingInterface::~RocketRenderingInterface()
{
    if (vertexBuffer.isValid()) {
        gr_delete_buffer(vertexBuffer);
    }
    if (indexBuffer.isValid()) {
        gr_delete_buffer(indexBuffer);
    }
    layout.reset();
}

// The offset is a sum: a render offset of (100, 50) and a translation of (8, 4) place the geometry
// at (108, 54).
void RocketRenderingInterface::drawBuffers(gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer,
    int num_elements, int bitmap, const core::Vector2f& translation)
{
    interface_material material_info;
    vec2d offset;
    offset.x = renderOffset.x + translation.x;
    offset.y = renderOffset.y + translation.y;
    gr_set_rocket_material(&material_info, bitmap, offset, horizontalSwipeOffset);
    gr_render_rocket_primitives(&material_info, PRIM_TYPE_TRIS, layout.get(), num_elements, vertex_buffer,
        index_buffer);
}

// Both shared buffers are overwritten by the next call, so nothing may rely on their contents
// after the draw below.
void RocketRenderingInterface::RenderGeometry(core::Vertex* vertices, int num_vertices, int* indices,
    int num_indices, core::TextureHandle texture, const core::Vector2f& translation)
{
    DebugGroup group("libRocket::RenderGeometry");
    trace_scope_guard scope(tracing::RocketRenderGeometry);

    gr_update_buffer_data(vertexBuffer, sizeof(core::Vertex) * static_cast<std::size_t>(num_vertices), vertices);
    gr_update_buffer_data(indexBuffer, sizeof(int) * static_cast<std::size_t>(num_indices), indices);

    drawBuffers(vertexBuffer, indexBuffer, num_indices, drawable_bitmap(get_texture(texture)), translation);
}

// Copies the vertices and indices into static buffers, so the caller's arrays are not needed
// afterwards. The record keeps a pointer to the texture, not a bitmap number; an animated texture
// therefore shows its current frame in geometry compiled earlier. The texture must stay alive for
// as long as this geometry is drawn.
core::CompiledGeometryHandle RocketRenderingInterface::CompileGeometry(core::Vertex* vertices, int num_vertices,
    int* indices, int num_indices, core::TextureHandle texture)
{
    DebugGroup group("libRocket::CompileGeometry");
    trace_scope_guard scope(tracing::RocketCompileGeometry);

    auto* geom = new compiled_geometry();
    geom->vertex_buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
    gr_update_buffer_data(geom->vertex_buffer, sizeof(core::Vertex) * static_cast<std::size_t>(num_vertices),
        vertices);
    geom->index_buffer = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
    gr_update_buffer_data(geom->index_buffer, sizeof(int) * static_cast<std::size_t>(num_indices), indices);
    geom->num_elements = num_indices;
    geom->texture = get_texture(texture);
    return reinterpret_cast<core::CompiledGeometryHandle>(geom);
}

void RocketRenderingInterface::RenderCompiledGeometry(core::CompiledGeometryHandle geometry,
    const core::Vector2f& translation)
{
    DebugGroup group("libRocket::RenderCompiledGeometry");
    trace_scope_guard scope(tracing::RocketRenderCompiledGeometry);

    auto* geom = reinterpret_cast<compiled_geometry*>(geometry);
    if (geom == nullptr) {
        return;
    }
    drawBuffers(geom->vertex_buffer, geom->index_buffer, geom->num_elements, drawable_bitmap(geom->texture),
        translation);
}

// Frees the two buffers and the record but leaves the texture alone, since other geometry may use
// it too.
void RocketRenderingInterface::ReleaseCompiledGeometry(core::CompiledGeometryHandle geometry)
{
    DebugGroup group("libRocket::ReleaseCompiledGeometry");

    auto* geom = reinterpret_cast<compiled_geometry*>(geometry);
    if (geom == nullptr) {
        return;
    }
    gr_delete_buffer(geom->vertex_buffer);
    gr_delete_buffer(geom->index_buffer);
    delete geom;
}

void RocketRenderingInterface::EnableScissorRegion(bool enable)
{
    DebugGroup group("libRocket::EnableScissorRegion");

    // Disabling removes the clip at once. Enabling sets just the flag, and the clip starts with
    // the next SetScissorRegion.
    if (!enable) {
        gr_reset_clip();
    }
    scissorEnabled = enable;
}

void RocketRenderingInterface::SetScissorRegion(int x, int y, int width, int height)
{
    DebugGroup group("libRocket::SetScissorRegion");

    // A region given while clipping is off is dropped, not remembered, so enabling has to come
    // first.
    if (!scissorEnabled) {
        return;
    }
    // The clip moves by the same render offset as the geometry, or it would cut in the wrong
    // place. The cast drops the fraction: 10 + 20.75 gives 30. Width and height are not changed.
    const int clip_x = static_cast<int>(static_cast<float>(x) + renderOffset.x);
    const int clip_y = static_cast<int>(static_cast<float>(y) + renderOffset.y);
    gr_set_clip_area(clip_x, clip_y, width, height, RESIZE_NONE);
}

// Tries the name as a generic animation, then as a bitmap animation, then as a single bitmap, and
// takes the first that loads. On failure the outputs are left untouched and the record is freed by
// its unique_ptr.
bool RocketRenderingInterface::LoadTexture(core::TextureHandle& texture_handle, core::Vector2i& texture_dimensions,
    const std::string& source)
{
    DebugGroup group("libRocket::LoadTexture");
    trace_scope_guard scope(tracing::RocketLoadTexture);

    std::string filename;
    int path_type = CF_TYPE_ANY;
    if (!RocketFileInterface::getCFilePath(source, filename, path_type)) {
        return false;
    }
    // Only the last extension goes, so "icon.small.png" becomes "icon.small". The loaders below
    // get the bare name.
    const std::size_t dot = filename.rfind('.');
    if (dot != std::string::npos) {
        filename.resize(dot);
    }

    auto texture = std::make_unique<interface_texture>();
    // A generic animation keeps the name in a fixed record: longer names can
    // only be bitmaps.
    if (filename.size() < GENERIC_NAME_LENGTH - 2 &&
        generic_animation_load_hires(&texture->animation, filename.c_str()) == 0) {
        texture->is_animation = true;
        texture_dimensions.x = texture->animation.width;
        texture_dimensions.y = texture->animation.height;
        // From here the handle is the sole owner of the record, and ReleaseTexture deletes it.
        texture_handle = reinterpret_cast<core::TextureHandle>(texture.release());
        return true;
    }
    // Clears the animation part before the record is used for a bitmap; is_animation stays unset,
    // so ReleaseTexture will take the bitmap branch.
    generic_animation_unload(&texture->animation);

    int bitmap = bm_load_animation(filename.c_str(), nullptr, nullptr, nullptr, nullptr, false, path_type);
    if (bitmap < 0) {
        bitmap = bm_load(filename.c_str());
    }
    if (bitmap < 0) {
        return false;
    }
    int w = 0;
    int h = 0;
    bm_get_info(bitmap, &w, &h);
    texture_dimensions.x = w;
    texture_dimensions.y = h;
    texture->bitmap = bitmap;
    texture_handle = reinterpret_cast<core::TextureHandle>(texture.release());
    return true;
}

bool RocketRenderingInterface::GenerateTexture(core::TextureHandle& texture_handle, const std::uint8_t* source,
    const core::Vector2i& source_dimensions)
{
    DebugGroup group("libRocket::GenerateTexture");
    trace_scope_guard scope(tracing::RocketGenerateTexture);

    // Sizes of zero or less are refused before the casts below, where a negative number would
    // become a huge size.
    if (source == nullptr || source_dimensions.x <= 0 || source_dimensions.y <= 0) {
        return false;
    }
    // Four bytes a pixel: 64 by 32 pixels take 8192 bytes. The casts come before the products, so
    // a large image does not overflow an int.
    const std::size_t size =
        static_cast<std::size_t>(source_dimensions.x) * static_cast<std::size_t>(source_dimensions.y) * 4;
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    std::memcpy(data.get(), source, size);

    const int bitmap = bm_create_from_pixels(32, source_dimensions.x, source_dimensions.y, data.get(), 0);
    if (bitmap < 0) {
        return false;
    }
    auto texture = std::make_unique<interface_texture>();
    texture->bitmap = bitmap;
    // The pixels handed to the bitmap layer stay with the texture, so they remain valid for as
    // long as the bitmap exists. ReleaseTexture releases the bitmap before it deletes the record
    // and the pixels with it.
    texture->data = std::move(data);
    texture_handle = reinterpret_cast<core::TextureHandle>(texture.release());
    return true;
}

// Any compiled geometry that still points at this texture must not be drawn after this call, as
// its pointer is not cleared.
void RocketRenderingInterface::ReleaseTexture(core::TextureHandle texture_handle)
{
    DebugGroup group("libRocket::ReleaseTexture");

    auto* texture = get_texture(texture_handle);
    Assertion(texture != nullptr, "Invalid texture handle!");
    if (texture == nullptr) {
        return;
    }
    if (texture->is_animation) {
        generic_animation_unload(&texture->animation);
    } else if (texture->bitmap >= 0) {
        bm_release(texture->bitmap);
    }
    delete texture;
}

// Returns the diagonal density of the configured display, or 96 when SDL cannot tell it.
float RocketRenderingInterface::GetPixelsPerInch()
{
    const auto display = static_cast<int>(config_read_uint("Video", "Display", 0));
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) {
        log_printf("Failed to determine display DPI: %s\n", SDL_GetError());
        return 96.0f;
    }
    return ddpi;
}

RocketRenderingInterface::interface_texture* RocketRenderingInterface::get_texture(core::TextureHandle handle)
{
    return reinterpret_cast<interface_texture*>(handle);
}

// Gives -1 for geometry without a texture. A streaming animation has one bitmap that holds the
// current frame; otherwise the frames have consecutive numbers, so a first frame of 120 and a
// current frame of 5 give 125.
int RocketRenderingInterface::drawable_bitmap(const interface_texture* texture)
{
    if (texture == nullptr) {
        return -1;
    }
    if (!texture->is_animation) {
        return texture->bitmap;
    }
    const generic_animation& ga = texture->animation;
    return ga.streaming ? ga.bitmap_id : ga.first_frame + ga.current_frame;
}

namespace {

// The checks advanceAnimation and setAnimationFrame share; null when the
// handle cannot be animated.
RocketRenderingInterface::interface_texture* animated_texture(core::TextureHandle handle)
{
    auto* texture = RocketRenderingInterface::get_texture(handle);
    Assertion(texture != nullptr, "Invalid handle for setAnimationFrame");
    if (texture == nullptr) {
        return nullptr;
    }
    Assertion(texture->is_animation, "Tried to use advanceAnimation with a non-animation!");
    if (!texture->is_animation) {
        return nullptr;
    }
    // Animations coloured by the HUD are refused with a warning, and the callers then leave them
    // unchanged.
    if (texture->animation.use_hud_color) {
        report_warning(LOCATION, "Monochrome generic anims can't use extra info (yet)");
        return nullptr;
    }
    return texture;
}

// PNG animations have their own stepping routine, and the other types share one. Seconds may be 0,
// which setAnimationFrame uses to refresh the frame without moving time on.
void step_animation(generic_animation& ga, float seconds)
{
    if (ga.type == BM_TYPE_PNG) {
        generic_animation_apng_frame(&ga, seconds, 1.0f);
    } else {
        generic_animation_advance(&ga, seconds);
    }
    // The next step then starts with previous_frame equal to the frame this one reached.
    if (ga.num_frames > 0) {
        ga.previous_frame = ga.current_frame;
    }
}

} // namespace

void RocketRenderingInterface::advanceAnimation(core::TextureHandle handle, float advanceTime)
{
    auto* texture = animated_texture(handle);
    if (texture != nullptr) {
        step_animation(texture->animation, advanceTime);
    }
}

// Brings the animation to a given frame, whatever was shown before. PNG animations are replayed
// from the start, so the cost grows with the frame number; the other types are placed by time.
void RocketRenderingInterface::setAnimationFrame(core::TextureHandle handle, int frame)
{
    auto* texture = animated_texture(handle);
    if (texture == nullptr || texture->animation.num_frames <= 0) {
        return;
    }
    generic_animation& ga = texture->animation;
    // The frame is held to the range 0 to num_frames - 1: of 10 frames, -3 gives 0 and 12 gives 9.
    if (frame < 0) {
        frame = 0;
    } else if (frame > ga.num_frames - 1) {
        frame = ga.num_frames - 1;
    }
    ga.done_playing = false;
    if (ga.type == BM_TYPE_PNG) {
        if (!ga.png_reader) {
            return;
        }
        // The reader decodes forward only: back to the first frame, then one
        // frame's delay at a time.
        ga.png_reader->goto_start();
        // The clock and frame counters go back together with the reader; if they kept their old
        // values they would no longer match what it decodes next.
        ga.anim_time = 0.0f;
        ga.previous_frame_time = 0.0f;
        ga.current_frame = 0;
        ga.previous_frame = -1;
        step_animation(ga, 0.0f);
        while (ga.current_frame < frame) {
            const int before = ga.current_frame;
            step_animation(ga, ga.png_reader->delay());
            // A step that does not move the frame on ends the loop, which could otherwise run
            // forever.
            if (ga.current_frame == before) {
                break;
            }
        }
    } else {
        // The time at which the frame starts when all frames last equally long: with 2 seconds and
        // 20 frames, frame 5 is at 0.5 seconds. The step of 0 seconds then works from that time.
        // The division cannot be by zero, as num_frames was tested above.
        ga.anim_time = ga.total_time * static_cast<float>(frame) / static_cast<float>(ga.num_frames);
        step_animation(ga, 0.0f);
    }
}

} // namespace qrtui
