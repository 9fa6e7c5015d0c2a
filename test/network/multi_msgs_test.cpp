// The mission event, object event and order, message and mission state
// packets: what the master sends, what a client or the master makes of what
// it receives, and the values from a peer that index tables being refused.
#include "mission_state_fixture.h"

#include "network/multi_msgs.h"
#include "network/multi_msgs_events.h"
#include "network/multi_msgs_objects.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "gamesequence/gamesequence.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "io/controlsconfig.h"
#include "io/timer.h"
#include "keycontrol/keycontrol.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neblightning.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_support.h"
#include "stats/scoring.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

namespace {

using namespace mission_state_testing;
using kest::testing::sent_packets_of_type;
using kest::testing::sent_u16;
using kest::testing::sent_u32;

// The model is shared by the ships of a class, so a test that alters it alters it for them too and
// has to put it back.
polygon_model* model_of(const object* objp)
{
    const ship& s = Ships[objp->instance];
    return model_get_by_id(Ship_info[static_cast<std::size_t>(s.ship_info_index)].model_num);
}

// Returns the lowest index whose class meets the test, or -1 when there is none, which callers
// have to allow for. Being a plain function pointer, the test can be a lambda only if it captures
// nothing.
int first_weapon_class(bool (*wanted)(const weapon_info&))
{
    for (int i = 0; i < weapon_info_size(); ++i) {
        if (wanted(Weapon_info[static_cast<std::size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

// Adds nothing to the shared fixture; the separate name groups these tests into a suite of their
// own.
class MissionEventPackets : public NetMissionTest {};

// ---- Mission events ----

TEST_F(MissionEventPackets, KillsBeamsLogEntriesAndSelfDestructs)
{
    // A named step. The steps run in order within one mission, so what one changes for good, such
    // as a dying ship, is still there for the next.
    struct event_case {
        const char* name;
        std::function<void()> check;
    };
    const std::vector<event_case> cases = {
        {"a kill without debris pieces carries base 0 and leaves the counter; one with pieces takes a range "
         "that never leaves the debris signatures",
            [&] {
                make_master();
                object* alpha2 = GameHarness::ship_object("Alpha 2");
                object* gunship = GameHarness::ship_object("Gunship");
                polygon_model* bare = model_of(alpha2);
                polygon_model* pieces = model_of(gunship);
                // The two ships need different models. With a shared one the second piece count
                // would overwrite the first, and the kill without pieces could not be told from
                // the one with them.
                ASSERT_NE(bare, pieces);
                const int bare_count = bare->num_debris_objects;
                const int piece_count = pieces->num_debris_objects;
                bare->num_debris_objects = 0;
                pieces->num_debris_objects = 3;
                // Starts the debris counter at a known value, so that the numbers taken from it
                // can be predicted.
                multi_set_network_signature(0x2100, MULTI_SIG_DEBRIS);
                multi_send_ship_kill(alpha2, gunship, 0.5f, 0);
                // No pieces, so no signatures are used up. Asking for the next number does not
                // take it either: the kill that follows still carries 0x2100.
                EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_DEBRIS), 0x2100);
                multi_send_ship_kill(gunship, nullptr, 1.0f, 1);
                // Three pieces take 0x2100 to 0x2102, which leaves 0x2103 as the next.
                EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_DEBRIS), 0x2103);
                // From 0x3FFE three numbers would run to 0x4000, one past the last debris
                // signature 0x3FFF. The range is therefore taken from the start, 0x2000 to 0x2002,
                // and the next is 0x2003.
                multi_set_network_signature(0x3FFE, MULTI_SIG_DEBRIS);
                multi_send_ship_kill(gunship, nullptr, 1.0f, 1);
                EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_DEBRIS), 0x2003);
                // The counts belong to the shared models and are put back before the checks below,
                // where a failed ASSERT would leave the step early.
                bare->num_debris_objects = bare_count;
                pieces->num_debris_objects = piece_count;

                const auto kills = sent_packets_of_type(reliable_to(1), PKT_SHIP_KILL);
                ASSERT_EQ(kills.size(), 3u);
                // The dead ship's signature is at offset 1, the other ship's at 3 and the debris
                // base at 5. The first kill names the Gunship as the other ship and has base 0.
                EXPECT_EQ(sent_u16(kills[0], 3), gunship->net_signature);
                EXPECT_EQ(sent_u16(kills[0], 5), 0);
                EXPECT_EQ(sent_u16(kills[1], 5), 0x2100);
                EXPECT_EQ(sent_u16(kills[2], 5), 0x2000);
                // The master notes the base it sent on its own ship too, so both sides number the
                // hull's debris alike.
                EXPECT_EQ(Ships[gunship->instance].debris_net_signature, 0x2000);
            }},
        {"a fighter beam with a negative bank or point is not sent",
            [&] {
                make_master();
                beam_fire_request req;
                req.shooter = GameHarness::ship_object("Alpha 2");
                req.beam_info_index = 0;
                req.bfi_flags = BFIF_IS_FIGHTER_BEAM;
                beam_aim_info aim;
                aim.shot_count = 2;
                // One value is negative at a time, so bank and point are tested separately.
                for (const auto& [bank, point] : {std::pair<int, int>{-1, 0}, {0, -2}}) {
                    req.bank = bank;
                    req.point = point;
                    multi_send_fighter_beam(&req, &aim);
                }
                EXPECT_TRUE(reliable_to(1).empty());
                req.bank = 1;
                req.point = 0;
                multi_send_fighter_beam(&req, &aim);
                const std::vector<ubyte> sent = reliable_to(1);
                // 16 bytes of header, 4 for bank and point, 36 for nine floats, the aim count, and
                // two aim values of 4 bytes for a shot count of 2: 65 in all.
                ASSERT_EQ(sent.size(), 16u + 4u + 36u + 1u + 8u);
                EXPECT_EQ(sent[0], PKT_FIGHTER_BEAM);
                EXPECT_EQ(sent_u16(sent, 16), 1) << "the bank";
            }},
        {"the 701st mission log entry a client receives is dropped",
            [&] {
                make_client();
                mission_log_init();
                // One round more than the log can hold. The names carry the round's number, so the
                // last entry shows which one was left out.
                for (int i = 0; i < MAX_LOG_ENTRIES + 1; ++i) {
                    multi_packet_builder packet(PKT_MISSION_LOG_ENTRY);
                    packet.add_ubyte(LOG_SHIP_ARRIVED);
                    packet.add_int(i * 65536);
                    packet.add_int(-1);
                    packet.add_int(MLF_ESSENTIAL); // never culled
                    packet.add_string(("Ship " + std::to_string(i)).c_str());
                    packet.add_string(std::string(40, 'y').c_str());
                    // The dropped entry too is reported as consumed in full, because the caller
                    // needs the length to find a packet that may follow it in the same buffer.
                    EXPECT_EQ(receive(packet, 0), packet.size());
                }
                EXPECT_EQ(Log_num_entries, MAX_LOG_ENTRIES);
                // Entries count from 0, so the 700th is "Ship 699". The one after it did not push
                // an older entry out.
                EXPECT_STREQ(Log_entries[MAX_LOG_ENTRIES - 1].pname, "Ship 699");
                EXPECT_EQ(std::strlen(Log_entries[0].sname), 31u) << "names are kept to 31 characters";
                // Empties the log again, since it is full and the later steps share it.
                mission_log_init();
            }},
        {"a self-destruct acts only on the sender's own ship",
            [&] {
                make_master();
                // A failed ASSERT inside a helper ends just the helper. The wrapper makes it end
                // this step too, before a ship nobody sits in is used.
                ASSERT_NO_FATAL_FAILURE(seat_in_ship(1, "Alpha 2"));
                object* alpha2 = GameHarness::ship_object("Alpha 2");
                object* gunship = GameHarness::ship_object("Gunship");
                // Participant 1 flies Alpha 2 but names the Gunship.
                multi_packet_builder other(PKT_SELF_DESTRUCT);
                other.add_ushort(gunship->net_signature);
                receive(other, 1);
                EXPECT_FALSE(Ships[gunship->instance].flags[Ship::Ship_Flags::Dying]);
                // A participant whose ship is not that ship.
                multi_packet_builder own(PKT_SELF_DESTRUCT);
                own.add_ushort(alpha2->net_signature);
                receive(own, 2);
                EXPECT_FALSE(Ships[alpha2->instance].flags[Ship::Ship_Flags::Dying]);
                // The packet that was ignored from participant 2 now comes from the ship's own
                // pilot. It goes last, because the Dying flag would otherwise already be set for
                // the checks above.
                receive(own, 1);
                EXPECT_TRUE(Ships[alpha2->instance].flags[Ship::Ship_Flags::Dying]);
            }},
        {"the self-destruct key: a client asks its master, the master destroys its own ship",
            [&] {
                control_defaults_build();
                // The action is enabled by hand, so that the key handler does not pass over it as
                // a disabled control.
                Control_actions[MULTI_SELF_DESTRUCT].disabled = false;
                make_client();
                EXPECT_EQ(handle_action(MULTI_SELF_DESTRUCT), 1);
                const std::vector<ubyte> asked = reliable_to(1);
                ASSERT_EQ(asked.size(), 3u);
                EXPECT_EQ(asked[0], PKT_SELF_DESTRUCT);
                EXPECT_EQ(sent_u16(asked, 1), Player_obj->net_signature);
                // The client just asks. Its ship stays whole until the master decides.
                EXPECT_FALSE(Player_ship->flags[Ship::Ship_Flags::Dying]);
                make_master();
                handle_action(MULTI_SELF_DESTRUCT);
                EXPECT_TRUE(Player_ship->flags[Ship::Ship_Flags::Dying]);
            }},
    };
    for (const event_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packets from an earlier step would otherwise count in the size and emptiness checks of
        // this one.
        clear_sent();
        c.check();
    }
}

// Values from a peer that index tables or reach assertions ignore the packet.
TEST_F(MissionEventPackets, OutOfRangeIndicesFromThePeerAreIgnored)
{
    make_client();
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    // May be -1 if the game data has no beam weapon. The case that uses it then falls back to
    // class 0, as its point is the aim count and not the class.
    const int beam_class = first_weapon_class([](const weapon_info& w) { return w.wi_flags[Weapon::Info_Flags::Beam]; });
    const int missile_class = first_weapon_class([](const weapon_info& w) { return w.subtype != WP_LASER; });
    // Builds a fighter beam packet in which the weapon class and the number of aim values can be
    // chosen. The values are really written, so 200 of them make a long packet and not one cut
    // short.
    const auto beam = [&](int weapon_class, int aim_count) {
        multi_packet_builder packet(PKT_FIGHTER_BEAM);
        packet.add_ushort(alpha2->net_signature);
        packet.add_ushort(0);
        packet.add_short(static_cast<short>(weapon_class));
        packet.add_int(BFIF_IS_FIGHTER_BEAM);
        packet.add_short(-1);
        packet.add_short(-1);
        packet.add_ubyte(1);
        packet.add_short(0);
        packet.add_short(0);
        for (int i = 0; i < 9; ++i) {
            packet.add_float(0.0f);
        }
        packet.add_ubyte(static_cast<ubyte>(aim_count));
        for (int i = 0; i < aim_count; ++i) {
            packet.add_float(0.5f);
        }
        return packet;
    };
    const int beams_before = Beam_count;
    // One past the last class, a negative class, and far more aim values than a beam has shots.
    for (const auto& [weapon_class, aim_count] :
        {std::pair<int, int>{weapon_info_size(), 1}, {-1, 1}, {beam_class >= 0 ? beam_class : 0, 200}}) {
        const multi_packet_builder packet = beam(weapon_class, aim_count);
        // A packet that is ignored still has to be read to its end, or the reader would take its
        // remaining bytes for the next packet.
        EXPECT_EQ(receive(packet, 0), packet.size()) << "consumed whole";
    }
    EXPECT_EQ(Beam_count, beams_before);

    // A player hit by a weapon that is no laser, or by no class at all.
    const vec3d before = Player_obj->phys_info.vel;
    // Each hit carries a push of 1000 along x, so an accepted one would show in the player's
    // velocity.
    for (int weapon_class : {missile_class, weapon_info_size(), -5}) {
        multi_packet_builder hit(PKT_PLAYER_HIT);
        hit.add_short(static_cast<short>(weapon_class));
        hit.add_short(10);
        hit.add_vector(vec3d{{{1000.0f, 0.0f, 0.0f}}});
        hit.add_vector(Player_obj->pos);
        hit.add_int(-1);
        // 1 type byte, two shorts, two vectors of 12 bytes and an int: 33.
        EXPECT_EQ(receive(hit, 0), 33);
    }
    EXPECT_EQ(Player_obj->phys_info.vel.x, before.x);
    // A laser's hit with a force no weapon has, or none that is a number,
    // moves nothing; one a laser has does.
    const int laser_class = first_weapon_class([](const weapon_info& w) { return w.subtype == WP_LASER; });
    ASSERT_GE(laser_class, 0);
    // The same hit from a real laser, so that the force or the quadrant is the only thing left to
    // object to. The quadrant defaults to -1.
    const auto laser_hit = [&](float force, int quadrant = -1) {
        multi_packet_builder hit(PKT_PLAYER_HIT);
        hit.add_short(static_cast<short>(laser_class));
        hit.add_short(10);
        hit.add_vector(vec3d{{{force, 0.0f, 0.0f}}});
        hit.add_vector(Player_obj->pos);
        hit.add_int(quadrant);
        return hit;
    };
    // Infinity, not a number, and a finite value that is still far too large. A check for finite
    // numbers alone would let the third through.
    for (float force : {HUGE_VALF, std::nanf(""), 1e30f}) {
        receive(laser_hit(force), 0);
    }
    EXPECT_EQ(Player_obj->phys_info.vel.x, before.x);
    // A shield quadrant the ship does not have flashes nothing.
    receive(laser_hit(500.0f, 99), 0);
    EXPECT_NE(Player_obj->phys_info.vel.x, before.x);

    // A goal number outside the mission's goals; a status neither failed nor
    // complete.
    const int satisfied = Mission_goals[0].satisfied;
    // The goal just past the last, a negative goal, and a valid goal with status 7.
    for (const auto& [goal, status] : {std::pair<int, int>{Num_goals, 1}, {-1, 0}, {0, 7}}) {
        multi_packet_builder info(PKT_MISSION_GOAL_INFO);
        info.add_int(goal);
        info.add_int(status);
        info.add_int(-1);
        EXPECT_EQ(receive(info, 0), 13);
    }
    EXPECT_EQ(Mission_goals[0].satisfied, satisfied);
    // A valid update goes last, to show that goal 0 could have been changed by the packets above.
    multi_packet_builder met(PKT_MISSION_GOAL_INFO);
    met.add_int(0);
    met.add_int(GOAL_COMPLETE);
    met.add_int(-1);
    receive(met, 0);
    EXPECT_EQ(Mission_goals[0].satisfied, GOAL_COMPLETE);

    // A kill whose debris number lies outside the debris signatures numbers
    // the hull's debris from nothing; one inside them is kept.
    for (const auto& [name, base, kept] : {std::tuple<const char*, int, int>{"Courier", 0x1FFF, 0},
             {"Cargo 1", 0x4000, 0}, {"Beta 1", 0x3FFF, 0x3FFF}}) {
        SCOPED_TRACE(name);
        object* objp = GameHarness::ship_object(name);
        ASSERT_NE(objp, nullptr);
        multi_packet_builder kill(PKT_SHIP_KILL);
        kill.add_ushort(objp->net_signature);
        kill.add_ushort(0);
        kill.add_ushort(static_cast<ushort>(base));
        kill.add_float(100.0f);
        kill.add_ubyte(0);
        kill.add_ubyte(0);
        kill.add_ubyte(0);
        EXPECT_EQ(receive(kill, 0), kill.size());
        // An unusable base does not cancel the kill; it is stored as 0.
        EXPECT_EQ(Ships[objp->instance].debris_net_signature, kept);
    }
}

// The statistics: per-class blocks outside the class table and a dogfight
// count other than the participants' refuse the packet; the master takes a
// client's statistics of the client alone.
TEST_F(MissionEventPackets, StatisticsOutsideTheirTablesRefuseThePacket)
{
    // First the client's side, where the server may send statistics of any kind and the table
    // limits are what counts.
    make_client();
    scoring_struct& stats = Players[1].stats; // the server's pilot
    stats.clear();
    // A block of per-class kills from class first up to, but not including, end, with 9 for each
    // value. The number of values is given separately, so that a block can be well filled and
    // still name a bad range.
    const auto class_kills = [](int kind, int first, int end, int values) {
        multi_packet_builder packet(PKT_PLAYER_STATS);
        packet.add_ushort(static_cast<ushort>(SERVER_ID));
        packet.add_ubyte(static_cast<ubyte>(kind));
        packet.add_ushort(static_cast<ushort>(first));
        packet.add_ushort(static_cast<ushort>(end));
        for (int i = 0; i < values; ++i) {
            packet.add_int(9);
        }
        return packet;
    };
    struct refused_case {
        const char* name;
        multi_packet_builder packet;
    };
    multi_packet_builder dogfight(PKT_PLAYER_STATS);
    dogfight.add_ushort(static_cast<ushort>(SERVER_ID));
    dogfight.add_ubyte(STATS_DOGFIGHT_KILLS);
    // Announces 13 counts, which is not the number of participants, and adds none of them.
    dogfight.add_ubyte(13);
    const std::vector<refused_case> refused = {
        {"mission kills past the table", class_kills(STATS_MISSION_CLASS_KILLS, 490, 510, 20)},
        {"all-time kills past the table", class_kills(STATS_ALLTIME_CLASS_KILLS, 499, 501, 2)},
        {"a block that ends before it starts", class_kills(STATS_MISSION_CLASS_KILLS, 5, 3, 0)},
        {"13 dogfight counts", dogfight},
    };
    for (const refused_case& c : refused) {
        SCOPED_TRACE(c.name);
        // A refused block gives no length that could be relied on, so the rest of the buffer is
        // dropped instead of a size being returned.
        EXPECT_EQ(receive(c.packet, 0), MULTI_PACKET_DROP_REST);
    }
    // Class 499 lies inside the table and inside both blocks that run past it. It must still be 0:
    // such a block is refused whole and not filled up to the limit.
    EXPECT_EQ(stats.m_okKills[499], 0);
    EXPECT_EQ(stats.kills[499], 0);

    // Classes 498 and 499 are the table's last two, and end 500 is allowed because it is not
    // itself written. Type, id, kind, the two bounds and two ints come to 16 bytes.
    EXPECT_EQ(receive(class_kills(STATS_MISSION_CLASS_KILLS, 498, 500, 2), 0), 1 + 2 + 1 + 4 + 8);
    EXPECT_EQ(stats.m_okKills[498], 9);
    EXPECT_EQ(stats.m_okKills[499], 9);

    // The master: a client's packet naming another participant changes
    // nothing; its own statistics are taken.
    make_master();
    Players[2].stats.clear();
    // Mission kills of participant 2: three ints, of which the first is the kill count and the
    // third the assists.
    multi_packet_builder kills(PKT_PLAYER_STATS);
    kills.add_ushort(static_cast<ushort>(OTHER_ID));
    kills.add_ubyte(STATS_MISSION_KILLS);
    kills.add_int(5);
    kills.add_int(4);
    kills.add_int(3);
    // Sent by participant 1 about participant 2, it is read to its end and not applied. The same
    // bytes from participant 2 are applied two lines further down.
    EXPECT_EQ(receive(kills, 1), 16);
    EXPECT_EQ(Players[2].stats.m_kill_count, 0);
    EXPECT_EQ(receive(kills, 2), 16);
    EXPECT_EQ(Players[2].stats.m_kill_count, 5);
    EXPECT_EQ(Players[2].stats.m_assists, 3);
}

// The end of the game: each participant's mission statistics, then the end
// itself, which a client asks for with the same packet.
TEST_F(MissionEventPackets, TheMissionStatisticsGoAheadOfTheEnd)
{
    make_master();
    // A score that can be recognised in the sent bytes, given to the pilot whose block comes last.
    Players[2].stats.m_score = 120;
    multi_send_endgame();
    // The per-class blocks fill the buffer more than once; its tail is the
    // last participant's mission values and the end.
    const std::vector<ubyte> sent = reliable_to(1);
    ASSERT_GE(sent.size(), 57u);
    EXPECT_EQ(sent.back(), PKT_ENDGAME);
    // The last 57 bytes are one statistics packet of 56 and the end's single byte. The statistics
    // have to come first, as a client that has acted on the end may no longer take them.
    const std::vector<ubyte> mission(sent.end() - 57, sent.end() - 1);
    EXPECT_EQ(mission[0], PKT_PLAYER_STATS);
    EXPECT_EQ(sent_u16(mission, 1), OTHER_ID);
    EXPECT_EQ(mission[3], STATS_MISSION);
    // The score is the first value after type, id and kind, so at offset 1 + 2 + 1 = 4.
    EXPECT_EQ(sent_u32(mission, 4), 120u);

    make_client();
    clear_sent();
    multi_send_endgame();
    // A client sends the bare type byte and no statistics ahead of it.
    EXPECT_EQ(reliable_to(1), std::vector<ubyte>{PKT_ENDGAME});
}

// ---- Mission object events ----

class ObjectEventPackets : public NetMissionTest {};

// Covers both directions: the master applies a client's find and spreads it, while a client
// reports what it did itself but does not send on what it was told.
TEST_F(ObjectEventPackets, ACargoFoundByAClientIsAppliedOnTheMasterAndRelayed)
{
    make_master();
    object* courier = GameHarness::ship_object("Courier");
    // Clears the flag first, so that it can only be set by the packet.
    Ships[courier->instance].flags.remove(Ship::Ship_Flags::Cargo_revealed);
    multi_packet_builder packet(PKT_CARGO_REVEALED);
    packet.add_ushort(courier->net_signature);
    EXPECT_EQ(receive(packet, 1), 3);
    EXPECT_TRUE(Ships[courier->instance].flags[Ship::Ship_Flags::Cargo_revealed]);
    // The relay goes to participant 1 as well, who reported the find in the first place.
    for (int record : {1, 2}) {
        const auto relayed = sent_packets_of_type(reliable_to(record), PKT_CARGO_REVEALED);
        ASSERT_EQ(relayed.size(), 1u) << record;
        EXPECT_EQ(sent_u16(relayed[0], 1), courier->net_signature);
    }

    // A client tells the master what it found itself, and takes what the
    // master tells it without telling it back.
    make_client();
    clear_sent();
    // A change made on this machine goes through the ordinary ship function, and that is what
    // tells the master.
    ship_cargo_hide(&Ships[courier->instance]);
    const auto told = sent_packets_of_type(reliable_to(1), PKT_CARGO_HIDDEN);
    ASSERT_EQ(told.size(), 1u);
    receive(packet, 0);
    EXPECT_TRUE(Ships[courier->instance].flags[Ship::Ship_Flags::Cargo_revealed]);
    // Were the client to answer here, master and client would keep sending the same news to each
    // other.
    EXPECT_TRUE(sent_packets_of_type(reliable_to(1), PKT_CARGO_REVEALED).empty());
}

// Departures are told apart by their method, and an arrival finds its ship by the signature in the
// mission's list of ships still to arrive.
TEST_F(ObjectEventPackets, DeparturesArrivalsAndTheirUnknownSignatures)
{
    make_client();
    const auto depart = [](const object* objp, int method) {
        multi_packet_builder packet(PKT_SHIP_DEPART);
        packet.add_ushort(objp->net_signature);
        packet.add_int(method);
        return packet;
    };
    // Through the bay or vanished: the ship goes at once with what is
    // docked to it; any other way it warps out.
    receive(depart(GameHarness::ship_object("Courier"), SHIP_DEPARTED_BAY), 0);
    receive(depart(GameHarness::ship_object("Gunship"), SHIP_VANISHED), 0);
    receive(depart(GameHarness::ship_object("Alpha 2"), SHIP_DEPARTED_WARP), 0);
    // One frame has to run before the ships are looked up, so that the departures can be
    // completed.
    m_game.step();
    EXPECT_EQ(GameHarness::ship_index("Courier"), -1);
    EXPECT_EQ(GameHarness::ship_index("Cargo 1"), -1) << "docked to the Courier";
    EXPECT_EQ(GameHarness::ship_index("Gunship"), -1);
    // A warping ship is still in the mission at this point and merely carries the flag for its
    // departure.
    ASSERT_GE(GameHarness::ship_index("Alpha 2"), 0);
    EXPECT_TRUE(Ships[GameHarness::ship_index("Alpha 2")].flags[Ship::Ship_Flags::Depart_warp]);

    // The log is read and ignored here, so that the search below is for what the next packet
    // writes.
    log();
    multi_packet_builder unknown(PKT_SHIP_ARRIVED);
    unknown.add_ushort(999);
    unknown.add_ubyte(0);
    // Type, signature and one more byte. An unknown ship is logged and not created, but the packet
    // still counts as read.
    EXPECT_EQ(receive(unknown, 0), 4);
    EXPECT_NE(log().find("Ship with sig 999 not found on ship arrival list -- not creating!!\n"), std::string::npos);

    parse_object* raider = GameHarness::parse_object_named("Raider");
    ASSERT_NE(raider, nullptr);
    // Gives the waiting ship a signature the packet can name; the mission's own value is of no use
    // to a hand-built one.
    raider->net_signature = 777;
    multi_packet_builder known(PKT_SHIP_ARRIVED);
    known.add_ushort(777);
    known.add_ubyte(0);
    receive(known, 0);
    EXPECT_GE(GameHarness::ship_index("Raider"), 0);
}

// The receiver works out a packet's length from its code, so a size that changes on the sending
// side puts both out of step. The table pins the size and also whether the packet goes by the
// reliable path.
TEST_F(ObjectEventPackets, PacketSizesFollowTheirCodes)
{
    make_master();
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    struct size_case {
        const char* name;
        std::function<void()> send;
        bool reliable;
        std::size_t size;
    };
    ai_info& aip = Ai_info[Ships[alpha2->instance].ai_index];
    // Makes the given order the ship's active goal and sends it. The dock points are set for both
    // kinds of order, so the difference in size comes from the code alone: a docking goal adds one
    // byte for each of the two points, 16 against 14.
    const auto goal = [&](int code) {
        ai_goal& g = aip.goals[0];
        g.goal_code = code;
        g.ai_submode = 0;
        int pool = -1;
        g.target_name = ai_goal_target_name_intern("Courier", &pool);
        g.docker.index = 0;
        g.dockee.index = 1;
        g.flags.set(AI::Goal_Flags::Docker_index_valid);
        g.flags.set(AI::Goal_Flags::Dockee_index_valid);
        aip.active_goal = 0;
        multi_send_ai_info_update(alpha2, AI_UPDATE_ORDERS, nullptr);
    };
    const std::vector<size_case> cases = {
        {"debris place and motion", [&] { multi_send_debris_update(alpha2, DEBRIS_UPDATE_UPDATE); }, false, 57},
        {"debris removed", [&] { multi_send_debris_update(alpha2, DEBRIS_UPDATE_REMOVE); }, false, 4},
        {"debris broken up", [&] { multi_send_debris_update(alpha2, DEBRIS_UPDATE_NUKE); }, false, 4},
        {"a docking goal", [&] { goal(AI_GOAL_DOCK); }, true, 16},
        {"another goal", [&] { goal(AI_GOAL_CHASE); }, true, 14},
        {"a lightning bolt", [&] { multi_send_lightning_bolt(2, &alpha2->pos, &alpha2->pos); }, false, 26},
        {"a wave", [&] { multi_send_wing_create(&Wings[0], 1, 0); }, true, 19},
        {"a departure", [&] { multi_send_ship_depart(alpha2, SHIP_DEPARTED_WARP); }, true, 7},
        {"a support ship's arrival", [&] { multi_send_ship_arrived(alpha2, true); }, true, 16},
        {"another ship's arrival", [&] { multi_send_ship_arrived(alpha2, false); }, true, 4},
        {"the heartbeat", [&] { multi_send_heartbeat(); }, false, 6},
        {"the forced end", [&] { multi_send_force_end_mission(); }, true, 1},
        {"a goal's status", [&] { multi_send_goal_info(0, GOAL_COMPLETE, -1); }, true, 13},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_sent();
        c.send();
        // Looking in the named channel alone also catches a packet sent by the wrong one, as its
        // size here would then be 0.
        EXPECT_EQ((c.reliable ? reliable_to(1) : unreliable_to(1)).size(), c.size);
    }
    // The goal was made up for the size checks, so the ship is left without an active one.
    aip.active_goal = AI_GOAL_NONE;
}

// Works through the server's packets to a client one kind after another, on one mission. The parts
// that alter shared tables put them back before the next begins.
TEST_F(ObjectEventPackets, DirectivesLightningAndDockPointsFromTheServer)
{
    make_client();
    ASSERT_GT(Num_mission_events, 0);
    mission_event& ev = Mission_events[0];
    // An update for event 0. The result is the first of the three ints after the flags, hence the
    // 1 expected at the end. Type, event number and four ints make 19 bytes.
    const auto update = [](int flags) {
        multi_packet_builder packet(PKT_EVENT_UPDATE);
        packet.add_ushort(0);
        packet.add_int(flags);
        packet.add_int(1);
        packet.add_int(2);
        packet.add_int(3);
        return packet;
    };
    ev.event_flags = 0;
    EXPECT_EQ(receive(update(MEF_DIRECTIVE_SPECIAL | MEF_DIRECTIVE_TEMP_TRUE), 0), 19);
    // The temporary mark is sent along but not stored; just the special one is.
    EXPECT_EQ(ev.event_flags, MEF_DIRECTIVE_SPECIAL);
    // Becoming special starts a timer of 7 seconds. The 50 ms of tolerance allow for the time that
    // passes between setting and reading it.
    EXPECT_NEAR(stamp_until(Directive_special_stamp), 7000, 50);
    ev.satisfied_time = 99;
    // Now the event has the temporary mark on this machine. The update takes it off, resets the
    // satisfied time from 99 to 0 and, as the special flag is no longer sent, stops the timer too.
    ev.event_flags |= MEF_DIRECTIVE_TEMP_TRUE;
    receive(update(MEF_DIRECTIVE_TEMP_TRUE | MEF_CURRENT), 0);
    EXPECT_EQ(ev.event_flags, MEF_CURRENT);
    EXPECT_EQ(ev.satisfied_time, 0);
    EXPECT_EQ(Directive_special_stamp, 0);
    EXPECT_EQ(ev.result, 1);

    // A bolt type with its top bit set makes no bolt; one of the table does.
    The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
    // Adds a bolt type so that the table has a valid last entry whatever the game data holds. It
    // is removed again further down.
    Bolt_types.emplace_back();
    nebula_lightning_reset();
    const int made = Nebl_bolts_made;
    // 0x80 and 0x81 are negative when read as a signed byte, which a check for the upper limit
    // alone would miss. Type 5 is tried as a plain positive number.
    for (int type : {0x80, 0x81, 5}) {
        multi_packet_builder bolt(PKT_LIGHTNING_BOLT);
        bolt.add_ubyte(static_cast<ubyte>(type));
        bolt.add_vector(vec3d{{{0.0f, 0.0f, 0.0f}}});
        bolt.add_vector(vec3d{{{0.0f, 0.0f, 100.0f}}});
        EXPECT_EQ(receive(bolt, 0), 26);
    }
    // The counter stands where it did, so none of the three became a bolt although each was read
    // to its end.
    EXPECT_EQ(Nebl_bolts_made, made);
    multi_packet_builder bolt(PKT_LIGHTNING_BOLT);
    bolt.add_ubyte(static_cast<ubyte>(Bolt_types.size() - 1));
    bolt.add_vector(vec3d{{{0.0f, 0.0f, 0.0f}}});
    bolt.add_vector(vec3d{{{0.0f, 0.0f, 100.0f}}});
    receive(bolt, 0);
    EXPECT_EQ(Nebl_bolts_made, made + 1);
    Bolt_types.pop_back();
    nebula_lightning_reset();
    The_mission.flags.remove(Mission::Spec_Flags::Full_nebula);

    // A dock with a point that is none of the model's (255: not docked).
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    object* gunship = GameHarness::ship_object("Gunship");
    // 255 stands for no dock point, and 200 is simply more than the model has.
    for (int point : {255, 200}) {
        multi_packet_builder dock(PKT_AI_INFO_UPDATE);
        dock.add_ushort(alpha2->net_signature);
        dock.add_ubyte(AI_UPDATE_DOCK);
        dock.add_ushort(gunship->net_signature);
        dock.add_ubyte(static_cast<ubyte>(point));
        dock.add_ubyte(0);
        EXPECT_EQ(receive(dock, 0), 8);
    }
    EXPECT_FALSE(object_is_docked(alpha2));

    // Docks the dock code cannot make: a ship with itself, at a point in use
    // (the Courier's holds Cargo 1). A dock it can make is made.
    object* courier = GameHarness::ship_object("Courier");
    object* cargo = GameHarness::ship_object("Cargo 1");
    // Asks the existing dock which of the Courier's points Cargo 1 holds, since that depends on
    // the mission.
    const int bay = dock_point_used_with(courier, cargo);
    ASSERT_GE(bay, 0);
    // A dock order from one ship and point to another ship and point, 8 bytes long. The order of
    // the fields is docker, code, dockee, docker's point, dockee's point.
    const auto dock_of = [](const object* docker, int docker_point, const object* dockee, int dockee_point) {
        multi_packet_builder dock(PKT_AI_INFO_UPDATE);
        dock.add_ushort(docker->net_signature);
        dock.add_ubyte(AI_UPDATE_DOCK);
        dock.add_ushort(dockee->net_signature);
        dock.add_ubyte(static_cast<ubyte>(docker_point));
        dock.add_ubyte(static_cast<ubyte>(dockee_point));
        return dock;
    };
    EXPECT_EQ(receive(dock_of(alpha2, 0, alpha2, 0), 0), 8);
    EXPECT_FALSE(object_is_docked(alpha2)) << "docked to itself";
    // The roles are turned round here: the Courier is the docker, and its own point is the one
    // taken.
    EXPECT_EQ(receive(dock_of(courier, bay, alpha2, 0), 0), 8);
    EXPECT_FALSE(object_is_docked(alpha2)) << "at the Courier's point in use";
    EXPECT_EQ(receive(dock_of(alpha2, 0, gunship, 0), 0), 8);
    // Alpha 2 was turned away twice above and docks now, so those refusals left nothing behind
    // that blocks it. This dock stays, because the support ship part below needs the Gunship to be
    // busy.
    EXPECT_TRUE(dock_check_find_direct_docked_object(alpha2, gunship));

    // A support ship serves one ship at a time: with a second free point on
    // its model (as a mod's may have) a second ship does not dock with it.
    object* leader = GameHarness::ship_object("Alpha 1");
    ASSERT_NE(leader, nullptr);
    ship_info& gunship_class = Ship_info[static_cast<std::size_t>(Ships[gunship->instance].ship_info_index)];
    polygon_model* gunship_model = model_get_by_id(gunship_class.model_num);
    ASSERT_NE(gunship_model, nullptr);
    ASSERT_EQ(gunship_model->n_docks, 1);
    // Point 1 is a copy of point 0. The list and n_docks have to grow together, as the count
    // decides which points are accepted.
    gunship_model->docking_bays.push_back(gunship_model->docking_bays[0]);
    gunship_model->n_docks = 2;
    gunship_class.flags.set(Ship::Class_Flags::Support);
    EXPECT_EQ(receive(dock_of(leader, 0, gunship, 1), 0), 8);
    EXPECT_FALSE(object_is_docked(leader)) << "with a support ship serving another";
    // Still the single link to Alpha 2, so the ship already being served is not disturbed.
    EXPECT_EQ(dock_count_links(gunship), 1);
    // The very same packet succeeds once the class is no longer a support class. The free point
    // was therefore usable, and the class alone stood in the way.
    gunship_class.flags.remove(Ship::Class_Flags::Support);
    EXPECT_EQ(receive(dock_of(leader, 0, gunship, 1), 0), 8);
    EXPECT_TRUE(dock_check_find_direct_docked_object(leader, gunship)) << "with a ship of another class";
    // Undocked before the second point is removed, because this link uses that point.
    dock_unlink_objects(leader, gunship);
    gunship_model->docking_bays.pop_back();
    gunship_model->n_docks = 1;

    // An asteroid type outside the table creates nothing.
    multi_packet_builder asteroid(PKT_ASTEROID_INFO);
    asteroid.add_ubyte(1);
    asteroid.add_ushort(0);
    asteroid.add_ushort(ASTEROID_SIG_MIN + 5);
    asteroid.add_ubyte(250);
    asteroid.add_vector(vec3d{});
    // Type 250 is turned down after the whole packet has been read: 19 bytes, made up of type,
    // code, two signatures, the asteroid type and a vector.
    EXPECT_EQ(receive(asteroid, 0), 19);
    // An unknown code has no length to skip by.
    multi_packet_builder odd(PKT_ASTEROID_INFO);
    odd.add_ubyte(9);
    // For an asteroid type that is out of range the length is still known. For an unknown code it
    // is not, so here the rest of the buffer goes.
    EXPECT_EQ(receive(odd, 0), MULTI_PACKET_DROP_REST);
}

// ---- Orders, messages and mission state ----

class OrderPackets : public NetMissionTest {};

// An order holds a type, a kind, the receiver's index, the command and two 2-byte fields, 14
// bytes. One to all ships needs no receiver and leaves out the 4-byte index, which makes 10.
TEST_F(OrderPackets, OrdersAreTenOrFourteenBytesAndReachTheMaster)
{
    make_client();
    struct order_case {
        int kind;
        std::size_t size;
    };
    for (const order_case& c : {order_case{SQUAD_MSG_SHIP, 14}, {SQUAD_MSG_WING, 14}, {SQUAD_MSG_ALL, 10},
             {SQUAD_MSG_REINFORCEMENT, 14}}) {
        clear_sent();
        multi_send_player_order(c.kind, 2, 5);
        const std::vector<ubyte> sent = reliable_to(1);
        ASSERT_EQ(sent.size(), c.size) << c.kind;
        EXPECT_EQ(sent[0], PKT_PLAYER_ORDER);
        EXPECT_EQ(sent[1], c.kind);
    }

    // On the master: an order whose target the master does not know is
    // dropped without a word; a rearm request is run as it comes.
    make_master();
    hud_squadmsg_init_order_names();
    ASSERT_NO_FATAL_FAILURE(seat_in_ship(1, "Alpha 2"));
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    const int gunship = GameHarness::ship_index("Gunship");
    ai_info& gunship_ai = Ai_info[Ships[gunship].ai_index];
    // The first goal stands for the Gunship's orders. It is compared after each packet that must
    // not give one.
    const int goals_before = gunship_ai.goals[0].goal_code;
    log();
    multi_packet_builder unknown(PKT_PLAYER_ORDER);
    unknown.add_ubyte(SQUAD_MSG_SHIP);
    unknown.add_int(gunship);
    unknown.add_int(ATTACK_TARGET_ITEM);
    // No object has signature 999. The receiver and the command are both good, so the target is
    // the only reason to drop the order.
    unknown.add_ushort(999);
    unknown.add_ushort(0xFFFF);
    EXPECT_EQ(receive(unknown, 1), 14);
    EXPECT_EQ(gunship_ai.goals[0].goal_code, goals_before);
    // An object may be gone on the master while an order for it is still on its way, so this is
    // ordinary and not worth a line in the log.
    EXPECT_EQ(log().find("Network"), std::string::npos);

    // A rearm request is the sender's own: it orders no ship, even with a
    // target the master knows.
    multi_packet_builder rearm(PKT_PLAYER_ORDER);
    rearm.add_ubyte(SQUAD_MSG_SHIP);
    rearm.add_int(gunship);
    rearm.add_int(REARM_REPAIR_ME_ITEM);
    rearm.add_ushort(GameHarness::ship_object("Courier")->net_signature);
    rearm.add_ushort(0xFFFF);
    EXPECT_EQ(receive(rearm, 1), 14);
    EXPECT_EQ(gunship_ai.goals[0].goal_code, goals_before);

    // A known target: the order is given on the sender's behalf, with the
    // sender's target standing in for the moment; afterwards it is what it
    // was.
    ai_info& alpha2_ai = Ai_info[Ships[alpha2->instance].ai_index];
    // Alpha 2 has no target of its own. While the order is carried out the Courier takes that
    // place, and -1 has to be back afterwards.
    alpha2_ai.target_objnum = -1;
    multi_packet_builder attack(PKT_PLAYER_ORDER);
    attack.add_ubyte(SQUAD_MSG_SHIP);
    attack.add_int(gunship);
    attack.add_int(ATTACK_TARGET_ITEM);
    attack.add_ushort(GameHarness::ship_object("Courier")->net_signature);
    attack.add_ushort(0xFFFF);
    EXPECT_EQ(receive(attack, 1), 14);
    EXPECT_EQ(alpha2_ai.target_objnum, -1);

    // Codes that are none of the menu's orders are passed over.
    for (int command : {0, 3, 0x10000, -1}) {
        multi_packet_builder odd(PKT_PLAYER_ORDER);
        odd.add_ubyte(SQUAD_MSG_SHIP);
        odd.add_int(gunship);
        odd.add_int(command);
        odd.add_ushort(GameHarness::ship_object("Courier")->net_signature);
        odd.add_ushort(0xFFFF);
        EXPECT_EQ(receive(odd, 1), 14) << command;
    }
}

// Receivers the squad message menu would not offer the sender: the order
// functions assert on them, so the master refuses them and keeps running.
TEST_F(OrderPackets, OrdersForReceiversTheMenuWouldNotOfferAreRefused)
{
    make_master();
    hud_squadmsg_init_order_names();
    ASSERT_NO_FATAL_FAILURE(seat_in_ship(1, "Alpha 2"));
    object* alpha2 = GameHarness::ship_object("Alpha 2");
    object* courier = GameHarness::ship_object("Courier");
    const int gunship = GameHarness::ship_index("Gunship");
    const int courier_team = Ships[courier->instance].team;
    // Takes a null target as signature 0, though the cases below all name the Courier.
    const auto order = [](int kind, int index, int command, const object* target) {
        multi_packet_builder packet(PKT_PLAYER_ORDER);
        packet.add_ubyte(static_cast<ubyte>(kind));
        packet.add_int(index);
        packet.add_int(command);
        packet.add_ushort(target != nullptr ? target->net_signature : 0);
        packet.add_ushort(0xFFFF);
        return packet;
    };
    // Reads the first goal afresh on each call, which suits a comparison of before and after.
    const auto goals_of = [](int shipnum) { return Ai_info[Ships[shipnum].ai_index].goals[0].goal_code; };
    const int beta = wing_index_by_name("Beta");
    ASSERT_GE(beta, 0);

    // arrange brings about the situation and returns the order to send; undo puts back what the
    // later cases need.
    struct refused_case {
        const char* name;
        std::function<multi_packet_builder()> arrange;
        std::function<void()> undo;
    };
    const std::vector<refused_case> cases = {
        {"a wing with no ship present",
            [&] {
                for (const char* name : {"Beta 1", "Beta 2"}) {
                    // Vanishing takes the ships out with no warp, and the step that follows lets
                    // the wing's list catch up. There is no way back, so this case has an empty
                    // undo, and no later case uses the wing.
                    ship_depart_with_docked_group(GameHarness::ship_index(name), SHIP_VANISHED);
                }
                m_game.step();
                EXPECT_EQ(Wings[beta].ship_index[0], -1) << "the wing's ships are gone";
                return order(SQUAD_MSG_WING, beta, FORMATION_ITEM, courier);
            },
            [] {}},
        {"a ship of another team ordered to attack its teammate",
            [&] {
                const int hostile = iff_index_by_name("Hostile");
                EXPECT_NE(hostile, courier_team);
                // Both ships change sides together. The target is then the receiver's teammate,
                // and the receiver is no longer on the sender's team.
                Ships[gunship].team = hostile;
                Ships[courier->instance].team = hostile;
                return order(SQUAD_MSG_SHIP, gunship, ATTACK_TARGET_ITEM, courier);
            },
            [&] {
                Ships[gunship].team = courier_team;
                Ships[courier->instance].team = courier_team;
            }},
        {"the sender's own ship", [&] { return order(SQUAD_MSG_SHIP, alpha2->instance, COVER_ME_ITEM, courier); },
            [] {}},
        {"a ship record in use by no ship", [&] { return order(SQUAD_MSG_SHIP, MAX_SHIPS - 1, COVER_ME_ITEM, courier); },
            [] {}},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before arrange runs, so a goal that changed while the situation was being set up
        // would be noticed as well.
        const int gunship_goal = goals_of(gunship);
        const int alpha2_goal = goals_of(alpha2->instance);
        log();
        const multi_packet_builder packet = c.arrange();
        EXPECT_EQ(receive(packet, 1), 14);
        // Unlike an order with an unknown target, one for a receiver that could not have been
        // chosen leaves a line in the log.
        EXPECT_NE(log().find("ignored"), std::string::npos);
        EXPECT_EQ(goals_of(gunship), gunship_goal);
        EXPECT_EQ(goals_of(alpha2->instance), alpha2_goal);
        c.undo();
    }

    // A squadmate of the sender takes the same order.
    const int gunship_goal = goals_of(gunship);
    // The Gunship is back on its team through undo and now gets a new goal. Without this the
    // refusals above could come from a master that takes no orders at all.
    EXPECT_EQ(receive(order(SQUAD_MSG_SHIP, gunship, COVER_ME_ITEM, courier), 1), 14);
    EXPECT_NE(goals_of(gunship), gunship_goal);
}

// Three packets that share no state: a message for a client, variable changes for the master, and
// the forced end. The role is set anew for each of them.
TEST_F(OrderPackets, MessagesVariablesAndTheForcedEnd)
{
    make_client();
    ASSERT_GT(Num_messages, 0);
    multi_packet_builder message(PKT_MISSION_MESSAGE);
    message.add_int(Num_messages - 1);
    message.add_string(std::string(40, 'n').c_str());
    message.add_ubyte(MESSAGE_PRIORITY_HIGH);
    message.add_ubyte(MESSAGE_TIME_SOON);
    message.add_ubyte(0);
    message.add_int(-1);
    message.add_int(-1);
    message.add_int(0);
    // A string takes one byte more than its characters, so the 40-letter sender's name takes 41
    // and the other fields 20.
    EXPECT_EQ(receive(message, 0), 21 + 40);
    ASSERT_GE(MessageQ_num, 1);
    // The name is cut to 31 characters for the queue, although all 40 were read from the packet.
    EXPECT_EQ(std::string(MessageQ[MessageQ_num - 1].who_from), std::string(31, 'n'));

    // A client's variable change reaches the master only for a variable it
    // has; that one is relayed.
    make_master();
    // Kept so that the variable can be given its old text again at the end.
    const std::string before = Sexp_variables[1].text;
    // The first index that is not in use, a negative one, and one beyond the table. The first lies
    // within the array or at its end, so a check against the array's size alone could let it pass.
    for (int index : {sexp_variable_count(), -1, MAX_SEXP_VARIABLES + 3}) {
        multi_packet_builder update(PKT_VARIABLE_UPDATE);
        update.add_int(index);
        update.add_string("Changed");
        EXPECT_EQ(receive(update, 1), 13);
    }
    EXPECT_EQ(Sexp_variables[1].text, before);
    // A change that was not applied is not passed on either, so the other clients stay in step
    // with the master.
    EXPECT_TRUE(reliable_to(2).empty());
    multi_packet_builder update(PKT_VARIABLE_UPDATE);
    update.add_int(1);
    update.add_string("Changed");
    receive(update, 1);
    EXPECT_STREQ(Sexp_variables[1].text, "Changed");
    EXPECT_EQ(sent_packets_of_type(reliable_to(2), PKT_VARIABLE_UPDATE).size(), 1u);
    std::snprintf(Sexp_variables[1].text, sizeof(Sexp_variables[1].text), "%s", before.c_str());

    // The forced end moves a client to the debriefing.
    make_client();
    // Empties the queue of game events down to -1, so that the next one read must come from the
    // packet.
    while (gameseq_get_event() != -1) {
    }
    const ubyte end[1] = {PKT_FORCE_END_MISSION};
    EXPECT_EQ(receive(std::vector<ubyte>(end, end + 1), 0), 1);
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_DEBRIEF);
}

} // namespace
