// Argument suppliers and conditionals in the game harness: which arguments a
// supplier collects, in what order the actions run for them, the validity
// marks, the two loop orders and the event log's argument lines. The action
// "debug" stands in for any action here: it notes what its argument reads.
#include "sexp_game_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_special_arguments.h"

#include "mod_table/mod_table.h"

#include <string>
#include <vector>

using sexp_game_test::SharedGame;

namespace {

std::vector<std::string> Noted;

int note_argument(int node, int, int)
{
    if (node < 0) {
        Noted.emplace_back();
    } else if (Sexp_nodes[node].first != -1) {
        Noted.push_back(std::to_string(eval_sexp(node)));
    } else {
        Noted.emplace_back(CTEXT(node));
    }
    return SEXP_TRUE;
}

// Not a number for "b", true for the others.
int b_is_not_a_number(int node, int, int)
{
    return std::string(CTEXT(node)) == "b" ? SEXP_NAN : SEXP_TRUE;
}

class SexpArguments : public SharedGame {
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        Noted.clear();
        stand_in(OP_DEBUG, note_argument);
        stand_in(OP_SHIELDS_LEFT, b_is_not_a_number);
        m_reversed = Reversed_argument_loops;
    }
    void TearDown() override
    {
        Reversed_argument_loops = m_reversed;
        SharedGame::TearDown();
    }

    // The arguments noted by one evaluation of the formula.
    static std::vector<std::string> noted_by(const std::string& text, kest::testing::FormulaEvaluation* out = nullptr)
    {
        Noted.clear();
        const auto e = eval(text);
        EXPECT_TRUE(e.error.empty()) << e.error;
        if (out != nullptr) {
            *out = e;
        }
        return Noted;
    }

    using texts = std::vector<std::string>;

private:
    bool m_reversed = false;
};

TEST_F(SexpArguments, CountersSupplyTheirNumbers)
{
    EXPECT_EQ(noted_by("( when-argument ( for-counter 0 10 3 ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"0", "3", "6", "9"}));
    EXPECT_EQ(noted_by("( when-argument ( for-counter 0 10 2 ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"0", "2", "4", "6", "8", "10"}));
    EXPECT_EQ(noted_by("( when-argument ( for-counter 3 1 ) ( true ) ( debug \"<argument>\" ) )"), texts{});
    EXPECT_EQ(noted_by("( when-argument ( for-counter 3 1 -1 ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"3", "2", "1"}));
    // The count stops at the integer limits instead of wrapping.
    EXPECT_EQ(noted_by("( when-argument ( for-counter 2147483640 2147483647 3 ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"2147483640", "2147483643", "2147483646"}));
    EXPECT_EQ(
        noted_by("( when-argument ( for-counter -2147483641 -2147483648 -4 ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"-2147483641", "-2147483645"}));

    struct bad_counter {
        const char* counter;
        const char* warning;
    };
    const bad_counter bad[] = {
        {"10 0", "The counter cannot complete with the given values!  (start=10, stop=0, increment=1)"},
        {"5 5", "The counter start and stop values are identical!  (start=5, stop=5, increment=1)"},
        {"0 10 0", "A counter increment of 0 is illegal!  (start=0, stop=10, increment=0)"},
        {"0 10 -1", "The counter cannot complete with the given values!  (start=0, stop=10, increment=-1)"},
    };
    for (const bad_counter& b : bad) {
        SCOPED_TRACE(b.counter);
        kest::testing::FormulaEvaluation e;
        const auto noted = noted_by(
            std::string("( when-argument ( for-counter ") + b.counter + " ) ( true ) ( debug \"<argument>\" ) )", &e);
        EXPECT_TRUE(noted.empty());
        ASSERT_EQ(e.warnings.size(), 1u) << e.log;
        EXPECT_EQ(e.warnings[0], b.warning);
        EXPECT_EQ(e.stored, SEXP_KNOWN_FALSE);
    }
}

TEST_F(SexpArguments, SuppliersCollectTheArgumentsThatSatisfyTheCondition)
{
    // first-of keeps the last ones up to its cap, -1 keeping all.
    EXPECT_EQ(noted_by("( when-argument ( first-of 2 a b c ) ( true ) ( debug \"<argument>\" ) )"), (texts{"b", "c"}));
    EXPECT_EQ(noted_by("( when-argument ( first-of -1 a b c ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"a", "b", "c"}));
    EXPECT_EQ(noted_by("( when-argument ( first-of 0 a b c ) ( true ) ( debug \"<argument>\" ) )"), texts{});

    kest::testing::FormulaEvaluation e;
    EXPECT_EQ(noted_by("( when-argument ( any-of a b c ) ( string-equals \"<argument>\" \"b\" ) "
                       "( debug \"<argument>\" ) )",
                  &e),
        texts{"b"});
    EXPECT_EQ(e.stored, 1);
    EXPECT_EQ(noted_by("( when-argument ( any-of a b c ) ( string-equals \"<argument>\" \"z\" ) "
                       "( debug \"<argument>\" ) )",
                  &e),
        texts{});
    EXPECT_EQ(e.stored, 0);
    // Every candidate known false settles the conditional.
    noted_by("( when-argument ( any-of a b c ) ( false ) ( debug \"<argument>\" ) )", &e);
    EXPECT_EQ(e.stored, SEXP_KNOWN_FALSE);

    // A candidate that is not a number counts neither way.
    EXPECT_EQ(noted_by("( when-argument ( every-of a b c ) ( shields-left \"<argument>\" ) ( debug \"<argument>\" ) )",
                  &e),
        (texts{"a", "c"}));
    EXPECT_EQ(e.stored, 1);
    noted_by("( when-argument ( every-of a b c ) ( string-equals \"<argument>\" \"b\" ) ( debug \"<argument>\" ) )",
        &e);
    EXPECT_EQ(e.stored, 0);

    struct number_case {
        const char* count;
        int stored;
    };
    for (const number_case& c : {number_case{"1", 1}, number_case{"2", 0}, number_case{"0", 1}, number_case{"-3", 1},
             number_case{"4", SEXP_KNOWN_FALSE}}) {
        SCOPED_TRACE(c.count);
        noted_by(std::string("( when-argument ( number-of ") + c.count +
                     " a b c ) ( string-equals \"<argument>\" \"b\" ) ( do-nothing ) )",
            &e);
        EXPECT_EQ(e.stored, c.stored);
    }
}

TEST_F(SexpArguments, InvalidArgumentsAreSkippedUntilValidatedAgain)
{
    // Each evaluation invalidates the argument in hand, so the second one has
    // nothing left to test.
    const int node = formula("( when-argument ( any-of a b c ) ( string-equals \"<argument>\" \"b\" ) "
                             "( debug \"<argument>\" ) ( invalidate-argument \"<argument>\" ) )");
    Noted.clear();
    EXPECT_EQ(eval(node).stored, 1);
    EXPECT_EQ(Noted, texts{"b"});
    const int supplier = Sexp_nodes[Sexp_nodes[node].rest].first;
    const int a = Sexp_nodes[supplier].rest;
    const int b = Sexp_nodes[a].rest;
    EXPECT_TRUE(Sexp_nodes[a].flags & SEXP_NODE_ARG_VALID);
    EXPECT_FALSE(Sexp_nodes[b].flags & SEXP_NODE_ARG_VALID);
    Noted.clear();
    EXPECT_EQ(eval(node).stored, 0);
    EXPECT_TRUE(Noted.empty());

    // All invalid: nothing is tested, and the supplier is known false.
    const int all = formula("( when-argument ( any-of a b ) ( true ) ( invalidate-all-arguments ) )");
    EXPECT_EQ(eval(all).stored, 1);
    EXPECT_EQ(eval(all).stored, SEXP_KNOWN_FALSE);

    // validate-argument flips one duplicate per given argument; num-valid-arguments counts.
    const int counted = formula("( when-argument ( any-of a a b ) ( true ) ( invalidate-all-arguments ) "
                                "( validate-argument a ) ( debug ( num-valid-arguments ) ) )");
    Noted.clear();
    eval(counted);
    EXPECT_EQ(Noted, texts{"1"});
}

TEST_F(SexpArguments, RandomOfKeepsItsFirstChoice)
{
    const int node = formula("( when-argument ( random-of a b c d e ) ( true ) ( debug \"<argument>\" ) )");
    Noted.clear();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(eval(node).stored, 1);
    }
    ASSERT_EQ(Noted.size(), 8u);
    for (const std::string& n : Noted) {
        EXPECT_EQ(n, Noted[0]);
    }

    // Invalidated, the choice stays made and the supplier false.
    const int dropped = formula("( when-argument ( random-of a b c ) ( true ) ( debug \"<argument>\" ) "
                                "( invalidate-argument \"<argument>\" ) )");
    Noted.clear();
    EXPECT_EQ(eval(dropped).stored, 1);
    EXPECT_EQ(eval(dropped).stored, 0);
    EXPECT_EQ(eval(dropped).stored, 0);
    EXPECT_EQ(Noted.size(), 1u);

    // in-sequence takes the first valid one, the last one at the end.
    const int sequence = formula("( when-argument ( in-sequence a b ) ( true ) ( debug \"<argument>\" ) "
                                 "( invalidate-argument \"<argument>\" ) )");
    Noted.clear();
    for (int i = 0; i < 3; ++i) {
        eval(sequence);
    }
    EXPECT_EQ(Noted, (texts{"a", "b"}));
}

TEST_F(SexpArguments, ShipCollectionsListTheShipsOfTheMission)
{
    // The fixture's wedges in the order they were made (Beta 2 flies the Mk2,
    // the hostile Raider is still to arrive).
    EXPECT_EQ(noted_by("( when-argument ( for-ship-class \"Fixture Wedge\" ) ( true ) ( debug \"<argument>\" ) )"),
        (texts{"Courier", "Alpha 1", "Alpha 2", "Beta 1"}));
    EXPECT_EQ(noted_by("( when-argument ( for-ship-team \"hostile\" ) ( true ) ( debug \"<argument>\" ) )"), texts{});
    kest::testing::FormulaEvaluation e;
    noted_by("( when-argument ( for-ship-class \"No Such Class\" ) ( true ) ( debug \"<argument>\" ) )", &e);
    EXPECT_EQ(e.stored, SEXP_KNOWN_FALSE);
    // The player's ship alone outside a network game.
    EXPECT_EQ(noted_by("( when-argument ( for-players ) ( true ) ( debug \"<argument>\" ) )"), texts{"Alpha 1"});
}

TEST_F(SexpArguments, ConditionalsRunTheirActions)
{
    kest::testing::FormulaEvaluation e;
    EXPECT_EQ(noted_by("( if-then-else ( = 1 2 ) ( debug \"then\" ) ( debug \"else 1\" ) ( debug \"else 2\" ) )", &e),
        (texts{"else 1", "else 2"}));
    EXPECT_EQ(e.stored, 1);
    EXPECT_EQ(noted_by("( if-then-else ( false ) ( debug \"then\" ) ( debug \"else\" ) )", &e), texts{"else"});
    EXPECT_EQ(e.stored, SEXP_KNOWN_FALSE);
    EXPECT_EQ(noted_by("( if-then-else ( = 1 1 ) ( debug \"then\" ) ( debug \"else\" ) )", &e), texts{"then"});
    EXPECT_EQ(noted_by("( when ( = 1 2 ) ( debug \"never\" ) )", &e), texts{});
    EXPECT_EQ(e.stored, 0);

    // A nested conditional sees one argument at a time.
    EXPECT_EQ(noted_by("( when-argument ( any-of a b ) ( true ) ( when ( true ) ( debug \"<argument>\" ) ) )"),
        (texts{"a", "b"}));
    // do-for-valid-arguments runs its actions once per argument, and none when
    // it names the argument itself.
    EXPECT_EQ(noted_by("( when-argument ( any-of a b ) ( true ) ( do-for-valid-arguments ( debug \"x\" ) ) )"),
        (texts{"x", "x"}));
    EXPECT_EQ(
        noted_by("( when-argument ( any-of a b ) ( true ) ( do-for-valid-arguments ( debug \"<argument>\" ) ) )", &e),
        texts{});
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "<Argument> used within do-for-valid-arguments SEXP. Skipping entire SEXP");
}

TEST_F(SexpArguments, LoopOrders)
{
    const char* const formula_text = "( when-argument ( any-of a b c ) ( true ) ( debug \"<argument>\" ) "
                                     "( debug \"once\" ) )";
    Reversed_argument_loops = false;
    EXPECT_EQ(noted_by(formula_text), (texts{"a", "b", "c", "once"}));
    Reversed_argument_loops = true;
    EXPECT_EQ(noted_by(formula_text), (texts{"a", "once", "b", "c"}));

    // True with no applicable argument: the reversed loop runs nothing.
    const char* const none_text = "( when-argument ( every-of b ) ( shields-left \"<argument>\" ) "
                                  "( debug \"<argument>\" ) ( debug \"once\" ) )";
    Reversed_argument_loops = true;
    EXPECT_EQ(noted_by(none_text), texts{});
    Reversed_argument_loops = false;
    EXPECT_EQ(noted_by(none_text), texts{"once"});
}

TEST_F(SexpArguments, TheEventLogListsTheArguments)
{
    std::vector<QRT_string> lines, arguments, variables;
    Current_event_log_buffer = &lines;
    Current_event_log_argument_buffer = &arguments;
    Current_event_log_variable_buffer = &variables;
    Log_current_event = true;
    noted_by("( when-argument ( any-of a b c ) ( string-equals \"<argument>\" \"c\" \"a\" ) ( do-nothing ) )");
    noted_by("( when-argument ( any-of a b c ) ( true ) ( do-nothing ) )");
    Log_current_event = false;
    Current_event_log_buffer = Current_event_log_argument_buffer = Current_event_log_variable_buffer = nullptr;

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "when-argument returned TRUE for the following arguments\nc\nb\na");
    EXPECT_TRUE(arguments.empty());
}

} // namespace
