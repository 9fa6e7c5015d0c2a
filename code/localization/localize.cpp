/*
 * Turns XSTR tags and ids into the text to show, converts escape words both ways, and keeps a hash
 * from texts to ids. A tag's text and id are cut out first, the id is looked up in the external
 * table, the tag's own text serves when that gives nothing, and escape words are replaced last.
 * Buffer and string forms run in parallel but differ in their limits on text and id length.
 * Lcl_current_lang, Lcl_translation_probe and Kest_running steer the result. The parser calls in
 * through function pointers that a static object installs before main.
 */
#include "localization/localize.h"

#include "localization/localize_local.h"

#include "parse/parse_services.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include "globalincs/switches.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Null means no probing. While it points at a bool, the warning about texts that are too long is
// held back as well.
bool* Lcl_translation_probe = nullptr;

namespace {

// Shortest text that can be a tag: XSTR("",0) has nine characters.
constexpr std::size_t lcl_min_tag_length = 9;
// Characters an id may have in the buffer and the string forms.
constexpr std::ptrdiff_t lcl_max_id_chars_buffer = 4;
// Counted after trim_blanks. Nine digits give at most 999999999, which a 32-bit int holds.
constexpr std::size_t lcl_max_id_chars_string = 9;

// Looks at four characters only, so plain text such as "xstr values" passes here and is turned
// down later for its lack of quotes, with id -1.
bool lcl_starts_with_xstr(const char* text)
{
    return strnicmp_ascii(text, "XSTR", 4) == 0;
}

// The closing quote of the tag's text for the id search: the next double quote
// that is not preceded by a backslash. None when there is no such quote.
const char* lcl_closing_quote(const char* tag)
{
    const char* p = std::strchr(tag, '"');
    if (p == nullptr) {
        return nullptr;
    }
    const char* q = p + 1;
    for (;;) {
        q = std::strchr(q, '"');
        // Reading q[-1] stays inside the text because the search starts one past the opening
        // quote. For an empty text it reads that opening quote, which ends the search correctly.
        if (q == nullptr || q[-1] != '\\') {
            return q;
        }
        // Step over the escaped quote, or strchr would find the same one forever.
        ++q;
    }
}

// Start of the id: after the comma that follows the closing quote, past
// blanks and tabs. None when the tag has no such comma.
const char* lcl_id_start(const char* tag)
{
    const char* q = lcl_closing_quote(tag);
    if (q == nullptr) {
        return nullptr;
    }
    // Starting at the closing quote keeps commas inside the text out of the search: XSTR("Yes,
    // sir", 12) yields "12)".
    const char* c = std::strchr(q, ',');
    if (c == nullptr) {
        return nullptr;
    }
    ++c;
    while (*c == ' ' || *c == '\t') {
        ++c;
    }
    return c;
}

// Conversion stops at the first character that is no digit, and text without digits gives 0.
// Callers limit the length beforehand, which keeps the value within an int.
int lcl_decimal_value(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// Copies text into out (max_len characters and a terminator), warning when it
// is longer.
void lcl_copy_with_warning(const char* text, char* out, std::size_t max_len)
{
    const std::size_t len = std::strlen(text);
    if (len > max_len && Lcl_translation_probe == nullptr) {
        report_parse_problem(0, "Token too long: [%s].  Length = %zu.  Max is %zu.\n", text, len, max_len);
    }
    const std::size_t n = len < max_len ? len : max_len;
    // memmove allows text and out to be the same buffer, so a text can be resolved in place. out
    // needs max_len + 1 bytes.
    std::memmove(out, text, n);
    out[n] = '\0';
}

constexpr int fhash_buckets = 253;

struct fhash_node {
    std::string text;
    int id;
};

// Built on the first call, so the hash can be used before main, whatever order static objects are
// constructed in.
std::vector<std::vector<fhash_node>>& fhash_table()
{
    static std::vector<std::vector<fhash_node>> table(fhash_buckets);
    return table;
}

// Set by fhash_activate and not cleared again here: fhash_init and fhash_flush empty the table but
// leave the flag as it is.
bool Fhash_active = false;

// While this is null, "$callsign" and "$rank" stay in the text as written.
lcl_player_texts_fn Lcl_player_texts = nullptr;

// Adds up the characters, so texts with the same letters share a bucket: "AB" and "BA" both sum to
// 131. Lookups therefore have to compare the full text.
int fhash_bucket(const char* text)
{
    int sum = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The cast gives the same bucket whether plain char is signed or not. Bytes above 127
        // count as negative, which is why the sum goes through abs before the remainder.
        sum += static_cast<signed char>(*p);
    }
    return std::abs(sum) % fhash_buckets;
}

} // namespace

int xstr_tag_text(const char* tag, char* out)
{
    Assertion(tag != nullptr && out != nullptr, "xstr != NULL && out != NULL");
    const char* open = std::strchr(tag, '"');
    const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
    if (close == nullptr) {
        report_parse_problem(0, "Error parsing XSTR() tag %s\n", tag);
        return 0;
    }
    const std::size_t len = static_cast<std::size_t>(close - (open + 1));
    // A length equal to the buffer size is refused too, since the terminator needs the last byte.
    if (len >= static_cast<std::size_t>(PARSE_BUF_SIZE)) {
        report_parse_problem(0, "String cannot fit within XSTR buffer!\n\n%s\n", tag);
        return 0;
    }
    std::memcpy(out, open + 1, len);
    out[len] = '\0';
    return 1;
}

// Has no length limit, unlike the buffer form. On failure out keeps its old value.
int xstr_tag_text(const std::string& tag, std::string& out)
{
    const std::size_t open = tag.find('"');
    const std::size_t close = open != std::string::npos ? tag.find('"', open + 1) : std::string::npos;
    if (close == std::string::npos) {
        report_parse_problem(0, "Error parsing XSTR() tag %s\n", tag.c_str());
        return 0;
    }
    out = tag.substr(open + 1, close - open - 1);
    return 1;
}

int xstr_tag_id(const char* tag, int* out)
{
    const char* start = lcl_id_start(tag);
    const char* end = start != nullptr ? std::strchr(start, ')') : nullptr;
    if (end == nullptr) {
        report_parse_problem(0, "Error parsing id# in XSTR() tag %s\n", tag);
        return 0;
    }
    // Blanks between the number and the parenthesis count here: "12  )" has four characters and
    // passes, "1234 )" has five and is refused. The check also keeps the copy below within digits.
    if (end - start > lcl_max_id_chars_buffer) {
        report_parse_problem(0, "XSTR() id# is too long in %s\n", tag);
        return 0;
    }
    char digits[lcl_max_id_chars_buffer + 1];
    std::memcpy(digits, start, static_cast<std::size_t>(end - start));
    digits[end - start] = '\0';
    *out = lcl_decimal_value(digits);
    return 1;
}

int xstr_tag_id(const std::string& tag, int* out)
{
    const char* start = lcl_id_start(tag.c_str());
    const char* end = start != nullptr ? std::strchr(start, ')') : nullptr;
    if (end == nullptr) {
        report_parse_problem(0, "Error parsing id# in XSTR() tag %s\n", tag.c_str());
        return 0;
    }
    std::string digits(start, end);
    // Trimming before the length test means blanks ahead of the parenthesis do not use up the
    // limit.
    trim_blanks(digits);
    if (digits.size() > lcl_max_id_chars_string) {
        report_parse_problem(0, "XSTR() id# is too long in %s\n", tag.c_str());
        return 0;
    }
    *out = lcl_decimal_value(digits.c_str());
    return 1;
}

namespace {

// The translation of a tag's id from the external table, when one applies.
const std::string* lcl_external_text(int id)
{
    // Only the untranslated mode skips the table; English is looked up like the other languages. A
    // negative id falls back to the tag's own text.
    if (!Xstr_inited || id < 0 || Lcl_current_lang == LCL_UNTRANSLATED) {
        return nullptr;
    }
    const auto found = Lcl_ext_table.find(id);
    // Points into the table itself, so callers copy the text at once.
    return found != Lcl_ext_table.end() ? &found->second : nullptr;
}

// One resolution into the buffer: no probe, no escape words. tag_text
// receives the tag's own text when the input is a tag.
int lcl_resolve_text(const char* in, char* out, std::size_t max_len, int* id, std::string* tag_text)
{
    if (id != nullptr) {
        *id = -2;
    }
    // A text that is no tag goes through unchanged except for the cut to max_len, and id keeps the
    // -2 set above.
    if (std::strlen(in) < lcl_min_tag_length || !lcl_starts_with_xstr(in)) {
        lcl_copy_with_warning(in, out, max_len);
        return 0;
    }

    char text[PARSE_BUF_SIZE];
    int str_id = 0;
    // The id is read only if the text was. When either fails, the whole input is copied, tag
    // syntax included, so the malformed tag shows up as it was written.
    if (!xstr_tag_text(in, text) || !xstr_tag_id(in, &str_id)) {
        lcl_copy_with_warning(in, out, max_len);
        if (id != nullptr) {
            *id = -1;
        }
        return 0;
    }

    const std::string* translated = lcl_external_text(str_id);
    lcl_copy_with_warning(translated != nullptr ? translated->c_str() : text, out, max_len);
    if (id != nullptr) {
        *id = str_id;
    }
    if (tag_text != nullptr) {
        *tag_text = text;
    }
    return 1;
}

// in is read for the last time before out is written, so both may be the same string.
int lcl_resolve_string(const std::string& in, std::string& out, int* id, std::string* tag_text)
{
    if (id != nullptr) {
        *id = -2;
    }
    std::string text;
    int str_id = 0;
    if (in.size() < lcl_min_tag_length || !lcl_starts_with_xstr(in.c_str())) {
        out = in;
        return 0;
    }
    if (!xstr_tag_text(in, text) || !xstr_tag_id(in, &str_id)) {
        out = in;
        if (id != nullptr) {
            *id = -1;
        }
        return 0;
    }
    const std::string* translated = lcl_external_text(str_id);
    out = translated != nullptr ? *translated : text;
    if (id != nullptr) {
        *id = str_id;
    }
    // Moving comes last, because out may just have been copied from text.
    if (tag_text != nullptr) {
        *tag_text = std::move(text);
    }
    return 1;
}

} // namespace

int localize_xstr_text(const char* in, char* out, std::size_t max_len, int* id)
{
    Assertion(in != nullptr, "in");
    Assertion(out != nullptr, "out");
    if (in == nullptr || out == nullptr) {
        return 0;
    }

    int result = 0;
    if (Lcl_translation_probe == nullptr) {
        result = lcl_resolve_text(in, out, max_len, id, nullptr);
    } else {
        // A probe first resolves the tag as English, whatever language is selected, and compares
        // the result with the tag's own text. If the English table holds "Alfa" for XSTR("Alpha",
        // 7), the flag is set. It is never reset here, so one hit marks the whole batch.
        const int saved_lang = Lcl_current_lang;
        Lcl_current_lang = LCL_DEFAULT;
        std::string tag_text;
        std::vector<char> scratch(max_len + 1);
        result = lcl_resolve_text(in, scratch.data(), max_len, id, &tag_text);
        if (result == 1 && tag_text != scratch.data()) {
            *Lcl_translation_probe = true;
        }
        // Has to be restored before the second pass, which must see the language really selected.
        Lcl_current_lang = saved_lang;
        if (saved_lang == LCL_DEFAULT) {
            // Copies all max_len + 1 bytes, not just the text, so out must really be that large
            // even for short texts.
            std::memcpy(out, scratch.data(), max_len + 1);
        } else {
            result = lcl_resolve_text(in, out, max_len, id, nullptr);
        }
    }

    // Plain texts come through here as well, so "$quote" becomes a quote even outside a tag. A
    // long callsign can lengthen the text, which is then cut to max_len again.
    if (!Kest_running) {
        lcl_unescape_text(out, max_len, false);
    }
    return result;
}

// Works like the buffer form without its cut to a maximum length. The editor test is left to
// lcl_unescape_text, which does nothing there unless forced.
int localize_xstr_string(const std::string& in, std::string& out, int* id)
{
    int result = 0;
    if (Lcl_translation_probe == nullptr) {
        result = lcl_resolve_string(in, out, id, nullptr);
    } else {
        const int saved_lang = Lcl_current_lang;
        Lcl_current_lang = LCL_DEFAULT;
        std::string tag_text;
        std::string scratch;
        result = lcl_resolve_string(in, scratch, id, &tag_text);
        if (result == 1 && tag_text != scratch) {
            *Lcl_translation_probe = true;
        }
        Lcl_current_lang = saved_lang;
        if (saved_lang == LCL_DEFAULT) {
            out = std::move(scratch);
        } else {
            result = lcl_resolve_string(in, out, id, nullptr);
        }
    }
    lcl_unescape_text(out, false);
    return result;
}

const char* xstr_text_for_index(const char* default_text, int index, bool force)
{
    if (!Xstr_inited) {
        // Lookups by id before localisation started are a programming error.
        Int3();
    }
    // force allows the lookup in untranslated mode. The range is tested before the cast, so an
    // index of -1 gives default_text rather than a huge subscript.
    if ((Lcl_current_lang != LCL_UNTRANSLATED || force) && index >= 0 && index < XSTR_SIZE) {
        const lcl_xstr_entry& entry = Lcl_xstr_table[static_cast<std::size_t>(index)];
        // Tests has_text rather than the text itself, so an entry defined as empty is returned as
        // an empty string.
        if (entry.has_text) {
            return entry.text.c_str();
        }
        log_printf("No XSTR entry in strings.tbl for index %d\n", index);
    }
    return default_text;
}

void lcl_unescape_text(std::string& text, bool force)
{
    if (!Kest_running) {
        std::string callsign;
        std::string rank_name;
        // Without a current player both words are left standing. The callsign goes in first, so an
        // escape word inside it is replaced by the steps that follow.
        if (Lcl_player_texts != nullptr && Lcl_player_texts(callsign, rank_name)) {
            replace_all(text, "$callsign", callsign);
            replace_all(text, "$rank", rank_name);
        }
    } else if (!force) {
        return;
    }
    // Each result is a single character that cannot be part of another escape word, so the order
    // of these four does not matter.
    replace_all(text, "$quote", "\"");
    replace_all(text, "$semicolon", ";");
    replace_all(text, "$slash", "/");
    replace_all(text, "$backslash", "\\");
}

void lcl_unescape_text(char* text, std::size_t max_len, bool force)
{
    // The same test as in the string form, made early so that the buffer is not copied and written
    // back for nothing.
    if (Kest_running && !force) {
        return;
    }
    std::string copy(text);
    lcl_unescape_text(copy, force);
    const std::size_t n = copy.size() < max_len ? copy.size() : max_len;
    std::memcpy(text, copy.data(), n);
    text[n] = '\0';
}

// Turns "a/b;" into "a$slashb$semicolon". No escape word contains a reserved character, so a later
// step cannot alter the result of an earlier one.
void lcl_escape_text(std::string& text)
{
    if (!Kest_running) {
        return;
    }
    replace_all(text, "\"", "$quote");
    replace_all(text, ";", "$semicolon");
    replace_all(text, "/", "$slash");
    replace_all(text, "\\", "$backslash");
}

void lcl_escape_text(char* text, std::size_t max_len)
{
    if (!Kest_running) {
        return;
    }
    std::string copy(text);
    lcl_escape_text(copy);
    // Escaping lengthens the text, one slash becoming six characters, so max_len has to leave room
    // for the growth or the end is lost.
    const std::size_t n = copy.size() < max_len ? copy.size() : max_len;
    std::memcpy(text, copy.data(), n);
    text[n] = '\0';
}

// Replaces the previous provider; null switches the player texts off.
void lcl_set_player_texts_provider(lcl_player_texts_fn fn)
{
    Lcl_player_texts = fn;
}

void fhash_init()
{
    // Clears the entries but keeps the buckets' memory for refilling, whereas fhash_flush also
    // asks for it to be released.
    for (auto& bucket : fhash_table()) {
        bucket.clear();
    }
}

void fhash_activate()
{
    Fhash_active = true;
}

bool fhash_is_active()
{
    return Fhash_active;
}

void fhash_add(const char* text, int id)
{
    Assertion(Fhash_active, "Fhash_active");
    Assertion(text != nullptr, "str != NULL");
    if (!Fhash_active || text == nullptr) {
        return;
    }
    // Duplicates are not looked for. A text added with id 5 and then with id 9 is stored twice,
    // and fhash_find returns 5 because it scans in the order of adding.
    fhash_table()[static_cast<std::size_t>(fhash_bucket(text))].push_back({text, id});
}

// Works whether or not the hash is active, and an empty table gives -2.
int fhash_find(const char* text)
{
    Assertion(text != nullptr, "str != NULL");
    if (text == nullptr) {
        return -2;
    }
    for (const auto& node : fhash_table()[static_cast<std::size_t>(fhash_bucket(text))]) {
        if (node.text == text) {
            return node.id;
        }
    }
    return -2;
}

void fhash_flush()
{
    for (auto& bucket : fhash_table()) {
        bucket.clear();
        bucket.shrink_to_fit();
    }
}

namespace {

// The parser reaches the translation through its service table; this module
// fills in its entries as the program starts.
int lcl_parse_translate_text(const char* in, char* out, std::size_t max_len, int* id)
{
    return localize_xstr_text(in, out, max_len, id);
}

int lcl_parse_translate_string(const std::string& in, std::string& out, int* id)
{
    return localize_xstr_string(in, out, id);
}

void lcl_parse_unescape(std::string& text)
{
    // Passing false keeps escape words in texts read by the editor, which has to save them again.
    lcl_unescape_text(text, false);
}

// Before main, so that tables read ahead of the localisation start-up are
// translated too.
struct lcl_parse_services_hookup {
    lcl_parse_services_hookup() { lcl_install_parse_services(); }
};

// Nothing reads this object; constructing it makes the connection, so removing it would leave
// tables read before lcl_startup untranslated.
const lcl_parse_services_hookup Lcl_parse_services_hookup;

} // namespace

// Only assigns pointers, so calling it again changes nothing. Entries of Parse_services not named
// here are left alone.
void lcl_install_parse_services()
{
    Parse_services.translate_text = lcl_parse_translate_text;
    Parse_services.translate_string = lcl_parse_translate_string;
    Parse_services.unescape_text = lcl_parse_unescape;
    Parse_services.string_hash_active = fhash_is_active;
    Parse_services.string_hash_add = fhash_add;
}
