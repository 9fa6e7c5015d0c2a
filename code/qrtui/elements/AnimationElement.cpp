/*
 * Lays out and draws a replaced element as one textured quad and moves its picture on when that is
 * an animation. Attribute changes mark the texture, the quad or the layout as stale, and the work
 * is done later. The texture is fetched when layout asks for the size, the size is fixed in
 * render, and draw then builds and compiles the quad from both. The compiled quad is bound to one
 * texture and one render interface, so a change of either discards it. OnUpdate compares clock
 * readings to advance the animation.
 */
#include "qrtui/elements/AnimationElement.h"

#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/RocketRenderingInterface.h"
#include "qrtui/TextureDatabase.h"
#include "qrtui/qrtui_local.h"

#include "graphics/generic/generic.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace qrtui {
namespace elements {

namespace {

// The attribute as a float; false when it is missing. A value that does not
// convert reads as -1.
bool float_attribute(const litehtml::element& element, const char* name, float& value)
{
    // The null default tells a missing attribute from an empty one, which counts as present.
    const char* text = element.get_attr(name, nullptr);
    if (text == nullptr) {
        return false;
    }
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    // strtof leaves end at the start when it finds no number. So "12px" gives 12, while "auto"
    // gives -1, which layout later turns into a size of 0.
    value = end != text ? parsed : -1.0f;
    return true;
}

} // namespace

AnimationElement::AnimationElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::html_tag(doc) {}

AnimationElement::~AnimationElement()
{
    ReleaseGeometry();
}

core::RenderInterface* AnimationElement::GetRenderInterface() const
{
    // An element outside a document has no context to ask, so the global interface serves it.
    Document* document = Document::FromElement(this);
    return document != nullptr ? document->GetContext()->GetRenderInterface() : core::GetRenderInterface();
}

core::TextureHandle AnimationElement::GetTextureHandle() const
{
    return m_texture ? m_texture->handle : 0;
}

bool AnimationElement::LoadTexture()
{
    // Cleared before the paths split, so an empty "src" also counts as dealt with.
    m_texture_dirty = false;
    const char* src = get_attr("src", "");
    if (src == nullptr || src[0] == '\0') {
        m_texture.reset();
        m_geometry_dirty = true;
        return false;
    }
    // The quad's texture coordinates are fractions of the texture's size, so another texture needs
    // another quad even at the same element size.
    m_geometry_dirty = true;
    m_texture.reset();
    std::string path = src;
    Document* document = Document::FromElement(this);
    // The path is taken relative to the document's own source. Without a system interface it stays
    // as written in "src".
    if (core::SystemInterface* system = core::GetSystemInterface()) {
        system->JoinPath(path, document != nullptr ? document->GetSourceURL() : std::string(), src);
    }
    m_texture = FetchTexture(path, GetRenderInterface());
    // Inside a document the report is left to the document; only an element without one logs here.
    if (m_texture && document != nullptr) {
        document->NoteMissingPicture(*m_texture);
    } else if (m_texture && m_texture->missing) {
        core::Log(core::LT_WARNING, "Failed to load texture from %s.", path.c_str());
    }
    return m_texture && m_texture->handle != 0;
}

bool AnimationElement::GetIntrinsicDimensions(core::Vector2f& dimensions)
{
    if (m_texture_dirty) {
        LoadTexture();
    }
    const float texture_width = m_texture ? static_cast<float>(m_texture->dimensions.x) : 0.0f;
    const float texture_height = m_texture ? static_cast<float>(m_texture->dimensions.y) : 0.0f;

    // Width and height are settled separately, with no aspect ratio kept: width="50" alone on a
    // 200 by 100 texture gives 50 by 100. With coords "10,20,110,70" and neither attribute the
    // size is 100 by 50.
    if (!float_attribute(*this, "width", m_dimensions.x)) {
        m_dimensions.x = m_coords_valid ? static_cast<float>(m_coords[2] - m_coords[0]) : texture_width;
    }
    if (!float_attribute(*this, "height", m_dimensions.y)) {
        m_dimensions.y = m_coords_valid ? static_cast<float>(m_coords[3] - m_coords[1]) : texture_height;
    }
    dimensions = m_dimensions;
    return true;
}

void AnimationElement::ClearCoords()
{
    m_coords_valid = false;
    for (int& coord : m_coords) {
        coord = -1;
    }
}

void AnimationElement::OnAttributeChange(const std::set<std::string>& changed_attributes)
{
    bool layout = false;
    if (changed_attributes.count("src") != 0) {
        m_texture_dirty = true;
        // A negative time makes the next OnUpdate only note the clock, so the new picture does not
        // jump ahead by time that passed before it was set.
        m_last_update_time = -1.0f;
        layout = true;
    }
    if (changed_attributes.count("width") != 0 || changed_attributes.count("height") != 0) {
        layout = true;
    }
    if (changed_attributes.count("coords") != 0) {
        layout = true;
        const char* coords = get_attr("coords", nullptr);
        if (coords == nullptr) {
            ClearCoords();
        } else {
            std::vector<std::string> parts;
            std::string text = coords;
            std::size_t start = 0;
            // Empty parts are kept: "1,2,,4" gives four parts, and "1,2,3,4," gives five and is
            // refused below.
            while (true) {
                const std::size_t comma = text.find(',', start);
                parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
            if (parts.size() != 4) {
                core::Log(core::LT_WARNING,
                    "Element '%s' has an invalid 'coords' attribute; coords requires 4 values, found %d.",
                    element_address(this).c_str(), static_cast<int>(parts.size()));
                ClearCoords();
            } else {
                int values[4];
                for (int i = 0; i < 4; ++i) {
                    // strtol stops at the first character that is not part of a number and gives 0
                    // when there is none, so an empty part reads as 0.
                    values[i] = static_cast<int>(std::strtol(parts[static_cast<std::size_t>(i)].c_str(), nullptr, 10));
                }
                // Equal edges pass, so a rectangle may be empty; it then asks for a size of 0.
                if (values[0] < 0 || values[2] < values[0] || values[1] < 0 || values[3] < values[1]) {
                    core::Log(core::LT_WARNING,
                        "Element '%s' has an invalid 'coords' attribute; invalid coordinate values specified.",
                        element_address(this).c_str());
                    ClearCoords();
                } else {
                    for (int i = 0; i < 4; ++i) {
                        m_coords[i] = values[i];
                    }
                    m_coords_valid = true;
                    m_geometry_dirty = true;
                }
            }
        }
    }
    // One request covers all the attributes changed together.
    if (layout) {
        if (Document* document = Document::FromElement(this)) {
            document->SetLayoutDirty();
        }
    }
}

void AnimationElement::parse_attributes()
{
    litehtml::html_tag::parse_attributes();
    std::set<std::string> given;
    // Only attributes that are present are passed on, so initial values go through the same code
    // as later changes and absent ones keep their defaults.
    for (const char* name : {"src", "width", "height", "coords"}) {
        if (get_attr(name, nullptr) != nullptr) {
            given.insert(name);
        }
    }
    OnAttributeChange(given);
}

void AnimationElement::OnUpdate()
{
    core::RenderInterface* ri = GetRenderInterface();
    if (m_texture && m_texture->handle == 0 && !m_texture_dirty && get_attr("src", nullptr) != nullptr) {
        // The texture was released (a reload): fetch it again.
        m_texture_dirty = true;
        if (Document* document = Document::FromElement(this)) {
            document->SetLayoutDirty();
        }
    }
    const float now = core::ElapsedTime();
    // The first update with a texture has no earlier time to measure from and only records one.
    // After that the step is the difference: from 10.00 to 10.02 the animation advances by 0.02.
    if (m_texture && m_texture->handle != 0 && m_last_update_time > 0.0f) {
        auto* rendering = dynamic_cast<RocketRenderingInterface*>(ri);
        auto* texture = RocketRenderingInterface::get_texture(m_texture->handle);
        if (rendering != nullptr && texture->is_animation) {
            if (texture->animation.use_hud_color) {
                report_warning(LOCATION, "Monochrome generic anims can't use extra info (yet)");
            } else {
                rendering->advanceAnimation(m_texture->handle, now - m_last_update_time);
            }
        }
    }
    // This also runs while the handle is 0, so the time a reload takes is not added to the
    // animation as one large step.
    if (m_texture) {
        m_last_update_time = now;
    }
}

void AnimationElement::ReleaseGeometry()
{
    // A handle means something only to the interface that made it. The stored pointer is compared
    // before it is used, since an interface that is no longer the global one may be gone; the
    // handle is then just forgotten.
    if (m_compiled != 0 && m_compiled_with != nullptr && m_compiled_with == core::GetRenderInterface()) {
        m_compiled_with->ReleaseCompiledGeometry(m_compiled);
    }
    m_compiled = 0;
    m_compiled_with = nullptr;
}

void AnimationElement::GenerateGeometry()
{
    // The compiled copy holds the old vertices. Dropping it makes draw compile the new ones.
    ReleaseGeometry();
    // A missing texture or a zero side counts as 1, which keeps the divisions below defined.
    const float texture_width =
        m_texture && m_texture->dimensions.x != 0 ? static_cast<float>(m_texture->dimensions.x) : 1.0f;
    const float texture_height =
        m_texture && m_texture->dimensions.y != 0 ? static_cast<float>(m_texture->dimensions.y) : 1.0f;
    core::Vector2f uv0{0.0f, 0.0f};
    core::Vector2f uv1{1.0f, 1.0f};
    if (m_coords_valid) {
        // Texels become fractions: coords "32,0,64,32" on a 128 by 64 texture give u from 0.25 to
        // 0.5 and v from 0 to 0.5.
        uv0 = {static_cast<float>(m_coords[0]) / texture_width, static_cast<float>(m_coords[1]) / texture_height};
        uv1 = {static_cast<float>(m_coords[2]) / texture_width, static_cast<float>(m_coords[3]) / texture_height};
    }
    const auto w = static_cast<float>(m_pos.width);
    const auto h = static_cast<float>(m_pos.height);
    // The corners run clockwise from the top left, relative to the element. Draw supplies the
    // place on screen, so moving the element needs no new quad.
    m_vertices[0].position = {0.0f, 0.0f};
    m_vertices[0].tex_coord = {uv0.x, uv0.y};
    m_vertices[1].position = {w, 0.0f};
    m_vertices[1].tex_coord = {uv1.x, uv0.y};
    m_vertices[2].position = {w, h};
    m_vertices[2].tex_coord = {uv1.x, uv1.y};
    m_vertices[3].position = {0.0f, h};
    m_vertices[3].tex_coord = {uv0.x, uv1.y};
    for (core::Vertex& vertex : m_vertices) {
        vertex.colour = core::Colourb();
    }
    // Two triangles that share the diagonal from the top right corner to the bottom left.
    const int indices[6] = {0, 3, 1, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        m_indices[i] = indices[i];
    }
    // Kept so that render can tell a resize from a layout that changed nothing.
    m_geometry_size = {m_pos.width, m_pos.height};
    m_geometry_dirty = false;
}

int AnimationElement::render(int x, int y, int max_width, bool)
{
    const int parent_width = max_width;
    calc_outlines(parent_width);
    m_pos.move_to(x, y);

    core::Vector2f intrinsic;
    GetIntrinsicDimensions(intrinsic);
    int width = intrinsic.x > 0.0f ? static_cast<int>(intrinsic.x) : 0;
    int height = intrinsic.y > 0.0f ? static_cast<int>(intrinsic.y) : 0;
    std::shared_ptr<litehtml::document> doc = get_document();
    // A CSS size wins over the intrinsic one. A percentage height is passed over below, because
    // only the parent's width is known here, and the intrinsic height stays.
    if (doc && !m_css_width.is_predefined()) {
        width = doc->cvt_units(m_css_width, m_font_size, parent_width);
    }
    if (doc && !m_css_height.is_predefined() && m_css_height.units() != litehtml::css_units_percentage) {
        height = doc->cvt_units(m_css_height, m_font_size, 0);
    }
    m_pos.width = width > 0 ? width : 0;
    m_pos.height = height > 0 ? height : 0;
    // A new size is a resize: the quad is made again.
    if (m_pos.width != m_geometry_size.x || m_pos.height != m_geometry_size.y) {
        m_geometry_dirty = true;
    }
    // Auto margins share out the space the width leaves, so the width must be final by now.
    calc_auto_margins(parent_width);
    // From here m_pos is the content box, while the result is the outer width: a width of 100 with
    // 5 on each side returns 110.
    m_pos.x += content_margins_left();
    m_pos.y += content_margins_top();
    return m_pos.width + content_margins_left() + content_margins_right();
}

void AnimationElement::get_content_size(litehtml::size& sz, int)
{
    // The same clamping as in render, but without the CSS sizes, which are applied there.
    core::Vector2f intrinsic;
    GetIntrinsicDimensions(intrinsic);
    sz.width = intrinsic.x > 0.0f ? static_cast<int>(intrinsic.x) : 0;
    sz.height = intrinsic.y > 0.0f ? static_cast<int>(intrinsic.y) : 0;
}

void AnimationElement::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip)
{
    // The background and borders go first so that the picture lies over them.
    litehtml::html_tag::draw(hdc, x, y, clip);
    core::RenderInterface* ri = GetRenderInterface();
    if (ri == nullptr || m_pos.width <= 0 || m_pos.height <= 0) {
        return;
    }
    const core::TextureHandle texture = GetTextureHandle();
    // The vertices are still right in this case, so only the compiling is repeated.
    if (m_compiled != 0 && (m_compiled_texture != texture || m_compiled_with != ri)) {
        ReleaseGeometry();
    }
    if (m_geometry_dirty) {
        GenerateGeometry();
    }
    // A handle of 0 means the interface did not compile the quad. It is then drawn directly from
    // the arrays, and compiling is tried again at the next draw.
    if (m_compiled == 0) {
        m_compiled = ri->CompileGeometry(m_vertices, 4, m_indices, 6, texture);
        m_compiled_with = m_compiled != 0 ? ri : nullptr;
        m_compiled_texture = texture;
    }
    const core::Vector2f position{static_cast<float>(m_pos.x + x), static_cast<float>(m_pos.y + y)};
    if (m_compiled != 0) {
        ri->RenderCompiledGeometry(m_compiled, position);
    } else {
        ri->RenderGeometry(m_vertices, 4, m_indices, 6, texture, position);
    }
}

} // namespace elements
} // namespace qrtui
