// Subsystems of created ships and class changes: name matching, type
// strengths, turret flag checks, and a ship turned into another class in the
// editor and in a mission.
#include "ship_test_fixture.h"

#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"

#include "ai/ai.h"
#include "globalincs/switches.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "object/object.h"
#include "samples.h"

#include <cstring>
#include <string>

using kest::testing::LogCapture;
using ship_testing::ShipWorldTest;

namespace {

const matrix Identity = vmd_identity_matrix;
const vec3d Origin = vmd_zero_vector;

// The sample wedge with further subsystem submodels.
modelwriter::Model wedge_with(std::initializer_list<const char*> names)
{
    // New submodels are appended after those of the sample, so their indices follow on from the
    // sample's own. Tests that refer to a submodel by number depend on this order.
    modelwriter::Model model = modelwriter::sample_wedge();
    float x = -6.0f;
    for (const char* name : names) {
        modelwriter::Submodel sub;
        sub.name = name;
        sub.properties = "$special=subsystem";
        sub.parent = 0;
        // The boxes are one unit wide and their centers three units apart, so neighbors do not
        // overlap.
        sub.offset = {x, 0.0f, -9.0f};
        sub.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        model.submodels.push_back(sub);
        x += 3.0f;
    }
    return model;
}

class ShipChangeTest : public ShipWorldTest {
protected:
    // A fatal failure in the fixture's loader ends only this helper, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE again to stop themselves.
    void load(const std::string& table, const std::vector<std::pair<std::string, modelwriter::Model>>& models)
    {
        ASSERT_NO_FATAL_FAILURE(load_ship_tables(table, models));
    }

    // Returns the index into Ships. A fatal assertion needs a function returning void, so the
    // class check here is a plain expectation and the tests assert on the returned index.
    int create(const char* class_name)
    {
        const int ship_class = ship_info_lookup(class_name);
        EXPECT_GE(ship_class, 0) << class_name;
        return ship_create(&Identity, &Origin, ship_class);
    }
};

// The differences between the classes drive the tests: 500 against 2000 hitpoints, three
// subsystems against two, and "engines" against "engine", which match as names.
const char* const Two_classes = "#Ship Classes\n"
                                "$Name: Twin Wedge\n"
                                "$POF file: twin.pof\n"
                                "$Detail distance: (0)\n"
                                "$Hitpoints: 500\n"
                                "$Subsystem: engines, 10, 0.0\n"
                                "$Subsystem: engines2, 10, 0.0\n"
                                "$Subsystem: radar, 10, 0.0\n"
                                "\n"
                                "$Name: Cruiser Wedge\n"
                                "$POF file: cruiser.pof\n"
                                "$Detail distance: (0)\n"
                                "$Hitpoints: 2000\n"
                                "$Subsystem: engine, 20, 0.0\n"
                                "$Subsystem: radar, 10, 0.0\n"
                                "#End\n";

// The file names have to agree with the POF lines of the class table above, and the submodel names
// with its engine lines.
std::vector<std::pair<std::string, modelwriter::Model>> two_models()
{
    return {{"twin.pof", wedge_with({"engines", "engines2"})}, {"cruiser.pof", wedge_with({"engine"})}};
}

TEST(SubsystemNames, OneTrailingSIsIgnored)
{
    struct name_case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Case is ignored and one final s may be missing on either side. In "engines2" the s is not at
    // the end, so it counts. An s standing alone is not reduced to an empty name, which is why it
    // differs from "".
    const name_case cases[] = {
        {"engine", "Engines", true},
        {"ENGINES", "engine", true},
        {"engine", "engines2", false},
        {"engine", "engin", false},
        {"", "", true},
        {"", "s", false},
        {"radars", "radar", true},
        {"s", "S", true},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(subsystem_name_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST_F(ShipChangeTest, EngineStrengthCountsEachEngineAtLeastAFraction)
{
    ASSERT_NO_FATAL_FAILURE(load(Two_classes, two_models()));
    // Turns off the editor state, so that the ship is created as it would be in a mission.
    Kest_running = false;
    const int n = create("Twin Wedge");
    ASSERT_GE(n, 0);
    ship* shipp = &Ships[n];
    // The table calls it "engines"; the lookup finds it through the name rule with the optional s.
    ship_subsys* engines = ship_subsystem_by_name(shipp, "engine");
    ship_subsys* engines2 = ship_subsystem_by_name(shipp, "engines2");
    ASSERT_NE(engines, nullptr);
    ASSERT_NE(engines2, nullptr);
    EXPECT_EQ(ship_subsystem_index_by_name(shipp, "Engine"), 0);
    EXPECT_EQ(ship_subsystem_index(engines2, shipp->objnum), 1);
    // Indices of zero and up count the subsystems in table order, so 2 is the third one.
    EXPECT_EQ(ship_get_indexed_subsys(shipp, 2), ship_subsystem_by_name(shipp, "radar"));

    // Hits are written directly here, so the totals must be recomputed before the strength is
    // read. The damaged engine counts as 0.15 instead of 0.1: (0.15 + 1) / 2 = 0.575, where a
    // plain average would give 0.55.
    engines->current_hits = engines->max_hits * 0.1f;
    ship_recompute_subsystem_totals(shipp);
    EXPECT_NEAR(ship_subsystem_type_strength(shipp, SUBSYSTEM_ENGINE), 0.575f, 1e-5f);
    EXPECT_FLOAT_EQ(ship_subsystem_type_strength(shipp, SUBSYSTEM_SENSORS), 1.0f);

    // An engine left out of the totals is left out of the strength too.
    engines->current_hits = engines->max_hits * 0.5f;
    engines2->flags.set(Ship::Subsystem_Flags::No_aggregate);
    ship_recompute_subsystem_totals(shipp);
    // Only the first engine counts now, so the result is 0.5; with both it would be 0.75.
    EXPECT_FLOAT_EQ(ship_subsystem_type_strength(shipp, SUBSYSTEM_ENGINE), 0.5f);

    // With every engine gone the ship is disabled, and no engine is offered.
    engines->current_hits = 0.0f;
    ship_recompute_subsystem_totals(shipp);
    // The second engine still has its hits, but it is outside the totals and cannot keep the ship
    // from being disabled.
    EXPECT_TRUE(shipp->flags[Ship::Ship_Flags::Disabled]);
    const int warnings = warning_count;
    // A negative index asks for a subsystem of that type instead of a position. Finding none gives
    // null and no warning, as the unchanged count shows.
    EXPECT_EQ(ship_get_indexed_subsys(shipp, -SUBSYSTEM_ENGINE), nullptr);
    EXPECT_EQ(warning_count, warnings);
}

TEST_F(ShipChangeTest, SalvoOnAOnePointTurretIsDroppedOnce)
{
    modelwriter::Model model = wedge_with({"turret01", "turret01a"});
    modelwriter::Turret turret;
    // The sample wedge's own submodels come first, so the two added ones are 2 and 3: the base and
    // its gun.
    turret.base = 2;
    turret.gun = 3;
    // Salvo mode needs at least two firing points; a single one brings up the warning.
    turret.firing_points = {{0.0f, 0.5f, 0.0f}};
    model.gun_turrets = {turret};
    ASSERT_NO_FATAL_FAILURE(load("#Ship Classes\n"
                                 "$Name: Turret Wedge\n"
                                 "$POF file: turret.pof\n"
                                 "$Detail distance: (0)\n"
                                 "$Subsystem: turret01, 10, 1.0\n"
                                 "$Flags: ( \"salvo mode\" )\n"
                                 "#End\n",
                                 {{"turret.pof", model}}));
    const int ship_class = ship_info_lookup("Turret Wedge");
    ASSERT_GE(ship_class, 0);
    LogCapture log;
    const int warnings = warning_count;
    ASSERT_GE(ship_create(&Identity, &Origin, ship_class), 0);
    const std::string text = log.text();
    EXPECT_EQ(warning_count, warnings + 1) << text;
    EXPECT_NE(text.find("less than two firingpoints"), std::string::npos) << text;
    // A second ship of the same class adds no warning, so what the first creation dropped stays
    // dropped.
    ASSERT_GE(ship_create(&Identity, &Origin, ship_class), 0);
    EXPECT_EQ(warning_count, warnings + 1);
}

// The model instance is the witness: a change that went through would replace it, so the same
// number and a live instance show that nothing was rebuilt.
TEST_F(ShipChangeTest, ChangingToTheSameClassChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(load(Two_classes, two_models()));
    const int n = create("Twin Wedge");
    ASSERT_GE(n, 0);
    const int instance = Ships[n].model_instance_num;
    change_ship_type(n, Ships[n].ship_info_index, 0);
    EXPECT_EQ(Ships[n].model_instance_num, instance);
    EXPECT_NE(model_instance_get(instance), nullptr);
}

TEST_F(ShipChangeTest, EditorChangeKeepsPercentagesAndDropsTheOldInstance)
{
    ASSERT_NO_FATAL_FAILURE(load(Two_classes, two_models()));
    const int n = create("Twin Wedge");
    ASSERT_GE(n, 0);
    // Slots without an instance are null, so the size of the list would not tell how many are
    // alive.
    const auto live_instances = [] {
        int count = 0;
        for (const auto& pmi : Polygon_model_instances) {
            count += pmi != nullptr ? 1 : 0;
        }
        return count;
    };
    // This count includes the ship's own instance. Each change removes one and makes one, so the
    // total must come out the same.
    const int before = live_instances();
    // Going there, back and there again would let instances or subsystems pile up if a change did
    // not release the old ones.
    change_ship_type(n, ship_info_lookup("Cruiser Wedge"), 0);
    change_ship_type(n, ship_info_lookup("Twin Wedge"), 0);
    change_ship_type(n, ship_info_lookup("Cruiser Wedge"), 0);
    EXPECT_EQ(Ships[n].ship_info_index, ship_info_lookup("Cruiser Wedge"));
    // In the editor hull and shield are percentages, so they stay at 100 and do not take the 2000
    // hitpoints of the new class.
    EXPECT_FLOAT_EQ(Objects[Ships[n].objnum].hull_strength, 100.0f);
    EXPECT_FLOAT_EQ(Ships[n].ship_max_hull_strength, 100.0f);
    EXPECT_FLOAT_EQ(Objects[Ships[n].objnum].shield_quadrant[0], 100.0f);
    // The old instance is gone each time: none is left behind.
    EXPECT_EQ(live_instances(), before);
    ASSERT_NE(model_instance_get(Ships[n].model_instance_num), nullptr);
    EXPECT_EQ(model_instance_get(Ships[n].model_instance_num)->model_num,
        Ship_info[ship_info_lookup("Cruiser Wedge")].model_num);
    EXPECT_NE(ship_subsystem_by_name(&Ships[n], "engine"), nullptr);
    // The engine and the radar of the last class; the three subsystems of the other class have
    // been given back.
    EXPECT_EQ(Ship_subsystems_in_use, 2);
}

TEST_F(ShipChangeTest, MissionChangeKeepsTheHullFractionAndMovesTargets)
{
    ASSERT_NO_FATAL_FAILURE(load(Two_classes, two_models()));
    Kest_running = false;
    Game_mode = GM_NORMAL | GM_IN_MISSION;
    struct hull_case {
        float fraction;
        float expected;
    };
    // 0.4 of 500 hitpoints becomes 0.4 * 2000 = 800. For 0.005 the same sum would give 10, but the
    // hull does not fall below one percent of the new maximum, which is 20.
    for (const hull_case& c : {hull_case{0.4f, 800.0f}, hull_case{0.005f, 20.0f}}) {
        const int n = create("Twin Wedge");
        ASSERT_GE(n, 0);
        object* objp = &Objects[Ships[n].objnum];
        objp->hull_strength = 500.0f * c.fraction;

        // Another ship's AI attacks the engines.
        ai_info* attacker = &Ai_info[(Ships[n].ai_index + 1) % MAX_AI_INFO];
        attacker->shipnum = 399;
        attacker->target_objnum = Ships[n].objnum;
        // This points into the subsystems that the class change replaces, so the change has to
        // move it to the new ship's matching one.
        attacker->targeted_subsys = ship_subsystem_by_name(&Ships[n], "engines");
        ASSERT_NE(attacker->targeted_subsys, nullptr);

        change_ship_type(n, ship_info_lookup("Cruiser Wedge"), 1);
        EXPECT_FLOAT_EQ(objp->hull_strength, c.expected);
        EXPECT_FLOAT_EQ(Ships[n].ship_max_hull_strength, 2000.0f);
        ASSERT_NE(attacker->targeted_subsys, nullptr);
        // "engines" finds its counterpart "engine" through the name rule with the optional s.
        EXPECT_EQ(attacker->targeted_subsys, ship_subsystem_by_name(&Ships[n], "engine"));
        EXPECT_STREQ(attacker->targeted_subsys->system_info->subobj_name, "engine");
        *attacker = ai_info();
    }
}

} // namespace
