// The fonts table ("fonts.tbl", or the built-in copy, then "*-fnt.tbm"):
// bitmap and TrueType entries, their offsets, spacing and special characters.
#include "graphics/software/FontManager.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <sstream>

namespace font {

namespace {

bool Fonts_initialised = false;

// Highest special character index a font may name.
constexpr int Fonts_max_special_index = 248;

// Sets the font's entry of every language's special character list,
// extending short lists as the table's older forms expect.
void fonts_set_language_indexes(int fontNumber, int index, bool bitmapFont)
{
    for (language_record& lang : Lcl_languages) {
        auto& list = lang.special_char_indexes;
        if (static_cast<int>(list.size()) > fontNumber) {
            if (index != 0) {
                list[fontNumber] = static_cast<ubyte>(index);
            }
            continue;
        }
        if (list.empty()) {
            list.push_back(0);
        }
        while (static_cast<int>(list.size()) < fontNumber) {
            list.push_back(bitmapFont && list.size() == 1 ? 176 : list[0]);
        }
        list.push_back(static_cast<ubyte>(bitmapFont ? 0 : index));
    }
}

// The rest of the line, without the blanks after the key.
void fonts_read_line(std::string& out)
{
    read_rest_of_line(out);
    const std::size_t start = out.find_first_not_of(" \t");
    out.erase(0, start == std::string::npos ? out.size() : start);
}

void fonts_read_offsets(MVFont* font)
{
    float value;
    if (accept_token("+Top offset:")) {
        read_float_token(&value);
        font->setTopOffset(value);
    }
    if (accept_token("+Bottom offset:")) {
        read_float_token(&value);
        font->setBottomOffset(value);
    }
}

void fonts_parse_bitmap_entry(const std::string& fileName)
{
    if (unicode_text_mode) {
        report_parse_problem(1, "Bitmap fonts are not supported in Unicode text mode!");
    }
    VFNTFont* font = FontManager::createBitmapFont(fileName);
    if (font == nullptr) {
        report_parse_problem(0, "Couldn't load font\"%s\".", fileName.c_str());
        return;
    }
    std::string name = fileName;
    if (accept_token("+Name:")) {
        fonts_read_line(name);
    }
    font->setName(name);
    font->setFilename(fileName);
    const int fontNumber = FontManager::getFontIndex(font);

    int defaultIndex = 0;
    if (accept_token("+Default Special Character Index:")) {
        read_int_token(&defaultIndex);
        if (defaultIndex < 0 || defaultIndex > Fonts_max_special_index) {
            report_parse_problem(0,
                "Default special character index (%d) for font (%s), must be 0 - %u.  Defaulting to 0.", defaultIndex,
                name.c_str(), static_cast<unsigned>(Fonts_max_special_index + 1));
            defaultIndex = 0;
        }
    }
    fonts_set_language_indexes(fontNumber, defaultIndex, true);

    while (accept_token("+Language:")) {
        std::string language;
        fonts_read_line(language);
        if (language.size() > LCL_LANG_NAME_LEN) {
            language.resize(LCL_LANG_NAME_LEN);
        }
        language_record* record = nullptr;
        for (language_record& lang : Lcl_languages) {
            if (language == lang.lang_name) {
                record = &lang;
                break;
            }
        }
        if (record == nullptr) {
            report_parse_problem(0,
                "Ignoring invalid language (%s) specified by font (%s); not built-in or in strings.tbl",
                language.c_str(), name.c_str());
            skip_to_line_starting_with_either("+Language:", "$Font:", "#End");
            continue;
        }
        if (accept_token("+Special Character Index:")) {
            int index = 0;
            read_int_token(&index);
            if (index < 0 || index > Fonts_max_special_index) {
                report_error(LOCATION, "Special character index (%d) for font (%s), language (%s) is invalid, must be 0 - %u",
                    index, name.c_str(), language.c_str(), static_cast<unsigned>(Fonts_max_special_index + 1));
                index = 0;
            }
            auto& list = record->special_char_indexes;
            if (static_cast<int>(list.size()) <= fontNumber) {
                list.resize(fontNumber + 1, list.empty() ? 0 : list[0]);
            }
            list[fontNumber] = static_cast<ubyte>(index);
        }
    }

    fonts_read_offsets(font);
    font->computeFontMetrics();
}

std::string fonts_default_name(const std::string& fileName, float size)
{
    std::ostringstream out;
    out << fileName << "-" << size;
    return out.str();
}

void fonts_parse_truetype_entry(const std::string& fileName)
{
    std::string name;
    const bool hasName = accept_token("+Name:") != 0;
    if (hasName) {
        fonts_read_line(name);
    }
    float size = 8.0f;
    if (accept_token("+Size:")) {
        read_float_token(&size);
        if (size <= 0.0f) {
            report_parse_problem(0, "+Size has to be bigger than 0 for font \"%s\".", fileName.c_str());
            size = 8.0f;
        }
    }
    if (!hasName) {
        name = fonts_default_name(fileName, size);
    }
    if (FontManager::getFontByName(name) != nullptr) {
        if (hasName) {
            report_parse_problem(0, "Font with name \"%s\" is already present! Font names have to be unique!",
                name.c_str());
        } else {
            report_parse_problem(0, "Found font with same default name (\"%s\"). This is most likely a duplicate.",
                name.c_str());
        }
        return;
    }
    NVGFont* font = FontManager::createTrueTypeFont(fileName, size);
    if (font == nullptr) {
        report_parse_problem(0, "Couldn't load font \"%s\".", fileName.c_str());
        return;
    }
    // The name goes on first so that warnings below can name the font.
    font->setName(name);
    font->setFilename(fileName);
    const int fontNumber = FontManager::getFontIndex(font);

    fonts_read_offsets(font);
    float value;
    if (accept_token("+Tab width:")) {
        read_float_token(&value);
        if (value < 0.0f) {
            report_parse_problem(0, "Invalid tab spacing %f. Has to be greater or equal to zero.", value);
        } else {
            font->setTabWidth(value);
        }
    }
    if (accept_token("+Letter spacing:")) {
        read_float_token(&value);
        if (value < 0.0f) {
            report_parse_problem(0, "Invalid letter spacing %f! Has to be greater or equal to zero.", value);
        } else {
            font->setLetterSpacing(value);
        }
    }

    if (!unicode_text_mode) {
        int index = 0;
        if (accept_token("+Special Character Font:")) {
            std::string special;
            fonts_read_line(special);
            vfnt_data* data = FontManager::loadBitmapFontData(special);
            if (data == nullptr) {
                report_parse_problem(0, "Failed to load font \"%s\" for special characters of font \"%s\"!",
                    special.c_str(), fileName.c_str());
            } else {
                font->setSpecialCharacterFont(data);
            }
            if (accept_token("+Special Character Index:")) {
                read_int_token(&index);
                if (index < 0 || index > Fonts_max_special_index) {
                    report_parse_problem(0,
                        "Special character index (%d) for font (%s) is invalid, must be 0 - %u. Defaulting to 0.", index,
                        name.c_str(), static_cast<unsigned>(Fonts_max_special_index + 1));
                    index = 0;
                }
            } else {
                MVFont* other = FontManager::getFontByFileName(special);
                const int otherNumber = FontManager::getFontIndex(other);
                if (otherNumber >= 0 && !Lcl_languages.empty() &&
                    otherNumber < static_cast<int>(Lcl_languages[0].special_char_indexes.size())) {
                    index = Lcl_languages[0].special_char_indexes[otherNumber];
                } else {
                    report_parse_problem(0,
                        "A \"+Special Character Index:\" was not specified after the \"+Special Character Font:\" "
                        "entry for the %s font. And a previous entry with a \"+Special Character Index:\" was not "
                        "found.\n\n This entry must be specified directly or indirectly to avoid this warning.  "
                        "Defaulting to 0.",
                        name.c_str());
                    index = 0;
                }
            }
        } else {
            vfnt_data* data = FontManager::loadBitmapFontData("font01.vf");
            if (data == nullptr) {
                report_parse_problem(0,
                    "Failed to load default font \"%s\" for special characters of font \"%s\"! This font is required "
                    "for rendering special characters, if another font is not defined, and will cause an error "
                    "later.",
                    "font01.vf", fileName.c_str());
            } else {
                font->setSpecialCharacterFont(data);
            }
        }
        fonts_set_language_indexes(fontNumber, index, false);
    }

    font->computeFontMetrics();
}

bool fonts_text_width(const char* text, int length, float* width)
{
    MVFont* current = FontManager::getCurrentFont();
    if (current == nullptr) {
        return false;
    }
    current->getStringSize(text, length, -1, width, nullptr);
    return true;
}

} // namespace

void fonts_parse_table(const char* filename)
{
    try {
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        require_token("#Fonts");
        for (;;) {
            std::string fileName;
            if (accept_token("$TrueType:")) {
                fonts_read_line(fileName);
                fonts_parse_truetype_entry(fileName);
            } else if (accept_token("$Font:")) {
                fonts_read_line(fileName);
                fonts_parse_bitmap_entry(fileName);
            } else {
                break;
            }
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
    }
}

void fonts_init()
{
    if (Fonts_initialised) {
        return;
    }
    // A data folder without the table reads the built-in copy, which the
    // file layer lists below every data folder.
    fonts_parse_table("fonts.tbl");
    parse_modular_table("*-fnt.tbm", fonts_parse_table);

    if (FontManager::fontCount() < 3) {
        report_error(LOCATION, "At least three fonts have to be loaded but only %d valid entries were found!",
            FontManager::fontCount());
    }
    FontManager::setCurrentFontByIndex(0);
    set_text_width_function(fonts_text_width);
    Fonts_initialised = true;
}

void fonts_close()
{
    if (!Fonts_initialised) {
        return;
    }
    set_text_width_function(nullptr);
    FontManager::close();
    Fonts_initialised = false;
}

bool fonts_initialised()
{
    return Fonts_initialised;
}

} // namespace font
