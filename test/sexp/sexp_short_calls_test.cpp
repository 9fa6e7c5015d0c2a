// Every operator of the table called with its arguments cut short at each
// position (none, then one more at a time up to all but its last, or three
// past its minimum for an open list), where a formula can hold the call:
// alone, standing bare at the end of a list its call evaluates, inside a list
// whose first element is a list, and nested in and, or, when and cond. The
// operators, evaluated (a script's formula text is not checked), read only
// the arguments there are: no assertion, no error, and in the sanitizer build
// no read outside the node pool. An argument a call lacks is warned about and
// read as a bad one; a call with all the arguments its operator needs reads
// none it lacks.
#include "game_harness.h"
#include "sexp_fixture_arguments.h"

#include "mission/missiongoals.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_table_local.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using sexp_game_test::fixture_arguments;

namespace {

// The warning of a reader given an argument its call does not have.
constexpr const char* Missing_warning = "reads an argument its call does not have";

// Where a call stands in the formula the test evaluates.
struct placement {
    const char* name;
    const char* holder; // the operator whose call holds it, null for none
    bool bare;          // the operator stands bare, followed by its arguments
    std::string (*formula)(const std::string& call);
};

const placement Placements[] = {
    {"alone", nullptr, false, [](const std::string& c) { return c; }},
    {"bare at the end of and", "and", true, [](const std::string& c) { return "( and ( true ) " + c + " )"; }},
    {"in a list whose first element is a list", "and", false,
     [](const std::string& c) { return "( and ( true ) ( " + c + " ) ( not ( true ) ) )"; }},
    {"in and", "and", false, [](const std::string& c) { return "( and ( true ) " + c + " )"; }},
    {"in or", "or", false, [](const std::string& c) { return "( or ( false ) " + c + " )"; }},
    {"the condition of when", "when", false, [](const std::string& c) { return "( when " + c + " ( do-nothing ) )"; }},
    {"an action of when", "when", false, [](const std::string& c) { return "( when ( true ) " + c + " )"; }},
    {"the condition of a clause of cond", "cond", false,
     [](const std::string& c) { return "( cond ( " + c + " ( do-nothing ) ) )"; }},
    {"an action of a clause of cond", "cond", false,
     [](const std::string& c) { return "( cond ( ( true ) " + c + " ) )"; }},
    {"bare in a clause of cond", "cond", true, [](const std::string& c) { return "( cond ( ( true ) " + c + " ) )"; }},
};

// One call of an operator with its first count arguments, where it stands.
struct short_call {
    std::size_t index; // into Operators
    int count;
    const placement* where;

    const sexp_operator_entry& op() const { return Operators[index]; }
    std::string text() const
    {
        const std::string call = op().name.c_str() + fixture_arguments(index, count);
        return where->formula(where->bare ? call : "( " + call + " )");
    }
};

// Every operator with an implementation that takes arguments, called with
// each count from none up to its maximum (up to three past its minimum for
// an open list), in every placement but those held by the operator itself.
std::vector<short_call> short_calls()
{
    std::vector<short_call> calls;
    for (std::size_t index = 0; index < Operators.size(); ++index) {
        const sexp_operator_entry& op = Operators[index];
        // The table keeps the entries of operators that earlier tests defined
        // in Lua and took away again.
        if (op.max_args == 0 ||
            (sexp_builtin_operator_of(op.code) == nullptr && dynamic_sexp_lookup(op.code) == nullptr)) {
            continue;
        }
        const int last = op.max_args == INT_MAX ? op.min_args + 3 : op.max_args - 1;
        for (int count = 0; count <= last; ++count) {
            for (const placement& where : Placements) {
                if (where.holder == nullptr || op.name != where.holder) {
                    calls.push_back({index, count, &where});
                }
            }
        }
    }
    return calls;
}

// Every operator evaluated short of its arguments reads only those there are,
// and one given all it needs reads none it lacks: as a cue or a goal is
// evaluated, as an event's formula, and on the host of a multiplayer game,
// where the operators send what they read to the clients.
class ShortCallsIn : public ::testing::TestWithParam<const char*> {
};

TEST_P(ShortCallsIn, EveryOperatorReadsOnlyTheArgumentsThereAre)
{
    const std::string where = GetParam();
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    if (where == "host") {
        game.set_multiplayer_host(true);
    }
    std::vector<bool> read_missing(Operators.size(), false);
    std::size_t last_index = Operators.size();
    for (const short_call& c : short_calls()) {
        const std::string text = c.text();
        SCOPED_TRACE(std::string(c.where->name) + ": " + text);
        if (c.index != last_index) {
            // What the last operator set lives on into a frame.
            game.step();
            last_index = c.index;
        }
        const int root = game.formula(text);
        ASSERT_GE(root, 0) << game.load_log();
        Event_index = where == "event" ? 0 : -1;
        const FormulaEvaluation e = game.evaluate(root);
        Event_index = -1;
        // The operators the evaluator has no case for (the orders) end in
        // its error, whatever their arguments.
        if (e.error != "Looking for SEXP operator, found '" + std::string(c.op().name.c_str()) + "'.\n") {
            EXPECT_TRUE(e.error.empty()) << e.error;
        }
        if (c.count >= c.op().min_args) {
            EXPECT_FALSE(e.warned(Missing_warning)) << e.log;
        } else if (e.warned(Missing_warning)) {
            read_missing[c.index] = true;
        }
    }
    if (where == "host") {
        game.set_multiplayer_host(false);
    }
    // Most operators read an argument they take before they answer.
    EXPECT_GT(std::count(read_missing.begin(), read_missing.end(), true), 150);
}

INSTANTIATE_TEST_SUITE_P(Places, ShortCallsIn, ::testing::Values("cue", "event", "host"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
