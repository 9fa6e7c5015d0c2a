/*
 * Turns recorded draw calls back into strings. The constructor draws each printable character in
 * each loaded font and notes the texture and corner its quad uses; read then looks up the quads of
 * later draws in that table, and find and drew search the result. The fonts must be loaded before
 * a TextReader is made, and what was recorded before that is lost.
 */
#include "hud_text_reader.h"

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"

namespace hud_testing {

namespace {

struct glyph_quad {
    float x;
    float y;
    float u;
    float v;
};

// Keeps the first of the six vertices of each quad. Argument 6 is a byte offset, argument 4 a
// vertex count, and a vertex has four floats: offset 96 with 12 vertices gives quads at floats 24
// and 48.
std::vector<glyph_quad> quads_of(const kest::testing::GrCall& call)
{
    std::vector<glyph_quad> out;
    const std::vector<float> floats = call.vertices<float>();
    const std::size_t first = static_cast<std::size_t>(call.i(6)) / sizeof(float);
    const std::size_t count = static_cast<std::size_t>(call.i(4));
    for (std::size_t k = 0; k + 6 <= count; k += 6) {
        const std::size_t at = first + k * 4;
        // Stops at the end of the recorded data, even if the call's count asks for more.
        if (at + 3 >= floats.size()) {
            break;
        }
        out.push_back({floats[at], floats[at + 1], floats[at + 2], floats[at + 3]});
    }
    return out;
}

// Tells text by its form: whole quads with a material, and vertices of two components in four
// floats, one of them a texture coordinate.
bool is_text(const kest::testing::GrCall& call)
{
    return call.mat != nullptr && call.i(4) % 6 == 0 && call.layout.has_value() &&
           call.layout->num_components() == 2 &&
           call.layout->get_component(0).stride == sizeof(float) * 4 && call.layout->has_format(FORMAT_TEXCOORD2);
}

} // namespace

TextReader::TextReader(kest::testing::GrRecorder& rec)
    : m_rec(rec)
{
    const int saved = font::FontManager::getCurrentFontIndex();
    for (int f = 0; f < font::FontManager::fontCount(); ++f) {
        font::FontManager::setCurrentFontByIndex(f);
        for (int c = 32; c < 127; ++c) {
            // Cleared for each character, so the quads found below belong to this one alone.
            m_rec.clear();
            const char text[2] = {static_cast<char>(c), '\0'};
            gr_string(0.0f, 0.0f, text, RESIZE_NONE);
            for (const auto* call : m_rec.calls_of("op_render_primitives")) {
                for (const glyph_quad& q : quads_of(*call)) {
                    // The texture is part of the key because two fonts can use the same corner for
                    // different characters.
                    m_glyphs[{call->mat->get_texture_map(TM_BASE), q.u, q.v}] = static_cast<char>(c);
                }
            }
        }
    }
    // A negative index means that no font was current, so there is none to go back to.
    if (saved >= 0) {
        font::FontManager::setCurrentFontByIndex(saved);
    }
    m_rec.clear();
}

std::vector<DrawnText> TextReader::read() const
{
    std::vector<DrawnText> out;
    for (const auto* call : m_rec.calls_of("op_render_primitives")) {
        if (!is_text(*call)) {
            continue;
        }
        const std::vector<glyph_quad> quads = quads_of(*call);
        if (quads.empty()) {
            continue;
        }
        DrawnText t;
        t.x = quads[0].x;
        t.y = quads[0].y;
        const vec4& c = call->mat->get_color();
        t.red = c.x;
        t.green = c.y;
        t.blue = c.z;
        t.alpha = c.w;
        for (const glyph_quad& q : quads) {
            // A corner not in the table shows as a question mark, which keeps the string's length
            // right.
            const auto it = m_glyphs.find({call->mat->get_texture_map(TM_BASE), q.u, q.v});
            t.text += it != m_glyphs.end() ? it->second : '?';
        }
        out.push_back(t);
    }
    return out;
}

const DrawnText* TextReader::find(const std::vector<DrawnText>& texts, const std::string& text) const
{
    for (const DrawnText& t : texts) {
        if (t.text == text) {
            // Points into the caller's vector, so it is good for as long as that vector is
            // unchanged.
            return &t;
        }
    }
    return nullptr;
}

bool TextReader::drew(const std::string& text) const
{
    const std::vector<DrawnText> texts = read();
    return find(texts, text) != nullptr;
}

} // namespace hud_testing
