// Set-up shared by the tests of the node pool, the text form and the
// variables: a fresh pool and empty variable tables for every test, the
// parser's switches and services saved and restored, texts read from memory,
// and the log's "SEXP" lines.
#pragma once

#include "../parse/parse_fixture.h"

#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"

#include "anim_test_env.h"
#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace sexp_test {

class PoolTest : public parse_testing::ParseTest {
protected:
    void SetUp() override
    {
        ParseTest::SetUp();
        m_kest_running = Kest_running;
        sexp_nodes_reinit();
    }

    void TearDown() override
    {
        // Nothing a test marked persistent outlives it.
        for (int i = 0; i < Num_sexp_nodes; ++i) {
            Sexp_nodes[i].type &= ~SEXP_FLAG_PERSISTENT;
        }
        sexp_nodes_reinit();
        Kest_running = m_kest_running;
        ParseTest::TearDown();
    }

    // The formula read from text (its root, -1 when none).
    static int read(const std::string& text)
    {
        use_text(text);
        return sexp_read_formula();
    }

    static std::string write(int node, int mode = SEXP_SAVE_MODE)
    {
        std::string out;
        EXPECT_TRUE(sexp_formula_to_text(out, node, mode));
        return out;
    }

    // The argument of the call at node at the zero-based position.
    static int argument(int node, int position)
    {
        int argument = Sexp_nodes[node].rest;
        for (; argument != -1 && position > 0; --position) {
            argument = Sexp_nodes[argument].rest;
        }
        return argument;
    }

    // The message of the error that reading text with reader reports.
    template <typename Reader>
    static std::string reported_error(const std::string& text, Reader reader)
    {
        kest::testing::ScopedExceptionMode exceptions;
        use_text(text);
        try {
            reader();
        } catch (const os::dialogs::ErrorException& error) {
            return error.what();
        }
        return "no error";
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    static int atom(const char* text, int subtype = SEXP_ATOM_NUMBER)
    {
        return sexp_node_alloc(text, SEXP_ATOM, subtype, -1, -1);
    }

    // The debug log with the engine's "SEXP" lines, from construction to text().
    struct SexpLog : kest::testing::LogLines {
        SexpLog() : LogLines({"SEXP"}) {}
    };

private:
    // Keeps the log's category filter out of the real preference folder.
    kest::testing::ScopedUserFolder m_user_folder;
    bool m_kest_running = true;
};

} // namespace sexp_test
