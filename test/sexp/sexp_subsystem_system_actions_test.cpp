// Random subsystem strengths, submodel animations and subsystem names in the
// game harness, with the name record replayed on a fresh load.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_subsystem_system_actions.h"
#include "sexp/sexp_types.h"

#include "network/multi_sexp.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// Looks the ship up afresh on each call, so the same name gives the host's subsystem in one game
// and the client's in the next. Don't keep the pointer from one harness to another.
ship_subsys* gunship_subsystem(const char* name)
{
    return ship_subsystem_by_name(&Ships[GameHarness::ship_index("Gunship")], name);
}

// Needs a max_hits above zero; a subsystem with 45 of 150 hits gives 30.
float percent_of(const ship_subsys* ss)
{
    return ss->current_hits / ss->max_hits * 100.0f;
}

using SubsystemSystems = sexp_game_test::OwnGameActions;

TEST_F(SubsystemSystems, RandomStrengthsStayInTheRangeGiven)
{
    ship_subsys* radar = gunship_subsystem("radar");
    ship_subsys* turret = gunship_subsystem("turret01");
    ASSERT_NE(radar, nullptr);
    ASSERT_NE(turret, nullptr);

    // The same low and high: every subsystem not left out at that percent.
    run("( subsys-set-random \"Gunship\" 30 30 \"radar\" )");
    // The radar is named as an exception, so it keeps the full strength it started with. The run
    // below without exceptions brings it to 30 too, which shows that the name alone held it back.
    EXPECT_FLOAT_EQ(percent_of(radar), 100.0f);
    EXPECT_NEAR(percent_of(turret), 30.0f, 0.01f);
    run("( subsys-set-random \"Gunship\" 30 30 )");
    EXPECT_NEAR(percent_of(radar), 30.0f, 0.01f);

    // The range is kept within 0 and 100 before it is checked.
    for (int i = 0; i < 20; ++i) {
        // The high of 150 is cut to 100, leaving 95 to 100. One draw could land there by chance,
        // hence twenty.
        run("( subsys-set-random \"Gunship\" 95 150 )");
        EXPECT_GE(percent_of(turret), 94.99f);
        EXPECT_LE(percent_of(turret), 100.01f);
    }
    struct invalid_case {
        const char* text;
        const char* warning;
    };
    // The low end is raised to 0, but a negative high end stays as it is: -20 and -5 become 0 and
    // -5, a low above its high, which is refused like 60 and 50.
    const std::vector<invalid_case> cases = {
        {"( subsys-set-random \"Gunship\" 60 50 )", "subsys-set-random was passed an invalid range (60 ... 50)!"},
        {"( subsys-set-random \"Gunship\" -20 -5 )", "subsys-set-random was passed an invalid range (0 ... -5)!"},
    };
    for (const invalid_case& c : cases) {
        SCOPED_TRACE(c.text);
        const float radar_before = radar->current_hits;
        const float turret_before = turret->current_hits;
        const FormulaEvaluation e = run(c.text);
        EXPECT_TRUE(e.warned(c.warning));
        // Compared exactly, without a tolerance, because a refused call must not write the
        // strengths at all.
        EXPECT_EQ(radar->current_hits, radar_before);
        EXPECT_EQ(turret->current_hits, turret_before);
    }
}

TEST_F(SubsystemSystems, SubmodelAnimationArgumentsAreChecked)
{
    struct warning_case {
        const char* text;
        const char* warning;
    };
    // Each text spoils a single argument and keeps the others valid, so that its warning can only
    // come from the check meant.
    const std::vector<warning_case> cases = {
        {"( trigger-submodel-animation \"Gunship\" \"initial\" 0 0 )", "Direction is 0; it must be 1 or -1!"},
        {"( trigger-submodel-animation \"Gunship\" \"no-such-kind\" 0 1 )",
            "Unable to match animation type \"no-such-kind\"!"},
        {"( trigger-submodel-animation \"Gunship\" \"initial\" 0 1 ( false ) \"engine\" )",
            "Subsystem \"engine\" not found on ship \"Gunship\"!"},
    };
    for (const warning_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(run(c.text).warned(c.warning));
    }
    // Well formed: no warning, whether or not a trigger answers.
    EXPECT_TRUE(run("( trigger-submodel-animation \"Gunship\" \"initial\" 0 -1 ( true ) \"turret01\" )")
                    .warnings.empty());
}

// Global because an operator handler is a plain function taking three ints and can't carry the
// records itself.
std::vector<sexp_network_record> Replayed_records;

// Stands in for an operator during an evaluation, so that warnings raised by the replay end up in
// that evaluation's result. Records of other operators are skipped.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        const std::vector<ubyte> bytes = sexp_replay_test::packet_of(record);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        if (Current_sexp_network_packet.get_next_operator() == OP_CHANGE_SUBSYSTEM_NAME) {
            multi_sexp_change_subsystem_name_replay();
        }
    }
    return SEXP_TRUE;
}

// A formula's text holds at most 31 characters; a record may carry more.
TEST(SubsystemNameReplay, ClientsShowTheHostsNamesCutToThirtyOneCharacters)
{
    const std::string name(31, 'N');
    std::vector<sexp_network_record> records;
    {
        // The host lives only in this block, so its game is gone before the client's starts; the
        // records are copied out first.
        GameHarness host;
        ASSERT_TRUE(host.start()) << host.load_log();
        sexp_replay_test::number_signatures();
        host.set_multiplayer_host(true);
        const FormulaEvaluation e = host.evaluate(
            "( change-subsystem-name \"Gunship\" \"" + name + "\" \"radar\" \"no such part\" )");
        EXPECT_TRUE(e.error.empty()) << e.error;
        EXPECT_EQ(std::string(gunship_subsystem("radar")->sub_name), name);
        // Later lines index the first record, so a wrong count must stop the test. Its items come
        // to 2 + 33 + 7 = 42 bytes; "no such part" would have added 14 more.
        ASSERT_EQ(e.records.size(), 1u);
        // Ship, the name, and only the subsystems found.
        EXPECT_EQ(e.records[0].items.size(), 2u + (2u + 31u) + (2u + 5u));
        records = e.records;
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
    }

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    sexp_replay_test::number_signatures();
    // The same ship, a 40-character name and the turret.
    sexp_network_record longer{OP_CHANGE_SUBSYSTEM_NAME, {}};
    // Appends a text as its length in two bytes, low byte first, then its characters without a
    // terminator: 40 characters start with 40, 0.
    const auto text = [&longer](const std::string& t) {
        longer.items.push_back(static_cast<ubyte>(t.size() & 0xFF));
        longer.items.push_back(static_cast<ubyte>(t.size() >> 8));
        longer.items.insert(longer.items.end(), t.begin(), t.end());
    };
    // This assignment replaces all items, so it has to come before the texts are appended. The
    // ship's two bytes are taken from the host's record.
    longer.items = {records[0].items[0], records[0].items[1]};
    text(std::string(40, 'L'));
    text("turret01");
    records.push_back(longer);

    Replayed_records = records;
    sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
    const FormulaEvaluation e = client.evaluate("( do-nothing )");
    sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
    Replayed_records.clear();
    EXPECT_TRUE(e.warnings.empty());
    EXPECT_EQ(std::string(gunship_subsystem("radar")->sub_name), name);
    // The turret is named after the 40 characters, so finding it also shows that the replay read
    // past the whole name, not just the 31 it kept.
    EXPECT_EQ(std::string(gunship_subsystem("turret01")->sub_name), std::string(31, 'L'));
}

} // namespace
