// Every operator of the table called with its arguments cut short at each
// position (none, then one more at a time up to all but its last, or three
// past its minimum for an open list), where a formula can hold the call:
// alone, standing bare at the end of a list its call evaluates, inside a list
// whose first element is a list, and nested in and, or, when and cond. The
// check before evaluation refuses, before anything evaluates the formula,
// exactly the calls the evaluator would make short of their arguments (told
// by a stand-in that counts the arguments it is called with); and the
// operators themselves, evaluated anyway (a script's formula text is not
// checked), read only the arguments there are: no assertion, no error, and in
// the sanitizer build no read outside the node pool. An argument a call lacks
// is warned about and read as a bad one; a call with all the arguments its
// operator needs reads none it lacks.
#include "game_harness.h"
#include "sexp_fixture_arguments.h"

#include "mission/missiongoals.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_table_local.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <set>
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

// The counts of arguments the operator under the stand-in was called with.
std::vector<int> Counted;

int count_arguments(int node, int, int)
{
    int count = 0;
    for (; node != -1; node = Sexp_nodes[node].rest) {
        ++count;
    }
    Counted.push_back(count);
    return SEXP_TRUE;
}

// The check before evaluation refuses a formula just when the evaluator would
// make a call in it of a count of arguments its operator does not take, or
// reach an operator standing bare that takes arguments with more after it;
// it names that call, with the check's reason. The stand-in tells the calls
// the evaluator makes.
TEST(ShortCalls, TheCheckBeforeEvaluationRefusesWhatTheEvaluatorWouldCallShort)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    std::size_t short_made = 0;
    std::set<std::string> unreached;
    const std::vector<short_call> calls = short_calls();
    for (const short_call& c : calls) {
        const std::string text = c.text();
        SCOPED_TRACE(std::string(c.where->name) + ": " + text);
        const int root = game.formula(text);
        ASSERT_GE(root, 0) << game.load_log();
        int code = 0;
        const int bad = sexp_first_call_not_to_evaluate(root, &code);

        Counted.clear();
        sexp_set_operator_handler(c.op().code, count_arguments);
        const FormulaEvaluation e = game.evaluate(root);
        sexp_set_operator_handler(c.op().code, nullptr);
        EXPECT_TRUE(e.error.empty()) << e.error;
        // The case reaches the call it is made for, with those arguments.
        const bool count_ok = sexp_argument_count_ok(c.count, static_cast<int>(c.index));
        if (std::find(Counted.begin(), Counted.end(), c.count) == Counted.end()) {
            unreached.insert(c.op().name.c_str());
        } else if (!count_ok) {
            ++short_made;
        }

        const bool refuse = !count_ok || (c.where->bare && c.count > 0);
        if (!refuse) {
            EXPECT_EQ(bad, -1) << (bad >= 0 ? Sexp_nodes[bad].text : "");
            continue;
        }
        ASSERT_GE(bad, 0);
        EXPECT_STREQ(Sexp_nodes[bad].text, c.op().name.c_str());
        EXPECT_EQ(code, c.where->bare ? SEXP_CHECK_TYPE_MISMATCH : SEXP_CHECK_BAD_ARG_COUNT);
    }
    // The conditionals carry out do-for-valid-arguments among their actions
    // themselves; every other case's call is made.
    EXPECT_EQ(unreached, std::set<std::string>{"do-for-valid-arguments"});
    EXPECT_GT(short_made, calls.size() / 3);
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
