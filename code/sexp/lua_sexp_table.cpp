/*
 * Reads operator declarations from Lua SEXP tables and passes the finished operators on for
 * registration, together with those registered directly by other code. Operators that arrive
 * before dynamic_sexp_init are held in a waiting list; init raises a flag, adds the waiting ones
 * and then parses the tables, whose operators go straight through because the flag is already up.
 * Within a table, a bad name costs one operator and a bad value is reported and replaced, while a
 * parse exception ends that table but keeps the operators already registered.
 */
#include "sexp/lua_sexp_table.h"

#include "sexp/LuaSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/lua_sexp_types.h"
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "scripting/scripting.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decides whether dynamic_sexp_register queues or adds. It goes from false to true in
// dynamic_sexp_init and is not lowered again here.
bool Dynamic_sexps_initialized = false;

std::vector<std::unique_ptr<sexp::DynamicSEXP>>& pending()
{
    // A function-local static is built on first use, so a registration made from a static
    // initialiser in another source file finds a working list whatever the initialisation order.
    static std::vector<std::unique_ptr<sexp::DynamicSEXP>> list;
    return list;
}

// Returns the id of the first entry with exactly this name, or -1 when there is none; callers test
// for a negative result.
int menu_code(const std::vector<op_menu_entry>& menu, const std::string& name)
{
    for (const op_menu_entry& entry : menu) {
        if (entry.name == name) {
            return entry.id;
        }
    }
    return -1;
}

void skip_to_next_operator()
{
    // Stopping at "#End" as well lets the loop in parse_lua_sexp_table finish normally when the
    // rejected operator was the last one. Without the skip, the loop would meet the rejected
    // entry's "$Category:" and end early.
    skip_to_line_starting_with_either("$Operator:", "#End");
}

// The declaration after the name.
void read_lua_sexp_entry(sexp::LuaSEXP& op)
{
    const std::string& name = op.get_name();

    // The fields are read in a fixed order; the maximum, the return type, the repeat mark and the
    // parameters may be absent, the others are required.
    require_token("$Category:");
    std::string category_name;
    stuff_string(category_name, F_NAME);
    int category = menu_code(op_menu, category_name);
    if (category < 0) {
        report_parse_problem(0, "Invalid category '%s' found. New main categories can't be added!",
            category_name.c_str());
        // A valid category is needed for the subcategory check below, so reading goes on with a
        // substitute.
        category = OP_CATEGORY_CHANGE2;
    }
    op.set_category(category);

    require_token("$Subcategory:");
    std::string subcategory_name;
    stuff_string(subcategory_name, F_NAME);
    int subcategory = menu_code(op_submenu, subcategory_name);
    if (subcategory >= 0) {
        // The bits under 0xf00 of a submenu id give its category: 0x403 belongs to 0x400. A known
        // name under another category is refused, since submenus are looked up by name alone.
        if ((subcategory & 0xf00) != category) {
            report_parse_problem(0,
                "Subcategory '%s' is in a different category than the specified category! Subcategory names must be "
                "unique.",
                subcategory_name.c_str());
            subcategory = category;
        }
    } else {
        // An unknown subcategory name is not an error: it creates a new submenu, and the category
        // itself stands in if there is no room.
        subcategory = sexp_add_submenu(category, subcategory_name.c_str());
        if (subcategory < 0) {
            report_parse_problem(0, "No more space for subcategory '%s' free in category '%s'!",
                subcategory_name.c_str(), category_name.c_str());
            subcategory = category;
        }
    }
    op.set_subcategory(subcategory);

    require_token("$Minimum Arguments:");
    int min_args = 0;
    read_int_token(&min_args);
    if (min_args < 0) {
        report_parse_problem(0, "Minimum argument number must be at least 0! Got %d.", min_args);
        min_args = 0;
    }
    // Without a stated maximum the operator takes any number of arguments from the minimum up.
    int max_args = INT_MAX;
    if (accept_token("$Maximum Arguments:")) {
        read_int_token(&max_args);
        if (max_args < 0) {
            report_parse_problem(0, "Maximum argument number must be at least 0! Got %d.", max_args);
            max_args = 0;
        }
    }
    if (max_args < min_args) {
        report_parse_problem(0, "Maximum argument number must be greater or equal to minimum number of arguments!");
        // Swapping keeps minimum <= maximum. With a minimum of 2 and a maximum of -1, the maximum
        // first becomes 0 and the swap then gives 0 to 2.
        std::swap(min_args, max_args);
    }
    op.set_argument_counts(min_args, max_args);

    int return_type = SEXP_RET_NONE;
    if (accept_token("$Return Type:")) {
        std::string type_name;
        stuff_string(type_name, F_NAME);
        return_type = lua_sexp_return_type(type_name.c_str());
    }
    op.set_return_type(return_type);

    std::string help = name + "\r\n";
    require_token("$Description:");
    std::string description;
    stuff_string(description, F_NAME);
    help += "\t" + description + "\r\n";

    bool repeating = false;
    // Shared by the two places where the mark may stand. A second mark is reported and otherwise
    // ignored, so the repeating part still begins at the first.
    auto repeat_mark = [&]() {
        if (repeating) {
            report_parse_problem(0, "A second $Repeat has been encountered! Only one may appear in the parameter list.");
            return;
        }
        repeating = true;
        help += "Rest: (The following pattern repeats)\r\n";
    };
    // A mark ahead of the first parameter makes the whole list repeat.
    if (accept_token("$Repeat")) {
        repeat_mark();
    }
    int fixed_count = 0;
    int repeat_count = 0;
    while (accept_token("$Parameter:")) {
        require_token("+Description:");
        std::string parameter_description;
        stuff_string(parameter_description, F_NAME);
        // Fixed and repeating parameters are counted apart, so numbering restarts after the mark:
        // two fixed and two repeating ones are listed as 1, 2, Rest, 1, 2.
        int& count = repeating ? repeat_count : fixed_count;
        help += "\t" + std::to_string(count + 1) + ": " + parameter_description + "\r\n";
        require_token("+Type:");
        std::string type_name;
        stuff_string(type_name, F_NAME);
        op.add_parameter(lua_sexp_parameter_type(type_name.c_str()), repeating);
        ++count;
        if (accept_token("$Repeat")) {
            repeat_mark();
        }
    }
    op.set_help_text(help);
}

// Adapts dynamic_sexp_drop_lua, which takes no argument, to the signature of the state-destroy
// callback.
void drop_lua_on_state_destroy(lua_State*)
{
    dynamic_sexp_drop_lua();
}

} // namespace

void parse_lua_sexp_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();
        require_token("#Lua SEXPs");
        while (accept_token("$Operator:")) {
            std::string name;
            stuff_string(name, F_NAME);
            // Parentheses, quotes and blanks separate the parts of an S-expression, so a name
            // containing one could not be read back as a single word.
            if (name.find_first_of("()\"' \t") != std::string::npos) {
                report_parse_problem(0, "Found invalid SEXP name '%s'!", name.c_str());
                skip_to_next_operator();
                continue;
            }
            if (get_operator_index(name.c_str()) >= 0) {
                report_parse_problem(0, "The SEXP '%s' is already defined!", name.c_str());
                skip_to_next_operator();
                continue;
            }
            auto op = std::make_unique<sexp::LuaSEXP>(name);
            read_lua_sexp_entry(*op);
            dynamic_sexp_register(std::move(op));
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<none>",
            e.what());
    }
}

// Takes ownership in either case. A result of 0 from the waiting branch only means the operator
// was queued; the outcome of adding it later is not passed back.
int dynamic_sexp_register(std::unique_ptr<sexp::DynamicSEXP> op)
{
    if (!Dynamic_sexps_initialized) {
        pending().push_back(std::move(op));
        return 0;
    }
    return dynamic_sexp_add(std::move(op));
}

bool dynamic_sexp_initialized()
{
    return Dynamic_sexps_initialized;
}

void dynamic_sexp_init()
{
    // Must come before the tables are parsed, or their operators would land in the waiting list
    // after it has been emptied and stay there.
    Dynamic_sexps_initialized = true;
    // The loop runs over a local list, so nothing registered while it runs can disturb the
    // iteration.
    std::vector<std::unique_ptr<sexp::DynamicSEXP>> waiting = std::move(pending());
    pending().clear();
    for (auto& op : waiting) {
        dynamic_sexp_add(std::move(op));
    }
    parse_modular_table("*-sexp.tbm", parse_lua_sexp_table);
    The_script_state.on_state_destroy(drop_lua_on_state_destroy);
}
