/*
 * Gathers the help blocks into one table that is filled before main and only grows afterwards.
 * Lookups by operator code scan it from the end, so whatever was appended last under a code wins
 * over the built-in text. The hint function never touches the table: it cuts one line out of
 * whatever text its caller passes. The check for operators without help joins the operator list,
 * the menu list and this table.
 */
#include "sexp/sexp_help.h"

#include "sexp/sexp_help_local.h"
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operators.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest argument hint, in characters.
constexpr std::size_t Max_hint_length = 10240;

// Order counts when two blocks hold the same code: the block listed later is found first.
const sexp_help_block* const Help_blocks[] = {
    &Help_objectives,
    &Help_time,
    &Help_logical,
    &Help_arithmetic,
    &Help_status_mission,
    &Help_status_weapons,
    &Help_change_messages_ai,
    &Help_change_ship_status,
    &Help_change_weapons,
    &Help_change_subsystems,
    &Help_change_cargo_armor,
    &Help_change_beams,
    &Help_change_models_coordinates,
    &Help_change_mission,
    &Help_change_sound_hud,
    &Help_change_nav_cutscenes,
    &Help_change_environment_effects,
    &Help_change_variables_other,
    &Help_conditionals,
    &Help_ai_goals,
    &Help_event_goals,
    &Help_training,
    &Help_unlisted,
};

bool category_has_menu(int code)
{
    const int category = query_operator_category(code);
    for (const op_menu_entry& menu : op_menu) {
        if (menu.id == category) {
            return true;
        }
    }
    return false;
}

} // namespace

// The blocks are constant data, complete before any dynamic initialiser runs.
std::vector<sexp_help_entry> Operator_help = [] {
    std::vector<sexp_help_entry> table;
    for (const sexp_help_block* block : Help_blocks) {
        for (std::size_t i = 0; i < block->count; ++i) {
            table.push_back({block->texts[i].code, block->texts[i].text});
        }
    }
    return table;
}();

const char* sexp_help_text(int code)
{
    for (auto it = Operator_help.rbegin(); it != Operator_help.rend(); ++it) {
        if (it->code == code) {
            // The text lives in the help table until the next entry is added.
            // cppcheck-suppress stlcstr
            return it->text.c_str();
        }
    }
    return nullptr;
}

QRT_string sexp_help_argument_hint(const char* help_text, int n)
{
    // Sixteen characters suffice for the longest case, "-2147483648:" with its terminator.
    char number[16];
    std::snprintf(number, sizeof(number), "%d:", n);
    if (help_text == nullptr) {
        return number;
    }

    // The forms with a leading separator go first because a bare "1:" would also match inside
    // "11:".
    const QRT_string searches[] = {QRT_string("\n") + number, QRT_string("\t") + number, QRT_string(" ") + number,
                                   number, "Rest:", "All:"};
    const char* found = nullptr;
    for (const QRT_string& search : searches) {
        found = std::strstr(help_text, search.c_str());
        if (found != nullptr) {
            break;
        }
    }
    if (found == nullptr) {
        return number;
    }

    // The match may start on its separator, which must be skipped, or a leading newline would end
    // the line at length 0. "\t2:\tShip name.\r\n" yields "2:\tShip name.".
    found += std::strspn(found, "\t\n\r ");
    std::size_t length = std::strcspn(found, "\r\n");
    if (length > Max_hint_length) {
        length = Max_hint_length;
    }
    return QRT_string(found, length);
}

void sexp_add_help(int code, const QRT_string& text)
{
    Operator_help.push_back({code, text});
}

std::vector<int> sexp_operators_without_help()
{
    std::vector<int> missing;
    for (std::size_t i = 0; i < Operators.size(); ++i) {
        const sexp_operator_entry& op = Operators[i];
        if (category_has_menu(op.code) && sexp_help_text(op.code) == nullptr) {
            log_printf("Operator '%s' has no help text yet.\n", op.name.c_str());
            // Callers get positions in Operators, not operator codes.
            missing.push_back(static_cast<int>(i));
        }
    }
    return missing;
}
