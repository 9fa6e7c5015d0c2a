// The Document's side as litehtml's container: fonts and text through the
// engine's fonts, images through the texture database, style sheets through
// the file interface, and backgrounds, borders and markers as geometry of the
// render interface.
#include "qrtui/Document.h"

#include "qrtui/Context.h"
#include "qrtui/RocketRenderingInterface.h"
#include "qrtui/TextureDatabase.h"
#include "qrtui/qrtui_local.h"

#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace qrtui {

namespace {

// Without fonts (tools, tests without a font table) text is measured as
// this many pixels a character.
constexpr int Fallback_char_width = 8;
// Used for the default font size alone; create_font without a font goes by the size that was asked
// for.
constexpr int Fallback_font_height = 16;

std::vector<font::MVFont*>& document_fonts()
{
    // A handle is 1 + the index here; entries stay for the program's life
    // (the font list owns the fonts, this only names them).
    static std::vector<font::MVFont*> fonts;
    return fonts;
}

// Turns a handle back into its font: handle 1 is entry 0. Null comes back for handle 0, for one
// past the list, and for an entry that was itself stored as null because no font was found, so
// callers check the result and not the handle.
font::MVFont* font_of(litehtml::uint_ptr handle)
{
    auto& fonts = document_fonts();
    if (handle == 0 || handle > fonts.size()) {
        return nullptr;
    }
    return fonts[handle - 1];
}

std::string trim_font_name(std::string name)
{
    // Quotes are stripped along with blanks, since CSS family names may be quoted. Those inside
    // the name stay: " 'Big Font' " becomes "Big Font", and a name made of nothing else becomes
    // empty.
    const char* blanks = " \t\r\n\"'";
    const std::size_t first = name.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = name.find_last_not_of(blanks);
    return name.substr(first, last - first + 1);
}

// Walks a CSS font-family list from left to right and takes the first name known as a font name
// or, failing that, as a font file name. When none matches, the engine's current font is used,
// then font 0. Null comes back when the font manager is not ready or has nothing to offer.
font::MVFont* find_font(const char* face_name)
{
    if (!font::FontManager::isReady()) {
        return nullptr;
    }
    std::string names = face_name != nullptr ? face_name : "";
    std::size_t start = 0;
    // The comparison includes the end so that the last name is handled as well. With no comma
    // left, comma becomes the length and start moves one past it, which ends the loop; an empty
    // list makes one pass and falls through to the fallbacks.
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        if (comma == std::string::npos) {
            comma = names.size();
        }
        const std::string name = trim_font_name(names.substr(start, comma - start));
        start = comma + 1;
        if (name.empty()) {
            continue;
        }
        if (font::MVFont* font = font::FontManager::getFontByName(name)) {
            return font;
        }
        if (font::MVFont* font = font::FontManager::getFontByFileName(name)) {
            return font;
        }
    }
    font::MVFont* current = font::FontManager::getCurrentFont();
    return current != nullptr ? current : font::FontManager::getFont(0);
}

int utf8_length(const char* text)
{
    int count = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte
        // letter counts as one character. The text must not be null; text_width checks that first.
        if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

core::Colourb colour_of(const litehtml::web_color& color)
{
    core::Colourb colour;
    colour.red = color.red;
    colour.green = color.green;
    colour.blue = color.blue;
    colour.alpha = color.alpha;
    return colour;
}

struct Rect {
    float x0, y0, x1, y1;
};

Rect rect_of(const litehtml::position& pos)
{
    return {static_cast<float>(pos.x), static_cast<float>(pos.y), static_cast<float>(pos.x + pos.width),
        static_cast<float>(pos.y + pos.height)};
}

// Draws the tile with its texture coordinates cut to the clip rectangle.
void draw_clipped_tile(core::RenderInterface* ri, const Rect& tile, const Rect& clip, core::TextureHandle texture)
{
    const float x0 = std::max(tile.x0, clip.x0);
    const float y0 = std::max(tile.y0, clip.y0);
    const float x1 = std::min(tile.x1, clip.x1);
    const float y1 = std::min(tile.y1, clip.y1);
    const float w = tile.x1 - tile.x0;
    const float h = tile.y1 - tile.y0;
    // Leaves before the divisions below when the tile has no area or lies outside the clip.
    if (x1 <= x0 || y1 <= y0 || w <= 0.0f || h <= 0.0f) {
        return;
    }
    // Texture coordinates are the cut's share of the whole tile: a tile from 0 to 64 cut to 16 to
    // 48 is drawn with u from 0.25 to 0.75, so the picture is cropped and not squeezed. The
    // default colour is opaque white.
    draw_quad(ri, x0, y0, x1 - x0, y1 - y0, core::Colourb(), texture, (x0 - tile.x0) / w, (y0 - tile.y0) / h,
        (x1 - tile.x0) / w, (y1 - tile.y0) / h);
}

} // namespace

// Draws a rectangle as two triangles that share the diagonal from the top left to the bottom right
// corner. Positions are final, as the translation passed is zero. The arrays live on the stack, so
// the render interface must be done with them when RenderGeometry returns.
void draw_quad(core::RenderInterface* render_interface, float x, float y, float w, float h, const core::Colourb& colour,
    core::TextureHandle texture, float u0, float v0, float u1, float v1)
{
    if (render_interface == nullptr) {
        return;
    }
    core::Vertex vertices[4];
    vertices[0].position = {x, y};
    vertices[0].tex_coord = {u0, v0};
    vertices[1].position = {x + w, y};
    vertices[1].tex_coord = {u1, v0};
    vertices[2].position = {x + w, y + h};
    vertices[2].tex_coord = {u1, v1};
    vertices[3].position = {x, y + h};
    vertices[3].tex_coord = {u0, v1};
    for (core::Vertex& vertex : vertices) {
        vertex.colour = colour;
    }
    int indices[6] = {0, 1, 2, 0, 2, 3};
    render_interface->RenderGeometry(vertices, 4, indices, 6, texture, core::Vector2f());
}

// Describes an element by its tag, id and classes, followed by its ancestors up to the root. A
// paragraph with id "a" and classes "b c" inside a div gives "p#a.b.c < div". A null element gives
// an empty text, and empty ids and classes are left out.
std::string element_address(const litehtml::element* element)
{
    std::string address;
    while (element != nullptr) {
        std::string part = element->get_tagName() != nullptr ? element->get_tagName() : "";
        const char* id = element->get_attr("id", nullptr);
        if (id != nullptr && id[0] != '\0') {
            part += std::string("#") + id;
        }
        const char* classes = element->get_attr("class", nullptr);
        if (classes != nullptr && classes[0] != '\0') {
            std::string names = classes;
            std::replace(names.begin(), names.end(), ' ', '.');
            part += "." + names;
        }
        if (!address.empty()) {
            address += " < ";
        }
        address += part;
        const litehtml::element::ptr parent = element->parent();
        element = parent.get();
    }
    return address;
}

// ---- Fonts and text ----

litehtml::uint_ptr Document::create_font(const litehtml::tchar_t* faceName, int size, int, litehtml::font_style,
    unsigned int, litehtml::font_metrics* fm)
{
    font::MVFont* font = find_font(faceName);
    // A font that is found has its own fixed height, and the requested size is then ignored.
    // Without a font the requested size serves as the height, at least 1 so that lines do not
    // collapse.
    const int height = font != nullptr ? static_cast<int>(std::ceil(font->getHeight())) : std::max(size, 1);
    if (fm != nullptr) {
        fm->height = height;
        // One fifth of the height goes below the baseline. A height of 20 gives ascent 16, descent
        // 4 and x-height 10; descent is taken as the remainder, so the two add up to the height
        // whatever the rounding.
        fm->ascent = height - height / 5;
        fm->descent = height - fm->ascent;
        fm->x_height = height / 2;
        fm->draw_spaces = true;
    }
    auto& fonts = document_fonts();
    // One entry serves all requests for the same font, so the list grows with the number of
    // different fonts and not with the calls. A null font is entered too and gets a handle of its
    // own. As handles are shared, delete_font has nothing to release.
    const auto known = std::find(fonts.begin(), fonts.end(), font);
    if (known != fonts.end()) {
        return static_cast<litehtml::uint_ptr>(known - fonts.begin()) + 1;
    }
    fonts.push_back(font);
    return fonts.size();
}

void Document::delete_font(litehtml::uint_ptr) {}

int Document::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont)
{
    if (text == nullptr) {
        return 0;
    }
    font::MVFont* font = font_of(hFont);
    if (font == nullptr) {
        return utf8_length(text) * Fallback_char_width;
    }
    float width = 0.0f;
    font->getStringSize(text, -1, RESIZE_NONE, &width, nullptr);
    // Rounded up so that the box laid out for the text is not narrower than the text: 41.2 pixels
    // take 42.
    return static_cast<int>(std::ceil(width));
}

void Document::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
    litehtml::web_color color, const litehtml::position& pos)
{
    font::MVFont* font = font_of(hFont);
    // Text without a font is measured by text_width but not drawn.
    if (font == nullptr || text == nullptr || text[0] == '\0' || color.alpha == 0) {
        return;
    }
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float limit = std::numeric_limits<float>::infinity();
    // Strings are drawn by the engine and not as geometry of the render interface, so the
    // interface's offset has to be added here by hand. With another kind of render interface there
    // is no offset, and the infinite limit switches off the cut below.
    if (auto* ri = dynamic_cast<RocketRenderingInterface*>(m_context->GetRenderInterface())) {
        offset_x = ri->getRenderOffset().x;
        offset_y = ri->getRenderOffset().y;
        limit = ri->getHorizontalSwipeOffset();
    }
    const float x = static_cast<float>(pos.x) + offset_x;
    const float y = static_cast<float>(pos.y) + offset_y;

    // Only the characters that end left of the clip limit are drawn.
    std::string shown = text;
    if (limit < std::numeric_limits<float>::infinity()) {
        std::size_t keep = 0;
        for (std::size_t end = 1; end <= shown.size(); ++end) {
            // An end that would fall inside a UTF-8 character is passed over, so a character is
            // kept or dropped whole.
            if (end < shown.size() && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) {
                continue;
            }
            float width = 0.0f;
            // Measures the text from its start each time, so keep is the length of the longest
            // beginning that fits. With x at 100 and the limit at 150, a beginning 48 wide stays
            // and one 53 wide ends the search.
            font->getStringSize(shown.c_str(), static_cast<int>(end), RESIZE_NONE, &width, nullptr);
            if (x + width > limit) {
                break;
            }
            keep = end;
        }
        shown.resize(keep);
        if (shown.empty()) {
            return;
        }
    }

    // The current font and colour are engine-wide state. Both are saved here and put back after
    // the string, so that drawing a document does not change what the engine draws next.
    font::MVFont* previous = font::FontManager::getCurrentFont();
    gr_color saved_color = gr_screen.current_color;
    gr_color colour;
    gr_color_init_alpha(&colour, color.red, color.green, color.blue, color.alpha, 0);
    gr_set_current_color(&colour);
    font::FontManager::setCurrentFont(font);
    // Strings are placed relative to the clip area.
    gr_string(x - static_cast<float>(gr_screen.offset_x), y - static_cast<float>(gr_screen.offset_y), shown.c_str(),
        RESIZE_NONE);
    font::FontManager::setCurrentFont(previous);
    gr_screen.current_color = saved_color;
}

int Document::pt_to_px(int pt) const
{
    // CSS has 96 pixels and 72 points to the inch. Multiplying first keeps the precision that 96 /
    // 72 in integers would lose: 12 points give 16 pixels, and 10 give 13, rounded down.
    return pt * 96 / 72;
}

int Document::get_default_font_size() const
{
    font::MVFont* font = find_font(nullptr);
    return font != nullptr ? static_cast<int>(std::ceil(font->getHeight())) : Fallback_font_height;
}

const litehtml::tchar_t* Document::get_default_font_name() const
{
    return "default";
}

void Document::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    bool word_start = true;
    for (char& c : text) {
        // The character functions need a value in the range of unsigned char; a plain char may be
        // negative for the bytes of UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && word_start)) {
            c = static_cast<char>(std::toupper(byte));
        } else if (tt == litehtml::text_transform_lowercase) {
            c = static_cast<char>(std::tolower(byte));
        }
        // Decided from the byte as it was before the change, for use on the next one: "main hall"
        // capitalised becomes "Main Hall". Text is handled byte by byte, so characters of several
        // bytes are not treated as single letters.
        word_start = std::isspace(byte) != 0;
    }
}

// ---- Images and style sheets ----

namespace {

// Resolves a source against the document's url through the system interface, whose JoinPath may be
// overridden. Without a system interface the source is used as written.
std::string joined_path(const std::string& document_url, const char* src)
{
    std::string path = src != nullptr ? src : "";
    if (core::SystemInterface* system = core::GetSystemInterface()) {
        std::string joined;
        system->JoinPath(joined, document_url, path);
        return joined;
    }
    return path;
}

} // namespace

// The one way to a picture for loading, measuring and painting, so that each resolves the path
// alike and notes a failure. The texture is fetched anew on each call and not kept in the
// document, so a painting after a release gets the current one.
std::shared_ptr<TextureResource> Document::Picture(const std::string& src)
{
    auto texture = FetchTexture(joined_path(m_source_url, src.c_str()), m_context->GetRenderInterface());
    if (texture) {
        NoteMissingPicture(*texture);
    }
    return texture;
}

void Document::NoteMissingPicture(const TextureResource& texture)
{
    // The insert fails for a source already noted, so a missing picture that is asked for in every
    // frame is reported once for this document.
    if (!texture.missing || !m_missing_pictures.insert(texture.source).second) {
        return;
    }
    // One warning a document; the others are only logged.
    if (m_missing_pictures.size() == 1) {
        core::Log(core::LT_WARNING, "Failed to load texture from %s.", texture.source.c_str());
    } else {
        core::Log(core::LT_INFO, "Failed to load texture from %s.", texture.source.c_str());
    }
}

void Document::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    Picture(src != nullptr ? src : "");
}

void Document::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz)
{
    const auto texture = Picture(src != nullptr ? src : "");
    // A missing picture without dimensions measures 0 by 0, as does one that could not be fetched.
    sz.width = texture ? texture->dimensions.x : 0;
    sz.height = texture ? texture->dimensions.y : 0;
}

void Document::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&)
{
    // The address is resolved against the document's own url. What ImportSheet returns replaces
    // the text, and the base url parameter is left alone.
    text = m_style_limits.ImportSheet(joined_path(m_source_url, url.c_str()));
}

void Document::set_caption(const litehtml::tchar_t* caption)
{
    m_title = caption != nullptr ? caption : "";
}

void Document::set_base_url(const litehtml::tchar_t*) {}

void Document::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void Document::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void Document::set_cursor(const litehtml::tchar_t*) {}

// ---- Painting ----

void Document::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg)
{
    core::RenderInterface* ri = m_context->GetRenderInterface();
    const Rect clip = rect_of(bg.clip_box);
    if (bg.image.empty()) {
        if (bg.color.alpha > 0) {
            draw_quad(ri, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0, colour_of(bg.color));
        }
        return;
    }
    if (bg.color.alpha > 0) {
        // The colour goes down before the picture is looked up, so it shows through transparent
        // parts and remains when the picture is missing or over the frame's tile budget.
        draw_quad(ri, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0, colour_of(bg.color));
    }
    const auto texture = Picture(bg.image);
    if (!texture || texture->handle == 0) {
        return;
    }
    // A width or height that is not set falls back to the picture's own, each by itself. The check
    // after it keeps a zero size out of the divisions below.
    const float w = static_cast<float>(bg.image_size.width > 0 ? bg.image_size.width : texture->dimensions.x);
    const float h = static_cast<float>(bg.image_size.height > 0 ? bg.image_size.height : texture->dimensions.y);
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    const float origin_x = static_cast<float>(bg.position_x);
    const float origin_y = static_cast<float>(bg.position_y);
    const bool repeat_x =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeat_y =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // Only what is seen: the box within the screen and the clips.
    Rect seen = clip;
    const core::Vector2i& size = m_context->GetDimensions();
    seen.x0 = std::max(seen.x0, 0.0f);
    seen.y0 = std::max(seen.y0, 0.0f);
    seen.x1 = std::min(seen.x1, static_cast<float>(size.x));
    seen.y1 = std::min(seen.y1, static_cast<float>(size.y));
    // The open clips are cut in here as well as in the scissor region, because the tile count is
    // worked out from what is left: a large box in a small scrolling area costs only the tiles
    // that show.
    for (const litehtml::position& region : m_clips) {
        const Rect cut = rect_of(region);
        seen = {std::max(seen.x0, cut.x0), std::max(seen.y0, cut.y0), std::min(seen.x1, cut.x1),
            std::min(seen.y1, cut.y1)};
    }
    if (seen.x1 <= seen.x0 || seen.y1 <= seen.y0) {
        return;
    }
    // The first tile at or left of (above) the seen edge.
    const float start_x = repeat_x ? origin_x - std::ceil((origin_x - seen.x0) / w) * w : origin_x;
    const float start_y = repeat_y ? origin_y - std::ceil((origin_y - seen.y0) / h) * h : origin_y;
    const float end_x = repeat_x ? seen.x1 : origin_x + w;
    const float end_y = repeat_y ? seen.y1 : origin_y + h;
    // Counts the tiles needed to reach the end: from -20 to 200 at 30 each makes 8. A direction
    // that does not repeat spans one tile. The counts stay floating point so that tiny tiles over
    // a large area cannot overflow an integer before the budget check.
    const double columns = std::max(0.0, std::ceil((static_cast<double>(end_x) - start_x) / w));
    const double rows = std::max(0.0, std::ceil((static_cast<double>(end_y) - start_y) / h));
    // The pictures of a frame are tiled whole within the frame's tiles, or
    // left out.
    if (columns * rows > static_cast<double>(Max_frame_tiles - m_frame_tiles)) {
        if (!m_tiles_reported) {
            core::Log(core::LT_ERROR, "%s: the backgrounds of a frame take more than %ld tiles; the pictures of "
                "the others are left out", m_source_url.c_str(), Max_frame_tiles);
            m_tiles_reported = true;
        }
        return;
    }
    // Charged before drawing and shared by all backgrounds that follow. The cast fits, as the
    // product has just been found to be within the remaining budget.
    m_frame_tiles += static_cast<long>(columns * rows);
    for (double row = 0; row < rows; ++row) {
        const float ty = start_y + static_cast<float>(row) * h;
        for (double column = 0; column < columns; ++column) {
            // Computed from the index and not by adding up, so rounding errors do not build up
            // along a row.
            const float tx = start_x + static_cast<float>(column) * w;
            draw_clipped_tile(ri, {tx, ty, tx + w, ty + h}, seen, texture->handle);
        }
    }
}

void Document::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& draw_pos,
    bool)
{
    core::RenderInterface* ri = m_context->GetRenderInterface();
    auto visible = [](const litehtml::border& border) {
        return border.width > 0 && border.style != litehtml::border_style_none &&
               border.style != litehtml::border_style_hidden && border.color.alpha > 0;
    };
    const float x = static_cast<float>(draw_pos.x);
    const float y = static_cast<float>(draw_pos.y);
    const float w = static_cast<float>(draw_pos.width);
    const float h = static_cast<float>(draw_pos.height);
    const auto top = static_cast<float>(borders.top.width);
    const auto bottom = static_cast<float>(borders.bottom.width);
    // Top and bottom take the full width, corners included, and the sides fit between them, so
    // translucent colours do not overlap. A box 50 high with a top of 2 and a bottom of 3 has
    // sides 45 high.
    if (visible(borders.top)) {
        draw_quad(ri, x, y, w, top, colour_of(borders.top.color));
    }
    if (visible(borders.bottom)) {
        draw_quad(ri, x, y + h - bottom, w, bottom, colour_of(borders.bottom.color));
    }
    const float side_height = h - top - bottom;
    if (side_height <= 0.0f) {
        return;
    }
    if (visible(borders.left)) {
        draw_quad(ri, x, y + top, static_cast<float>(borders.left.width), side_height, colour_of(borders.left.color));
    }
    if (visible(borders.right)) {
        const auto right = static_cast<float>(borders.right.width);
        draw_quad(ri, x + w - right, y + top, right, side_height, colour_of(borders.right.color));
    }
}

void Document::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker)
{
    core::RenderInterface* ri = m_context->GetRenderInterface();
    const Rect box = rect_of(marker.pos);
    if (!marker.image.empty()) {
        const auto texture = Picture(marker.image);
        if (texture && texture->handle != 0) {
            draw_quad(ri, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, core::Colourb(), texture->handle);
        }
        // A marker with a picture ends here even if the picture is missing; no bullet is drawn in
        // its place.
        return;
    }
    // The three bullet shapes are all drawn as a filled rectangle of the marker's box. Other
    // marker types draw nothing here.
    if (marker.marker_type == litehtml::list_style_type_disc ||
        marker.marker_type == litehtml::list_style_type_square ||
        marker.marker_type == litehtml::list_style_type_circle) {
        draw_quad(ri, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, colour_of(marker.color));
    }
}

// Sets the scissor region to the area common to all open clips and the screen. It is worked out
// from the whole stack each time, so closing an inner clip brings back the outer one. With no
// clips the scissor is switched off.
void Document::ApplyClip()
{
    core::RenderInterface* ri = m_context->GetRenderInterface();
    if (m_clips.empty()) {
        ri->EnableScissorRegion(false);
        return;
    }
    int x0 = std::numeric_limits<int>::min();
    int y0 = std::numeric_limits<int>::min();
    int x1 = std::numeric_limits<int>::max();
    int y1 = std::numeric_limits<int>::max();
    for (const litehtml::position& clip : m_clips) {
        x0 = std::max(x0, clip.x);
        y0 = std::max(y0, clip.y);
        x1 = std::min(x1, clip.x + clip.width);
        y1 = std::min(y1, clip.y + clip.height);
    }
    const core::Vector2i& size = m_context->GetDimensions();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, size.x);
    y1 = std::min(y1, size.y);
    ri->EnableScissorRegion(true);
    // Clips that do not meet give a negative extent, which becomes 0: 0 to 50 and 80 to 100 leave
    // x0 at 80 and x1 at 50, and so a width of 0.
    ri->SetScissorRegion(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void Document::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y)
{
    litehtml::position clip = pos;
    const core::Vector2i& size = m_context->GetDimensions();
    // An axis that is not valid is not to be clipped, so it is widened to the whole screen. The
    // entry is pushed even then, because each del_clip takes one off.
    if (!valid_x) {
        clip.x = 0;
        clip.width = size.x;
    }
    if (!valid_y) {
        clip.y = 0;
        clip.height = size.y;
    }
    m_clips.push_back(clip);
    ApplyClip();
}

void Document::del_clip()
{
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    ApplyClip();
}

void Document::get_client_rect(litehtml::position& client) const
{
    // Layout gets the same size that get_media_features reports, so media queries on the width
    // agree with the page that is laid out.
    const core::Vector2i& size = m_context->GetDimensions();
    client = litehtml::position(0, 0, size.x, size.y);
}

void Document::get_media_features(litehtml::media_features& media) const
{
    const core::Vector2i& size = m_context->GetDimensions();
    media.type = litehtml::media_type_screen;
    media.width = size.x;
    media.height = size.y;
    media.device_width = size.x;
    media.device_height = size.y;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    // The same 96 pixels to the inch that pt_to_px uses; the two must change together.
    media.resolution = 96;
}

void Document::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}

} // namespace qrtui
