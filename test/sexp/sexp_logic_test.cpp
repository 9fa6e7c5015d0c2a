// Logic, arithmetic, bits and the list forms, evaluated in the game harness:
// how values and the known and not-a-number markers travel up a formula.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"

#include <climits>
#include <cstring>
#include <string>

using sexp_game_test::never_a_number;
using sexp_game_test::not_a_number;
using sexp_game_test::SharedGame;

namespace {

// Replaces two operators for each test, so formulas can ask for either kind of missing number
// whatever the mission holds. SharedGame's TearDown takes the handlers out again.
class SexpLogic : public SharedGame {
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        stand_in(OP_SHIELDS_LEFT, not_a_number);
        stand_in(OP_HITS_LEFT, never_a_number);
    }
};

// Expected results of one formula. Leaving warning null is itself a check, that no warning is
// given at all; leaving log null checks that no line about INT_MAX or INT_MIN is written.
struct formula_case {
    const char* text;
    int returned;
    int stored;
    const char* warning = nullptr; // a warning the evaluation must give
    const char* log = nullptr;     // a log line it must write
};

TEST_F(SexpLogic, ValuesAndMarkersTravelUpFormulas)
{
    const int NAN_ = SEXP_NAN;
    // The returned number and the value stored at the root differ: ( + 1 2 3 ) returns 6 but
    // stores 1, as the root keeps only whether the result was nonzero. So ( * 65536 65536 ), which
    // is 2^32 and wraps to 0, stores 0. Missing numbers return 0 and show up in the stored marker
    // alone. Among the edges, averages round halves upward (1.5 to 2, -1.5 to -1), bitwise-not
    // clears the sign bit (so 0 gives INT_MAX), and pow -2 31 is exactly INT_MIN and therefore
    // logs nothing, unlike pow -2 33.
    const formula_case cases[] = {
        // Truth values and logic.
        {"( true )", 1, SEXP_KNOWN_TRUE},
        {"( false )", 0, SEXP_KNOWN_FALSE},
        {"( do-nothing )", 1, 1},
        {"( and ( true ) ( false ) )", 0, SEXP_KNOWN_FALSE},
        {"( and ( true ) ( true ) )", 1, SEXP_KNOWN_TRUE},
        {"( and ( true ) 1 )", 1, 1},
        {"( and 1 ( hits-left \"Gone\" ) )", 0, SEXP_KNOWN_FALSE},
        {"( or ( false ) ( is-nan ( hits-left \"Gone\" ) ) )", 1, SEXP_KNOWN_TRUE},
        {"( or ( false ) ( false ) )", 0, SEXP_KNOWN_FALSE},
        // Never-a-number is no known false for or.
        {"( or ( false ) ( hits-left \"Gone\" ) )", 0, 0},
        {"( not ( shields-left \"Raider\" ) )", 1, 1},
        {"( not ( false ) )", 1, SEXP_KNOWN_TRUE},
        {"( not ( true ) )", 0, SEXP_KNOWN_FALSE},
        {"( not ( hits-left \"Gone\" ) )", 1, SEXP_KNOWN_TRUE},
        {"( not 0 )", 1, 1},
        {"( not 3 )", 0, 0},
        // Arithmetic: folding, truncation, wrapping, division by zero.
        {"( + 1 2 3 )", 6, 1},
        {"( - 10 3 2 )", 5, 1},
        {"( * 65536 65536 )", 0, 0},
        {"( + 2147483647 1 )", INT_MIN, 1},
        {"( / 7 -2 )", -3, 1},
        {"( mod -7 2 )", -1, 1},
        {"( / 5 0 )", 0, NAN_,
            "Division by zero in sexp. Please check all uses of the / operator for possible causes.\n"},
        {"( mod 5 0 )", 0, NAN_,
            "Modulo by zero in sexp. Please check all uses of the % operator for possible causes.\n"},
        {"( / -2147483648 -1 )", INT_MIN, 1},
        {"( mod -2147483648 -1 )", 0, 0},
        {"( + ( shields-left \"Raider\" ) 1 )", 0, NAN_},
        {"( * 2 ( hits-left \"Gone\" ) )", 0, SEXP_NAN_FOREVER},
        {"( abs -5 )", 5, 1},
        {"( abs -2147483648 )", INT_MIN, 1},
        {"( abs ( shields-left \"Raider\" ) )", 0, NAN_},
        {"( signum -9 )", -1, 1},
        {"( min 3 1 2 )", 1, 1},
        {"( max 3 1 2 )", 3, 1},
        {"( max 1 ( hits-left \"Gone\" ) )", 0, SEXP_NAN_FOREVER},
        {"( avg 1 2 )", 2, 1},
        {"( avg -1 -2 )", -1, 1},
        {"( pow 2 31 )", INT_MAX, 1, nullptr, "Power function pow(2, 31) is greater than INT_MAX!  Returning INT_MAX."},
        {"( pow -2 31 )", INT_MIN, 1},
        {"( pow -2 33 )", INT_MIN, 1, nullptr, "Power function pow(-2, 33) is less than INT_MIN!  Returning INT_MIN."},
        {"( pow 3 4 )", 81, 1},
        {"( pow 1 100 )", 1, 1},
        {"( pow 7 0 )", 1, 1},
        {"( pow 0 5 )", 0, 0},
        {"( pow 0 0 )", 0, NAN_,
            "Zero raised to the power of zero in sexp. Please check all uses of the power operator for possible "
            "causes.\n"},
        {"( pow 3 -1 )", 0, 0, "Power function pow(3, -1) attempted to raise to a negative power!"},
        {"( is-nan 5 )", 0, SEXP_KNOWN_FALSE},
        {"( is-nan ( shields-left \"Raider\" ) )", 1, 1},
        {"( is-nan ( true ) )", 0, SEXP_KNOWN_FALSE},
        {"( is-nan ( + 1 1 ) )", 0, 0},
        {"( nan-to-number ( shields-left \"Raider\" ) )", 0, 0},
        {"( nan-to-number ( + 3 4 ) )", 7, 1},
        {"( nan-to-number 9 )", 9, 1},
        // Bits.
        {"( bitwise-not 0 )", INT_MAX, 1},
        {"( bitwise-not -1 )", 0, 0},
        {"( bitwise-and 12 10 )", 8, 1},
        {"( bitwise-or 12 10 )", 14, 1},
        {"( bitwise-xor 12 10 )", 6, 1},
        {"( set-bit 5 40 )", 5, 1},
        {"( set-bit 0 31 )", INT_MIN, 1},
        {"( unset-bit 7 1 )", 5, 1},
        {"( is-bit-set 5 2 )", 1, 1},
        {"( is-bit-set 5 32 )", 0, 0},
        {"( is-bit-set ( hits-left \"Gone\" ) 1 )", 0, SEXP_KNOWN_FALSE},
        // List forms.
        {"( cond ( ( false ) 1 ) ( ( true ) 2 3 ) )", 3, 1},
        {"( cond ( ( false ) 1 ) ( ( + 1 1 ) 2 ) )", 2, 1},
        {"( perform-actions ( + 2 3 ) ( do-nothing ) )", 5, 1},
        {"( perform-actions 4 ( do-nothing ) )", 0, 0},
        {"( functional-if-then-else ( true ) 4 5 )", 4, 1},
        {"( functional-if-then-else ( false ) 4 5 )", 5, 1},
        {"( functional-if-then-else ( true ) ( shields-left \"Raider\" ) 5 )", 0, NAN_},
    };
    for (const formula_case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto e = eval(c.text);
        EXPECT_TRUE(e.error.empty()) << e.error;
        EXPECT_EQ(e.returned, c.returned);
        EXPECT_EQ(e.stored, c.stored);
        if (c.warning != nullptr) {
            // Fatal, because the next line indexes the first warning.
            ASSERT_EQ(e.warnings.size(), 1u) << e.log;
            EXPECT_EQ(e.warnings[0], c.warning);
        } else {
            EXPECT_TRUE(e.warnings.empty()) << e.log;
        }
        if (c.log != nullptr) {
            EXPECT_TRUE(e.logged(c.log)) << e.log;
        } else {
            // The fragment matches both INT_MAX and INT_MIN, so a power held at either end without
            // the case expecting it fails here.
            EXPECT_FALSE(e.logged("INT_M")) << e.log;
        }
    }
}

// A decided argument decides the operator, which is then not evaluated again.
TEST_F(SexpLogic, DecidedFormulasStayDecided)
{
    // Static so that the lambda below can count without capturing anything. It is set to zero
    // separately because a static keeps its value if the test is run again in the same process.
    static int calls = 0;
    calls = 0;
    stand_in(OP_MISSION_TIME, [](int, int, int) {
        ++calls;
        return SEXP_KNOWN_FALSE;
    });
    // The node is kept and evaluated twice. Evaluating the text again would build a new formula
    // that has no decision stored yet.
    const int node = formula("( and ( mission-time ) ( + 1 1 ) )");
    EXPECT_EQ(eval(node).stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(eval(node).stored, SEXP_KNOWN_FALSE);
    // The first evaluation ran the handler and stored known false at the root; the second answered
    // from that without reaching mission-time.
    EXPECT_EQ(calls, 1);
}

TEST_F(SexpLogic, RandKeepsItsNumberInItsFirstArgument)
{
    const int node = formula("( rand 1 10 )");
    const auto first = eval(node);
    EXPECT_GE(first.returned, 1);
    EXPECT_LE(first.returned, 10);
    const int low = argument(node, 0);
    // The drawn number replaces the lower bound: if 7 is drawn, the argument's text turns from "1"
    // to "7", and the fixed marker in its value makes later evaluations return 7 instead of
    // drawing again.
    EXPECT_EQ(std::string(Sexp_nodes[low].text), std::to_string(first.returned));
    EXPECT_EQ(Sexp_nodes[low].value, SEXP_NUMBER_FIXED);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(eval(node).returned, first.returned);
    }

    // Seeded, rand-multiple repeats its sequence and advances its seed.
    const int a = formula("( rand-multiple 1 1000000 77 )");
    const int b = formula("( rand-multiple 1 1000000 77 )");
    // Two separate formulas with equal seeds are needed, since evaluating one of them changes its
    // own seed argument. Both must draw the same number and move on from 77 to the same next seed,
    // while the lower bound, unlike with rand, stays as written.
    EXPECT_EQ(eval(a).returned, eval(b).returned);
    EXPECT_STRNE(Sexp_nodes[argument(a, 2)].text, "77");
    EXPECT_STREQ(Sexp_nodes[argument(a, 2)].text, Sexp_nodes[argument(b, 2)].text);
    EXPECT_STREQ(Sexp_nodes[argument(a, 0)].text, "1");

    // The widest range is taken in 64 bits instead of dividing by zero.
    for (int i = 0; i < 10; ++i) {
        // The range holds 2^32 numbers, a count that becomes 0 in 32 bits.
        const auto wide = eval("( rand-multiple -2147483648 2147483647 )");
        EXPECT_TRUE(wide.error.empty());
    }
    EXPECT_EQ(eval("( rand 5 5 )").returned, 5);
    // With the upper bound below the lower one, the lower bound is returned.
    EXPECT_EQ(eval("( rand-multiple 9 3 )").returned, 9);
}

// A variable as rand's first argument keeps naming its variable.
TEST_F(SexpLogic, RandLeavesAVariableReferenceAlone)
{
    const int node = formula("( rand @Counter[0] 3 )");
    ASSERT_GE(node, 0);
    const int low = argument(node, 0);
    // Copied into a string, because the node's text could be overwritten in place and a kept
    // pointer would then compare equal to itself.
    const std::string before = Sexp_nodes[low].text;
    const int value = eval(node).returned;
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 3);
    EXPECT_EQ(Sexp_nodes[low].text, before);
    // Without the fixed marker, the argument is still read as a variable and not as an earlier
    // draw.
    EXPECT_NE(Sexp_nodes[low].value, SEXP_NUMBER_FIXED);
}

} // namespace
