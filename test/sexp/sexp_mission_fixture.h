// A small mission for the formula checker and the argument readers: two
// teams, two ship types and classes (one with subsystems and a model with two
// docking points and a bay path), four ships with their objects and registry
// records (one a player start), a wing with ships and one without, a ship
// still to arrive, a gone ship, a waypoint path, an event, a goal, a message,
// a persona, a mood and two variables. Everything is put back afterwards.
#pragma once

#include "sexp_fixture.h"

#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"

#include <cstring>
#include <memory>
#include <string>

namespace sexp_test {

// SetUp fills the global tables straight from code, and the rows refer to each other by index or
// pointer: ship to object and class, class to type and model, wing to ships, registry record to
// ship, object or parse object. TearDown empties the same tables, so a test that changes further
// globals must restore them itself.
class MissionTest : public PoolTest {
protected:
    // Objects of the fixture's ships, far from anything else a test uses.
    static constexpr int First_object = 100;
    // Last slot of the model table. The model's id and the fighter class's model_num both carry
    // this index, which is how a ship of that class leads to its docking points.
    static constexpr int Model_slot = MAX_POLYGON_MODELS - 1;

    void SetUp() override
    {
        PoolTest::SetUp();

        Num_iffs = 2;
        std::strcpy(Iff_teams[0].iff_name, "Friendly");
        std::strcpy(Iff_teams[1].iff_name, "Hostile");

        Ship_types.resize(2);
        std::strcpy(Ship_types[0].name, "Fighter");
        Ship_types[0].valid_goals = 0x2 | 0x4; // chase, dock
        std::strcpy(Ship_types[1].name, "Cruiser");
        Ship_types[1].valid_goals = 0x20; // warp

        auto model = std::make_unique<polygon_model>();
        model->id = Model_slot;
        model->docking_bays.resize(2);
        std::strcpy(model->docking_bays[0].name, "Port");
        std::strcpy(model->docking_bays[1].name, "Starboard");
        model->n_docks = 2;
        model->ship_bay = std::make_unique<ship_bay>();
        model->ship_bay->num_paths = 1;
        Polygon_models[Model_slot] = std::move(model);

        Ship_info.resize(2);
        std::strcpy(Ship_info[0].name, "Fixture Fighter");
        Ship_info[0].ship_type_index = 0;
        Ship_info[0].model_num = Model_slot;
        // The count must match the length of the array allocated next. Class 1 is given no
        // subsystems and no model, so it serves as the bare case.
        Ship_info[0].n_subsystems = 3;
        Ship_info[0].subsystems = new subsystem_definition[3];
        std::strcpy(Ship_info[0].subsystems[0].subobj_name, "Engine");
        std::strcpy(Ship_info[0].subsystems[1].subobj_name, "Radar");
        Ship_info[0].subsystems[1].flags.set(Model::Subsystem_Flags::Model_reserved_5); // AWACS
        std::strcpy(Ship_info[0].subsystems[2].subobj_name, "Turret01");
        Ship_info[0].subsystems[2].flags.set(Model::Subsystem_Flags::Rotates);
        std::strcpy(Ship_info[1].name, "Fixture Cruiser");
        Ship_info[1].ship_type_index = 1;

        add_ship(0, "Alpha 1", 0, OBJ_SHIP);
        add_ship(1, "Alpha 2", 0, OBJ_SHIP);
        add_ship(2, "Cruiser 1", 1, OBJ_SHIP);
        add_ship(3, "Player 1", 0, OBJ_START);

        Num_wings = 2;
        std::strcpy(Wings[0].name, "Alpha");
        Wings[0].wave_count = 2;
        Wings[0].current_count = 2;
        // Entries are indices into Ships, so 0 and 1 mean Alpha 1 and Alpha 2. Reserve gets a wave
        // count but no ships.
        Wings[0].ship_index[0] = 0;
        Wings[0].ship_index[1] = 1;
        std::strcpy(Wings[1].name, "Reserve");
        Wings[1].wave_count = 1;

        Parse_object_list.emplace_back();
        std::strcpy(Parse_object_list.back().name, "Gamma 1");
        Parse_object_list.back().ship_class = 1;
        add_registry("Gamma 1", Registry_not_arrived, nullptr);
        // Must directly follow the add_registry call, because back() is the record just pushed.
        // The record points into Parse_object_list, so that element has to stay in place while the
        // record is in use.
        Ship_registry_entries.back().p_objp = &Parse_object_list.back();
        // An exited ship has a registry record but neither an object nor a slot in Ships.
        add_registry("Gone 1", Registry_exited, nullptr);

        vec3d first = vmd_zero_vector;
        vec3d second = vmd_zero_vector;
        second.z = 100.0f;
        waypoint_add_list("Path A", {first, second});
        // The first waypoint takes object 110. Ships use 100 to 103 and TearDown resets 100 to
        // 119, so the slot is free now and is cleared later.
        Mission_waypoint_lists.back().get_waypoints()[0].set_objnum(First_object + 10);
        Objects[First_object + 10].type = OBJ_WAYPOINT;

        Num_mission_events = 1;
        std::strcpy(Mission_events[0].name, "Arrival");
        Num_goals = 1;
        std::strcpy(Mission_goals[0].name, "Destroy");
        Messages.resize(1);
        std::strcpy(Messages[0].name, "Hello");
        Num_messages = 1;
        Personas.resize(1);
        std::strcpy(Personas[0].name, "Wingman 1");
        Num_personas = 1;
        Builtin_moods = {"Default"};

        // Values are passed as text even for a number variable. The string variable holds the name
        // of a ship in this mission, so it can stand where a ship name is expected.
        sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER);
        sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
    }

    void TearDown() override
    {
        // Covers objects 100 to 119. A test that uses a slot outside this range must reset it
        // itself.
        for (int i = 0; i < 20; ++i) {
            Objects[First_object + i].type = OBJ_NONE;
        }
        // Resets the whole array, not just the four ships above, so ships added by a test go too.
        for (ship& shipp : Ships) {
            shipp = ship();
        }
        for (wing& w : Wings) {
            w = wing();
        }
        Num_wings = 0;
        Parse_object_list.clear();
        Ship_registry_entries.clear();
        Ship_registry_map.clear();
        waypoint_clear_all();
        Num_mission_events = 0;
        Mission_events[0] = mission_event();
        Num_goals = 0;
        Mission_goals[0] = mission_goal();
        Messages.clear();
        Num_messages = 0;
        Personas.clear();
        Num_personas = 0;
        Builtin_moods.clear();
        Ship_info.clear();
        Ship_types.clear();
        Polygon_models[Model_slot].reset();
        Num_iffs = 0;
        // The base is torn down last, mirroring SetUp, where it runs first.
        PoolTest::TearDown();
    }

    // Ties together object, ship slot and registry record: ship 2 gets object 102. Ship number 10
    // would land on the waypoint's object.
    static void add_ship(int shipnum, const char* name, int ship_class, int object_type)
    {
        const int objnum = First_object + shipnum;
        Objects[objnum].type = object_type;
        Ships[shipnum].objnum = objnum;
        Ships[shipnum].ship_info_index = ship_class;
        std::strcpy(Ships[shipnum].ship_name, name);
        add_registry(name, Registry_present, &Objects[objnum]);
        Ship_registry_entries.back().shipp = &Ships[shipnum];
    }

    // Appends a record and maps the name to its index, so the first record gets 1 - 1 = 0. A
    // repeated name remaps to the newer record while the older one stays in the list. Callers set
    // shipp or p_objp afterwards through back().
    static void add_registry(const char* name, int status, object* objp)
    {
        ship_registry_record record;
        record.status = status;
        std::strcpy(record.name, name);
        record.objp = objp;
        Ship_registry_entries.push_back(record);
        Ship_registry_map[name] = static_cast<int>(Ship_registry_entries.size()) - 1;
    }
};

} // namespace sexp_test
