// The world of the damage tests: the game harness's fixture mission in the
// running game, plus the class "Damage Wedge" on a wedge model with a turret
// base carrying a barrel, an engine, a turning spinner with its live debris
// piece, a loose hull debris piece and flash lights; a shield armor that lets
// 30 % of energy damage pierce. Helpers make ships and shots.
#pragma once

#include "ship/ship_damage.h"
#include "ship/ship_effects.h"

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "game_harness.h"
#include "kest_testing.h"
#include "mission/missionlog.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "samples.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ship_damage_test {

// Builds a small game world in which tests can damage and kill ships. The model writer encodes the
// wedge, and the fixture hands it to the harness together with two table texts before the game
// starts. The static helpers then work directly on the game's global arrays, so what a test
// changes through them is what the game code sees. The three parts are joined by names: the class
// name, the model file name and the subsystem names have to agree between the constant, the tables
// and the model.
constexpr const char* Damage_class = "Damage Wedge";

// The sample wedge with the subsystems and pieces the damage tests need.
inline std::string scarab_model()
{
    using modelwriter::Submodel;
    // The sample's submodel 0 serves below as the parent of the turret, the engine and the
    // spinner.
    modelwriter::Model model = modelwriter::sample_wedge();
    // Appends a unit cube centred on its own origin and returns its index. Later pieces and the
    // debris list refer to a piece by that index, so the order of the calls matters: the turret
    // has to exist before its barrel can name it as parent.
    const auto add = [&model](const char* name, int parent, modelwriter::Vec3 offset, bool subsystem) {
        Submodel sm;
        sm.name = name;
        if (subsystem) {
            sm.properties = "$special=subsystem";
        }
        sm.parent = parent;
        sm.offset = offset;
        sm.add_box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
        model.submodels.push_back(sm);
        return static_cast<int>(model.submodels.size()) - 1;
    };
    const int turret = add("turret01", 0, {0.0f, 2.0f, -5.0f}, true);
    add("barrel", turret, {0.0f, 0.5f, 1.0f}, true);
    add("engine01", 0, {0.0f, 0.0f, -9.0f}, true);
    const int spinner = add("spinner", 0, {6.0f, 0.0f, 0.0f}, true);
    model.submodels[static_cast<std::size_t>(spinner)].movement_type = modelwriter::MOVEMENT_ROTATE;
    model.submodels[static_cast<std::size_t>(spinner)].movement_axis = modelwriter::AXIS_Y;
    const int live_piece = add("debris-spinner", -1, {8.0f, 0.0f, 0.0f}, false);
    const int hull_piece = add("debris01", -1, {0.0f, 0.0f, 6.0f}, false);
    // These are submodel indices, not positions in a separate debris array. Both pieces were added
    // with parent -1, so they hang on no other submodel.
    model.debris = {hull_piece, live_piece};
    model.lights = {{{0.0f, 0.0f, 10.0f}, 1}, {{0.0f, 0.0f, -10.0f}, 1}, {{3.0f, 0.0f, 0.0f}, 0}};
    return modelwriter::encode(model);
}

// The subsystem names repeat the submodel names given in scarab_model, and the POF name repeats
// the file name that SetUp writes. Renaming one side alone breaks the link.
inline const char* const Damage_tables = "#Ship Classes\n"
                                          "$Name: Damage Wedge\n"
                                          "$POF file: scarab.pof\n"
                                          "$Detail distance: (0)\n"
                                          "$Max Velocity: 0.0, 0.0, 40.0\n"
                                          "$Rotation Time: 3.0, 3.0, 3.0\n"
                                          "$Shields: 400\n"
                                          "$Hitpoints: 1000\n"
                                          "$Flags: ( \"cruiser\" )\n"
                                          "$Subsystem: turret01, 10, 1.0\n"
                                          "$Subsystem: barrel, 5, 0.0\n"
                                          "$Subsystem: engine01, 10, 0.0\n"
                                          "$Subsystem: spinner, 5, 0.0\n"
                                          "#End\n";

// The multiplier of 1.0 leaves the size of energy damage alone, so 100 points stay 100, of which
// 30 pass the shield. The ship class above does not name this armor; a test that wants it must put
// it on the ship.
inline const char* const Damage_armor = "#Armor Type\n"
                                         "$Name: Piercing Shield\n"
                                         "$Damage Type: Energy\n"
                                         "\t+Calculation: Multiplicative\n"
                                         "\t+Value: 1.0\n"
                                         "\t+Shield Piercing Percentage: 0.3\n"
                                         "#End\n";

class DamageWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files must be in place before the start, which loads them. A failed start ends SetUp
        // with the load log as its message, and the test body does not run.
        m_harness.put_file("data/tables/damage-shp.tbm", Damage_tables);
        m_harness.put_file("data/tables/damage-amr.tbm", Damage_armor);
        m_harness.put_file("data/models/scarab.pof", scarab_model());
        ASSERT_TRUE(m_harness.start()) << m_harness.load_log();
        // Discards what the start has written, so that a test's first call returns just its own
        // lines.
        log();
    }

    // The count is a global and would outlive the fixture.
    void TearDown() override { Num_fireball_types = 0; }

    // The debug log written since the last call.
    std::string log() { return m_harness.read_new_log(); }

    // A new ship of the class at pos; its object number.
    static object* make_ship(const char* ship_class = Damage_class, const vec3d& pos = vmd_zero_vector,
        const char* name = nullptr)
    {
        const int class_index = ship_info_lookup(ship_class);
        EXPECT_GE(class_index, 0) << ship_class;
        const int shipnum = ship_create(&vmd_identity_matrix, &pos, class_index, name);
        EXPECT_GE(shipnum, 0);
        // The expectations above record a failure but do not leave the function, so a negative
        // number has to be caught before it indexes Ships.
        if (shipnum < 0) {
            return nullptr;
        }
        // Takes the new ship out of the pending state, so that the test works with a fully entered
        // object.
        obj_commit_created_objects();
        return &Objects[Ships[shipnum].objnum];
    }

    static object* named(const char* name) { return kest::testing::GameHarness::ship_object(name); }
    // Valid for ship objects alone, since instance is used as an index into Ships.
    static ship& ship_of(const object* objp) { return Ships[objp->instance]; }
    // Returns the shared class entry, not a copy. A change made through it reaches every ship of
    // that class and stays until it is undone.
    static ship_info& class_of(const object* objp)
    {
        return Ship_info[static_cast<std::size_t>(ship_of(objp).ship_info_index)];
    }

    // A missing subsystem fails the test but still returns null, so callers must not rely on the
    // expectation to stop them.
    static ship_subsys* subsystem(object* objp, const char* name)
    {
        ship_subsys* ss = ship_subsystem_by_name(&ship_of(objp), name);
        EXPECT_NE(ss, nullptr) << name;
        return ss;
    }

    // A shot of the weapon class fired by the parent object (or none) where
    // the parent is; its object.
    static object* shot(const char* weapon_name, object* parent, const vec3d& pos = vmd_zero_vector)
    {
        // The shot appears at pos, which is the origin unless the caller gives another place. The
        // parent contributes its object index, or -1 when there is none.
        const int weapon_class = weapon_info_lookup(weapon_name);
        EXPECT_GE(weapon_class, 0) << weapon_name;
        const int objnum = weapon_create(&pos, &vmd_identity_matrix, weapon_class,
            parent != nullptr ? OBJ_INDEX(parent) : -1);
        EXPECT_GE(objnum, 0);
        obj_commit_created_objects();
        return objnum >= 0 ? &Objects[objnum] : nullptr;
    }

    // The log entries of the kind, in order.
    static std::vector<const log_entry*> log_entries(int type)
    {
        // Holds pointers into the global log, so the results are meant to be read before the log
        // is reset.
        std::vector<const log_entry*> entries;
        for (int i = 0; i < Log_num_entries; ++i) {
            if (Log_entries[i].type == type) {
                entries.push_back(&Log_entries[i]);
            }
        }
        return entries;
    }

    static int count_objects(int type)
    {
        // Counts over two lists, because a newly created object may still be pending. In the used
        // list, objects already marked to die are left out although they are still linked there.
        int count = 0;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            count += objp->type == type && !objp->flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
        }
        for (object* objp = GET_FIRST(&obj_pending_list); objp != END_OF_LIST(&obj_pending_list);
             objp = GET_NEXT(objp)) {
            count += objp->type == type ? 1 : 0;
        }
        return count;
    }

    kest::testing::GameHarness m_harness;
};

} // namespace ship_damage_test
