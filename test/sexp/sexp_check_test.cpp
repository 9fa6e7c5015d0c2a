/*
 * Runs formulas through the checker, which judges them without evaluating them, and compares the
 * code it returns, and in places the node it blames, with the one expected. A formula is read into
 * the global node pool as the editor reads it and then checked with Kest_running set for the
 * editor or the game, since a number of rules hold in the editor only. The names a formula may use
 * come from global tables of other modules, so tests fill those first and empty them at the end.
 * The quick check made before evaluation is held against the whole one, and two tests guard the
 * stack and the time that checking takes.
 */
#include "sexp_mission_fixture.h"
#include "small_stack.h"
#include "work_time.h"

#include "sexp/sexp_check.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "hud/hud.h"
#include "hud/hudartillery.h"
#include "menuui/medals.h"
#include "weapon/weapon.h"
#include "alphacolors/alphacolors.h"
#include "graphics/post_processing.h"
#include "menuui/techmenu.h"
#include "ship/armor.h"
#include "species_defs/species_defs.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row of a check table: 0 is expected for a formula that passes, else the error code. The text
// is a bare pointer, so what it points to must outlive the row.
struct CheckCase {
    const char* formula;
    int expected;
    bool editor = true; // Kest_running while checking
};

class SexpCheck : public sexp_test::MissionTest {
protected:
    // The result of checking the formula for any return kind; bad receives
    // the text of the node it names.
    int check(const std::string& formula, bool editor = true, std::string* bad = nullptr,
        int return_type = SEXP_RET_ANY)
    {
        Kest_running = true; // formulas are read as the editor reads them
        const int root = read(formula);
        EXPECT_GE(root, 0) << formula;
        // A formula that cannot be read gives 1. Errors are negative and a pass is 0, so this
        // matches no expected code and the case fails as well.
        if (root < 0) {
            return 1;
        }
        // Set only after reading, so that the mode of a case changes the check and not the nodes
        // it works on. The value stays set afterwards; the next call sets it again before it
        // reads.
        Kest_running = editor;
        // Starts at -1, which becomes an empty text when the checker names no node.
        int bad_node = -1;
        const int result = sexp_validate_tree(root, return_type, &bad_node);
        if (bad != nullptr) {
            *bad = bad_node >= 0 ? Sexp_nodes[bad_node].text : "";
        }
        return result;
    }

    // Checks the rows one by one and names the formula of each that fails, with a mark for those
    // checked as the game does.
    void check_all(const std::vector<CheckCase>& cases)
    {
        for (const CheckCase& c : cases) {
            EXPECT_EQ(check(c.formula, c.editor), c.expected) << c.formula << (c.editor ? "" : " (game)");
            // Empties the pool after each row, so that no row sees nodes of another. Count and
            // Leader are then added anew, as later rows refer to them.
            sexp_nodes_reinit();
            sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER);
            sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
        }
    }
};

TEST(SexpErrorText, EveryCodeHasItsText)
{
    EXPECT_STREQ(sexp_error_text(-1), "Data shouldn't have arguments");
    EXPECT_STREQ(sexp_error_text(-6), "Unknown operator argument type");
    EXPECT_STREQ(sexp_error_text(-101), "Not a number");
    EXPECT_STREQ(sexp_error_text(-118), "Ship not allowed to have this order");
    EXPECT_STREQ(sexp_error_text(-157), "Not a valid Team Color setting");
    EXPECT_STREQ(sexp_error_text(-162), "Invalid species");

    // Every code from -1 to -6 and -101 to -162 has its own text.
    std::set<std::string> texts;
    // Walks down through both ranges of codes and skips the gap between them, -7 to -100.
    for (int code = -1; code >= -162; --code) {
        if (code < -6 && code > -101) {
            continue;
        }
        const std::string text = sexp_error_text(code);
        EXPECT_NE(text, "Unhandled sexp error code!") << code;
        texts.insert(text);
    }
    // A set keeps equal texts once, so its size equals the number of codes only if no two share a
    // text: 6 for -1 to -6 and 62 for -101 to -162.
    EXPECT_EQ(texts.size(), 6u + 62u);

    // Capturing starts after the loop, so the log holds only what the two unknown codes cause.
    kest::testing::LogCapture log;
    EXPECT_STREQ(sexp_error_text(-163), "Unhandled sexp error code!");
    EXPECT_STREQ(sexp_error_text(-50), "Unhandled sexp error code!");
    const std::string text = log.text();
    EXPECT_NE(text.find("Unhandled sexp error code -163!"), std::string::npos) << text;
}

TEST_F(SexpCheck, StructureKindsAndCounts)
{
    // Most limits are shown from both sides: a goal priority of 200 passes and 201 does not, a
    // colour part of 20 passes and 256 does not. 4294967496 is 2 to the power of 32 plus 200;
    // wrapped to 32 bits it would be a valid 200, so the range error proves that it was held at
    // the limit. send-message-list takes its arguments in groups of four, so a fifth makes the
    // count wrong. Count is a number and so no ship name, although the text in its brackets is not
    // looked at.
    check_all({
        // The placeholder as an argument skips every argument check.
        {"( is-destroyed-delay 0 \"<argument>\" \"Nobody\" )", 0},
        {"( is-destroyed-delay 0 \"Nobody\" )", SEXP_CHECK_INVALID_SHIP_WING},
        // A when's action position takes an action or a string, not a number.
        {"( when ( true ) \"a note\" )", 0},
        {"( when ( true ) 5 )", SEXP_CHECK_TYPE_MISMATCH},
        {"( when 1 ( send-message \"#Command\" \"High\" \"Hello\" ) )", 0},
        {"( when ( + 1 2 ) ( send-message \"#Command\" \"High\" \"Hello\" ) )", SEXP_CHECK_TYPE_MISMATCH},
        // Negative numbers pass at positive positions.
        {"( is-destroyed-delay -5 \"Alpha 1\" )", 0},
        {"( hud-disable -1 )", 0},
        // A nested call at a string position.
        {"( is-in-mission ( true ) )", SEXP_CHECK_UNKNOWN_TYPE},
        {"( is-in-mission \"Alpha 1\" 5 )", SEXP_CHECK_TYPE_MISMATCH},
        // An empty list names no operator.
        {"( when ( true ) ( ) )", SEXP_CHECK_UNKNOWN_OP},
        // A nested list as an operator: nothing more is checked.
        {"( when ( ( true ) ) \"x\" )", 0},
        // Goal priorities, docking counts, colour parts.
        {"( add-goal \"Alpha 1\" ( ai-chase \"Cruiser 1\" 200 ) )", 0},
        {"( add-goal \"Alpha 1\" ( ai-chase \"Cruiser 1\" 201 ) )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( has-docked-delay \"Alpha 1\" \"Cruiser 1\" 0 5 )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( has-docked-delay \"Alpha 1\" \"Cruiser 1\" 1 5 )", 0},
        // Numbers of any length are held within range, never wrapped.
        {"( has-docked-delay \"Alpha 1\" \"Cruiser 1\" 99999999999999999999 5 )", 0},
        {"( add-goal \"Alpha 1\" ( ai-chase \"Cruiser 1\" 4294967496 ) )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( change-iff-color \"Friendly\" \"Hostile\" 255 10 256 \"Alpha 1\" )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( change-iff-color \"Friendly\" \"Hostile\" 255 10 20 \"Alpha 1\" )", 0},
        // Argument counts.
        {"( send-message-list \"#Command\" \"High\" \"Hello\" 0 )", 0},
        {"( send-message-list \"#Command\" \"High\" \"Hello\" 0 \"#Command\" )", SEXP_CHECK_BAD_ARG_COUNT},
        {"( has-docked-delay \"Alpha 1\" \"Cruiser 1\" 1 )", SEXP_CHECK_BAD_ARG_COUNT},
        // Variable references are checked by their variable only.
        {"( is-destroyed-delay 0 \"@Leader[Nobody]\" )", 0},
        {"( is-destroyed-delay @Count[3] \"Alpha 1\" )", 0},
        {"( is-destroyed-delay @Leader[Alpha] \"Alpha 1\" )", SEXP_CHECK_INVALID_VARIABLE_TYPE},
        {"( is-destroyed-delay 0 @Count[3] )", SEXP_CHECK_INVALID_VARIABLE_TYPE},
        {"( modify-variable @Count[3] \"anything\" )", 0},
        {"( string-concatenate \"a\" \"b\" \"@Leader[Alpha 1]\" )", 0},
        {"( string-concatenate \"a\" \"b\" @Count[3] )", SEXP_CHECK_INVALID_VARIABLE_TYPE},
    });
}

// Calls the checker on hand-made nodes as well as on read formulas, for roots that are no call and
// for the node reported along with the code.
TEST_F(SexpCheck, RootRulesAndTheBadNode)
{
    std::string bad;
    // A number standing for a truth value.
    Kest_running = true;
    const int number = atom("1");
    EXPECT_EQ(sexp_validate_tree(number, SEXP_RET_BOOL), 0);
    // A second atom chained to the first makes it look like data with arguments, which the same
    // root alone was not.
    Sexp_nodes[number].rest = atom("2");
    EXPECT_EQ(sexp_validate_tree(number, SEXP_RET_BOOL), SEXP_CHECK_NONOP_ARGS);
    // A string cannot be the root even if any return kind will do; the number above passes only
    // for its use as a truth value.
    EXPECT_EQ(sexp_validate_tree(atom("Alpha", SEXP_ATOM_STRING), SEXP_RET_ANY), SEXP_CHECK_OP_EXPECTED);

    // The wanted kind; number and positive stand for each other.
    EXPECT_EQ(check("( + 1 2 )", true, nullptr, SEXP_RET_BOOL), SEXP_CHECK_TYPE_MISMATCH);
    EXPECT_EQ(check("( distance \"Alpha 1\" \"Alpha 2\" )", true, nullptr, SEXP_RET_NUMBER), 0);
    EXPECT_EQ(check("( - 1 2 )", true, nullptr, SEXP_RET_POSITIVE), 0);

    // The bad node is the argument at fault, inside nested calls too.
    EXPECT_EQ(check("( when ( true ) ( send-message \"Nobody\" \"High\" \"Hello\" ) )", true, &bad),
        SEXP_CHECK_INVALID_MSG_SOURCE);
    // The node blamed is the name within the inner call, not the send-message or the when around
    // it.
    EXPECT_EQ(bad, "Nobody");
    EXPECT_EQ(check("( when ( true ) ( no-such-thing ) )", true, &bad), SEXP_CHECK_UNKNOWN_OP);
    EXPECT_EQ(bad, "no-such-thing");
    EXPECT_EQ(check("( is-destroyed-delay 0 \"Alpha 1\" )", true, &bad), 0);
    // On a pass the node is not set back to -1: it is the last argument looked at. A caller has to
    // go by the result and not by the node to tell whether something is wrong.
    EXPECT_EQ(bad, "Alpha 1");

    // A digit check of number atoms.
    const int root = read("( hud-disable 5 )");
    // Changed in the node after reading, so that it is still a number atom but its text no longer
    // consists of digits.
    std::strcpy(Sexp_nodes[Sexp_nodes[root].rest].text, "5x");
    EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_ANY), SEXP_CHECK_INVALID_NUM);
}

// A variable that does not exist: the editor keeps the names as read.
TEST_F(SexpCheck, ReferenceToAMissingVariableIsAnInvalidVariable)
{
    for (const char* formula : {"( is-destroyed-delay 0 \"@Leader[Alpha 1]\" )", "( modify-variable @Leader[x] \"y\" )"}) {
        Kest_running = true;
        const int root = read(formula);
        ASSERT_GE(root, 0);
        // Emptied only once the formula is in the pool, so the node refers to a variable that was
        // there when it was read.
        Sexp_variables[get_index_sexp_variable_name("Leader")] = sexp_variable();
        int bad = -1;
        EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_ANY, &bad), SEXP_CHECK_INVALID_VARIABLE) << formula;
        // The node holds the bare name, without the @ and the bracketed value.
        EXPECT_STREQ(Sexp_nodes[bad].text, "Leader");
        // Put back for the second formula, which must be read with the variable present.
        sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
    }
}

TEST_F(SexpCheck, ShipWingTeamAndPointNames)
{
    // Ship names match without regard to case, and a wing passes only where the position takes
    // ships or wings: Alpha is refused by ship-invisible and accepted by is-destroyed-delay. Path
    // A has a point 2 but no point 3. A point given as coordinates needs three numbers and may
    // have one blank after the opening parenthesis, not two. The game lets unknown priorities and
    // messages pass: Urgent with Goodbye is accepted there, while in the editor each is an error.
    check_all({
        {"( ship-invisible \"Alpha 1\" \"alpha 2\" \"Player 1\" )", 0},
        {"( ship-invisible \"Alpha\" )", SEXP_CHECK_INVALID_SHIP},
        // A ship still to arrive passes only outside the editor.
        {"( ship-invisible \"Gamma 1\" )", SEXP_CHECK_INVALID_SHIP},
        {"( ship-invisible \"Gamma 1\" )", 0, false},
        {"( is-destroyed-delay 0 \"Alpha\" \"Reserve\" \"Alpha 1\" )", 0},
        {"( is-destroyed-delay 0 \"Gone 1\" )", SEXP_CHECK_INVALID_SHIP_WING},
        {"( is-iff \"Hostile\" \"Alpha\" )", 0},
        {"( is-iff \"Pirates\" \"Alpha\" )", SEXP_CHECK_INVALID_IFF},
        {"( distance \"Path A:2\" \"<any hostile>\" )", 0},
        {"( distance \"( 1 2 3 )\" \"(1 2.5 .3)\" )", 0},
        // Signs and blanks after the closing parenthesis are no coordinate.
        {"( distance \"(1 -2.5 3)\" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( distance \"(1 2 3) \" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( distance \"(  1 2 3 )\" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( distance \"( 1 2 )\" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( distance \"Path A:3\" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( distance \"Hostile\" \"Alpha\" )", SEXP_CHECK_INVALID_POINT},
        {"( send-message \"#Anyone\" \"High\" \"Hello\" )", 0},
        {"( send-message \"<any wingman>\" \"low\" \"hello\" )", 0},
        {"( send-message \"Reserve\" \"Urgent\" \"Hello\" )", SEXP_CHECK_INVALID_PRIORITY},
        {"( send-message \"Alpha 1\" \"High\" \"Goodbye\" )", SEXP_CHECK_UNKNOWN_MESSAGE},
        {"( send-message \"Alpha 1\" \"Urgent\" \"Goodbye\" )", 0, false},
        {"( is-goal-true-delay \"destroy\" 0 )", 0},
        {"( is-goal-true-delay \"Escape\" 0 )", SEXP_CHECK_INVALID_GOAL_NAME},
        {"( is-event-true-delay \"Departure\" 0 )", SEXP_CHECK_INVALID_EVENT_NAME},
        {"( is-previous-event-true \"Other\" \"Departure\" )", 0},
    });
}

// A subsystem name means something only on a certain ship, and which argument names that ship
// depends on the operator.
TEST_F(SexpCheck, SubsystemsTakeTheirShipFromTheRightArgument)
{
    // beam-create needs a weapon that exists; otherwise its rows would fail at Laser and not get
    // as far as the subsystem.
    Weapon_info.emplace_back();
    std::strcpy(Weapon_info.back().name, "Laser");
    check_all({
        {"( sabotage-subsystem \"Alpha 1\" \"Engines\" 10 )", 0}, // one trailing "s" ignored
        {"( sabotage-subsystem \"Alpha 1\" \"Hull\" 10 )", 0},
        {"( sabotage-subsystem \"Alpha 1\" \"Simulated Hull\" 10 )", 0},
        {"( sabotage-subsystem \"Alpha 1\" \"<all engines>\" 10 )", 0},
        {"( sabotage-subsystem \"Alpha 1\" \"Bridge\" 10 )", SEXP_CHECK_INVALID_SUBSYS},
        {"( sabotage-subsystem \"Nobody\" \"Engine\" 10 )", SEXP_CHECK_INVALID_SHIP},
        {"( sabotage-subsystem \"Cruiser 1\" \"Engine\" 10 )", SEXP_CHECK_INVALID_SUBSYS},
        {"( is-cargo \"Gold\" \"Alpha 1\" \"Radar\" )", 0},
        {"( is-cargo \"Gold\" \"Cruiser 1\" \"Radar\" )", SEXP_CHECK_INVALID_SUBSYS},
        {"( is-cargo \"Gold\" \"Alpha 1\" \"Hull\" )", SEXP_CHECK_INVALID_SUBSYS},
        {"( fire-beam \"Alpha 1\" \"Turret01\" \"Alpha 2\" \"Radar\" )", 0},
        {"( fire-beam \"Alpha 1\" \"Turret01\" \"Cruiser 1\" \"Radar\" )", SEXP_CHECK_INVALID_SUBSYS},
        {"( fire-beam \"Alpha 1\" \"Turret01\" \"Cruiser 1\" \"Hull\" )", 0},
        {"( beam-create \"Laser\" \"<none>\" \"Friendly\" 0 0 0 \"Alpha 2\" \"Engine\" )", 0},
        {"( beam-create \"Laser\" \"<none>\" \"Friendly\" 0 0 0 \"Cruiser 1\" \"Engine\" )", SEXP_CHECK_INVALID_SUBSYS},
        {"( beam-create \"Laser\" \"<none>\" \"Friendly\" 0 0 0 \"<none>\" \"Engine\" )", 0},
        // In the editor the AWACS and rotating subsystems need their flags.
        {"( awacs-set-radius \"Alpha 1\" \"Radar\" 100 )", 0},
        {"( awacs-set-radius \"Alpha 1\" \"Engine\" 100 )", SEXP_CHECK_INVALID_SUBSYS},
        {"( awacs-set-radius \"Alpha 1\" \"Engine\" 100 )", 0, false},
        {"( lock-rotating-subsystem \"Alpha 1\" \"Turret01\" )", 0},
        {"( lock-rotating-subsystem \"Alpha 1\" \"Radar\" )", SEXP_CHECK_INVALID_SUBSYS},
        // A ship still to arrive gives its class.
        {"( sabotage-subsystem \"Gamma 1\" \"Engine\" 10 )", SEXP_CHECK_INVALID_SHIP},
        {"( sabotage-subsystem \"Gamma 1\" \"Engine\" 10 )", SEXP_CHECK_INVALID_SUBSYS, false},
        {"( is-cargo \"Gold\" \"Gamma 1\" \"Engine\" )", SEXP_CHECK_INVALID_SUBSYS, false},
    });
    // The weapon list is global, so the entry must not stay for later tests.
    Weapon_info.clear();
}

// Docking points and orders depend on two ships at once: the one that receives the goal, named in
// the outer call, and the one named in the goal itself.
TEST_F(SexpCheck, OrdersAndDockingPointsInTheEditor)
{
    std::string bad;
    // In the first rows Alpha 1 receives the goal and is the docker, so port is sought on it and
    // Starboard on the ship named in ai-dock. Alpha 2 has a Starboard and Cruiser 1 has none,
    // which gives the dockee error. Which orders pass depends on the receiver: Cruiser 1 may warp
    // out but not chase, and Alpha the other way round. The rows ending in false show that the
    // game checks neither points nor orders. A bare string is no goal at all.
    check_all({
        {"( add-goal \"Alpha 1\" ( ai-dock \"Cruiser 1\" \"port\" \"Starboard\" 50 ) )", SEXP_CHECK_INVALID_DOCKEE_POINT},
        {"( add-goal \"Alpha 1\" ( ai-dock \"Alpha 2\" \"port\" \"Starboard\" 50 ) )", 0},
        {"( add-goal \"Alpha 1\" ( ai-dock \"Alpha 2\" \"Bay\" \"Starboard\" 50 ) )", SEXP_CHECK_INVALID_DOCKER_POINT},
        {"( add-goal \"Alpha 1\" ( ai-dock \"Alpha 2\" \"Bay\" \"Bay\" 50 ) )", 0, false},
        {"( set-docked \"Alpha 1\" \"Port\" \"Alpha 2\" \"Starboard\" )", 0},
        {"( set-docked \"Alpha 1\" \"Port\" \"Cruiser 1\" \"Starboard\" )", SEXP_CHECK_INVALID_DOCKEE_POINT},
        {"( set-docked \"Alpha 1\" \"Bow\" \"Alpha 2\" \"Starboard\" )", SEXP_CHECK_INVALID_DOCKER_POINT},
        // The receiver's ship type must accept the order.
        {"( add-goal \"Cruiser 1\" ( ai-chase \"Alpha 1\" 50 ) )", SEXP_CHECK_ORDER_NOT_ALLOWED},
        {"( add-goal \"Cruiser 1\" ( ai-warp-out 50 ) )", 0},
        {"( add-goal \"Alpha\" ( ai-chase \"Cruiser 1\" 50 ) )", 0},
        {"( add-goal \"Alpha\" ( ai-warp-out 50 ) )", SEXP_CHECK_ORDER_NOT_ALLOWED},
        {"( add-goal \"Cruiser 1\" ( ai-chase \"Alpha 1\" 50 ) )", 0, false},
        {"( add-goal \"Alpha 1\" \"ai-chase\" )", SEXP_CHECK_TYPE_MISMATCH},
    });
    // A wing formed or read in the editor has its wave's ships, none present.
    Wings[0].current_count = 0;
    check_all({
        {"( add-goal \"Alpha\" ( ai-chase \"Cruiser 1\" 50 ) )", 0},
        {"( add-goal \"Alpha\" ( ai-warp-out 50 ) )", SEXP_CHECK_ORDER_NOT_ALLOWED},
    });
    // The missing ship is reported itself, before its docking point could be called wrong.
    EXPECT_EQ(check("( set-docked \"Nobody\" \"Port\" \"Alpha 2\" \"Starboard\" )", true, &bad),
        SEXP_CHECK_INVALID_SHIP);
    EXPECT_EQ(bad, "Nobody");
}

// The rules a formula passes before anything evaluates it: the first call the
// check would find with a number of arguments its operator does not take, or
// an operator standing bare as an argument, which the evaluator calls with
// the arguments after it: one that takes arguments with more after it, or one
// short of its arguments at the end of the list (the check refuses every
// operator standing as an argument); or none. The rules go where the
// evaluator goes, into a list whose first element is a list (a clause of
// cond), where the whole check does not look. An operator the table lacks,
// and one standing as an argument that is given what it needs, are the whole
// check's.
TEST_F(SexpCheck, TheFirstCallNotToEvaluateIsFoundWithoutTheMission)
{
    // Calls with a wrong number of arguments are found from the outside in: in ( not - 2 3 ) the
    // not already has three arguments, so it is named and not the minus inside. In ( and ( true )
    // - 1 1 ) the bare minus has arguments after it, which is a type mismatch. A bare abs at the
    // end of a list is one too, as it would be called without its argument, while
    // was-promotion-granted needs none and is let through.
    const struct {
        const char* formula;
        const char* bad; // the operator of the call found, empty for none
        int code;
        bool whole_check_looks; // the whole check finds the same fault there
    } cases[] = {
        {"( when ( true ) ( do-nothing ) )", "", 0, true},
        {"( has-time-elapsed )", "has-time-elapsed", SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( and ( true ) ( not ( has-time-elapsed ) ) )", "has-time-elapsed", SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( and ( true ) ( not ) ( has-time-elapsed ) )", "not", SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( and ( has-time-elapsed 1 2 ) ( true ) )", "has-time-elapsed", SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( when ( true ) ( send-message-list \"Alpha 1\" \"High\" \"Hello\" ) )", "send-message-list",
            SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( and ( true ) ( no-such-operator ) )", "", 0, true},
        {"( and ( true ) - 1 1 )", "-", SEXP_CHECK_TYPE_MISMATCH, true},
        {"( and ( true ) ( > 1 - 2 3 ) )", "-", SEXP_CHECK_TYPE_MISMATCH, true},
        {"( and ( true ) ( not - 2 3 ) )", "not", SEXP_CHECK_BAD_ARG_COUNT, true},
        {"( and true true )", "", 0, true},
        // Bare at the end of the list: called with no arguments.
        {"( and ( true ) not )", "not", SEXP_CHECK_TYPE_MISMATCH, true},
        {"( and ( true ) is-previous-event-true )", "is-previous-event-true", SEXP_CHECK_TYPE_MISMATCH, true},
        {"( and ( true ) ( > 1 abs ) )", "abs", SEXP_CHECK_TYPE_MISMATCH, true},
        {"( and ( true ) was-promotion-granted )", "", 0, true},
        // A list whose first element is a list is evaluated through it.
        {"( and ( true ) ( ( is-previous-event-true ) ) ( not ( true ) ) )", "is-previous-event-true",
            SEXP_CHECK_BAD_ARG_COUNT, false},
        {"( and ( true ) ( ( ( not ) ) ) )", "not", SEXP_CHECK_BAD_ARG_COUNT, false},
        {"( and ( true ) ( ( true ) ) ( ( not ( true ) ) ) )", "", 0, false},
        // Each element of a clause of cond: its condition and its actions.
        {"( cond ( ( has-time-elapsed 1 ) ( do-nothing ) ) ( ( true ) ( do-nothing ) ) )", "", 0, false},
        {"( cond ( ( true ) ( do-nothing ) ( send-message ) ) )", "send-message", SEXP_CHECK_BAD_ARG_COUNT, false},
        {"( cond ( ( true ) ( do-nothing ) ) ( ( has-time-elapsed ) ( do-nothing ) ) )", "has-time-elapsed",
            SEXP_CHECK_BAD_ARG_COUNT, false},
        {"( cond ( ( true ) send-message ) )", "send-message", SEXP_CHECK_TYPE_MISMATCH, false},
        {"( cond ( ( true ) - 1 1 ) )", "-", SEXP_CHECK_TYPE_MISMATCH, false},
        {"( cond ( ( true ) do-nothing ) )", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        Kest_running = true;
        const int root = read(c.formula);
        ASSERT_GE(root, 0);
        int code = 0;
        const int bad = sexp_first_call_not_to_evaluate(root, &code);
        // No call found is -1, which turns into the empty text of the table.
        EXPECT_EQ(bad >= 0 ? std::string(Sexp_nodes[bad].text) : std::string(), c.bad);
        // The code is compared only when a call was found; for the rest the -1 already says
        // everything.
        if (bad >= 0) {
            EXPECT_EQ(code, c.code);
        }
        // Rows with nothing found are left out here even if the whole check looks there, because
        // it may refuse them for reasons of its own: ( and true true ) has operators standing as
        // arguments.
        if (bad >= 0 && c.whole_check_looks) {
            int bad_node = -1;
            EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_ANY, &bad_node), c.code);
            // Both checks worked on the same nodes, so they can be compared by number, which is
            // stricter than by text: a formula may hold the same operator twice.
            EXPECT_EQ(bad_node, bad);
        } else if (!c.whole_check_looks) {
            // The whole check passes such a list as a whole.
            EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_ANY), 0);
        }
    }
}

// The checker goes down a formula of any depth without a call per level (a
// formula the editor built deeper than a file holds once ended the editor in
// the error check): a hundred thousand levels of calls on the smallest stack
// a thread of the program gets pass, and a fault at the deepest is found
// there, and the formula after it is checked as it was before.
TEST_F(SexpCheck, AFormulaOfAnyDepthIsCheckedOnTheSmallestStack)
{
    // The innermost call inside levels - 1 calls of "not".
    auto nested = [](int levels, const char* innermost) {
        // Built from the inside out straight in the pool, so the reader plays no part in the test.
        // Each turn wraps what there is in a list node and puts a not in front of it: three levels
        // around true give not, list, not, list, true. A formula of 100000 levels takes 199999
        // nodes.
        int atom = sexp_node_alloc(innermost, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, -1);
        // Kept apart, since the loop moves atom outwards; the tests compare the node blamed with
        // this one.
        const int deepest = atom;
        for (int i = 1; i < levels; ++i) {
            const int list = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, atom, -1);
            atom = sexp_node_alloc("not", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, list);
        }
        return std::make_pair(atom, deepest);
    };
    const int levels = 100000;
    // Run on a thread with a stack of the given size. One call per level would use it up long
    // before the deepest node and end the program, not merely fail the test.
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        const auto sound = nested(levels, "true");
        int bad_node = -1;
        EXPECT_EQ(sexp_validate_tree(sound.first, SEXP_RET_BOOL, &bad_node), 0);
        const auto missing = nested(levels, "has-time-elapsed");
        // The innermost call lacks its argument, so the fault lies at the very bottom and is found
        // only by a walk that gets there.
        EXPECT_EQ(sexp_validate_tree(missing.first, SEXP_RET_BOOL, &bad_node), SEXP_CHECK_BAD_ARG_COUNT);
        EXPECT_EQ(bad_node, missing.second);
        // The quick check has to reach the same node, and it can be called without asking for the
        // code.
        EXPECT_EQ(sexp_first_call_not_to_evaluate(missing.first), missing.second);
        EXPECT_EQ(sexp_first_call_not_to_evaluate(sound.first), -1);
        // The sound formula once more, after one that failed: the checker may not carry anything
        // over from a walk that stopped at a fault.
        EXPECT_EQ(sexp_validate_tree(sound.first, SEXP_RET_BOOL, &bad_node), 0);
    }));
}

// The docker of a goal call is the receiver of the call around it, which the
// checker knows as it goes down the formula: a list of goal calls ten times
// as long takes about ten times the thread's processor time to check (the
// margin allowed is thirty). Looked up in the pool instead, each call's docker
// cost a search of the pool for every call before it; at these sizes even a
// walk from the first argument to each (a few steps along a list) fails.
TEST_F(SexpCheck, ALongListOfGoalCallsIsCheckedInTimeThatGrowsWithIt)
{
    // Times the check of a list with the given number of goal calls. The reading before it is not
    // counted. If the formula cannot be read the loop is skipped, and the expectation above it has
    // already failed.
    auto least_time = [&](int count) {
        std::string text = "( goals";
        for (int i = 0; i < count; ++i) {
            text += " ( ai-dock \"Alpha 2\" \"port\" \"Starboard\" 50 )";
        }
        text += " )";
        Kest_running = true;
        const int root = read(text);
        EXPECT_GE(root, 0);
        // The least of three runs counts, because other work on the machine can only make a run
        // longer.
        auto least = std::chrono::nanoseconds::max();
        for (int run = 0; run < 3 && root >= 0; ++run) {
            // The processor time of this thread, so waiting for a turn on a busy machine does not
            // count.
            const auto start = kest::testing::thread_work_time();
            int bad_node = -1;
            EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_ANY, &bad_node), 0);
            least = std::min(least, kest::testing::thread_work_time() - start);
        }
        // Both lengths start from an emptied pool; otherwise the longer list would also be
        // measured with the nodes of the shorter one present.
        sexp_nodes_reinit();
        return least;
    };
    const auto short_took = least_time(1000);
    const auto long_took = least_time(10000);
    // Ten times the calls take about ten times as long if the time grows with the length, and
    // about a hundred times if it grows with its square. Thirty lies clearly between the two and
    // leaves room for uneven timing.
    EXPECT_LT(long_took, 30 * short_took)
        << std::chrono::duration_cast<std::chrono::microseconds>(short_took).count() << " us for 1000 calls, "
        << std::chrono::duration_cast<std::chrono::microseconds>(long_took).count() << " us for 10000";
}

// Each of these names is looked up in a table of another module, and those tables do not all
// compare in the same way.
TEST_F(SexpCheck, NameListsOfOtherModules)
{
    Medals.resize(1);
    std::strcpy(Medals[0].name, "Star of Valour");
    Ai_class_names = {"Captain", "Colonel"};
    // Two sounds, of which only number 1 has a name. That makes 1 the highest valid number, and 2
    // the first out of range.
    Snds.resize(2);
    Snds[1].name = "Explosion";
    Num_fireball_types = 2;
    std::strcpy(Fireball_classes[1].unique_id, "Warp");
    Num_soundtracks = 1;
    std::strcpy(Soundtracks[0].name, "Battle");
    Soundtracks[0].flags = EMF_VALID;
    Ssm_strike_types.resize(1);
    std::strcpy(Ssm_strike_types[0].name, "Barrage");
    // A gauge of a mod's own, for the operators that take gauges by their custom names.
    hud_default_gauges.push_back(
        std::make_unique<HudGauge>(0, false, 255, 255, 255, "Custom Box", nullptr, nullptr, 0, 0));

    check_all({
        {"( grant-medal \"star of valour\" )", 0},
        {"( grant-medal \"Iron Cross\" )", SEXP_CHECK_INVALID_MEDAL_NAME},
        {"( change-ai-class \"colonel\" \"Alpha 1\" )", 0},
        {"( change-ai-class \"General\" \"Alpha 1\" )", SEXP_CHECK_INVALID_AI_CLASS},
        {"( play-sound-from-table 0 0 0 1 )", 0},
        {"( play-sound-from-table 0 0 0 2 )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( play-sound-from-table 0 0 0 \"explosion\" )", 0},
        {"( play-sound-from-table 0 0 0 \"<none>\" )", 0},
        {"( play-sound-from-table 0 0 0 \"Thunder\" )", SEXP_CHECK_INVALID_GAME_SND},
        {"( skill-level-at-least \"Very Easy\" )", 0},
        {"( skill-level-at-least \"Impossible\" )", SEXP_CHECK_INVALID_SKILL_LEVEL},
        {"( flash-hud-gauge \"SUPPORT GUAGE\" )", 0},
        {"( flash-hud-gauge \"SUPPORT GAUGE\" )", SEXP_CHECK_INVALID_GAUGE_NAME},
        {"( hud-activate-gauge-type \"Custom Box\" ( true ) )", 0},
        {"( hud-activate-gauge-type \"custom box\" ( true ) )", SEXP_CHECK_INVALID_HUD_GAUGE},
        {"( hud-activate-gauge-type \"Other Box\" ( true ) )", SEXP_CHECK_INVALID_HUD_GAUGE},
        {"( change-soundtrack \"<no music>\" )", 0},
        {"( change-soundtrack \"Battle\" )", 0},
        {"( change-soundtrack \"Calm\" )", SEXP_CHECK_INVALID_SOUNDTRACK_NAME},
        {"( set-sound-environment \"underwater\" )", 0},
        {"( set-sound-environment \"Hall of Mirrors\" )", SEXP_CHECK_INVALID_SOUND_ENVIRONMENT},
        {"( call-ssm-strike \"Barrage\" \"Friendly\" \"Alpha 1\" )", 0},
        {"( call-ssm-strike \"Salvo\" \"Friendly\" \"Alpha 1\" )", SEXP_CHECK_INVALID_SSM_CLASS},
        {"( set-persona \"Wingman 1\" \"Alpha 1\" )", 0},
        {"( set-persona \"wingman 1\" \"Alpha 1\" )", SEXP_CHECK_INVALID_PERSONA_NAME},
        {"( set-mission-mood \"Default\" )", 0},
        {"( set-mission-mood \"default\" )", SEXP_CHECK_INVALID_MISSION_MOOD},
        {"( alter-ship-flag \"Invulnerable\" ( true ) ( false ) \"Alpha 1\" )", 0},
        {"( alter-ship-flag \"no-dynamic\" ( true ) ( false ) \"Alpha 1\" )", 0},
        {"( alter-ship-flag \"kamikaze\" ( true ) ( false ) \"Alpha 1\" )", SEXP_CHECK_INVALID_SHIP_FLAG},
        {"( set-skybox-model \"default\" )", 0},
        {"( set-skybox-model \"Stars.POF\" )", 0},
        {"( set-skybox-model \"stars.dds\" )", SEXP_CHECK_INVALID_SKYBOX_NAME},
    });

    // The tables are globals shared by the tests of the program, so what was filled in above is
    // taken out again.
    Medals.clear();
    Ai_class_names.clear();
    Snds.clear();
    Num_fireball_types = 0;
    // The fireball classes are a fixed array that cannot be emptied, so the entry used is
    // overwritten with a fresh one.
    Fireball_classes[1] = fireball_class();
    Num_soundtracks = 0;
    Ssm_strike_types.clear();
    hud_default_gauges.clear();
}

// Goes through the table itself, so a gauge added to it is checked without a change here.
TEST_F(SexpCheck, EveryBuiltinGaugeNamePasses)
{
    std::vector<CheckCase> cases;
    std::vector<std::string> formulas;
    for (const char* name : hud_gauge_config_names) {
        formulas.push_back(std::string("( flash-hud-gauge \"") + name + "\" )");
    }
    // A second loop, because the rows hold pointers into these strings. While the first loop still
    // adds to the vector, it may move its strings and leave earlier pointers dangling; from here
    // on it no longer grows.
    for (const std::string& formula : formulas) {
        cases.push_back({formula.c_str(), 0});
    }
    // The names as the gauges were first called, misspellings included.
    EXPECT_STREQ(hud_gauge_config_names[23], "TARGER_MINI_ICON");
    EXPECT_STREQ(hud_gauge_config_names[32], "OFFSCREEN RANGE");
    EXPECT_STREQ(hud_gauge_config_names[38], "LAG GUAGE");
    // The two names as one would expect them to be spelled must fail, which shows that the match
    // is against the table's exact names.
    cases.push_back({"( flash-hud-gauge \"TARGET_MINI_ICON\" )", SEXP_CHECK_INVALID_GAUGE_NAME});
    cases.push_back({"( flash-hud-gauge \"OFFSCREEN_RANGE\" )", SEXP_CHECK_INVALID_GAUGE_NAME});
    check_all(cases);
}

// The remaining kinds of argument, mostly with one name that passes and one that does not.
TEST_F(SexpCheck, NameRowsOfTheRemainingPositions)
{
    Weapon_info.resize(2);
    std::strcpy(Weapon_info[0].name, "Laser");
    std::strcpy(Weapon_info[1].name, "Torpedo");
    // good-secondary-time takes only weapons with this flag, so Torpedo passes and Laser, though
    // it exists, does not.
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Huge);
    // Makes Fixture Cruiser a support class for the set-support-ship rows; Fixture Fighter lacks
    // the flag and is refused.
    Ship_info[1].flags.set(Ship::Class_Flags::Support);
    Intel_entries.resize(1);
    std::strcpy(Intel_entries[0].name, "Pirates");
    Ai_tp_list.resize(1);
    std::strcpy(Ai_tp_list[0].name, "Bombers");
    Armor_types.resize(1);
    std::strcpy(Armor_types[0].name, "Heavy");
    Damage_type_names = {"Kinetic"};
    Species_info.resize(1);
    std::strcpy(Species_info[0].species_name, "Solari");
    // Team colours are looked up by name, without regard to case in the check. None passes
    // although it has no entry here.
    Team_colors["Blue"] = team_color();
    Ship_effects.resize(1);
    Ship_effects[0].name = "Glow";
    // Two fireballs, the second of them named Warp, so for explosion-effect 1 is valid and 2 is
    // out of range.
    Num_fireball_types = 2;
    std::strcpy(Fireball_classes[1].unique_id, "Warp");
    Mission_filename[0] = '\0';

    // A departure anchor must have a docking bay, which Alpha 1 has and Cruiser 1 has not. Gamma
    // 1, still to arrive, is an arrival anchor for the game only. Arrival anchors are ships or
    // groups such as <any enemy>, so the wing Alpha is refused. Names in angle brackets are
    // matched exactly: <all fighters> passes and <All Fighters> does not. Where a number or a name
    // may stand, a number written as a string counts too: bank "3" passes like a number, while 4
    // is out of range.
    check_all({
        {"( depart-node-delay 5 \"Jump Node 0\" \"Alpha 1\" )", SEXP_CHECK_INVALID_JUMP_NODE},
        {"( trigger-submodel-animation \"Alpha 1\" \"fighterbay\" 1 0 )", 0},
        {"( trigger-submodel-animation \"Alpha 1\" \"landing-gear\" 1 0 )", SEXP_CHECK_INVALID_ANIMATION_TYPE},
        {"( is-facing \"Alpha 1\" \"Path A:2\" 10 )", 0},
        {"( is-facing \"Alpha 1\" \"Alpha\" 10 )", SEXP_CHECK_INVALID_POINT},
        {"( time-wing-destroyed \"reserve\" )", 0},
        {"( time-wing-destroyed \"Alpha 1\" )", SEXP_CHECK_INVALID_WING},
        {"( query-orders \"<all fighters>\" \"Attack\" 0 )", 0},
        {"( query-orders \"<All Fighters>\" \"Attack\" 0 )", SEXP_CHECK_INVALID_SHIP_WING},
        {"( num-ships-in-battle \"Friendly\" \"Alpha\" \"Alpha 2\" )", 0},
        {"( num-ships-in-battle \"<any friendly>\" )", SEXP_CHECK_INVALID_SHIP_WING},
        {"( hits-left-subsystem-generic \"Alpha 1\" \"solar panels\" )", 0},
        {"( hits-left-subsystem-generic \"Alpha 1\" \"Shields\" )", SEXP_CHECK_INVALID_SUBSYS_TYPE},
        {"( ship-type-destroyed 5 \"fighter\" )", 0},
        {"( ship-type-destroyed 5 \"Gunship\" )", SEXP_CHECK_INVALID_SHIP_TYPE},
        {"( good-secondary-time \"Friendly\" 5 \"Torpedo\" \"Alpha 1\" )", 0},
        {"( good-secondary-time \"Friendly\" 5 \"Laser\" \"Alpha 1\" )", SEXP_CHECK_INVALID_WEAPON_NAME},
        {"( is-ship-class \"Fixture Cruiser\" \"Alpha 1\" )", 0},
        {"( is-ship-class \"Fixture Frigate\" \"Alpha 1\" )", SEXP_CHECK_INVALID_SHIP_CLASS_NAME},
        {"( set-support-ship \"Hyperspace\" \"<no anchor>\" \"Docking Bay\" \"Alpha 1\" \"Fixture Cruiser\" 1 2 )", 0},
        {"( set-support-ship \"Hyperspace\" \"<no anchor>\" \"Hyperspace\" \"Cruiser 1\" \"<any support ship class>\" 1 2 )",
            SEXP_CHECK_INVALID_SHIP_WITH_BAY},
        {"( set-support-ship \"Hyperspace\" \"Gamma 1\" \"Hyperspace\" \"Alpha 1\" \"Fixture Cruiser\" 1 2 )",
            SEXP_CHECK_INVALID_SHIP},
        {"( set-support-ship \"Hyperspace\" \"Gamma 1\" \"Hyperspace\" \"Alpha 1\" \"Fixture Cruiser\" 1 2 )", 0,
            false},
        {"( set-support-ship \"Hyperspace\" \"<no anchor>\" \"Hyperspace\" \"Alpha 1\" \"Fixture Fighter\" 1 2 )",
            SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS},
        {"( set-support-ship \"Warp\" \"<no anchor>\" \"Hyperspace\" \"Alpha 1\" \"Fixture Cruiser\" 1 2 )",
            SEXP_CHECK_INVALID_DEPARTURE_LOCATION},
        {"( set-arrival-info \"Alpha\" \"In front of ship\" \"<any enemy>\" )", 0},
        {"( set-arrival-info \"Alpha\" \"Near Ship\" \"Alpha 2\" )", 0},
        {"( set-arrival-info \"Alpha\" \"Behind\" \"Alpha 2\" )", SEXP_CHECK_INVALID_ARRIVAL_LOCATION},
        {"( set-arrival-info \"Alpha\" \"Near Ship\" \"Alpha\" )", SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL},
        {"( tech-add-intel \"pirates\" )", 0},
        {"( tech-add-intel \"Smugglers\" )", SEXP_CHECK_INVALID_INTEL_NAME},
        {"( turret-set-target-order \"Alpha 1\" \"Turret01\" \"Bombs\" \"asteroids\" )", 0},
        {"( turret-set-target-order \"Alpha 1\" \"Turret01\" \"Fighters\" )", SEXP_CHECK_INVALID_TURRET_TARGET_ORDER},
        {"( turret-set-target-priorities \"Alpha 1\" \"Turret01\" ( true ) \"Bombers\" )", 0},
        {"( turret-set-target-priorities \"Alpha 1\" \"Turret01\" ( true ) \"Capitals\" )",
            SEXP_CHECK_INVALID_TARGET_PRIORITIES},
        {"( set-armor-type \"Alpha 1\" ( true ) \"<none>\" \"Shields\" \"Hull\" )", 0},
        {"( set-armor-type \"Alpha 1\" ( true ) \"Light\" \"Hull\" )", SEXP_CHECK_INVALID_ARMOR_TYPE},
        {"( show-subtitle-text \"Hi\" 0 0 ( true ) ( true ) 1 1 1 1 1 1 \"NoSuchFont\" )", SEXP_CHECK_INVALID_FONT},
        {"( hud-display-gauge 5 \"warpout\" )", 0},
        {"( hud-display-gauge 5 \"Warpout\" )", SEXP_CHECK_INVALID_HUD_ELEMENT},
        {"( set-sound-environment \"<none>\" \"Decay Time\" 5 )", 0},
        {"( set-sound-environment \"<none>\" \"echo\" 5 )", SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION},
        {"( set-explosion-option \"Alpha 1\" \"death roll time\" 5 )", 0},
        {"( set-explosion-option \"Alpha 1\" \"radius\" 5 )", SEXP_CHECK_INVALID_EXPLOSION_OPTION},
        {"( adjust-audio-volume \"voice\" )", 0},
        {"( adjust-audio-volume \"Speech\" )", SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION},
        {"( has-primary-weapon \"Alpha 1\" \"<all weapon banks>\" \"Laser\" )", 0},
        {"( has-primary-weapon \"Alpha 1\" \"3\" \"Laser\" )", 0},
        {"( has-primary-weapon \"Alpha 1\" 4 \"Laser\" )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( has-primary-weapon \"Alpha 1\" \"Laser\" \"Phaser\" )", SEXP_CHECK_INVALID_WEAPON_NAME},
        {"( weapon-set-damage-type ( true ) \"kinetic\" ( true ) \"Laser\" )", 0},
        {"( weapon-set-damage-type ( true ) \"Energy\" ( true ) \"Laser\" )", SEXP_CHECK_INVALID_DAMAGE_TYPE},
        {"( ship-effect \"glow\" 100 \"Alpha\" )", 0},
        {"( ship-effect \"Fade\" 100 \"Alpha\" )", SEXP_CHECK_INVALID_SHIP_EFFECT},
        {"( change-team-color \"None\" 0 \"Alpha 1\" )", 0},
        {"( change-team-color \"blue\" 0 \"Alpha 1\" )", 0},
        {"( change-team-color \"Red\" 0 \"Alpha 1\" )", SEXP_CHECK_INVALID_TEAM_COLOR},
        {"( set-skybox-model \"default\" ( true ) \"no-glowmaps\" )", 0},
        {"( set-skybox-model \"default\" ( true ) \"no-fog\" )", SEXP_CHECK_INVALID_SKYBOX_FLAG},
        {"( explosion-effect 0 0 0 1 1 1 1 1 1 1 \"<none>\" )", 0},
        {"( explosion-effect 0 0 0 1 1 1 1 1 1 \"1\" \"<none>\" )", 0},
        {"( explosion-effect 0 0 0 1 1 1 1 1 1 2 \"<none>\" )", SEXP_CHECK_NUM_RANGE_INVALID},
        {"( explosion-effect 0 0 0 1 1 1 1 1 1 \"warp\" \"<none>\" )", 0},
        {"( explosion-effect 0 0 0 1 1 1 1 1 1 \"Flash\" \"<none>\" )", SEXP_CHECK_INVALID_FIREBALL},
        {"( when-argument ( for-ship-species \"Solari\" ) ( true ) \"x\" )", 0},
        {"( when-argument ( for-ship-species \"Quellith\" ) ( true ) \"x\" )", SEXP_CHECK_INVALID_SPECIES},
        {"( are-waypoints-done \"Alpha 1\" \"path a\" )", 0},
        {"( are-waypoints-done \"Alpha 1\" \"Path B\" )", SEXP_CHECK_TYPE_MISMATCH},
        {"( is-previous-goal-true \"Any Mission\" \"Any Goal\" )", 0},
        {"( get-object-x \"Alpha 1\" \"<none>\" )", 0},
        {"( set-camera-host \"<none>\" )", 0},
        {"( set-camera-host \"( 1 2 3 )\" )", 0},
        {"( set-camera-host \"Nothing\" )", SEXP_CHECK_INVALID_POINT},
    });

    // Each table filled above is emptied again, as later tests expect to find only what they put
    // in.
    Weapon_info.clear();
    Intel_entries.clear();
    Ai_tp_list.clear();
    Armor_types.clear();
    Damage_type_names.clear();
    Species_info.clear();
    // Only the colour added here is removed; the map may hold others.
    Team_colors.erase("Blue");
    Ship_effects.clear();
    Num_fireball_types = 0;
    Fireball_classes[1] = fireball_class();
}

} // namespace
