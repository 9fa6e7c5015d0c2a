// Damage spent on subsystems and what a destroyed subsystem leaves behind.
#include "ship_damage_world.h"
#include "sent_packets.h"

#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi_sent.h"
#include "ship/ship_queries.h"

#include <cmath>

namespace ship_damage_test {
namespace {

// Follows damage from a hit point into the subsystems near it, and from a destroyed subsystem to
// the log, the network, the fireballs and the player's messages. SetUp places one hostile ship,
// and spend sends damage at a world position through ship_distribute_subsystem_damage, which
// returns the hull's share. Other tests call ship_subsystem_destroyed directly when the damage
// itself is not the point. Hit points carry over between calls, so tests set them again before a
// hit whose result they compare.
class SubsystemDamage : public DamageWorld {
protected:
    // The base world has to exist before a ship can be made in it. A failed assertion here keeps
    // the test body from running with a null target.
    void SetUp() override
    {
        DamageWorld::SetUp();
        target = make_ship(Damage_class, vec3d{0.0f, 0.0f, 200.0f});
        ASSERT_NE(target, nullptr);
        ship_of(target).team = iff_index_by_name("Hostile");
    }

    // Gives the position in world coordinates, which is what the damage function takes.
    vec3d position_of(const char* name)
    {
        vec3d pos;
        subsystem_world_position(&pos, target, subsystem(target, name));
        return pos;
    }

    // The maximum moves along with the current value, so the subsystem counts as whole and a
    // minimum such as the guardian threshold is measured against the same number.
    static void set_hits(ship_subsys* ss, float hits)
    {
        ss->max_hits = hits;
        ss->current_hits = hits;
    }

    // Without another object the range depends on the subsystem alone, which keeps the distances
    // in the tests simple.
    float spend(const vec3d& at, float damage, object* other = nullptr)
    {
        return ship_distribute_subsystem_damage(target, other, &at, -1, damage);
    }

    object* target = nullptr;
};

TEST_F(SubsystemDamage, HalfTheRangeIsWhereTheDamageStartsToFallOff)
{
    ship_subsys* engine = subsystem(target, "engine01");
    engine->system_info->radius = 2.0f;
    // With no hitting object the range is twice the subsystem's radius, here 4, so the fall-off
    // starts at 2.
    ASSERT_FLOAT_EQ(subsystem_damage_range(nullptr, engine), 4.0f);
    const vec3d centre = position_of("engine01");

    struct Case {
        float dist;
        float taken;
    };
    // Inside half the range the subsystem takes all 10. From there on it takes 10 * (4 - dist) /
    // 4, so the amount drops at once to 5 at distance 2, then to 2.5 at 3 and to nothing at 4.
    for (const Case& c : {Case{2.0f, 5.0f}, Case{1.99f, 10.0f}, Case{3.0f, 2.5f}, Case{4.0f, 0.0f}}) {
        SCOPED_TRACE(c.dist);
        set_hits(engine, 100.0f);
        const vec3d at{centre.x, centre.y, centre.z - c.dist};
        // What the subsystem takes is not deducted from the hull: all 10 come back in each case.
        EXPECT_FLOAT_EQ(spend(at, 10.0f), 10.0f) << "the hull's share";
        EXPECT_NEAR(engine->current_hits, 100.0f - c.taken, 1e-4f);
    }
}

TEST_F(SubsystemDamage, TheNearestTakesItFirstAndTiesKeepListOrder)
{
    ship_subsys* turret = subsystem(target, "turret01");
    ship_subsys* engine = subsystem(target, "engine01");
    // Radius 10 gives both a range of 20, wide enough for either to take the whole hit from the
    // points used here.
    turret->system_info->radius = 10.0f;
    engine->system_info->radius = 10.0f;
    const vec3d a = position_of("turret01");
    const vec3d b = position_of("engine01");
    vec3d middle;
    vm_vec_avg(&middle, &a, &b);

    set_hits(turret, 100.0f);
    set_hits(engine, 100.0f);
    // Both are equally far away, and the first in the list uses up all 10 points, so nothing is
    // left for the engine.
    spend(middle, 10.0f);
    EXPECT_FLOAT_EQ(turret->current_hits, 90.0f) << "the turret comes first in the list";
    EXPECT_FLOAT_EQ(engine->current_hits, 100.0f);

    // The engine was not touched by the first hit, so the turret alone needs its points back.
    set_hits(turret, 100.0f);
    vec3d nearer_engine;
    // Averaging the middle with the engine's position gives a point three quarters of the way from
    // the turret to the engine.
    vm_vec_avg(&nearer_engine, &middle, &b);
    spend(nearer_engine, 10.0f);
    EXPECT_FLOAT_EQ(engine->current_hits, 90.0f);
    EXPECT_FLOAT_EQ(turret->current_hits, 100.0f);
}

TEST_F(SubsystemDamage, CarryNoDamageKeepsItsShareFromTheHullAndMinimumsHold)
{
    ship_subsys* turret = subsystem(target, "turret01");
    turret->system_info->flags.set(Model::Subsystem_Flags::Carry_no_damage);
    const vec3d at = position_of("turret01");
    struct Case {
        float damage;
        float hull_share;
    };
    // What the turret absorbs is kept from the hull. It has 100 points, so 60 are swallowed whole,
    // while 150 leave 50 for the hull.
    for (const Case& c : {Case{60.0f, 0.0f}, Case{150.0f, 50.0f}}) {
        SCOPED_TRACE(c.damage);
        set_hits(turret, 100.0f);
        EXPECT_FLOAT_EQ(spend(at, c.damage), c.hull_share);
    }
    // The flag sits in the subsystem's definition, not in its state, so it has to go before the
    // next part.
    turret->system_info->flags.remove(Model::Subsystem_Flags::Carry_no_damage);

    set_hits(turret, 100.0f);
    // With a maximum of 100 a threshold of 20 stops the damage at 20 points. The second hit starts
    // from that minimum and must not get below it either.
    turret->subsys_guardian_threshold = 20;
    spend(at, 1000.0f);
    EXPECT_FLOAT_EQ(turret->current_hits, 20.0f);
    spend(at, 1000.0f);
    EXPECT_FLOAT_EQ(turret->current_hits, 20.0f);
}

TEST_F(SubsystemDamage, DestroyingTheTurretBaseTakesItsBarrel)
{
    ship_subsys* turret = subsystem(target, "turret01");
    ship_subsys* barrel = subsystem(target, "barrel");
    // The barrel must be intact beforehand, or finding it at zero later would prove nothing.
    ASSERT_GT(barrel->current_hits, 0.0f);
    set_hits(turret, 5.0f);
    spend(position_of("turret01"), 50.0f);
    EXPECT_FLOAT_EQ(turret->current_hits, 0.0f);
    EXPECT_FLOAT_EQ(barrel->current_hits, 0.0f);
    EXPECT_TRUE(turret->submodel_instance_1->blown_off);
    EXPECT_TRUE(barrel->submodel_instance_1->blown_off);
    // The barrel's type has no other subsystem; the turret type is gone: a
    // cruiser is disarmed.
    ASSERT_EQ(log_entries(LOG_SHIP_SUBSYS_DESTROYED).size(), 2u);
    EXPECT_STREQ(log_entries(LOG_SHIP_SUBSYS_DESTROYED)[0]->sname, "barrel");
    const int class_index = ship_of(target).ship_info_index;
    // The entry packs two numbers: the class index in the upper 16 bits and the subsystem's index,
    // 0 for the turret, in the lower ones.
    EXPECT_EQ(log_entries(LOG_SHIP_SUBSYS_DESTROYED)[1]->index, (class_index << 16) | 0);
    ASSERT_EQ(log_entries(LOG_SHIP_DISARMED).size(), 1u);
    EXPECT_STREQ(log_entries(LOG_SHIP_DISARMED)[0]->pname, ship_of(target).ship_name);
}

TEST_F(SubsystemDamage, EnginesGoneDisableTheShipAndSmallShipsAreNeverDisarmed)
{
    ship_subsystem_destroyed(&ship_of(target), subsystem(target, "engine01"), nullptr, true);
    EXPECT_EQ(log_entries(LOG_SHIP_DISABLED).size(), 1u);
    EXPECT_TRUE(ship_of(target).flags[Ship::Ship_Flags::Disabled]);

    // The flag is set on the class, and with it the loss of the turret no longer counts as
    // disarming the ship.
    class_of(target).flags.set(Ship::Class_Flags::Fighter);
    ship_subsystem_destroyed(&ship_of(target), subsystem(target, "turret01"), nullptr, true);
    EXPECT_TRUE(log_entries(LOG_SHIP_DISARMED).empty());
}

TEST_F(SubsystemDamage, AHostTellsItsClientsWhichSubsystemWentAndWhere)
{
    // Single player sends nothing.
    kest::testing::SentPacketWatch client;
    const vec3d at = position_of("engine01");
    ship_subsystem_destroyed(&ship_of(target), subsystem(target, "engine01"), &at, true);
    EXPECT_TRUE(client.reliable().empty());

    m_harness.set_multiplayer_host(true);
    ship_subsystem_destroyed(&ship_of(target), subsystem(target, "turret01"), nullptr, true);
    // Host mode ends before the assertions, since a failed one leaves the test at once and would
    // skip this.
    m_harness.set_multiplayer_host(false);
    // The turret's barrel goes first, then the turret, each placed at its own
    // position in the ship's frame when no hit position is given: two
    // packets of 16 bytes.
    const auto packets = kest::testing::sent_packets_of_type(client.reliable(), PKT_SUBSYSTEM_DESTROYED);
    ASSERT_EQ(packets.size(), 2u);
    for (const std::vector<ubyte>& packet : packets) {
        // The net signature is in bytes 1 and 2 and the subsystem's index in byte 3. Three floats
        // from byte 4 on hold the position, which makes 16.
        ASSERT_EQ(packet.size(), 16u);
        EXPECT_EQ(kest::testing::sent_u16(packet, 1), target->net_signature);
    }
    EXPECT_EQ(packets[0][3], 1) << "the barrel";
    EXPECT_EQ(packets[1][3], 0) << "the turret";
    const vec3d turret = position_of("turret01");
    vec3d turret_local;
    // Taking away the ship's position is enough to get into its frame because the ship is not
    // turned.
    vm_vec_sub(&turret_local, &turret, &target->pos);
    EXPECT_NEAR(kest::testing::sent_float(packets[1], 4), turret_local.x, 1e-4f);
    EXPECT_NEAR(kest::testing::sent_float(packets[1], 8), turret_local.y, 1e-4f);
    EXPECT_NEAR(kest::testing::sent_float(packets[1], 12), turret_local.z, 1e-4f);
}

TEST_F(SubsystemDamage, OnlyShipsAboveRadius100BurstIntoFireballs)
{
    // The sample fireball table gives the types.
    ASSERT_GT(Num_fireball_types, 0);
    const auto bursts = [] {
        int count = 0;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            // The bursts are told from other fireballs by their radius of exactly 10.
            count += objp->type == OBJ_FIREBALL && objp->radius == 10.0f ? 1 : 0;
        }
        return count;
    };
    struct Case {
        float ship_radius;
        float subsystem_radius;
        int bursts;
    };
    // A radius of 100 is still too small. Above it the number of bursts grows with the subsystem:
    // one for radius 1, five for radius 3.
    for (const Case& c : {Case{100.0f, 1.0f, 0}, Case{101.0f, 1.0f, 1}, Case{101.0f, 3.0f, 5}}) {
        SCOPED_TRACE(c.ship_radius);
        object* ship_objp = make_ship();
        ship_objp->radius = c.ship_radius;
        ship_subsys* engine = subsystem(ship_objp, "engine01");
        engine->system_info->radius = c.subsystem_radius;
        // Fireballs of the earlier cases may still be in the list, so the difference is what
        // counts.
        const int before = bursts();
        ship_subsystem_destroyed(&ship_of(ship_objp), engine, nullptr, false);
        // The counter walks the list of used objects, so the new ones have to be committed to it
        // first.
        obj_commit_created_objects();
        EXPECT_EQ(bursts() - before, c.bursts);
    }
}

TEST_F(SubsystemDamage, ThePlayerHearsOfItsOwnLossesButNotInTraining)
{
    ship_subsystem_destroyed(&ship_of(target), subsystem(target, "engine01"), nullptr, true);
    EXPECT_TRUE(HUD_msg_pending.empty()) << "another ship's loss is not told";

    ship_subsys* radar = subsystem(Player_obj, "radar");
    // The bar marks a line break for the damage popup, and the message shows a space in its place.
    std::strcpy(radar->system_info->alt_damage_popup_name, "Sensor|Array");
    ship_subsystem_destroyed(Player_ship, radar, nullptr, true);
    ASSERT_EQ(HUD_msg_pending.size(), 1u);
    EXPECT_EQ(HUD_msg_pending[0].text, "Your Sensor Array subsystem has been destroyed");

    // A training mission spares the player's subsystems.
    The_mission.game_type |= MISSION_TYPE_TRAINING;
    // The radar was destroyed above, so it gets points again. Then all 30 points go to the hull
    // and the radar keeps its 50.
    set_hits(radar, 50.0f);
    vec3d at;
    subsystem_world_position(&at, Player_obj, radar);
    EXPECT_FLOAT_EQ(ship_distribute_subsystem_damage(Player_obj, nullptr, &at, -1, 30.0f), 30.0f);
    EXPECT_FLOAT_EQ(radar->current_hits, 50.0f);
    The_mission.game_type &= ~MISSION_TYPE_TRAINING;
}

TEST_F(SubsystemDamage, AHitFarOutsideTheShipIsLoggedAndStillCounts)
{
    ship_subsys* engine = subsystem(target, "engine01");
    // The large radius keeps the engine in range of a hit three ship radii from the centre, so the
    // test can show that the hit is reported and not dropped.
    engine->system_info->radius = 100.0f;
    set_hits(engine, 100.0f);
    const vec3d far_away{0.0f, 0.0f, 200.0f - 3.0f * target->radius};
    spend(far_away, 10.0f);
    const std::string text = log();
    EXPECT_NE(text.find("BOGUS HITPOS PASSED TO DO_SUBOBJ_HIT_STUFF ("), std::string::npos) << text;
    EXPECT_NE(text.find("Investigate ship " + std::string(ship_of(target).ship_name) + " (Damage Wedge)"),
        std::string::npos);
    EXPECT_LT(engine->current_hits, 100.0f);
}

} // namespace
} // namespace ship_damage_test
