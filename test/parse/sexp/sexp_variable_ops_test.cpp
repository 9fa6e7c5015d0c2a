// Variable and text operators in the game harness: what they store in the
// fixture's number variable "Counter" (slot 0) and string variable "Leader"
// (slot 1), the bounds they keep, and names that are no variable at all.
#include "sexp_game_fixture.h"

#include "parse/sexp/sexp_variables.h"

#include "network/multi.h"

#include <cstring>
#include <string>

using kest::testing::FormulaEvaluation;
using sexp_game_test::SharedGame;

namespace {

// The mission is loaded once for the suite, so what one test stores would still be there in the
// next. Both variables are put back to known values before each test.
class VariableOps : public SharedGame
{
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        std::strcpy(Sexp_variables[0].text, "0");
        std::strcpy(Sexp_variables[1].text, "Alpha 1");
        // Cleared so that a test that finds the flag set knows its own operator set it.
        Sexp_variables[0].type &= ~SEXP_VARIABLE_MODIFIED;
        Sexp_variables[1].type &= ~SEXP_VARIABLE_MODIFIED;
    }

    // Numbers are kept as text in the slot, so the tests compare strings even for the number
    // variable.
    static std::string counter() { return Sexp_variables[0].text; }
    static std::string leader() { return Sexp_variables[1].text; }
};

TEST_F(VariableOps, ModifyVariableStoresNumbersAndTexts)
{
    // The inner sum is worked out first and its result is written as text.
    EXPECT_EQ(eval("( modify-variable @Counter[0] ( + 2 3 ) )").stored, SEXP_TRUE);
    EXPECT_EQ(counter(), "5");
    EXPECT_TRUE(Sexp_variables[0].type & SEXP_VARIABLE_MODIFIED);
    // A special value is stored as the truth value it stands for.
    eval("( modify-variable @Counter[0] ( hits-left \"Raider\" ) )");
    // The variable held "5" before, so "0" shows that a value was really written.
    EXPECT_EQ(counter(), "0");
    eval("( modify-variable \"@Leader[Alpha 1]\" \"Courier\" )");
    EXPECT_EQ(leader(), "Courier");
    // A value naming a variable with '$' gets that variable's value.
    eval("( modify-variable \"@Leader[Alpha 1]\" \"x$Counter\" )");
    // Counter holds "0" from the step above, which gives "x" + "0". The text in brackets after
    // Leader still says "Alpha 1" although the variable has changed since: it need not match the
    // current value.
    EXPECT_EQ(leader(), "x0");
    eval("( modify-variable-xstr \"@Leader[Alpha 1]\" \"Gunship\" -1 )");
    EXPECT_EQ(leader(), "Gunship");
    // The text is refused for a number variable, and Counter keeps its value.
    EXPECT_TRUE(eval("( modify-variable-xstr @Counter[0] \"Gunship\" -1 )")
                    .warned("Variable for modify-variable-xstr has to be a string variable!"));
    EXPECT_EQ(counter(), "0");
}

TEST_F(VariableOps, OnAClientOnlyTheHostChangesVariables)
{
    // A multiplayer game without a local player stands for a machine that is not the host.
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    Net_player = nullptr;
    for (const char* text : {"( modify-variable @Counter[0] 9 )", "( int-to-string 9 \"@Leader[Alpha 1]\" )",
                             "( string-concatenate \"a\" \"b\" \"@Leader[Alpha 1]\" )"}) {
        SCOPED_TRACE(text);
        // The operators report success even though they leave the variables alone, so the stored
        // values have to be checked separately below.
        EXPECT_EQ(eval(text).stored, SEXP_TRUE);
    }
    // The mode is global and must be put back, or later tests would run as a multiplayer client
    // too.
    Game_mode = GM_NORMAL | GM_IN_MISSION;
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(leader(), "Alpha 1");
}

TEST_F(VariableOps, TextsAreBoundedAndNumbersWrittenOut)
{
    const std::string twenty_a(20, 'a');
    const std::string twenty_b(20, 'b');
    const FormulaEvaluation joined =
        eval("( string-concatenate \"" + twenty_a + "\" \"" + twenty_b + "\" \"@Leader[Alpha 1]\" )");
    // 31 characters are kept: all 20 of the first text and 31 - 20 = 11 of the second.
    EXPECT_EQ(leader(), twenty_a + std::string(11, 'b'));
    // Stops the test here if there is no warning, since the next check reads the first element.
    ASSERT_EQ(joined.warnings.size(), 1u);
    EXPECT_EQ(joined.warnings[0], "Concatenated string '" + twenty_a + twenty_b +
                                      "' has 40 characters, but the maximum is 31.  The string will be truncated.");

    eval("( int-to-string ( - 0 12 ) \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "-12");
    // Unlike modify-variable, which stores "0" for the same special value, this operator writes it
    // out as "NaN".
    eval("( int-to-string ( hits-left \"Raider\" ) \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "NaN");
    EXPECT_TRUE(
        eval("( int-to-string 4 @Counter[0] )").warned("Cannot assign a string to a non-string variable Counter!"));
    EXPECT_EQ(counter(), "0");

    EXPECT_EQ(eval("( string-get-length \"Gunship\" )").returned, 7);
    // Leader still holds "NaN" from the step above, hence 3: the length is that of the variable's
    // value, not of its name. Moving this check changes the result.
    EXPECT_EQ(eval("( string-get-length \"@Leader[Alpha 1]\" )").returned, 3);
}

TEST_F(VariableOps, VariablesByIndex)
{
    // Written straight into the slot, to show that the operator turns the text into a number when
    // it reads it.
    std::strcpy(Sexp_variables[0].text, "17");
    EXPECT_EQ(eval("( get-variable-by-index 0 )").returned, 17);
    // 250 is the first index past the end, as the last slot is 249. It gives 0 and a warning.
    const FormulaEvaluation outside = eval("( get-variable-by-index 250 )");
    EXPECT_EQ(outside.returned, 0);
    EXPECT_EQ(outside.stored, SEXP_FALSE);
    ASSERT_EQ(outside.warnings.size(), 1u);
    EXPECT_EQ(outside.warnings[0],
              "get-variable-by-index: sexp variable index 250 out of range!  min is 0; max is 249");
    // Slot 1 is in range but holds a string, which cannot be returned as a number. This goes to
    // the log, not to the warnings.
    const FormulaEvaluation text = eval("( get-variable-by-index 1 )");
    EXPECT_EQ(text.stored, SEXP_NAN_FOREVER);
    EXPECT_TRUE(text.logged("warning: variable 1 is a string but it is not possible to return a string value through "
                            "a sexp!\n"));
    // An index within the range whose slot holds no variable is a case of its own, with its own
    // log line.
    EXPECT_TRUE(eval("( get-variable-by-index 200 )")
                    .logged("warning: retrieving a value from a sexp variable which is not in use!\n"));
    // An index that is itself not a number is passed on as such and not used to look up a slot.
    EXPECT_EQ(eval("( get-variable-by-index ( hits-left \"Raider\" ) )").stored, SEXP_NAN);
}

// A supplied argument may put any name where a variable belongs: nothing is
// stored and the name is warned about.
TEST_F(VariableOps, NamesThatAreNoVariableStoreNothing)
{
    // The argument "Nothing" takes the place of "<argument>" when the action runs, so the bad name
    // is met during evaluation. Each of the four operators that store has to cope with it.
    for (const char* action :
         {"( modify-variable \"<argument>\" 5 )", "( int-to-string 5 \"<argument>\" )",
          "( string-concatenate \"a\" \"b\" \"<argument>\" )", "( modify-variable-xstr \"<argument>\" \"a\" -1 )"}) {
        SCOPED_TRACE(action);
        const FormulaEvaluation e =
            eval(std::string("( when-argument ( any-of \"Nothing\" ) ( true ) ") + action + " )");
        // A bad name must lead to a warning and not to an error that ends the evaluation.
        EXPECT_TRUE(e.error.empty()) << e.error;
        EXPECT_TRUE(e.warned("'Nothing' is not a mission variable; nothing was stored.")) << e.log;
    }
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(leader(), "Alpha 1");
}

TEST_F(VariableOps, DebugReportsTheTextWithVariableValues)
{
    // With "ab" in slot 3 and "a" in slot 7, "$ab" is a's value then "b".
    sexp_add_variable("A", "a", SEXP_VARIABLE_STRING, 7);
    sexp_add_variable("AB", "ab", SEXP_VARIABLE_STRING, 3);
    // The value of cost looks like a reference to the variable a. It comes out as "$a" below, so
    // text that has been put in is not searched again.
    sexp_add_variable("$a", "cost", SEXP_VARIABLE_STRING, 9);
    const FormulaEvaluation e = eval("( debug ( true ) \"$ab costs $cost\" )");
    EXPECT_EQ(e.stored, SEXP_TRUE);
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Ab costs $a");
    // A mission message of that name gives its text.
    EXPECT_TRUE(eval("( debug ( false ) \"welcome\" )").warned("Welcome, Alpha 1."));
    // The suite shares the variable table, so the three slots filled here are emptied again for
    // the tests that follow.
    for (int slot : {3, 7, 9}) {
        Sexp_variables[slot] = sexp_variable();
    }
}

} // namespace
