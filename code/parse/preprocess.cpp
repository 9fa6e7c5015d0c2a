// Text preprocessing: comments, version comments, line numbers and the quote
// protection of mission text sections.
#include "parse/parselo.h"

#include "parse/parse_local.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The version that version comments are compared with.
constexpr int preprocess_program_version[4] = {21, 1, 0, 20210204};

// Known bad line of a shipped localisation table: it defines string 1337 where
// 1336 is meant.
constexpr char preprocess_bad_loading_line[] = "1337, \"(fr)Loading\"\n";

// One "%i" conversion: optional white space, sign, then decimal, "0x" hex or
// leading-zero octal digits. Returns false when no digit was read.
bool preprocess_read_int(const char*& p, int* value)
{
    const char* start = p;
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\v' || *start == '\f' ||
           *start == '\r') {
        ++start;
    }
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(start, &end, 0);
    if (end == start) {
        return false;
    }
    if (v > INT_MAX) {
        v = INT_MAX;
    } else if (v < INT_MIN) {
        v = INT_MIN;
    }
    *value = static_cast<int>(v);
    p = end;
    return true;
}

// Copies the chunk rule of copy_raw_line into line; returns the characters
// stored (not counting the terminator) and the raw bytes consumed.
std::size_t preprocess_copy_chunk(char* line, const char* raw, std::size_t raw_length, std::size_t pos,
    std::size_t* consumed)
{
    constexpr std::size_t max_chars = PARSE_BUF_SIZE - 1;
    std::size_t i = pos;
    std::size_t n = 0;
    while (i < raw_length && n < max_chars) {
        // Copy the run up to the next carriage return or newline in one go.
        const std::size_t limit = std::min(raw_length - i, max_chars - n);
        const char* run = raw + i;
        const void* nl = std::memchr(run, '\n', limit);
        std::size_t k = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - run) : limit;
        if (const void* cr = std::memchr(run, '\r', k)) {
            k = static_cast<std::size_t>(static_cast<const char*>(cr) - run);
        }
        std::memmove(line + n, run, k);
        n += k;
        i += k;
        if (k == limit) {
            continue;
        }
        const char c = raw[i++];
        if (c == '\r') {
            continue;
        }
        line[n++] = '\n';
        break;
    }
    line[n] = '\0';
    *consumed = i - pos;
    return n;
}

// Characters the comment scan must look at; every other one is copied as it is
// (or dropped inside a block comment).
struct preprocess_special_table_t {
    bool v[256];
};
constexpr preprocess_special_table_t preprocess_make_special_table()
{
    preprocess_special_table_t t{};
    for (unsigned char c : {'\0', '\n', '\r', '"', ';', '/', '!', '*'}) {
        t.v[c] = true;
    }
    return t;
}
constexpr preprocess_special_table_t Preprocess_special = preprocess_make_special_table();

// Comment removal for one chunk; returns the chunk's new length.
std::size_t preprocess_strip_chunk(char* line, bool& in_quotes, bool& in_slash, bool& in_bang)
{
    char* read = line;
    char* write = line;
    bool dropped = false;
    bool at_newline = false;
    for (;;) {
        // The run of ordinary characters up to the next one of interest.
        char* run = read;
        while (!Preprocess_special.v[static_cast<unsigned char>(*read)]) {
            ++read;
        }
        if (read != run) {
            if (in_slash || in_bang) {
                dropped = true;
            } else {
                if (write != run) {
                    std::memmove(write, run, static_cast<std::size_t>(read - run));
                }
                write += read - run;
            }
        }

        const char c = *read;
        if (c == '\0') {
            break;
        }
        if (c == '\n' || c == '\r') {
            at_newline = c == '\n';
            break;
        }
        if (!in_quotes) {
            const char next = read[1];
            if (c == '/' && next == '*') {
                if (!in_bang) {
                    in_slash = true;
                }
            } else if (c == '!' && next == '*') {
                if (!in_slash) {
                    in_bang = true;
                }
            } else if (c == '*' && next == '/' && in_slash) {
                in_slash = false;
                read += 2;
                dropped = true;
                continue;
            } else if (c == '*' && next == '!' && in_bang) {
                in_bang = false;
                read += 2;
                dropped = true;
                continue;
            } else if (c == ';') {
                int comment_length = 0;
                bool keep = false;
                if (next == ';' && check_version_comment(read, &comment_length, &keep) && keep) {
                    read += comment_length;
                    dropped = true;
                    continue;
                }
                // The line ends here, also inside a block comment.
                dropped = true;
                break;
            }
        }
        if (c == '"') {
            in_quotes = !in_quotes;
        }
        if (in_slash || in_bang) {
            dropped = true;
        } else {
            *write++ = c;
        }
        ++read;
    }
    if (dropped || at_newline) {
        *write++ = '\n';
        *write = '\0';
        return static_cast<std::size_t>(write - line);
    }
    return static_cast<std::size_t>(read - line) + std::strlen(read);
}

} // namespace

std::size_t copy_raw_line(char* line, const char* raw, std::size_t raw_length, std::size_t pos)
{
    std::size_t consumed = 0;
    preprocess_copy_chunk(line, raw, raw_length, pos, &consumed);
    return consumed;
}

void strip_comments_from_line(char* line, bool& in_quotes, bool& in_slash_comment, bool& in_bang_comment)
{
    preprocess_strip_chunk(line, in_quotes, in_slash_comment, in_bang_comment);
}

void preprocess_table_text(char* processed_text, const char* raw_text)
{
    if (processed_text == nullptr) {
        processed_text = Parse_text;
    }
    if (raw_text == nullptr) {
        raw_text = Parse_text_raw;
    }
    Assertion(processed_text != nullptr, "processed_text != NULL");
    Assertion(raw_text != nullptr, "raw_text != NULL");
    if (processed_text == nullptr || raw_text == nullptr) {
        return;
    }

    const std::size_t raw_length = std::strlen(raw_text);
    bool in_quotes = false;
    bool in_slash = false;
    bool in_bang = false;
    std::size_t pos = 0;
    char* out = processed_text;

    // Each chunk is copied to its place in the target and edited there: the
    // edits never lengthen a chunk, and a chunk is never longer than the raw
    // bytes it came from, so the target needs no more room than the raw text.
    while (pos < raw_length) {
        std::size_t consumed = 0;
        const std::size_t n = preprocess_copy_chunk(out, raw_text, raw_length, pos, &consumed);
        pos += consumed;
        if (n == 0) {
            break;
        }
        if (n == sizeof(preprocess_bad_loading_line) - 1 &&
            std::memcmp(out, preprocess_bad_loading_line, n) == 0) {
            out[3] = '6';
        }
        out += preprocess_strip_chunk(out, in_quotes, in_slash, in_bang);
    }
    *out = '\0';
}

int parse_version_comment(const char* text, int values[4])
{
    for (int i = 0; i < 4; ++i) {
        values[i] = 0;
    }
    if (strnicmp_ascii(text, ";;MVO ", 6) != 0) {
        return 0;
    }
    const char* p = text + 6;
    int count = 0;
    while (count < 4) {
        if (count > 0) {
            if (*p != '.') {
                break;
            }
            const char* after_dot = p + 1;
            int value = 0;
            if (!preprocess_read_int(after_dot, &value)) {
                break;
            }
            values[count++] = value;
            p = after_dot;
        } else {
            int value = 0;
            if (!preprocess_read_int(p, &value)) {
                break;
            }
            values[count++] = value;
        }
    }
    return count;
}

bool check_version_comment(const char* text, int* comment_length, bool* keep_text)
{
    if (strnicmp_ascii(text, ";;MVO ", 6) != 0) {
        return false;
    }
    // The integers again, to find where the last one ends.
    int values[4];
    const int count = parse_version_comment(text, values);
    if (count == 0) {
        return false;
    }
    const char* p = text + 6;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            ++p; // the '.'
        }
        int ignored = 0;
        preprocess_read_int(p, &ignored);
    }
    if (p[0] != ';' || p[1] != ';') {
        return false;
    }
    *comment_length = static_cast<int>(p + 2 - text);

    bool keep = true;
    for (int i = 0; i < count; ++i) {
        if (values[i] != preprocess_program_version[i]) {
            keep = values[i] < preprocess_program_version[i];
            break;
        }
    }
    *keep_text = keep;
    return true;
}

int current_line_number()
{
    char* start = Parse_text_start;
    if (Parse_text != nullptr && Mp >= Parse_text && Mp < Parse_text + Parse_text_size) {
        start = Parse_text;
    }
    if (start == nullptr || Mp == nullptr || Mp < start) {
        return 1;
    }

    bool in_quotes = false;
    bool in_line_comment = false;
    bool in_block_comment = false;
    int count = 1;
    const char* stop = Mp;
    const char* p = start;
    while (p < stop) {
        const char c = *p;
        if (c == '\0') {
            report_warning(LOCATION, "Unexpected end-of-file while looking for line number!");
            break;
        }
        if (!in_line_comment && !in_block_comment) {
            if (c == ';' && !in_quotes) {
                in_line_comment = true;
            } else if (c == '/' && p[1] == '*') {
                in_block_comment = true;
            }
        }
        if (in_line_comment || in_block_comment) {
            ++stop;
        }
        if (in_block_comment && c == '/' && p > start && p[-1] == '*') {
            in_block_comment = false;
        }
        if (c == '"' && !in_line_comment && !in_block_comment) {
            in_quotes = !in_quotes;
        }
        if (c == '\n' && !in_block_comment) {
            ++count;
            in_line_comment = false;
        }
        ++p;
    }
    return count;
}

namespace {

struct preprocess_quote_section {
    const char* marker;
    const char* next_marker;
    const char* text_tag;
    const char* end_tag;
};

constexpr preprocess_quote_section preprocess_quote_sections[] = {
    {"#Command Briefing", "#Briefing", "$Stage Text:", "$end_multi_text"},
    {"#Briefing", "#Debriefing_info", "$multi_text", "$end_multi_text"},
    {"#Debriefing_info", "#Players", "$Multi text", "$end_multi_text"},
    {"#Messages", "#Reinforcements", "$Message:", "\n"},
};

constexpr char preprocess_quote_word[] = "$quote";
constexpr std::size_t preprocess_quote_growth = sizeof(preprocess_quote_word) - 2;

// Offset of needle in Parse_text from offset from on, or npos.
std::size_t preprocess_find(const char* needle, std::size_t from)
{
    const char* hit = std::strstr(Parse_text + from, needle);
    return hit ? static_cast<std::size_t>(hit - Parse_text) : std::string::npos;
}

// Replaces every double quote in Parse_text[begin, end) by "$quote"; returns
// how far the text after the range moved.
std::size_t preprocess_protect_range(std::size_t begin, std::size_t end)
{
    std::size_t quotes = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (Parse_text[i] == '"') {
            ++quotes;
        }
    }
    if (quotes == 0) {
        return 0;
    }
    const std::size_t len = std::strlen(Parse_text);
    const std::size_t growth = quotes * preprocess_quote_growth;
    parse_grow_text_buffers(len + growth + 1);
    if (static_cast<std::size_t>(Parse_text_size) < len + growth + 1) {
        return 0; // could not grow: leave the text as it is
    }
    std::memmove(Parse_text + end + growth, Parse_text + end, len - end + 1);
    // Fill the range from its back so no byte is overwritten before it is read.
    std::size_t dst = end + growth;
    for (std::size_t i = end; i > begin;) {
        --i;
        if (Parse_text[i] == '"') {
            dst -= sizeof(preprocess_quote_word) - 1;
            std::memcpy(Parse_text + dst, preprocess_quote_word, sizeof(preprocess_quote_word) - 1);
        } else {
            Parse_text[--dst] = Parse_text[i];
        }
    }
    return growth;
}

} // namespace

void protect_mission_text_quotes()
{
    if (Parse_text == nullptr) {
        return;
    }
    for (const auto& row : preprocess_quote_sections) {
        const std::size_t section = preprocess_find(row.marker, 0);
        if (section == std::string::npos) {
            continue;
        }
        const std::size_t marker_len = std::strlen(row.marker);
        const std::size_t tag_len = std::strlen(row.text_tag);
        std::size_t tag = preprocess_find(row.text_tag, section + marker_len);
        for (;;) {
            const std::size_t section_end = preprocess_find(row.next_marker, section + marker_len);
            if (tag == std::string::npos || section_end == std::string::npos || tag >= section_end) {
                break;
            }
            const std::size_t end_tag = preprocess_find(row.end_tag, tag + tag_len);
            if (end_tag == std::string::npos || end_tag > section_end) {
                break;
            }
            preprocess_protect_range(tag, end_tag);
            tag = preprocess_find(row.text_tag, tag + tag_len);
        }
    }
}
