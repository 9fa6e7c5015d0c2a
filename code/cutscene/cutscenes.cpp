/*
 * Keeps the list of cutscenes and which of them may be viewed. cutscenes_read_table fills
 * Cutscenes in table order, and cutscene_mark_viewable later sets a flag on one entry. Reading the
 * table again starts from an empty list, so marks set before are lost.
 */
#include "cutscene/cutscenes.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>
#include <cstring>

std::vector<cutscene_info> Cutscenes;

namespace {

constexpr const char* CUTSCENES_TABLE = "cutscenes.tbl";

QRT_string lowercase(QRT_string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name as the table compares it: at most 31 characters, cut at its first
// '.', lower case.
QRT_string cutscene_base_name(const char* name)
{
    QRT_string base(name, strnlen(name, NAME_LENGTH - 1));
    const auto dot = base.find('.');
    if (dot != QRT_string::npos) {
        base.erase(dot);
    }
    return lowercase(base);
}

void cutscene_parse_entry(bool first)
{
    cutscene_info entry;
    require_token("$Filename:");
    stuff_string(entry.filename, F_NAME, NAME_LENGTH);
    require_token("$Name:");
    stuff_string(entry.name, F_NAME, NAME_LENGTH);
    require_token("$Description:");
    std::vector<char> description(CUTSCENE_DESCRIPTION_LENGTH);
    stuff_string(description.data(), F_MULTITEXT, CUTSCENE_DESCRIPTION_LENGTH);
    // The description is one paragraph: the table's line breaks are only
    // where its writer wrapped it.
    for (const char* c = description.data(); *c != '\0'; ++c) {
        // Dropping '\r' makes a Windows line break one space: "a\r\nb" becomes "a b".
        if (*c == '\n') {
            entry.description += ' ';
        } else if (*c != '\r') {
            entry.description += *c;
        }
    }
    // The number is read just to move the parser past it, and its value is dropped.
    if (accept_token("$cd:")) {
        int ignored = 0;
        read_int_token(&ignored);
    }
    entry.flags = first ? CUTSCENE_VIEWABLE : 0;
    if (accept_token("$Always Viewable:")) {
        bool always = false;
        read_bool_token(&always);
        if (always) {
            entry.flags |= CUTSCENE_ALWAYS_VIEWABLE;
        }
    }
    if (accept_token("$Never Viewable:")) {
        bool never = false;
        read_bool_token(&never);
        if (never) {
            entry.flags |= CUTSCENE_NEVER_VIEWABLE;
        }
    }
    // Added last, so an error thrown earlier in the entry leaves no half-filled one in the list.
    Cutscenes.push_back(std::move(entry));
}

} // namespace

void cutscenes_read_table()
{
    Cutscenes.clear();
    // A parse error is logged and goes no further; entries completed before it stay in the list.
    try {
        read_text_file(CUTSCENES_TABLE, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Cutscenes");
        while (require_either_token("#End", "$Filename:") == 1) {
            // The list is empty just for the first entry, which therefore starts out viewable.
            cutscene_parse_entry(Cutscenes.empty());
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", CUTSCENES_TABLE, e.what());
    }
}

void cutscene_mark_viewable(const char* filename)
{
    Assertion(filename != nullptr, "filename != NULL");
    if (filename == nullptr) {
        return;
    }
    const QRT_string wanted = cutscene_base_name(filename);

    // An exact base name wins over a longer name that contains it ("intro"
    // must not mark "intro2"); the first containing name is the fallback.
    cutscene_info* match = nullptr;
    // With "Intro.mve" the wanted name is "intro". If the table lists "intro2.mve" and then
    // "intro.mve", the first becomes the fallback and the second replaces it and ends the search.
    for (auto& entry : Cutscenes) {
        const QRT_string entry_name = lowercase(QRT_string(entry.filename, strnlen(entry.filename, NAME_LENGTH)));
        if (cutscene_base_name(entry.filename) == wanted) {
            match = &entry;
            break;
        }
        if (match == nullptr && entry_name.find(wanted) != QRT_string::npos) {
            match = &entry;
        }
    }
    if (match == nullptr) {
        report_warning(LOCATION, "Could not find cutscene '%s' in listing; cannot mark it viewable...", filename);
        return;
    }
    match->flags |= CUTSCENE_VIEWABLE;
}
