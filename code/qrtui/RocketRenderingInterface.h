// The render interface of the HTML/CSS interface: document geometry becomes
// GPU buffers and interface-material draws of the graphics front end, images
// become engine bitmaps or engine animations. It adds a render offset applied
// to every draw and clip rectangle, a horizontal clip limit (the scrolling
// text element's reveal) and animated textures. One instance, made at the
// interface's start-up. Main thread only.
#pragma once

#include "qrtui/core.h"

#include "graphics/generic/generic.h"
#include "graphics/grtypes.h"
#include "graphics/vertex_layout.h"

#include <memory>

namespace qrtui {

class RocketRenderingInterface : public core::RenderInterface {
public:
    // What a texture handle stands for; owned through the handle and freed
    // by ReleaseTexture.
    struct interface_texture {
        bool is_animation = false;
        generic_animation animation; // when is_animation
        int bitmap = -1;             // when not is_animation
        std::unique_ptr<std::uint8_t[]> data; // generated pixels the bitmap reads
    };

    // What a compiled-geometry handle stands for.
    struct compiled_geometry {
        gr_buffer_handle vertex_buffer;
        gr_buffer_handle index_buffer;
        int num_elements = -1;
        interface_texture* texture = nullptr; // not owned
    };

    RocketRenderingInterface();
    ~RocketRenderingInterface() override;
    RocketRenderingInterface(const RocketRenderingInterface&) = delete;
    RocketRenderingInterface& operator=(const RocketRenderingInterface&) = delete;

    void RenderGeometry(core::Vertex* vertices, int num_vertices, int* indices, int num_indices,
        core::TextureHandle texture, const core::Vector2f& translation) override;
    core::CompiledGeometryHandle CompileGeometry(core::Vertex* vertices, int num_vertices, int* indices,
        int num_indices, core::TextureHandle texture) override;
    void RenderCompiledGeometry(core::CompiledGeometryHandle geometry, const core::Vector2f& translation) override;
    void ReleaseCompiledGeometry(core::CompiledGeometryHandle geometry) override;
    void EnableScissorRegion(bool enable) override;
    void SetScissorRegion(int x, int y, int width, int height) override;
    bool LoadTexture(core::TextureHandle& texture_handle, core::Vector2i& texture_dimensions,
        const std::string& source) override;
    bool GenerateTexture(core::TextureHandle& texture_handle, const std::uint8_t* source,
        const core::Vector2i& source_dimensions) override;
    void ReleaseTexture(core::TextureHandle texture) override;
    // The display's diagonal DPI (setting "Video" / "Display" picks the
    // display); 96 when SDL cannot tell.
    float GetPixelsPerInch() override;

    // Added to every draw position and clip rectangle: x, y in pixels.
    void setRenderOffset(float x, float y)
    {
        renderOffset.x = x;
        renderOffset.y = y;
    }
    const core::Vector2f& getRenderOffset() const { return renderOffset; }

    // Screen x right of which nothing is drawn; +infinity is no limit.
    void setHorizontalSwipeOffset(float offset) { horizontalSwipeOffset = offset; }
    float getHorizontalSwipeOffset() const { return horizontalSwipeOffset; }

    static interface_texture* get_texture(core::TextureHandle handle);
    // The bitmap a texture draws with now (the current frame of an
    // animation); -1 for none.
    static int drawable_bitmap(const interface_texture* texture);

    void advanceAnimation(core::TextureHandle handle, float advanceTime);
    // Shows the frame (clamped to the animation) and restarts the animation
    // clock there.
    void setAnimationFrame(core::TextureHandle handle, int frame);

private:
    void drawBuffers(gr_buffer_handle vertex_buffer, gr_buffer_handle index_buffer, int num_elements, int bitmap,
        const core::Vector2f& translation);

    bool scissorEnabled = false;
    core::Vector2f renderOffset;
    gr_buffer_handle vertexBuffer;
    gr_buffer_handle indexBuffer;
    std::unique_ptr<vertex_layout> layout;
    float horizontalSwipeOffset;
};

} // namespace qrtui
