/*
 * Keeps the known languages and the current choice, and loads the string tables for that choice.
 * lcl_startup fills Lcl_languages from built-in records and tables, then selects the untranslated
 * mode; lcl_set_language changes Lcl_current_lang and derives the language flags and the first
 * special character from the chosen record. Both string loaders go through lcl_load_table, which
 * reads only the section of the language current at that moment, so the language has to be set
 * before they are called. Parse exceptions are logged here, and entries stored before one stay.
 */
#include "localization/localize.h"

#include "localization/localize_local.h"

#include "cfile/cfile.h"
#include "globalincs/string_copy.h"
#include "osapi/dialogs.h"
#include "parse/encrypt.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <cstring>
#include <string>

std::vector<language_record> Lcl_languages;
// An index into Lcl_languages, or LCL_UNTRANSLATED, which uses the default record.
// lcl_set_language updates the flags and the special character along with it; writing it directly
// would leave them stale.
int Lcl_current_lang = LCL_UNTRANSLATED;
bool Lang_is_french = false;
bool Lang_is_german = false;
bool Lang_is_polish = false;
int lcl_first_special_char = 0;
bool Xstr_inited = false;

std::array<lcl_xstr_entry, XSTR_SIZE> Lcl_xstr_table;
lcl_external_table Lcl_ext_table(8);

namespace {

language_record lcl_make_language(const char* name, const char* ext, std::vector<ubyte> indexes, int checksum)
{
    language_record record;
    std::strncpy(record.lang_name, name, LCL_LANG_NAME_LEN);
    std::strncpy(record.lang_ext, ext, LCL_LANG_EXT_LEN);
    record.special_char_indexes = std::move(indexes);
    record.checksum = checksum;
    return record;
}

// The languages the program knows without a table. The checksums only tell
// the records apart; nothing compares them.
std::vector<language_record> lcl_builtin_languages()
{
    // English has to stay first: lcl_startup takes element 0 on its own and appends the rest only
    // when no table added a language.
    return {
        lcl_make_language("English", "", {127, 0, 176, 0, 0}, 589986744),
        lcl_make_language("German", "gr", {164, 0, 176, 0, 0}, -1132430286),
        lcl_make_language("French", "fr", {164, 0, 176, 0, 0}, 0),
        lcl_make_language("Polish", "pl", {127, 0, 176, 0, 0}, -1131728960),
    };
}

// The record the current language stands for; English in the untranslated mode.
const language_record* lcl_current_record()
{
    const int lang = Lcl_current_lang == LCL_UNTRANSLATED ? LCL_DEFAULT : Lcl_current_lang;
    // An index outside the list gives null, so callers have to test the result. The pointer leads
    // into a vector, so it must not be kept while languages are being added.
    if (lang < 0 || lang >= static_cast<int>(Lcl_languages.size())) {
        return nullptr;
    }
    return &Lcl_languages[static_cast<std::size_t>(lang)];
}

// One "$Language:" entry. Unicode fonts have no language-specific
// characters, so their special character index is optional and unused.
language_record lcl_read_language()
{
    language_record record;
    require_token("$Language:");
    stuff_string(record.lang_name, F_NAME, LCL_LANG_NAME_LEN + 1);
    require_token("+Extension:");
    stuff_string(record.lang_ext, F_NAME, LCL_LANG_EXT_LEN + 1);

    ubyte special = 0;
    if (unicode_text_mode) {
        if (accept_token("+Special Character Index:")) {
            read_byte_token(&special);
        }
        // The list is filled even though the value is unused, because lcl_add_language reads
        // element 0 of the new record without a test.
        record.special_char_indexes = {0, 0, 0};
    } else {
        require_token("+Special Character Index:");
        read_byte_token(&special);
        record.special_char_indexes = {special, 0, 176};
    }
    return record;
}

// A language known by name takes the entry's extension and first special
// character index; a new one is added.
void lcl_add_language(language_record record)
{
    for (auto& existing : Lcl_languages) {
        // Names must match exactly, case included.
        if (std::strcmp(existing.lang_name, record.lang_name) == 0) {
            std::memcpy(existing.lang_ext, record.lang_ext, sizeof(existing.lang_ext));
            if (existing.special_char_indexes.empty()) {
                existing.special_char_indexes.push_back(record.special_char_indexes[0]);
            } else {
                // The other font indexes of the known language stay: an entry for the built-in
                // English with index 130 turns {127, 0, 176, 0, 0} into {130, 0, 176, 0, 0}.
                existing.special_char_indexes[0] = record.special_char_indexes[0];
            }
            return;
        }
    }
    record.checksum = 0;
    Lcl_languages.push_back(record);
}

// Reads the "#Supported Languages" section of one file into Lcl_languages.
void lcl_parse_languages(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // A file without the section is passed over without a message, so a table may hold strings
        // only.
        if (!accept_token("#Supported Languages")) {
            return;
        }
        try {
            // A result of 1 stands for "$Language:". The token itself is still unread and is
            // consumed by lcl_read_language, just as "#End" is by the call after the loop.
            while (require_either_token("#End", "$Language:") == 1) {
                lcl_add_language(lcl_read_language());
            }
            require_token("#End");
        } catch (const parse::ParseException& e) {
            // The languages read before the problem stay.
            log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

// Looks the language up at each call, so the provider need not be installed again after
// lcl_set_language. The result is empty for a language without an extension, such as the built-in
// English.
std::string lcl_language_dir_for_files()
{
    const language_record* record = lcl_current_record();
    return record != nullptr ? std::string(record->lang_ext) : std::string();
}

// ---- String tables ----

// Past the rest of the current line and its newline.
void lcl_next_line()
{
    skip_to_line_end(nullptr);
    // The test keeps Mp from running past the terminator when the last line has no newline.
    if (*Mp == '\n') {
        ++Mp;
    }
}

// Position of the section of the current language, the parser's Mp after it;
// false (logged) when the file has none.
bool lcl_find_language_section(const char* filename, bool external)
{
    std::string tag = "#";
    const language_record* record = lcl_current_record();
    // With the default language or in the untranslated mode an external table is searched for
    // "#default", while the other kind uses the language's own name, such as "#English".
    if (external && (Lcl_current_lang == LCL_UNTRANSLATED || Lcl_current_lang == LCL_DEFAULT)) {
        tag += "default";
    } else {
        tag += record != nullptr ? record->lang_name : "English";
    }
    if (!skip_to_line_starting_with(tag.c_str())) {
        log_printf("Language tag %s not found in %s\n", tag.c_str(), filename);
        return false;
    }
    lcl_next_line();
    return true;
}

// The quoted text of an XSTR table line, with its backslash escapes, and the
// optional offsets after it. False when the line has another shape.
bool lcl_split_xstr_line(const char* line, std::string& text, int& offset_lo, int& offset_hi)
{
    const char* p = line;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    if (*p != '"') {
        return false;
    }
    ++p;
    text.clear();
    for (;; ++p) {
        if (*p == '\0') {
            return false;
        }
        if (*p == '"') {
            ++p;
            break;
        }
        // A backslash makes the next character literal, except that n and r become a newline and a
        // carriage return, so an escaped quote does not end the text. A lone backslash at the end
        // of the line is kept, but the missing quote then fails the line.
        if (*p == '\\' && p[1] != '\0') {
            ++p;
            text.push_back(*p == 'n' ? '\n' : (*p == 'r' ? '\r' : *p));
        } else {
            text.push_back(*p);
        }
    }

    int values[2] = {0, 0};
    int count = 0;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',') {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        // A third number, or anything that is not a number, rejects the line.
        if (end == p || count == 2) {
            return false;
        }
        values[count++] = static_cast<int>(value);
        p = end;
    }
    // One number serves for both offsets and none gives zeros: "5" yields 5 and 5, "5, 8" yields 5
    // and 8. The offsets are written only on success, whereas text may already have changed on
    // failure.
    offset_lo = values[0];
    offset_hi = count == 2 ? values[1] : values[0];
    return true;
}

// Reads entries until the next '#' or the end of the text. External strings go into the map under
// any id from 0 up; the others go into the fixed array, where the id is the index and has to be
// below XSTR_SIZE.
void lcl_load_table(const char* filename, bool external)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        if (!lcl_find_language_section(filename, external)) {
            return;
        }

        for (;;) {
            skip_blanks();
            if (*Mp == '\0' || *Mp == '#') {
                break;
            }
            int id = 0;
            // A line without a readable id is dropped; it does not end the section.
            if (read_int_token(&id) != 2) {
                lcl_next_line();
                continue;
            }

            if (external) {
                // A negative id ends the whole load here, so the entries after it are not read. In
                // the fixed table a bad id costs only its own line.
                if (id < 0) {
                    report_parse_problem(0, "Invalid tstrings table index specified (%i). The index must be positive.",
                        id);
                    return;
                }
                skip_blanks();
                // Searches the parse text and not just one line, so an external string may span
                // several lines. Backslashes have no meaning here: the first quote after the
                // opening one ends the string.
                const char* close = *Mp == '"' ? std::strchr(Mp + 1, '"') : nullptr;
                if (close == nullptr) {
                    report_parse_problem(0, "%s is corrupt", filename);
                    lcl_next_line();
                    continue;
                }
                const char* open = Mp + 1;
                std::string text(open, close);
                // Mp has to pass the closing quote first; going to the next line from the id would
                // land inside a string that spans lines.
                Mp = const_cast<char*>(close) + 1;
                lcl_next_line();
                if (text.size() > static_cast<std::size_t>(LCL_MAX_STRING_LEN)) {
                    report_parse_problem(0, "String too long.  Length = %zu.  Max is %i.\n", text.size(),
                        LCL_MAX_STRING_LEN + 1);
                    text.resize(static_cast<std::size_t>(LCL_MAX_STRING_LEN));
                }
                auto found = Lcl_ext_table.find(id);
                if (found == Lcl_ext_table.end()) {
                    Lcl_ext_table.emplace(id, std::move(text));
                } else if (Parsing_modular_table) {
                    // A modular table may replace an earlier string. In other tables a repeated id
                    // is reported and its new text is discarded.
                    found->second = std::move(text);
                } else {
                    // The first definition stays.
                    report_parse_problem(0, "Tstrings table index %d used more than once", id);
                }
                continue;
            }

            if (id < 0 || id >= XSTR_SIZE) {
                report_error(LOCATION, "Invalid strings table index specified (%i)", id);
                lcl_next_line();
                continue;
            }
            char line[PARSE_BUF_SIZE + 1];
            copy_to_line_end(line);
            lcl_next_line();
            std::string text;
            int offset_lo = 0;
            int offset_hi = 0;
            if (!lcl_split_xstr_line(line, text, offset_lo, offset_hi)) {
                report_parse_problem(0, "%s is corrupt", filename);
                continue;
            }
            lcl_xstr_entry& entry = Lcl_xstr_table[static_cast<std::size_t>(id)];
            // Here a repeated id is reported but the later entry wins, unlike in the external
            // table. has_text marks the slot as used even when its text is empty.
            if (entry.has_text && !Parsing_modular_table) {
                report_parse_problem(0, "Strings table index %d used more than once", id);
            }
            entry.text = std::move(text);
            entry.has_text = true;
            entry.offset_lo = offset_lo;
            entry.offset_hi = offset_hi;
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

} // namespace

void lcl_startup()
{
    init_scramble_table();
    lcl_install_parse_services();

    Lcl_languages.clear();
    // English goes in before any table is read, so it holds the first index and a table entry of
    // that name updates it instead of adding a second one.
    Lcl_languages.push_back(lcl_builtin_languages()[0]);

    lcl_parse_languages("strings.tbl");
    parse_modular_table("*-lcl.tbm", lcl_parse_languages, CF_TYPE_TABLES, CF_SORT_REVERSE);

    // A single record means that no table added a language, so German, French and Polish are
    // appended. One added language is enough to leave all three out.
    if (Lcl_languages.size() == 1) {
        const auto builtin = lcl_builtin_languages();
        Lcl_languages.insert(Lcl_languages.end(), builtin.begin() + 1, builtin.end());
    }

    cfile_set_language_dir_provider(lcl_language_dir_for_files);
    lcl_set_language(LCL_UNTRANSLATED);
}

void lcl_set_language(int lang)
{
    // Stored before it is checked: an invalid index is reported and makes lcl_current_record
    // return null from then on, while the flags below are taken from the default record.
    Lcl_current_lang = lang;
    int record_index = LCL_DEFAULT;
    if (lang == LCL_UNTRANSLATED) {
        log_printf_category("General", "Setting language to UNTRANSLATED\n");
    } else if (lang >= 0 && lang < static_cast<int>(Lcl_languages.size())) {
        record_index = lang;
        log_printf_category("General", "Setting language to %s\n", Lcl_languages[static_cast<std::size_t>(lang)].lang_name);
    } else {
        report_assertion_failure("(lang >= 0) && (lang < (int)Lcl_languages.size())", LOCATION,
            "Attempt to set language to an invalid language");
    }

    // Cleared first so that at most one flag is true afterwards, and none for a language other
    // than these three.
    Lang_is_french = false;
    Lang_is_german = false;
    Lang_is_polish = false;
    if (Lcl_languages.empty()) {
        lcl_first_special_char = 0;
        return;
    }
    const language_record& record = Lcl_languages[static_cast<std::size_t>(record_index)];
    lcl_first_special_char = record.special_char_indexes.empty() ? 0 : record.special_char_indexes[0];

    if (std::strcmp(record.lang_name, "French") == 0) {
        Lang_is_french = true;
    } else if (std::strcmp(record.lang_name, "German") == 0) {
        Lang_is_german = true;
    } else if (std::strcmp(record.lang_name, "Polish") == 0) {
        Lang_is_polish = true;
    }
}

// out must have room for LCL_LANG_NAME_LEN + 1 characters.
void lcl_current_language_name(char* out)
{
    const language_record* record = lcl_current_record();
    string_copy_cut(out, LCL_LANG_NAME_LEN + 1, record != nullptr ? record->lang_name : "English");
}

int lcl_font_special_index(int font_num)
{
    if (unicode_text_mode) {
        return 0;
    }
    const language_record* record = lcl_current_record();
    if (record == nullptr) {
        report_assertion_failure("lang >= 0 && lang < (int)Lcl_languages.size()", LOCATION,
            "Current language %d is not valid, can't get font indexes. This is a coder error, please report.",
            Lcl_current_lang);
        return 0;
    }
    // The valid range depends on the record: built-in languages hold five indexes, those added
    // from a table three.
    if (font_num < 0 || font_num >= static_cast<int>(record->special_char_indexes.size())) {
        report_assertion_failure("font_num >= 0 && font_num < (int)special_char_indexes.size()", LOCATION,
            "Passed an invalid font index, %d. This is a coder error, please report.", font_num);
        return 0;
    }
    return record->special_char_indexes[static_cast<std::size_t>(font_num)];
}

int lcl_language_dir_path(char* path)
{
    const language_record* record = lcl_current_record();
    if (path == nullptr || record == nullptr || record->lang_ext[0] == '\0') {
        return 1;
    }
    const std::string original(path);
    const std::size_t slash = original.rfind('\\');
    // The extension goes in as a directory before the file name: with "fr", data\x.tbl becomes
    // data\fr\x.tbl and a bare x.tbl becomes fr\x.tbl. Only a backslash counts as a separator.
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::string result =
        original.substr(0, name_start) + record->lang_ext + "\\" + original.substr(name_start);
    // path must hold MAX_PATH_LEN bytes. A result that would not fit with its terminator is
    // dropped and path stays as it was; the return value is 1 either way.
    if (result.size() <= static_cast<std::size_t>(MAX_PATH_LEN - 1)) {
        std::memcpy(path, result.c_str(), result.size() + 1);
    }
    return 1;
}

int lcl_xstr_offset(int index, int res)
{
    if (index < 0 || index >= XSTR_SIZE) {
        Assertion(false, "XSTR index %d is out of range", index);
        return 0;
    }
    const lcl_xstr_entry& entry = Lcl_xstr_table[static_cast<std::size_t>(index)];
    // Only a res of 0 picks the first offset. An entry that gave a single number has it in both.
    return res == 0 ? entry.offset_lo : entry.offset_hi;
}

// Nothing is cleared first, so loading a second language overwrites only the ids its section
// holds.
void lcl_load_strings(const char* filename)
{
    lcl_load_table(filename, false);
}

// An id already in the map keeps its text unless a modular table is being parsed, so strings of
// another language take effect only for ids the map does not hold yet.
void lcl_load_external_strings(const char* filename)
{
    lcl_load_table(filename, true);
}
