// The player's targeting keys on the harness's fixture mission: the ship
// under the reticle, subsystems and live turrets, the object and team
// searches, the newest arrival, the last sender, uninspected cargo, the
// sensor gate of the control handler, and stopping; failures heard as the
// targeting failure sound.
#include "hud/hudtargeting.h"

#include "ai_scene.h"
#include "hud_sound_ear.h"

#include "ai/aitarget.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "keycontrol/keycontrol.h"
#include "model/model_subsystem.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ai_testing::AiScene;
using ai_testing::vec;

// The sound number the ear listens for. The searches play it when they find nothing, so it stands
// for failure throughout.
constexpr int Sound_fail = 28;
// The control number of the next-bomb key.
constexpr int Target_next_bomb = 95;

// The fixture makes "Alpha 1" the player at the origin and moves the four other named ships 3000
// away, one to each side, above and below. A test then brings in just the ships it needs, so an
// unexpected target points to the search and not to the scene.
class TargetKeys : public AiScene {
protected:
    void SetUp() override
    {
        // The ear's files go into the game before AiScene::SetUp builds the scene from it, and the
        // ear starts only once the scene stands.
        m_ear.put_files(m_game);
        AiScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_ear.start());
        Player_obj = obj("Alpha 1");
        Player_ship = &shp("Alpha 1");
        Player_ai = &ai("Alpha 1");
        Player_ship->team = iff_index_by_name("Friendly");
        place("Alpha 1", vec(0, 0, 0));
        // Everything else starts far away and out of every cone.
        place("Alpha 2", vec(3000, 0, 0));
        place("Courier", vec(-3000, 0, 0));
        place("Cargo 1", vec(0, 3000, 0));
        place("Gunship", vec(0, -3000, 0));
        // Any other ship of the mission is out of the sensors' sight.
        for (ship_obj_node* node = Ship_object_list.next; node != &Ship_object_list; node = node->next) {
            // The remaining ships are hidden from sensors instead of being deleted, so the mission
            // stays whole and the searches still have to pass over them.
            ship& other = Ships[Objects[node->objnum].instance];
            const std::string name = other.ship_name;
            if (name != "Alpha 1" && name != "Alpha 2" && name != "Courier" && name != "Cargo 1" &&
                name != "Gunship") {
                other.flags.set(Ship::Ship_Flags::Hidden_from_sensors);
            }
        }
        // The view is put where the player is, because the searches for what lies ahead measure
        // from the eye and not only from the ship.
        Eye_position = Player_obj->pos;
        View_position = Player_obj->pos;
        ai_set_target_object(Player_ai, -1);
        // The level must be above the lowest, where damaged sensors do not block the targeting
        // keys.
        Game_skill_level = 2;
        hud_targeting_reset();
        // A cycle stamp still running from an earlier test would make the first press step onwards
        // instead of starting a new search, so all six are set to 0.
        for (stamp* s : {&Hostile_cycle_stamp, &Friendly_cycle_stamp, &Uninspected_cycle_stamp, &Arrival_cycle_stamp,
                 &Turret_cycle_stamp, &Sender_cycle_stamp}) {
            *s = 0;
        }
        HUD_msg_pending.clear();
        // The ear is emptied last, so sounds made while the scene was set up do not count as
        // failures.
        m_ear.clear();
    }

    static int target() { return Player_ai->target_objnum; }
    // Gives an empty string when no subsystem is targeted, so the result can be compared without a
    // null check.
    static const char* subsystem_name()
    {
        return Player_ai->targeted_subsys != nullptr ? Player_ai->targeted_subsys->system_info->subobj_name : "";
    }
    static std::string last_message()
    {
        return HUD_msg_pending.empty() ? std::string() : HUD_msg_pending.back().text;
    }
    // Walks the ship's ring of subsystems, which ends at its own list head, and returns the first
    // of the type. It gives null when there is none, so callers assert before they use it.
    static ship_subsys* subsystem(const char* ship_name, int type)
    {
        ship& s = shp(ship_name);
        for (ship_subsys* ss = GET_FIRST(&s.subsys_list); ss != END_OF_LIST(&s.subsys_list); ss = GET_NEXT(ss)) {
            if (ss->system_info->type == type) {
                return ss;
            }
        }
        return nullptr;
    }
    // Only the failure sound was heard (once), or nothing.
    bool failed()
    {
        // The sound must have been heard exactly once, so two failures in a row also give false.
        // The ear is emptied afterwards and the next check starts afresh, which silent() does not
        // do.
        const bool heard = m_ear.heard() == std::vector<int>{Sound_fail};
        m_ear.clear();
        return heard;
    }
    bool silent() { return m_ear.heard().empty(); }

    hud_testing::SoundEar m_ear{Sound_fail};
};

TEST_F(TargetKeys, TheReticleWalksThroughEverythingUnderItNearestFirst)
{
    place("Alpha 2", vec(0, 0, 100));
    place("Courier", vec(0, 0, 300));
    // The first press takes the ship at 100 and the second the one at 300. By the third, both have
    // been picked, so the walk starts over with the nearest.
    const int expected[] = {objnum("Alpha 2"), objnum("Courier"), objnum("Alpha 2")};
    for (int objnum : expected) {
        hud_target_in_reticle_by_model();
        EXPECT_EQ(target(), objnum);
    }
    EXPECT_TRUE(silent());
    EXPECT_EQ(hud_reticle_list_count(reticle_list::current), 2);
    EXPECT_EQ(hud_reticle_list_object(reticle_list::current, 0), obj("Alpha 2"));

    // Nothing ahead: the failure sound, the target kept.
    // Facing +x.
    Player_obj->orient.rvec = vec(0, 0, -1);
    Player_obj->orient.uvec = vec(0, 1, 0);
    Player_obj->orient.fvec = vec(1, 0, 0);
    // The player now looks along +x while both ships lie on +z, a right angle away from the nose.
    hud_target_in_reticle_by_model();
    EXPECT_EQ(target(), objnum("Alpha 2"));
    EXPECT_TRUE(failed());
}

TEST_F(TargetKeys, DebrisUnderTheReticleGivesWayToAShip)
{
    // Inserted as the model pass would: the debris nearest.
    const vec3d ahead = vec(0, 0, 50);
    const int debris = obj_create(OBJ_DEBRIS, -1, -1, &vmd_identity_matrix, &ahead, 5.0f, object_flags());
    ASSERT_GE(debris, 0);
    // The last argument is a squared distance in the model pass: 50 * 50 = 2500 for the debris and
    // 100 * 100 = 10000 for the ship.
    hud_reticle_list_insert(&Objects[debris], false, 2500.0f);
    hud_reticle_list_insert(obj("Alpha 2"), false, 10000.0f);
    hud_reticle_list_insert(obj("Alpha 2"), false, 10000.0f); // once only
    hud_reticle_list_insert(obj("Courier"), true, 0.99f);     // the angle pass: after them
    // Four inserts leave three entries because the repeated ship is dropped. The angle entry comes
    // last although 0.99 is less than 2500, since the two passes measure different things and are
    // not compared with each other.
    ASSERT_EQ(hud_reticle_list_count(reticle_list::current), 3);
    EXPECT_EQ(hud_reticle_list_object(reticle_list::current, 2), obj("Courier"));
    // The debris is nearest, but ships are in the list too, so it is thrown out before the choice.
    // That is why the count falls from 3 to 2.
    EXPECT_EQ(hud_reticle_choose(), obj("Alpha 2"));
    EXPECT_EQ(hud_reticle_list_count(reticle_list::current), 2);
    EXPECT_EQ(hud_reticle_choose(), obj("Courier"));
    EXPECT_EQ(hud_reticle_choose(), obj("Alpha 2")); // all picked: from the nearest again
    // When nothing unpicked is left, the picked list is emptied and the choice starts again, so it
    // holds only the ship just returned.
    EXPECT_EQ(hud_reticle_list_count(reticle_list::picked), 1);

    // Debris alone stays.
    hud_targeting_reset();
    hud_reticle_list_insert(&Objects[debris], false, 2500.0f);
    EXPECT_EQ(hud_reticle_choose(), &Objects[debris]);
    // The debris is not part of the fixture mission, so it is deleted by hand.
    obj_delete(debris);
}

TEST_F(TargetKeys, SubsystemsCycleWithoutTurretsAndTurretsOnlyWhenLiveAndArmed)
{
    // No target: the message and the sound.
    hud_target_subsystem_cycle(true);
    // The missing target is reported as a message and a sound, while most searches that find
    // nothing are only heard.
    EXPECT_EQ(last_message(), "No target selected.");
    EXPECT_TRUE(failed());

    place("Gunship", vec(0, 0, 600));
    ai_set_target_object(Player_ai, objnum("Gunship"));
    ship_subsys* radar = subsystem("Gunship", SUBSYSTEM_RADAR);
    ship_subsys* turret = subsystem("Gunship", SUBSYSTEM_TURRET);
    ASSERT_NE(radar, nullptr);
    ASSERT_NE(turret, nullptr);
    // The only subsystem besides the turret: taken, then nothing else is left.
    for (bool next : {true, false}) {
        // The subsystem is cleared so that both directions start from none. The radar is then the
        // first hit either way, as the turret is left to the turret keys.
        ai_set_target_subsystem(Player_ai, nullptr, -1);
        hud_target_subsystem_cycle(next);
        EXPECT_EQ(Player_ai->targeted_subsys, radar);
        // The choice is also stored on the target ship, in entry 0, so it can be remembered apart
        // from the player's current subsystem.
        EXPECT_EQ(shp("Gunship").last_targeted_subsystem[0], radar);
        hud_target_subsystem_cycle(next);
        EXPECT_EQ(Player_ai->targeted_subsys, radar);
        // One sound for two presses means that the first was silent and the second failed, with
        // the radar kept.
        EXPECT_TRUE(failed());
    }

    // Turrets: the live armed one; dead or unarmed ones never.
    hud_target_turret_cycle(true, false, false);
    EXPECT_EQ(Player_ai->targeted_subsys, turret);
    EXPECT_TRUE(silent());
    // The radar is made current again, so a wrongly chosen turret would show as a change.
    ai_set_target_subsystem(Player_ai, radar, objnum("Gunship"));
    turret->current_hits = 0.0f;
    hud_target_turret_cycle(true, false, false);
    EXPECT_EQ(Player_ai->targeted_subsys, radar);
    EXPECT_TRUE(failed());
    // The turret is brought back to life, so the missing weapon bank alone has to rule it out in
    // the next press.
    turret->current_hits = 10.0f;
    const int banks = turret->weapons.num_primary_banks;
    turret->weapons.num_primary_banks = 0;
    hud_target_turret_cycle(true, false, false);
    EXPECT_TRUE(failed());
    turret->weapons.num_primary_banks = banks;
    // Automatic selection stays silent.
    turret->current_hits = 0.0f;
    // The second argument marks automatic selection. The turret is dead again, so this search
    // fails too, but without the sound.
    hud_target_turret_cycle(true, true, false);
    EXPECT_TRUE(silent());
}

TEST_F(TargetKeys, TheSubsystemAheadIsNamedWithBlanksForBars)
{
    // No target and nothing ahead: the angle pass fails, then the search.
    hud_target_subsystem_ahead();
    EXPECT_EQ(target(), -1);
    // Two sounds come from one key: one from the reticle's search for a ship, one from the
    // subsystem search that follows. failed() accepts only one, so the ear is asked directly and
    // then emptied.
    EXPECT_EQ(m_ear.playing(Sound_fail), 2);
    m_ear.clear();

    // The ship ahead is targeted first, then its subsystem nearest the view.
    place("Gunship", vec(0, 0, 600));
    ship_subsys* radar = subsystem("Gunship", SUBSYSTEM_RADAR);
    ship_subsys* turret = subsystem("Gunship", SUBSYSTEM_TURRET);
    // With the turret out of the choice, the radar is the only subsystem that can be taken,
    // whatever the exact angles are.
    turret->flags.set(Ship::Subsystem_Flags::Untargetable);
    ship_subsys_set_name(radar, "Main|Radar");
    hud_target_subsystem_ahead();
    EXPECT_EQ(target(), objnum("Gunship"));
    EXPECT_EQ(Player_ai->targeted_subsys, radar);
    EXPECT_EQ(shp("Gunship").last_targeted_subsystem[0], radar);
    EXPECT_EQ(last_message(), "Targeting subsystem Main Radar.");
    EXPECT_TRUE(silent());

    // Nothing in the cone: the sound, the subsystem kept.
    place("Gunship", vec(590, 0, 100));
    // The ship is still about 600 away, but now some 80 degrees off the nose, so only its
    // direction rules out the subsystem.
    hud_target_subsystem_ahead();
    EXPECT_TRUE(failed());
    EXPECT_EQ(Player_ai->targeted_subsys, radar);
}

// Every cycling key on a scene with nothing to target: the sound, the target
// kept.
TEST_F(TargetKeys, WithNothingToTargetEveryCyclingKeyOnlySounds)
{
    // SetUp has already hidden the other ships, so hiding these four leaves no ship the player's
    // sensors can see.
    for (const char* name : {"Alpha 2", "Courier", "Cargo 1", "Gunship"}) {
        shp(name).flags.set(Ship::Ship_Flags::Hidden_from_sensors);
    }
    struct key_case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. A key that
        // needed a local value would not fit here.
        void (*press)();
    };
    const key_case keys[] = {
        {"next", [] { hud_target_cycle_objects(true); }},
        {"previous", [] { hud_target_cycle_objects(false); }},
        {"closest hostile", [] { hud_target_by_team(true, true, -1, -1, false); }},
        {"closest friendly", [] { hud_target_by_team(false, true, -1, -1, false); }},
        {"reticle", [] { hud_target_in_reticle_by_model(); }},
        {"newest", [] { hud_target_most_recent_arrival(); }},
        {"sender", [] { hud_target_last_sender(); }},
        {"uninspected", [] { hud_target_uninspected_cycle(true); }},
        {"bomb", [] { hud_target_bomb_cycle(true); }},
        {"targets target", [] { hud_target_targets_target(); }},
    };
    for (const key_case& key : keys) {
        // failed() empties the ear on each turn, so a key is judged by its own sound and named in
        // the output when it goes wrong.
        key.press();
        EXPECT_EQ(target(), -1) << key.name;
        EXPECT_TRUE(failed()) << key.name;
    }
}

TEST_F(TargetKeys, NextObjectSkipsHiddenNodesAndUntargetableShips)
{
    place("Alpha 2", vec(0, 0, 100));
    jump_node* node = jump_node_create(&Player_obj->pos);
    ASSERT_NE(node, nullptr);
    // The node was created on the player's spot and is moved away from it before the objects are
    // committed. That way the skipping below comes from hiding it and not from its absence or
    // position.
    node->get_obj()->pos = vec(0, 100, 0);
    obj_commit_created_objects();
    jump_node_show(node, false);
    std::vector<int> seen;
    // Four ships can be seen besides the player, so eight presses are enough to go round all of
    // them twice.
    for (int i = 0; i < 8; ++i) {
        hud_target_cycle_objects(true);
        seen.push_back(target());
    }
    for (int objnum : seen) {
        ASSERT_GE(objnum, 0);
        EXPECT_EQ(Objects[objnum].type, OBJ_SHIP);
        EXPECT_NE(&Objects[objnum], Player_obj);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), objnum("Alpha 2")), seen.end());
    // Shown, the node is reached too.
    jump_node_show(node, true);
    bool reached = false;
    // Where the node stands in the object order is not fixed, so the search goes backwards until
    // it turns up, at most 16 times.
    for (int i = 0; i < 16 && !reached; ++i) {
        hud_target_cycle_objects(false);
        reached = target() == node->get_objnum();
    }
    EXPECT_TRUE(reached);
}

TEST_F(TargetKeys, ClosestHostileStepsOutwardsWithinThePauseAndWraps)
{
    place("Alpha 2", vec(0, 0, 100), "Hostile");
    place("Courier", vec(0, 0, 300), "Hostile");
    place("Cargo 1", vec(0, 0, 200)); // friendly: never
    const int near = objnum("Alpha 2");
    const int far = objnum("Courier");
    struct press {
        bool next;
        int expected;
    };
    // The distances are 100 and 300. Going on from the near ship gives the far one, then wraps to
    // the near one. Going back from the near ship wraps to the far one, then steps in again. The
    // friendly ship at 200 lies between them and must not show up.
    const press presses[] = {{true, near}, {true, far}, {true, near}, {false, far}, {false, near}};
    for (const press& p : presses) {
        hud_target_by_team(true, p.next, -1, -1, false);
        EXPECT_EQ(target(), p.expected);
    }
    EXPECT_TRUE(silent());

    // After the pause the closest again.
    ai_set_target_object(Player_ai, far);
    // A stamp 10 in the past has run out, so this press counts as a new search and not as a step
    // from the far ship.
    Hostile_cycle_stamp = stamp_from_now(-10);
    hud_target_by_team(true, true, -1, -1, false);
    EXPECT_EQ(target(), near);

    // Equal distances: the ship earlier in the ship list.
    place("Courier", vec(0, 100, 0), "Hostile");
    // Both ships are now 100 away. The loop finds which of them stands first in the ship list,
    // because that order settles a tie and depends on the mission.
    int earlier = -1;
    for (ship_obj_node* node = Ship_object_list.next; node != &Ship_object_list && earlier < 0; node = node->next) {
        if (node->objnum == near || node->objnum == far) {
            earlier = node->objnum;
        }
    }
    ai_set_target_object(Player_ai, -1);
    hud_target_by_team(true, true, -1, -1, false);
    EXPECT_EQ(target(), earlier);

    // A traitor has no friends.
    Player_ship->team = Iff_traitor;
    // The team changed to the traitor's just above, so the friendly search finds nobody although
    // the ships are still around.
    ai_set_target_object(Player_ai, -1);
    hud_target_by_team(false, true, -1, -1, false);
    EXPECT_EQ(target(), -1);
    EXPECT_TRUE(failed());
}

TEST_F(TargetKeys, ABigHostileIsTakenWithItsTurretUnlessASubsystemWasRemembered)
{
    place("Gunship", vec(0, 0, 150), "Hostile");
    place("Alpha 2", vec(0, 0, 400), "Hostile");
    ship_subsys* turret = subsystem("Gunship", SUBSYSTEM_TURRET);
    ship_subsys* radar = subsystem("Gunship", SUBSYSTEM_RADAR);
    // Only a big or huge ship is taken together with a turret, so the rest of the test has no
    // meaning if the class is small.
    ASSERT_TRUE(ship_class_is_big_or_huge(&Ship_info[shp("Gunship").ship_info_index]));
    // A turret without hits left would not be offered.
    turret->current_hits = 10.0f;

    // The mask holds the teams that the player's team may attack. Both ships are hostile, and the
    // one at 150 wins over the one at 400.
    EXPECT_TRUE(hud_target_closest_matching(iff_attackee_mask(Player_ship->team), -1, 1, 0, false));
    EXPECT_EQ(target(), objnum("Gunship"));
    EXPECT_EQ(Player_ai->targeted_subsys, turret);
    EXPECT_EQ(shp("Gunship").last_targeted_subsystem[0], turret);

    ai_set_target_object(Player_ai, -1);
    // With the radar remembered on the ship, the same search takes the ship alone: no subsystem is
    // targeted and the remembered one is left as it was.
    shp("Gunship").last_targeted_subsystem[0] = radar;
    EXPECT_TRUE(hud_target_closest_matching(iff_attackee_mask(Player_ship->team), -1, 1, 0, false));
    EXPECT_EQ(target(), objnum("Gunship"));
    EXPECT_EQ(Player_ai->targeted_subsys, nullptr);
    EXPECT_EQ(shp("Gunship").last_targeted_subsystem[0], radar);
}

TEST_F(TargetKeys, TheNewestShipKeyWalksBackInCreationOrder)
{
    const char* const ships[] = {"Alpha 2", "Courier", "Cargo 1", "Gunship"};
    // The times go up by ten in the order of the names, from 1000 to 1030, so the last name is the
    // newest ship.
    int created = 1000;
    for (const char* name : ships) {
        shp(name).creation_time = created;
        created += 10;
    }
    place("Alpha 2", vec(0, 0, 100));
    place("Courier", vec(0, 0, 200));
    place("Cargo 1", vec(0, 0, 300));
    place("Gunship", vec(0, 0, 400));
    for (int i = 3; i >= 0; --i) {
        hud_target_most_recent_arrival();
        EXPECT_EQ(target(), objnum(ships[i])) << i;
    }
    // The oldest ship is already targeted. The key does not wrap round to the newest but fails and
    // keeps the target.
    hud_target_most_recent_arrival();
    EXPECT_TRUE(failed());
    EXPECT_EQ(target(), objnum(ships[0]));
}

TEST_F(TargetKeys, SendersUninspectedCargoAndSupport)
{
    // An empty sender ring.
    for (transmit_target& t : Transmit_senders) {
        t = transmit_target();
    }
    hud_target_last_sender();
    EXPECT_EQ(target(), -1);
    EXPECT_TRUE(failed());
    // The most recent sender first, then the one before.
    place("Alpha 2", vec(0, 0, 100));
    place("Courier", vec(0, 0, 200));
    // An entry holds the object number together with its signature, which tells this object from a
    // later one in the same slot.
    Transmit_senders[0] = {objnum("Alpha 2"), obj("Alpha 2")->signature};
    Transmit_senders[1] = {objnum("Courier"), obj("Courier")->signature};
    // This is the slot to be written next, so the newest sender is in entry 1, the courier, and
    // the one before it in entry 0.
    Transmit_write_pos = 2;
    hud_target_last_sender();
    EXPECT_EQ(target(), objnum("Courier"));
    hud_target_last_sender();
    EXPECT_EQ(target(), objnum("Alpha 2"));

    // Nothing left to scan: the target kept.
    using SF = Ship::Ship_Flags;
    for (const char* name : {"Alpha 2", "Courier", "Cargo 1", "Gunship"}) {
        shp(name).flags.set(SF::Cargo_revealed);
    }
    ai_set_target_object(Player_ai, objnum("Alpha 2"));
    // The pause must be over, or the press would count as a step in an earlier cycle.
    Uninspected_cycle_stamp = stamp_from_now(-10);
    hud_target_uninspected_cycle(true);
    EXPECT_EQ(target(), objnum("Alpha 2"));
    EXPECT_TRUE(failed());
    // A scannable ship is found; once its cargo is known never again.
    place("Cargo 1", vec(0, 0, 300));
    shp("Cargo 1").flags.remove(SF::Cargo_revealed);
    shp("Cargo 1").flags.set(SF::Scannable);
    // The courier can be scanned as well but its cargo is already known, so it shows that being
    // scannable is not enough. That leaves one candidate.
    shp("Courier").flags.set(SF::Scannable);
    shp("Courier").flags.set(SF::Cargo_revealed);
    Uninspected_cycle_stamp = stamp_from_now(-10);
    hud_target_uninspected_cycle(true);
    EXPECT_EQ(target(), objnum("Cargo 1"));
    hud_target_uninspected_cycle(true);
    // The second press goes round a cycle of one and lands on the same ship.
    EXPECT_EQ(target(), objnum("Cargo 1"));
    EXPECT_TRUE(ship_cargo_uninspected(&shp("Cargo 1")));
    EXPECT_FALSE(ship_cargo_uninspected(&shp("Courier")));

    // No support ship: the message for the second try only.
    EXPECT_FALSE(hud_target_nearest_support_ship(OBJ_INDEX(Player_obj)));
    // The first call names the player's object and fails quietly. The second passes -1 and is the
    // one that reports.
    EXPECT_TRUE(HUD_msg_pending.empty());
    EXPECT_FALSE(hud_target_nearest_support_ship(-1));
    EXPECT_EQ(last_message(), "No support ships in area.  Use messaging to call one in.");
}

TEST_F(TargetKeys, DamagedSensorsStopTheGatedKeysButNotTheBombKeys)
{
    place("Alpha 2", vec(0, 0, 100));
    ship_subsys_type_total& sensors = Player_ship->subsystem_type_totals[SUBSYSTEM_SENSORS];
    // The sensors are left with 10 of 100 hits, a tenth of their strength, which is too little for
    // targeting at skill level 2.
    sensors.max_hits = 100.0f;
    sensors.current_hits = 10.0f;
    // The action returns 1 even though the targeting itself was refused.
    EXPECT_EQ(handle_action(TARGET_NEXT), 1);
    EXPECT_EQ(target(), -1);
    EXPECT_EQ(last_message(), "Targeting is disabled due to sensors damage");
    EXPECT_TRUE(failed());

    HUD_msg_pending.clear();
    // The bomb key gives the same refusal but goes on to search. No bomb is there to find, so a
    // second sound follows the first.
    handle_action(Target_next_bomb);
    EXPECT_EQ(last_message(), "Targeting is disabled due to sensors damage");
    // The refusal's sound and the search's own.
    EXPECT_EQ(m_ear.playing(Sound_fail), 2);
    m_ear.clear();

    // At the lowest skill level the sensors never block.
    Game_skill_level = 0;
    handle_action(TARGET_NEXT);
    // The sensors are as damaged as before, so only the skill level can have let this press
    // through.
    EXPECT_NE(target(), -1);
}

TEST_F(TargetKeys, StoppingClearsTargetAndLock)
{
    place("Gunship", vec(0, 0, 600));
    ai_set_target_object(Player_ai, objnum("Gunship"));
    ship_subsys* radar = subsystem("Gunship", SUBSYSTEM_RADAR);
    ai_set_target_subsystem(Player_ai, radar, objnum("Gunship"));
    shp("Gunship").last_targeted_subsystem[0] = radar;
    // The lock is set by hand, so that its loss below can be put down to the cancelling.
    Player_ai->current_target_is_locked = true;
    // Cancelling has to clear three things: the player's subsystem, the one remembered on the
    // ship, and the lock. The ship itself stays targeted.
    hud_cancel_subsystem_targeting(true);
    EXPECT_EQ(Player_ai->targeted_subsys, nullptr);
    EXPECT_EQ(shp("Gunship").last_targeted_subsystem[0], nullptr);
    EXPECT_EQ(last_message(), "Deactivating sub-system targeting");
    EXPECT_FALSE(Player_ai->current_target_is_locked);

    Player->flags |= PLAYER_FLAGS_AUTO_TARGETING;
    Player_ai->current_target_is_locked = true;
    // Stopping also switches automatic targeting off; left on, it could pick a new target right
    // after the player let go of this one.
    hud_stop_targeting_ship(true);
    EXPECT_EQ(target(), -1);
    EXPECT_EQ(Player->flags & PLAYER_FLAGS_AUTO_TARGETING, 0);
    EXPECT_EQ(last_message(), "Deactivating targeting system");
    EXPECT_FALSE(Player_ai->current_target_is_locked);

    // Without a target cancelling does nothing.
    HUD_msg_pending.clear();
    hud_cancel_subsystem_targeting(true);
    EXPECT_TRUE(HUD_msg_pending.empty());
}

// A cruiser with four turrets side by side on its back.
std::string battery_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    // The turrets stand at x = -3, -1, 1 and 3 and are named turret01 to turret04. The ship table
    // has to use the same names for its subsystems.
    for (int i = 0; i < 4; ++i) {
        modelwriter::add_gun_turret(model, "turret0" + std::to_string(i + 1), 0,
            {-3.0f + 2.0f * static_cast<float>(i), 1.0f, -6.0f}, {{0.0f, 0.5f, 0.0f}});
    }
    return modelwriter::encode(model);
}

// This fixture adds a ship class with four turrets. Its model and table are put into the game
// before TargetKeys::SetUp, because the tables are read while the scene is built.
class TurretOrder : public TargetKeys {
protected:
    void SetUp() override
    {
        m_game.put_file("data/models/battery.pof", battery_model());
        m_game.put_file("data/tables/battery-shp.tbm",
            "#Ship Classes\n$Name: Test Battery\n$POF file: battery.pof\n$Detail distance: (0)\n"
            "$Max Velocity: 0.0, 0.0, 20.0\n$Rotation Time: 8.0, 8.0, 8.0\n$Shields: 300\n$Hitpoints: 1000\n"
            "$Flags: ( \"cruiser\" )\n"
            "$Subsystem: turret01, 50, 1.0\n$Default PBanks: ( \"Turret Laser\" )\n"
            "$Subsystem: turret02, 50, 1.0\n$Default PBanks: ( \"Turret Laser\" )\n"
            "$Subsystem: turret03, 50, 1.0\n$Default PBanks: ( \"Turret Laser\" )\n"
            "$Subsystem: turret04, 50, 1.0\n$Default PBanks: ( \"Turret Laser\" )\n#End\n");
        TargetKeys::SetUp();
    }
};

TEST_F(TurretOrder, LiveTurretsCycleBeamsFlakMissilesThenLasers)
{
    ASSERT_NO_FATAL_FAILURE(set_class("Gunship", "Test Battery"));
    place("Gunship", vec(300, 100, 600));
    ai_set_target_object(Player_ai, objnum("Gunship"));
    // Turret 1 fires lasers, 2 missiles, 3 flak, 4 beams.
    const int laser = weapon_info_lookup("Turret Laser");
    const int missile = weapon_info_lookup("Test Swarm");
    const int flak = weapon_info_lookup("Test Mixed");
    const int beam = weapon_info_lookup("Test Capital");
    // A lookup gives a negative number for an unknown name, which must not be used as an index
    // into Weapon_info.
    ASSERT_TRUE(laser >= 0 && missile >= 0 && flak >= 0 && beam >= 0);
    Weapon_info[flak].wi_flags.set(Weapon::Info_Flags::Flak);
    Weapon_info[beam].wi_flags.set(Weapon::Info_Flags::Beam);
    std::vector<ship_subsys*> turrets;
    ship& battery = shp("Gunship");
    for (ship_subsys* ss = GET_FIRST(&battery.subsys_list); ss != END_OF_LIST(&battery.subsys_list);
         ss = GET_NEXT(ss)) {
        // Taken in list order, so index 0 is turret 1. The count of 4 below also confirms that the
        // class has no other subsystem that would shift the indices.
        turrets.push_back(ss);
    }
    ASSERT_EQ(turrets.size(), 4u);
    const int fired[4] = {laser, missile, flak, beam};
    for (int i = 0; i < 4; ++i) {
        ship_weapon_state& w = turrets[static_cast<std::size_t>(i)]->weapons;
        // The laser from the table is removed first, so a turret carries one weapon and belongs to
        // one kind only.
        w.num_primary_banks = 0;
        w.num_secondary_banks = 0;
        // Missiles go into a secondary bank and everything else into a primary one. Flak and beams
        // are told from lasers by the flags set above.
        if (Weapon_info[fired[i]].subtype == WP_MISSILE) {
            w.num_secondary_banks = 1;
            w.secondary_bank_weapons[0] = fired[i];
        } else {
            w.num_primary_banks = 1;
            w.primary_bank_weapons[0] = fired[i];
        }
        turrets[static_cast<std::size_t>(i)]->current_hits = 50.0f;
    }
    // All in sight alike (or all out of it): the kinds decide.
    const ship_subsys* expected[] = {turrets[3], turrets[2], turrets[1], turrets[0], turrets[3]};
    // The order is beam, flak, missile, laser, the reverse of the list order, so a plain walk
    // through the list would not pass. The fifth press wraps back to the beam.
    for (const ship_subsys* ss : expected) {
        hud_target_turret_cycle(true, false, false);
        EXPECT_EQ(Player_ai->targeted_subsys, ss) << ss->system_info->subobj_name;
    }
    // Going back from the beam, the first in the order, wraps to the laser, the last.
    hud_target_turret_cycle(false, false, false);
    EXPECT_EQ(Player_ai->targeted_subsys, turrets[0]);
    // The ear was not emptied in between, so this covers all six presses.
    EXPECT_TRUE(silent());
}

} // namespace
