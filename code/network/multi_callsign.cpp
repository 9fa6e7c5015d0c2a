// Callsigns as the lists and messages draw them, which is how the join check,
// the standalone server's banned names, the chat's lines to a callsign and
// the console's kick compare them.
#include "network/multi_join.h"
#include "network/multi_local.h"

#include "graphics/paths/vecpath_decode.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstddef>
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

// A control character or a blank of Unicode: it draws as a blank.
bool unicode_blank(UChar32 cp)
{
    return u_charType(cp) == U_CONTROL_CHAR || u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE);
}

// A mark that a complete font draws as nothing, by Unicode's own data. The
// path renderer's fonts draw the soft hyphen as a hyphen (it breaks no
// lines), so that one is a character.
bool unicode_draws_nothing(UChar32 cp)
{
    return cp != 0xAD && u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Without blanks at the ends; empty when nothing else is left.
std::string trimmed_blanks(const std::string& drawn)
{
    const std::size_t begin = drawn.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::string();
    }
    return drawn.substr(begin, drawn.find_last_not_of(' ') + 1 - begin);
}

// Unicode text mode: the code points the path renderer reads from the bytes,
// the marks that draw nothing left out, controls and blanks as a blank, in
// the canonical composed form (a letter and its combining accent are the
// precomposed letter they draw), as UTF-8.
std::string unicode_drawn(const std::string& text)
{
    icu::UnicodeString drawn;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const auto cp = static_cast<UChar32>(vecpath::text_next_codepoint(p, end));
        if (unicode_blank(cp)) {
            drawn.append(static_cast<UChar>(' '));
        } else if (!unicode_draws_nothing(cp)) {
            drawn.append(cp);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(drawn, status);
        if (U_SUCCESS(status)) {
            drawn = composed;
        }
    }
    std::string utf8;
    drawn.toUTF8String(utf8);
    return utf8;
}

// Outside Unicode text mode each byte is a character. With a font, a control
// byte, the no-break space, the soft hyphen or a byte past 0x7F that the font
// has no glyph for draws as a blank. Where no font decides (without one),
// each machine that draws the name draws it with a font of its own: the
// characters are read as the path renderer reads them (a well-formed UTF-8
// sequence its character, any other byte a Latin-1 one); the marks that draw
// nothing by Unicode's data count as nothing, the controls, the blanks and
// the soft hyphen as blanks, and every other character stands for its own
// bytes.
std::string byte_drawn(const std::string& text, const font::vfnt_data* font)
{
    std::string drawn;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const char* at = p;
        bool blank = false;
        if (font != nullptr) {
            const auto byte = static_cast<ubyte>(*p++);
            blank = byte < 0x20 || byte == 0x7F || byte == 0xA0 || byte == 0xAD ||
                    (byte > 0x7F && !font_has_glyph(font, byte));
        } else {
            const auto cp = static_cast<UChar32>(vecpath::text_next_codepoint(p, end));
            if (unicode_draws_nothing(cp)) {
                continue;
            }
            blank = unicode_blank(cp) || cp == 0xAD;
        }
        if (blank) {
            drawn += ' ';
        } else {
            drawn.append(at, p);
        }
    }
    return drawn;
}

} // namespace

std::string multi_drawn_callsign(const char* callsign)
{
    const std::string text = callsign != nullptr ? callsign : "";
    return trimmed_blanks(unicode_text_mode ? unicode_drawn(text) : byte_drawn(text, drawing_font()));
}

bool multi_same_callsign(const char* a, const char* b)
{
    // Letters are alike without case in ASCII only, whatever the locale.
    return stricmp_ascii(multi_drawn_callsign(a).c_str(), multi_drawn_callsign(b).c_str()) == 0;
}

bool multi_callsign_draws_as(const char* callsign, const std::string& drawn)
{
    return !drawn.empty() && stricmp_ascii(multi_drawn_callsign(callsign).c_str(), drawn.c_str()) == 0;
}
