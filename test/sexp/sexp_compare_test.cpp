// Comparisons, xor and and-in-sequence in the game harness: the first argument
// against each later one, not-a-number states turning comparisons false, and
// the remembered states that settle xor and and-in-sequence.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_variables.h"

#include <cstring>
#include <string>
#include <vector>

using kest::testing::GameHarness;
using sexp_game_test::never_a_number;
using sexp_game_test::not_a_number;
using sexp_game_test::SharedGame;

namespace {

class SexpCompare : public SharedGame {
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        stand_in(OP_SHIELDS_LEFT, not_a_number);
        stand_in(OP_HITS_LEFT, never_a_number);
        std::strcpy(Sexp_variables[0].text, "0");
    }

    static void set_counter(int value) { std::strcpy(Sexp_variables[0].text, std::to_string(value).c_str()); }
};

TEST_F(SexpCompare, FirstArgumentAgainstEachLaterOne)
{
    struct compare_case {
        const char* text;
        int returned;
        int stored;
    };
    const compare_case cases[] = {
        {"( > 5 3 4 )", 1, 1},
        {"( > 5 3 6 )", 0, 0},
        {"( = 2 2 2 )", 1, 1},
        {"( != 1 2 1 )", 0, 0},
        {"( < 1 3 2 )", 1, 1},
        {"( >= 3 3 1 )", 1, 1},
        {"( <= 4 3 )", 0, 0},
        {"( = 7 )", 1, 1},
        {"( = ( + 1 1 ) 2 )", 1, 1},
        {"( = ( shields-left \"Raider\" ) 0 )", 0, 0},
        {"( = ( hits-left \"Gone\" ) 0 )", 0, SEXP_KNOWN_FALSE},
        {"( = @Counter[0] 0 )", 1, 1},
        {"( string-less-than \"Alpha\" \"alpha\" )", 1, 1},
        {"( string-greater-than \"alpha\" \"Alpha\" )", 1, 1},
        {"( string-equals \"alpha\" \"Alpha\" )", 0, 0},
        {"( string-equals \"Alpha 1\" \"@Leader[Alpha 1]\" \"Alpha 1\" )", 1, 1},
        {"( string-less-than \"ab\" \"abc\" \"b\" )", 1, 1},
        {"( string-greater-than \"b\" \"a\" \"ba\" )", 0, 0},
        {"( xor ( true ) ( false ) )", 1, SEXP_KNOWN_TRUE},
        {"( xor ( true ) ( true ) )", 0, SEXP_KNOWN_FALSE},
        {"( xor ( = 1 1 ) ( = 1 2 ) )", 1, 1},
        {"( xor ( = 1 1 ) ( = 2 2 ) )", 0, 0},
        {"( xor ( hits-left \"Gone\" ) ( true ) )", 1, SEXP_KNOWN_TRUE},
        // A number first is read, not counted.
        {"( xor 1 ( true ) )", 1, SEXP_KNOWN_TRUE},
        {"( xor 1 )", 0, SEXP_KNOWN_FALSE},
        {"( and-in-sequence 0 ( true ) )", 0, SEXP_KNOWN_FALSE},
        {"( and-in-sequence ( true ) ( true ) )", 1, SEXP_KNOWN_TRUE},
    };
    for (const compare_case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = eval(c.text);
        EXPECT_TRUE(e.error.empty()) << e.error;
        EXPECT_TRUE(e.warnings.empty()) << e.log;
        EXPECT_EQ(e.returned, c.returned);
        EXPECT_EQ(e.stored, c.stored);
    }
}

// A later argument that is not a number makes the comparison false from the
// evaluation after the one in which it became so.
TEST_F(SexpCompare, LaterNotANumberCountsFromTheNextEvaluation)
{
    const int node = formula("( = 0 ( shields-left \"Raider\" ) )");
    EXPECT_EQ(eval(node).returned, 1);
    const auto second = eval(node);
    EXPECT_EQ(second.returned, 0);
    EXPECT_EQ(second.stored, 0);

    const int forever = formula("( = 0 ( hits-left \"Gone\" ) )");
    EXPECT_EQ(eval(forever).returned, 1);
    EXPECT_EQ(eval(forever).stored, SEXP_KNOWN_FALSE);
}

// and-in-sequence in frames: A turns true, then B; or B first.
TEST(SexpAndInSequence, SettlesInTheOrderItsArgumentsTurnTrue)
{
    GameHarness game;
    ASSERT_TRUE(game.start()) << game.load_log();
    // The counter is the frame number.
    game.add_frame_hook("counter", [](GameHarness& h) {
        std::strcpy(Sexp_variables[0].text, std::to_string(h.frame()).c_str());
    });
    const int in_order = game.watch("( and-in-sequence ( > @Counter[0] 1 ) ( > @Counter[0] 2 ) )");
    const int out_of_order = game.watch("( and-in-sequence ( > @Counter[0] 2 ) ( > @Counter[0] 1 ) )");
    game.step(4);

    std::vector<int> stored;
    for (const auto& e : game.history(in_order)) {
        stored.push_back(e.stored);
    }
    // Frame 1 nothing, frame 2 A, frame 3 B too, then for good.
    EXPECT_EQ(stored, (std::vector<int>{0, 0, 1, SEXP_KNOWN_TRUE}));

    stored.clear();
    for (const auto& e : game.history(out_of_order)) {
        stored.push_back(e.stored);
    }
    EXPECT_EQ(stored, (std::vector<int>{0, SEXP_KNOWN_FALSE, SEXP_KNOWN_FALSE, SEXP_KNOWN_FALSE}));
}

} // namespace
