// Ships that die: the length of the death roll, the kill in the mission log,
// praise for the player, the wreck's tumbling and the player's killer.
#include "ship_damage_world.h"
#include "script_override.h"
#include "sent_packets.h"

#include "gamesequence/gamesequence.h"
#include "iff_defs/iff_defs.h"
#include "io/joy_ff.h"
#include "math/random.h"
#include "mission/missionmessage.h"
#include "network/multi_sent.h"
#include "physics/physics.h"
#include "scripting/scripting.h"
#include "ship/ship_lookup.h"
#include "weapon/weapon.h"

#include <cfloat>
#include <functional>

namespace ship_damage_test {
namespace {

// Kills ships through ship_start_death or ship_destroy_self and checks the traces this leaves in
// global state: ship flags and timers, the mission log, the player record, and the recorded
// notices, messages and packets. The tests prepare the victim first, since the death is worked out
// within the call from the values it finds. Recorders are cleared after the ships are made and
// just before the death, so that the counts cover the death alone. Where the outcome depends on
// chance, a test repeats the death up to a fixed number of times.
class ShipDeath : public DamageWorld {
protected:
    object* hostile(const vec3d& pos = vec3d{0.0f, 0.0f, 300.0f})
    {
        object* objp = make_ship(Damage_class, pos);
        ship_of(objp).team = iff_index_by_name("Hostile");
        return objp;
    }
};

// The cases run one after another in the same mission, so the log checked at the end holds the
// deaths of all seven.
TEST_F(ShipDeath, TheDeathRollLastsByClassKillerAndSize)
{
    struct Case {
        const char* name;
        // Called inside the loop and not while the table is built, so a ship and its class
        // settings are prepared right before its own death.
        std::function<object*()> make; // the ship, ready to die
        bool self_destruct;
        int ms;
    };
    // Gives the cases a common start: the radius belongs to this ship, but the roll time of 3000
    // ms is written to the shared class.
    const auto sized = [this](float radius) {
        object* objp = hostile();
        objp->radius = radius;
        class_of(objp).base_death_roll_time = 3000;
        return objp;
    };
    const Case cases[] = {
        {"killed by damage", [&] { return sized(50.0f); }, false, 2999},
        {"self-destructed", [&] { return sized(50.0f); }, true, 3002},
        {"a cargo container",
            [&] {
                // Same radius and roll time as the first case, with the cargo flag added. The
                // expected 749 is a quarter of 2999, with the fraction dropped.
                object* objp = sized(50.0f);
                class_of(objp).flags.set(Ship::Class_Flags::Cargo);
                return objp;
            },
            false, 749},
        {"the player's cargo ship",
            [&] {
                // Sets the same radius, roll time and cargo flag on the player's ship, whose roll
                // is nevertheless expected to last 1000 ms and not 749.
                Player_obj->radius = 50.0f;
                class_of(Player_obj).flags.set(Ship::Class_Flags::Cargo);
                class_of(Player_obj).base_death_roll_time = 3000;
                return Player_obj;
            },
            false, 1000},
        {"vaporized",
            [&] {
                // The flag sits on the ship and not on its class, so it needs no undoing for the
                // later cases.
                object* objp = sized(50.0f);
                ship_of(objp).flags.set(Ship::Ship_Flags::Vaporize);
                return objp;
            },
            false, 100},
        {"a big explosion",
            [&] {
                // Differs from the first case in its radius of 200 and an outer explosion radius
                // of 300; together they are expected to add 5000 ms to the class time.
                object* objp = sized(200.0f);
                ship_of(objp).explosion_outer_radius = 300;
                return objp;
            },
            false, 3000 + 5000},
        {"a kamikaze",
            [&] {
                // Radius and class time are those of the first case, so the AI flag alone accounts
                // for the drop from 2999 ms to 2.
                object* objp = sized(50.0f);
                Ai_info[ship_of(objp).ai_index].ai_flags.set(AI::AI_Flags::No_hit_reaction);
                return objp;
            },
            false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object* objp = c.make();
        // ship_destroy_self takes no killer and no damage share, whereas the other path passes
        // null killers and a share of zero.
        if (c.self_destruct) {
            ship_destroy_self(objp);
        } else {
            ship_start_death(objp, nullptr, nullptr, 0.0f, false);
        }
        ship& s = ship_of(objp);
        EXPECT_TRUE(s.flags[Ship::Ship_Flags::Dying]);
        // Compared to the millisecond, which works because no frame is run between the death and
        // this check.
        EXPECT_EQ(stamp_until(s.final_death_time), c.ms);
        // The flag is on the shared class. Left in place, it would turn the vaporized, exploding
        // and kamikaze ships of the later cases into cargo as well.
        class_of(objp).flags.remove(Ship::Class_Flags::Cargo);
    }
    // One of the seven cases destroys itself, which leaves six entries for the other kind.
    const auto self_destructions = log_entries(LOG_SELF_DESTRUCTED);
    ASSERT_EQ(self_destructions.size(), 1u);
    EXPECT_EQ(log_entries(LOG_SHIP_DESTROYED).size(), 6u) << "a self-destruction is no kill";
}

// Fills the victim's damage record by hand instead of firing shots, so the shares are exact.
TEST_F(ShipDeath, TheKillGoesToTheMostDamagingAttackerInTheLog)
{
    object* victim = hostile();
    object* raider = make_ship(Damage_class, vec3d{0.0f, 300.0f, 0.0f}, "Raider Two");
    ship& s = ship_of(victim);
    // Attackers are recorded by object signature, not by object number. The two arrays run in
    // parallel: slot 0 of one belongs to slot 0 of the other.
    s.damage_attacker_signature[0] = Player_obj->signature;
    s.damage_by_attacker[0] = 30.0f;
    s.damage_attacker_signature[1] = raider->signature;
    s.damage_by_attacker[1] = 45.0f;
    // More than the 75 points of the two slots together. The raider's share is therefore 45 / 100
    // = 45 percent; measured against the recorded slots alone it would come out as 60.
    s.total_damage_received = 100.0f;

    ship_start_death(victim, raider, &victim->pos, 0.0f, false);
    const auto kills = log_entries(LOG_SHIP_DESTROYED);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_STREQ(kills[0]->pname, s.ship_name);
    EXPECT_STREQ(kills[0]->sname, "Raider Two");
    EXPECT_EQ(kills[0]->index, 45) << "percent of the damage received";
    // Stops the test before the next line would read through a null entry.
    ASSERT_NE(ship_registry_find(s.ship_name), nullptr);
    EXPECT_EQ(ship_registry_find(s.ship_name)->status, 2);
}

TEST_F(ShipDeath, ThePlayerIsPraisedOnlyForMoreThanATenthOfTheDamage)
{
    // Leaves no waiting time from an earlier praise that could hide the effect under test.
    Player->praise_delay_timestamp = stamp_from_now(0);
    // Reports whether one of up to 30 kills earns praise. Praise is partly a matter of chance, so
    // one kill without it would prove nothing.
    const auto praised_once_in = [this](float player_damage) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            // Zero serves as the mark for no praise; a value other than zero after the death means
            // that praise was scheduled.
            Player->allow_praise_timestamp = 0;
            // A new victim for each attempt, as the previous one is already dying.
            object* victim = hostile();
            ship& s = ship_of(victim);
            s.damage_attacker_signature[0] = Player_obj->signature;
            s.damage_by_attacker[0] = player_damage;
            s.total_damage_received = 100.0f;
            // The killer handed over is the shot, and the player is reached as its parent.
            object* missile = shot("Pulse Laser", Player_obj, victim->pos);
            ship_start_death(victim, missile, &victim->pos, 0.0f, false);
            if (Player->allow_praise_timestamp != 0) {
                // The praise is due one to two seconds after the kill, not at once.
                const int delay = stamp_until(Player->allow_praise_timestamp);
                EXPECT_GE(delay, 1000);
                EXPECT_LE(delay, 2000);
                return true;
            }
        }
        return false;
    };
    // Exactly a tenth, 10 of 100, must not earn praise in any of the 30 kills. The next call
    // raises the share to 11 of 100, where one success is enough.
    EXPECT_FALSE(praised_once_in(10.0f));
    EXPECT_TRUE(praised_once_in(11.0f));
}

TEST_F(ShipDeath, AWreckTumblesWithinItsCapsAndALightOneStaysDamped)
{
    object* wreck = hostile();
    ship_info& sip = class_of(wreck);
    // Set on the class before the death, which works out the spin from it.
    sip.death_roll_rotation_mult = 1.0f;
    // Just under the limit of 2.5, so the wreck counts as a light one.
    wreck->phys_info.mass = 2.4f;
    wreck->phys_info.vel = vmd_zero_vector;
    wreck->radius = 50.0f;
    ship_start_death(wreck, nullptr, nullptr, 0.0f, false);
    // A mass below 2.5 gives the largest spin the wreck's size allows.
    EXPECT_FLOAT_EQ(wreck->phys_info.rotdamp, 4.0f / (150.0f / 50.0f));
    const vec3d& spin = ship_of(wreck).deathroll_rotvel;
    // The spin is checked against the class caps by size alone; its sign and exact value are left
    // open.
    EXPECT_LE(std::fabs(spin.x), sip.death_roll_x_rotation_cap);
    EXPECT_LE(std::fabs(spin.y), sip.death_roll_y_rotation_cap);
    EXPECT_LE(std::fabs(spin.z), sip.death_roll_z_rotation_cap);
    EXPECT_EQ(wreck->phys_info.max_vel.z, 0.0f);
    EXPECT_TRUE(wreck->phys_info.flags & Physics::Dead_damp);

    // A docked ship keeps its own spin.
    object* courier = named("Courier");
    // The courier comes from the fixture mission. Both checks guard the rest: without a dock
    // partner the ship would tumble like the wreck above, and the comparison would test something
    // else.
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(courier->dock_list, nullptr);
    courier->phys_info.rotvel = vec3d{0.1f, 0.2f, 0.3f};
    ship_start_death(courier, nullptr, nullptr, 0.0f, false);
    EXPECT_TRUE(vm_vec_equal(&ship_of(courier).deathroll_rotvel, &courier->phys_info.rotvel));
}

// The bolt is the killer and the raider is its parent, so the player record has to combine both:
// type and class from the weapon, name and species from the ship that fired it.
TEST_F(ShipDeath, ThePlayerRemembersItsKillerAndTheCameraLooksFromIt)
{
    object* raider = hostile(vec3d{0.0f, 0.0f, 60.0f});
    object* bolt = shot("Pulse Laser", raider, vec3d{0.0f, 0.0f, 30.0f});
    ship_start_death(Player_obj, bolt, &Player_obj->pos, 0.0f, false);
    EXPECT_EQ(Player->killer_objtype, OBJ_WEAPON);
    EXPECT_EQ(Player->killer_weapon_index, weapon_info_lookup("Pulse Laser"));
    EXPECT_STREQ(Player->killer_parent_name, ship_of(raider).ship_name);
    EXPECT_EQ(Player->killer_species, class_of(raider).species);
    // The flag stays clear because the shot belongs to the raider and not to the player.
    EXPECT_EQ(Player->flags & PLAYER_FLAGS_KILLED_SELF_PRIMARY, 0);
    // Between the player and the raider, 10 to the side.
    const vec3d expected{10.0f, 0.0f, -60.0f};
    EXPECT_TRUE(vm_vec_equal(&Dead_camera_position, &expected));
    EXPECT_FLOAT_EQ(Dead_camera_time, -1.0f);
    // The player's AI record must no longer hold a target after the death.
    EXPECT_EQ(Player_ai->target_objnum, -1);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_DEATH_DIED);
}

TEST_F(ShipDeath, TheAiHearsOfTheDyingShipThenOfItsDeathRoll)
{
    object* victim = hostile();
    // Cleared after the victim is made, so the two notices expected below stem from the death.
    Ai_notices.clear();
    ship_start_death(victim, nullptr, nullptr, 0.0f, false);
    ASSERT_EQ(Ai_notices.size(), 2u);
    EXPECT_EQ(Ai_notices[0].kind, Ai_notice_kind::Ship_dying);
    // Notices carry the ship number, which is the object's instance, and not the object number.
    EXPECT_EQ(Ai_notices[0].shipnum, victim->instance);
    EXPECT_EQ(Ai_notices[1].kind, Ai_notice_kind::Death_roll);
    EXPECT_EQ(Ai_notices[1].shipnum, victim->instance);
}

TEST_F(ShipDeath, OnlyThePlayersDeathShakesTheStick)
{
    // The counter is global and is not reset here, so the test compares it with its earlier value.
    const int before = Ff_player_death_calls;
    ship_start_death(hostile(), nullptr, nullptr, 0.0f, false);
    EXPECT_EQ(Ff_player_death_calls, before);
    ship_start_death(Player_obj, nullptr, nullptr, 0.0f, false);
    EXPECT_EQ(Ff_player_death_calls, before + 1);
}

TEST_F(ShipDeath, DeathScreamsAndTheWingmansWordOnThePlayersDeath)
{
    // Copies the recorded requests of one type, so the result survives the clearing of the
    // recorder further down.
    const auto sent = [](int type) {
        std::vector<builtin_message_request> found;
        for (const builtin_message_request& request : Builtin_messages_sent) {
            if (request.type == type) {
                found.push_back(request);
            }
        }
        return found;
    };

    // A ship that always screams sends its own scream at once; one that never
    // does stays silent.
    object* screamer = hostile();
    ship_of(screamer).flags.set(Ship::Ship_Flags::Always_death_scream);
    object* silent = hostile();
    // Carries both flags, to show that the one forbidding the scream wins over the one demanding
    // it.
    ship_of(silent).flags.set(Ship::Ship_Flags::Always_death_scream);
    ship_of(silent).flags.set(Ship::Ship_Flags::No_death_scream);
    Builtin_messages_sent.clear();
    ship_start_death(screamer, nullptr, nullptr, 0.0f, false);
    ship_start_death(silent, nullptr, nullptr, 0.0f, false);
    const auto screams = sent(BUILTIN_MSG_DEATH);
    // Two ships died, so a single request means that the second stayed silent.
    ASSERT_EQ(screams.size(), 1u);
    EXPECT_EQ(screams[0].sender_shipnum, screamer->instance);
    EXPECT_EQ(screams[0].priority, MESSAGE_PRIORITY_HIGH);
    EXPECT_EQ(screams[0].timing, MESSAGE_TIME_IMMEDIATE);
    EXPECT_EQ(screams[0].multi_target, -1);
    EXPECT_EQ(screams[0].multi_team_filter, -1);

    // The player never screams; a wingman of its starting wings may say that it
    // died.
    Player_ship->flags.set(Ship::Ship_Flags::Always_death_scream);
    const auto of_starting_wing = [](int shipnum) {
        // Tests the range before Ships is indexed, and rejects the player, who may belong to a
        // starting wing but cannot report its own death.
        if (shipnum < 0 || shipnum >= MAX_SHIPS || shipnum == Player_obj->instance) {
            return false;
        }
        for (int wing : Starting_wings) {
            // Negative wing entries are skipped; otherwise they could match a ship whose own wing
            // number is the same negative value.
            if (wing >= 0 && Ships[shipnum].wingnum == wing) {
                return true;
            }
        }
        return false;
    };
    bool told = false;
    // The word is left to chance, so the player's death is started up to 40 times and the loop
    // ends with the first message. The recorder is emptied each time, so one attempt's messages
    // are not counted in the next.
    for (int attempt = 0; attempt < 40 && !told; ++attempt) {
        Builtin_messages_sent.clear();
        ship_start_death(Player_obj, nullptr, nullptr, 0.0f, false);
        EXPECT_TRUE(sent(BUILTIN_MSG_DEATH).empty());
        const auto words = sent(BUILTIN_MSG_PLAYER_DIED);
        if (!words.empty()) {
            ASSERT_EQ(words.size(), 1u);
            EXPECT_TRUE(of_starting_wing(words[0].sender_shipnum)) << words[0].sender_shipnum;
            EXPECT_EQ(words[0].priority, MESSAGE_PRIORITY_HIGH);
            EXPECT_EQ(words[0].timing, MESSAGE_TIME_IMMEDIATE);
            told = true;
        }
    }
    EXPECT_TRUE(told);
}

TEST_F(ShipDeath, AHostTellsItsClientsOfEachKill)
{
    object* victim = hostile();
    object* raider = hostile(vec3d{0.0f, 300.0f, 0.0f});
    object* deserter = hostile(vec3d{300.0f, 0.0f, 0.0f});
    // Clears the record after the three ships exist, so that their creation does not count.
    Multi_sent.clear();
    kest::testing::SentPacketWatch client;
    // The host role covers exactly two deaths, one by an attacker and one by self-destruction. The
    // raider dies after the role is given back and must add nothing, hence the expected two notes.
    m_harness.set_multiplayer_host(true);
    ship_start_death(victim, raider, &victim->pos, 0.0f, false);
    ship_destroy_self(deserter);
    m_harness.set_multiplayer_host(false);
    ship_start_death(raider, nullptr, nullptr, 0.0f, false);

    ASSERT_EQ(Multi_sent.size(), 2u) << "nothing outside a network game";
    EXPECT_EQ(Multi_sent[0].kind, Multi_sent_kind::Respawn_note);
    EXPECT_EQ(Multi_sent[0].ship_objnum, OBJ_INDEX(victim));
    EXPECT_EQ(Multi_sent[1].ship_objnum, OBJ_INDEX(deserter));
    // Two kill packets of 14 bytes (no participant flies these ships).
    const auto kill_packets = kest::testing::sent_packets_of_type(client.reliable(), PKT_SHIP_KILL);
    ASSERT_EQ(kill_packets.size(), 2u);
    // The expected contents, in the order of the deaths. The first call passes a damage share of
    // 0; the self-destruction names no killer and is sent with a share of 1.
    const struct {
        const object* ship;
        int killer_signature;
        float percent;
        int self_destruct;
    } kills[] = {{victim, raider->net_signature, 0.0f, 0}, {deserter, 0, 1.0f, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<ubyte>& sent = kill_packets[i];
        ASSERT_EQ(sent.size(), 14u);
        // Ships are identified by their network signature, not by the local one used in the damage
        // record. The victim is read at byte 1, the killer at 3, the share at 7 and the
        // self-destruct mark at 11.
        EXPECT_EQ(kest::testing::sent_u16(sent, 1), kills[i].ship->net_signature);
        EXPECT_EQ(kest::testing::sent_u16(sent, 3), kills[i].killer_signature);
        EXPECT_FLOAT_EQ(kest::testing::sent_float(sent, 7), kills[i].percent);
        EXPECT_EQ(sent[11], kills[i].self_destruct);
        EXPECT_EQ(sent[13], 0) << "no player info";
    }
}

TEST_F(ShipDeath, AScriptThatOverridesTheDeathLeavesOnlyTheHooks)
{
    object* victim = hostile();
    ASSERT_TRUE(The_script_state.create_lua_state());
    // Needs the script state created above and the ship's name, so the victim is made first. The
    // override is bound to that name and returns true to replace the normal death.
    ASSERT_TRUE(kest::testing::add_script_override(CHA_DEATH, "return true", {{CHC_SHIP, ship_of(victim).ship_name}}));
    Ai_notices.clear();
    ship_start_death(victim, nullptr, nullptr, 0.0f, false);
    // The call must come back before the ship is marked, logged or announced to the AI; these
    // three checks cover one of those effects each.
    EXPECT_FALSE(ship_of(victim).flags[Ship::Ship_Flags::Dying]);
    EXPECT_TRUE(log_entries(LOG_SHIP_DESTROYED).empty());
    EXPECT_TRUE(Ai_notices.empty());
    // The script state is global, so the override is removed before other tests run.
    The_script_state.clear();
}

} // namespace
} // namespace ship_damage_test
