/*
 * Runs the evaluator on small formulas whose operators are replaced by test handlers, and checks
 * both what eval_sexp returns and what it stores in the nodes. A test puts the wanted results in
 * Results and installs scripted_operator, which hands them out and records its calls;
 * passing_operator wraps it where an outer operator is needed. The handlers, counters and log
 * buffers are shared state, so they are reset around each test. Operators without a handler and
 * operators added at run time are covered at the end.
 */
#include "sexp_fixture.h"

#include "sexp/DynamicSEXP.h"
#include "sexp/dynamic_sexp.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "sexp_test_util.h"

#include "osapi/dialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What the test operators return, one value per call, and what they saw.
std::vector<int> Results;
// Counts the calls and is also the position in Results, so resetting it starts the script again.
int Calls = 0;
std::vector<int> Seen_nodes;

// Goes round Results, so a single entry answers every call, and returns SEXP_TRUE when there is
// none. The node it records is the call's first argument, not the operator.
int scripted_operator(int node, int, int)
{
    Seen_nodes.push_back(node);
    const int result = Results.empty() ? SEXP_TRUE : Results[Calls % Results.size()];
    ++Calls;
    return result;
}

// Answers with its first argument's value as eval_sexp returns it, so a decided marker from below
// arrives here as a plain 0 or 1.
int passing_operator(int node, int, int)
{
    return eval_sexp(node);
}

class SexpEval : public sexp_test::PoolTest {
protected:
    // The base set-up has to come first: it saves Kest_running before it is changed here, and its
    // TearDown puts that back.
    void SetUp() override
    {
        PoolTest::SetUp();
        Kest_running = false; // the evaluator reads numbers through caches the editor does not keep
        Results.clear();
        Calls = 0;
        Seen_nodes.clear();
    }

    void TearDown() override
    {
        // Handlers outlast a test, so a code given a handler in this fixture has to be in this
        // list.
        for (int code : {OP_PLUS, OP_MINUS, OP_HAS_TIME_ELAPSED, OP_AND, OP_NOT}) {
            sexp_set_operator_handler(code, nullptr);
        }
        Current_sexp_operator.clear();
        PoolTest::TearDown();
    }
};

} // namespace

TEST_F(SexpEval, AtomsListsAndNothing)
{
    EXPECT_EQ(eval_sexp(-1), 0);
    // Text is read as far as it is a number: "abc" gives 0 and "-4x" gives -4.
    const int root = read("( + 12 abc -4x )");
    EXPECT_EQ(eval_sexp(argument(root, 0)), 12);
    EXPECT_EQ(eval_sexp(argument(root, 1)), 0);
    EXPECT_EQ(eval_sexp(argument(root, 2)), -4);
    EXPECT_TRUE(Current_sexp_operator.empty());
    EXPECT_EQ(Sexp_nodes[argument(root, 0)].value, SEXP_UNKNOWN);

    // A list answers with its operator, and keeps the same stored value.
    sexp_set_operator_handler(OP_PLUS, scripted_operator);
    Results = {SEXP_KNOWN_TRUE};
    const int call = read("( not ( + 1 2 ) )");
    const int list = argument(call, 0);
    // The caller sees a plain 1, while the list node and its operator node both keep the marker
    // SEXP_KNOWN_TRUE.
    EXPECT_EQ(eval_sexp(list), 1);
    EXPECT_EQ(Sexp_nodes[list].value, SEXP_KNOWN_TRUE);
    EXPECT_EQ(Sexp_nodes[Sexp_nodes[list].first].value, SEXP_KNOWN_TRUE);
    EXPECT_EQ(Seen_nodes, std::vector<int>{argument(Sexp_nodes[list].first, 0)});
    EXPECT_TRUE(Current_sexp_operator.empty());
}

TEST_F(SexpEval, DecidedNodesAreNotEvaluatedAgain)
{
    sexp_set_operator_handler(OP_PLUS, scripted_operator);
    Results = {SEXP_KNOWN_FALSE};
    const int root = read("( + 1 2 )");
    EXPECT_EQ(eval_sexp(root), 0);
    EXPECT_EQ(eval_sexp(root), 0);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Sexp_nodes[root].value, SEXP_KNOWN_FALSE);

    // Unless the special argument below it may change the answer.
    const int with_placeholder = read("( + 1 \"<argument>\" )");
    EXPECT_EQ(eval_sexp(with_placeholder), 0);
    EXPECT_EQ(eval_sexp(with_placeholder), 0);
    // One call from the first formula and two from this one, as neither evaluation here may use
    // the stored answer.
    EXPECT_EQ(Calls, 3);
}

TEST_F(SexpEval, StoredValuesFollowTheResults)
{
    sexp_set_operator_handler(OP_PLUS, scripted_operator);
    struct step {
        int result;
        int returned;
        int stored;
    };
    // The steps share one node and their order counts: the first 5, coming after SEXP_NAN, stores
    // SEXP_UNKNOWN, and only the second stores 1. SEXP_KNOWN_TRUE must stay last, because a
    // decided node no longer calls its operator.
    const step steps[] = {
        {SEXP_NAN, 0, SEXP_NAN},
        {5, 5, SEXP_UNKNOWN},
        {5, 5, 1},
        {0, 0, 0},
        {SEXP_CANT_EVALUATE, 0, SEXP_CANT_EVALUATE},
        {SEXP_TRUE, 1, 1},
        {SEXP_KNOWN_TRUE, 1, SEXP_KNOWN_TRUE},
    };
    const int root = read("( + 1 2 )");
    for (const step& s : steps) {
        Results = {s.result};
        Calls = 0;
        EXPECT_EQ(eval_sexp(root), s.returned) << s.result;
        EXPECT_EQ(Sexp_nodes[root].value, s.stored) << s.result;
    }
}

TEST_F(SexpEval, NegativeResultsWherePositiveOnesBelong)
{
    Cmdline_noninteractive = true;
    sexp_set_operator_handler(OP_HAS_TIME_ELAPSED, passing_operator);
    sexp_set_operator_handler(OP_MINUS, scripted_operator);
    sexp_set_operator_handler(OP_NOT, passing_operator);
    // The same -7 is passed to an argument that must be positive and to one that may be negative.
    // The first turns it into 7 with one warning, the second leaves it as it is.
    const int positive = read("( has-time-elapsed ( - 0 7 ) )");
    const int any = read("( not ( - 0 7 ) )");

    Results = {-7};
    SexpLog log;
    int warnings = warning_count;
    EXPECT_EQ(eval_sexp(positive), 7);
    EXPECT_EQ(warning_count, warnings + 1);
    EXPECT_TRUE(log.contains("Parent node has-time-elapsed, argument 1 (value -7) is negative, but is required to be "
                             "positive!"));
    EXPECT_EQ(eval_sexp(any), -7);

    // The reserved markers are no negative numbers.
    Results = {-2147483640};
    warnings = warning_count;
    EXPECT_EQ(eval_sexp(positive), -2147483640);
    EXPECT_EQ(warning_count, warnings);
}

TEST_F(SexpEval, EveryResultIsLoggedWhileAnEventIsLogged)
{
    sexp_set_operator_handler(OP_AND, passing_operator);
    sexp_set_operator_handler(OP_PLUS, scripted_operator);
    std::vector<QRT_string> lines, arguments, variables;
    Current_event_log_buffer = &lines;
    Current_event_log_argument_buffer = &arguments;
    Current_event_log_variable_buffer = &variables;
    Log_current_event = true;

    Results = {9};
    eval_sexp(read("( + 1 2 )"));
    Results = {SEXP_KNOWN_FALSE};
    const int decided = read("( and ( + 1 2 ) )");
    eval_sexp(decided);
    eval_sexp(decided);

    Log_current_event = false;
    // The buffers point at this test's local vectors, so they must be cleared before the test
    // returns.
    Current_event_log_buffer = Current_event_log_argument_buffer = Current_event_log_variable_buffer = nullptr;
    // The second time the decided "+" answers from its stored value, logged
    // all the same.
    EXPECT_EQ(lines, (std::vector<QRT_string>{"+ returned 9", "+ returned -2147483638", "and returned FALSE",
                                              "+ returned -2147483638", "and returned FALSE"}));
    // One call for the 9 and one for the decided "+". The "and" is not decided itself, since
    // passing_operator gives it a plain 0, so it runs again and reaches the stored answer below
    // it.
    EXPECT_EQ(Calls, 2);
}

TEST_F(SexpEval, OperatorsWithoutAnImplementation)
{
    const int root = read("( ai-warp-out 50 )");
    // Makes a reported error arrive as an exception that the test can catch.
    kest::testing::ScopedExceptionMode exceptions;
    try {
        eval_sexp(root);
        FAIL() << "no error";
    } catch (const os::dialogs::ErrorException& error) {
        EXPECT_NE(std::string(error.what()).find("Looking for SEXP operator, found 'ai-warp-out'.\n"), std::string::npos);
    }
}

TEST_F(SexpEval, OperatorsDefinedAtRunTimeEvaluateThemselves)
{
    // Adds 40 to the count, so that a call without arguments gives 40 and cannot be mistaken for
    // the 0 of a node that was not evaluated.
    class counting_operator : public sexp::DynamicSEXP {
    public:
        counting_operator() : DynamicSEXP("count-args") {}
        void initialize() override {}
        int min_argument_count() const override { return 0; }
        int max_argument_count() const override { return 5; }
        int argument_type(int) const override { return SEXP_ARG_NUMBER; }
        int evaluate(int node) override
        {
            int count = 0;
            // Arguments are chained through rest and end at -1, which is also what a call without
            // arguments passes in.
            for (; node != -1; node = Sexp_nodes[node].rest) {
                ++count;
            }
            return 40 + count;
        }
        int return_type() const override { return SEXP_RET_NUMBER; }
        int subcategory() const override { return -1; }
        int category() const override { return OP_CATEGORY_ARITHMETIC; }
    };

    // Adding an operator changes the shared operator table, so it is done in a child process and
    // the other tests do not see it.
    sexp_test::run_in_child([this] {
        ASSERT_GE(dynamic_sexp_add(std::make_unique<counting_operator>()), 0);
        EXPECT_EQ(eval_sexp(read("( count-args 1 2 3 )")), 43);
        EXPECT_EQ(eval_sexp(read("( count-args )")), 40);
    });
}
