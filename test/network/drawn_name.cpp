/*
 * Reduces a callsign to a key that is equal for spellings that draw alike, and makes random
 * respellings of a name to try against it. key() decodes the name into code points, leaves out
 * what draws nothing, turns blanks into spaces, then lowers ASCII letters and trims. The unicode
 * flag picks the rules, and both names of a comparison must use the same ones. respelled() draws
 * on the same set of invisible characters that key() removes.
 */
#include "drawn_name.h"

#include "graphics/paths/vecpath_decode.h"

#include <unicode/normalizer2.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <vector>

namespace drawn_name {

namespace {

// A set of code points by its ICU pattern; the pattern is the test's own, so
// it is asserted.
std::unique_ptr<icu::UnicodeSet> code_point_set(const char* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    auto set = std::make_unique<icu::UnicodeSet>(icu::UnicodeString(pattern, -1, US_INV), status);
    EXPECT_TRUE(U_SUCCESS(status)) << pattern << ": " << u_errorName(status);
    // Freezing makes the set immutable and its lookups fast; the callers below build it once and
    // keep it for the whole run.
    set->freeze();
    return set;
}

// What draws nothing, in Unicode text mode and where no font decides alike,
// and what draws as a blank in Unicode text mode.
const icu::UnicodeSet& unicode_nothing()
{
    // Unicode counts the soft hyphen U+00AD as ignorable, but it is taken out here because it does
    // draw: in Unicode mode it stays in the key as a character, otherwise it becomes a blank.
    static const auto set = code_point_set("[[:Default_Ignorable_Code_Point:]-[\\u00AD]]");
    return *set;
}
const icu::UnicodeSet& unicode_blank()
{
    static const auto set = code_point_set("[[:White_Space:][:gc=Cc:]]");
    return *set;
}
// Where no font decides: what draws as a blank, the soft hyphen among them.
const icu::UnicodeSet& byte_blank()
{
    static const auto set = code_point_set("[[:White_Space:][:gc=Cc:][\\u00AD]]");
    return *set;
}

// Lowers A to Z only and trims spaces at both ends, leaving inner ones alone. Text of nothing but
// spaces gives an empty string.
std::string lower_trimmed(std::string text)
{
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

} // namespace

std::string key(const std::string& callsign, bool unicode)
{
    const char* end = callsign.data() + callsign.size();
    // Without Unicode the original bytes of a character go into the key, so the same letter
    // written as one Latin-1 byte and as UTF-8 gives different keys, and nothing is composed.
    if (!unicode) {
        std::string drawn;
        for (const char* p = callsign.data(); p < end;) {
            const char* at = p;
            const auto cp = static_cast<UChar32>(vecpath::text_next_codepoint(p, end));
            if (!unicode_nothing().contains(cp)) {
                drawn += byte_blank().contains(cp) ? std::string(" ") : std::string(at, p);
            }
        }
        return lower_trimmed(drawn);
    }
    icu::UnicodeString drawn;
    for (const char* p = callsign.data(); p < end;) {
        const auto cp = static_cast<UChar32>(vecpath::text_next_codepoint(p, end));
        if (unicode_blank().contains(cp)) {
            drawn += static_cast<UChar>(' ');
        } else if (!unicode_nothing().contains(cp)) {
            drawn += cp;
        }
    }
    // Composing makes e followed by U+0301 equal to the single U+00E9. It has to come after the
    // invisible characters are gone, since one standing between letter and accent, such as U+200D,
    // would keep the two apart.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        ADD_FAILURE() << "no NFC: " << u_errorName(status);
        return std::string();
    }
    const icu::UnicodeString composed = nfc->normalize(drawn, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::string utf8;
    composed.toUTF8String(utf8);
    return lower_trimmed(utf8);
}

bool look_alike(const std::string& a, const std::string& b, bool unicode)
{
    return key(a, unicode) == key(b, unicode);
}

namespace {

// A character of a spelling, and whether it is written as one Latin-1 byte.
struct Written {
    UChar32 cp;
    // Must be true only for cp 0x80 to 0xFF, as bytes_of casts it to one char: U+00E9 becomes E9
    // when set and C3 A9 when not.
    bool latin1;
};

std::string bytes_of(const std::vector<Written>& text)
{
    std::string out;
    for (const Written& w : text) {
        if (w.latin1) {
            out += static_cast<char>(w.cp);
        } else {
            icu::UnicodeString(w.cp).toUTF8String(out);
        }
    }
    return out;
}

} // namespace

// Applies one to three random changes on top of each other, the same kind possibly more than once.
// Drawing from the caller's generator advances it, so successive calls differ.
std::string respelled(const std::string& name, std::mt19937& random, std::size_t max_bytes)
{
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Written> text;
    const char* end = name.data() + name.size();
    for (const char* p = name.data(); p < end;) {
        const char* at = p;
        const auto cp = static_cast<UChar32>(vecpath::text_next_codepoint(p, end));
        // One byte consumed for a code point from 0x80 up cannot be UTF-8, which needs at least
        // two there.
        text.push_back({cp, cp >= 0x80 && p - at == 1});
    }
    for (int n = pick(1, 3); n > 0; --n) {
        switch (pick(0, 4)) {
        case 0: {
            const icu::UnicodeSet& marks = unicode_nothing();
            const UChar32 mark = marks.charAt(pick(0, marks.size() - 1));
            // The upper bound is size and not size - 1, so the mark can also land after the last
            // character.
            text.insert(text.begin() + pick(0, static_cast<int>(text.size())), Written{mark, false});
            break;
        }
        case 1:
            for (Written& w : text) {
                if (w.cp < 0x80 && std::isalpha(w.cp) && pick(0, 1) == 0) {
                    // Flips the case bit, 'A' 0x41 to 'a' 0x61 and back. The test for below 0x80
                    // keeps isalpha within its valid range.
                    w.cp ^= 0x20;
                }
            }
            break;
        case 2: {
            static const UChar32 blanks[] = {' ', '\t', 0xA0, 0x3000};
            const Written blank{blanks[pick(0, 3)], false};
            // Only at the ends, where key() trims the blank away; inside the name it would change
            // the key.
            text.insert(pick(0, 1) == 0 ? text.begin() : text.end(), blank);
            break;
        }
        case 3:
            for (Written& w : text) {
                // Swaps the one-byte and the UTF-8 form of U+0080 to U+00FF. This leaves the code
                // points alone, so it is in Unicode mode that the key stays equal.
                w.latin1 = w.cp >= 0x80 && w.cp <= 0xFF && !w.latin1;
            }
            break;
        default: {
            icu::UnicodeString letters;
            for (const Written& w : text) {
                letters.append(w.cp);
            }
            UErrorCode status = U_ZERO_ERROR;
            const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
            const icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(letters, status) : letters;
            // When nothing decomposes, text and its Latin-1 flags stay as they are. Otherwise the
            // whole text is rebuilt as UTF-8, including characters that did not change.
            if (U_SUCCESS(status) && decomposed != letters) {
                text.clear();
                // Steps by code point, so a character held as a surrogate pair is not split.
                for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
                    text.push_back({decomposed.char32At(i), false});
                }
            }
            break;
        }
        }
    }
    std::string out = bytes_of(text);
    // A respelling that has grown past the limit is dropped whole rather than cut, which could
    // split a character; the caller then gets the name unchanged.
    return out.size() <= max_bytes ? out : name;
}

} // namespace drawn_name
