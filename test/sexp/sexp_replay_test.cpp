// A client's walk over a received packet of operator records: the packet
// reader's checks, the walk's warnings and the effect of each replay; and,
// end to end, the records a host's operators write handed as packets to a
// fresh load of the fixture on a client.
#include "net_loopback.h"
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_replay.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "ai/ai.h"
#include "ai/autopilot.h"
#include "camera/camera.h"
#include "globalincs/flagset.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/controlsconfig.h"
#include "io/key.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_frame.h"
#include "network/multi_packet.h"
#include "network/multi_sexp.h"
#include "network/vlnet2.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "scripting/scripting.h"
#include "sound/audiostr.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using kest::testing::ForkedMachine;
using kest::testing::multi_frames_until_ms;
using kest::testing::read_pipe_line;
using kest::testing::write_pipe_line;
using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;
using sexp_replay_test::items;
using sexp_replay_test::number_signatures;
using sexp_replay_test::packet_of;

namespace {

// ---- Building records by hand ----

std::vector<ubyte> record(int op_code, const items& with = {}, bool terminated = true)
{
    // For the four-byte value these tests use most, the result is 11 bytes: four of operator code,
    // two of item count, four of value and the terminator. An operator code alone makes 7. The
    // byte arithmetic in the tests below rests on these sizes.
    return packet_of(sexp_network_record{op_code, with.bytes}, terminated);
}

// Joins records into one packet. The left side is taken by value, so a chain of records grows one
// copy and leaves the named vectors it was built from unchanged.
std::vector<ubyte> operator+(std::vector<ubyte> a, const std::vector<ubyte>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The packet the stand-in below hands to the client's packet handler, so
// that the harness keeps what the walk warned.
std::vector<ubyte> Received;

// Runs when a do-nothing formula is evaluated and takes its packet from Received, not from its
// arguments, so Received has to be filled before the evaluation starts.
int handling_operator(int, int, int)
{
    multi_handle_sexp_packet(Received.data(), static_cast<int>(Received.size()));
    return SEXP_TRUE;
}

// The harness's warnings as one text, for failure messages.
std::string joined(const std::vector<std::string>& warnings)
{
    std::string out;
    for (const std::string& w : warnings) {
        // The brackets show where one warning ends and the next begins, and make an empty one
        // visible.
        out += "[" + w + "] ";
    }
    return out;
}

std::string personas()
{
    std::string out;
    for (const ship& s : Ships) {
        // Slots with a negative object number hold no ship and are left out. The walk test
        // compares this text before and after its packets, so a persona set on any ship in use
        // would show.
        if (s.objnum >= 0) {
            out += std::string(s.ship_name) + "=" + std::to_string(s.persona_index) + " ";
        }
    }
    return out;
}

class ReplayWalk : public sexp_game_test::OwnGame {
protected:
    void SetUp() override
    {
        OwnGame::SetUp();
        // Signatures follow registry positions, so the mission's ships must be registered by now.
        // Entry 1 gets signature 101, which is the ship the hand-built persona records name.
        number_signatures();
        game.set_multiplayer_client();
        sexp_set_operator_handler(OP_DO_NOTHING, handling_operator);
    }
    void TearDown() override
    {
        // The handler table, the packet buffer and the HUD switches are globals that outlive the
        // fixture object. Each is put back here, or the next test in the process would start from
        // what this one left.
        sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        hud_set_draw(1);
        hud_max_targeting_range = 0;
        Received.clear();
    }

    // Hands one packet to the client and returns what the evaluation collected. Only an evaluation
    // error fails here; warnings are left to the caller, since many packets are meant to cause
    // them.
    FormulaEvaluation receive(const std::vector<ubyte>& packet)
    {
        Received = packet;
        FormulaEvaluation e = game.evaluate("( do-nothing )");
        EXPECT_TRUE(e.error.empty()) << e.error;
        return e;
    }
};

// Each packet's walk: the warnings it gives, in order, and what it changed.
TEST_F(ReplayWalk, RecordsAreWalkedInOrderAndBadOnesWarned)
{
    // The close-sound-from-file case names variable 1, and its warning quotes that variable's
    // name, so the expected text is built from the loaded mission.
    const std::string leader_name = Sexp_variables[1].variable_name;
    const std::string before_personas = personas();
    // The two good records serve as markers. A hidden HUD shows that a hud-disable record was
    // replayed, and a range of 3000 shows that the walk got as far as the range record.
    const auto hud_off = [] { return record(OP_HUD_DISABLE, items().i32(1)); };
    const auto range = [] { return record(OP_HUD_SET_MAX_TARGETING_RANGE, items().i32(3000)); };
    const std::string leftover = "hud-disable has returned to multi_sexp_eval() without removing all the data the "
                                 "server wrote during its callback. Trace out and fix this!";
    const std::string unterminated = "multi_get_x function call has been called on an improperly terminated "
                                     "callback. Trace out and fix this!";
    std::vector<ubyte> full;
    // Each record is 11 bytes, so the loop stops after 110 of them, at exactly 1210. A range
    // record added behind them starts 8 bytes before the 1218 limit: its 6 header bytes fit, but
    // only 2 of its 4 value bytes do.
    while (full.size() + 11 <= 1210) {
        full = full + hud_off();
    }

    // A packet with the warnings it must give, in order, and the two markers as they must stand
    // afterwards. Both markers start from the HUD shown and a range of 0.
    struct walk_case {
        const char* name;
        std::vector<ubyte> packet;
        std::vector<std::string> warnings;
        bool hud_shown;
        int max_range;
    };
    // In the two cases without a terminator a 0x00 byte stands in its place, so the item count
    // still leads to a byte inside the packet. The known operator has read its value and hidden
    // the HUD before the end of its record is checked; the range record behind it is not reached.
    // An unsupported operator is checked while being skipped, so there nothing takes effect.
    const std::vector<walk_case> cases = {
        {"an unsupported record, then a supported one", record(9999, items().raw({1, 2, 3})) + hud_off(),
            {"Received invalid SEXP operator number from host. Operator number 9999 is not supported by this "
             "version."},
            false, 0},
        {"a record without its terminator ends the walk", record(OP_HUD_DISABLE, items().i32(1), false) +
                                                              std::vector<ubyte>{0x00} + range(),
            {unterminated}, false, 0},
        {"a negative operator code discards the packet", record(-5) + hud_off(),
            {"Received invalid operator number from host in multi_sexp_eval(). Entire packet may be corrupt. "
             "Discarding packet"},
            true, 0},
        {"an unsupported record without its terminator", record(9999, items().raw({1, 2}), false) +
                                                             std::vector<ubyte>{0x00} + hud_off(),
            {"Received invalid SEXP packet from host. Function involving operator 9999 lacks termination. Entire "
             "packet may be corrupt. Discarding remaining packet"},
            true, 0},
        {"a record longer than its replay is skipped to its terminator",
            record(OP_HUD_DISABLE, items().i32(1).raw({7, 7, 7})) + range(), {leftover}, false, 3000},
        {"a set-persona record without its persona", record(OP_SET_PERSONA) + range(), {}, true, 3000},
        // The persona's value runs past the record: the counts go below 0
        // and its terminator is not where the replay ends.
        {"a set-persona record with a ship but no persona",
            record(OP_SET_PERSONA, items().u16(101)) + hud_off(),
            {"multi_get_x function call has read an invalid amount of data. Trace out and fix this!", unterminated},
            true, 0},
        {"a set-persona record with a persona this client does not have",
            record(OP_SET_PERSONA, items().i32(999).u16(101)) + range(),
            {"set-persona has returned to multi_sexp_eval() without removing all the data the server wrote during "
             "its callback. Trace out and fix this!"},
            true, 3000},
        {"a close-sound-from-file record for a variable without a stream",
            record(OP_CLOSE_SOUND_FROM_FILE, items().b(true).i32(1)) + range(),
            {"In sexp_stop_music, variable " + leader_name + " did not store a valid music handle!"}, true, 3000},
        {"bytes after the last record that make no header", hud_off() + std::vector<ubyte>{1, 2, 3},
            {"A record of the host's operator packet is cut short (3 bytes left). Discarding the rest of the "
             "packet"},
            false, 0},
        // 1210 bytes of records; the next one is cut at the packet's 1218
        // bytes: its value runs past them and reads as nothing.
        {"a packet longer than 1218 bytes", full + range(),
            {"multi_get_x function call has read an invalid amount of data. Trace out and fix this!", unterminated},
            false, 0},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one loaded game. Without this reset a HUD hidden by one case would pass
        // for the result of the next.
        hud_set_draw(1);
        hud_max_targeting_range = 0;
        const FormulaEvaluation e = receive(c.packet);
        // A hard stop, because the loop below indexes the collected warnings by the expected
        // count.
        ASSERT_EQ(e.warnings.size(), c.warnings.size()) << joined(e.warnings);
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_EQ(e.warnings[i], c.warnings[i]);
        }
        EXPECT_EQ(hud_is_drawn() != 0, c.hud_shown);
        EXPECT_EQ(hud_max_targeting_range, c.max_range);
        // Holds for discarded packets as well as for those walked to the end: the reader must not
        // keep bytes that a later packet could be mixed with.
        EXPECT_EQ(Current_sexp_network_packet.sexp_bytes_left, 0);
    }
    // Checked once for the whole table. None of the three set-persona records may change a ship,
    // whether it lacks its persona, lacks its ship or names a persona unknown here.
    EXPECT_EQ(personas(), before_personas);
}

// Values no host sends are held to what a host could have sent.
TEST_F(ReplayWalk, ValuesOutsideTheirRangesAreHeldOrRefused)
{
    parse_object* found = nullptr;
    for (parse_object& p : Parse_object_list) {
        // Only parse objects reached through the registry are numbered, and records find them by
        // signature, so one with signature 0 could not be named.
        if (p.net_signature != 0) {
            found = &p;
            break;
        }
    }
    ASSERT_NE(found, nullptr);
    parse_object& start = *found;
    // Starts at 2 so that a refused -3 can be told from one held to 0: refused leaves 2, held
    // would give 0.
    start.respawns_used = 2;
    receive(record(OP_SET_RESPAWNS, items().i32(-3).u16(start.net_signature)));
    EXPECT_EQ(start.respawns_used, 2u) << "a negative count of used respawns";
    receive(record(OP_SET_RESPAWNS, items().i32(4).u16(start.net_signature)));
    EXPECT_EQ(start.respawns_used, 4u);

    receive(record(OP_FADE_OUT, items().i32(0).i32(300).i32(-7).i32(128)));
    // Colour parts are held to 0..255 one by one: 300 becomes 255, -7 becomes 0 and 128 passes
    // unchanged.
    EXPECT_EQ(Sexp_screen_fade.red, 255);
    EXPECT_EQ(Sexp_screen_fade.green, 0);
    EXPECT_EQ(Sexp_screen_fade.blue, 128);
    // The fade is global state and would otherwise stay on for later tests.
    Sexp_screen_fade = sexp_screen_fade();
}

// A stream record naming a variable slot that holds no variable here keeps
// the stream's handle nowhere, and the packet's later records are replayed.
TEST_F(ReplayWalk, StreamRecordsForVariablesNotInUseStoreNoHandle)
{
    // The count is used as an index to the first slot behind the variables in use. The two
    // assertions after it confirm that the slot exists and is really free, without which the cases
    // would prove nothing.
    const int unused = sexp_variable_count();
    ASSERT_LT(unused, MAX_SEXP_VARIABLES);
    ASSERT_FALSE(Sexp_variables[unused].type & SEXP_VARIABLE_SET);
    struct stream_case {
        const char* name;
        std::vector<ubyte> record;
    };
    // The last value of each record is the variable index. One case takes the first free slot, the
    // other the highest index allowed, to cover both ends of the unused range.
    const std::vector<stream_case> cases = {
        {"play-sound-from-file into a slot past the variables",
            record(OP_PLAY_SOUND_FROM_FILE, items().text("nostream.ogg").b(false).i32(ASF_MENUMUSIC).i32(unused))},
        {"play-sound-from-file into the last slot",
            record(OP_PLAY_SOUND_FROM_FILE,
                items().text("nostream.ogg").b(true).i32(ASF_EVENTMUSIC).i32(MAX_SEXP_VARIABLES - 1))},
    };
    for (const stream_case& c : cases) {
        SCOPED_TRACE(c.name);
        hud_set_draw(1);
        receive(c.record + record(OP_HUD_DISABLE, items().i32(1)));
        // Both slots are checked after both cases, so a handle stored in the wrong one of the two
        // is noticed too.
        EXPECT_FALSE(Sexp_variables[unused].type & SEXP_VARIABLE_SET);
        EXPECT_FALSE(Sexp_variables[MAX_SEXP_VARIABLES - 1].type & SEXP_VARIABLE_SET);
        EXPECT_FALSE(hud_is_drawn()) << "the record behind it";
    }
    // A variable in use takes the handle: none, as the file is missing.
    receive(record(OP_PLAY_SOUND_FROM_FILE, items().text("nostream.ogg").b(false).i32(ASF_MENUMUSIC).i32(1)));
    // The counterpart of the cases above: the same missing file and a slot in use. The stored -1
    // shows that the free slots stayed untouched because they are free, not because the stream
    // could not be opened.
    EXPECT_STREQ(Sexp_variables[1].text, "-1");
}

// Camera records with values no host sends (times below 0, below a
// millisecond or beyond the host's numbers, coordinates and angles that are
// no numbers) are held to what a host could send: the view stays a view.
TEST_F(ReplayWalk, CameraRecordsWithValuesNoHostSendsAreHeld)
{
    // The record holds six floats in this order: the point to face, then the time, acceleration
    // and deceleration times.
    const auto facing = [](float x, float y, float z, float time, float accel, float decel) {
        return record(OP_SET_CAMERA_FACING, items().f32(x).f32(y).f32(z).f32(time).f32(accel).f32(decel));
    };
    std::vector<ubyte> packet;
    // The two records take turns three times, so each is also applied to the state the other left.
    // The values sit at the edges of float: 2.3e38 squared is beyond the largest float of about
    // 3.4e38, so a plain vector length would be infinite, while 9.7e-42 is below the smallest
    // normal float. A time of 3.7e19 does not fit even a signed 64-bit integer.
    for (int i = 0; i < 3; ++i) {
        packet = packet + facing(5e-37f, 3.6e-15f, 2.3e-38f, 9.7e-42f, -4.25e37f, 0.125f) +
                 facing(-2.3e38f, -1.8e38f, 3.6e-39f, 3.7e19f, -3.2e-20f, 0.125f);
    }
    // A NaN passes through arithmetic and fails ordinary comparisons, so a range check written as
    // two comparisons can miss it. Facing, rotation and position each get a value that is no
    // finite number.
    packet = packet + facing(std::nanf(""), HUGE_VALF, 1.0f, 1.0f, 0.0f, 0.0f) +
             record(OP_SET_CAMERA_ROTATION, items().f32(std::nanf("")).f32(0.0f).f32(HUGE_VALF).f32(0.5f).f32(0.0f).f32(0.0f)) +
             record(OP_SET_CAMERA_POSITION, items().f32(HUGE_VALF).f32(0.0f).f32(0.0f).f32(-1.0f).f32(1e-30f).f32(0.0f));
    receive(packet);
    // Handling the packet only sets the camera's moves up; advancing the game afterwards lets them
    // run before the view is computed.
    game.step(10);
    camera* cam = camera_get_current().get_camera();
    ASSERT_NE(cam, nullptr);
    vec3d pos;
    matrix orient;
    cam->compute_view(&pos, &orient);
    // Every component is tested, because one NaN or infinity in the position or orientation is
    // enough to spoil whatever is computed from the view.
    for (const float value : pos.a1d) {
        EXPECT_TRUE(std::isfinite(value));
    }
    for (const float value : orient.a1d) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

// A text longer than its 32-byte buffer is counted and passed over, with a
// warning, and leaves the buffer empty; the records after it are replayed.
TEST_F(ReplayWalk, LongTextsAreLeftEmpty)
{
    // The text takes 42 bytes in the record, 2 of length and 40 of characters. All of them have to
    // be counted off although none are stored; otherwise the reader would look for the terminator
    // inside the text and lose the hud-disable record.
    const FormulaEvaluation e =
        receive(record(OP_MODIFY_VARIABLE, items().i32(1).text(std::string(40, 'x'))) + record(OP_HUD_DISABLE, items().i32(1)));
    ASSERT_EQ(e.warnings.size(), 1u) << joined(e.warnings);
    EXPECT_EQ(e.warnings[0], "A text of 40 characters from the host does not fit a buffer of 32 bytes; it is left empty");
    // The record is still replayed, with an empty text: variable 1 loses its former value instead
    // of keeping it.
    EXPECT_EQ(std::string(Sexp_variables[1].text), "");
    EXPECT_FALSE(hud_is_drawn());
}

// Only a client replays: a packet reaching a host or a single-player game
// changes nothing.
TEST_F(ReplayWalk, OnlyClientsReplay)
{
    for (bool host : {true, false}) {
        // Replaces the client role that SetUp gave the game. The packet is well formed, so only
        // the role can keep it from hiding the HUD.
        game.set_multiplayer_host(host);
        receive(record(OP_HUD_DISABLE, items().i32(1)));
        EXPECT_TRUE(hud_is_drawn()) << host;
    }
}

// The reader skips what a record left when the next one is asked for: to the
// terminator where the byte count puts it, else to the first terminator, else
// nowhere; and a read past the counts is warned about.
TEST_F(ReplayWalk, ReaderSkipsWhatARecordLeft)
{
    // A packet whose first record is left in some state, with the operator code the second request
    // must return and the one warning expected, or an empty text for none.
    struct skip_case {
        const char* name;
        std::vector<ubyte> packet;
        int second; // the second get_next_operator's code
        std::string warning;
    };
    std::vector<ubyte> claims_more = record(OP_HUD_DISABLE, items().i32(1));
    // Index 4 is the low byte of the item count, behind the four bytes of operator code. The
    // claimed count puts the terminator at byte 6 + 10 = 16, which falls inside the second record,
    // so the reader has to search and finds the real one after 4 items.
    claims_more[4] = 10; // the byte count says 10, the terminator follows 4
    // Put into the packet twice, this leaves no terminator anywhere: neither at the place the
    // count gives nor found by searching. The rest is dropped and the next code is -1.
    std::vector<ubyte> no_terminator = record(OP_HUD_DISABLE, items().i32(1), false);
    const std::vector<skip_case> cases = {
        {"a record left unread", record(OP_HUD_DISABLE, items().i32(1)) + record(OP_RED_ALERT), OP_RED_ALERT,
            "hud-disable has returned to multi_sexp_eval() without removing all the data the server wrote during its "
            "callback. Trace out and fix this!"},
        {"a byte count past the terminator", claims_more + record(OP_RED_ALERT), OP_RED_ALERT,
            "hud-disable has returned to multi_sexp_eval() claiming 10 arguments left. 4 actually found. Trace out "
            "and fix this!"},
        {"no terminator at all", no_terminator + no_terminator, -1,
            "hud-disable has returned to multi_sexp_eval() without finding the terminator. Discarding packet! Trace "
            "out and fix this!"},
        {"a record read to its end", record(OP_HUD_DISABLE) + record(OP_RED_ALERT), OP_RED_ALERT, ""},
    };
    static const skip_case* Current = nullptr;
    static int Second = 0;
    const auto reading = [](int, int, int) {
        sexp_network_packet& packet = Current_sexp_network_packet;
        packet.new_packet(Current->packet.data(), static_cast<int>(Current->packet.size()));
        // The first code is of no interest here. The call opens the record, so that the second
        // request meets its unread items.
        packet.get_next_operator();
        // A record read to its end is finished, as the replays' walk does.
        if (packet.current_argument_count == 0) {
            // Reached only in the last case, whose first record has no items. The others still
            // have 4 or 10 items counted and must go into the second request unfinished.
            packet.finished_callback();
        }
        Second = packet.get_next_operator();
        return SEXP_TRUE;
    };
    // Takes the place of the handler installed by SetUp, so receive() would no longer deliver
    // packets in this test. TearDown removes whichever handler is set last.
    sexp_set_operator_handler(OP_DO_NOTHING, reading);
    for (const skip_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler reads this pointer while the formula is evaluated, so it is set first.
        Current = &c;
        const FormulaEvaluation e = game.evaluate("( do-nothing )");
        EXPECT_EQ(Second, c.second);
        if (c.warning.empty()) {
            EXPECT_TRUE(e.warnings.empty()) << joined(e.warnings);
        } else {
            ASSERT_EQ(e.warnings.size(), 1u) << joined(e.warnings);
            EXPECT_EQ(e.warnings[0], c.warning);
        }
    }

    const auto over_reading = [](int, int, int) {
        const std::vector<ubyte> packet = record(OP_HUD_DISABLE, items().i32(1));
        Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
        Current_sexp_network_packet.get_next_operator();
        // After the header 4 items are left, and 5 bytes with the terminator. Taking 6 gives 4 - 6
        // = -2 and 5 - 6 = -1, the counts checked below.
        Current_sexp_network_packet.reduce_counts(6);
        return SEXP_TRUE;
    };
    sexp_set_operator_handler(OP_DO_NOTHING, over_reading);
    const FormulaEvaluation e = game.evaluate("( do-nothing )");
    ASSERT_EQ(e.warnings.size(), 1u) << joined(e.warnings);
    EXPECT_EQ(e.warnings[0], "multi_get_x function call has read an invalid amount of data. Trace out and fix this!");
    // The counts go below 0, and nothing more is read.
    EXPECT_EQ(Current_sexp_network_packet.current_argument_count, -2);
    EXPECT_EQ(Current_sexp_network_packet.sexp_bytes_left, -1);
    int value = 0;
    // A negative count must read as nothing left; a check for exactly 0 would let this call
    // through.
    EXPECT_FALSE(Current_sexp_network_packet.get_int(value));
}

// Records no host writes yet are still replayed. The energy records: each
// sets its own energy of the ships it lists to the fraction of the class's
// maximum (hosts write only the afterburner's).
TEST_F(ReplayWalk, EnergyAndWarpOutGaugeRecords)
{
    object* alpha2_obj = GameHarness::ship_object("Alpha 2");
    ship* alpha2 = &Ships[alpha2_obj->instance];
    ship_info* alpha2_class = &Ship_info[static_cast<std::size_t>(alpha2->ship_info_index)];
    // Fixed maxima give the rows round results: a fraction of 0.25 makes 20 of 80 and 75 of 300.
    // The class record is changed, not the ship, because the maximum is looked up there.
    alpha2_class->max_weapon_energy = 80.0f;
    alpha2_class->aburn_fuel = 300.0f;
    const int alpha2_sig = alpha2_obj->net_signature;
    const float max_shield = shield_get_max_strength(alpha2_obj);
    ASSERT_GT(max_shield, 0.0f);

    struct energy_case {
        const char* name;
        int op_code;
        float weapon;
        float afterburner;
        float shield; // of the maximum
    };
    // Each row moves one of the three energies away from its start of 10, 30 and full shield. The
    // other two columns repeat the start, so a record that touched a neighbouring energy would
    // fail.
    const energy_case cases[] = {
        {"weapon energy", OP_SET_WEAPON_ENERGY, 20.0f, 30.0f, 1.0f},
        {"shield energy", OP_SET_SHIELD_ENERGY, 10.0f, 30.0f, 0.25f},
        {"afterburner energy", OP_SET_AFTERBURNER_ENERGY, 10.0f, 75.0f, 1.0f},
    };
    for (const energy_case& c : cases) {
        SCOPED_TRACE(c.name);
        alpha2->weapon_energy = 10.0f;
        alpha2->afterburner_fuel = 30.0f;
        shield_set_total_strength(alpha2_obj, max_shield);
        // A signature that names no ship here ends the list.
        const FormulaEvaluation e = receive(record(c.op_code, items().f32(0.25f).u16(alpha2_sig).u16(999).u16(alpha2_sig)) +
                                            record(OP_HUD_DISABLE, items().i32(1)));
        // The first warning comes from signature 999. Reading stops there with the last signature
        // still in the record, which gives the second warning. The hud-disable record behind must
        // run all the same.
        ASSERT_EQ(e.warnings.size(), 2u) << joined(e.warnings);
        EXPECT_NE(e.warnings[0].find("net signature 999"), std::string::npos) << e.warnings[0];
        EXPECT_NE(e.warnings[1].find("without removing all the data"), std::string::npos) << e.warnings[1];
        EXPECT_FLOAT_EQ(alpha2->weapon_energy, c.weapon);
        EXPECT_FLOAT_EQ(alpha2->afterburner_fuel, c.afterburner);
        EXPECT_NEAR(shield_total_strength(alpha2_obj), max_shield * c.shield, 0.01f);
        EXPECT_FALSE(hud_is_drawn()) << joined(e.warnings);
        hud_set_draw(1);
    }

    // A fraction from a peer is clamped to 0..1 as the host clamps it; one
    // that is no finite number is passed over, changing nothing.
    const struct {
        // The rows build on each other: the class maximum is 80, so 1e30 counts as 1 and gives 80,
        // -2 counts as 0, and 0.5 gives 40. The NaN and the infinity then have to leave that 40
        // alone, so their order after 0.5 matters.
        float fraction;
        float weapon;
    } fractions[] = {{1e30f, 80.0f}, {-2.0f, 0.0f}, {0.5f, 40.0f}, {std::nanf(""), 40.0f}, {HUGE_VALF, 40.0f}};
    for (const auto& f : fractions) {
        SCOPED_TRACE(f.fraction);
        receive(record(OP_SET_WEAPON_ENERGY, items().f32(f.fraction).u16(alpha2_sig)));
        EXPECT_FLOAT_EQ(alpha2->weapon_energy, f.weapon);
    }

    // Nor does a host write the warp-out gauge's record: 1 or less is stored
    // as it is, more is a stamp that far ahead.
    const int before = warpout_gauge_stamp;
    receive(record(OP_HUD_DISPLAY_GAUGE, items().i32(1)));
    EXPECT_EQ(warpout_gauge_stamp, 1);
    receive(record(OP_HUD_DISPLAY_GAUGE, items().i32(5000)));
    EXPECT_GT(warpout_gauge_stamp, 1);
    // The stamp is a global, so the value from before the test is restored.
    warpout_gauge_stamp = before;
}

// A screen drawing area of the size for the test's span.
class screen_size {
public:
    // The old size is saved in the initialiser list, before the body overwrites it. The destructor
    // restores it, also when a failed assertion leaves the test early.
    screen_size(int w, int h) : m_w(gr_screen.center_width), m_h(gr_screen.center_height)
    {
        gr_screen.center_width = w;
        gr_screen.center_height = h;
    }
    ~screen_size()
    {
        gr_screen.center_width = m_w;
        gr_screen.center_height = m_h;
    }
    // A copy would restore the size a second time, at the end of its own life, possibly while the
    // test still needs the new one.
    screen_size(const screen_size&) = delete;
    screen_size& operator=(const screen_size&) = delete;

private:
    int m_w;
    int m_h;
};

// A client told of a variable index it has no variable at makes an array
// block of the value's kind there, and logs that it did.
TEST_F(ReplayWalk, VariablesUnknownHereBecomeBlocks)
{
    // The slots must be free, or the records would just change an existing variable and no block
    // would be made.
    ASSERT_FALSE(Sexp_variables[7].type & SEXP_VARIABLE_SET);
    ASSERT_FALSE(Sexp_variables[8].type & SEXP_VARIABLE_SET);
    const FormulaEvaluation e = receive(record(OP_MODIFY_VARIABLE, items().i32(7).text("17")) +
                                        record(OP_MODIFY_VARIABLE, items().i32(8).text("abc")));
    EXPECT_TRUE(e.warnings.empty()) << joined(e.warnings);
    EXPECT_TRUE(e.logged("Warning; received multi packet for variable index which is not set!  Assuming this should "
                         "be an array block variable...\n"))
        << e.log;
    // The kind follows from the text alone, as the record carries only an index and a text: "17"
    // gives a number and "abc" a string.
    EXPECT_EQ(Sexp_variables[7].type, SEXP_VARIABLE_SET | SEXP_VARIABLE_NUMBER);
    EXPECT_STREQ(Sexp_variables[7].text, "17");
    EXPECT_EQ(Sexp_variables[8].type, SEXP_VARIABLE_SET | SEXP_VARIABLE_STRING);
    EXPECT_STREQ(Sexp_variables[8].text, "abc");
    // Emptied again, since the variables are global and these two do not belong to the mission.
    Sexp_variables[7] = sexp_variable();
    Sexp_variables[8] = sexp_variable();
}

// A host flying one of the named ships runs the script itself and names
// only the ships other participants fly in its record.
TEST_F(ReplayWalk, MultiEvalNamesOnlyOtherMachinesShips)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    The_script_state.set_lua_state(lua);
    // Reports whether a script has set the Lua global and clears it, so each call answers only for
    // the scripts since the last one. The stack is left as found: the value fetched is popped, and
    // setting the global consumes the pushed nil.
    const auto ran = [lua] {
        lua_getglobal(lua, "ran");
        const bool set = !lua_isnil(lua, -1);
        lua_pop(lua, 1);
        lua_pushnil(lua);
        lua_setglobal(lua, "ran");
        return set;
    };
    game.set_multiplayer_host_in_player_ship();

    const FormulaEvaluation own = game.evaluate("( multi-eval \"ran = 1\" ( false ) \"Alpha 1\" )");
    EXPECT_TRUE(own.error.empty()) << own.error;
    EXPECT_TRUE(ran());
    ASSERT_EQ(own.records.size(), 1u);
    // The script and the false "every machine": no ship.
    EXPECT_EQ(own.records[0].items, items().text("ran = 1").b(false).bytes);

    // Another participant's ship is named; a ship no participant flies is not.
    player other;
    // This player lives on the test's stack and the network record points at it, which is why the
    // record is emptied right after the evaluation.
    other.objnum = OBJ_INDEX(GameHarness::ship_object("Alpha 2"));
    Net_players[1] = net_player_record();
    Net_players[1].flags = NETINFO_FLAG_CONNECTED;
    Net_players[1].m_player = &other;
    const FormulaEvaluation others =
        game.evaluate("( multi-eval \"ran = 1\" ( false ) \"Alpha 2\" \"Courier\" )");
    Net_players[1] = net_player_record();
    // No ship named here is the host's own, so its script must not have run. The call above
    // cleared the mark left by the first formula.
    EXPECT_FALSE(ran());
    ASSERT_EQ(others.records.size(), 1u);
    EXPECT_EQ(others.records[0].items, items().text("ran = 1").b(false).text("Alpha 2").bytes);

    // The script system owns the state from set_lua_state on and closes it.
    The_script_state.set_lua_state(nullptr);
}

// ---- End to end ----

// The fixture with two jump nodes.
std::string mission_with_jump_nodes()
{
    std::string text = GameHarness::fixture_mission();
    const std::string waypoints = "#Waypoints\n";
    // The nodes go directly behind the section's heading, which the fixture text has to contain.
    // Gate is the node that gets renamed, Exit the one that is hidden and coloured.
    text.insert(text.find(waypoints) + waypoints.size(),
        "$Jump Node: 0, 0, 5000\n$Jump Node Name: Gate\n$Jump Node: 500, 0, 5000\n$Jump Node Name: Exit\n");
    return text;
}

// Host and client alike: the same signatures, network variables and a
// countermeasure class for Alpha 2.
bool start_machine(GameHarness& game)
{
    // A mission load keeps the jump nodes and the HUD switches of the one
    // before.
    jump_node_clear_all();
    hud_set_draw(1);
    hud_set_messages_only(0);
    hud_max_targeting_range = 0;
    // The clean-up above must come before the load, since clearing afterwards would also remove
    // the mission's own jump nodes. What follows needs the loaded ships, waypoints and variables.
    if (!game.start(mission_with_jump_nodes())) {
        return false;
    }
    number_signatures();
    // Controls, ignored keys and training messages outlive a mission load.
    control_defaults_build();
    std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
    training_message_queue_clear();
    waypoint* wpt = waypoint_by_path_and_number("Patrol:2");
    if (wpt == nullptr) {
        return false;
    }
    // The waypoint is not in the ship registry, so it is numbered by hand. 900 keeps clear of the
    // blocks that start at 100, 300 and 700.
    Objects[wpt->get_objnum()].net_signature = 900;
    // Both machines need the same flag, as variables_state() prints the type along with the text.
    Sexp_variables[0].type |= SEXP_VARIABLE_NETWORK;
    Sexp_variables[1].type |= SEXP_VARIABLE_NETWORK;
    Ship_info[static_cast<std::size_t>(Ships[GameHarness::ship_index("Alpha 2")].ship_info_index)]
        .countermeasure_count = 10;
    // The banks start with values other than those the weapon and ammunition formulas set, for
    // instance 1 secondary round against 7, so that each of them has something to change.
    sexp_replay_test::arm_alpha2();
    return true;
}

template <typename F, std::size_t N>
std::string bits(const flagset<F, N>& flags)
{
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        // One character per flag in index order, so the position of a differing digit in a failure
        // message gives the flag's number.
        out += flags[static_cast<F>(i)] ? '1' : '0';
    }
    return out;
}

std::string number(float value)
{
    char text[32];
    // Three decimals hide differences too small to matter between host and client: 0.12341 and
    // 0.12344 both print as 0.123.
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    return text;
}

std::string ship_state(const char* name)
{
    const int shipnum = GameHarness::ship_index(name);
    if (shipnum < 0) {
        // A ship that was destroyed is an expected result, not an error: Beta 2 ends like this on
        // the host, and the client has to agree.
        return "absent";
    }
    const ship& s = Ships[shipnum];
    const object& obj = Objects[s.objnum];
    std::ostringstream out;
    // Gathers every property that the ship formulas touch into one text. A formula that changes
    // something else needs that property added here, or the test reports that it changes nothing.
    // Table indexes can be compared because both machines load the same mission and tables.
    out << "class " << s.ship_info_index << " team " << s.team << " ai " << Ai_info[s.ai_index].ai_class
        << " alt " << s.alt_class_name_index << " callsign " << s.callsign_index << " persona " << s.persona_index
        << " afterburner " << number(s.afterburner_fuel) << " countermeasures " << s.countermeasures_left << " ets "
        << s.ets_engine_index << s.ets_shield_index << s.ets_weapon_index << " colour " << s.team_color.c_str()
        << " flags " << bits(s.flags) << " object " << bits(obj.flags) << " velocity "
        << number(obj.phys_info.vel.x) << " " << number(obj.phys_info.vel.y) << " " << number(obj.phys_info.vel.z);
    const ship_weapon_state& w = s.weapons;
    for (int i = 0; i < w.num_primary_banks; ++i) {
        out << " primary " << w.primary_bank_weapons[i] << " " << w.primary_bank_ammo[i] << "/"
            << w.primary_bank_start_ammo[i];
    }
    for (int i = 0; i < w.num_secondary_banks; ++i) {
        out << " secondary " << w.secondary_bank_weapons[i] << " " << w.secondary_bank_ammo[i] << "/"
            << w.secondary_bank_start_ammo[i];
    }
    // The list is a ring whose head sits in the ship itself, so coming back to the head ends the
    // walk. The null check covers a ring that was never linked.
    for (const ship_subsys* ss = s.subsys_list.next; ss != nullptr && ss != &s.subsys_list; ss = ss->next) {
        out << " | " << ss->sub_name << " " << number(ss->current_hits) << " " << bits(ss->flags);
    }
    return out.str();
}

// A client's replay stores the value without marking the variable modified.
std::string variables_state()
{
    return std::string(Sexp_variables[0].text) + " " + std::to_string(Sexp_variables[0].type & ~SEXP_VARIABLE_MODIFIED) +
           " " + Sexp_variables[1].text + " " + std::to_string(Sexp_variables[1].type & ~SEXP_VARIABLE_MODIFIED);
}

std::string camera_state()
{
    camera* cam = camera_get_current().get_camera();
    if (cam == nullptr) {
        return "none";
    }
    vec3d pos;
    matrix orient;
    cam->compute_view(&pos, &orient);
    const object* target = cam->get_object_target();
    return std::string(cam->get_name()) + " at " + number(pos.x) + " " + number(pos.y) + " " + number(pos.z) +
           " facing " + number(orient.fvec.x) + " " + number(orient.fvec.y) + " " +
           number(orient.fvec.z) + " fov " + number(cam->current_fov()) + " sexp fov " + number(Sexp_fov) +
           " target " + (target != nullptr && target->type == OBJ_SHIP ? Ships[target->instance].ship_name : "-");
}

std::string subtitles_state()
{
    std::string out;
    for (const subtitle& s : Subtitles) {
        for (const std::string& line : s.lines) {
            out += line + "/";
        }
        out += " at " + std::to_string(s.text_position.x) + "," + std::to_string(s.text_position.y) + "; ";
    }
    return out;
}

std::string hud_state()
{
    return "shown " + std::to_string(hud_is_drawn()) + " messages only " + std::to_string(hud_messages_only()) +
           " range " + std::to_string(hud_max_targeting_range);
}

std::string jump_nodes_state()
{
    std::string out;
    // Portal exists only after the rename, so the text goes from Gate shown and Portal none to the
    // reverse. A client that added a node instead of renaming one would show both.
    for (const char* name : {"Gate", "Portal", "Exit"}) {
        const jump_node* node = jump_node_by_name(name);
        out += std::string(name) + (node == nullptr ? " none " : node->is_hidden() ? " hidden " : " shown ");
        if (node != nullptr) {
            const gr_color& colour = node->get_color();
            out += std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                   std::to_string(colour.blue) + "," + std::to_string(colour.alpha) + " ";
        }
    }
    return out;
}

std::string world_state()
{
    // Used without a null check: start_machine() has already refused a mission without this
    // waypoint.
    const waypoint* wpt = waypoint_by_path_and_number("Patrol:2");
    return "waypoint " + number(wpt->get_pos()->x) + " " + number(wpt->get_pos()->z) + " ambient " +
           std::to_string(The_mission.ambient_light_rgb) + " bars " + std::to_string(Cutscene_bar_flags);
}

std::string nav_state()
{
    std::string out;
    for (const NavPoint& nav : Navs) {
        // A slot without a name is not in use and is skipped.
        if (nav.name[0] == '\0') {
            continue;
        }
        out += std::string(nav.name) + " " + std::to_string(nav.flags) + " " + std::to_string(nav.waypoint_num) + " " +
               (nav.target_objnum >= 0 && Objects[nav.target_objnum].type == OBJ_SHIP
                    ? Ships[Objects[nav.target_objnum].instance].ship_name
                    : "-") +
               "; ";
    }
    return out;
}

std::string training_state()
{
    std::string out = "ignoring A " + std::to_string(Ignored_keys[FORWARD_THRUST]) + "; queued";
    for (int i = 0; i < Training_message_queue_count; ++i) {
        const training_message_queue& q = Training_message_queue[i];
        out += " " + std::to_string(q.num) + " at " + std::to_string(q.timestamp) + " for " + std::to_string(q.length);
    }
    return out;
}

std::string respawns_state()
{
    std::string out;
    for (const char* name : {"Alpha 1", "Raider"}) {
        out += std::string(name) + " " + std::to_string(GameHarness::parse_object_named(name)->respawns_used) + "; ";
    }
    return out;
}

std::string escort_state()
{
    std::string out;
    for (const char* name : {"Courier", "Gunship"}) {
        // The lookup result is used directly as an index, so neither ship may be destroyed by any
        // of the formulas.
        const ship& s = Ships[ship_name_lookup(name)];
        out += std::string(name) + " " + std::to_string(s.flags[Ship::Ship_Flags::Escort]) + " " +
               std::to_string(s.escort_priority) + "; ";
    }
    return out;
}

// What the formulas change, by name.
std::string state_of(const std::string& aspect)
{
    if (aspect == "nav points") {
        return nav_state();
    }
    if (aspect == "escort") {
        return escort_state();
    }
    if (aspect == "training") {
        return training_state();
    }
    if (aspect == "respawns") {
        return respawns_state();
    }
    // A test for the prefix; the rest after its 5 characters is the ship's name, so "ship Alpha 2"
    // reads the state of Alpha 2.
    if (aspect.rfind("ship ", 0) == 0) {
        return ship_state(aspect.c_str() + 5);
    }
    if (aspect == "variables") {
        return variables_state();
    }
    if (aspect == "camera") {
        return camera_state();
    }
    if (aspect == "subtitles") {
        return subtitles_state();
    }
    if (aspect == "hud") {
        return hud_state();
    }
    if (aspect == "jump nodes") {
        return jump_nodes_state();
    }
    // Whatever matches no name above ends here, not only "world". A misspelt aspect in the table
    // would therefore compare the wrong state without an error.
    return world_state();
}

// A formula of an operator whose records a client replays, and the aspect
// of the world it changes.
struct recording_row {
    const char* formula;
    const char* aspect;
};

const std::vector<recording_row>& recording_rows()
{
    // Order matters, because all rows run on one host before any state is taken. Nav Gone is added
    // and then deleted, so the final text must lack it, while Nav A and Nav S still make the nav
    // points differ from a fresh load. Rows that share an aspect are checked by their combined
    // result, so the formula named in a failure need not be the one at fault.
    static const std::vector<recording_row> rows = {
        {"( ship-invisible \"Alpha 2\" )", "ship Alpha 2"},
        {"( shields-off \"Courier\" )", "ship Courier"},
        {"( ship-stealthy \"Gunship\" )", "ship Gunship"},
        {"( ship-targetable-as-bomb \"Cargo 1\" )", "ship Cargo 1"},
        {"( alter-ship-flag \"kamikaze\" ( true ) ( false ) \"Alpha 2\" )", "ship Alpha 2"},
        {"( ship-change-alt-name \"Heavy Wedge\" \"Alpha 2\" )", "ship Alpha 2"},
        {"( ship-change-callsign \"Ace\" \"Alpha\" )", "ship Alpha 1"},
        {"( lock-primary-weapon \"Alpha 2\" )", "ship Alpha 2"},
        {"( lock-afterburner \"Gunship\" )", "ship Gunship"},
        {"( set-num-countermeasures \"Alpha 2\" 4 )", "ship Alpha 2"},
        {"( set-secondary-weapon \"Alpha 2\" 1 \"Lancet\" 4 6 )", "ship Alpha 2"},
        {"( set-primary-weapon \"Alpha 2\" 0 \"Mass Driver#Sample\" 9 12 )", "ship Alpha 2"},
        {"( set-primary-ammo \"Alpha 2\" 1 30 40 )", "ship Alpha 2"},
        {"( set-secondary-ammo \"Alpha 2\" 0 7 )", "ship Alpha 2"},
        {"( set-object-speed-y \"Alpha 2\" 12 )", "ship Alpha 2"},
        {"( set-object-speed-x \"Alpha 2\" 5 )", "ship Alpha 2"},
        {"( set-object-speed-z \"Alpha 2\" 7 )", "ship Alpha 2"},
        {"( friendly-stealth-invisible \"Gunship\" )", "ship Gunship"},
        {"( set-ets-values 4 4 4 \"Alpha 2\" )", "ship Alpha 2"},
        {"( set-afterburner-energy 40 \"Alpha 2\" )", "ship Alpha 2"},
        {"( change-iff \"Hostile\" \"Courier\" )", "ship Courier"},
        {"( change-ai-class \"Ace\" \"Alpha 2\" )", "ship Alpha 2"},
        {"( change-ship-class \"Fixture Wedge Mk2\" \"Beta 1\" )", "ship Beta 1"},
        {"( change-team-color \"Green\" 0 \"Alpha 2\" )", "ship Alpha 2"},
        {"( ship-subsys-untargetable \"Gunship\" \"radar\" )", "ship Gunship"},
        {"( ship-subsys-no-replace \"Gunship\" \"radar\" )", "ship Gunship"},
        {"( ship-subsys-no-live-debris \"Gunship\" \"radar\" )", "ship Gunship"},
        {"( ship-subsys-vanish \"Gunship\" \"radar\" )", "ship Gunship"},
        {"( change-subsystem-name \"Gunship\" \"Eye\" \"radar\" )", "ship Gunship"},
        {"( destroy-subsys-instantly \"Gunship\" \"turret01\" )", "ship Gunship"},
        {"( set-persona \"Wingman 1\" \"Courier\" )", "ship Courier"},
        {"( destroy-instantly \"Beta 2\" )", "ship Beta 2"},
        {"( modify-variable @Counter[0] 17 )", "variables"},
        {"( modify-variable \"@Leader[Alpha 1]\" \"Raider\" )", "variables"},
        {"( set-camera-position 1 2 3 )", "camera"},
        {"( set-camera-facing 110 20 30 )", "camera"},
        {"( set-camera-rotation 10 20 30 )", "camera"},
        {"( set-camera-fov 60 )", "camera"},
        {"( set-fov 75 )", "camera"},
        {"( set-camera-target \"Gunship\" )", "camera"},
        {"( show-subtitle-text \"Plain words\" 10 20 ( false ) ( false ) 1000 )", "subtitles"},
        {"( hud-disable 1 )", "hud"},
        {"( hud-disable-except-messages 1 )", "hud"},
        {"( hud-set-max-targeting-range 3000 )", "hud"},
        {"( set-jumpnode-name \"Gate\" \"Portal\" )", "jump nodes"},
        {"( hide-jumpnode \"Exit\" )", "jump nodes"},
        {"( set-jumpnode-color \"Exit\" 300 -5 20 128 )", "jump nodes"},
        {"( set-object-position \"Patrol:2\" 9 8 7 )", "world"},
        {"( set-ambient-light 300 128 -1 )", "world"},
        {"( set-cutscene-bars 500 )", "world"},
        {"( add-nav-waypoint \"Nav A\" \"Patrol\" 2 )", "nav points"},
        {"( add-nav-ship \"Nav S\" \"Gunship\" )", "nav points"},
        {"( add-nav-ship \"Nav Gone\" \"Courier\" )", "nav points"},
        {"( del-nav \"Nav Gone\" )", "nav points"},
        {"( add-remove-escort \"Courier\" 5 )", "escort"},
        {"( ignore-key 3 \"A\" \"Z\" )", "training"},
        {"( training-msg \"Welcome\" \"Welcome\" 2 5 )", "training"},
        {"( set-respawns 2 \"Alpha 1\" \"Raider\" )", "respawns"},
    };
    return rows;
}

// Every operator whose records a client replays, run on a host: the client's
// fresh load differs from the host in the aspect, and matches it once the
// host's packets are handled.
TEST(ReplayEndToEnd, ClientsMatchTheHostAfterItsPackets)
{
    using row = recording_row;
    const std::vector<row>& rows = recording_rows();
    const screen_size screen(1920, 1080);

    std::vector<std::vector<ubyte>> packets;
    std::vector<std::string> host_states;
    {
        // The game's state is global, so host and client cannot exist side by side. The host lives
        // in this block; only its packets and state texts are carried out of it.
        GameHarness host;
        ASSERT_TRUE(start_machine(host)) << host.load_log();
        host.set_multiplayer_host(true);
        Current_sexp_network_packet.reset();
        for (const row& r : rows) {
            const FormulaEvaluation e = host.evaluate(r.formula);
            EXPECT_TRUE(e.error.empty()) << r.formula << ": " << e.error;
            EXPECT_FALSE(e.records.empty()) << r.formula;
        }
        // A second loop on purpose: the client replays everything before it is compared, so the
        // host's states must also be those after the last formula.
        for (const row& r : rows) {
            host_states.push_back(state_of(r.aspect));
        }
        // Takes the packets already sent together with the records still buffered, and so has to
        // come before the reset two lines on, which empties the buffer.
        packets = host.sexp_packets_and_buffer();
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        subtitles_clear();
    }

    GameHarness client;
    ASSERT_TRUE(start_machine(client)) << client.load_log();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Without this difference the comparison at the end would also pass for a client that
        // replayed nothing.
        EXPECT_NE(state_of(rows[i].aspect), host_states[i]) << rows[i].formula << " changes nothing on the host";
    }
    client.set_multiplayer_client();
    static const std::vector<std::vector<ubyte>>* Packets = nullptr;
    Packets = &packets;
    sexp_set_operator_handler(OP_DO_NOTHING, [](int, int, int) {
        // Packets go in the order they were sent, since later records build on earlier ones, such
        // as the deletion of a nav point.
        for (const std::vector<ubyte>& packet : *Packets) {
            multi_handle_sexp_packet(packet.data(), static_cast<int>(packet.size()));
        }
        return SEXP_TRUE;
    });
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    // A record the host wrote must be read completely and recognised; a replay that reads fewer or
    // other items than its operator writes shows up here as a warning.
    EXPECT_TRUE(e.warnings.empty()) << joined(e.warnings);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(state_of(rows[i].aspect), host_states[i]) << rows[i].formula;
    }
    client.set_multiplayer_host(false);
    Current_sexp_network_packet.reset();
    subtitles_clear();
    control_defaults_build();
    std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
    training_message_queue_clear();
}

// ---- Two machines ----
// The same operators run on a master process; a client process, with its own
// load of the fixture, replays what reaches it as PKT_SEXP over loopback. Both
// run their multiplayer frames on the real clock; every wait is bounded, and
// the client ends itself after 60 s whatever happens.

// The transport on ::ffff:127.0.0.1 at a port the system picks; its address.
net_address start_loopback_transport()
{
    // Any transport from an earlier test is closed first. The bytes set here form the IPv4
    // loopback address in its IPv6-mapped form.
    vlnet_close();
    net_address where;
    where.addr[10] = 0xFF;
    where.addr[11] = 0xFF;
    where.addr[12] = 127;
    where.addr[15] = 1;
    if (!vlnet_init(&where)) {
        return net_address();
    }
    // Asked for after opening, because only then is the port known. A failed start returns an
    // empty address instead, which the master's test recognises by port 0.
    return vlnet_local_address();
}

void seat(int index, short id, const net_address& addr, int flags)
{
    net_player_record& np = Net_players[index];
    // The whole record is cleared first, so no socket or buffered bytes of an earlier player
    // remain in the slot.
    np = net_player_record();
    np.flags = NETINFO_FLAG_CONNECTED | flags;
    np.player_id = id;
    np.p_info.addr = addr;
}

// Both machines in mission: the master at record 0, the client at record 1.
void seat_game(const net_address& master, const net_address& client, bool local_is_master)
{
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    seat(0, 40, master, NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST);
    seat(1, 41, client, 0);
    // The only difference between the two machines: both hold the same two records with ids 40 and
    // 41, and this pointer says which of them is their own.
    Net_player = &Net_players[local_is_master ? 0 : 1];
    Netgame = netgame_info();
    Netgame.server = &Net_players[0];
    Netgame.host = &Net_players[0];
    Netgame.server_addr = master;
    Netgame.game_state = NG_STATE_IN_MISSION;
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    // Cleared before registering, so that the set of handlers does not depend on what an earlier
    // test registered.
    multi_clear_packet_handlers();
    multi_register_game_packet_handlers();
}

[[noreturn]] void run_client(int report_fd, int command_fd)
{
    // The default action of the alarm signal ends the process, so a client that hangs cannot
    // outlive the test run for long.
    alarm(60);
    GameHarness client;
    if (!start_machine(client)) {
        // Each failure has its own exit status, which the master prints at the end: 2 for the
        // load, 4 for a missing go, 5 for no socket. _exit is used since a forked child should not
        // run the parent's exit handlers or flush its copied output buffers.
        _exit(2);
    }
    const net_address own = start_loopback_transport();
    // The exchange over the pipes goes: the client's port, then "go" with the master's port,
    // "connected", any command once the formulas have run, and last one line of state per row.
    // Both sides block on these steps, so a new one has to be added to both.
    write_pipe_line(report_fd, std::to_string(own.port));
    const std::string go = read_pipe_line(command_fd, 30000);
    if (go.rfind("go ", 0) != 0) {
        _exit(4);
    }
    // Both transports use the loopback address, so only the port differs. In a line like "go
    // 40123" it starts at character 3.
    net_address master = own;
    master.port = static_cast<ushort>(std::stoi(go.substr(3)));
    seat_game(master, own, false);
    int socket = -1;
    vlnet_rel_connect_to_server(&socket, &master);
    if (socket < 0) {
        _exit(5);
    }
    Net_player->reliable_socket = socket;
    write_pipe_line(report_fd, "connected");
    std::string command;
    multi_frames_until_ms(
        [&] {
            // A wait of 0 ms returns at once, so the frames go on receiving and replaying packets
            // while the command is awaited.
            command = read_pipe_line(command_fd, 0);
            return !command.empty();
        },
        30000);
    // What is still on its way arrives meanwhile.
    multi_frames_until_ms([] { return false; }, 500);
    // One line for each row in table order, which the master matches by position. No other output
    // may go into this pipe from here on.
    for (const recording_row& r : recording_rows()) {
        write_pipe_line(report_fd, state_of(r.aspect));
    }
    vlnet_close();
    _exit(0);
}

TEST(ReplayEndToEnd, AClientProcessMatchesTheMasterThroughItsPackets)
{
    // Set before the fork, so the client process inherits the same size.
    const screen_size screen(1920, 1080);
    // The client forks before the master loads its mission: each machine
    // loads its own.
    ForkedMachine forked;
    ASSERT_TRUE(forked.start([&](int report, int command) { run_client(report, command); }));

    GameHarness host;
    ASSERT_TRUE(start_machine(host)) << host.load_log();
    const net_address master = start_loopback_transport();
    ASSERT_NE(master.port, 0);
    // The long limit covers the client's whole mission load, which happens before it opens its
    // transport.
    const std::string port = read_pipe_line(forked.report(), 30000);
    ASSERT_FALSE(port.empty());
    net_address client_addr = master;
    client_addr.port = static_cast<ushort>(std::stoi(port));
    seat_game(master, client_addr, true);
    write_pipe_line(forked.command(), "go " + std::to_string(master.port));
    std::string connected;
    EXPECT_TRUE(multi_frames_until_ms(
        [&] {
            // Read only until the first line has come. Both conditions are needed: the client's
            // word that it has a socket, and the master's own socket for record 1, without which
            // there is no reliable connection to send the records over.
            if (connected.empty()) {
                connected = read_pipe_line(forked.report(), 0);
            }
            return connected == "connected" && Net_players[1].reliable_socket >= 0;
        },
        20000));

    Current_sexp_network_packet.reset();
    std::vector<std::string> host_states;
    for (const recording_row& r : recording_rows()) {
        const FormulaEvaluation e = host.evaluate(r.formula);
        EXPECT_TRUE(e.error.empty()) << r.formula << ": " << e.error;
        EXPECT_FALSE(e.records.empty()) << r.formula;
    }
    // Taken before any further frame runs, so the texts show the formulas' effect and not what the
    // game does with it afterwards.
    for (const recording_row& r : recording_rows()) {
        host_states.push_back(state_of(r.aspect));
    }
    // The frames send the records still buffered, and the reliable layer
    // delivers them.
    multi_frames_until_ms([] { return false; }, 1000);
    EXPECT_FALSE(host.sexp_packets_sent().empty());
    EXPECT_EQ(Current_sexp_network_packet.packet_size, 0) << "the frame sent what was buffered";
    write_pipe_line(forked.command(), "report");
    std::vector<std::string> client_states;
    multi_frames_until_ms(
        [&] {
            const std::string line = read_pipe_line(forked.report(), 0);
            if (!line.empty()) {
                // At most one line is taken in each round, and frames continue in between. The
                // wait ends once there are as many lines as rows.
                client_states.push_back(line);
            }
            return client_states.size() == recording_rows().size();
        },
        20000);
    ASSERT_EQ(client_states.size(), recording_rows().size());
    for (std::size_t i = 0; i < client_states.size(); ++i) {
        std::string expected = host_states[i];
        // A state travels as a single line, so line breaks in the host's text are compared as
        // spaces.
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        EXPECT_EQ(client_states[i], expected) << recording_rows()[i].formula;
    }

    const int status = forked.finish(5000);
    // The status is in the form of waitpid. A client ended by its alarm did not exit normally and
    // fails here, as does one that left with 2, 4 or 5.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    vlnet_close();
    for (net_player_record& np : Net_players) {
        np = net_player_record();
    }
    // Its server and host pointers refer to the player records emptied above, so it is reset along
    // with them.
    Netgame = netgame_info();
    multi_clear_packet_handlers();
    host.set_multiplayer_host(false);
    subtitles_clear();
    control_defaults_build();
    std::fill(std::begin(Ignored_keys), std::end(Ignored_keys), 0);
    training_message_queue_clear();
}

} // namespace
