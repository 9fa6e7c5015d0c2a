// Text: fonts read in place by FreeType, glyph outlines scaled exactly to the
// device size (no hinting, so advances and shapes follow one linear scale) and
// rasterised into an alpha atlas, and runs laid out left and top aligned with
// pens and baselines on whole pixels, so glyphs map 1:1 onto the screen
// under any axis-aligned transform.
//
// Font size is the distance from the lowest descender to the highest ascender
// of the font's vertical metrics, in user units.
#include "graphics/paths/vecpath_decode.h"
#include "graphics/paths/vecpath_local.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include FT_OUTLINE_H
#include FT_ADVANCES_H

namespace vecpath {

// Decodes one UTF-8 sequence and moves p past it. Malformed input never fails: the lead byte
// itself is returned as the code point and p moves by one, so a caller's loop always progresses.
// Needs p < end, since the first byte is read unchecked. Example: e2 82 ac gives 2, then 0x82,
// then 0x20ac.
unsigned int text_next_codepoint(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const auto* e = reinterpret_cast<const unsigned char*>(end);
    const unsigned int c = s[0];
    int extra = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
        p += 1;
        return c;
    } else if ((c & 0xe0) == 0xc0) {
        extra = 1;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        extra = 2;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        p += 1;
        return c;
    }
    // A sequence cut off by the end of the text must not be read past it. With extra = 2 and two
    // bytes left, 2 <= 2 takes the single-byte fallback.
    if (e - s <= extra) {
        p += 1;
        return c;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xc0) != 0x80) {
            p += 1;
            return c;
        }
        cp = (cp << 6) | (s[i] & 0x3f);
    }
    // The smallest value each length may encode, indexed by extra. It rejects overlong forms: c0
    // 80 decodes to 0, below 0x80, so c0 is returned alone and 80 follows on the next call.
    // Surrogates and values above 0x10ffff are refused the same way.
    static const unsigned int minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        p += 1;
        return c;
    }
    p += extra + 1;
    return cp;
}

namespace {

// Pixel sizes are kept in tenths of a pixel; 15 bits each in the glyph key.
constexpr int Text_max_quantised_size = 32767;

// Rounds to the nearest tenth, so 12.34 pixels becomes 123. Nearby sizes then share cached glyphs,
// and the clamp keeps the result between 1 and the 15 bits the key reserves.
int text_quantise_size(float pixels)
{
    const long q = std::lround(pixels * 10.0f);
    return static_cast<int>(std::clamp<long>(q, 1, Text_max_quantised_size));
}

// Packs the key without overlap: qy in bits 0 to 14, qx in 15 to 29, the code point in 30 to 50
// and the font from bit 51 up. Widening one field means moving those above it.
std::uint64_t text_glyph_key(int font, unsigned int codepoint, int qx, int qy)
{
    return (static_cast<std::uint64_t>(font) << 51) | (static_cast<std::uint64_t>(codepoint & 0x1fffff) << 30) |
           (static_cast<std::uint64_t>(qx) << 15) | static_cast<std::uint64_t>(qy);
}

// The state resolved once per run. The scales derive from the quantised sizes, so kerning and the
// baseline agree with the cached bitmaps, while sx and sy keep the exact transform lengths for
// converting back to user units.
struct TextLayout {
    int fontIndex;
    Font* font;
    int qx, qy;
    float scaleX, scaleY; // pixels per font unit
    float sx, sy;         // transform column lengths
};

// Fills out from the current state, or returns false when nothing can be laid out. Example: font
// size 20 under a scale of 1.5 gives 30 pixels, so qx = 300; with an ascender to descender span of
// 1200 units, scaleX is 0.025.
bool text_layout(Context::Impl& m, TextLayout& out)
{
    const State& s = m.state();
    if (s.font < 0 || s.font >= static_cast<int>(m.fonts.size())) {
        return false;
    }
    const float* t = s.xform;
    out.sx = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    out.sy = std::sqrt(t[2] * t[2] + t[3] * t[3]);
    // Both lengths are divisors later, so a collapsed axis is refused. The negated comparison also
    // turns away a NaN font size.
    if (out.sx < 1e-4f || out.sy < 1e-4f || !(s.fontSize > 0.0f)) {
        return false;
    }
    out.fontIndex = s.font;
    out.font = m.fonts[s.font].get();
    out.qx = text_quantise_size(s.fontSize * out.sx);
    out.qy = text_quantise_size(s.fontSize * out.sy);
    const float em = out.font->ascender - out.font->descender;
    out.scaleX = static_cast<float>(out.qx) * 0.1f / em;
    out.scaleY = static_cast<float>(out.qy) * 0.1f / em;
    return true;
}

// Takes glyph indices, not code points. Index 0 means the start of a run or a missing glyph, and
// neither is kerned. The result is rounded to whole pixels: -50 units at 0.025 is -1.25, so -1.
int text_kerning(const TextLayout& layout, unsigned int left, unsigned int right)
{
    if (!layout.font->kerning || left == 0 || right == 0) {
        return 0;
    }
    FT_Vector delta;
    if (FT_Get_Kerning(layout.font->face, left, right, FT_KERNING_UNSCALED, &delta) != 0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<float>(delta.x) * layout.scaleX));
}

} // namespace

// Returns the font's index in the font list, which serves as its handle, or -1 on failure.
// FreeType does not copy the data, so the caller must keep the buffer alive and unchanged as long
// as the face is in use.
int Context::createFontMem(const char* name, const unsigned char* data, std::size_t size)
{
    if (data == nullptr || size == 0 || static_cast<int>(m->fonts.size()) >= Max_fonts ||
        size > static_cast<std::size_t>(0x7fffffff)) {
        return -1;
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m->ft, data, static_cast<FT_Long>(size), 0, &face) != 0) {
        return -1;
    }
    const float ascender = static_cast<float>(face->ascender);
    const float descender = static_cast<float>(face->descender);
    // Glyphs are drawn from outlines, and the vertical span is the divisor of each scale computed
    // here, so bitmap-only fonts and fonts with an empty span are refused.
    if (!FT_IS_SCALABLE(face) || !(ascender - descender > 0.0f)) {
        FT_Done_Face(face);
        return -1;
    }
    auto font = std::make_unique<Font>();
    font->name = name != nullptr ? name : "";
    font->face = face;
    font->ascender = ascender;
    font->descender = descender;
    // The part of the line height beyond the span: height 1300, ascender 950 and descender -250
    // leave 100. Fonts whose height is smaller than the span get no gap.
    font->lineGap = std::max(0.0f, static_cast<float>(face->height) - (ascender - descender));
    font->kerning = FT_HAS_KERNING(face) != 0;
    m->fonts.push_back(std::move(font));
    return static_cast<int>(m->fonts.size()) - 1;
}

// The index is stored unchecked; text_layout tests it at each use, and an unknown font then draws
// and measures nothing.
void Context::fontFaceId(int font)
{
    m->state().font = font;
}

void Context::fontSize(float size)
{
    m->state().fontSize = size;
}

// In user units. The spacing is added after each character, the last one included, so it also
// counts in the returned widths.
void Context::textLetterSpacing(float spacing)
{
    m->state().letterSpacing = spacing;
}

// Zero until the first visible glyph is rasterised. The handle changes whenever the atlas grows or
// restarts, so ask again instead of storing it.
int Context::fontAtlasImage() const
{
    return m->atlas.image;
}

// Returns the cache entry for this font, character and size, creating it with metrics only.
// Rasterising is left to text(), so measuring never touches the atlas. The font index must already
// be validated.
Glyph* Context::Impl::findGlyph(int fontIndex, unsigned int codepoint, int qx, int qy)
{
    const std::uint64_t key = text_glyph_key(fontIndex, codepoint, qx, qy);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) {
        return &it->second;
    }

    Font& font = *fonts[fontIndex];
    Glyph g;
    g.index = FT_Get_Char_Index(font.face, codepoint);
    // Glyph 0 is the font's missing-glyph shape. Control characters below 32 are expected to lack
    // one and pass silently. As the entry is cached below, the warning comes once for each font,
    // character and size.
    if (g.index == 0 && codepoint >= 32) {
        log_message("WARNING: A font character is probably missing. Unicode decimal index is %d.\n",
            static_cast<int>(codepoint));
    }
    FT_Fixed advance = 0;
    if (FT_Get_Advance(font.face, g.index, FT_LOAD_NO_SCALE, &advance) != 0) {
        advance = 0;
    }
    g.advanceUnits = static_cast<int>(advance);
    const float em = font.ascender - font.descender;
    // Rounded to whole pixels so pens stay on the pixel grid: 600 units at qx = 300 with a span of
    // 1200 give 15.
    g.advance = static_cast<int>(std::lround(static_cast<float>(advance) * static_cast<float>(qx) * 0.1f / em));
    return &glyphs.emplace(key, g).first->second;
}

// Sends the changed rectangle, held as left, top, right, bottom with the last two exclusive. The
// pointer passed is the start of the whole atlas, not of the rectangle.
void Context::Impl::uploadAtlas()
{
    if (atlas.image == 0 || atlas.dirty[0] >= atlas.dirty[2] || atlas.dirty[1] >= atlas.dirty[3]) {
        return;
    }
    cb.updateTexture(cb.user, atlas.image, atlas.dirty[0], atlas.dirty[1], atlas.dirty[2] - atlas.dirty[0],
        atlas.dirty[3] - atlas.dirty[1], atlas.pixels.data());
    // An inverted rectangle marks that nothing is pending, which the test above recognises.
    atlas.dirty[0] = atlas.dirty[1] = 1;
    atlas.dirty[2] = atlas.dirty[3] = 0;
}

// Deletes the atlas images that were replaced. Call it only once no recorded draw can still sample
// them.
void Context::Impl::retireImages()
{
    for (int image : retiredImages) {
        cb.deleteTexture(cb.user, image);
    }
    retiredImages.clear();
}

namespace {

// Replaces the atlas image by one of the given size, keeping the packed
// glyphs when keep is set (the new size is then at least the old one). The
// old image, already fully uploaded, stays alive until the frame ends since
// recorded text may still sample it.
bool text_atlas_new_image(Context::Impl& m, int width, int height, bool keep)
{
    Atlas& a = m.atlas;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 0);
    if (keep) {
        // Copied row by row because the row length changes with the width. Glyphs keep their pixel
        // positions, so cached entries stay valid after growth.
        for (int y = 0; y < a.height; ++y) {
            std::memcpy(&pixels[static_cast<std::size_t>(y) * width], &a.pixels[static_cast<std::size_t>(y) * a.width],
                a.width);
        }
    } else {
        // Restarting drops the packed glyphs. The new generation makes cached entries stale, so
        // text() rasterises each again when it next needs it.
        a.rows.clear();
        a.nextRowY = 1;
        ++a.generation;
    }
    const int image = m.cb.createTexture(m.cb.user, TEXTURE_ALPHA, width, height, 0, keep ? pixels.data() : nullptr);
    if (image == 0) {
        return false;
    }
    if (a.image != 0) {
        // This must come before the image, size and pixels are replaced: the pending rectangle
        // belongs to the old image, and text already recorded against it needs those glyphs.
        m.uploadAtlas();
        m.retiredImages.push_back(a.image);
    }
    a.image = image;
    a.width = width;
    a.height = height;
    a.pixels.swap(pixels);
    a.dirty[0] = a.dirty[1] = 1;
    a.dirty[2] = a.dirty[3] = 0;
    if (!keep) {
        // The back end's copy starts undefined.
        a.dirty[0] = a.dirty[1] = 0;
        // Covering the whole image makes the next upload clear the gaps between glyphs too.
        a.dirty[2] = width;
        a.dirty[3] = height;
    }
    return true;
}

// A free w x h place in the atlas rows, each glyph followed by one empty
// column and row so that filtering never reads a neighbour.
bool text_atlas_place(Atlas& a, int w, int h, int* x, int* y)
{
    // A row takes glyphs a little shorter than itself, but not much shorter, to limit wasted
    // height. A glyph 20 high accepts rows of 20 to 27, as 20 + 5 + 2 = 27.
    for (AtlasRow& row : a.rows) {
        if (h <= row.h && h + h / 4 + 2 >= row.h && row.x + w + 1 <= a.width) {
            *x = row.x;
            *y = row.y;
            row.x += w + 1;
            return true;
        }
    }
    // Opens a row whose height is fixed by its first glyph. Starting at 1 leaves the left column
    // of the atlas empty.
    if (a.nextRowY + h + 1 <= a.height && 1 + w + 1 <= a.width) {
        a.rows.push_back(AtlasRow{a.nextRowY, h, 1 + w + 1});
        *x = 1;
        *y = a.nextRowY;
        a.nextRowY += h + 1;
        return true;
    }
    return false;
}

} // namespace

// Draws the glyph into the atlas and records its place and offsets. False means only that an atlas
// image could not be created. Glyphs without an outline, without points or too large for the atlas
// return true with w = 0, so text() merely advances over them.
bool Context::Impl::rasteriseGlyph(Font& font, Glyph& g, int qx, int qy)
{
    g.w = g.h = 0;
    g.xoff = g.yoff = 0;
    // Stamped before the early returns so that blank glyphs are not loaded again at each use.
    g.generation = atlas.generation;

    if (FT_Load_Glyph(font.face, g.index, FT_LOAD_NO_SCALE) != 0 ||
        font.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return true;
    }
    FT_Outline* outline = &font.face->glyph->outline;
    if (outline->n_points == 0) {
        return true;
    }

    // Font units to 26.6 pixels, y up.
    const float em = font.ascender - font.descender;
    // The factor 64 yields 26.6 coordinates, and 65536 below turns the scale into FreeType's 16.16
    // format. With qy = 300 and a span of 1200, sy is 1.6, so 1000 units become 1600, or 25
    // pixels.
    const double sx = static_cast<double>(qx) * 0.1 / em * 64.0;
    const double sy = static_cast<double>(qy) * 0.1 / em * 64.0;
    FT_Matrix mtx;
    mtx.xx = static_cast<FT_Fixed>(std::llround(sx * 65536.0));
    mtx.xy = 0;
    mtx.yx = 0;
    mtx.yy = static_cast<FT_Fixed>(std::llround(sy * 65536.0));
    FT_Outline_Transform(outline, &mtx);

    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    // Widens the box to whole pixels, the shift rounding down for negatives too: xMin = -10 gives
    // -1, xMax = 130 gives 3, so w is 4.
    const int x0 = static_cast<int>(box.xMin >> 6);
    const int y0 = static_cast<int>(box.yMin >> 6);
    const int x1 = static_cast<int>((box.xMax + 63) >> 6);
    const int y1 = static_cast<int>((box.yMax + 63) >> 6);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // The 2 covers the border on both sides, so a glyph that passes fits an empty atlas of the
    // maximum size and the loop below ends.
    if (w <= 0 || h <= 0 || w + 2 > Atlas_max_size || h + 2 > Atlas_max_size) {
        return true;
    }

    if (atlas.image == 0 && !text_atlas_new_image(*this, Atlas_initial_size, Atlas_initial_size, false)) {
        return false;
    }
    int ax = 0, ay = 0;
    // Doubles the atlas until the glyph fits. At the maximum size it starts again with an empty
    // one instead, which invalidates the other cached glyphs.
    while (!text_atlas_place(atlas, w, h, &ax, &ay)) {
        const bool grow = atlas.width < Atlas_max_size;
        const int size = grow ? atlas.width * 2 : atlas.width;
        if (!grow && atlas.rows.empty()) {
            return true;
        }
        if (!text_atlas_new_image(*this, size, size, grow)) {
            return false;
        }
    }
    // The loop may have started a new generation since the first stamp; with the old one this
    // glyph would be rasterised again at its next use.
    g.generation = atlas.generation;

    FT_Outline_Translate(outline, -x0 * 64, -y0 * 64);
    FT_Bitmap target{};
    target.rows = static_cast<unsigned int>(h);
    target.width = static_cast<unsigned int>(w);
    // FreeType writes straight into the glyph's cell: the pitch is the atlas row length, and being
    // positive it puts the top row first.
    target.pitch = atlas.width;
    target.buffer = &atlas.pixels[static_cast<std::size_t>(ay) * atlas.width + ax];
    target.pixel_mode = FT_PIXEL_MODE_GRAY;
    target.num_grays = 256;
    FT_Outline_Get_Bitmap(ft, outline, &target);

    g.xoff = x0;
    // Turns FreeType's upward y into the downward y of the text axes. A top edge 18 pixels above
    // the baseline gives -18.
    g.yoff = -y1;
    g.w = w;
    g.h = h;
    g.ax = ax;
    g.ay = ay;

    // An empty rectangle is replaced, not merged, since its marker values would otherwise stretch
    // the result towards the corner.
    if (atlas.dirty[0] >= atlas.dirty[2] || atlas.dirty[1] >= atlas.dirty[3]) {
        atlas.dirty[0] = ax;
        atlas.dirty[1] = ay;
        atlas.dirty[2] = ax + w;
        atlas.dirty[3] = ay + h;
    } else {
        atlas.dirty[0] = std::min(atlas.dirty[0], ax);
        atlas.dirty[1] = std::min(atlas.dirty[1], ay);
        atlas.dirty[2] = std::max(atlas.dirty[2], ax + w);
        atlas.dirty[3] = std::max(atlas.dirty[3], ay + h);
    }
    return true;
}

namespace {

// Draws the collected triangles with one image and empties the list. Width and height must be
// those of that image, which may no longer be the current atlas.
void text_flush_batch(Context::Impl& m, int image, int width, int height)
{
    if (m.textVerts.empty()) {
        return;
    }
    // Only the current atlas can have pending pixels; a replaced one was uploaded when it was
    // retired. The upload must precede the draw that samples it.
    if (image == m.atlas.image) {
        m.uploadAtlas();
    }
    const State& s = m.state();
    Paint paint{};
    xform_identity(paint.xform);
    paint.extent[0] = static_cast<float>(width);
    paint.extent[1] = static_cast<float>(height);
    paint.radius = 0.0f;
    paint.feather = 1.0f;
    paint.innerColor = s.fill.innerColor;
    // Both colours are the fill's inner colour, so text is drawn flat even when the fill is a
    // gradient.
    paint.outerColor = s.fill.innerColor;
    paint.image = image;
    m.cb.triangles(m.cb.user, &paint, &s.scissor, m.textVerts.data(), static_cast<int>(m.textVerts.size()));
    m.textVerts.clear();
}

} // namespace

// Draws a run with its top left corner at x, y and returns the x after it in user units, or x
// unchanged when nothing can be laid out. A null end means the text is zero-terminated.
float Context::text(float x, float y, const char* start, const char* end)
{
    TextLayout layout;
    if (start == nullptr || !text_layout(*m, layout)) {
        return x;
    }
    if (end == nullptr) {
        end = start + std::strlen(start);
    }
    const State& s = m->state();
    const float* t = s.xform;
    Font& font = *layout.font;

    // Text x and y axes in device pixels, and the baseline's start.
    const float axx = t[0] / layout.sx, axy = t[1] / layout.sx;
    const float ayx = t[2] / layout.sy, ayy = t[3] / layout.sy;
    float ox, oy;
    xform_point(t, x, y, &ox, &oy);
    // The given y is the top of the text, so the baseline lies one ascent further along the text's
    // y axis: 950 units at 0.025 is 23.75 pixels.
    const float ascent = font.ascender * layout.scaleY;
    float bx = ox + ayx * ascent;
    float by = oy + ayy * ascent;
    // Only unrotated, unskewed text is snapped; rounding the start of a rotated run would gain no
    // alignment with the pixel grid.
    if (std::fabs(t[1]) < 1e-6f && std::fabs(t[2]) < 1e-6f) {
        bx = std::floor(bx + 0.5f);
        by = std::floor(by + 0.5f);
    }
    const float spacing = s.letterSpacing * layout.sx;

    m->textVerts.clear();
    int batchImage = m->atlas.image;
    int batchW = m->atlas.width, batchH = m->atlas.height;
    float pen = 0.0f;
    unsigned int previous = 0;
    for (const char* p = start; p < end;) {
        const unsigned int cp = text_next_codepoint(p, end);
        Glyph* g = m->findGlyph(layout.fontIndex, cp, layout.qx, layout.qy);
        pen += static_cast<float>(text_kerning(layout, previous, g->index));
        if (g->generation != m->atlas.generation) {
            if (!m->rasteriseGlyph(font, *g, layout.qx, layout.qy)) {
                // Without an atlas the run stops here, but the glyphs collected so far are still
                // drawn and counted in the result.
                break;
            }
        }
        // Rasterising may have replaced the atlas. Quads already collected hold texture
        // coordinates for the old size, so they are drawn with the old image before this glyph is
        // added: column 100 is 0.195 of a 512 wide image but 0.098 of a 1024 wide one.
        if (m->atlas.image != batchImage) {
            text_flush_batch(*m, batchImage, batchW, batchH);
            batchImage = m->atlas.image;
            batchW = m->atlas.width;
            batchH = m->atlas.height;
        }
        if (g->w > 0) {
            // The pen keeps the fraction that letter spacing brings in and is rounded only for
            // drawing, so errors do not add up along the run.
            const float lx0 = std::floor(pen + 0.5f) + static_cast<float>(g->xoff);
            const float ly0 = static_cast<float>(g->yoff);
            const float lx1 = lx0 + static_cast<float>(g->w);
            const float ly1 = ly0 + static_cast<float>(g->h);
            const float iw = 1.0f / static_cast<float>(batchW);
            const float ih = 1.0f / static_cast<float>(batchH);
            const float u0 = static_cast<float>(g->ax) * iw, v0 = static_cast<float>(g->ay) * ih;
            const float u1 = static_cast<float>(g->ax + g->w) * iw, v1 = static_cast<float>(g->ay + g->h) * ih;
            const Vertex c00{bx + axx * lx0 + ayx * ly0, by + axy * lx0 + ayy * ly0, u0, v0};
            const Vertex c10{bx + axx * lx1 + ayx * ly0, by + axy * lx1 + ayy * ly0, u1, v0};
            const Vertex c01{bx + axx * lx0 + ayx * ly1, by + axy * lx0 + ayy * ly1, u0, v1};
            const Vertex c11{bx + axx * lx1 + ayx * ly1, by + axy * lx1 + ayy * ly1, u1, v1};
            m->textVerts.push_back(c00);
            m->textVerts.push_back(c11);
            m->textVerts.push_back(c10);
            m->textVerts.push_back(c00);
            m->textVerts.push_back(c01);
            m->textVerts.push_back(c11);
        }
        pen += static_cast<float>(g->advance) + spacing;
        previous = g->index;
    }
    text_flush_batch(*m, batchImage, batchW, batchH);
    return x + pen / layout.sx;
}

// Returns the width alone, without x. It must step the pen exactly as text() does, with the same
// kerning, rounded advances and spacing, or measured and drawn widths would part.
float Context::textAdvance(float x, float y, const char* start, const char* end)
{
    (void)x;
    (void)y;
    TextLayout layout;
    if (start == nullptr || !text_layout(*m, layout)) {
        return 0.0f;
    }
    if (end == nullptr) {
        end = start + std::strlen(start);
    }
    const float spacing = m->state().letterSpacing * layout.sx;
    float pen = 0.0f;
    unsigned int previous = 0;
    for (const char* p = start; p < end;) {
        const unsigned int cp = text_next_codepoint(p, end);
        const Glyph* g = m->findGlyph(layout.fontIndex, cp, layout.qx, layout.qy);
        pen += static_cast<float>(text_kerning(layout, previous, g->index));
        pen += static_cast<float>(g->advance) + spacing;
        previous = g->index;
    }
    return pen / layout.sx;
}

void Context::textMetrics(float* ascender, float* descender, float* lineHeight)
{
    TextLayout layout;
    float asc = 0.0f, desc = 0.0f, line = 0.0f;
    if (text_layout(*m, layout)) {
        // User units per font unit, including the size rounding. For size 20, a span of 1200 and
        // sy = 1.5 this is 1/60, so an ascender of 950 gives 15.83 and a descender of -250 gives
        // -4.17. Without a usable layout all three results are zero.
        const float toUser = layout.scaleY / layout.sy;
        asc = layout.font->ascender * toUser;
        desc = layout.font->descender * toUser;
        line = (layout.font->ascender - layout.font->descender + layout.font->lineGap) * toUser;
    }
    if (ascender != nullptr) {
        *ascender = asc;
    }
    if (descender != nullptr) {
        *descender = desc;
    }
    if (lineHeight != nullptr) {
        *lineHeight = line;
    }
}

} // namespace vecpath
