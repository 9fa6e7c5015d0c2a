// A parse object's flags turned into the flags of its ship and object, when
// the ship is made and when the editor applies a ship's flags.

#include "mission/missionparse.h"

#include "object/object.h"
#include "ship/ship_instance.h"

namespace {

using POF = Mission::Parse_Object_Flags;
using SF = Ship::Ship_Flags;
using OF = Object::Object_Flags;

// One row maps one parse flag to one ship flag, but the mapping isn't one-to-one. A parse flag may
// fill several rows, and two parse flags may lead to the same ship flag, as SF_Locked and
// SF_Ship_locked both do with Ship_locked.
struct parse_to_ship_flag {
    POF parse_flag;
    SF ship_flag;
};

// Kept apart from the ship rows because these flags are set on the object, not on the ship it
// refers to.
struct parse_to_object_flag {
    POF parse_flag;
    OF object_flag;
};

// In the order applied; "locked" sets two ship flags.
const parse_to_ship_flag Ship_flag_conversions[] = {
    {POF::SF_Escort, SF::Escort},
    {POF::SF_No_arrival_music, SF::No_arrival_music},
    {POF::SF_No_arrival_warp, SF::No_arrival_warp},
    {POF::SF_No_departure_warp, SF::No_departure_warp},
    {POF::SF_Locked, SF::Ship_locked},
    {POF::SF_Locked, SF::Weapons_locked},
    {POF::SF_Hidden_from_sensors, SF::Hidden_from_sensors},
    {POF::SF_Scannable, SF::Scannable},
    {POF::SF_Vaporize, SF::Vaporize},
    {POF::SF_Stealth, SF::Stealth},
    {POF::SF_Friendly_stealth_invisible, SF::Friendly_stealth_invis},
    {POF::SF_Dont_collide_invisible, SF::Dont_collide_invis},
    {POF::SF_Primitive_sensors, SF::Primitive_sensors},
    {POF::SF_No_subspace_drive, SF::No_subspace_drive},
    {POF::SF_Nav_carry_status, SF::Nav_carry_status},
    {POF::SF_Affected_by_gravity, SF::Affected_by_gravity},
    {POF::SF_Toggle_subsystem_scanning, SF::Toggle_subsystem_scanning},
    {POF::SF_No_builtin_messages, SF::No_builtin_messages},
    {POF::SF_Primaries_locked, SF::Primaries_locked},
    {POF::SF_Secondaries_locked, SF::Secondaries_locked},
    {POF::SF_Set_class_dynamically, SF::Set_class_dynamically},
    {POF::SF_No_death_scream, SF::No_death_scream},
    {POF::SF_Always_death_scream, SF::Always_death_scream},
    {POF::SF_Nav_needslink, SF::Navpoint_needslink},
    {POF::SF_Hide_ship_name, SF::Hide_ship_name},
    {POF::SF_Lock_all_turrets, SF::Lock_all_turrets_initially},
    {POF::SF_Afterburners_locked, SF::Afterburner_locked},
    {POF::SF_Force_shields_on, SF::Force_shields_on},
    {POF::SF_No_ets, SF::No_ets},
    {POF::SF_Cloaked, SF::Cloaked},
    {POF::SF_Ship_locked, SF::Ship_locked},
    {POF::SF_Weapons_locked, SF::Weapons_locked},
    {POF::SF_Scramble_messages, SF::Scramble_messages},
    {POF::SF_No_disabled_self_destruct, SF::No_disabled_self_destruct},
};

// Only flags that need a plain set belong here. Protection, shields and collision also end up on
// the object, but are handled one by one in the function below.
const parse_to_object_flag Object_flag_conversions[] = {
    {POF::SF_Invulnerable, OF::Invulnerable},
    {POF::SF_Beam_protect_ship, OF::Beam_protected},
    {POF::SF_Flak_protect_ship, OF::Flak_protected},
    {POF::SF_Laser_protect_ship, OF::Laser_protected},
    {POF::SF_Missile_protect_ship, OF::Missile_protected},
    {POF::SF_Targetable_as_bomb, OF::Targetable_as_bomb},
    {POF::SF_Immobile, OF::Immobile},
};

} // namespace

// Flags are only added here, apart from Collides, which is removed. A parse flag that is absent
// leaves the ship or object as it was, so a second call with fewer flags doesn't undo the first.
void apply_parse_flags_to_ship(object* objp, const parse_object_flagset& flags)
{
    Assertion(objp != nullptr, "objp != NULL");
    // The instance becomes an index into Ships, so it must lie between 0 and MAX_SHIPS - 1 before
    // the lookup below.
    if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[objp->instance];

    if (flags[POF::SF_Cargo_known]) {
        shipp->flags.set(SF::Cargo_revealed);
    }
    if (flags[POF::SF_Ignore_count]) {
        shipp->flags.set(SF::Ignore_count);
    }
    if (flags[POF::SF_Protect_ship]) {
        objp->flags.set(OF::Protected);
    }
    if (flags[POF::SF_Reinforcement]) {
        // The wing number must already be set when this runs. Zero is a valid wing, so only a
        // negative number lets the reinforcement flag through.
        if (shipp->wingnum >= 0) {
            report_warning(LOCATION,
                "Ship %s is a reinforcement unit but is a member of a wing. Ignoring reinforcement flag.",
                shipp->ship_name);
        } else {
            shipp->flags.set(SF::Reinforcement);
        }
    }
    // This only warns. Both flags still take effect: No_shields on the object just below, and
    // Force_shields_on on the ship through the table.
    if (flags[POF::SF_No_shields] && flags[POF::SF_Force_shields_on]) {
        report_warning(LOCATION, "The parser found a ship with both the \"force-shields-on\" and \"no-shields\" "
                                 "flags; this is inconsistent!");
    }
    if (flags[POF::SF_No_shields]) {
        objp->flags.set(OF::No_shields);
    }
    // Every row is tested, without stopping at a match. SF_Locked therefore sets Ship_locked from
    // one row and Weapons_locked from the next.
    for (const parse_to_ship_flag& conversion : Ship_flag_conversions) {
        if (flags[conversion.parse_flag]) {
            shipp->flags.set(conversion.ship_flag);
        }
    }
    for (const parse_to_object_flag& conversion : Object_flag_conversions) {
        if (flags[conversion.parse_flag]) {
            objp->flags.set(conversion.object_flag);
        }
    }
    if (flags[POF::SF_Guardian]) {
        shipp->ship_guardian_threshold = 1;
    }
    // The sense is reversed, since the parse flag takes an object flag away, so it can't be a
    // table row. The copy is made after the steps above so that the set passed to obj_set_flags
    // includes the object flags they added.
    if (flags[POF::SF_No_collide]) {
        object_flags without_collision = objp->flags;
        without_collision.remove(OF::Collides);
        obj_set_flags(objp, without_collision);
    }
}
