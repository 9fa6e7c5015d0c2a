// Token matching, navigation and parse diagnostics.
#include "parse/parselo.h"

#include "parse/parse_local.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include "globalincs/switches.h"

#include <cstdarg>
#include <cstring>

// The caller's own pointer, not a copy. accept_token_editor(), require_token_editor() and
// require_text_end_editor() set it before they look; require_token() and the functions that choose
// between required tokens set it on a match.
const char* Token_found = nullptr;
// Set by require_either_token_editor() to 0 or 1 for the token it found. While it is not 0,
// tokens_editor_search() and require_text_end_editor() return 0 at once without moving Mp.
int Editor_parse_flag = 0;
int Editor_token_found = 0;

namespace {

// Failed looks a required matcher reports before it gives up.
constexpr int tokens_max_retries = 5;

// Shared by all next_line_preview() calls, so a returned preview lasts only until the next call.
char Next_line_preview[64];

inline bool tokens_is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// To the next newline or the end; the newline is not consumed.
inline void tokens_to_line_end()
{
    while (*Mp != '\n' && *Mp != '\0') {
        ++Mp;
    }
}

inline bool tokens_match_at(const char* p, const char* token)
{
    return parse_token_at(p, token);
}

// The text "[a]", "[a] or [b]" or "[a], [b], or [c]" of a token list.
std::string tokens_list_text(int count, const char* const* tokens)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (count == 2) {
                text += " or ";
            } else if (i == count - 1) {
                text += ", or ";
            } else {
                text += ", ";
            }
        }
        text += "[";
        text += tokens[i];
        text += "]";
    }
    return text;
}

} // namespace

// ---- Position ----

void skip_blanks()
{
    while (tokens_is_blank(*Mp)) {
        ++Mp;
    }
}

char* skip_spaces_and_tabs()
{
    while (*Mp == ' ' || *Mp == '\t') {
        ++Mp;
    }
    return Mp;
}

// Not a pure test: Mp moves past spaces and tabs. The end of the text does not count as a line
// end.
bool at_line_end()
{
    skip_spaces_and_tabs();
    return *Mp == '\n';
}

bool at_text_end()
{
    return *Mp == '\0';
}

bool skip_blanks_to_text_end()
{
    skip_blanks();
    return *Mp == '\0';
}

bool at_end_marker()
{
    return tokens_match_at(Mp, "#end");
}

// Leading newlines are skipped too, so the token may come from a later line. Quotes and
// parentheses are ordinary characters here, unlike in skip_word().
void skip_token()
{
    skip_blanks();
    while (*Mp != '\0' && *Mp != ' ' && *Mp != '\t' && *Mp != '\n') {
        ++Mp;
    }
}

// Leading blanks are not skipped: on a space Mp stays where it is. Inside quotes, blanks and
// parentheses belong to the word, so from "a b"(c Mp stops at the opening parenthesis. A newline
// or the end of the text ends the word even while a quote is open.
void skip_word()
{
    if (*Mp == '\n') {
        return;
    }
    bool in_quotes = false;
    for (;; ++Mp) {
        const char c = *Mp;
        if (c == '\0' || c == '\n') {
            return;
        }
        if (c == '"') {
            in_quotes = !in_quotes;
            continue;
        }
        if (!in_quotes && (c == ' ' || c == '\t' || c == '(' || c == ')')) {
            return;
        }
    }
}

void skip_to_line_end(const char* more_terminators)
{
    Assertion((more_terminators == nullptr) || (std::strlen(more_terminators) < 125),
        "(more_terminators == NULL) || (strlen(more_terminators) < 125)");
    if (more_terminators == nullptr || *more_terminators == '\0') {
        tokens_to_line_end();
        return;
    }
    while (*Mp != '\n' && *Mp != '\0' && std::strchr(more_terminators, *Mp) == nullptr) {
        ++Mp;
    }
}

// Copies from Mp to the end of the current line, at most 63 characters. A null Mp gives an empty
// text.
const char* next_line_preview()
{
    std::size_t n = 0;
    if (Mp != nullptr) {
        while (n < sizeof(Next_line_preview) - 1 && Mp[n] != '\n' && Mp[n] != '\0') {
            Next_line_preview[n] = Mp[n];
            ++n;
        }
    }
    Next_line_preview[n] = '\0';
    return Next_line_preview;
}

// ---- Token matching ----

int require_token(const char* token)
{
    skip_blanks();
    int reports = 0;
    while (!tokens_match_at(Mp, token)) {
        report_parse_problem(1, "Missing required token: [%s]. Found [%.32s] instead.\n", token, next_line_preview());
        ++reports;
        tokens_to_line_end();
        skip_blanks();
        // The line reached after the fifth report is no longer tested. The limit also ends the
        // loop at the end of the text, where Mp cannot move on.
        if (reports >= tokens_max_retries) {
            throw parse::ParseException("Required string not found");
        }
    }
    Token_found = token;
    Mp += std::strlen(token);
    log_printf_category("Parse", "Found required string [%s]\n", token);
    return 1;
}

// On a miss the token stays, but the blanks in front of it have been skipped.
int accept_token(const char* token)
{
    skip_blanks();
    if (tokens_match_at(Mp, token)) {
        Mp += std::strlen(token);
        return 1;
    }
    return 0;
}

bool check_token(const char* token)
{
    skip_blanks();
    return tokens_match_at(Mp, token);
}

// Only tells which token comes next: Mp is left in front of it and the caller still has to consume
// it, for example with require_token(). accept_either_token() does step past its match.
int require_either_token(const char* token1, const char* token2)
{
    skip_blanks();
    for (int attempt = 0; attempt < tokens_max_retries; ++attempt) {
        if (tokens_match_at(Mp, token1)) {
            Token_found = token1;
            log_printf_category("Parse", "Found required string [%s]\n", token1);
            return 0;
        }
        if (tokens_match_at(Mp, token2)) {
            Token_found = token2;
            log_printf_category("Parse", "Found required string [%s]\n", token2);
            return 1;
        }
        report_parse_problem(1, "Required token = [%s] or [%s], found [%.32s].\n", token1, token2,
            next_line_preview());
        tokens_to_line_end();
        skip_blanks();
    }
    throw parse::ParseException("Required string not found");
}

int accept_either_token(const char* token1, const char* token2)
{
    skip_blanks();
    if (tokens_match_at(Mp, token1)) {
        Mp += std::strlen(token1);
        return 0;
    }
    if (tokens_match_at(Mp, token2)) {
        Mp += std::strlen(token2);
        return 1;
    }
    return -1;
}

// Leaves Mp in front of the match like require_either_token(), but after five failed rounds
// returns -1 instead of throwing, so callers have to check the result.
int required_string_one_of(int count, ...)
{
    Assertion(count >= 1, "required_string_one_of() called with arg_count of %d; get a coder!\n", count);
    if (count < 1) {
        return -1;
    }
    // The argument list is walked once, while the tokens are needed again in each round and in the
    // error text, so they are gathered first.
    std::vector<const char*> tokens(static_cast<std::size_t>(count));
    va_list args;
    va_start(args, count);
    for (auto& token : tokens) {
        token = va_arg(args, const char*);
    }
    va_end(args);

    skip_blanks();
    for (int attempt = 0; attempt < tokens_max_retries; ++attempt) {
        for (int i = 0; i < count; ++i) {
            if (tokens_match_at(Mp, tokens[static_cast<std::size_t>(i)])) {
                Token_found = tokens[static_cast<std::size_t>(i)];
                log_printf_category("Parse", "Found required string [%s]", Token_found);
                return i;
            }
        }
        const std::string expected = "Required token = " + tokens_list_text(count, tokens.data());
        report_parse_problem(1, "%s, found [%.32s]\n", expected.c_str(), next_line_preview());
        tokens_to_line_end();
        skip_blanks();
    }
    return -1;
}

int optional_string_one_of(int count, ...)
{
    Assertion(count >= 1, "optional_string_one_of() called with arg_count of %d; get a coder!\n", count);
    skip_blanks();
    va_list args;
    va_start(args, count);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        const char* token = va_arg(args, const char*);
        // The first match in argument order wins. Without the test of found, a later token could
        // match the text right behind it and be consumed as well.
        if (found < 0 && tokens_match_at(Mp, token)) {
            Mp += std::strlen(token);
            found = i;
        }
    }
    va_end(args);
    return found;
}

// ---- Forward searches ----

int skip_to_line_starting_with(const char* token)
{
    skip_blanks();
    while (*Mp != '\0' && !tokens_match_at(Mp, token)) {
        tokens_to_line_end();
        skip_blanks();
    }
    return *Mp != '\0' ? 1 : 0;
}

// Returns 1 with Mp past the token, -1 with Mp in front of end_token, and 0 at a '#' or at the end
// of the text. With a null end_token a '#' does not stop the search.
int seek_token_before(const char* token, const char* end_token)
{
    skip_blanks();
    while (*Mp != '\0' && !tokens_match_at(Mp, token)) {
        if (end_token != nullptr) {
            // Tested before the '#', so an end token that itself starts with '#' gives -1 and not
            // 0.
            if (tokens_match_at(Mp, end_token)) {
                return -1;
            }
            if (*Mp == '#') {
                return 0;
            }
        }
        tokens_to_line_end();
        skip_blanks();
    }
    if (*Mp == '\0') {
        return 0;
    }
    Mp += std::strlen(token);
    return 1;
}

int skip_to_line_starting_with_either(const char* token1, const char* token2, const char* end_token)
{
    skip_blanks();
    while (*Mp != '\0') {
        // Tested before the '#', so that tokens starting with '#' can be found. The match is not
        // consumed.
        if (tokens_match_at(Mp, token1) || tokens_match_at(Mp, token2)) {
            return 1;
        }
        if (end_token != nullptr && (*Mp == '#' || tokens_match_at(Mp, end_token))) {
            return 0;
        }
        tokens_to_line_end();
        skip_blanks();
    }
    return 0;
}

// ---- Editor variants ----

int require_either_token_editor(const char* token1, const char* token2)
{
    skip_blanks();
    while (*Mp != '\0') {
        int found = -1;
        if (tokens_match_at(Mp, token1)) {
            found = 0;
        } else if (tokens_match_at(Mp, token2)) {
            found = 1;
        }
        if (found >= 0) {
            Token_found = found == 0 ? token1 : token2;
            log_printf_category("Parse", "Found required string [%s]\n", Token_found);
            Editor_parse_flag = found;
            return found;
        }
        tokens_to_line_end();
        skip_blanks();
    }
    log_printf_category("Parse", "Unable to find either required token [%s] or [%s]\n", token1, token2);
    return -1;
}

namespace {

// The search of accept_token_editor and require_token_editor: a line starting
// with the token, before one starting with '#' or an end token.
int tokens_editor_search(const char* token, const char* end1, const char* end2, bool required)
{
    // Taken before blanks are skipped, so that a failed search puts Mp back exactly where the
    // caller had it and the next search covers the same lines.
    char* saved = Mp;
    Token_found = token;
    if (Editor_parse_flag != 0) {
        return 0;
    }
    skip_blanks();
    while (*Mp != '\0') {
        if (tokens_match_at(Mp, token)) {
            Mp += std::strlen(token);
            if (required) {
                log_printf_category("Parse", "Found required string [%s]\n", token);
            } else {
                log_printf_category("Parse", "Found optional string [%s]\n", token);
            }
            Editor_token_found = 1;
            return 1;
        }
        if (*Mp == '#' || (end1 != nullptr && tokens_match_at(Mp, end1)) ||
            (end2 != nullptr && tokens_match_at(Mp, end2))) {
            break;
        }
        tokens_to_line_end();
        skip_blanks();
    }
    if (required) {
        log_printf_category("Parse", "Required string [%s] not found\n", token);
    } else {
        log_printf_category("Parse", "Optional string [%s] not found\n", token);
    }
    Mp = saved;
    Editor_token_found = 0;
    return 0;
}

} // namespace

int accept_token_editor(const char* token, const char* end1, const char* end2)
{
    return tokens_editor_search(token, end1, end2, false);
}

int require_token_editor(const char* token, const char* end)
{
    return tokens_editor_search(token, end, nullptr, true);
}

// The marker may stand anywhere in the remaining text, in any letter case and beyond any '#', not
// just at the start of a line. Mp moves only on a match.
int require_text_end_editor(const char* marker)
{
    Token_found = marker;
    if (Editor_parse_flag != 0) {
        return 0;
    }
    char* found = find_substring_nocase(Mp, marker);
    Editor_token_found = found != nullptr ? 1 : 0;
    if (found == nullptr) {
        log_printf_category("Parse", "Required string [%s] not found\n", marker);
        return 0;
    }
    Mp = found + std::strlen(marker);
    log_printf_category("Parse", "Found required string [%s]\n", marker);
    return 1;
}

// ---- Diagnostics ----

void report_parse_problem(int level, const char* format, ...)
{
    const char* label;
    if (level == 0) {
        label = "Warning";
        ++Parse_warning_count;
    } else {
        label = "Error";
        ++Parse_error_count;
    }

    va_list args;
    va_start(args, format);
    // Formatted once into a string, because the message goes to both the log and a report while
    // the arguments can be walked only once.
    const std::string message = dialogs_vformat(format, args);
    va_end(args);

    const int line = current_line_number();
    log_printf_category(label, "%s(line %i): %s: %s\n", Current_filename, line, label, message.c_str());

    // With Cmdline_noparseerrors set, an error goes out through report_warning(), but it keeps its
    // "Error" label and has been counted as an error.
    if (level != 0 && !Cmdline_noparseerrors) {
        report_error(LOCATION, "%s(line %i):\n%s: %s", Current_filename, line, label, message.c_str());
    } else {
        report_warning(LOCATION, "%s(line %i):\n%s: %s", Current_filename, line, label, message.c_str());
    }
}

void parse_log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = dialogs_vformat(format, args);
    va_end(args);
    // Passed as an argument so that a percent sign in the text is not taken as a format.
    log_printf_category("Parse", "%s", text.c_str());
}

void log_parse_summary()
{
    log_printf_category("Parse", "\nParse complete.\n");
    log_printf_category("Parse", "%i errors.  %i warnings.\n", Parse_error_count, Parse_warning_count);
}
