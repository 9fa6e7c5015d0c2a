// Training operators in the game harness: key resets, training messages in
// and outside events with their replays, the ignore-key and gauge-flash
// replays, order queries, the numbered special checks on the player's ship
// and the forward cone tests.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_training_checks.h"
#include "sexp/sexp_training_operators.h"

#include "ai/ai.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudshield.h"
#include "hud/hudsquadmsg.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missiontime.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace
{

// Items of a record as the host writes them.
void put_int(std::vector<ubyte>& items, int value)
{
    // Lowest byte first, so 3 becomes 03 00 00 00 and -1 becomes FF four times. The cast to
    // unsigned comes before the shift because shifting a negative int right is not portable.
    for (int i = 0; i < 4; ++i) {
        items.push_back(static_cast<ubyte>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
    }
}

// Builds a record by hand from integers alone. The tests use it both to compare with what the host
// wrote, byte for byte, and to feed a replay values picked by the test, such as indices outside a
// table.
sexp_network_record record_of_ints(int op_code, const std::vector<int>& values)
{
    sexp_network_record record;
    record.op_code = op_code;
    for (int v : values) {
        put_int(record.items, v);
    }
    return record;
}

// Takes a record the way a client gets it: packed into a packet, then read back from the shared
// Current_sexp_network_packet. The operator code has to be read off first, since replay_fn takes
// no arguments and finds its items at the packet's current position. A failed ASSERT here leaves
// only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void replay(const sexp_network_record& record, void (*replay_fn)())
{
    // A named vector, so the bytes outlive the replay call below.
    const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
    Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(Current_sexp_network_packet.get_next_operator(), record.op_code);
    replay_fn();
}

// The operators under test work on globals: control stamps, ignored keys, the training context,
// the message queue and the order history. The fixture clears them both before and after each
// test, so no test depends on which one ran before it.
class TrainingChecks : public sexp_game_test::OwnGame
{
protected:
    void SetUp() override
    {
        // The shield checks write to the AI category.
        game.keep_log_category("AI");
        OwnGame::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the game's tables are touched.
        if (HasFatalFailure()) {
            return;
        }
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        training_context_reset();
        training_message_queue_clear();
        Squadmsg_history.clear();
    }
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        // Drops whatever a replay left unread, for instance after a record with too few items.
        Current_sexp_network_packet.reset();
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
        training_context_reset();
        training_message_queue_clear();
        Squadmsg_history.clear();
        // The pause flag and the event index are put back here and not in the tests, because a
        // failed ASSERT leaves a test before its last lines.
        Message_sending_paused = 0;
        Event_index = -1;
    }

    static const training_message_queue& queued(int i) { return Training_message_queue[i]; }
    // Looks a message up by its exact name, case included, and gives -1 if there is none. Callers
    // assert on the result first, because -1 in the message table below would read as "nothing
    // queued".
    static int message_index(const char* name)
    {
        for (int i = 0; i < Num_messages; ++i) {
            if (std::strcmp(Messages[static_cast<std::size_t>(i)].name, name) == 0) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(TrainingChecks, KeyResetSettlesItsEventAndTheMultipleFormDoesNot)
{
    // Forward thrust and the previous closest hostile by their default keys;
    // no action has F1.
    const int once = game.formula("( key-reset \"A\" \"Shift-H\" \"F1\" )");
    // Both formulas are built once and evaluated by node, since the test is about what a node
    // remembers from one evaluation to the next. Passing the text again would start with a fresh
    // node.
    const int every = game.formula("( key-reset-multiple \"A\" )");
    ASSERT_GE(once, 0);
    ASSERT_GE(every, 0);

    struct reset_case {
        int node;
        bool cleared_again;
        int stored;
    };
    // The single form stores SEXP_KNOWN_TRUE, a settled answer, so its second evaluation does no
    // work. The multiple form stores plain SEXP_TRUE and runs again each time.
    for (const reset_case& c : {reset_case{once, false, SEXP_KNOWN_TRUE}, reset_case{every, true, SEXP_TRUE}}) {
        SCOPED_TRACE(c.node == once ? "key-reset" : "key-reset-multiple");
        // A stamp of the current tick stands for a key pressed just now; 0 stands for one not
        // pressed.
        Control_actions[FORWARD_THRUST].last_used = stamp_ticker;
        Control_actions[TARGET_PREV_CLOSEST_HOSTILE].last_used = stamp_ticker;
        const FormulaEvaluation first = game.evaluate(c.node);
        EXPECT_TRUE(first.error.empty()) << first.error;
        EXPECT_EQ(first.stored, c.stored);
        EXPECT_EQ(Control_actions[FORWARD_THRUST].last_used, 0);
        // Only the single form lists Shift-H. After the multiple form, which names just the A key,
        // this control must still carry its stamp.
        EXPECT_EQ(Control_actions[TARGET_PREV_CLOSEST_HOSTILE].last_used, c.node == once ? 0 : stamp_ticker);
        // Reads the reset through the operator a mission would use: with the stamp at 0 the key no
        // longer counts as pressed.
        EXPECT_EQ(game.evaluate("( key-pressed \"A\" )").returned, SEXP_FALSE);

        // Pressed again: only the operator still under evaluation forgets it.
        Control_actions[FORWARD_THRUST].last_used = stamp_ticker;
        game.evaluate(c.node);
        // For key-reset the new stamp survives, so the comparison is false; for key-reset-multiple
        // it is wiped to 0 again.
        EXPECT_EQ(Control_actions[FORWARD_THRUST].last_used == 0, c.cleared_again);
    }
}

TEST_F(TrainingChecks, TrainingMessagesFollowTheirEvent)
{
    message_add("Hint", "Press the key.", -1);
    const int welcome = message_index("Welcome");
    const int hint = message_index("Hint");
    ASSERT_GE(welcome, 0);
    ASSERT_GE(hint, 0);
    // The first rows of the table rely on event 0 being on its last run.
    ASSERT_EQ(Mission_events[0].repeat_count, 1);

    struct message_case {
        const char* text;
        int event;        // -1: outside any event (the console)
        int repeat_count; // of that event
        int message;      // queued, -1 for nothing
        stamp due;
        int duration;
    };
    // With two messages, the second is chosen when the event has 1 or fewer runs left and the
    // first otherwise, so a count of 3 gives Welcome and a count of 1 gives Hint. Delays are in
    // seconds and stamps in milliseconds: 2 becomes the current tick plus 2000. A due stamp of 1
    // has already passed, so the message is due at once, while 0 is never due. A delay of 3000000
    // would be 3,000,000,000 ms, more than the 2,147,483,647 a 32-bit int holds.
    const message_case cases[] = {
        {"( training-msg \"Welcome\" )", 0, 1, welcome, 1, -1},
        {"( training-msg \"Welcome\" \"Hint\" )", 0, 1, hint, 1, -1},
        {"( training-msg \"Welcome\" \"Hint\" )", 0, 3, welcome, 1, -1},
        // Without a limit counts as 1 or less.
        {"( training-msg \"Welcome\" \"Hint\" )", 0, -1, hint, 1, -1},
        {"( training-msg \"Welcome\" \"Hint\" )", -1, 1, welcome, 1, -1},
        {"( training-msg \"Welcome\" \"Hint\" 2 )", 0, 1, hint, stamp_ticker + 2000, -1},
        {"( training-msg \"Welcome\" \"Hint\" 0 7 )", 0, 1, hint, 1, 7},
        {"( training-msg \"Welcome\" \"Hint\" -1 )", 0, 1, hint, 0, -1},
        // A delay whose milliseconds pass the ends of the integers is held there.
        {"( training-msg \"Welcome\" \"Hint\" 3000000 )", 0, 1, hint, stamp_from_now(INT_MAX), -1},
        {"( training-msg \"Welcome\" \"Hint\" -3000000 )", 0, 1, hint, 0, -1},
        // A delay or duration that is not a number queues nothing.
        {"( training-msg \"Welcome\" \"Hint\" ( hits-left \"Raider\" ) )", 0, 1, -1, 0, 0},
        {"( training-msg \"Welcome\" \"Hint\" 1 ( hits-left \"Raider\" ) )", 0, 1, -1, 0, 0},
    };
    for (const message_case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in event " + std::to_string(c.event) + " repeating " +
                     std::to_string(c.repeat_count));
        // Each row looks at entry 0 and expects a queue of one, so the previous row's message has
        // to go.
        training_message_queue_clear();
        Mission_events[0].repeat_count = c.repeat_count;
        const FormulaEvaluation e = c.event >= 0 ? game.evaluate_in_event(c.event, c.text) : game.evaluate(c.text);
        EXPECT_TRUE(e.error.empty()) << e.error;
        // The operator returns true even in the rows that queue nothing; only the queue tells them
        // apart.
        EXPECT_EQ(e.returned, SEXP_TRUE);
        if (c.message < 0) {
            EXPECT_EQ(Training_message_queue_count, 0);
            continue;
        }
        ASSERT_EQ(Training_message_queue_count, 1);
        EXPECT_EQ(queued(0).num, c.message);
        EXPECT_EQ(queued(0).timestamp, c.due);
        EXPECT_EQ(queued(0).length, c.duration);
    }
    // Evaluating inside an event sets the current event for that call only. Were it left set, the
    // row that runs outside any event would pick its message by the wrong rule.
    EXPECT_EQ(Event_index, -1);

    // While message sending is paused nothing is queued.
    training_message_queue_clear();
    Message_sending_paused = 1;
    game.evaluate_in_event(0, "( training-msg \"Welcome\" )");
    EXPECT_EQ(Training_message_queue_count, 0);
}

TEST_F(TrainingChecks, TrainingMessageRecordsReplayAsQueued)
{
    message_add("Hint", "Press the key.", -1);
    const int hint = message_index("Hint");
    // One run left makes the two-message form choose its second message, which is why Hint is
    // expected throughout.
    Mission_events[0].repeat_count = 1;
    // Records are written only when evaluating as the host, so this must come before the first
    // evaluation.
    game.set_multiplayer_host(true);

    struct replay_case {
        const char* text;
        stamp due;
        int duration;
    };
    const replay_case cases[] = {
        {"( training-msg \"Welcome\" \"Hint\" 3 9 )", stamp_ticker + 3000, 9},
        {"( training-msg \"Welcome\" \"Hint\" )", 1, -1},
        // A negative delay is never due, on the host and on the clients.
        {"( training-msg \"Welcome\" \"Hint\" -2 )", 0, -1},
    };
    for (const replay_case& c : cases) {
        SCOPED_TRACE(c.text);
        training_message_queue_clear();
        const FormulaEvaluation e = game.evaluate_in_event(0, c.text);
        ASSERT_EQ(e.records.size(), 1u);
        EXPECT_EQ(e.records[0].op_code, OP_TRAINING_MSG);
        // Emptied a second time so that the one entry counted below can come only from the replay
        // and not from the host's own evaluation.
        training_message_queue_clear();
        ASSERT_NO_FATAL_FAILURE(replay(e.records[0], multi_sexp_training_msg_replay));
        ASSERT_EQ(Training_message_queue_count, 1);
        EXPECT_EQ(queued(0).num, hint);
        EXPECT_EQ(queued(0).timestamp, c.due);
        EXPECT_EQ(queued(0).length, c.duration);
    }

    // A record cut short before the name queues nothing.
    training_message_queue_clear();
    // Two integers and then the end of the items, so the replay runs out of data where it expects
    // the message name.
    ASSERT_NO_FATAL_FAILURE(replay(record_of_ints(OP_TRAINING_MSG, {-1, 0}), multi_sexp_training_msg_replay));
    EXPECT_EQ(Training_message_queue_count, 0);
}

TEST_F(TrainingChecks, IgnoreKeyAndGaugeFlashRecordsReplay)
{
    game.set_multiplayer_host(true);
    const FormulaEvaluation ignore = game.evaluate("( ignore-key 3 \"A\" \"F1\" )");
    ASSERT_EQ(ignore.records.size(), 1u);
    // The count comes first, then one control index per key in the order written. F1 is bound to
    // nothing and is sent as -1 instead of being left out. Comparing raw bytes also pins the width
    // and byte order of each item.
    EXPECT_EQ(ignore.records[0].items, record_of_ints(OP_IGNORE_KEY, {3, FORWARD_THRUST, -1}).items);

    struct ignore_case {
        std::vector<int> items;
        int control;
        int before;
        int after;
    };
    // The first item is the count and the rest are control indices. An index that cannot be used
    // is passed over without ending the list: in the second row 5 still gets its 4 after the -1,
    // and in the fourth it gets its 2 after CCFG_MAX, the first index past the table. The last row
    // shows that a count of -1 is stored as it is.
    const ignore_case cases[] = {
        // The key without a control is skipped.
        {{3, 5, -1}, 5, 0, 3},
        {{4, -1, 5}, 5, 0, 4},
        // A count of 0 stops ignoring.
        {{0, 5}, 5, 3, 0},
        // Indices outside the control table change nothing.
        {{2, CCFG_MAX, 5}, 5, 0, 2},
        {{-1, 7}, 7, 0, -1},
    };
    for (const ignore_case& c : cases) {
        SCOPED_TRACE(c.items.front());
        // Several rows share control 5, so each sets its own starting value instead of inheriting
        // the last result.
        Ignored_keys[c.control] = c.before;
        ASSERT_NO_FATAL_FAILURE(replay(record_of_ints(OP_IGNORE_KEY, c.items), multi_sexp_ignore_key_replay));
        EXPECT_EQ(Ignored_keys[c.control], c.after);
    }

    // The gauge flash: a record's kind outside the gauge table flashes nothing.
    ship_info& sip = Ship_info[static_cast<std::size_t>(Player_ship->ship_info_index)];
    sip.hud_gauges.push_back(std::make_unique<HudGauge>(HUD_RADAR, false, 0, 0, 0, "Scope", nullptr, nullptr, 0, 0));
    // The class's list owns the gauge through a unique_ptr, so this reference stays good even if
    // the list moves its pointers, as long as the gauge is not removed.
    HudGauge& radar = *sip.hud_gauges.back();
    // The bad kinds go first, while the gauge has never flashed and its state is still -1. After a
    // valid flash a wrongly accepted kind could not be told from the earlier one.
    for (int kind : {NUM_HUD_GAUGES, -1, 1000}) {
        SCOPED_TRACE(kind);
        ASSERT_NO_FATAL_FAILURE(replay(record_of_ints(OP_FLASH_HUD_GAUGE, {kind}), multi_sexp_flash_hud_gauge_replay));
        game.step();
        EXPECT_EQ(radar.flashState(), -1);
    }
    // The same steps with a valid kind, which shows that the -1 results above come from the kind
    // and not from a gauge that cannot flash.
    ASSERT_NO_FATAL_FAILURE(replay(record_of_ints(OP_FLASH_HUD_GAUGE, {HUD_RADAR}), multi_sexp_flash_hud_gauge_replay));
    game.step();
    EXPECT_EQ(radar.flashState(), 1);
    // The host writes the kind it flashed.
    const FormulaEvaluation flash = game.evaluate("( flash-hud-gauge \"radar\" )");
    ASSERT_EQ(flash.records.size(), 1u);
    EXPECT_EQ(flash.records[0].items, record_of_ints(OP_FLASH_HUD_GAUGE, {HUD_RADAR}).items);
}

TEST_F(TrainingChecks, QueryOrdersPassesItsArgumentsToTheOrderHistory)
{
    object* gunship = GameHarness::ship_object("Gunship");
    ASSERT_NE(gunship, nullptr);
    ASSERT_NE(ship_subsystem_by_name(&Ships[gunship->instance], "turret01"), nullptr);
    hud_squadmsg_init_order_names();
    // Alpha 2 was told at mission start to destroy the Gunship, and its turret.
    squadmsg_history_add("Alpha 2", ATTACK_TARGET_ITEM);
    // Fills in the target of the newest entry, so it has to follow the add it belongs to. The -1
    // in the last place means the order named no subsystem.
    squadmsg_history_set_last("Gunship", -1, -1);
    squadmsg_history_add("Alpha 2", DISABLE_SUBSYSTEM_ITEM);
    squadmsg_history_set_last("Gunship", -1, ship_subsystem_index_by_name(&Ships[gunship->instance], "turret01"));
    for (squadmsg_history& entry : Squadmsg_history) {
        // Both orders are dated to time 0. With the clock then run to 5 seconds they are 5 seconds
        // old, which puts them outside a limit of 1 and inside a limit of 10.
        entry.order_time = 0;
    }
    game.run_until(5.0f);

    // In each row the first value is what the evaluation returns and the second is what the node
    // keeps for next time.
    expect_values({
        // Without a time the whole history counts.
        {"( query-orders \"Alpha 2\" \"Destroy my target\" )", SEXP_TRUE, SEXP_TRUE},
        {"( query-orders \"Alpha 1\" \"Destroy my target\" )", SEXP_FALSE, SEXP_FALSE},
        {"( query-orders \"Alpha 2\" \"Destroy my target\" 0 )", SEXP_TRUE, SEXP_TRUE},
        // Within the last second it was not given; within ten it was.
        {"( query-orders \"Alpha 2\" \"Destroy my target\" 1 )", SEXP_FALSE, SEXP_FALSE},
        {"( query-orders \"Alpha 2\" \"Destroy my target\" 10 )", SEXP_TRUE, SEXP_TRUE},
        // The target must match.
        {"( query-orders \"Alpha 2\" \"Destroy my target\" 0 \"Gunship\" )", SEXP_TRUE, SEXP_TRUE},
        {"( query-orders \"Alpha 2\" \"Destroy my target\" 0 \"Courier\" )", SEXP_FALSE, SEXP_FALSE},
        // The subsystem order needs its target and subsystem.
        {"( query-orders \"Alpha 2\" \"Destroy subsystem\" 0 \"Gunship\" \"Alpha 1\" \"turret01\" )", SEXP_TRUE,
         SEXP_TRUE},
        {"( query-orders \"Alpha 2\" \"Destroy subsystem\" 0 \"Gunship\" \"Alpha 1\" \"radar\" )", SEXP_FALSE,
         SEXP_FALSE},
        {"( query-orders \"Alpha 2\" \"Destroy subsystem\" 0 \"Gunship\" )", SEXP_FALSE, SEXP_FALSE},
        // A time not a number yet.
        {"( query-orders \"Alpha 2\" \"Destroy my target\" ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
    });
    // Raider has not arrived yet, so a time taken from its hits may still become a number and the
    // query is false only for now. Courier is gone for good, so the same formula settles as known
    // false.
    ASSERT_TRUE(game.depart("Courier"));
    game.step();
    expect_values({
        {"( query-orders \"Alpha 2\" \"Destroy my target\" ( hits-left \"Courier\" ) )", 0, SEXP_KNOWN_FALSE},
    });

    // On a host the ordering player's ship counts too.
    game.set_multiplayer_host(true);
    // The entries now carry the player's own ship as the giver of the order. The query naming
    // Alpha 1 therefore matches, and the one naming Alpha 2 fails though target and subsystem are
    // the same.
    for (squadmsg_history& entry : Squadmsg_history) {
        entry.order_from = Player_obj->instance;
    }
    expect_values({
        {"( query-orders \"Alpha 2\" \"Destroy subsystem\" 0 \"Gunship\" \"Alpha 1\" \"turret01\" )", SEXP_TRUE,
         SEXP_TRUE},
        {"( query-orders \"Alpha 2\" \"Destroy subsystem\" 0 \"Gunship\" \"Alpha 2\" \"turret01\" )", SEXP_FALSE,
         SEXP_FALSE},
    });
}

TEST_F(TrainingChecks, SpecialChecksOnThePlayersShip)
{
    object* player_obj = Player_obj;
    ASSERT_NE(player_obj, nullptr);
    // The test sets and reads quadrants 0 to 3 by index, so a ship with fewer would take it out of
    // range.
    ASSERT_GE(player_obj->n_quadrants, 4);
    const float max_quad = shield_get_max_quad(player_obj);
    // Several rows need room between a nearly empty and a full quadrant, among them a front of 20
    // that must not be cut to the maximum.
    ASSERT_GT(max_quad, 20.0f);
    // Clears the player's hit marks, so that a flash seen later must come from a check.
    hud_shield_hit_reset(player_obj, &Shield_hit_data[SHIELD_HIT_PLAYER]);
    Player_ship->weapons.secondary_bank_ammo[0] = 5;
    Player_ship->weapons.secondary_bank_ammo[1] = 2;
    Player_ship->countermeasures_left = 0;

    expect_values({
        {"( special-check 10 )", SEXP_TRUE, SEXP_TRUE},
        {"( special-check 11 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 12 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 14 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 100 )", SEXP_TRUE, SEXP_TRUE},
        // Nothing targeted, no training missile in flight.
        {"( special-check 0 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 1 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 2 )", SEXP_FALSE, SEXP_FALSE},
    });
    // Bank 0 stays at 5 in both rounds. Only bank 1, from 2 to 3, and the countermeasures, from 0
    // to 2, change, and that is enough to turn checks 10 and 100 false and check 11 true.
    Player_ship->weapons.secondary_bank_ammo[1] = 3;
    Player_ship->countermeasures_left = 2;
    expect_values({
        {"( special-check 10 )", SEXP_FALSE, SEXP_FALSE},
        {"( special-check 11 )", SEXP_TRUE, SEXP_TRUE},
        {"( special-check 100 )", SEXP_FALSE, SEXP_FALSE},
    });

    // Check 3 takes 10 from the front quadrant and shows the hit.
    shield_set_quad(player_obj, 1, 15.0f);
    expect_values({{"( special-check 3 )", SEXP_TRUE, SEXP_TRUE}});
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 1), 5.0f);
    // A reference, so the later reads see the current hit data and not a copy taken here.
    const shield_hit_info& hits = Shield_hit_data[SHIELD_HIT_PLAYER];
    // The gauge shows quadrants in its own order.
    const auto front_slot = static_cast<std::size_t>(Quadrant_display_order[1]);
    // hit_until is indexed by display slot and not by quadrant number, so the slot is checked
    // against its size before it is read.
    ASSERT_GT(hits.hit_until.size(), front_slot);
    // A stamp that has not passed yet means the quadrant is still being shown as hit.
    EXPECT_FALSE(stamp_passed(hits.hit_until[front_slot]));

    // Check 4 takes 10 as well and wants the quadrant nearly empty; check 5
    // recharges it by 200 a second of frame time, up to the quadrant maximum,
    // and wants it near the rear quadrant.
    game.step();
    // Frame_time is in 16.16 fixed point, where 65536 is one second. A frame of 8192 is 0.125
    // seconds and would recharge 25.
    const float recharge = 200.0f * static_cast<float>(GameHarness::Frame_time) / 65536.0f;
    struct drain_case {
        int check;
        float front;
        float rear;
        int result;
        float front_after;
        const char* log;
    };
    // Check 4 takes 11 down to 1, which passes, and 20 down to 10, which does not. Check 5
    // compares front with rear: 5 against 10 is near enough, 1 against a full rear is not. The
    // figure it logs is the strength before the recharge is added. In the last row the front is 1
    // short of full, so the recharge stops at the maximum.
    const drain_case drain_cases[] = {
        {4, 11.0f, 0.0f, SEXP_TRUE, 1.0f, "Frame "},
        {4, 20.0f, 0.0f, SEXP_FALSE, 10.0f, "Frame "},
        {5, 5.0f, 10.0f, SEXP_TRUE, 5.0f + recharge, ", recharged to   5.000\n"},
        {5, 1.0f, max_quad, SEXP_FALSE, 1.0f + recharge, ", recharged to   1.000\n"},
        {5, max_quad - 1.0f, max_quad, SEXP_TRUE, max_quad, "recharged to"},
    };
    for (const drain_case& c : drain_cases) {
        SCOPED_TRACE(std::to_string(c.check) + " at " + std::to_string(c.front));
        shield_set_quad(player_obj, 1, c.front);
        shield_set_quad(player_obj, 2, c.rear);
        const FormulaEvaluation e = game.evaluate("( special-check " + std::to_string(c.check) + " )");
        EXPECT_EQ(e.returned, c.result);
        // Compared with a tolerance, since the expected values come from float sums of their own.
        EXPECT_NEAR(shield_get_quad(player_obj, 1), c.front_after, 1e-3f);
        EXPECT_TRUE(e.logged(c.log)) << e.log;
    }

    // The quadrant rule of checks 7 and 8: the others nearly empty, or this
    // one within 5 of full.
    struct quadrant_case {
        float quads[4];
        int check7;
        int check8;
    };
    // Check 7 is about quadrant 1 and check 8 about quadrant 2. In the first row the quadrants
    // other than 1 add up to 1.9 and check 7 passes. In the third they stand at 1 each, 3 in all,
    // and quadrant 1 is 6 below full, so neither half of the rule holds. With everything at zero
    // both checks pass.
    const quadrant_case quadrant_cases[] = {
        {{0.5f, 3.0f, 1.0f, 0.4f}, SEXP_TRUE, SEXP_FALSE},
        {{1.0f, max_quad - 4.0f, 1.0f, 1.0f}, SEXP_TRUE, SEXP_FALSE},
        {{1.0f, max_quad - 6.0f, 1.0f, 1.0f}, SEXP_FALSE, SEXP_FALSE},
        {{0.5f, 0.5f, max_quad, 0.5f}, SEXP_FALSE, SEXP_TRUE},
        {{0.0f, 0.0f, 0.0f, 0.0f}, SEXP_TRUE, SEXP_TRUE},
    };
    for (const quadrant_case& c : quadrant_cases) {
        SCOPED_TRACE(c.quads[1]);
        for (int i = 0; i < 4; ++i) {
            shield_set_quad(player_obj, i, c.quads[i]);
        }
        EXPECT_EQ(game.evaluate("( special-check 7 )").returned, c.check7);
        EXPECT_EQ(game.evaluate("( special-check 8 )").returned, c.check8);
    }

    // Checks 6, 9 and 13 set quadrants outright and show the hit on the
    // quadrant each names.
    const auto flashing = [&hits] {
        std::vector<int> quadrants;
        for (int q = 0; q < 4; ++q) {
            if (!stamp_passed(hits.hit_until[static_cast<std::size_t>(Quadrant_display_order[q])])) {
                quadrants.push_back(q);
            }
        }
        return quadrants;
    };
    // An even start of 10 shows which quadrants check 6 writes: 0 keeps its 10 while 2 drops to 1.
    for (int i = 0; i < 4; ++i) {
        shield_set_quad(player_obj, i, 10.0f);
    }
    hud_shield_hit_reset(player_obj, &Shield_hit_data[SHIELD_HIT_PLAYER]);
    expect_values({{"( special-check 6 )", SEXP_TRUE, SEXP_TRUE}});
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 0), 10.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 2), 1.0f);
    EXPECT_EQ(flashing(), std::vector<int>{1});
    // Without this reset the mark check 6 left on quadrant 1 would still be there when check 9 is
    // read.
    hud_shield_hit_reset(player_obj, &Shield_hit_data[SHIELD_HIT_PLAYER]);
    expect_values({{"( special-check 9 )", SEXP_TRUE, SEXP_TRUE}});
    EXPECT_EQ(flashing(), std::vector<int>{3});
    // There is no reset before this check, so quadrant 3 still shows from check 9 and quadrant 1
    // is the new mark.
    expect_values({{"( special-check 13 )", SEXP_TRUE, SEXP_TRUE}});
    EXPECT_EQ(flashing(), (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 0), 0.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 1), 0.0f);
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 3), 0.0f);

    // Check 0: the locked target must be the training freighter.
    object* gunship = GameHarness::ship_object("Gunship");
    // An existing ship is renamed in place, which spares the test mission a freighter of its own.
    // The old name is put back further down.
    std::strcpy(Ships[gunship->instance].ship_name, "freighter 1");
    Player_ai->target_objnum = OBJ_INDEX(gunship);
    // The right target without a lock comes first, so that the lock is the only thing that changes
    // before check 0 turns true.
    Player_ai->current_target_is_locked = false;
    expect_values({{"( special-check 0 )", SEXP_FALSE, SEXP_FALSE}});
    Player_ai->current_target_is_locked = true;
    expect_values({{"( special-check 0 )", SEXP_TRUE, SEXP_TRUE}, {"( special-check 2 )", SEXP_FALSE, SEXP_FALSE}});
    ship_subsys* turret = ship_subsystem_by_name(&Ships[gunship->instance], "turret01");
    ASSERT_NE(turret, nullptr);
    Player_ai->targeted_subsys = turret;
    // Targeting some subsystem is not enough: the turret under its own name still fails.
    expect_values({{"( special-check 2 )", SEXP_FALSE, SEXP_FALSE}});
    // Check 2 wants the weapons subsystem, one or many.
    const std::string turret_name = turret->system_info->subobj_name;
    std::strcpy(turret->system_info->subobj_name, "weapon");
    expect_values({{"( special-check 2 )", SEXP_TRUE, SEXP_TRUE}});
    std::strcpy(turret->system_info->subobj_name, turret_name.c_str());
    std::strcpy(Ships[gunship->instance].ship_name, "Gunship");
    // The target is still locked here, so only the ship's name can have made the check false.
    expect_values({{"( special-check 0 )", SEXP_FALSE, SEXP_FALSE}});
    Player_ai->target_objnum = -1;
    Player_ai->targeted_subsys = nullptr;
    Player_ai->current_target_is_locked = false;

    // A class with model point shields has no quadrants to check.
    ship_info& sip = Ship_info[static_cast<std::size_t>(Player_ship->ship_info_index)];
    sip.flags.set(Ship::Class_Flags::Model_point_shields);
    // A front of 15 is the strength at which check 3 passed earlier, so a false result now can
    // come only from the class flag. The quadrant still holding 15 afterwards shows that nothing
    // was taken from it.
    shield_set_quad(player_obj, 1, 15.0f);
    // Has to be set before the evaluation, or the warning would be missing from the log it
    // returns.
    game.keep_log_category("Warning");
    const FormulaEvaluation point = game.evaluate("( special-check 3 )");
    EXPECT_EQ(point.returned, SEXP_FALSE);
    EXPECT_TRUE(point.logged(
        "Shield-related Special-check SEXPs do not work on ship Alpha 1 because it uses model point shields.\n"))
        << point.log;
    EXPECT_FLOAT_EQ(shield_get_quad(player_obj, 1), 15.0f);
    // Check 11 does not look at the shields, so the flag leaves it alone.
    expect_values({{"( special-check 11 )", SEXP_TRUE, SEXP_TRUE}});
    sip.flags.set(Ship::Class_Flags::Model_point_shields, false);

    // Without a player (as in the editor) every check but 2000 is false.
    ai_info* player_ai = Player_ai;
    // Either pointer being null is enough to make a check false, so the two are cleared one at a
    // time. Check 11 is used because it was true just before. TearDown does not restore these
    // pointers, so the test puts each back itself.
    Player_ai = nullptr;
    expect_values({{"( special-check 11 )", SEXP_FALSE, SEXP_FALSE}, {"( special-check 2000 )", 0, 0}});
    Player_ai = player_ai;
    Player_obj = nullptr;
    expect_values({{"( special-check 11 )", SEXP_FALSE, SEXP_FALSE}});
    Player_obj = player_obj;
}

// A game whose weapons include the training missile.
class TrainingMissileCheck : public ::testing::Test
{
protected:
    // This fixture starts the game itself because the extra weapon table has to be in place before
    // start() loads the tables.
    void SetUp() override
    {
        game.put_file("data/tables/training-wep.tbm",
                      "#Secondary Weapons\n\n"
                      "$Name: Training Missile\n@Laser Bitmap: viper\n$Mass: 8.0\n$Velocity: 100.0\n$Damage: 1\n"
                      "$Lifetime: 20.0\n\n#End\n");
        ASSERT_TRUE(game.start()) << game.load_log();
    }
    GameHarness game;
};

TEST_F(TrainingMissileCheck, FindsTheMissileOnItsWayToTheFreighter)
{
    // The lookup ignores case: the table spells this name with capitals.
    const int training = weapon_info_lookup("training missile");
    const int dart = weapon_info_lookup("Dart");
    ASSERT_GE(training, 0);
    ASSERT_GE(dart, 0);
    object* gunship = GameHarness::ship_object("Gunship");
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    const vec3d pos = {{{0.0f, 0.0f, -500.0f}}};
    const int missile = weapon_create(&pos, &vmd_identity_matrix, training, OBJ_INDEX(alpha2));
    // A second projectile from the same shooter and place, different only in weapon class, shows
    // that the check looks at the class and not just at the target.
    const int rocket = weapon_create(&pos, &vmd_identity_matrix, dart, OBJ_INDEX(alpha2));
    ASSERT_GE(missile, 0);
    ASSERT_GE(rocket, 0);
    game.step();
    // Points a weapon at an object, or at nothing for null. The object number alone is not enough,
    // because numbers are reused; the signature tells whether the slot still holds the same
    // object.
    auto aim = [](int weapon_obj, const object* target) {
        weapon& wp = Weapons[Objects[weapon_obj].instance];
        wp.target_num = target != nullptr ? OBJ_INDEX(target) : -1;
        wp.target_sig = target != nullptr ? target->signature : -1;
    };

    struct missile_case {
        const object* missile_target;
        const object* rocket_target;
        const char* gunship_name;
        int result;
    };
    // The ship's name is compared without regard to case. The last two rows aim the ordinary
    // rocket at the freighter while the training missile has no target or another one, and that
    // must not count.
    const missile_case cases[] = {
        {gunship, nullptr, "Freighter 1", SEXP_TRUE}, {gunship, nullptr, "FREIGHTER 1", SEXP_TRUE},
        {gunship, nullptr, "Gunship", SEXP_FALSE},    {nullptr, gunship, "Freighter 1", SEXP_FALSE},
        {alpha2, gunship, "Freighter 1", SEXP_FALSE},
    };
    for (const missile_case& c : cases) {
        SCOPED_TRACE(c.gunship_name);
        aim(missile, c.missile_target);
        aim(rocket, c.rocket_target);
        std::strcpy(Ships[gunship->instance].ship_name, c.gunship_name);
        EXPECT_EQ(game.evaluate("( special-check 1 )").returned, c.result);
    }
    std::strcpy(Ships[gunship->instance].ship_name, "Gunship");
}

TEST_F(TrainingChecks, ForwardConeThresholds)
{
    struct threshold_case {
        int angle;
        float cosine;
    };
    // The threshold is the cosine of the angle, so whole turns drop out and the sign does not
    // matter: 450 acts as 90, and -300 as 60 with a cosine of 0.5.
    const threshold_case cases[] = {
        {0, 1.0f},   {360, 1.0f},  {-360, 1.0f},  {720, 1.0f}, {90, 0.0f},   {-90, 0.0f},
        {450, 0.0f}, {180, -1.0f}, {-180, -1.0f}, {60, 0.5f},  {-300, 0.5f},
    };
    for (const threshold_case& c : cases) {
        SCOPED_TRACE(c.angle);
        // A tolerance is needed because 90 degrees has no exact value in radians, so its float
        // cosine need not be exactly 0.
        EXPECT_NEAR(sexp_facing_threshold(c.angle), c.cosine, 1e-6f);
    }
}

TEST_F(TrainingChecks, FacingTheShipsAndWaypoints)
{
    object* player_obj = Player_obj;
    ASSERT_NE(player_obj, nullptr);
    // The player sits at the origin looking down +z.
    EXPECT_FLOAT_EQ(player_obj->orient.fvec.z, 1.0f);
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    alpha2->pos = {{{10.0f, 0.0f, 100.0f}}};

    // The angle is measured from the nose and is not the full width of the cone: Alpha 2 at 5.7
    // degrees passes 10 and fails 5. An angle of 360 gives a threshold of 1, which only a target
    // dead ahead can reach, so the waypoint passes and Alpha 2 does not. 370 acts as 10. Raider,
    // still to arrive, is false only for now, while the unknown waypoint path is settled at once.
    expect_values({
        // Straight ahead is inside even the 0-degree cone of 360.
        {"( facing-waypoint \"Patrol\" 360 )", SEXP_TRUE, SEXP_TRUE},
        {"( facing-waypoint \"Patrol\" 0 )", SEXP_TRUE, SEXP_TRUE},
        {"( facing-waypoint \"Nowhere\" 90 )", 0, SEXP_KNOWN_FALSE},
        // About 5.7 degrees off the nose.
        {"( facing \"Alpha 2\" 10 )", SEXP_TRUE, SEXP_TRUE},
        {"( facing \"Alpha 2\" 5 )", SEXP_FALSE, SEXP_FALSE},
        {"( facing \"Alpha 2\" 360 )", SEXP_FALSE, SEXP_FALSE},
        {"( facing \"Alpha 2\" 370 )", SEXP_TRUE, SEXP_TRUE},
        {"( facing \"Alpha 2\" -90 )", SEXP_TRUE, SEXP_TRUE},
        {"( facing \"Raider\" 90 )", SEXP_FALSE, SEXP_FALSE},
        {"( facing \"Alpha 2\" ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
    });
    // Now behind the player, with a cosine of about -0.995. That is below the threshold of 0 for
    // 90 and -90 degrees but above the -1 for 180, which lets in every direction.
    alpha2->pos = {{{10.0f, 0.0f, -100.0f}}};
    expect_values({
        {"( facing \"Alpha 2\" -90 )", SEXP_FALSE, SEXP_FALSE},
        {"( facing \"Alpha 2\" 90 )", SEXP_FALSE, SEXP_FALSE},
        {"( facing \"Alpha 2\" 180 )", SEXP_TRUE, SEXP_TRUE},
    });

    ASSERT_TRUE(game.depart("Courier"));
    game.step();
    expect_values({{"( facing \"Courier\" 90 )", 0, SEXP_KNOWN_FALSE}});

    // Without a player object nothing can be said, even of a ship gone.
    Player_obj = nullptr;
    // Courier settled as known false just above, yet here it cannot be evaluated, so the missing
    // player is looked at before the target.
    expect_values({
        {"( facing \"Courier\" 90 )", 0, SEXP_CANT_EVALUATE},
        {"( facing \"Alpha 2\" 90 )", 0, SEXP_CANT_EVALUATE},
        {"( facing-waypoint \"Patrol\" 90 )", 0, SEXP_CANT_EVALUATE},
    });
    Player_obj = player_obj;
}

TEST_F(TrainingChecks, IsFacingWithinARange)
{
    // Alpha 2 looks down +z with the first Patrol point (0, 0, 300) 1 m ahead.
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    EXPECT_FLOAT_EQ(alpha2->orient.fvec.z, 1.0f);
    alpha2->pos = {{{0.0f, 0.0f, 299.0f}}};
    // The optional last number is the greatest distance allowed, and it is inclusive: at exactly 1
    // m a limit of 1 passes. A limit of 0 is taken literally and does not mean "no limit", so it
    // fails even though the ship faces the point.
    expect_values({
        {"( is-facing \"Alpha 2\" \"Patrol:1\" 10 )", SEXP_TRUE, SEXP_TRUE},
        {"( is-facing \"Alpha 2\" \"Patrol:1\" 10 0 )", SEXP_FALSE, SEXP_FALSE},
        {"( is-facing \"Alpha 2\" \"Patrol:1\" 10 1 )", SEXP_TRUE, SEXP_TRUE},
        {"( is-facing \"Alpha 2\" \"Patrol:1\" 10 ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
        {"( is-facing \"Alpha 2\" \"Patrol:1\" ( hits-left \"Raider\" ) )", SEXP_FALSE, SEXP_FALSE},
        // Patrol's second point lies off to the side.
        {"( is-facing \"Alpha 2\" \"Patrol:2\" 10 )", SEXP_FALSE, SEXP_FALSE},
        {"( is-facing \"Alpha 2\" \"Patrol:2\" 60 )", SEXP_TRUE, SEXP_TRUE},
        // A ship still to arrive, as observer or object.
        {"( is-facing \"Raider\" \"Patrol:1\" 90 )", SEXP_FALSE, SEXP_FALSE},
        {"( is-facing \"Alpha 2\" \"Raider\" 90 )", SEXP_FALSE, SEXP_FALSE},
    });
    // A departed ship settles the answer in either role, observer or object, where Raider above
    // gave only a false that may still change.
    ASSERT_TRUE(game.depart("Courier"));
    game.step();
    expect_values({
        {"( is-facing \"Alpha 2\" \"Courier\" 90 )", 0, SEXP_KNOWN_FALSE},
        {"( is-facing \"Courier\" \"Patrol:1\" 90 )", 0, SEXP_KNOWN_FALSE},
    });
}

} // namespace
