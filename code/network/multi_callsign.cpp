// Callsigns as the lists and messages draw them, which is how the join check
// and the standalone server's banned names compare them.
#include "network/multi_join.h"
#include "network/multi_local.h"

#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

// The bitmap font that draws bytes outside Unicode text mode (the current
// font, or a TrueType font's special characters); null without one, as on a
// standalone server, which loads no font.
const font::vfnt_data* drawing_font()
{
    const font::MVFont* current = font::FontManager::isReady() ? font::FontManager::getCurrentFont() : nullptr;
    if (current == nullptr) {
        return nullptr;
    }
    if (current->getType() == font::VFNT_FONT) {
        return static_cast<const font::VFNTFont*>(current)->getFontData();
    }
    return static_cast<const font::NVGFont*>(current)->getSpecialCharacterFont();
}

// Whether the font has a glyph for the byte.
bool font_has_glyph(const font::vfnt_data* data, ubyte byte)
{
    int width = 0;
    int spacing = 0;
    return font::vfnt_get_char_info(data, byte, 0, &width, &spacing) >= 0;
}

// Whether a character of Unicode text draws as nothing: a control
// character, a blank, or an invisible mark.
bool draws_blank(std::uint32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x34F || cp == 0x115F || cp == 0x1160 ||
           cp == 0x180E || (cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
           (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           cp == 0xFEFF || cp == 0xFFA0;
}

// The length of the well-formed UTF-8 sequence at text (its code point in
// *cp), 0 when none starts there.
std::size_t utf8_sequence(const unsigned char* text, std::size_t left, std::uint32_t* cp)
{
    const unsigned char lead = text[0];
    std::size_t length = 0;
    std::uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    }
    if (length == 0 || length > left) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *cp = value;
    return length;
}

// The callsign as the lists and messages draw it: a character that draws as
// nothing advances as a blank does, and blanks at the ends show nothing.
// In Unicode text mode that is a control character, a blank, an invisible
// mark or a byte of no character. Outside it each byte is a character, and
// a control byte, the no-break space, the soft hyphen or a byte past 0x7F
// that the font has no glyph for draws as nothing. Where no font decides
// (outside Unicode text mode without one), each machine that draws the name
// draws it with a font of its own: a well-formed UTF-8 sequence counts as
// its character and any other byte as a Latin-1 one, the blanks and the
// invisible marks among them draw as nothing, and every other character
// stands for itself.
} // namespace

std::string multi_drawn_callsign(const char* callsign)
{
    const std::string text = callsign != nullptr ? callsign : "";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const font::vfnt_data* font = unicode_text_mode ? nullptr : drawing_font();
    std::string drawn;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t cp = bytes[at];
        std::size_t length = 1;
        bool blank = false;
        if (unicode_text_mode) {
            // A byte that begins no character of UTF-8 cannot be drawn.
            const std::size_t sequence = bytes[at] >= 0x80 ? utf8_sequence(bytes + at, text.size() - at, &cp) : 1;
            length = sequence > 0 ? sequence : 1;
            blank = sequence == 0 || draws_blank(cp);
        } else if (font != nullptr) {
            blank = cp < 0x20 || cp == 0x7F || cp == 0xA0 || cp == 0xAD ||
                    (cp > 0x7F && !font_has_glyph(font, bytes[at]));
        } else {
            std::uint32_t decoded = 0;
            const std::size_t sequence = bytes[at] >= 0x80 ? utf8_sequence(bytes + at, text.size() - at, &decoded) : 0;
            if (sequence > 0) {
                cp = decoded;
                length = sequence;
            }
            blank = draws_blank(cp);
        }
        if (blank) {
            drawn += ' ';
        } else {
            drawn.append(text, at, length);
        }
        at += length;
    }
    const std::size_t begin = drawn.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::string();
    }
    return drawn.substr(begin, drawn.find_last_not_of(' ') + 1 - begin);
}

bool multi_same_callsign(const char* a, const char* b)
{
    // Letters are alike without case in ASCII only, whatever the locale.
    return stricmp_ascii(multi_drawn_callsign(a).c_str(), multi_drawn_callsign(b).c_str()) == 0;
}
