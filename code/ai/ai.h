// Ship AI: the AI records, goals and profiles. So far the mission-wide
// settings that other modules read, and the AI records with their target,
// class and goals as ship creation sets them up.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

#include <vector>

class object;
class ship_subsys;
struct vec3d;

constexpr int MAX_AI_INFO = 400;
constexpr int MAX_AI_GOALS = 5;

// One order of a ship's AI; ai_mode 0 marks an empty slot.
struct ai_goal {
    int ai_mode = 0;
    int ai_submode = 0; // dock stage, or -1 engines / -2 turrets for disable and disarm orders
    int type = 0;       // AIG_TYPE_*: where the goal came from
    int flags = 0;
    fix time_issued = 0;
    int priority = -1;
    int subsys_index = -1; // destroy-subsystem orders: position in the target's list
    char target_name[NAME_LENGTH] = {};
    // Dock orders: our dock point and the target's; destroy-subsystem orders:
    // the subsystem's name in docker.
    char docker[NAME_LENGTH] = {};
    char dockee[NAME_LENGTH] = {};
};

namespace AI {

// Flags of a ship's AI record. The numbers travel between multiplayer peers,
// so they are fixed; the positions not named here belong to AI states that
// nothing sets yet.
enum class AI_Flags : int {
    Kamikaze = 17,   // rams its targets, doing kamikaze_damage
    No_dynamic = 18, // takes no goals of its own choosing
    NUM_VALUES = 27
};

} // namespace AI

using ai_flagset = flagset<AI::AI_Flags, static_cast<std::size_t>(AI::AI_Flags::NUM_VALUES)>;

// A ship's AI record (Ai_info[ship.ai_index]).
struct ai_info {
    ai_flagset ai_flags;
    int shipnum = -1; // -1: the record is free
    int objnum = -1;
    int mode = 0;
    int submode = 0;
    int ai_class = 0;
    int target_objnum = -1;
    int goal_objnum = -1; // the object the current goal works on (a support ship's rearm target)
    ship_subsys* targeted_subsys = nullptr; // a subsystem of the target, not owned
    int targeted_subsys_parent = -1;
    ai_goal goals[MAX_AI_GOALS];
    int active_goal = -1;
    float lock_progress = 0.0f; // how far the current missile lock has come
    int waypoint_speed_cap = -1; // -1: none
    int kamikaze_damage = 0;     // damage of a kamikaze ship's impact
};
extern ai_info Ai_info[MAX_AI_INFO];

// Links the ship object's AI record (Ai_info[ai_index]) to the object and
// resets its mode and target.
void ai_object_init(object* objp, int ai_index);
// Gives the new ship object's AI record its class's AI class and clears its
// goals.
void ai_object_setup(object* objp);
void ai_goals_clear_all(ai_info* aip);

// A homing weapon took the object as its target; a ship's AI will keep the
// most threatening such weapon. So far nothing is kept.
void ai_update_danger_weapon(int target_objnum, int weapon_objnum);

// What the ship code tells the AI: a ship was hit (by a weapon, beam or ship,
// with the hit normal or none), took damage from a weapon or shockwave, is
// dying, and starts its death roll. So far the AI does not react.
void ai_ship_hit(object* objp_ship, object* hit_objp, const vec3d* hit_normal);
void ai_update_threat_level(object* objp_ship, object* other_obj, float damage);
void ai_notify_ship_dying(int shipnum);
void ai_start_death_roll(int shipnum);

// 1 while the loaded mission makes every team attack every other team
// ("+All Teams Attack"); switches the IFF attack queries to their
// all-at-war masks. 0 until a mission sets it.
extern int All_teams_attack_mode;

// 1 when the mission starts the player's ship under AI control.
extern int Player_ai_control;

// The AI class names in table order; the AI class table reader fills them.
extern std::vector<QRT_string> Ai_class_names;
// Index of the AI class of that name (without regard to case; the last of
// several with one name), -1 when none.
int ai_class_lookup(const char* name);

// The untranslated name of a skill level, 0 ("Very Easy") to 4 ("Insane");
// null outside that range.
const char* skill_level_name(int level);
