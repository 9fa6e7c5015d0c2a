// The Editor's waypoint creation and object duplication: a copy keeps what
// the designer set up on its source, and copied waypoints chain into a new
// path.
#include "mission/Editor.h"

#include "ai/ai.h"
#include "globalincs/pstypes.h"
#include "mission/missionreinforcements.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <strings.h>

#include <cstring>

namespace mvo {
namespace kest {

namespace {

// The packed instance of the waypoint the next copied waypoint follows; -1:
// the next copy starts a new path. Kept for the whole run, not per editor.
int Last_duplicated_waypoint = -1;

} // namespace

int Editor::createWaypoint(const vec3d* pos, int after)
{
    const int objnum = waypoint_insert(pos, after);
    if (objnum < 0) {
        // A full object table leaves the new waypoint without an object: it
        // is taken out of its path again, as nothing could show or pick it.
        for (waypoint_list& list : Mission_waypoint_lists) {
            for (waypoint& wpt : list.get_waypoints()) {
                if (wpt.get_objnum() < 0) {
                    waypoint_remove(&wpt);
                    return -1;
                }
            }
        }
        return -1;
    }
    emit missionChanged();
    return objnum;
}

int Editor::duplicateObject(object* source)
{
    if (source == nullptr) {
        Last_duplicated_waypoint = -1;
        return 0;
    }

    int objnum = -1;
    if (source->type == OBJ_SHIP || source->type == OBJ_START) {
        const int inst = source->instance;
        const ship& from = Ships[inst];
        objnum = createShip(&source->orient, &source->pos, from.ship_info_index);
        if (objnum < 0) {
            return -1;
        }
        object& copyObj = Objects[objnum];
        ship& to = Ships[copyObj.instance];

        to.team = from.team;
        to.arrival_cue = sexp_copy_tree(from.arrival_cue);
        to.departure_cue = sexp_copy_tree(from.departure_cue);
        to.cargo_index = from.cargo_index;
        // A location near, in front of or in the bay of another ship is only
        // whole with that ship and the distance or bay paths.
        to.arrival_location = from.arrival_location;
        to.arrival_distance = from.arrival_distance;
        to.arrival_anchor = from.arrival_anchor;
        to.arrival_path_mask = from.arrival_path_mask;
        to.arrival_delay = from.arrival_delay;
        to.departure_location = from.departure_location;
        to.departure_anchor = from.departure_anchor;
        to.departure_path_mask = from.departure_path_mask;
        to.departure_delay = from.departure_delay;
        to.weapons = from.weapons;
        to.hotkey = from.hotkey;

        if (from.ai_index >= 0 && to.ai_index >= 0) {
            const ai_info& fromAi = Ai_info[from.ai_index];
            ai_info& toAi = Ai_info[to.ai_index];
            toAi.mode = fromAi.mode;
            toAi.ai_class = fromAi.ai_class;
            toAi.kamikaze_damage = fromAi.kamikaze_damage;
            for (const AI::AI_Flags flag : {AI::AI_Flags::No_hit_reaction, AI::AI_Flags::Ignore_attackers}) {
                if (fromAi.ai_flags[flag]) {
                    toAi.ai_flags.set(flag);
                }
            }
            for (int i = 0; i < MAX_AI_GOALS; ++i) {
                toAi.goals[i] = fromAi.goals[i];
            }
        }

        copyObj.phys_info.speed = source->phys_info.speed;
        copyObj.phys_info.fspeed = source->phys_info.fspeed;
        copyObj.hull_strength = source->hull_strength;
        if (!source->shield_quadrant.empty() && !copyObj.shield_quadrant.empty()) {
            copyObj.shield_quadrant[0] = source->shield_quadrant[0];
        }

        // Both ships are of one class, so their subsystem lists match.
        const ship_subsys* fromEnd = END_OF_LIST(&from.subsys_list);
        const ship_subsys* fromSub = GET_FIRST(&from.subsys_list);
        for (ship_subsys* toSub = GET_FIRST(&to.subsys_list); toSub != END_OF_LIST(&to.subsys_list);
             toSub = GET_NEXT(toSub)) {
            Assertion(fromSub != fromEnd, "subp2 != END_OF_LIST(&Ships[inst].subsys_list)");
            if (fromSub == fromEnd) {
                break;
            }
            toSub->current_hits = fromSub->current_hits;
            fromSub = GET_NEXT(fromSub);
        }

        for (int i = 0; i < Num_reinforcements; ++i) {
            if (strcasecmp(Reinforcements[i].name, from.ship_name) == 0) {
                if (Num_reinforcements < MAX_REINFORCEMENTS) {
                    reinforcements& entry = Reinforcements[Num_reinforcements++];
                    entry = reinforcements();
                    std::strncpy(entry.name, to.ship_name, NAME_LENGTH - 1);
                    entry.type = Reinforcements[i].type;
                    entry.num_times = Reinforcements[i].num_times;
                }
                break;
            }
        }
    } else if (source->type == OBJ_WAYPOINT) {
        objnum = createWaypoint(&source->pos, Last_duplicated_waypoint);
        if (objnum < 0) {
            return -1;
        }
        Last_duplicated_waypoint = Objects[objnum].instance;
    } else {
        return -1;
    }

    object& copyObj = Objects[objnum];
    copyObj.pos = source->pos;
    copyObj.orient = source->orient;
    copyObj.flags.set(Object::Object_Flags::Temp_marked);
    return objnum;
}

} // namespace kest
} // namespace mvo
