// Reads back the texts the HUD drew on the recording back end: every glyph a
// bitmap font draws is a quad whose texture corner names the character, so
// drawing each character once tells which corner is which.
#pragma once

#include "gr_recorder.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace hud_testing {

struct DrawnText {
    std::string text;
    float x = 0.0f;     // screen pixels of the first glyph's top-left corner
    float y = 0.0f;
    float red = 0.0f;   // the material colour, 0..1
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

class TextReader {
public:
    // Draws every printable character in every loaded font and learns its
    // texture corner; clears the recorder.
    explicit TextReader(kest::testing::GrRecorder& rec);
    // The strings among the recorder's draws, in drawing order.
    std::vector<DrawnText> read() const;
    // The first drawn text equal to text; null when none.
    const DrawnText* find(const std::vector<DrawnText>& texts, const std::string& text) const;
    // Whether any drawn text is exactly text.
    bool drew(const std::string& text) const;

private:
    kest::testing::GrRecorder& m_rec;
    std::map<std::tuple<int, float, float>, char> m_glyphs;
};

} // namespace hud_testing
