// One game harness shared by the tests of a suite: the fixture mission loaded
// once, formulas evaluated against it. Tests that change the world or step
// frames start a harness of their own instead.
#pragma once

#include "game_harness.h"

#include "parse/sexp/sexp.h"
#include "parse/sexp/sexp_eval.h"
#include "parse/sexp/sexp_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
