/*
 * Turns decoded movie frames into textures and draws them as one screen rectangle. The constructor
 * picks the plane layout from the movie's pixel format and gives each plane a zeroed buffer and a
 * bitmap made from it. uploadFrame then refills the buffers and textures with a new frame, and
 * drawFrame draws whatever was uploaded last. Buffers keep the size they got at construction, so
 * frames have to match the movie info given there.
 */
#include "cutscene/player/VideoPresenter.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/gr_aliases.h"
#include "graphics/matrix.h"
#include "graphics/render.h"
#include "graphics/vertex_layout.h"

#include <algorithm>
#include <cstring>

namespace cutscene {
namespace player {

namespace {

// Position first, then texture coordinates: the byte offsets given to the layout in drawFrame
// depend on this order.
struct movie_vertex {
    float x, y, u, v;
};

// Bits per pixel of one plane's texture, which must agree with the depth the constructor gave the
// bitmap. YUV counts 8 because each of its planes is a texture of its own.
int bit_depth(MoviePixelFormat format)
{
    switch (format) {
    case MoviePixelFormat::YUV420P:
        return 8;
    case MoviePixelFormat::BGR:
        return 24;
    case MoviePixelFormat::BGRA:
        return 32;
    default:
        report_error(LOCATION, "Unhandled enum value!");
        return 0;
    }
}

} // namespace

VideoPresenter::VideoPresenter(const MovieInfo& info) : m_properties(info)
{
    gr_push_debug_group("Init video");
    // A negative dimension becomes 0 here; converted straight to size_t it would turn into a huge
    // size.
    const std::size_t w = static_cast<std::size_t>(std::max(info.width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(info.height, 0));
    switch (info.pixelFormat) {
    case MoviePixelFormat::YUV420P: {
        // The chroma planes come with a line size of at least half the width
        // rounded up, so their buffers hold that much per line.
        const std::size_t sizes[3] = {w * h, ((w + 1) / 2) * ((h + 1) / 2), ((w + 1) / 2) * ((h + 1) / 2)};
        for (int plane = 0; plane < 3; ++plane) {
            m_planeBufferSizes[plane] = std::max<std::size_t>(sizes[plane], 1);
            m_planeTextureBuffers[plane].reset(new std::uint8_t[m_planeBufferSizes[plane]]());
            // Texture sides round down while the buffer rounds up: a 5 x 5 movie gets 2 x 2 chroma
            // textures and 9-byte chroma buffers.
            const int pw = plane == 0 ? info.width : info.width / 2;
            const int ph = plane == 0 ? info.height : info.height / 2;
            m_planeTextureHandles[plane] =
                bm_create_from_pixels(8, pw, ph, m_planeTextureBuffers[plane].get(), BMP_AABITMAP);
        }
        gr_set_interface_material(&m_yuvMaterial, -1, 1.0f, false);
        m_yuvMaterial.set_movie_textures(m_planeTextureHandles[0], m_planeTextureHandles[1],
            m_planeTextureHandles[2]);
        m_yuvMaterial.set_texture_type(TEX_TYPE_AABITMAP);
        m_yuvMaterial.set_blend_mode(static_cast<gr_alpha_blend>(2));
        break;
    }
    case MoviePixelFormat::BGR:
    case MoviePixelFormat::BGRA: {
        const bool alpha = info.pixelFormat == MoviePixelFormat::BGRA;
        const int bpp = alpha ? 32 : 24;
        m_planeBufferSizes[0] = std::max<std::size_t>(w * h * (alpha ? 4 : 3), 1);
        m_planeTextureBuffers[0].reset(new std::uint8_t[m_planeBufferSizes[0]]());
        m_planeTextureHandles[0] = bm_create_from_pixels(bpp, info.width, info.height, m_planeTextureBuffers[0].get());
        gr_set_interface_material(&m_rgbMaterial, m_planeTextureHandles[0], 1.0f, alpha);
        break;
    }
    default:
        report_error(LOCATION, "Unhandled enum value!");
        break;
    }
    gr_pop_debug_group();
}

VideoPresenter::~VideoPresenter()
{
    gr_push_debug_group("Deinit video");
    // Handle 0 is a bitmap like any other.
    for (int& handle : m_planeTextureHandles) {
        if (handle >= 0) {
            bm_release(handle);
            handle = -1;
        }
    }
    // The bitmaps were created from these buffers, so the buffers are freed after them.
    for (auto& buffer : m_planeTextureBuffers) {
        buffer.reset();
    }
    gr_pop_debug_group();
}

void VideoPresenter::uploadFrame(const VideoFrame* frame)
{
    gr_push_debug_group("Update video frame");
    const int depth = bit_depth(m_properties.pixelFormat);
    // There are three texture slots, so further planes of a frame are ignored.
    const std::size_t planes = std::min<std::size_t>(frame->planeCount(), 3);
    for (std::size_t plane = 0; plane < planes; ++plane) {
        if (m_planeTextureHandles[plane] < 0) {
            continue;
        }
        const FramePlaneSize size = frame->planeSize(plane);
        // The copy stops at the size allocated in the constructor, whatever height and stride the
        // frame reports, so it cannot write past the buffer.
        const std::size_t bytes = std::min(size.height * size.stride, m_planeBufferSizes[plane]);
        std::memcpy(m_planeTextureBuffers[plane].get(), frame->planeData(plane), bytes);
        gr_screen.op_update_texture(m_planeTextureHandles[plane], depth, m_planeTextureBuffers[plane].get(),
            static_cast<int>(size.width), static_cast<int>(size.height));
    }
    gr_pop_debug_group();
}

void VideoPresenter::drawFrame(float left, float top, float right, float bottom)
{
    gr_push_debug_group("Draw video frame");
    // Corners in strip order: the first three form one triangle, the last three the other. v runs
    // from 0 at the top to 1 at the bottom, so the first line in memory is drawn uppermost.
    const movie_vertex vertices[4] = {
        {left, top, 0.0f, 0.0f}, {left, bottom, 0.0f, 1.0f}, {right, top, 1.0f, 0.0f}, {right, bottom, 1.0f, 1.0f}};
    vertex_layout layout;
    layout.add_component(FORMAT_POSITION2, sizeof(movie_vertex), 0);
    layout.add_component(FORMAT_TEXCOORD2, sizeof(movie_vertex), sizeof(float) * 2);

    if (m_properties.pixelFormat == MoviePixelFormat::YUV420P) {
        const std::size_t offset = gr_immediate_buffer_add(sizeof(vertices), vertices);
        gr_screen.op_render_movie(&m_yuvMaterial, PRIM_TYPE_TRI_STRIP, &layout, 4, gr_immediate_buffer_handle, offset);
    } else {
        gr_draw_immediate_primitives(&m_rgbMaterial, PRIM_TYPE_TRI_STRIP, &layout, 4, vertices, sizeof(vertices));
    }
    gr_pop_debug_group();
}

} // namespace player
} // namespace cutscene
