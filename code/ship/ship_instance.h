// The mission's ships: one record per ship in the fixed table Ships, with the
// ship's subsystems. So far the fields that the s-expression engine, the
// model instances and animations and the subsystem geometry read: the name,
// the arrival and departure cues, the special-explosion values, the class,
// object and model instance, and the subsystem list.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

constexpr int MAX_SHIPS = 400;
// Subsystem kinds (SUBSYSTEM_NONE .. SUBSYSTEM_UNKNOWN) whose totals a ship keeps.
constexpr int SHIP_SUBSYS_TYPES = 12;

struct subsystem_definition;

// The weapons a turret carries (weapon class per bank, -1 for none).
struct ship_subsys_weapons {
    int num_primary_banks = 0;
    int primary_bank_weapons[3] = {-1, -1, -1};
    int num_secondary_banks = 0;
    int secondary_bank_weapons[4] = {-1, -1, -1, -1};
};

// One subsystem of a ship: its state, linked into the ship's circular list.
class ship_subsys {
public:
    ship_subsys* next = nullptr;
    ship_subsys* prev = nullptr;

    subsystem_definition* system_info = nullptr; // the class's definition, not owned
    int parent_objnum = -1;                      // the ship's object
    float current_hits = 0.0f;
    float max_hits = 0.0f;

    // Turret aiming: when the turret goes back to rest, how far each part
    // still turned this frame (0..1, for the rotation sounds), and the angle
    // still to go to the target.
    int turret_idle_stamp = 0;
    float base_turn_fraction = 0.0f;
    float gun_turn_fraction = 0.0f;
    float aim_error = 0.0f;
    // Two axes across the turret base (ship frame) that its field of view
    // is measured against.
    vec3d turret_base_ref[2] = {};
    ship_subsys_weapons weapons;

    // Entry of Triggered_rotations, -1 for none.
    int triggered_rotation_index = -1;
    // Until when electronics hits disrupt it (a game stamp, 0 never set).
    int disruption_timestamp = 0;
};

// A ship's total per subsystem kind.
struct ship_subsys_info {
    int type_count = 0;
    float aggregate_max_hits = 0.0f;
    float aggregate_current_hits = 0.0f;
};

// The sentinel of a subsystem list: empty when made, and a copy of a ship
// gets an empty list of its own (the subsystems stay with the original).
struct ship_subsys_list_head : ship_subsys {
    ship_subsys_list_head() { next = prev = this; }
    ship_subsys_list_head(const ship_subsys_list_head&) : ship_subsys_list_head() {}
    ship_subsys_list_head& operator=(const ship_subsys_list_head&)
    {
        next = prev = this;
        return *this;
    }
};

class ship {
public:
    int objnum = -1; // -1: the record is free
    char ship_name[NAME_LENGTH] = {};
    int ship_info_index = -1;
    int model_instance_num = -1;
    int ai_index = -1; // entry of Ai_info
    int warpin_params = -1;  // entry of Warp_param_table
    int warpout_params = -1; // entry of Warp_param_table
    int arrival_cue = -1;   // s-expression node
    int departure_cue = -1; // s-expression node

    bool use_special_explosion = false;
    int special_exp_inner = 0;
    int special_exp_outer = 0;
    int special_exp_damage = 0;
    int special_exp_blast = 0;
    bool use_shockwave = false;
    int special_exp_shockwave_speed = 0;

    // The circular subsystem list; the entries are owned by whoever linked them.
    ship_subsys_list_head subsys_list;
    ship_subsys_info subsys_info[SHIP_SUBSYS_TYPES];

    // When the animations of a bank change end (game stamps).
    int primary_animation_done[3] = {};
    int secondary_animation_done[4] = {};
};

extern ship Ships[MAX_SHIPS];

// The per-mission reset of the ship records: every record free, without a
// name, and every wing slot unnamed.
void ships_reset_for_mission();

// A node of Ship_obj_list: one per ship object.
struct ship_obj {
    ship_obj* next = nullptr;
    ship_obj* prev = nullptr;
    int objnum = -1;
};
// Sentinel of the circular list of ship objects.
extern ship_obj Ship_obj_list;

// Links sub at the end of the ship's subsystem list.
void ship_subsys_list_append(ship* shipp, ship_subsys* sub);
// Unlinks every subsystem of the ship (they are not freed).
void ship_subsys_list_clear(ship* shipp);
void ship_obj_list_append(ship_obj* node);
void ship_obj_list_remove(ship_obj* node);
