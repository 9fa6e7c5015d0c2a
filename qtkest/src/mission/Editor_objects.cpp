// The Editor's object creation that clearing and loading need: ships and
// player starts, with unique names.
#include "mission/Editor.h"

#include "globalincs/pstypes.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"

#include <strings.h>

#include <cstdio>

namespace mvo {
namespace kest {

namespace {

// Shield settings of a team or class (Shield_sys_teams, Shield_sys_types).
constexpr int SHIELDS_ON = 0;
constexpr int SHIELDS_OFF = 1;

// Player starts a mission can hold.
constexpr int MAX_PLAYER_STARTS = 12;
// The order that sends a ship home; new ships do not take it by default.
constexpr int DEPART_ORDER = 0x4000;

} // namespace

int Editor::createShip(const matrix* orient, const vec3d* pos, int shipClass)
{
    const int shipnum = ship_create(orient, pos, shipClass);
    if (shipnum < 0) {
        return -1;
    }
    ship& shipp = Ships[shipnum];
    const int objnum = shipp.objnum;
    object& objp = Objects[objnum];
    objp.phys_info.speed = 33.0f;

    if (hasDuplicateShipName(shipnum)) {
        fixDuplicateShipName(shipnum);
    }

    const ship_info& sip = Ship_info[shipClass];
    if (sip.species >= 0 && sip.species < static_cast<int>(Species_info.size())) {
        shipp.team = Species_info[sip.species].default_iff;
    }
    if (shipp.team >= 0 && shipp.team < Num_iffs) {
        apply_parse_flags_to_ship(&objp, Iff_teams[shipp.team].default_ship_flags);
    }

    const int teamShields = shipp.team >= 0 && shipp.team < static_cast<int>(Shield_sys_teams.size())
                                ? Shield_sys_teams[shipp.team]
                                : SHIELDS_ON;
    const int classShields = shipClass < static_cast<int>(Shield_sys_types.size()) ? Shield_sys_types[shipClass]
                                                                                    : SHIELDS_ON;
    if ((teamShields == SHIELDS_OFF && classShields != SHIELDS_ON) || classShields == SHIELDS_OFF) {
        objp.flags.set(Object::Object_Flags::No_shields);
    }

    object* firstStart = nullptr;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->type == OBJ_START) {
            firstStart = ptr;
            break;
        }
    }
    if (firstStart != nullptr && Ships[firstStart->instance].team != shipp.team) {
        shipp.accepted_orders = 0;
    } else if (!(sip.flags[Ship::Class_Flags::Fighter] || sip.flags[Ship::Class_Flags::Bomber] ||
                   sip.flags[Ship::Class_Flags::Support] || sip.flags[Ship::Class_Flags::Escapepod])) {
        const int type = ship_class_type_of(shipClass);
        const int orders = type >= 0 && type < static_cast<int>(Ship_types.size()) ? Ship_types[type].player_orders : 0;
        shipp.accepted_orders = orders & ~DEPART_ORDER;
    }

    emit missionChanged();
    return objnum;
}

int Editor::createPlayerStart()
{
    Assert(currentModelIndex >= 0);
    Assert(Player_starts < MAX_PLAYER_STARTS);
    if (currentModelIndex < 0) {
        return -1;
    }

    ++Player_starts;
    const int objnum = createShip(&vmd_identity_matrix, &vmd_zero_vector, currentModelIndex);
    if (objnum < 0) {
        --Player_starts;
        return -1;
    }
    object& objp = Objects[objnum];
    objp.type = OBJ_START;
    Ships[objp.instance].arrival_cue = Locked_sexp_true;
    Ships[objp.instance].departure_cue = Locked_sexp_false;

    // The mission is saved with its start ship: a new start becomes it when
    // there is none or the one named is no player start any more.
    const bool startNamed = Player_start_shipnum >= 0 && Player_start_shipnum < MAX_SHIPS &&
                            Ships[Player_start_shipnum].objnum >= 0 &&
                            Objects[Ships[Player_start_shipnum].objnum].type == OBJ_START;
    if (!startNamed) {
        Player_start_shipnum = objp.instance;
    }

    obj_commit_created_objects();
    emit missionChanged();
    return objnum;
}

bool Editor::hasDuplicateShipName(int ship) const
{
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (i != ship && Ships[i].objnum >= 0 && strcasecmp(Ships[i].ship_name, Ships[ship].ship_name) == 0) {
            return true;
        }
    }
    return false;
}

void Editor::fixDuplicateShipName(int ship)
{
    for (int n = 1;; ++n) {
        std::snprintf(Ships[ship].ship_name, NAME_LENGTH, "U.R.A. Moron %d", n);
        if (!hasDuplicateShipName(ship)) {
            return;
        }
    }
}

} // namespace kest
} // namespace mvo
