/*
 * Gives operators made at run time a code, owns them under it and finds them again by it.
 * dynamic_sexp_add ties the steps together: it initializes the operator, checks the limits, draws
 * a number, hands over ownership and only then fills the operator and help tables. All functions
 * share one registry.
 */
#include "sexp/dynamic_sexp.h"

#include "sexp/DynamicSEXP.h"
#include "sexp/LuaSEXP.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_operators.h"

#include <map>
#include <unordered_map>

namespace {

// Set in the code of every operator added at run time.
constexpr int Dynamic_code_bit = 0x2000;

// The map owns the operators, so pointers from dynamic_sexp_lookup last only until the entry is
// erased.
struct dynamic_sexp_registry {
    std::unordered_map<int, std::unique_ptr<sexp::DynamicSEXP>> operators;
    // Category -> the number its next operator gets.
    std::map<int, int> next_number;
};

// Created on first use; the operators it holds go at program exit.
dynamic_sexp_registry& registry()
{
    static dynamic_sexp_registry instance;
    return instance;
}

} // namespace

int dynamic_sexp_next_code(int category)
{
    Assertion(category != OP_CATEGORY_CHANGE,
              "The primary change category is full so it can't be used for new operators!");

    auto& numbers = registry().next_number;
    auto it = numbers.find(category);
    // The table is scanned once per category, so its built-in entries must be in place before the
    // first call. If the highest number found is 0x2a, this call returns 0x2b; a category without
    // entries starts at 1.
    if (it == numbers.end()) {
        int highest = 0;
        for (const sexp_operator_entry& entry : Operators) {
            if ((entry.code & 0xf00) == category && (entry.code & 0xff) > highest) {
                highest = entry.code & 0xff;
            }
        }
        it = numbers.emplace(category, highest + 1).first;
    }
    // A number past 0xff would run into the category bits of the code.
    if (it->second > 0xff) {
        return -1;
    }
    return it->second++;
}

bool dynamic_sexp_hold(int code, std::unique_ptr<sexp::DynamicSEXP> op)
{
    return registry().operators.emplace(code, std::move(op)).second;
}

sexp::DynamicSEXP* dynamic_sexp_lookup(int code)
{
    auto& operators = registry().operators;
    const auto it = operators.find(code);
    return it == operators.end() ? nullptr : it->second.get();
}

int dynamic_sexp_add(std::unique_ptr<sexp::DynamicSEXP> op)
{
    // Runs before name, category and counts are read, so an operator may still settle them here.
    op->initialize();
    const QRT_string& name = op->get_name();

    if (name.size() > static_cast<std::size_t>(SEXP_OPERATOR_NAME_MAX)) {
        report_warning(LOCATION, "The name of the operator '%s' is longer than %d characters; it is not added.",
                       name.c_str(), SEXP_OPERATOR_NAME_MAX);
        return -1;
    }
    if (Operators.size() >= static_cast<std::size_t>(MAX_OPERATORS)) {
        report_warning(LOCATION, "The operator table is full (%d operators); '%s' is not added.", MAX_OPERATORS,
                       name.c_str());
        return -1;
    }
    const int category = op->category();
    const int number = dynamic_sexp_next_code(category);
    if (number < 0) {
        report_warning(LOCATION, "Category 0x%x has no operator code left; '%s' is not added.", category,
                       name.c_str());
        return -1;
    }

    const int code = category | number | Dynamic_code_bit;
    // The raw pointer is taken before the move empties op; it stays valid because the registry
    // then owns the object.
    sexp::DynamicSEXP* held = op.get();
    if (!dynamic_sexp_hold(code, std::move(op))) {
        return -1;
    }
    Operators.push_back({held->get_name(), code, held->min_argument_count(), held->max_argument_count(),
                         SEXP_KIND_ACTION});
    sexp_add_help(code, held->get_help_text());
    return code;
}

void dynamic_sexp_drop_lua()
{
    auto& operators = registry().operators;
    for (auto it = operators.begin(); it != operators.end();) {
        // erase returns the next entry, so only the other branch advances. next_number is kept, so
        // the codes of dropped operators are not handed out again.
        if (dynamic_cast<sexp::LuaSEXP*>(it->second.get()) != nullptr) {
            it = operators.erase(it);
        } else {
            ++it;
        }
    }
}
