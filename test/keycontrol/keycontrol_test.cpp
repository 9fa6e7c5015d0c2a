// The control actions: bits, dispatch, the view, general and ship handlers,
// on the game harness's fixture mission.
#include "keycontrol/keycontrol.h"

#include "ai/ai.h"
#include "ai/autopilot.h"
#include "game_harness.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudconfig.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudshield.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "kest_testing.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/warp_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kest::testing::GameHarness;

// Tests the control actions from the small helpers upward: the factor table and the action bit set
// by themselves, then the handlers on a running fixture mission. Most of the later tests set up
// global state such as Player_ship, Ship_info or Game_mode, press a key through handle_action and
// read the effect back from that state, the pending HUD messages or the game event queue. A result
// of 1 means the action was consumed, even when it was refused, and 0 means it was not taken. Ship
// classes, models and network records are shared, so tests that change them put them back.
TEST(FactorTable, CyclesThroughTheDivisors)
{
    factor_table table;
    // getNext gives the next larger divisor of n and wraps to 1 after n itself. The divisors of 6
    // are 1, 2, 3 and 6, so 3 leads to 6 and 6 to 1; the prime 7 has just 1 and 7.
    const struct {
        std::size_t n, current, next;
    } cases[] = {
        {6, 1, 2}, {6, 3, 6}, {6, 6, 1}, {7, 1, 7}, {7, 7, 1}, {12, 4, 6}, {1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.getNext(c.n, c.current), c.next) << c.n << " " << c.current;
    }

    kest::testing::LogCapture log;
    // 5 does not divide 12, so there is no position to continue from: the result falls back to 1
    // and the problem is logged.
    EXPECT_EQ(table.getNext(12, 5), 1u);
    EXPECT_NE(log.text().find("unable to locate the current factor"), std::string::npos);
}

TEST(ActionBits, SetTestAndClearEveryWord)
{
    action_bits bits;
    // These are the edges of the 32-bit words: 31 is the last bit of word 0 and 32 the first of
    // word 1, likewise 63 and 64. 123 is the last action, one below CCFG_MAX.
    for (int action : {0, 31, 32, 63, 64, 123}) {
        action_bits_set(bits, action);
        EXPECT_TRUE(action_bits_test(bits, action)) << action;
    }
    // Bits 0 and 31 together. Actions 32 and up must not have spilled into this word.
    EXPECT_EQ(bits.words[0], 0x80000001u);
    EXPECT_FALSE(action_bits_test(bits, 1));
    // Removing the top bit leaves bit 0 alone, so the word reads 1.
    action_bits_unset(bits, 31);
    EXPECT_EQ(bits.words[0], 1u);
    action_bits_clear(bits);
    EXPECT_FALSE(action_bits_test(bits, 0));
}

// Loads the fixture mission for a test and puts the controls, view and event queue into a known
// state. The harness is a member, so it is built anew for each test.
class ControlActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.start()) << m_game.load_log();
        // Comes after the start, so that nothing done while loading the mission can switch an
        // action off again.
        enable_every_action();
        HUD_msg_pending.clear();
        viewer_mode_bits = 0;
        Game_mode = GM_NORMAL;
        nav_reset();
        // Reading an event removes it, and -1 means the queue is empty. Events left from loading
        // the mission would otherwise be taken for the result of a key press.
        while (gameseq_get_event() != -1) {
        }
        // Throws away the log lines written while loading, so a later read_new_log returns just
        // what the test itself caused.
        m_game.read_new_log();
    }

    void TearDown() override
    {
        nav_reset();
        Player_ship_ai_controlled = 0;
        viewer_mode_bits = 0;
        // Undoes both the enabling done in SetUp and any key binding or disabled flag a test
        // changed.
        control_defaults_build();
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
    }

    // The built-in actions, every one enabled so that each handler can be
    // reached, none ignored.
    static void enable_every_action()
    {
        // Builds the defaults first, because the loop below goes over the resulting table and the
        // build would set the disabled flags afresh.
        control_defaults_build();
        for (control_action& action : Control_actions) {
            action.disabled = false;
        }
        std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
    }

    // Copies the texts and leaves the queue as it is, so a test that expects messages from one
    // press only has to clear HUD_msg_pending itself.
    static std::vector<std::string> hud_texts()
    {
        std::vector<std::string> texts;
        for (const HUD_message_data& msg : HUD_msg_pending) {
            texts.push_back(msg.text);
        }
        return texts;
    }

    GameHarness m_game;
};

TEST_F(ControlActions, DispatchClearsOnlyHandledBits)
{
    action_bits bits;
    action_bits_set(bits, LAUNCH_COUNTERMEASURE); // a held control: no handler takes it
    action_bits_set(bits, VIEW_CHASE);
    // Goes through the set bits and clears those whose handler returns nonzero; the rest stay for
    // the code that polls them.
    dispatch_action_bits(bits);
    EXPECT_TRUE(action_bits_test(bits, LAUNCH_COUNTERMEASURE));
    EXPECT_FALSE(action_bits_test(bits, VIEW_CHASE));
    EXPECT_EQ(viewer_mode_bits, VM_CHASE);

    // A disabled action is not taken; an ignored one is swallowed once.
    Control_actions[TOGGLE_HUD_CONTRAST].disabled = true;
    // The disabled action gives 0, as if no handler knew it.
    EXPECT_EQ(handle_action(TOGGLE_HUD_CONTRAST), 0);
    Control_actions[TOGGLE_HUD_CONTRAST].disabled = false;
    Ignored_keys[TOGGLE_HUD_CONTRAST] = 1;
    // The count in Ignored_keys drops from 1 to 0 with this press, so the next one would get
    // through.
    EXPECT_EQ(handle_action(TOGGLE_HUD_CONTRAST), 0);
    EXPECT_EQ(Ignored_keys[TOGGLE_HUD_CONTRAST], 0);
}

TEST_F(ControlActions, ViewActions)
{
    EXPECT_EQ(handle_view_action(VIEW_CHASE), 1);
    EXPECT_EQ(viewer_mode_bits, VM_CHASE);
    // The same key switches the view off again, so a second press brings the mode back to 0.
    EXPECT_EQ(handle_view_action(VIEW_CHASE), 1);
    EXPECT_EQ(viewer_mode_bits, 0);

    // The camera lock toggles only in external view, but counts as handled.
    EXPECT_EQ(handle_view_action(VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK), 1);
    EXPECT_EQ(viewer_mode_bits, 0);
    EXPECT_TRUE(HUD_msg_pending.empty());

    EXPECT_EQ(handle_view_action(VIEW_EXTERNAL), 1);
    EXPECT_EQ(viewer_mode_bits, VM_EXTERNAL);
    // Entering the external view sets the camera distance from the ship's size, at two radii.
    EXPECT_FLOAT_EQ(Viewer_external_distance, 2.0f * Player_obj->radius);
    EXPECT_EQ(handle_view_action(VIEW_EXTERNAL_TOGGLE_CAMERA_LOCK), 1);
    EXPECT_EQ(viewer_mode_bits, VM_EXTERNAL | VM_CAMERA_LOCKED);
    EXPECT_EQ(hud_texts(), (std::vector<std::string>{"External camera is locked, controls will move ship"}));

    // Locked by the camera code: refused, still handled.
    Viewer_view_locked = true;
    // The return value is still 1, so the dispatcher clears the bit and the press is not tried
    // again next time.
    EXPECT_EQ(handle_view_action(VIEW_TOPDOWN), 1);
    EXPECT_EQ(viewer_mode_bits & VM_TOPDOWN, 0);
    Viewer_view_locked = false;

    // Not a view action: 0 lets the caller offer it to the other handlers.
    EXPECT_EQ(handle_view_action(TARGET_NEXT), 0);
    // Once the player has died, a view key and a general action both give 0.
    Game_mode |= GM_DEAD_DIED;
    EXPECT_EQ(handle_view_action(VIEW_CHASE), 0);
    EXPECT_EQ(handle_action(TOGGLE_HUD_CONTRAST), 0);
}

TEST_F(ControlActions, EndMissionWithoutASubspaceDriveIsConsumedSilently)
{
    Player_ship->flags.set(Ship::Ship_Flags::No_subspace_drive);
    // The press is used up, but neither a message nor an event comes of it.
    EXPECT_EQ(handle_action(END_MISSION), 1);
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_EQ(gameseq_get_event(), -1);
    Player_ship->flags.remove(Ship::Ship_Flags::No_subspace_drive);

    // The same press without the flag posts the warp-out event, which shows that the flag alone
    // held it back.
    EXPECT_EQ(handle_action(END_MISSION), 1);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PLAYER_WARPOUT_START);
}

TEST_F(ControlActions, EndMissionNeedsTheWayAheadClearOfLargeShips)
{
    object* gunship = GameHarness::ship_object("Gunship"); // a cruiser
    ASSERT_NE(gunship, nullptr);
    // At the origin with the identity orientation the forward axis is +z, so the z values in the
    // cases below are directly the distance ahead.
    Player_obj->pos = vmd_zero_vector;
    Player_obj->orient = vmd_identity_matrix;
    const char* const danger = "** WARNING ** Collision danger.  Subspace drive not activated.";

    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    // The warp parameters belong to the ship class, not to this one ship, so the old index is kept
    // and restored at the end.
    const int saved_warp_out = sip.warp_out_params;
    warp_params hyperspace;
    hyperspace.direction = WD_WARP_OUT;
    hyperspace.warp_type = WT_HYPERSPACE;
    Warp_param_table.push_back(hyperspace);
    // The new entry was appended, so its index is the table size minus one.
    const int hyperspace_index = static_cast<int>(Warp_param_table.size()) - 1;

    const struct {
        float ahead; // the gunship's place on the player's forward axis
        bool hyperspace;
        bool refused;
    } cases[] = {
        {100.0f, false, true},
        {-300.0f, false, false}, // behind
        {1000.0f, false, false},
        {1000.0f, true, true}, // a hyperspace jump looks much farther
    };
    for (const auto& c : cases) {
        HUD_msg_pending.clear();
        // Empties the event queue before each case, so an event found after the press belongs to
        // that case.
        while (gameseq_get_event() != -1) {
        }
        gunship->pos = {0.0f, 0.0f, c.ahead};
        sip.warp_out_params = c.hyperspace ? hyperspace_index : saved_warp_out;
        EXPECT_EQ(handle_action(END_MISSION), 1);
        // A refusal has two sides, the warning text and the absence of an event; an accepted jump
        // has no text and one warp-out event.
        if (c.refused) {
            EXPECT_EQ(hud_texts(), (std::vector<std::string>{danger})) << c.ahead;
            EXPECT_EQ(gameseq_get_event(), -1) << c.ahead;
        } else {
            EXPECT_TRUE(HUD_msg_pending.empty()) << c.ahead;
            EXPECT_EQ(gameseq_get_event(), GS_EVENT_PLAYER_WARPOUT_START) << c.ahead;
        }
    }
    sip.warp_out_params = saved_warp_out;
}

TEST_F(ControlActions, EndMissionNeedsTheWayAheadClearOfAsteroidsForSmallShipsOnly)
{
    // The cruiser would block the jump by itself, so it goes 5000 behind the player and leaves the
    // asteroid as the only possible obstacle.
    GameHarness::ship_object("Gunship")->pos = {0.0f, 0.0f, -5000.0f}; // out of the way
    Player_obj->pos = vmd_zero_vector;
    Player_obj->orient = vmd_identity_matrix;
    const vec3d ahead = {0.0f, 0.0f, 150.0f};
    // An asteroid of radius 20 at 150 straight ahead, close enough to block the way.
    const int rock = obj_create(OBJ_ASTEROID, -1, -1, nullptr, &ahead, 20.0f, object_flags());
    ASSERT_GE(rock, 0);
    obj_commit_created_objects();

    EXPECT_EQ(handle_action(END_MISSION), 1);
    EXPECT_EQ(hud_texts(),
        (std::vector<std::string>{"** WARNING ** Collision danger.  Subspace drive not activated."}));
    EXPECT_EQ(gameseq_get_event(), -1);

    // A large ship does not mind asteroids.
    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    // Setting the class flag is enough to make the player's ship count as large; the rock stays
    // where it was, so the different outcome comes from the flag.
    sip.flags.set(Ship::Class_Flags::Cruiser);
    HUD_msg_pending.clear();
    EXPECT_EQ(handle_action(END_MISSION), 1);
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PLAYER_WARPOUT_START);
    sip.flags.remove(Ship::Class_Flags::Cruiser);

    // Off to the side the way is clear.
    Objects[rock].pos = {500.0f, 0.0f, 150.0f};
    EXPECT_EQ(handle_action(END_MISSION), 1);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_PLAYER_WARPOUT_START);
    obj_delete(rock);
}

TEST_F(ControlActions, RadarRangeCyclesAndNamesTheNewRange)
{
    // The setting runs 0, 1, 2 and back to 0. A value outside that range, here 7, also leads to 0
    // instead of being counted up further.
    const struct {
        int before, after;
        const char* text;
    } cases[] = {
        {2, 0, "Radar range set to 2000 M"},
        {0, 1, "Radar range set to 10,000 M"},
        {1, 2, "Radar range set to infinity"},
        {7, 0, "Radar range set to 2000 M"},
    };
    for (const auto& c : cases) {
        HUD_msg_pending.clear();
        hud_gauge_config.rp_dist = c.before;
        EXPECT_EQ(handle_action(RADAR_RANGE_CYCLE), 1);
        EXPECT_EQ(hud_gauge_config.rp_dist, c.after);
        EXPECT_EQ(hud_texts(), (std::vector<std::string>{c.text}));
    }
}

TEST_F(ControlActions, AutopilotKeyFollowsTheMissionSwitch)
{
    ASSERT_TRUE(nav_add_waypoint("Patrol Nav", "Patrol", 1, 0));
    ASSERT_TRUE(nav_select("Patrol Nav"));
    // Puts 2000 units between the ship and the origin, far enough for the autopilot to start; the
    // last part of the test moves the ship to the origin, where it is refused.
    Player_obj->pos = {0.0f, 0.0f, -2000.0f};

    The_mission.flags.set(Mission::Spec_Flags::Deactivate_hardcoded_autopilot);
    // With the mission flag set the key is still consumed, but nothing engages.
    EXPECT_EQ(handle_action(AUTO_PILOT_TOGGLE), 1);
    EXPECT_FALSE(Autopilot_engaged);
    The_mission.flags.remove(Mission::Spec_Flags::Deactivate_hardcoded_autopilot);

    EXPECT_EQ(handle_action(AUTO_PILOT_TOGGLE), 1);
    EXPECT_TRUE(Autopilot_engaged);
    EXPECT_EQ(handle_action(NAV_CYCLE), 1); // refused while engaged
    EXPECT_EQ(CurrentNav, 0);
    // Pressing the key while engaged switches the autopilot off.
    EXPECT_EQ(handle_action(AUTO_PILOT_TOGGLE), 1);
    EXPECT_FALSE(Autopilot_engaged);

    // Too close: the start fails (with the failure sound).
    Player_obj->pos = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(handle_action(AUTO_PILOT_TOGGLE), 1);
    EXPECT_FALSE(Autopilot_engaged);
}

TEST_F(ControlActions, ShipActions)
{
    // With no secondary banks there is nothing to cycle, so the player gets a message and the key
    // still counts as handled.
    Player_ship->weapons.num_secondary_banks = 0;
    EXPECT_EQ(handle_action(CYCLE_NUM_MISSLES), 1);
    EXPECT_EQ(hud_texts(), (std::vector<std::string>{"This ship has no secondary weapons"}));

    // Outside the ship actions' range: logged, not handled.
    EXPECT_EQ(handle_ship_action(5, nullptr), 0);
    EXPECT_EQ(handle_action(17), 0);
    // CCFG_MAX is 124, one past the last action, so the range check has to stop it before any
    // table is indexed with it.
    EXPECT_EQ(handle_action(CCFG_MAX), 0);
    // SetUp emptied the log, so the three numbers found here come from the three calls above.
    const std::string log = m_game.read_new_log();
    EXPECT_NE(log.find("Unknown key 5 at "), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown key 17 at "), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown key 124 at "), std::string::npos) << log;
}

TEST_F(ControlActions, PrimaryFiringRateCyclesThroughTheDivisorsOfTheFiringPoints)
{
    // The player's class gets one primary bank of six firing points.
    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    polygon_model* pm = model_get_by_id(sip.model_num);
    ASSERT_NE(pm, nullptr);
    // The gun banks are part of the loaded model, which other ships may use too, so both they and
    // the ship's weapon state are copied for restoring.
    const std::vector<weapon_bank> saved_banks = pm->gun_banks;
    const ship_weapon_state saved_weapons = Player_ship->weapons;
    weapon_bank six;
    six.num_slots = 6;
    pm->gun_banks = {six};
    ship_weapon_state& weapons = Player_ship->weapons;
    weapons.num_primary_banks = 1;
    weapons.current_primary_bank = 0;

    // Without dynamic primary linking the class keeps its rate.
    weapons.primary_slot_count[0] = 1;
    // An arbitrary marker: if the refused press moved the firing point, this 4 would change.
    Player_ship->last_fired_point[0] = 4;
    EXPECT_EQ(handle_action(CYCLE_PRIMARY_WEAPON_SEQUENCE), 1);
    EXPECT_EQ(weapons.primary_slot_count[0], 1);
    EXPECT_EQ(Player_ship->last_fired_point[0], 4);

    sip.flags.set(Ship::Class_Flags::Dyn_primary_linking);
    std::vector<int> rates;
    std::vector<int> points;
    // Four presses go once round the divisors of 6, starting from a rate of 1: 2, 3, 6 and back to
    // 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(handle_action(CYCLE_PRIMARY_WEAPON_SEQUENCE), 1);
        rates.push_back(weapons.primary_slot_count[0]);
        points.push_back(Player_ship->last_fired_point[0]);
    }
    EXPECT_EQ(rates, (std::vector<int>{2, 3, 6, 1}));
    // The next volley starts on a whole multiple of the new rate.
    EXPECT_EQ(points, (std::vector<int>{1, 2, 5, 0}));

    // A rate that does not divide the count starts over at 1.
    weapons.primary_slot_count[0] = 4;
    // The same fallback as in the factor table: 4 is not a divisor of 6, so the rate becomes 1.
    EXPECT_EQ(handle_action(CYCLE_PRIMARY_WEAPON_SEQUENCE), 1);
    EXPECT_EQ(weapons.primary_slot_count[0], 1);

    sip.flags.remove(Ship::Class_Flags::Dyn_primary_linking);
    pm->gun_banks = saved_banks;
    Player_ship->weapons = saved_weapons;
}

TEST_F(ControlActions, EqualizingShieldsCostsTwoPercentAtMostOncePerSecond)
{
    const float max_quad = shield_get_max_quad(Player_obj);
    ASSERT_GT(max_quad, 0.0f);
    ASSERT_EQ(Player_obj->n_quadrants, 4);
    const float full = max_quad; // one full quadrant, the others empty
    // Needed before each press, because equalizing levels the quadrants and a second press would
    // have nothing left to show.
    const auto lopsided = [&] {
        for (int i = 0; i < 4; ++i) {
            shield_set_quad(Player_obj, i, i == 0 ? full : 0.0f);
        }
    };

    // A stamp of -1 means no payment is on record, so the first press must cost.
    Player->shield_penalty_stamp = -1; // never paid
    lopsided();
    EXPECT_EQ(handle_action(SHIELD_EQUALIZE), 1);
    for (int i = 0; i < 4; ++i) {
        // The one full quadrant is spread over four and then loses two percent: a full value of
        // 100 would give 25 each and 24.5 after the cost.
        EXPECT_FLOAT_EQ(shield_get_quad(Player_obj, i), full / 4.0f * 0.98f) << i;
    }
    // Again a little later within the second: free.
    m_game.step(5);
    lopsided();
    EXPECT_EQ(handle_action(SHIELD_EQUALIZE), 1);
    // Exactly a quarter, without the factor 0.98. Looking at quadrant 3, which started empty, also
    // shows that the energy was spread.
    EXPECT_FLOAT_EQ(shield_get_quad(Player_obj, 3), full / 4.0f);
    // A second after the payment it costs again.
    m_game.step(30);
    lopsided();
    EXPECT_EQ(handle_action(SHIELD_EQUALIZE), 1);
    EXPECT_FLOAT_EQ(shield_get_quad(Player_obj, 3), full / 4.0f * 0.98f);

    // A network client never pays.
    Player->shield_penalty_stamp = -1;
    lopsided();
    // The flag is set around this one direct call, so the rest of the test does not run in
    // multiplayer mode.
    Game_mode |= GM_MULTIPLAYER;
    hud_shield_equalize(Player_obj, Player);
    Game_mode &= ~GM_MULTIPLAYER;
    EXPECT_FLOAT_EQ(shield_get_quad(Player_obj, 3), full / 4.0f);
    // The stamp is not touched either, so no payment is recorded for a client.
    EXPECT_EQ(Player->shield_penalty_stamp, -1);

    // Augmenting the forward shield fills quadrant 1 from the others.
    for (int i = 0; i < 4; ++i) {
        // Half full everywhere leaves quadrant 1 room to gain and the others something to give.
        shield_set_quad(Player_obj, i, max_quad / 2.0f);
    }
    EXPECT_EQ(handle_action(SHIELD_XFER_TOP), 1);
    EXPECT_GT(shield_get_quad(Player_obj, 1), max_quad / 2.0f);
    EXPECT_LT(shield_get_quad(Player_obj, 0), max_quad / 2.0f);
}

TEST_F(ControlActions, SpeedMatchingFollowsAMovingTarget)
{
    // The wingman is a target on its own; the courier and the cargo serve for the docked case
    // further down.
    object* wingman = GameHarness::ship_object("Alpha 2");
    object* courier = GameHarness::ship_object("Courier");
    object* cargo = GameHarness::ship_object("Cargo 1");
    ASSERT_NE(wingman, nullptr);
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(object_is_docked(cargo));
    const auto matching = [] { return (Player->flags & PLAYER_FLAGS_MATCH_TARGET) != 0; };
    // Both flags are cleared, as a match already running would turn the first press into a
    // switch-off.
    Player->flags &= ~(PLAYER_FLAGS_MATCH_TARGET | PLAYER_FLAGS_AUTO_MATCH_SPEED);

    // No target: nothing.
    Player_ai->target_objnum = -1;
    EXPECT_EQ(handle_action(MATCH_TARGET_SPEED), 1);
    EXPECT_FALSE(matching());

    // A target standing still is not matched; a moving one is, until pressed again.
    Player_ai->target_objnum = OBJ_INDEX(wingman);
    // A speed of 0.1 still counts as standing still, so the limit is above zero.
    wingman->phys_info.fspeed = 0.1f;
    EXPECT_EQ(handle_action(MATCH_TARGET_SPEED), 1);
    EXPECT_FALSE(matching());
    wingman->phys_info.fspeed = 20.0f;
    // Set on purpose: starting a match by hand has to switch automatic matching off, which the
    // check below confirms.
    Player->flags |= PLAYER_FLAGS_AUTO_MATCH_SPEED;
    EXPECT_EQ(handle_action(MATCH_TARGET_SPEED), 1);
    EXPECT_TRUE(matching());
    EXPECT_EQ(Player->flags & PLAYER_FLAGS_AUTO_MATCH_SPEED, 0);
    EXPECT_EQ(handle_action(MATCH_TARGET_SPEED), 1);
    EXPECT_FALSE(matching());

    // A docked target moves with its group.
    cargo->phys_info.fspeed = 0.0f;
    courier->phys_info.fspeed = 15.0f;
    Player_ai->target_objnum = OBJ_INDEX(cargo);
    EXPECT_EQ(handle_action(MATCH_TARGET_SPEED), 1);
    EXPECT_TRUE(matching());

    // Auto matching switched on keeps a running match; switched off it stops it.
    EXPECT_EQ(handle_action(TOGGLE_AUTO_MATCH_TARGET_SPEED), 1);
    EXPECT_NE(Player->flags & PLAYER_FLAGS_AUTO_MATCH_SPEED, 0);
    EXPECT_TRUE(matching());
    EXPECT_EQ(handle_action(TOGGLE_AUTO_MATCH_TARGET_SPEED), 1);
    EXPECT_EQ(Player->flags & PLAYER_FLAGS_AUTO_MATCH_SPEED, 0);
    EXPECT_FALSE(matching());
    // Switched on without a match it starts one.
    EXPECT_EQ(handle_action(TOGGLE_AUTO_MATCH_TARGET_SPEED), 1);
    EXPECT_TRUE(matching());
}

TEST_F(ControlActions, EnergyStepsMoveBetweenTheSystemsTheShipHas)
{
    ship_info& sip = Ship_info[Player_ship->ship_info_index];
    const float saved_energy = sip.max_weapon_energy;
    const vec3d saved_velocity = sip.max_velocity;
    const float saved_power = sip.power_output;
    // Weapon energy, top speed and power output are what make the ship count as having weapons,
    // engines and energy to share. Fixed values make the cases independent of the class data.
    sip.max_weapon_energy = 100.0f;
    sip.max_velocity.z = 50.0f;
    sip.power_output = 10.0f;
    Player_obj->flags.remove(Object::Object_Flags::No_shields);
    const auto levels = [] {
        return std::vector<int>{
            Player_ship->ets_weapon_index, Player_ship->ets_shield_index, Player_ship->ets_engine_index};
    };
    const auto set_levels = [](int weapons, int shields, int engines) {
        Player_ship->ets_weapon_index = weapons;
        Player_ship->ets_shield_index = shields;
        Player_ship->ets_engine_index = engines;
    };

    // Levels are listed as weapons, shields, engines, and their sum stays 12. A step moves two
    // points, one at a time: from 4, 4, 4 weapons gain 2 while shields and engines pay 1 each,
    // giving 6, 3, 3.
    const struct {
        int action;
        std::vector<int> before, after;
    } cases[] = {
        {INCREASE_WEAPON, {4, 4, 4}, {6, 3, 3}},     // a tie: shields pay first
        {INCREASE_WEAPON, {6, 2, 4}, {8, 1, 3}},     // the richer pays first
        {INCREASE_WEAPON, {11, 0, 1}, {12, 0, 0}},   // at most what is left to gain
        {INCREASE_WEAPON, {12, 0, 0}, {12, 0, 0}},   // full: refused
        {INCREASE_WEAPON + 3, {8, 2, 2}, {9, 0, 3}}, // shields down: the poorer gains first
        {INCREASE_WEAPON + 3, {9, 0, 3}, {9, 0, 3}}, // empty: refused
        {INCREASE_WEAPON + 4, {4, 4, 4}, {3, 3, 6}}, // engines up
        {ETS_EQUALIZE, {12, 0, 0}, {4, 4, 4}},
    };
    for (const auto& c : cases) {
        set_levels(c.before[0], c.before[1], c.before[2]);
        // A refused step also returns 1, so it is the levels below that tell a refusal from a
        // change.
        EXPECT_EQ(handle_action(c.action), 1) << c.action;
        EXPECT_EQ(levels(), c.after) << c.action << " from " << c.before[0] << "," << c.before[1];
    }

    // Without shields the split and the steps leave them out.
    Player_obj->flags.set(Object::Object_Flags::No_shields);
    set_levels(4, 4, 4);
    EXPECT_EQ(handle_action(ETS_EQUALIZE), 1);
    // Twelve points over two systems gives 6 each, with nothing left in the shields.
    EXPECT_EQ(levels(), (std::vector<int>{6, 0, 6}));
    EXPECT_EQ(handle_action(INCREASE_WEAPON + 2), 1); // shields up: nothing
    EXPECT_EQ(handle_action(INCREASE_WEAPON), 1);
    // The engines pay both points, from 6 to 4. This also proves that the shields-up press before
    // it changed nothing.
    EXPECT_EQ(levels(), (std::vector<int>{8, 0, 4}));
    Player_obj->flags.remove(Object::Object_Flags::No_shields);

    // A ship outside energy transfer keeps its levels.
    Player_ship->flags.set(Ship::Ship_Flags::No_ets);
    set_levels(4, 4, 4);
    // The key is consumed, yet the levels stay, even though the ship has all three systems.
    EXPECT_EQ(handle_action(INCREASE_WEAPON), 1);
    EXPECT_EQ(levels(), (std::vector<int>{4, 4, 4}));
    Player_ship->flags.remove(Ship::Ship_Flags::No_ets);
    sip.max_weapon_energy = saved_energy;
    sip.max_velocity = saved_velocity;
    sip.power_output = saved_power;
}

TEST_F(ControlActions, TargetBoxWireframeCyclesUnlessLocked)
{
    // The mode runs 0, 1, 2 and back to 0, and the out-of-range 3 also ends at 0. Under the lock
    // the 1 stays, although the key still counts as handled.
    const struct {
        bool locked;
        int before, after;
    } cases[] = {{false, 0, 1}, {false, 1, 2}, {false, 2, 0}, {false, 3, 0}, {true, 1, 1}};
    for (const auto& c : cases) {
        Hud_lock_wireframe_mode = c.locked;
        targetbox_wireframe_mode = c.before;
        EXPECT_EQ(handle_action(HUD_TARGETBOX_TOGGLE_WIREFRAME), 1);
        EXPECT_EQ(targetbox_wireframe_mode, c.after) << c.before;
    }
    // Both are globals, so the lock and the mode must not reach the next test.
    Hud_lock_wireframe_mode = false;
    targetbox_wireframe_mode = 0;
}

TEST_F(ControlActions, PopupKeySetsTheBoundActionsOfThePopupList)
{
    constexpr int key = KEY_F12; // no action's by default
    // Two actions share the key and a third gets the neighbouring one. This separates the two
    // conditions: an action must be bound to the key and must also be on the pop-up list.
    Control_actions[VIEW_CHASE].key = key;
    Control_actions[TOGGLE_HUD].key = key; // not a pop-up action
    Control_actions[TARGET_NEXT].key = key + 1;
    // Bits left over from the mission's own control reading would otherwise look as if the call
    // had set them.
    action_bits_clear(Player->controls);
    action_bits_from_popup_key(key);
    EXPECT_TRUE(action_bits_test(Player->controls, VIEW_CHASE));
    EXPECT_FALSE(action_bits_test(Player->controls, TOGGLE_HUD));
    EXPECT_FALSE(action_bits_test(Player->controls, TARGET_NEXT));
}

} // namespace

namespace {

TEST_F(ControlActions, TheMasterActsOnAnotherPlayersShipAndTellsItTheState)
{
    object* other = nullptr;
    // Takes the first ship in the used list that is not the player's; which one it is does not
    // matter.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP && objp != Player_obj) {
            other = objp;
            break;
        }
    }
    ASSERT_NE(other, nullptr);
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    // Entry 0 is this machine, acting as master, and entry 1 the other player. Net_player must
    // point to the local entry, since the handlers read its role there.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
    Net_player = &Net_players[0];
    Net_players[1].flags = NETINFO_FLAG_CONNECTED;
    Net_players[1].m_player = &Players[1];
    // Ties the network player to a ship: entry 1 leads to Players[1], whose object number leads to
    // the other ship.
    Players[1].objnum = OBJ_INDEX(other);
    ship* other_ship = &Ships[other->instance];
    ship_info& sip = Ship_info[other_ship->ship_info_index];
    const float saved_energy = sip.max_weapon_energy;
    const vec3d saved_velocity = sip.max_velocity;
    const float saved_power = sip.power_output;
    sip.max_weapon_energy = 100.0f;
    sip.max_velocity.z = 50.0f;
    sip.power_output = 10.0f;
    other_ship->flags.remove(Ship::Ship_Flags::No_ets);
    other->flags.remove(Object::Object_Flags::No_shields);
    // All the energy in the weapons, so that equalizing is certain to change this ship's levels.
    other_ship->ets_weapon_index = 12;
    other_ship->ets_shield_index = 0;
    other_ship->ets_engine_index = 0;
    const int player_weapons = Player_ship->ets_weapon_index;

    EXPECT_EQ(handle_ship_action(ETS_EQUALIZE, &Net_players[1]), 1);
    EXPECT_NE(other_ship->ets_weapon_index, 12);
    // The master's own ship must stay as it was; the action follows the player passed in, not the
    // local one.
    EXPECT_EQ(Player_ship->ets_weapon_index, player_weapons);
    // Two weapon state packets of six bytes: the primary and the secondary.
    const net_player_server_info& sent = Net_players[1].s_info;
    // An ASSERT, because the byte checks below make sense only if both packets are there. The
    // second starts at byte 6, so bytes 3 and 9 are the same field in each: 1 for the primary and
    // 2 for the secondary.
    ASSERT_EQ(sent.reliable_buffer_size, 12);
    EXPECT_EQ(sent.reliable_buffer[0], 0x14);
    EXPECT_EQ(sent.reliable_buffer[3], 1);
    EXPECT_EQ(sent.reliable_buffer[6], 0x14);
    EXPECT_EQ(sent.reliable_buffer[9], 2);

    // An observer, or a player waiting to respawn, has no ship to act on.
    for (int flag : {NETINFO_FLAG_OBSERVER, NETINFO_FLAG_RESPAWN_PENDING}) {
        // Replaces the whole flag word, so just one of the two states is tested at a time.
        Net_players[1].flags = NETINFO_FLAG_CONNECTED | flag;
        EXPECT_EQ(handle_ship_action(ETS_EQUALIZE, &Net_players[1]), 0) << flag;
    }
    // An observer's auto speed matching stays as it is.
    Net_players[0].flags |= NETINFO_FLAG_OBSERVER;
    const int player_flags = Player->flags;
    // The key is consumed with 1, and the player's flags must be the same as before.
    EXPECT_EQ(handle_action(TOGGLE_AUTO_MATCH_TARGET_SPEED), 1);
    EXPECT_EQ(Player->flags, player_flags);

    // A client outside the mission does nothing.
    Net_players[0].flags = NETINFO_FLAG_CONNECTED;
    Game_mode = GM_MULTIPLAYER;
    EXPECT_EQ(handle_ship_action(ETS_EQUALIZE, nullptr), 0);

    // Resets the network records, the player link and the mode, since they are globals and the
    // next test expects a single-player game.
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    Players[1].objnum = -1;
    Net_player = nullptr;
    Game_mode = GM_NORMAL;
    sip.max_weapon_energy = saved_energy;
    sip.max_velocity = saved_velocity;
    sip.power_output = saved_power;
}

} // namespace
