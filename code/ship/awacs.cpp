// Sensor visibility of targets for a viewing ship.
#include "ship/awacs.h"

#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"

#include "hud/hud.h"
#include "mission/missionparse.h"
#include "nebula/neb2.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "species_defs/species_defs.h"

#include <cstring>

std::vector<awacs_entry> Awacs_list;
ubyte Awacs_team_visible[MAX_IFFS][MAX_SHIPS] = {};

namespace {

using Ship::Ship_Flags;

// Whether the source covers the target.
bool awacs_covers(const awacs_entry& source, const object* target, bool huge)
{
    vec3d subsys_pos;
    if (!subsystem_world_position(&subsys_pos, source.objp, source.subsys)) {
        return false;
    }
    if (huge) {
        return ship_point_in_bbox(&subsys_pos, target, source.subsys->awacs_radius);
    }
    return vm_vec_dist(&subsys_pos, &target->pos) <= source.subsys->awacs_radius;
}

} // namespace

void awacs_level_init()
{
    Awacs_list.clear();
    std::memset(Awacs_team_visible, 0, sizeof(Awacs_team_visible));
}

// The tests run from strongest to weakest and the first that decides returns, so their order is
// part of the result. Moving the range limit above the observer test, for example, would hide
// distant ships from observers.
float awacs_visibility_level(const object* target, const ship* viewer, bool consult_awacs)
{
    Assertion(target != nullptr, "target");
    Assertion(viewer != nullptr, "viewer");
    if (target == nullptr || viewer == nullptr || viewer->objnum < 0 || viewer->objnum >= MAX_OBJECTS) {
        return AWACS_NONE;
    }
    const object* viewer_obj = &Objects[viewer->objnum];
    const float distance = vm_vec_dist(&target->pos, &viewer_obj->pos);
    // The whole-number distance is used for the primitive sensor range and the HUD limit: with a
    // limit of 1000, a target at 1000.7 counts as 1000 and is not cut off.
    const int d = static_cast<int>(distance);
    const bool primitive = viewer->flags[Ship_Flags::Primitive_sensors];
    // This is the rating given wherever the target counts as fully seen. For primitive sensors it
    // is only partial, or none at or beyond their range.
    const float full = !primitive ? AWACS_FULL : (d < viewer->primitive_sensor_range ? AWACS_PARTIAL : AWACS_NONE);

    if (viewer_obj == Player_obj && (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr &&
        (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
        return AWACS_FULL;
    }
    if (hud_max_targeting_range > 0 && d > hud_max_targeting_range) {
        return AWACS_NONE;
    }

    bool stealth = false;
    bool huge = false;
    if (target->type == OBJ_SHIP) {
        if (target->instance < 0 || target->instance >= MAX_SHIPS) {
            return AWACS_NONE;
        }
        const ship& shipp = Ships[target->instance];
        stealth = shipp.flags[Ship_Flags::Stealth];
        huge = shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size()) &&
               ship_class_is_large(&Ship_info[static_cast<std::size_t>(shipp.ship_info_index)]);
        // Teammates are seen unless they are stealthy and also flagged invisible to friends; a
        // running tag of either kind reveals any ship, stealthy or not. The HUD limit has already
        // been applied, so neither helps beyond it.
        if ((shipp.team == viewer->team && !(stealth && shipp.flags[Ship_Flags::Friendly_stealth_invis])) ||
            shipp.tag_time_left > 0.0f || shipp.tag_level2_time_left > 0.0f) {
            return full;
        }
    }

    const bool nebula = The_mission.flags[Mission::Spec_Flags::Full_nebula];
    // Targets that are not ships never set stealth, so outside a full nebula they are decided
    // here.
    if (!stealth && !nebula) {
        return full;
    }

    bool covered = false;
    if (consult_awacs) {
        for (const awacs_entry& source : Awacs_list) {
            if (source.team == viewer->team && source.objp != nullptr && source.objp->type == OBJ_SHIP &&
                source.subsys != nullptr && awacs_covers(source, target, huge)) {
                covered = true;
                break;
            }
        }
    }

    // A stealthy target is settled in this block: without cover it is not seen, however close it
    // is, and the nebula range below plays no part. When consult_awacs is false nothing covers it.
    if (stealth) {
        if (!covered) {
            return AWACS_NONE;
        }
        return nebula ? AWACS_PARTIAL : full;
    }
    if (covered) {
        return full;
    }

    // Stays 1 when the viewer has no valid class or species, leaving the nebula's range unchanged.
    float multiplier = 1.0f;
    if (viewer->ship_info_index >= 0 && viewer->ship_info_index < static_cast<int>(Ship_info.size())) {
        const int species = Ship_info[static_cast<std::size_t>(viewer->ship_info_index)].species;
        if (species >= 0 && species < static_cast<int>(Species_info.size())) {
            multiplier = Species_info[static_cast<std::size_t>(species)].awacs_multiplier;
        }
    }
    const float range = Neb2_awacs * multiplier;
    if (huge) {
        if (!ship_point_in_bbox(&viewer_obj->pos, target, range)) {
            return AWACS_NONE;
        }
        // The same two steps as for small targets, but measured to the bounding box: full within
        // half the range, partial within all of it.
        return ship_point_in_bbox(&viewer_obj->pos, target, range * 0.5f) ? full : AWACS_PARTIAL;
    }
    // If Neb2_awacs were 3000 and the multiplier 1.5, the range would be 4500: full below 2250,
    // partial from there to just under 4500, and none from 4500 on.
    if (distance < range * 0.5f) {
        return full;
    }
    return distance < range ? AWACS_PARTIAL : AWACS_NONE;
}

bool awacs_ship_visible(const object* target, const ship* viewer)
{
    Assertion(target != nullptr, "target");
    Assertion(viewer != nullptr, "viewer");
    Assertion(target != nullptr && target->type == OBJ_SHIP, "target->type == OBJ_SHIP");
    // The asserted conditions are tested again, so a bad argument yields false wherever execution
    // continues past an assertion. The team and instance bounds also protect the table index at
    // the end.
    if (target == nullptr || viewer == nullptr || target->type != OBJ_SHIP || target->instance < 0 ||
        target->instance >= MAX_SHIPS || viewer->team < 0 || viewer->team >= MAX_IFFS) {
        return false;
    }
    if (viewer->flags[Ship::Ship_Flags::Primitive_sensors]) {
        return false;
    }
    // A viewer without a valid object number skips the distance test, and the table alone decides.
    if (hud_max_targeting_range > 0 && viewer->objnum >= 0 && viewer->objnum < MAX_OBJECTS &&
        vm_vec_dist(&target->pos, &Objects[viewer->objnum].pos) > static_cast<float>(hud_max_targeting_range)) {
        return false;
    }
    return Awacs_team_visible[viewer->team][target->instance] != 0;
}
