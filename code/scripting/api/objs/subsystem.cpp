// The subsystem handle: a ship subsystem's hit points, name, armor, position
// and orientation, and a turret's target, timers, lock, rotation, firing,
// weapon banks and approach path. Values of the definition (position, turn
// rate, reset settings) are the ship class's, shared by all its ships.
#include "scripting/api/objs/subsystem.h"

#include "scripting/api/objs/modelpath.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/ship.h"
#include "scripting/api/objs/ship_bank.h"
#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"

#include "ai/aiturret.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_damage.h"
#include "ship/ship_geometry.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

bool ship_subsys_handle::isValid() const
{
    // The order of the tests matters: object_h::is_valid has to pass before objp is read, and the
    // instance has to lie in 0..MAX_SHIPS - 1 before it indexes Ships below. The ship or the
    // subsystem can go between two script calls, so members repeat this check on each use.
    if (!object_h::is_valid() || objp->type != OBJ_SHIP || ss == nullptr || objp->instance < 0 ||
        objp->instance >= MAX_SHIPS) {
        return false;
    }
    // The subsystem is still one of the ship's: a change of class, and the
    // end of the mission, free the subsystems a handle may have named (and
    // the next mission's ship may take the slot and the signature).
    return ship_subsystem_list_index(&Ships[objp->instance], ss) >= 0;
}

bool subsystem_handle_is_valid(const ship_subsys_handle* handle)
{
    // For callers that hold a pointer which may be null; a handle that is present gets the full
    // check.
    return handle != nullptr && handle->isValid();
}

const ade_obj<ship_subsys_handle>& l_Subsystem()
{
    // Built on the first call. The registrars in this file call l_Subsystem while globals are
    // being constructed, so a namespace-scope object could be used before its constructor had run.
    static const ade_obj<ship_subsys_handle> type("subsystem", "Ship subsystem handle");
    return type;
}

namespace {

const char* display_name(const ship_subsys* ss)
{
    // The ship's own name for the subsystem wins, and the definition's name stands in while
    // sub_name is empty. The Name property refuses an empty string, so a script that has renamed a
    // subsystem cannot get back to the default that way.
    return ss->sub_name[0] != '\0' ? ss->sub_name : ss->system_info->name;
}

ship* ship_of(const ship_subsys_handle& handle)
{
    // Indexes Ships without a test of its own, so it may be called only after the handle's isValid
    // has passed.
    return &Ships[handle.objp->instance];
}

int push_null_vector(lua_State* L)
{
    return ade_args_push(L, "o", l_Vector().wrap_value(vmd_zero_vector));
}

int push_identity(lua_State* L)
{
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle()));
}

// The handle, when the arguments read and it is valid; else null.
ship_subsys_handle* read_valid(lua_State* L, const char* fmt)
{
    // Gives a pointer to the script's own handle, not a copy. Members that need only the handle
    // use this; those taking further arguments read them together with the handle themselves.
    ship_subsys_handle* sso = nullptr;
    if (!ade_args_read(L, fmt, l_Subsystem().pointer_target(&sso)) || sso == nullptr || !sso->isValid()) {
        return nullptr;
    }
    return sso;
}

// A direction in the gun submodel's frame carried to the world through every
// submodel turn; without a gun submodel only the ship's turn applies.
void gun_dir_to_world(vec3d* out, const ship_subsys_handle& sso, const vec3d* dir)
{
    const object* objp = sso.objp;
    const ship* shipp = ship_of(sso);
    const int gun = sso.ss->system_info->turret_gun_submodel;
    const polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    // A missing model instance, a missing model and a gun number past the model's submodels all
    // take the same fallback as a turret without a gun, so the model functions never see a bad
    // index.
    if (gun < 0 || pm == nullptr || gun >= pm->n_models) {
        // The orient matrix turns world directions into the ship's frame, so its transpose turns
        // them back out into the world.
        vm_vec_rotate_transposed(out, dir, &objp->orient);
        return;
    }
    model_local_dir_to_world(out, dir, pm, pmi, gun, &objp->orient);
}

// The world position of the turret's next firing point and its barrel's
// world direction. False for a definition without firing points.
bool next_firing_position(const ship_subsys_handle& sso, vec3d* gpos, vec3d* gvec)
{
    const subsystem_definition* def = sso.ss->system_info;
    // Has to come before the modulo below, which would otherwise divide by zero. The outputs are
    // left unwritten in this case, so callers must initialise them or rule the case out first.
    if (def->turret_num_firing_points <= 0) {
        return false;
    }
    const object* objp = sso.objp;
    const ship* shipp = ship_of(sso);
    // Capped at MAX_TFP, so the index stays below that limit whatever count the definition gives.
    const int count = def->turret_num_firing_points < MAX_TFP ? def->turret_num_firing_points : MAX_TFP;
    // The counter is incremented on every shot and never reset here, so it is folded into the
    // list. With 4 points, a counter of 5 gives point 1. In C++ the remainder of a negative number
    // is negative, so -3 stays -3 and the correction below makes it 1.
    int k = sso.ss->turret_next_fire_pos % count;
    if (k < 0) {
        k += count;
    }
    const vec3d* point = &def->turret_firing_points[k];
    const int gun = def->turret_gun_submodel;
    const polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    if (gun < 0 || pm == nullptr || gun >= pm->n_models) {
        // A point needs the ship's position added after the turn, while the barrel direction
        // further down is only turned.
        vec3d rotated;
        vm_vec_rotate_transposed(&rotated, point, &objp->orient);
        vm_vec_add(gpos, &rotated, &objp->pos);
    } else {
        model_local_point_to_world(gpos, point, pm, pmi, gun, &objp->orient, &objp->pos);
    }
    gun_dir_to_world(gvec, sso, &def->turret_norm);
    return true;
}

// ---- Entries ----

int subsys_tostring(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", display_name(sso->ss));
}

const ade_function_registrar Subsys_tostring("__tostring", &subsys_tostring, l_Subsystem(), nullptr,
    "Returns name of subsystem", "string", "Subsystem name, or empty string if handle is invalid");

int subsys_armor_class(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Subsystem().pointer_target(&sso), &name) || sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && name != nullptr) {
        // Whatever armor_type_lookup returns is stored, including for a name it does not know; the
        // range test below decides what the script then reads.
        sso->ss->armor_type = armor_type_lookup(name);
    }
    const int armor = sso->ss->armor_type;
    // An index outside Armor_types, negative ones included, reads as an empty name and never
    // reaches the table.
    if (armor < 0 || armor >= static_cast<int>(Armor_types.size())) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", Armor_types[static_cast<size_t>(armor)].name);
}

// A virtvar's function serves reads and assignments alike. On an assignment it changes the field
// first and then pushes the value as it now stands, so a script can see what was really stored.
const ade_virtvar_registrar Subsys_armor_class("ArmorClass", &subsys_armor_class, l_Subsystem(), "string",
    "Current Armor class", "string", "Armor class name, or empty string if none is set");

int subsys_awacs_value(lua_State* L, float ship_subsys::*field)
{
    ship_subsys_handle* sso = nullptr;
    // The default of -1 doubles as "nothing to store": after an assignment of nil, a negative
    // number or NaN the test below fails and the field keeps its value. Zero does pass and
    // switches the value off.
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L) && value >= 0.0f) {
        // The member pointer chooses between intensity and radius, so both properties follow the
        // same rules.
        sso->ss->*field = value;
    }
    return ade_args_push(L, "f", sso->ss->*field);
}

int subsys_awacs_intensity(lua_State* L)
{
    return subsys_awacs_value(L, &ship_subsys::awacs_intensity);
}

const ade_virtvar_registrar Subsys_awacs_intensity("AWACSIntensity", &subsys_awacs_intensity, l_Subsystem(),
    "number", "Subsystem AWACS intensity", "number", "AWACS intensity, or 0 if handle is invalid");

int subsys_awacs_radius(lua_State* L)
{
    return subsys_awacs_value(L, &ship_subsys::awacs_radius);
}

const ade_virtvar_registrar Subsys_awacs_radius("AWACSRadius", &subsys_awacs_radius, l_Subsystem(), "number",
    "Subsystem AWACS radius", "number", "AWACS radius, or 0 if handle is invalid");

int subsys_submodel_orientation(lua_State* L, submodel_instance* ship_subsys::*which)
{
    ship_subsys_handle* sso = nullptr;
    orientation_handle* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Matrix().pointer_target(&value)) ||
        sso == nullptr || !sso->isValid()) {
        return push_identity(L);
    }
    submodel_instance* smi = sso->ss->*which;
    // Not every subsystem has this submodel. Without it the property reads as the identity, and an
    // assignment is dropped.
    if (smi == nullptr) {
        return push_identity(L);
    }
    if (ade_setting(L) && value != nullptr) {
        smi->orientation = *value->GetMatrix();
    }
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(smi->orientation)));
}

int subsys_orientation(lua_State* L)
{
    // The first submodel instance is the subobject itself or a turret's base; the second, used by
    // GunOrientation, is the turret's gun.
    return subsys_submodel_orientation(L, &ship_subsys::submodel_instance_1);
}

const ade_virtvar_registrar Subsys_orientation("Orientation", &subsys_orientation, l_Subsystem(), "orientation",
    "Orientation of subobject or turret base", "orientation",
    "Subsystem orientation, or null orientation if handle is invalid");

int subsys_gun_orientation(lua_State* L)
{
    return subsys_submodel_orientation(L, &ship_subsys::submodel_instance_2);
}

const ade_virtvar_registrar Subsys_gun_orientation("GunOrientation", &subsys_gun_orientation, l_Subsystem(),
    "orientation", "Orientation of turret gun", "orientation",
    "Gun orientation, or null orientation if handle is invalid");

int subsys_hitpoints_left(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    // Only a number applies: a nil that left the default -1 in place would
    // otherwise destroy the subsystem.
    if (ade_setting(L) && lua_gettop(L) >= 2 && lua_type(L, 2) == LUA_TNUMBER) {
        ship* shipp = ship_of(*sso);
        // Assigning 25 leaves 25 hit points. Assigning 0 or -0.5 leaves 0, and the subsystem is
        // disabled but still there. Assigning -1 or less leaves 0 and also runs the destruction.
        // NaN fails both comparisons, so it ends at 0 without destroying anything.
        sso->ss->current_hits = value > 0.0f ? value : 0.0f;
        if (value <= -1.0f && sso->ss->current_hits <= 0.0f) {
            ship_subsystem_destroyed(shipp, sso->ss, nullptr);
        }
        // The ship's totals are derived from its subsystems, so they are worked out last, once the
        // hit points and any destruction have settled.
        ship_recompute_subsystem_totals(shipp);
    }
    return ade_args_push(L, "f", sso->ss->current_hits);
}

const ade_virtvar_registrar Subsys_hitpoints_left("HitpointsLeft", &subsys_hitpoints_left, l_Subsystem(), "number",
    "Subsystem hitpoints left", "number",
    "Hitpoints left, or 0 if handle is invalid. Setting a value of 0 will disable it - set a value of -1 or lower to "
    "actually blow it up.");

int subsys_hitpoints_max(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        // Negative numbers and NaN become 0. Only the maximum changes here; current_hits keeps its
        // value, and the ship's totals are refreshed because they depend on the maximum too.
        sso->ss->max_hits = value > 0.0f ? value : 0.0f;
        ship_recompute_subsystem_totals(ship_of(*sso));
    }
    return ade_args_push(L, "f", sso->ss->max_hits);
}

const ade_virtvar_registrar Subsys_hitpoints_max("HitpointsMax", &subsys_hitpoints_max, l_Subsystem(), "number",
    "Subsystem hitpoints max", "number", "Max hitpoints, or 0 if handle is invalid");

int subsys_position(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    vec3d* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Vector().pointer_target(&value)) ||
        sso == nullptr || !sso->isValid()) {
        return push_null_vector(L);
    }
    if (ade_setting(L) && value != nullptr) {
        sso->ss->system_info->pnt = *value;
    }
    // This is the point of the definition in the ship's frame, so it does not move when the ship
    // or a submodel turns. WorldPosition gives the place where the subsystem is now.
    return ade_args_push(L, "o", l_Vector().wrap_value(sso->ss->system_info->pnt));
}

const ade_virtvar_registrar Subsys_position("Position", &subsys_position, l_Subsystem(), "vector",
    "Subsystem position with regards to main ship (Local Vector)", "vector",
    "Subsystem position, or null vector if subsystem handle is invalid");

int subsys_world_position(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    // Read only so that an assignment has a place for its value. The vector is then ignored
    // without a report, and the computed position is pushed.
    vec3d* ignored = nullptr;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Vector().pointer_target(&ignored)) ||
        sso == nullptr || !sso->isValid()) {
        return push_null_vector(L);
    }
    vec3d world = vmd_zero_vector;
    subsystem_world_position(&world, sso->objp, sso->ss);
    return ade_args_push(L, "o", l_Vector().wrap_value(world));
}

const ade_virtvar_registrar Subsys_world_position("WorldPosition", &subsys_world_position, l_Subsystem(), "vector",
    "Subsystem position in world space. This handles subsystem attached to a rotating submodel properly.", "vector",
    "Subsystem position, or null vector if subsystem handle is invalid");

int subsys_gun_position(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    vec3d* value = nullptr;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Vector().pointer_target(&value)) ||
        sso == nullptr || !sso->isValid()) {
        return push_null_vector(L);
    }
    // The gun's offset belongs to the model, not to this ship's model instance, so an assignment
    // below moves the gun of everything that uses the same model.
    polygon_model* pm = model_get_by_id(Ship_info[ship_of(*sso)->ship_info_index].model_num);
    Assertion(pm != nullptr, "pm != NULL");
    const int gun = sso->ss->system_info->turret_gun_submodel;
    // Null is tested here again so that a build in which Assertion does nothing still gives the
    // null vector. The gun number is tested in the same condition before it indexes the submodels.
    if (pm == nullptr || gun < 0 || gun >= pm->n_models) {
        return push_null_vector(L);
    }
    submodel_def& sm = pm->submodel[static_cast<size_t>(gun)];
    if (ade_setting(L) && value != nullptr) {
        sm.offset = *value;
    }
    return ade_args_push(L, "o", l_Vector().wrap_value(sm.offset));
}

const ade_virtvar_registrar Subsys_gun_position("GunPosition", &subsys_gun_position, l_Subsystem(), "vector",
    "Subsystem gun position with regards to main ship (Local vector)", "vector",
    "Gun position, or null vector if subsystem handle is invalid");

int subsys_name(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    const char* name = nullptr;
    if (!ade_args_read(L, "o|s", l_Subsystem().pointer_target(&sso), &name) || sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L) && name != nullptr && name[0] != '\0') {
        // The strncpy call writes no terminator when the name fills the space it is given, so the
        // last character is set to zero by hand. A longer name keeps its first NAME_LENGTH - 1
        // characters.
        std::strncpy(sso->ss->sub_name, name, NAME_LENGTH - 1);
        sso->ss->sub_name[NAME_LENGTH - 1] = '\0';
    }
    return ade_args_push(L, "s", display_name(sso->ss));
}

const ade_virtvar_registrar Subsys_name("Name", &subsys_name, l_Subsystem(), "string", "Subsystem name", "string",
    "Subsystem name, or an empty string if handle is invalid");

int subsys_get_model_name(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return ade_args_push(L, "s", "");
    }
    // Comes from the definition, so it stays the same after a script has changed Name and can be
    // used to recognise a renamed subsystem.
    return ade_args_push(L, "s", sso->ss->system_info->subobj_name);
}

const ade_function_registrar Subsys_get_model_name("getModelName", &subsys_get_model_name, l_Subsystem(), nullptr,
    "Returns the original name of the subsystem in the model file", "string", "name or empty string on error");

// The bank state of one kind copied whole from one turret to another.
void copy_primary_banks(ship_weapon_state* dst, const ship_weapon_state* src)
{
    // The selected bank and the bank count travel with the arrays, so the selection refers to the
    // banks it came with. The rest of the weapon state, such as the turret lock in flags and the
    // secondary banks, stays the destination's own.
    dst->current_primary_bank = src->current_primary_bank;
    dst->num_primary_banks = src->num_primary_banks;
    // Runs over every slot and not just num_primary_banks, so no ammunition or weapon of the
    // destination's former banks is left behind in the unused ones.
    for (int i = 0; i < SHIP_BANK_PRIMARIES; ++i) {
        dst->next_primary_fire_stamp[i] = src->next_primary_fire_stamp[i];
        dst->primary_animation_done[i] = src->primary_animation_done[i];
        dst->primary_animation_state[i] = src->primary_animation_state[i];
        dst->primary_bank_ammo[i] = src->primary_bank_ammo[i];
        dst->primary_bank_capacity[i] = src->primary_bank_capacity[i];
        dst->primary_bank_rearm_time[i] = src->primary_bank_rearm_time[i];
        dst->primary_bank_start_ammo[i] = src->primary_bank_start_ammo[i];
        dst->primary_bank_weapons[i] = src->primary_bank_weapons[i];
    }
}

void copy_secondary_banks(ship_weapon_state* dst, const ship_weapon_state* src)
{
    // Follows the same scheme as the primary copy. The two are separate so that assigning one kind
    // of bank leaves the other kind alone. A field added to the secondary state has to be added
    // here by hand, or the copied turret keeps its old value.
    dst->current_secondary_bank = src->current_secondary_bank;
    dst->num_secondary_banks = src->num_secondary_banks;
    for (int i = 0; i < SHIP_BANK_SECONDARIES; ++i) {
        dst->next_secondary_fire_stamp[i] = src->next_secondary_fire_stamp[i];
        dst->secondary_animation_done[i] = src->secondary_animation_done[i];
        dst->secondary_animation_state[i] = src->secondary_animation_state[i];
        dst->secondary_bank_ammo[i] = src->secondary_bank_ammo[i];
        dst->secondary_bank_capacity[i] = src->secondary_bank_capacity[i];
        dst->secondary_stamps[i] = src->secondary_stamps[i];
        dst->secondary_bank_start_ammo[i] = src->secondary_bank_start_ammo[i];
        dst->secondary_bank_weapons[i] = src->secondary_bank_weapons[i];
        dst->secondary_next_slot[i] = src->secondary_next_slot[i];
    }
}

int subsys_banks(lua_State* L, int kind)
{
    ship_subsys_handle* sso = nullptr;
    // Held by value, so when nothing is assigned it stays an invalid handle, and the copying below
    // is skipped.
    ship_subsys_handle source;
    // An assigned value must be a subsystem: anything else but nil fails the
    // whole reading.
    const char* fmt = ade_setting(L) && lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? "oo" : "o|o";
    if (!ade_args_read(L, fmt, l_Subsystem().pointer_target(&sso), l_Subsystem().value_target(&source)) ||
        sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h()));
    }
    if (ade_setting(L) && source.isValid()) {
        if (kind == SWH_PRIMARY) {
            copy_primary_banks(&sso->ss->weapons, &source.ss->weapons);
        } else {
            copy_secondary_banks(&sso->ss->weapons, &source.ss->weapons);
        }
    }
    // The pushed handle is built from a pointer to this turret's own weapon state, so it is tied
    // to the turret and not to the source of an assignment. The kind decides which set of banks it
    // stands for.
    return ade_args_push(L, "o", l_WeaponBankType().wrap_value(ship_banktype_h(sso->objp, &sso->ss->weapons, kind)));
}

int subsys_primary_banks(lua_State* L)
{
    return subsys_banks(L, SWH_PRIMARY);
}

const ade_virtvar_registrar Subsys_primary_banks("PrimaryBanks", &subsys_primary_banks, l_Subsystem(),
    "weaponbanktype", "Array of primary weapon banks", "weaponbanktype",
    "Primary banks, or invalid weaponbanktype handle if subsystem handle is invalid");

int subsys_secondary_banks(lua_State* L)
{
    return subsys_banks(L, SWH_SECONDARY);
}

const ade_virtvar_registrar Subsys_secondary_banks("SecondaryBanks", &subsys_secondary_banks, l_Subsystem(),
    "weaponbanktype", "Array of secondary weapon banks", "weaponbanktype",
    "Secondary banks, or invalid weaponbanktype handle if subsystem handle is invalid");

int subsys_target(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    object_handle target;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Object().value_target(&target)) ||
        sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    ship_subsys* ss = sso->ss;
    // Only a valid object is taken: assigning nil or a dead object leaves both the target and the
    // override as they were.
    if (ade_setting(L) && object_handle_is_valid(&target)) {
        // The number and the signature must be stored as a pair, because the read below accepts
        // the target only when both match. With an object of signature 70 in slot 12, a later
        // object in slot 12 with signature 95 is not reported as the target.
        ss->turret_enemy_objnum = OBJ_INDEX(target.objp);
        ss->turret_enemy_sig = target.sig;
        // The subsystem aimed at belonged to the former target, so it must not outlive it. The
        // override set next keeps the AI from choosing again until targetingOverride is called
        // with false.
        ss->targeted_subsys = nullptr;
        ss->scripting_target_override = true;
    }
    // An enemy that died leaves its number behind; the slot's next object is
    // not this turret's target.
    const int enemy = ss->turret_enemy_objnum;
    if (enemy < 0 || enemy >= MAX_OBJECTS || Objects[enemy].signature != ss->turret_enemy_sig) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", ade_object_value_for_object(enemy));
}

const ade_virtvar_registrar Subsys_target("Target", &subsys_target, l_Subsystem(), "object",
    "Object targeted by this subsystem. If used to set a new target, AI targeting will be switched off.", "object",
    "Targeted object, or invalid object handle if subsystem handle is invalid");

int subsys_turret_resets(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    bool value = false;
    if (!ade_args_read(L, "o|b", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "b", false);
    }
    subsystem_definition* def = sso->ss->system_info;
    if (ade_setting(L)) {
        if (value) {
            def->flags.set(Model::Subsystem_Flags::Reset_when_idle);
        } else {
            def->flags.remove(Model::Subsystem_Flags::Reset_when_idle);
        }
    }
    return ade_args_push(L, "b", def->flags[Model::Subsystem_Flags::Reset_when_idle]);
}

const ade_virtvar_registrar Subsys_turret_resets("TurretResets", &subsys_turret_resets, l_Subsystem(), "boolean",
    "Specifies wether this turrets resets after a certain time of inactivity", "boolean",
    "true if turret resets, false otherwise");

int subsys_turret_reset_delay(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    int value = -1;
    if (!ade_args_read(L, "o|i", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "i", -1);
    }
    subsystem_definition* def = sso->ss->system_info;
    // The delay counts only while the turret resets at all. Without the flag it reads as -1 and an
    // assignment is dropped, so a script has to set TurretResets to true before it sets
    // TurretResetDelay.
    if (!def->flags[Model::Subsystem_Flags::Reset_when_idle]) {
        return ade_args_push(L, "i", -1);
    }
    if (ade_setting(L)) {
        def->turret_reset_delay = value;
    }
    return ade_args_push(L, "i", def->turret_reset_delay);
}

const ade_virtvar_registrar Subsys_turret_reset_delay("TurretResetDelay", &subsys_turret_reset_delay, l_Subsystem(),
    "number", "The time (in milliseconds) after that the turret resets itself", "number", "Reset delay");

int subsys_turn_rate(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    if (ade_setting(L)) {
        sso->ss->system_info->turret_turn_rate = value;
    }
    return ade_args_push(L, "f", sso->ss->system_info->turret_turn_rate);
}

const ade_virtvar_registrar Subsys_turn_rate("TurnRate", &subsys_turn_rate, l_Subsystem(), "number", "The turn rate",
    "number", "Turnrate or -1 on error");

int subsys_targetable(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    bool value = false;
    if (!ade_args_read(L, "o|b", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "b", false);
    }
    if (ade_setting(L)) {
        // The stored flag has the opposite sense: making the subsystem targetable removes
        // Untargetable, and the value pushed at the end is the flag negated. Both places must keep
        // the same inversion.
        if (value) {
            sso->ss->flags.remove(Ship::Subsystem_Flags::Untargetable);
        } else {
            sso->ss->flags.set(Ship::Subsystem_Flags::Untargetable);
        }
    }
    return ade_args_push(L, "b", !sso->ss->flags[Ship::Subsystem_Flags::Untargetable]);
}

const ade_virtvar_registrar Subsys_targetable("Targetable", &subsys_targetable, l_Subsystem(), "boolean",
    "Targetability of this subsystem", "boolean", "true if targetable, false otherwise or on error");

int subsys_radius(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    // An assignment is reported and changes nothing; the radius is pushed in either case.
    if (ade_setting(L)) {
        report_lua_error(L, "Setting radius for subsystems is not allowed!");
    }
    return ade_args_push(L, "f", sso->ss->system_info->radius);
}

const ade_virtvar_registrar Subsys_radius("Radius", &subsys_radius, l_Subsystem(), "number",
    "The radius of this subsystem", "number", "The radius or 0 on error");

int subsys_turret_locked(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    bool value = false;
    if (!ade_args_read(L, "o|b", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // Must be a reference, since the assignment below would otherwise change a copy. Only the lock
    // bit is set or cleared, so the other bits of the weapon flags survive.
    int& flags = sso->ss->weapons.flags;
    if (ade_setting(L)) {
        flags = value ? (flags | SW_FLAG_TURRET_LOCK) : (flags & ~SW_FLAG_TURRET_LOCK);
    }
    return ade_args_push(L, "b", (flags & SW_FLAG_TURRET_LOCK) != 0);
}

const ade_virtvar_registrar Subsys_turret_locked("TurretLocked", &subsys_turret_locked, l_Subsystem(), "boolean",
    "Whether the turret is locked. Setting to true locks the turret, setting to false frees it.", "boolean",
    "True if turret is locked, false otherwise");

int subsys_next_fire_timestamp(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr ||
        !sso->isValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    if (ade_setting(L)) {
        // Scripts work in seconds and the stamp in milliseconds: 2.5 is stored as 2500 and reads
        // back as 2.5. As a float, 2147483647 rounds up to 2147483648, so the strict comparison
        // below is what keeps the cast within the range of int. NaN fails both comparisons.
        const float ms = value * 1000.0f;
        // Out of the stamp's range (or no number) the stamp stays.
        if (ms > -2147483648.0f && ms < 2147483647.0f) {
            sso->ss->turret_stamp = static_cast<int>(ms);
        }
    }
    // A float holds whole numbers exactly only up to 16,777,216, so a stamp beyond that, about 4.7
    // hours in milliseconds, may read back slightly rounded.
    return ade_args_push(L, "f", static_cast<float>(sso->ss->turret_stamp) / 1000.0f);
}

const ade_virtvar_registrar Subsys_next_fire_timestamp("NextFireTimestamp", &subsys_next_fire_timestamp,
    l_Subsystem(), "number", "The next time the turret may attempt to fire", "number",
    "Mission time (seconds) or -1 on error");

int subsys_model_path(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return ade_args_push(L, "o", l_ModelPath().wrap_value(model_path_handle()));
    }
    if (ade_setting(L)) {
        report_lua_error(L, "Setting ModelPath is not supported yet!");
    }
    const int path_num = sso->ss->system_info->path_num;
    // A negative number means the subsystem has no path. The script then gets the same invalid
    // handle as for an invalid subsystem, so it has to check the path handle and not just the
    // subsystem.
    if (path_num < 0) {
        return ade_args_push(L, "o", l_ModelPath().wrap_value(model_path_handle()));
    }
    return ade_args_push(L, "o", l_ModelPath().wrap_value(model_path_handle(*sso, path_num)));
}

const ade_virtvar_registrar Subsys_model_path("ModelPath", &subsys_model_path, l_Subsystem(), "modelpath",
    "The model path points belonging to this subsystem", "modelpath", "The model path of this subsystem");

int subsys_targeting_override(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    bool value = false;
    // Both arguments are required here, unlike in the properties. The result says whether the call
    // was accepted, not the state of the override, so passing false to a valid turret still
    // returns true.
    if (!ade_args_read(L, "ob", l_Subsystem().pointer_target(&sso), &value) || sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "b", false);
    }
    sso->ss->scripting_target_override = value;
    return ade_args_push(L, "b", true);
}

const ade_function_registrar Subsys_targeting_override("targetingOverride", &subsys_targeting_override,
    l_Subsystem(), "boolean",
    "If set to true, AI targeting for this turret is switched off. If set to false, the AI will take over again.",
    "boolean", "Returns true if successful, false otherwise");

int subsys_has_fired(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return 0;
    }
    // Asking also clears the flag. After a shot the first call gives true and the next gives false
    // until the flag is set again, so two scripts polling the same turret take the answer from
    // each other.
    if (sso->ss->flags[Ship::Subsystem_Flags::Has_fired]) {
        sso->ss->flags.remove(Ship::Subsystem_Flags::Has_fired);
        return ade_args_push(L, "b", true);
    }
    return ade_args_push(L, "b", false);
}

const ade_function_registrar Subsys_has_fired("hasFired", &subsys_has_fired, l_Subsystem(), nullptr,
    "Determine if a subsystem has fired", "boolean",
    "true if if fired, false if not fired, or nil if invalid. resets fired flag when called.");

int subsys_is_turret(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return 0;
    }
    return ade_args_push(L, "b", sso->ss->system_info->type == SUBSYSTEM_TURRET);
}

const ade_function_registrar Subsys_is_turret("isTurret", &subsys_is_turret, l_Subsystem(), nullptr,
    "Determines if this subsystem is a turret", "boolean",
    "true if subsystem is turret, false otherwise or nil on error");

int subsys_is_target_in_fov(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    // The target is optional in the format, but a missing one stays an invalid handle and fails
    // the test below. The script therefore gets nil and not false, which is kept for a real target
    // outside the field of view.
    object_handle target;
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Object().value_target(&target)) ||
        sso == nullptr || !sso->isValid() || !object_handle_is_valid(&target) ||
        sso->ss->system_info->type != SUBSYSTEM_TURRET) {
        return 0;
    }
    vec3d turret_pos;
    vec3d turret_norm;
    vm_transform_point_and_normal(sso->objp, sso->ss->system_info, &turret_pos, &turret_norm);
    const float dist_sq = vm_vec_dist_squared(&turret_pos, &target.objp->pos);
    // Zero is handled apart, so a target exactly at the turret's position gives a distance of 0; a
    // NaN distance fails the comparison and becomes 0 as well.
    const float dist = dist_sq > 0.0f ? std::sqrt(dist_sq) : 0.0f;
    return ade_args_push(L, "b", turret_target_in_fov(target.objp, sso->ss, &turret_norm, &turret_pos, dist));
}

const ade_function_registrar Subsys_is_target_in_fov("isTargetInFOV", &subsys_is_target_in_fov, l_Subsystem(),
    "object Target", "Determines if the object is in the turrets FOV", "boolean",
    "true if in FOV, false if not, nil on error or if subsystem is not a turret ");

// The seven weapon slots of a turret: three primary, then four secondary.
constexpr int TURRET_WEAPON_SLOTS = SHIP_BANK_PRIMARIES + SHIP_BANK_SECONDARIES;

int subsys_fire_weapon(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    int index = 1;
    float flak_range = 100.0f;
    if (!ade_args_read(L, "o|if", l_Subsystem().pointer_target(&sso), &index, &flak_range) || sso == nullptr ||
        !sso->isValid() || sso->ss->system_info->turret_num_firing_points <= 0) {
        // Nil means there was no valid turret with firing points to ask, while false means a
        // turret that did not fire, for instance because it has no hit points left or the slot
        // number is out of range.
        return 0;
    }
    ship_subsys* ss = sso->ss;
    if (ss->current_hits <= 0.0f) {
        return ade_args_push(L, "b", false);
    }
    // A slot the weapon record does not have fires nothing.
    if (index < 1 || index > TURRET_WEAPON_SLOTS) {
        return ade_args_push(L, "b", false);
    }
    // Scripts count slots from 1: index 1 is the first primary slot, 4 becomes slot 3, the first
    // secondary, and 7 becomes slot 6, the last.
    const int slot = index - 1;
    vec3d gpos;
    vec3d gvec;
    // The result can be ignored because definitions without firing points were turned away at the
    // top. If that test went, gpos and gvec would be used without a value.
    next_firing_position(*sso, &gpos, &gvec);
    const bool fired = turret_fire_bank(slot, ss, OBJ_INDEX(sso->objp), &gpos, &gvec, flak_range);
    // Moves on even when nothing was fired, so a refused shot still uses up its firing point. It
    // comes after the position was taken, so getNextFiringPosition called just before fireWeapon
    // gives the point the shot leaves from.
    ++ss->turret_next_fire_pos;
    return ade_args_push(L, "b", fired);
}

const ade_function_registrar Subsys_fire_weapon("fireWeapon", &subsys_fire_weapon, l_Subsystem(),
    "[number TurretWeaponIndex = 1, number FlakRange = 100]", "Fires weapon on turret", nullptr, nullptr);

int subsys_rotate_turret(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    vec3d pos = vmd_zero_vector;
    bool reset = false;
    // The position is required even when only a reset is wanted, because the reset flag comes
    // after it in the argument list. Both submodels, base and gun, must exist for there to be
    // anything to turn.
    if (!ade_args_read(L, "oo|b", l_Subsystem().pointer_target(&sso), l_Vector().value_target(&pos), &reset) ||
        sso == nullptr || !sso->isValid() || sso->ss->submodel_instance_1 == nullptr ||
        sso->ss->submodel_instance_2 == nullptr) {
        return 0;
    }
    ship* shipp = ship_of(*sso);
    polygon_model_instance* pmi = model_instance_get(shipp->model_instance_num);
    const polygon_model* pm = pmi != nullptr ? model_get_by_id(pmi->model_num) : nullptr;
    // A ship whose model instance or model cannot be found gives nil, so it can be told apart from
    // an aim that did not succeed.
    if (pm == nullptr) {
        return 0;
    }
    const int turned = model_turret_aim(sso->objp, pm, pmi, sso->ss->system_info, &pos, reset);
    return ade_args_push(L, "b", turned != 0);
}

const ade_function_registrar Subsys_rotate_turret("rotateTurret", &subsys_rotate_turret, l_Subsystem(),
    "vector Pos, boolean reset=false", "Rotates the turret to face Pos or resets the turret to its original state",
    "boolean", "true on success false otherwise");

int subsys_get_turret_heading(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return push_null_vector(L);
    }
    vec3d world;
    // The direction goes out to the world and back in: the first step adds the turns of the base
    // and gun along with the ship's, and the rotation by the ship's orient below takes the ship's
    // own turn off again. What is left is the gun's heading relative to the ship.
    gun_dir_to_world(&world, *sso, &sso->ss->system_info->turret_norm);
    vec3d heading;
    vm_vec_rotate_by(&heading, &world, &sso->objp->orient);
    return ade_args_push(L, "o", l_Vector().wrap_value(heading));
}

const ade_function_registrar Subsys_get_turret_heading("getTurretHeading", &subsys_get_turret_heading,
    l_Subsystem(), nullptr, "Returns the turrets forward vector", "vector",
    "Returns a normalized version of the forward vector or null vector on error");

int subsys_get_fovs(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return 0;
    }
    const subsystem_definition* def = sso->ss->system_info;
    // Three results are pushed at once, so their number and order have to match the tuple and the
    // text in the registration below.
    return ade_args_push(L, "fff", def->turret_fov, def->barrel_elevation, def->turret_base_fov);
}

const ade_function_registrar Subsys_get_fovs("getFOVs", &subsys_get_fovs, l_Subsystem(), nullptr,
    "Returns current turrets FOVs", scripting::ade_type_info::from_tuple({"number", "number", "number"}),
    "Standard FOV, maximum barrel elevation, turret base fov.");

int subsys_get_next_firing_position(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    vec3d gpos = vmd_zero_vector;
    vec3d gvec = vmd_zero_vector;
    if (sso == nullptr || !next_firing_position(*sso, &gpos, &gvec)) {
        // Failure still pushes two vectors, so a script that takes two results always gets
        // vectors. A firing direction of zero length is what marks the failure, since a position
        // could be zero by itself.
        return ade_args_push(L, "oo", l_Vector().wrap_value(vmd_zero_vector), l_Vector().wrap_value(vmd_zero_vector));
    }
    return ade_args_push(L, "oo", l_Vector().wrap_value(gpos), l_Vector().wrap_value(gvec));
}

const ade_function_registrar Subsys_get_next_firing_position("getNextFiringPosition",
    &subsys_get_next_firing_position, l_Subsystem(), nullptr,
    "Retrieves the next position and firing normal this turret will fire from. This function returns a world position",
    scripting::ade_type_info::from_tuple({"vector", "vector"}), "vector or null vector on error");

int subsys_get_turret_matrix(lua_State* L)
{
    ship_subsys_handle* sso = read_valid(L, "o");
    if (sso == nullptr) {
        return 0;
    }
    // Taken from the definition, so it does not follow where this turret is aiming now;
    // getTurretHeading does that.
    return ade_args_push(L, "o", l_Matrix().wrap_value(orientation_handle(sso->ss->system_info->turret_matrix)));
}

const ade_function_registrar Subsys_get_turret_matrix("getTurretMatrix", &subsys_get_turret_matrix, l_Subsystem(),
    nullptr, "Returns current subsystems turret matrix", "orientation", "Turret matrix.");

int subsys_get_parent(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    object_handle unused;
    // An optional ship argument is accepted and then ignored, so the parent always comes from the
    // handle itself.
    if (!ade_args_read(L, "o|o", l_Subsystem().pointer_target(&sso), l_Ship().value_target(&unused)) ||
        sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "o", l_Object().wrap_value(object_handle()));
    }
    return ade_args_push(L, "o", l_Object().wrap_value(object_handle(sso->objp)));
}

const ade_function_registrar Subsys_get_parent("getParent", &subsys_get_parent, l_Subsystem(), nullptr,
    "The object parent of this subsystem, is of type ship", "object", "object handle or invalid handle on error");

int subsys_is_in_view_from(lua_State* L)
{
    ship_subsys_handle* sso = nullptr;
    vec3d from = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Subsystem().pointer_target(&sso), l_Vector().value_target(&from)) ||
        sso == nullptr || !sso->isValid()) {
        return ade_args_push(L, "b", false);
    }
    vec3d world = vmd_zero_vector;
    // The present world position is worked out first, so the test below uses the place where a
    // subsystem on a turned submodel is now.
    subsystem_world_position(&world, sso->objp, sso->ss);
    return ade_args_push(L, "b", subsys_in_view_cone(sso->ss, sso->objp, &from, &world, false));
}

const ade_function_registrar Subsys_is_in_view_from("isInViewFrom", &subsys_is_in_view_from, l_Subsystem(),
    "vector from",
    "Checks if the subsystem is in view from the specified position. This only checks for occlusion by the parent "
    "object, not by other objects in the mission.",
    "boolean", "true if in view, false otherwise");

int subsys_is_valid(lua_State* L)
{
    // Read by value and tested afterwards, so a handle that has gone stale gives false. Nil is
    // left for an argument that is no subsystem handle at all.
    ship_subsys_handle sso;
    if (!ade_args_read(L, "o", l_Subsystem().value_target(&sso))) {
        return 0;
    }
    return ade_args_push(L, "b", sso.isValid());
}

const ade_function_registrar Subsys_is_valid("isValid", &subsys_is_valid, l_Subsystem(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

int push_subsystem(lua_State* L, const ship_subsys_handle& subsystem)
{
    // Does not check the handle: an invalid one is pushed as it is, and the script finds out
    // through isValid.
    return ade_args_push(L, "o", l_Subsystem().wrap_value(subsystem));
}

// An object whose only work is in its constructor: when globals are constructed it stores the
// function in Ade_services, through which other code can push a subsystem without naming anything
// in this file.
struct subsystem_services {
    subsystem_services() { Ade_services.push_subsystem = &push_subsystem; }
} Subsystem_services;

} // namespace
