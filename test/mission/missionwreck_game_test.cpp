// Ships destroyed before the mission began, in the game harness: the ship
// is gone and recorded as destroyed, and its hull debris lies where it has
// drifted since, never to expire; a docked leader goes alone.
#include "game_harness.h"

#include "debris/debris.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "modelwriter.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "samples.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kest::testing::GameHarness;

namespace {

// The sample wedge with two loose hull pieces.
std::string wreck_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    for (const char* name : {"debris01", "debris02"}) {
        modelwriter::Submodel sm;
        sm.name = name;
        sm.parent = -1;
        sm.offset = {0.0f, 0.0f, model.debris.empty() ? 6.0f : -6.0f};
        sm.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        model.submodels.push_back(sm);
        model.debris.push_back(static_cast<int>(model.submodels.size()) - 1);
    }
    return modelwriter::encode(model);
}

const char* const Wreck_table = "#Ship Classes\n"
                                "$Name: Wreck Wedge\n"
                                "$POF file: wreck.pof\n"
                                "$Detail distance: (0)\n"
                                "$Max Velocity: 0.0, 0.0, 40.0\n"
                                "$Rotation Time: 3.0, 3.0, 3.0\n"
                                "$Shields: 100\n"
                                "$Hitpoints: 200\n"
                                "$Flags: ( \"cruiser\" )\n"
                                "#End\n";

// The fixture mission with the Courier, leader of the docked pair, of the
// wreck class and destroyed 30 seconds before the mission began.
std::string mission_with_wrecked_courier()
{
    std::string text = GameHarness::fixture_mission();
    const std::size_t courier = text.find("$Name: Courier");
    const std::string wedge = "$Class: Fixture Wedge\n";
    text.replace(text.find(wedge, courier), wedge.size(), "$Class: Wreck Wedge\n");
    const std::string dock = "$Dockee Point: topdock\n";
    const std::size_t at = text.find(dock, courier) + dock.size();
    text.insert(at, "+Destroy At: 30\n");
    return text;
}

std::vector<const debris*> pieces_of(int signature)
{
    std::vector<const debris*> found;
    for (const debris& db : Debris) {
        if ((db.flags & DEBRIS_USED) && db.objnum >= 0 && db.source_ship_value == signature) {
            found.push_back(&db);
        }
    }
    return found;
}

} // namespace

TEST(MissionWrecks, AShipDestroyedBeforeTheMissionLeavesDebrisThatNeverExpires)
{
    GameHarness game;
    game.put_file("data/tables/wreck-shp.tbm", Wreck_table);
    game.put_file("data/models/wreck.pof", wreck_model());
    ASSERT_TRUE(game.start(mission_with_wrecked_courier())) << game.load_log();

    parse_object* courier = GameHarness::parse_object_named("Courier");
    ASSERT_NE(courier, nullptr);
    ASSERT_NE(courier->ship_object, nullptr);
    const int signature = courier->ship_object->signature;
    EXPECT_TRUE(courier->ship_object->flags[Object::Object_Flags::Should_be_dead]);
    // Made alone: its dock partner still waits, and nothing docked to it.
    EXPECT_EQ(GameHarness::ship_index("Cargo 1"), -1);
    EXPECT_TRUE(parse_object_in_arrival_list(GameHarness::parse_object_named("Cargo 1")));
    EXPECT_FALSE(object_is_docked(courier->ship_object));

    // Recorded as destroyed; the registry no longer leads to the ship.
    const int exited = exited_ship_index_by_name("Courier");
    ASSERT_GE(exited, 0);
    EXPECT_TRUE(Exited_ship_list[static_cast<std::size_t>(exited)].flags[Ship::Exit_Flags::Destroyed]);
    const ship_registry_record* record = ship_registry_find("Courier");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, Registry_exited);
    EXPECT_EQ(record->objp, nullptr);
    EXPECT_EQ(record->exited_index, exited);

    // Both hull pieces, never expiring and not counted among those that do,
    // have flown for 30 seconds from where the ship stood (its centre, give
    // or take the pieces' offsets); no piece speeds up on its own.
    const vec3d wreck_pos = {40.0f, 20.0f, 100.0f};
    std::vector<const debris*> pieces = pieces_of(signature);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Debris_expire_count, 0);
    for (const debris* db : pieces) {
        EXPECT_EQ(db->is_hull, 1);
        EXPECT_NE(db->flags & DEBRIS_NEVER_EXPIRE, 0);
        EXPECT_EQ(db->flags & DEBRIS_EXPIRE, 0);
        EXPECT_FLOAT_EQ(db->lifeleft, -1.0f);
        const object& piece = Objects[db->objnum];
        const float speed = vm_vec_mag(&piece.phys_info.vel);
        EXPECT_GT(speed, 1.0f);
        EXPECT_GT(vm_vec_dist(&piece.pos, &wreck_pos), 30.0f * speed - 7.0f) << speed;
    }

    // The ship's object goes with the first frame; the wreck stays.
    game.step();
    EXPECT_EQ(GameHarness::ship_index("Courier"), -1);
    EXPECT_EQ(GameHarness::ship_object("Courier"), nullptr);
    game.run_until(10.0f);
    EXPECT_EQ(pieces_of(signature).size(), 2u);
}
