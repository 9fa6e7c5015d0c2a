// Weapon fire packets: what the firing code sends, and what a master and a
// client make of what they receive.
#include "network/multi_fire.h"

#include "network/multi_obj.h"
#include "network/multi_packet.h"

#include "net_mission.h"

#include "ai/ai.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace net_mission_testing;

int weapons_fired_by(const object* shooter)
{
    int count = 0;
    for (const object& o : Objects) {
        if (o.type == OBJ_WEAPON && o.parent == OBJ_INDEX(shooter)) {
            ++count;
        }
    }
    return count;
}

object* weapon_with_signature(ushort sig)
{
    object* objp = multi_object_by_signature(sig);
    return objp != nullptr && objp->type == OBJ_WEAPON ? objp : nullptr;
}

int turret_index(const char* ship_name)
{
    return ship_subsystem_index_by_name(NetMission::ship_named(ship_name), "turret01");
}

std::string turret_packet(ushort parent, int weapon_class, int turret, int weapon_sig)
{
    ubyte dir[10];
    vec3d forward = {{{0.0f, 0.0f, 1.0f}}};
    multi_pack_unpack_position(true, dir, &forward);
    std::string p = u8(PKT_TURRET_FIRED) + std::string(reinterpret_cast<const char*>(dir), 10) +
                    u8(weapon_sig >= 0 ? 1 : 0) + u16(parent);
    if (weapon_sig >= 0) {
        p += u16(static_cast<unsigned>(weapon_sig));
    }
    return p + s16(weapon_class) + s16(turret) + f32(0.25f) + f32(0.5f);
}

std::string secondary_packet(ushort shooter, ushort starting_sig)
{
    return u8(PKT_SECONDARY_FIRED) + u16(shooter) + u16(starting_sig) + u8(0) + u16(0) + s16(-1);
}

// A client at record 2 flying Alpha 2; its server flies Alpha 1.
class ClientFire : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.start_client(2, "Alpha 2")) << game.game().load_log(); }

    NetMission game;
};

TEST_F(ClientFire, APrimaryShotAboutTheReceiversOwnShipIsIgnored)
{
    object* own = NetMission::ship_object("Alpha 2");
    object* other = NetMission::ship_object("Alpha 1");
    NetMission::receive(0, u8(PKT_PRIMARY_FIRED) + u16(own->net_signature));
    EXPECT_EQ(weapons_fired_by(own), 0);
    NetMission::receive(0, u8(PKT_PRIMARY_FIRED) + u16(other->net_signature));
    EXPECT_GT(weapons_fired_by(other), 0);
}

// The flag says whether a signature follows: the fields behind it, and the
// next packet of the datagram, are found by it.
TEST_F(ClientFire, TurretPacketsAre26Or28BytesByTheirFlag)
{
    const object* gunship = NetMission::ship_object("Gunship");
    const int laser = weapon_info_lookup("Turret Laser");
    ASSERT_GE(laser, 0);
    const int turret = turret_index("Gunship");
    ASSERT_GE(turret, 0);
    const std::string next = u8(PKT_WEAPON_DETONATE) + u16(0);

    EXPECT_EQ(NetMission::receive(0, turret_packet(gunship->net_signature, laser, turret, -1) + next), 26);
    EXPECT_EQ(weapons_fired_by(gunship), 1);

    // The weapon takes the packet's signature, so a later detonation finds it.
    EXPECT_EQ(NetMission::receive(0, turret_packet(gunship->net_signature, laser, turret, 0x8123) + next), 28);
    object* made = weapon_with_signature(0x8123);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent, OBJ_INDEX(gunship));
    EXPECT_EQ(NetMission::receive(0, u8(PKT_WEAPON_DETONATE) + u16(0x8123)), 3);
    EXPECT_TRUE(made->flags[Object::Object_Flags::Should_be_dead]);

    // A signature of 0 names none: the shot fires without taking one.
    const int fired = weapons_fired_by(gunship);
    EXPECT_EQ(NetMission::receive(0, turret_packet(gunship->net_signature, laser, turret, 0) + next), 28);
    EXPECT_EQ(weapons_fired_by(gunship), fired + 1);

    // An unknown class makes nothing.
    NetMission::receive(0, turret_packet(gunship->net_signature, weapon_info_size(), turret, 0x8200));
    EXPECT_EQ(weapon_with_signature(0x8200), nullptr);
}

// Missiles take the starting signature; without one the allocator stays as
// it is, and the launch stamp is due, so the ship's remotely detonated
// missiles go off instead.
TEST_F(ClientFire, ASecondaryWithoutAStartingSignatureLeavesTheAllocatorAlone)
{
    object* shooter = NetMission::ship_object("Alpha 1");
    ship* shipp = &Ships[shooter->instance];
    ASSERT_GT(shipp->weapons.num_secondary_banks, 0);

    NetMission::receive(0, secondary_packet(shooter->net_signature, 0x8300));
    EXPECT_NE(weapon_with_signature(0x8300), nullptr);

    shipp->weapons.live_detonatable_count = 1;
    const ushort next = multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT);
    const int fired = weapons_fired_by(shooter);
    EXPECT_EQ(NetMission::receive(0, secondary_packet(shooter->net_signature, 0)), 10);
    EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT), next);
    EXPECT_EQ(weapons_fired_by(shooter), fired) << "the detonation took the place of a launch";
    EXPECT_TRUE(stamp_passed(shipp->weapons.detonation_stamp));
}

TEST_F(ClientFire, ACountermeasureTakesASignatureOfTheNonPermanentRangeOnly)
{
    object* shooter = NetMission::ship_object("Alpha 1");
    const auto launch = [&](int signature) {
        Ships[shooter->instance].cmeasure_fire_stamp = 1;
        return NetMission::receive(0, u8(PKT_COUNTERMEASURE_FIRED) + u16(shooter->net_signature) + i32(signature));
    };
    const int before = weapons_fired_by(shooter);
    const ushort next = multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT);
    EXPECT_EQ(launch(0x1234), 7);
    EXPECT_EQ(weapons_fired_by(shooter), before + 1);
    EXPECT_NE(weapon_with_signature(next), nullptr);
    EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT), static_cast<ushort>(next + 1));

    EXPECT_EQ(launch(0x8400), 7);
    EXPECT_NE(weapon_with_signature(0x8400), nullptr);
    // A refusal reported by the sender launches nothing.
    EXPECT_EQ(launch(-1), 7);
    EXPECT_EQ(weapons_fired_by(shooter), before + 2);
}

TEST_F(ClientFire, TheClientsOwnShotsGoToTheMasterWithTheFrameItSaw)
{
    object* own = NetMission::ship_object("Alpha 2");
    // No reference object yet: the plain primary packet.
    ASSERT_GT(ship_fire_primary_weapons(own, false, true), 0);
    std::vector<SentPacket> sent = NetMission::take_sent(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, PKT_PRIMARY_FIRED);

    // An update names the reference: the shot carries its frame.
    const object* gunship = NetMission::ship_object("Gunship");
    NetMission::receive(0, update_packet(42, {master_record(gunship->net_signature, 0, "")}));
    ASSERT_EQ(multi_oo_reference_signature(), gunship->net_signature);
    game.step(10);
    ASSERT_GT(ship_fire_primary_weapons(own, false, true), 0);
    sent = NetMission::take_sent(2);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].type, PKT_NON_HOMING_FIRED);
    ASSERT_EQ(sent[0].bytes.size(), 52u);
    EXPECT_EQ(sent[0].bytes.substr(4, 2), u16(gunship->net_signature));
    EXPECT_EQ(sent[0].bytes.substr(6, 4), i32(42));
}

// The missiles the master fires for the client's own ship come back to it
// to be made with the master's signatures; the client does not report them
// to the master as shots of its own.
TEST_F(ClientFire, ShotsTheMasterOrderedAreNotReportedBack)
{
    object* own = NetMission::ship_object("Alpha 2");
    ship* shipp = &Ships[own->instance];
    const int dart = weapon_info_lookup("Dart");
    ASSERT_GE(dart, 0);
    ASSERT_EQ(shipp->weapons.secondary_bank_weapons[1], dart);
    const object* gunship = NetMission::ship_object("Gunship");
    NetMission::receive(0, update_packet(42, {master_record(gunship->net_signature, 0, "")}));
    ASSERT_NE(multi_oo_reference_signature(), 0);

    // A missile of a swarm volley (bank 1, swarm allowed).
    const std::string told = u8(PKT_SECONDARY_FIRED_ALT) + u16(0x8500) + u8(0x81) + u16(0) + s16(-1);
    EXPECT_EQ(NetMission::receive(0, told), 8);
    EXPECT_NE(weapon_with_signature(0x8500), nullptr);
    EXPECT_TRUE(NetMission::take_sent(2).empty());

    // Fired by the pilot, the same missile is reported.
    ASSERT_GT(ship_fire_secondary_weapons(own, true), 0);
    const std::vector<SentPacket> sent = NetMission::take_sent(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, PKT_NON_HOMING_FIRED);
    EXPECT_EQ(sent[0].bytes[3], 1) << "marked secondary";
}

TEST_F(ClientFire, WeaponStateChangesKeepToTheShipsBanks)
{
    object* other = NetMission::ship_object("Alpha 1");
    ship* shipp = &Ships[other->instance];
    ASSERT_GE(shipp->weapons.num_primary_banks, 2);
    const auto change = [&](int which, int bank, int linked) {
        return NetMission::receive(0, u8(PKT_WEAPON_STATE_CHANGE) + u16(other->net_signature) + u8(which) + u8(bank) +
                                          u8(linked));
    };
    EXPECT_EQ(change(1, 1, 1), 6);
    EXPECT_EQ(shipp->weapons.current_primary_bank, 1);
    EXPECT_TRUE(shipp->flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_EQ(change(1, 200, 0), 6);
    EXPECT_EQ(shipp->weapons.current_primary_bank, 1);
    EXPECT_TRUE(shipp->flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_EQ(change(2, 1, 1), 6);
    EXPECT_EQ(shipp->weapons.current_secondary_bank, 1);
    EXPECT_TRUE(shipp->flags[Ship::Ship_Flags::Secondary_dual_fire]);
}

// ---- On the master ----

class MasterFire : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.start_master()) << game.game().load_log();
        game.seat(1, "Alpha 2");
        game.seat(2, "Beta 1");
        for (int i = 0; i < 40; ++i) {
            game.step();
            multi_oo_advance_frame();
        }
    }

    std::string non_homing(const object* shooter, const object* ref, int frame)
    {
        return u8(PKT_NON_HOMING_FIRED) + u16(shooter->net_signature) + u8(0) + u16(ref->net_signature) +
               i32(frame) + u16(0) + f32(10.0f) + vec({{{0.0f, 0.0f, 1.0f}}}) + f32(0) + f32(0) + f32(0) + f32(0) +
               f32(0) + f32(0);
    }

    NetMission game;
};

// A client reports its own ship's shots only; the master fires none of
// another ship for it.
TEST_F(MasterFire, AClientMayOnlyReportItsOwnShipsShots)
{
    object* own = NetMission::ship_object("Alpha 2");
    object* other = NetMission::ship_object("Courier"); // a fighter with guns and countermeasures
    const object* ref = NetMission::ship_object("Cargo 1");
    const std::vector<std::pair<const char*, std::function<std::string(const object*)>>> packets = {
        {"primary", [](const object* s) { return u8(PKT_PRIMARY_FIRED) + u16(s->net_signature); }},
        {"non-homing", [&](const object* s) { return non_homing(s, ref, Oo_info.number_of_frames - 1); }},
        {"countermeasure",
            [](const object* s) { return u8(PKT_COUNTERMEASURE_FIRED) + u16(s->net_signature) + i32(0x8700); }},
    };
    for (const auto& p : packets) {
        const int other_before = weapons_fired_by(other);
        const int own_before = weapons_fired_by(own);
        const std::string about_other = p.second(other);
        EXPECT_EQ(NetMission::receive(1, about_other), static_cast<int>(about_other.size()));
        EXPECT_FALSE(multi_ship_record_rollback_pending()) << p.first;
        multi_ship_record_rollback_pass();
        EXPECT_EQ(weapons_fired_by(other), other_before) << p.first;
        NetMission::receive(1, p.second(own));
        multi_ship_record_rollback_pass();
        EXPECT_GT(weapons_fired_by(own), own_before) << p.first;
        // Ready to fire again.
        Ships[own->instance].cmeasure_fire_stamp = 1;
        for (stamp& s : Ships[own->instance].weapons.next_primary_fire_stamp) {
            s = 1;
        }
    }
}

TEST_F(MasterFire, ALateShotTooOldForTheRingFiresAtOnce)
{
    object* own = NetMission::ship_object("Alpha 2");
    const object* ref = NetMission::ship_object("Cargo 1");
    game.game().read_new_log();
    NetMission::receive(1, non_homing(own, ref, Oo_info.number_of_frames - 30));
    EXPECT_FALSE(multi_ship_record_rollback_pending());
    EXPECT_GT(weapons_fired_by(own), 0);
    EXPECT_NE(game.game().read_new_log().find("Rollback was not performed because the frame sent by the client is "
                                              "either too old or invalid.. Using the old system.\n"),
        std::string::npos);

    // A frame the ring holds waits for the rollback pass at its entry.
    NetMission::receive(1, non_homing(own, ref, Oo_info.number_of_frames - 3));
    EXPECT_TRUE(multi_ship_record_rollback_pending());
    EXPECT_EQ(Oo_info.rollback_shots[(Oo_info.number_of_frames - 3) % MAX_FRAMES_RECORDED].size(), 1u);
}

// The master tells every client but the pilot of the ship that fired.
TEST_F(MasterFire, TheMastersShotsGoToEveryClientButThePilot)
{
    object* alpha2 = NetMission::ship_object("Alpha 2");
    ASSERT_GT(ship_fire_primary_weapons(alpha2, false, true), 0);
    EXPECT_TRUE(NetMission::take_sent(1).empty());
    const std::vector<SentPacket> to_other = NetMission::take_sent(2);
    ASSERT_EQ(to_other.size(), 1u);
    EXPECT_EQ(to_other[0].bytes, u8(PKT_PRIMARY_FIRED) + u16(alpha2->net_signature));

    // A turret tells the weapon's signature only for a missile.
    object* gunship = NetMission::ship_object("Gunship");
    const int turret = turret_index("Gunship");
    for (const char* weapon_class : {"Turret Laser", "Viper"}) {
        const int wclass = weapon_info_lookup(weapon_class);
        ASSERT_GE(wclass, 0) << weapon_class;
        const int weapon = weapon_create(&gunship->pos, &gunship->orient, wclass, OBJ_INDEX(gunship));
        ASSERT_GE(weapon, 0);
        multi_send_turret_fired(OBJ_INDEX(gunship), turret, weapon);
        const std::vector<SentPacket> sent = NetMission::take_sent(1);
        ASSERT_EQ(sent.size(), 1u);
        const bool missile = Weapon_info[static_cast<std::size_t>(wclass)].subtype == WP_MISSILE;
        EXPECT_EQ(sent[0].bytes.size(), missile ? 28u : 26u) << weapon_class;
        if (missile) {
            EXPECT_EQ(sent[0].bytes.substr(14, 2), u16(Objects[weapon].net_signature));
        }
        NetMission::take_sent(2);
    }
}

// A client's late shot, replayed by the rollback, reaches the other clients
// as the master's own shots do.
TEST_F(MasterFire, AReplayedShotIsPassedOnToTheOtherClients)
{
    object* alpha2 = NetMission::ship_object("Alpha 2");
    const object* ref = NetMission::ship_object("Cargo 1");
    NetMission::receive(1, non_homing(alpha2, ref, Oo_info.number_of_frames - 2));
    ASSERT_TRUE(multi_ship_record_rollback_pending());
    NetMission::take_sent(1);
    NetMission::take_sent(2);
    multi_ship_record_rollback_pass();
    EXPECT_GT(weapons_fired_by(alpha2), 0);
    EXPECT_TRUE(NetMission::take_sent(1).empty());
    const std::vector<SentPacket> to_other = NetMission::take_sent(2);
    ASSERT_EQ(to_other.size(), 1u);
    EXPECT_EQ(to_other[0].bytes, u8(PKT_PRIMARY_FIRED) + u16(alpha2->net_signature));
}

// A client's control data may make any object its ship's target; among
// weapons only a bomb is named to the others.
TEST_F(MasterFire, ASecondaryTargetThatIsAWeaponButNoBombIsNamedAsNone)
{
    object* alpha2 = NetMission::ship_object("Alpha 2");
    ship* shipp = &Ships[alpha2->instance];
    const int laser = weapon_create(&alpha2->pos, &alpha2->orient, weapon_info_lookup("Pulse Laser"), -1);
    ASSERT_GE(laser, 0);
    Ai_info[shipp->ai_index].target_objnum = laser;
    multi_send_secondary_fired(shipp, 0x8200, 1, false);
    const std::vector<SentPacket> sent = NetMission::take_sent(2, true);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].type, PKT_SECONDARY_FIRED);
    EXPECT_EQ(sent[0].bytes.substr(6, 2), u16(0));
}

TEST_F(MasterFire, FiringInfoSetsTheSendersLinkFlags)
{
    const ship* alpha2 = NetMission::ship_named("Alpha 2");
    EXPECT_EQ(NetMission::receive(1, u8(PKT_FIRING_INFO) + u8(1) + u8(1)), 3);
    EXPECT_TRUE(alpha2->flags[Ship::Ship_Flags::Primary_linked]);
    EXPECT_TRUE(alpha2->flags[Ship::Ship_Flags::Secondary_dual_fire]);
    NetMission::receive(1, u8(PKT_FIRING_INFO) + u8(0) + u8(1));
    EXPECT_FALSE(alpha2->flags[Ship::Ship_Flags::Primary_linked]);
}

} // namespace
