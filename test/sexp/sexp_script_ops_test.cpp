// Script operators in the game harness with a real Lua state: results of
// scripts, texts stored in the fixture's string variable "Leader" (slot 1),
// scripts that fail, and the records of scripts run on chosen machines.
#include "sexp_game_fixture.h"

#include "lua_error_capture.h"

#include "sexp/sexp_variables.h"

#include "globalincs/switches.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "parse/parselo.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using sexp_game_test::SharedGame;

namespace {

class ScriptOps : public SharedGame
{
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        m_lua = luaL_newstate();
        luaL_openlibs(m_lua);
        The_script_state.set_lua_state(m_lua);
        std::strcpy(Sexp_variables[0].text, "0");
        std::strcpy(Sexp_variables[1].text, "Alpha 1");
        // A failing script is reported in a box, which the capture answers.
        m_noninteractive = Cmdline_noninteractive;
        Cmdline_noninteractive = false;
    }

    void TearDown() override
    {
        Cmdline_noninteractive = m_noninteractive;
        // The script system owns the state and closes it.
        The_script_state.set_lua_state(nullptr);
        SharedGame::TearDown();
    }

    // A global of the Lua state as text ("" when it is no string or number).
    std::string global(const char* name)
    {
        lua_getglobal(m_lua, name);
        const std::string text = lua_isstring(m_lua, -1) ? lua_tostring(m_lua, -1) : "";
        lua_pop(m_lua, 1);
        return text;
    }

    static std::string leader() { return Sexp_variables[1].text; }

    lua_State* m_lua = nullptr;
    bool m_noninteractive = true;
    scripting_test::LuaErrorCapture m_lua_reports;
};

TEST_F(ScriptOps, ResultsAndFailures)
{
    const struct {
        const char* formula;
        int returned;
        const char* warning; // nullptr: none
        // Lua error reports: a compile error once, a run-time error by the
        // error handler and again by the evaluation.
        std::size_t lua_reports;
    } cases[] = {
        {"( script-eval-num \"1 + 2\" )", 3, nullptr, 0},
        {"( script-eval-num \"1 +\" )", -1, "sexp-script-eval failed to evaluate string \"1 +\"; check your syntax", 1},
        {"( script-eval-num \"error('x')\" )", -1,
         "sexp-script-eval failed to evaluate string \"error('x')\"; check your syntax", 2},
        // A text in braces is refused.
        {"( script-eval-num \"{1}\" )", -1, "sexp-script-eval failed to evaluate string \"{1}\"; check your syntax", 0},
        {"( script-eval-num \"[2 * 4]\" )", 8, nullptr, 0},
        {"( script-eval-num \"'x'\" )", 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const FormulaEvaluation e = eval(c.formula);
        EXPECT_EQ(e.returned, c.returned);
        if (c.warning != nullptr) {
            EXPECT_TRUE(e.warned(c.warning));
        } else {
            EXPECT_TRUE(e.warnings.empty());
        }
        EXPECT_EQ(m_lua_reports.take().size(), c.lua_reports);
    }
}

TEST_F(ScriptOps, ScriptsRunForTheirEffect)
{
    // Each argument its own script; a block joins them into one.
    EXPECT_EQ(eval("( script-eval \"a = 1\" \"b = 2\" )").stored, SEXP_TRUE);
    EXPECT_EQ(global("a") + global("b"), "12");
    eval("( script-eval-block \"c = \" \"'jo\" \"ined'\" )");
    EXPECT_EQ(global("c"), "joined");
    EXPECT_TRUE(eval("( script-eval-block \"d = \" \"(\" )")
                    .warned("sexp-script-eval failed to evaluate string \"d = (\"; check your syntax"));

    eval("( script-eval-string \"'Courier'\" \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "Courier");
    // A longer text than a variable holds is cut to 31 characters.
    EXPECT_TRUE(eval("( script-eval-string \"string.rep('z', 40)\" \"@Leader[Alpha 1]\" )")
                    .warned("The value '" + std::string(40, 'z') +
                            "' for variable Leader is longer than 31 characters; it was cut."));
    EXPECT_EQ(leader(), std::string(31, 'z'));
    EXPECT_TRUE(eval("( script-eval-string \"'x'\" @Counter[0] )")
                    .warned("Variable for script-eval has to be a string variable!"));
    EXPECT_EQ(std::string(Sexp_variables[0].text), "0");
}

TEST_F(ScriptOps, MultiEvalRunsWhereItIsMeant)
{
    Game->set_multiplayer_host(true);
    // No ships: every machine runs it, this one too.
    const FormulaEvaluation all = eval("( multi-eval \"m = 5\" ( false ) )");
    EXPECT_EQ(all.stored, SEXP_TRUE);
    EXPECT_EQ(global("m"), "5");
    ASSERT_EQ(all.records.size(), 1u);
    // The script (2-byte length and 5 characters), then true.
    EXPECT_EQ(all.records[0].items.size(), 2u + 5u + 1u);
    EXPECT_EQ(all.records[0].items.back(), 1);

    // Ships no player flies are left out; the host runs it only when asked.
    const FormulaEvaluation none = eval("( multi-eval \"n = 6\" ( false ) \"Alpha 2\" \"Nobody\" )");
    EXPECT_EQ(global("n"), "");
    ASSERT_EQ(none.records.size(), 1u);
    EXPECT_EQ(none.records[0].items.size(), 2u + 5u + 1u);
    EXPECT_EQ(none.records[0].items.back(), 0);
    eval("( multi-eval \"n = 7\" ( true ) \"Alpha 2\" )");
    EXPECT_EQ(global("n"), "7");
    Game->set_multiplayer_host(false);
}

TEST_F(ScriptOps, FormulaTextRunOnce)
{
    EXPECT_EQ(run_sexp_text("( + 1 2 )"), 3);
    // '!' stands for a quotation mark.
    EXPECT_EQ(run_sexp_text("( string-to-int !x42! )"), 42);
    bool is_nan = false;
    EXPECT_EQ(run_sexp_text("( hits-left !Raider! )", true, &is_nan), 0);
    EXPECT_TRUE(is_nan);

    const std::string out = GameHarness::run_console("sexpc modify-variable @Counter[0] 4");
    EXPECT_NE(out.find("SEXP '( when ( true ) ( modify-variable @Counter[0] 4 ) )' run, sexp_val = 1"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::string(Sexp_variables[0].text), "4");
    EXPECT_NE(GameHarness::run_console("sexp ( + 2 5 )").find("SEXP '( + 2 5 )' run, sexp_val = 7"),
              std::string::npos);
    EXPECT_NE(GameHarness::run_console("sexpc help").find("Usage: sexpc sexpression"), std::string::npos);
}

TEST_F(ScriptOps, UnreadableFormulaTextFailsAndTheNextOneRuns)
{
    // A typo at the console or in a script's text is no fatal error: the run
    // gives UNINITIALIZED, says why, and the parser and the pool are as before.
    struct bad_text {
        const char* text;
        const char* reason;
    };
    const bad_text cases[] = {
        {"( + 1 2", "Unexpected end of sexp!"},
        {"+ 1 2 )", "Expected to find an open parenthesis"},
        {"( no-such-operator 1 2 )", "Can't find operator no-such-operator"},
        {"( + ( no-such-operator 1 ) 2 )", "Can't find operator no-such-operator"},
        {"( string-to-int !x42 )", "Unexpected end of quoted string"},
    };
    char* const saved_cursor = Mp;
    char cursor_text[] = "elsewhere";
    Mp = cursor_text;
    auto used_nodes = [] {
        int used = 0;
        for (int i = 0; i < Num_sexp_nodes; ++i) {
            used += Sexp_nodes[i].type != SEXP_NOT_USED ? 1 : 0;
        }
        return used;
    };
    const int used_before = used_nodes();
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.text);
        EXPECT_EQ(run_sexp_text(bad.text), UNINITIALIZED);
        EXPECT_EQ(Mp, cursor_text);
        EXPECT_EQ(used_nodes(), used_before);
        EXPECT_EQ(run_sexp_text("( + 1 2 )"), 3);

        const std::string out = GameHarness::run_console(std::string("sexp ") + bad.text);
        EXPECT_NE(out.find(bad.reason), std::string::npos) << out;
        EXPECT_NE(out.find("run, sexp_val = " + std::to_string(UNINITIALIZED)), std::string::npos) << out;
        EXPECT_NE(GameHarness::run_console("sexp ( + 2 5 )").find("sexp_val = 7"), std::string::npos);
        EXPECT_EQ(Mp, cursor_text);
        EXPECT_EQ(used_nodes(), used_before);
    }
    // A text nested deeper than a formula may be is refused the same way.
    const std::string too_deep = std::string(SEXP_MAX_DEPTH, '(') + "( true )" + std::string(SEXP_MAX_DEPTH, ')');
    EXPECT_EQ(run_sexp_text(too_deep.c_str()), UNINITIALIZED);
    EXPECT_EQ(Mp, cursor_text);
    EXPECT_EQ(used_nodes(), used_before);
    EXPECT_EQ(run_sexp_text("( + 1 2 )"), 3);

    const std::string wrapped = GameHarness::run_console("sexpc no-such-operator 4");
    EXPECT_NE(wrapped.find("SEXP '( when ( true ) ( no-such-operator 4 ) )' run, sexp_val = 2140040604"),
              std::string::npos)
        << wrapped;
    // The editor's reader does not look up the outer operator itself.
    const bool was_editor = Kest_running;
    Kest_running = true;
    EXPECT_EQ(run_sexp_text("( no-such-operator 1 2 )"), UNINITIALIZED);
    Kest_running = was_editor;
    EXPECT_EQ(used_nodes(), used_before);
    Mp = saved_cursor;
}

TEST_F(ScriptOps, EventLogLineNamesTheArgument)
{
    std::vector<QRT_string> lines;
    std::vector<QRT_string> arguments;
    std::vector<QRT_string> variables;
    Current_event_log_buffer = &lines;
    Current_event_log_argument_buffer = &arguments;
    Current_event_log_variable_buffer = &variables;
    const int index = get_operator_index("true");
    add_to_event_log_buffer(index, SEXP_KNOWN_TRUE);
    char text[] = "Alpha 2";
    const bool was_reversed = Reversed_argument_loops;
    Reversed_argument_loops = true;
    Argument_replacements.emplace_back(text, -1);
    add_to_event_log_buffer(index, SEXP_KNOWN_TRUE);
    Argument_replacements.pop_back();
    Reversed_argument_loops = was_reversed;
    Current_event_log_buffer = nullptr;
    Current_event_log_argument_buffer = nullptr;
    Current_event_log_variable_buffer = nullptr;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "true returned ALWAYS TRUE");
    EXPECT_EQ(lines[1], "true returned ALWAYS TRUE for argument Alpha 2");
}

// A client runs a script meant for every machine; a ship name it does not
// know is warned about and passed over.
TEST_F(ScriptOps, MultiEvalReplayOnAClient)
{
    const auto replay = [](bool all, std::initializer_list<const char*> names) {
        Game->set_multiplayer_host(true);
        Current_sexp_network_packet.reset();
        Current_sexp_operator.push_back(OP_MULTI_EVAL);
        Current_sexp_network_packet.start_callback();
        Current_sexp_network_packet.send_string("r = (r or 0) + 1");
        Current_sexp_network_packet.send_bool(all);
        for (const char* name : names) {
            Current_sexp_network_packet.send_string(name);
        }
        Current_sexp_network_packet.end_callback();
        Current_sexp_operator.pop_back();
        Game->set_multiplayer_host(false);
        const std::vector<ubyte> packet = std::vector<ubyte>(Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
        Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
        EXPECT_EQ(Current_sexp_network_packet.get_next_operator(), OP_MULTI_EVAL);
        Game->read_new_log();
        multi_sexp_multi_eval_replay();
        Current_sexp_network_packet.reset();
        return Game->read_new_log();
    };
    replay(true, {});
    EXPECT_EQ(global("r"), "1");
    const std::string log = replay(false, {"Nobody", "Alpha 2"});
    EXPECT_NE(log.find("multi-eval: the host named ship Nobody, which does not exist here."), std::string::npos)
        << log;
    EXPECT_EQ(global("r"), "1");
}

} // namespace
