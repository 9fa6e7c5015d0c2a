// One game harness shared by the tests of a suite: the fixture mission loaded
// once, formulas evaluated against it. Tests that change the world or step
// frames start a harness of their own instead (OwnGame), and check tables
// of formulas and their values.
#pragma once

#include "game_harness.h"

#include "network/multi_sexp.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sexp_game_test {

// Stand-ins for operators whose answer is not a number now, or never.
inline int not_a_number(int, int, int)
{
    return SEXP_NAN;
}

inline int never_a_number(int, int, int)
{
    return SEXP_NAN_FOREVER;
}

// A formula and what evaluating it returns and then stores at its root.
struct value_case {
    const char* text;
    int returned;
    int stored;
};

// A formula and what evaluating it stores at its root.
struct stored_case {
    const char* text;
    int stored;
};

// A game harness of the test's own, started on mission(): the fixture
// mission unless a suite gives another.
class OwnGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.start(mission())) << game.load_log(); }

    virtual std::string mission() const { return kest::testing::GameHarness::fixture_mission(); }

    // Each case's formula evaluated without an error: what it returned and
    // stored.
    void expect_values(const std::vector<value_case>& cases)
    {
        for (const value_case& c : cases) {
            SCOPED_TRACE(c.text);
            const kest::testing::FormulaEvaluation e = evaluate_case(c.text);
            EXPECT_EQ(e.returned, c.returned);
            EXPECT_EQ(e.stored, c.stored);
        }
    }
    // Each case's formula evaluated without an error: what it stored.
    void expect_stored(const std::vector<stored_case>& cases)
    {
        for (const stored_case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(evaluate_case(c.text).stored, c.stored);
        }
    }

    kest::testing::GameHarness game;

private:
    kest::testing::FormulaEvaluation evaluate_case(const char* text)
    {
        kest::testing::FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << e.error;
        return e;
    }
};

// Actions on a game of the case's own, which may have made it a host: the case
// ends as a single-player game with no records pending.
class OwnGameActions : public OwnGame {
protected:
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    // The action evaluated without an error, storing true.
    kest::testing::FormulaEvaluation run(const std::string& text)
    {
        kest::testing::FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        EXPECT_EQ(e.stored, SEXP_TRUE) << text;
        return e;
    }
};

class SharedGame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Game = std::make_unique<kest::testing::GameHarness>();
        Started = Game->start();
    }
    static void TearDownTestSuite() { Game.reset(); }

    void SetUp() override { ASSERT_TRUE(Started) << Game->load_log(); }
    void TearDown() override
    {
        for (int code : m_handlers) {
            sexp_set_operator_handler(code, nullptr);
        }
    }

    static kest::testing::FormulaEvaluation eval(const std::string& text) { return Game->evaluate(text); }
    static kest::testing::FormulaEvaluation eval(int node) { return Game->evaluate(node); }
    static int formula(const std::string& text) { return Game->formula(text); }

    // The operator of the code is carried out by handler for this test.
    void stand_in(int code, sexp_operator_handler handler)
    {
        sexp_set_operator_handler(code, handler);
        m_handlers.push_back(code);
    }

    // The argument of the call at node at the zero-based position.
    static int argument(int node, int position)
    {
        int n = Sexp_nodes[node].rest;
        for (; n != -1 && position > 0; --position) {
            n = Sexp_nodes[n].rest;
        }
        return n;
    }

    static std::unique_ptr<kest::testing::GameHarness> Game;
    static bool Started;

private:
    std::vector<int> m_handlers;
};

inline std::unique_ptr<kest::testing::GameHarness> SharedGame::Game;
inline bool SharedGame::Started = false;

} // namespace sexp_game_test
