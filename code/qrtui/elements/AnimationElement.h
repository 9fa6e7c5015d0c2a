// The "anim" element: an image whose picture may be an engine animation,
// which plays while the element is updated. Attributes: "src" (the
// picture), "width" and "height" (override the picture's size) and "coords"
// ("left,top,right,bottom" in texture pixels: the part of the picture shown).
// Main thread only.
#pragma once

#include "qrtui/core.h"
#include "qrtui/elements/CustomElement.h"

#include <litehtml.h>

#include <memory>

namespace qrtui {

struct TextureResource;

namespace elements {

class AnimationElement : public litehtml::html_tag, public CustomElement {
public:
    explicit AnimationElement(const std::shared_ptr<litehtml::document>& doc);
    ~AnimationElement() override;
    AnimationElement(const AnimationElement&) = delete;
    AnimationElement& operator=(const AnimationElement&) = delete;

    // The size the element asks for: the attributes, else the coords'
    // rectangle, else the texture's size; loads the texture first when
    // "src" changed. Always true.
    bool GetIntrinsicDimensions(core::Vector2f& dimensions);

    bool HasValidCoords() const { return m_coords_valid; }
    // left, top, right, bottom; -1 each when not valid.
    const int* GetCoords() const { return m_coords; }
    // The texture handle drawn, 0 for none.
    core::TextureHandle GetTextureHandle() const;

    // ---- CustomElement ----
    void OnUpdate() override;
    void OnAttributeChange(const std::set<std::string>& changed_attributes) override;

    // ---- litehtml ----
    void parse_attributes() override;
    bool is_replaced() const override { return true; }
    int render(int x, int y, int max_width, bool second_pass = false) override;
    void get_content_size(litehtml::size& sz, int max_width) override;
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;

private:
    bool LoadTexture();
    void GenerateGeometry();
    void ReleaseGeometry();
    void ClearCoords();
    core::RenderInterface* GetRenderInterface() const;

    std::shared_ptr<TextureResource> m_texture;
    core::Vector2f m_dimensions{-1.0f, -1.0f};
    core::Vertex m_vertices[4];
    int m_indices[6] = {};
    core::CompiledGeometryHandle m_compiled = 0;
    core::RenderInterface* m_compiled_with = nullptr;
    // The texture the compiled geometry draws with: it must still be the
    // element's (a reload releases textures).
    core::TextureHandle m_compiled_texture = 0;
    bool m_texture_dirty = true;
    bool m_coords_valid = false;
    int m_coords[4] = {-1, -1, -1, -1};
    bool m_geometry_dirty = false;
    float m_last_update_time = -1.0f;
    core::Vector2i m_geometry_size{-1, -1};
};

} // namespace elements
} // namespace qrtui
