// The weapon bank handles: reading and changing the weapon classes,
// ammunition, capacities, arming and linking of a ship's or a turret's banks.
#include "scripting/api/objs/ship_bank.h"

#include "scripting/api/objs/handles.h"

#include "scripting/ade_args.h"

#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_weapons.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cmath>

namespace {

// How many banks of one kind the weapons record holds. An unknown kind, SWH_NONE included, counts
// as 0, so a range test against the result refuses whatever bank number is given. The record must
// not be null: it is read without a test.
int bank_count(const ship_weapon_state* sw, int type)
{
    switch (type) {
    case SWH_PRIMARY:
        return sw->num_primary_banks;
    case SWH_SECONDARY:
        return sw->num_secondary_banks;
    case SWH_TERTIARY:
        return sw->num_tertiary_banks;
    default:
        return 0;
    }
}

// Guards the lookups into Weapon_info here. The starting value -1 of a weapon class that was not
// given fails it, and so does an index equal to the size.
bool weapon_class_valid(int index)
{
    return index >= 0 && index < weapon_info_size();
}

// Needs a handle that passed isValid: the object pointer is followed without a test, and its
// instance is the ship's place in Ships.
ship* owning_ship(const ship_banktype_h& handle)
{
    return &Ships[handle.objp->instance];
}

// Capacity / cargo size, rounded half away from zero.
int rounded_ammo(int capacity, const weapon_info& wip)
{
    // A capacity of 25 with a cargo size of 2 gives 12.5 and so 13 rounds. The cast to float keeps
    // the half, whatever number type the cargo size has.
    return static_cast<int>(std::lround(static_cast<float>(capacity) / wip.cargo_size));
}

} // namespace

// Nothing is checked on construction. A null record or an unknown kind is stored as given and only
// shows when isValid is asked.
ship_banktype_h::ship_banktype_h(object* objp_in, ship_weapon_state* sw_in, int type_in)
    : object_h(objp_in), type(type_in), sw(sw_in)
{
}

bool ship_banktype_h::isValid() const
{
    return object_h::is_valid() && sw != nullptr && type >= SWH_PRIMARY && type <= SWH_TERTIARY;
}

ship_bank_h::ship_bank_h(object* objp_in, ship_weapon_state* sw_in, int type_in, int bank_in)
    : ship_banktype_h(objp_in, sw_in, type_in), bank(bank_in)
{
}

bool ship_bank_h::isValid() const
{
    // The order matters: the base test shows that the record is not null and the kind is known
    // before bank_count reads the record. Banks count from 0 here, so with two banks 0 and 1 pass
    // and 2 fails.
    return ship_banktype_h::isValid() && bank >= 0 && bank < bank_count(sw, type);
}

// The type object is a static inside the function, built on the first call. The registrars below
// call this while static objects are still being initialised, so they find it ready whatever the
// order of the source files.
const ade_obj<ship_banktype_h>& l_WeaponBankType()
{
    static const ade_obj<ship_banktype_h> type("weaponbanktype", "Ship/subsystem weapons bank type handle");
    return type;
}

const ade_obj<ship_bank_h>& l_WeaponBank()
{
    static const ade_obj<ship_bank_h> type("weaponbank", "Ship/subystem weapons bank handle");
    return type;
}

namespace {

// ---- weaponbanktype ----

// Copies bank contents of the source handle's own bank into bank b of dst.
// The tertiary banks cannot be copied yet: reported, nothing copied.
void copy_bank(lua_State* L, const ship_bank_h& src, ship_weapon_state* dst, int type, int b)
{
    const ship_weapon_state* from = src.sw;
    const int a = src.bank;
    switch (type) {
    case SWH_PRIMARY:
        dst->primary_bank_weapons[b] = from->primary_bank_weapons[a];
        // The fire stamp is not taken from the source bank but set to 1, as is the rearm time
        // below and the fire stamp in the secondary case, so the source's own timing does not
        // travel with its weapon.
        dst->next_primary_fire_stamp[b] = 1;
        dst->primary_bank_ammo[b] = from->primary_bank_ammo[a];
        dst->primary_bank_start_ammo[b] = from->primary_bank_start_ammo[a];
        dst->primary_bank_capacity[b] = from->primary_bank_capacity[a];
        dst->primary_bank_rearm_time[b] = 1;
        break;
    case SWH_SECONDARY:
        dst->secondary_bank_weapons[b] = from->secondary_bank_weapons[a];
        dst->secondary_bank_ammo[b] = from->secondary_bank_ammo[a];
        dst->secondary_bank_start_ammo[b] = from->secondary_bank_start_ammo[a];
        dst->secondary_bank_capacity[b] = from->secondary_bank_capacity[a];
        dst->next_secondary_fire_stamp[b] = 1;
        break;
    default:
        report_lua_error(L, "Tertiary bank support is still in progress");
        break;
    }
}

// Serves both reading and assigning bt[i]. An assigned bank has its contents copied into the slot;
// the result is a handle to the slot itself, not to the bank that was assigned.
int banktype_indexer(lua_State* L)
{
    ship_banktype_h* bt = nullptr;
    int index = -1;
    ship_bank_h assigned;
    if (!ade_args_read(L, "oi|o", l_WeaponBankType().pointer_target(&bt), &index,
            l_WeaponBank().value_target(&assigned))) {
        return ade_args_push(L, "o", l_WeaponBank().wrap_value(ship_bank_h()));
    }
    // Scripts count from 1. With two banks, indexes 1 and 2 pass and become banks 0 and 1, while 0
    // and 3 give an invalid handle.
    if (bt == nullptr || !bt->isValid() || index < 1 || index > bank_count(bt->sw, bt->type)) {
        return ade_args_push(L, "o", l_WeaponBank().wrap_value(ship_bank_h()));
    }
    const int b = index - 1;
    // The assigned handle starts out invalid, so an assignment that brings no valid bank changes
    // nothing and still returns the handle of the slot.
    if (ade_setting(L) && assigned.isValid()) {
        copy_bank(L, assigned, bt->sw, bt->type, b);
    }
    return ade_args_push(L, "o", l_WeaponBank().wrap_value(ship_bank_h(bt->objp, bt->sw, bt->type, b)));
}

const ade_indexer_registrar Banktype_indexer(&banktype_indexer, l_WeaponBankType(), "number Index",
    "Array of weapon banks", "weaponbank", "Weapon bank, or invalid handle on failure");

// A ship-wide flag that only one kind of bank shows.
int banktype_ship_flag(lua_State* L, int kind, Ship::Ship_Flags flag)
{
    ship_banktype_h* bt = nullptr;
    bool value = false;
    // The count of values read is kept because false is a proper value to assign: the value
    // variable alone could not tell a given false from none. More than one value read means that
    // something followed the handle.
    const int read = ade_args_read(L, "o|b", l_WeaponBankType().pointer_target(&bt), &value);
    if (read == 0 || bt == nullptr || !bt->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // Asked on the wrong kind of bank, the answer is false and an assignment is dropped, whatever
    // the ship's flag holds.
    if (bt->type != kind) {
        return ade_args_push(L, "b", false);
    }
    // The flag belongs to the ship, not to the weapons record. Handles with different records but
    // the same ship therefore read and change one shared flag.
    ship* shipp = owning_ship(*bt);
    // Only a real Lua boolean is stored. Lua would count the number 0 or a text as true, so other
    // types are kept out and leave the flag as it was.
    if (ade_setting(L) && read > 1 && lua_isboolean(L, 2)) {
        if (value) {
            shipp->flags.set(flag);
        } else {
            shipp->flags.remove(flag);
        }
    }
    return ade_args_push(L, "b", shipp->flags[flag]);
}

int banktype_linked(lua_State* L)
{
    return banktype_ship_flag(L, SWH_PRIMARY, Ship::Ship_Flags::Primary_linked);
}

const ade_virtvar_registrar Banktype_linked("Linked", &banktype_linked, l_WeaponBankType(), "boolean",
    "Whether bank is in linked or unlinked fire mode (Primary-only)", "boolean",
    "Link status, or false if handle is invalid");

int banktype_dual_fire(lua_State* L)
{
    return banktype_ship_flag(L, SWH_SECONDARY, Ship::Ship_Flags::Secondary_dual_fire);
}

const ade_virtvar_registrar Banktype_dual_fire("DualFire", &banktype_dual_fire, l_WeaponBankType(), "boolean",
    "Whether bank is in dual fire mode (Secondary-only)", "boolean", "Dual fire status, or false if handle is invalid");

int banktype_is_valid(lua_State* L)
{
    ship_banktype_h bt;
    if (!ade_args_read(L, "o", l_WeaponBankType().value_target(&bt))) {
        // Returning no results makes the call yield nil in the script, which keeps an argument
        // that is no handle apart from a handle that is merely stale (false).
        return 0;
    }
    return ade_args_push(L, "b", bt.isValid());
}

const ade_function_registrar Banktype_is_valid("isValid", &banktype_is_valid, l_WeaponBankType(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

// The length is the number of banks of this kind, so the indexes the indexer accepts run from 1 up
// to it.
int banktype_len(lua_State* L)
{
    ship_banktype_h bt;
    if (!ade_args_read(L, "o", l_WeaponBankType().value_target(&bt)) || !bt.isValid()) {
        return ade_args_push(L, "i", 0);
    }
    return ade_args_push(L, "i", bank_count(bt.sw, bt.type));
}

const ade_function_registrar Banktype_len("__len", &banktype_len, l_WeaponBankType(), nullptr,
    "Number of weapons in the mounted bank", "number", "Number of bank weapons, or 0 if handle is invalid");

// ---- weaponbank ----

int bank_weapon_class(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    int weapon_class = -1;
    if (!ade_args_read(L, "o|o", l_WeaponBank().pointer_target(&bh), l_WeaponClass().value_target(&weapon_class)) ||
        bh == nullptr || !bh->isValid()) {
        return ade_args_push(L, "o", l_WeaponClass().wrap_value(-1));
    }
    ship_weapon_state* sw = bh->sw;
    const int b = bh->bank;
    if (bh->type == SWH_TERTIARY) {
        return ade_args_push(L, "b", false);
    }
    // A class outside the table leaves the bank as it is, and the result is then the class already
    // mounted.
    if (ade_setting(L) && weapon_class_valid(weapon_class)) {
        const weapon_info& wip = Weapon_info[weapon_class];
        if (bh->type == SWH_PRIMARY) {
            sw->primary_bank_weapons[b] = weapon_class;
            // A primary bank gets a new starting ammunition only for a ballistic weapon; for
            // another class the former figure stays. With a capacity of 40 and a cargo size of 4
            // it becomes 10. The ammunition currently left is not touched.
            if (wip.wi_flags[Weapon::Info_Flags::Ballistic]) {
                sw->primary_bank_start_ammo[b] = rounded_ammo(sw->primary_bank_capacity[b], wip);
            }
        } else {
            sw->secondary_bank_weapons[b] = weapon_class;
            // Secondary banks have no such condition: the starting ammunition is worked out anew
            // for whichever class is mounted.
            sw->secondary_bank_start_ammo[b] = rounded_ammo(sw->secondary_bank_capacity[b], wip);
        }
    }
    const int current = bh->type == SWH_PRIMARY ? sw->primary_bank_weapons[b] : sw->secondary_bank_weapons[b];
    return ade_args_push(L, "o", l_WeaponClass().wrap_value(current));
}

const ade_virtvar_registrar Bank_weapon_class("WeaponClass", &bank_weapon_class, l_WeaponBank(), "weaponclass",
    "Class of weapon mounted in the bank. As of MVO 21.0, also changes the maximum ammo to its proper value, which is "
    "what the support ship will rearm the ship to.",
    "weaponclass", "Weapon class, or an invalid weaponclass handle if bank handle is invalid");

// Gives the place of the count inside the weapons record, so one function serves reading and
// writing. The handle must be valid; the default case then means the tertiary banks, which share a
// single count, so the bank number plays no part.
int* bank_ammo(ship_bank_h& bh)
{
    switch (bh.type) {
    case SWH_PRIMARY:
        return &bh.sw->primary_bank_ammo[bh.bank];
    case SWH_SECONDARY:
        return &bh.sw->secondary_bank_ammo[bh.bank];
    default:
        return &bh.sw->tertiary_bank_ammo;
    }
}

// The counterpart of bank_ammo for the capacity. Both AmmoMax and Capacity write through it, so
// they change the same stored number.
int* bank_capacity(ship_bank_h& bh)
{
    switch (bh.type) {
    case SWH_PRIMARY:
        return &bh.sw->primary_bank_capacity[bh.bank];
    case SWH_SECONDARY:
        return &bh.sw->secondary_bank_capacity[bh.bank];
    default:
        return &bh.sw->tertiary_bank_capacity;
    }
}

int bank_ammo_left(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    int ammo = 0;
    if (!ade_args_read(L, "o|i", l_WeaponBank().pointer_target(&bh), &ammo) || bh == nullptr || !bh->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    // Zero empties the bank and negative numbers are ignored. There is no upper limit: a count
    // above the bank's capacity is stored as given.
    if (ade_setting(L) && ammo >= 0) {
        *bank_ammo(*bh) = ammo;
    }
    return ade_args_push(L, "i", *bank_ammo(*bh));
}

const ade_virtvar_registrar Bank_ammo_left("AmmoLeft", &bank_ammo_left, l_WeaponBank(), "number",
    "Ammo left for the current bank", "number", "Ammo left, or 0 if handle is invalid");

int bank_ammo_max(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    int capacity = 0;
    if (!ade_args_read(L, "o|i", l_WeaponBank().pointer_target(&bh), &capacity) || bh == nullptr ||
        !bh->isValid()) {
        return ade_args_push(L, "i", 0);
    }
    // This stores the capacity, but for primary and secondary banks the result comes from a
    // calculation that is handed the ship class, the bank and the mounted weapon, not this number.
    // A script should not expect to read back what it wrote.
    if (ade_setting(L) && capacity >= 0) {
        *bank_capacity(*bh) = capacity;
    }
    const int ship_class = Ships[bh->objp->instance].ship_info_index;
    switch (bh->type) {
    case SWH_PRIMARY:
        return ade_args_push(L, "i",
            ship_primary_capacity(ship_class, bh->bank, bh->sw->primary_bank_weapons[bh->bank]));
    case SWH_SECONDARY:
        return ade_args_push(L, "i",
            ship_secondary_capacity(ship_class, bh->bank, bh->sw->secondary_bank_weapons[bh->bank]));
    default:
        return ade_args_push(L, "i", bh->sw->tertiary_bank_capacity);
    }
}

const ade_virtvar_registrar Bank_ammo_max("AmmoMax", &bank_ammo_max, l_WeaponBank(), "number",
    "Maximum ammo for the current bank<br><b>Note:</b> Setting this value actually sets the <i>capacity</i> of the "
    "weapon bank. To set the actual maximum ammunition use <tt>AmmoMax = <amount> * class.CargoSize</tt>",
    "number", "Ammo capacity, or 0 if handle is invalid");

// Each kind of bank has one current bank number in the record, so at most one bank of a kind
// counts as armed at a time.
int* current_bank(ship_bank_h& bh)
{
    switch (bh.type) {
    case SWH_PRIMARY:
        return &bh.sw->current_primary_bank;
    case SWH_SECONDARY:
        return &bh.sw->current_secondary_bank;
    default:
        return &bh.sw->current_tertiary_bank;
    }
}

int bank_armed(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    bool armed = false;
    if (!ade_args_read(L, "o|b", l_WeaponBank().pointer_target(&bh), &armed) || bh == nullptr || !bh->isValid()) {
        return ade_args_push(L, "b", false);
    }
    // Arming a bank takes the place of the former current one. Disarming writes -1 whichever bank
    // was current, after which no bank of that kind reads as armed.
    if (ade_setting(L)) {
        *current_bank(*bh) = armed ? bh->bank : -1;
    }
    return ade_args_push(L, "b", *current_bank(*bh) == bh->bank);
}

const ade_virtvar_registrar Bank_armed("Armed", &bank_armed, l_WeaponBank(), "boolean",
    "Weapon armed status. Does not take linking into account.", "boolean",
    "True if armed, false if unarmed or handle is invalid");

int bank_capacity_entry(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    int capacity = -1;
    if (!ade_args_read(L, "o|i", l_WeaponBank().pointer_target(&bh), &capacity) || bh == nullptr ||
        !bh->isValid()) {
        return ade_args_push(L, "i", -1);
    }
    // Only positive numbers are stored, while AmmoMax takes 0 as well. The starting ammunition is
    // not recalculated; it follows the capacity when WeaponClass is next assigned.
    if (ade_setting(L) && capacity > 0) {
        *bank_capacity(*bh) = capacity;
    }
    return ade_args_push(L, "i", *bank_capacity(*bh));
}

const ade_virtvar_registrar Bank_capacity("Capacity", &bank_capacity_entry, l_WeaponBank(), "number",
    "The actual capacity of a weapon bank as specified in the table", "number",
    "The capacity or -1 if handle is invalid");

int bank_fof_cooldown(lua_State* L)
{
    ship_bank_h* bh = nullptr;
    int unused = 0;
    if (!ade_args_read(L, "o|i", l_WeaponBank().pointer_target(&bh), &unused) || bh == nullptr ||
        !bh->isValid()) {
        return ade_args_push(L, "f", -1.0f);
    }
    if (ade_setting(L)) {
        report_lua_error(L, "This function does not support setting values yet!");
        return ade_args_push(L, "f", -1.0f);
    }
    if (bh->type != SWH_PRIMARY) {
        report_lua_error(L, "FOF cooldown is not valid for secondary or tertiary banks!");
        return ade_args_push(L, "f", -1.0f);
    }
    const int b = bh->bank;
    const int weapon_class = bh->sw->primary_bank_weapons[b];
    // An empty bank or an unknown class has no rate to decay by, so its stored cooldown is
    // returned as it stands, apart from the clamping.
    const float reset_rate = weapon_class_valid(weapon_class) ? Weapon_info[weapon_class].fof_reset_rate : 0.0f;
    // Zero or below once the shot lies in the past, so adding the product lowers the cooldown. A
    // stored 0.8, a shot 500 ticks ago and a reset rate of 0.5 give 0.8 - 0.5 * 0.5 = 0.55. The
    // decay is worked out at each reading and the stored value stays unchanged.
    const int since = bh->sw->last_primary_fire_stamp[b] - stamp_ticker;
    float value = bh->sw->fof_cooldown[b] + (static_cast<float>(since) / 1000.0f) * reset_rate;
    // Also catches a NaN from a stored cooldown no number.
    if (!(value >= 0.0f)) {
        value = 0.0f;
    } else if (value > 1.0f) {
        value = 1.0f;
    }
    return ade_args_push(L, "f", value);
}

const ade_virtvar_registrar Bank_fof_cooldown("FOFCooldown", &bank_fof_cooldown, l_WeaponBank(), "number",
    "The FOF cooldown value. A value of 0 means the default weapon FOF is used. A value of 1 means that the max FOF "
    "will be used",
    "number", "The cooldown value or -1 if invalid");

int bank_is_valid(lua_State* L)
{
    ship_bank_h bh;
    if (!ade_args_read(L, "o", l_WeaponBank().value_target(&bh))) {
        return 0;
    }
    return ade_args_push(L, "b", bh.isValid());
}

const ade_function_registrar Bank_is_valid("isValid", &bank_is_valid, l_WeaponBank(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");

} // namespace
