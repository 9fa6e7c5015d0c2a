// Every operator evaluated with its number arguments at the ends of the int
// range, 0 and -1, on the fixture mission: each evaluation and the frame after
// it end soon, and in the sanitizer build no sum or product of those numbers
// overflows. Formula numbers are integers (no operator reads a float from
// text): the floats made of them are as extreme as these ends make them.
#include "game_harness.h"
#include "sexp_fixture_arguments.h"

#include "sexp/dynamic_sexp.h"
#include "sexp/operator_table_local.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_operator_types.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using sexp_game_test::fixture_arguments;

namespace {

// The operator at the index with four arguments past its minimum (at most its
// maximum), so that repeated groups add up; each number argument the number.
std::string call_text(std::size_t index, int number, bool as_sum)
{
    const sexp_operator_entry& entry = Operators[index];
    const long long wanted = static_cast<long long>(entry.min_args) + 4;
    const int count = static_cast<int>(wanted < entry.max_args ? wanted : entry.max_args);
    return "( " + std::string(entry.name.c_str()) + fixture_arguments(index, count, number, as_sum) + " )";
}

class NumberEnds : public ::testing::TestWithParam<int> {
};

// Generous for the sanitizer build; a loop that counts through the int range
// takes seconds.
constexpr auto Evaluation_bound = std::chrono::seconds(1);

TEST_P(NumberEnds, EveryOperatorEndsSoon)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    const int number = GetParam();
    std::size_t evaluated = 0;
    std::size_t operators = 0;
    for (std::size_t index = 0; index < Operators.size(); ++index) {
        // The table keeps the entries of operators that earlier tests defined
        // in Lua and took away again.
        const int code = Operators[index].code;
        if (sexp_builtin_operator_of(code) == nullptr && dynamic_sexp_lookup(code) == nullptr) {
            continue;
        }
        ++operators;
        for (bool as_sum : {false, true}) {
            const std::string text = call_text(index, number, as_sum);
            SCOPED_TRACE(text);
            // Only what the mission reader's check lets into a mission.
            const int node = game.formula(text);
            if (node < 0 || sexp_validate_tree(node, query_operator_return_type(static_cast<int>(index))) != 0) {
                continue;
            }
            ++evaluated;
            const auto start = std::chrono::steady_clock::now();
            game.evaluate(node);
            // What the operator set lives on into the next frame.
            game.step();
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_LT(took, Evaluation_bound)
                << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        }
    }
    // Most operators take the fixture's names: the sweep reaches them.
    EXPECT_GT(evaluated, operators);
}

INSTANTIATE_TEST_SUITE_P(IntEnds, NumberEnds, ::testing::Values(INT_MIN, INT_MAX, 0, -1));

} // namespace
