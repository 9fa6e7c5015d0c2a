// The members of the scripts' weapon class handle: an index into Weapon_info,
// valid from 0 to below the number of classes.
#include "scripting/ade_args.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/model.h"

#include "model/model.h"
#include "osapi/dialogs.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstring>

namespace {

// The handlers send their index through here after reading it, so a null result is how they detect
// an invalid handle. The pointer leads into Weapon_info itself: what a setter writes through it
// changes the class for everything that uses that entry. The handlers look it up anew in every
// call and do not keep it.
weapon_info* class_at(int index)
{
    // The size is cast to int so that both comparisons are signed. With 5 classes, 0 to 4 pass,
    // while -1 and 5 give null.
    if (index < 0 || index >= static_cast<int>(Weapon_info.size())) {
        return nullptr;
    }
    return &Weapon_info[static_cast<std::size_t>(index)];
}

// Gives the name that weapon_display_name returns, not the raw field that Name reads. The optional
// second value is read but has no effect on the result.
int weaponclass_tostring(lua_State* L)
{
    int index = -1;
    const char* unused = nullptr;
    // The read has to come first, as class_at can judge the index only once the reader has filled
    // it. The starting value -1 lies outside the table, so an index left unset counts as invalid.
    if (!ade_args_read(L, "o|s", l_WeaponClass().value_target(&index), &unused) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", weapon_display_name(class_at(index)));
}

// An invalid handle equals nothing, not even itself: two handles that both hold -1 compare as
// false.
int weaponclass_eq(lua_State* L)
{
    int first = -1;
    int second = -1;
    if (!ade_args_read(L, "oo", l_WeaponClass().value_target(&first), l_WeaponClass().value_target(&second))) {
        return ade_args_push(L, "b", false);
    }
    // Checking only the first index is enough, because an equal second one is then in range too.
    return ade_args_push(L, "b", class_at(first) != nullptr && first == second);
}

// The fixed texts: at most their size minus one characters, a longer text cut
// silently; no text changes nothing.
template <std::size_t Size, char (weapon_info::*Field)[Size]>
int weaponclass_fixed_text(lua_State* L)
{
    // Reads and assignments both come through here, and ade_setting tells them apart. Both end by
    // pushing the field as it now stands, so assigning a text that is too long yields the cut one.
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_WeaponClass().value_target(&index), &text) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L) && text != nullptr) {
        // strncpy fills up a shorter text with zeros but adds no terminator once the text has Size
        // - 1 characters or more, so the last element is set by hand. With a Size of 32, a text of
        // 40 characters keeps its first 31.
        std::strncpy(wi.*Field, text, Size - 1);
        (wi.*Field)[Size - 1] = '\0';
    }
    return ade_args_push(L, "s", wi.*Field);
}

// The texts of any length: any assignment replaces them, one without a text
// empties them.
template <QRT_string weapon_info::*Field>
int weaponclass_owned_text(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_WeaponClass().value_target(&index), &text) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        // A null pointer is no valid source for a string assignment, so a missing text is turned
        // into an empty one first.
        wi.*Field = text != nullptr ? text : "";
    }
    return ade_args_push(L, "s", (wi.*Field).c_str());
}

// Reads or replaces the model number of the class and answers with a model handle in every case: a
// default one if the weapon class cannot be found, otherwise one for the number the class now
// holds.
int weaponclass_model(lua_State* L)
{
    int index = -1;
    model_handle model;
    if (!ade_args_read(L, "o|o", l_WeaponClass().value_target(&index), l_Model().value_target(&model)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_Model().wrap_value(model_handle()));
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        const int id = model.get_id();
        // A negative id is ignored, so the class keeps its model number. Only the number is
        // stored: nothing here loads the new model or releases the old one.
        if (id >= 0) {
            wi.model_num = id;
        }
    }
    // The lookup follows the assignment, so that the number and the pointer in the returned handle
    // belong to the same model.
    polygon_model* pm = wi.model_num > 0 ? model_lookup_loaded(wi.model_num) : nullptr;
    return ade_args_push(L, "o", l_Model().wrap_value(model_handle(wi.model_num, pm)));
}

// The numbers: stored as assigned, without a range check; no number stores
// the default 0 the reader leaves.
template <float weapon_info::*Field>
int weaponclass_number(lua_State* L)
{
    // Each instance writes its one field and recalculates nothing: a new Speed or LifeMax leaves
    // Range as it was, and a script that wants them to agree has to assign each of them.
    int index = -1;
    float value = 0.0f;
    if (!ade_args_read(L, "o|f", l_WeaponClass().value_target(&index), &value) || class_at(index) == nullptr) {
        // A field can hold 0 as well, so a script cannot tell an invalid handle by this result and
        // has to ask isValid.
        return ade_args_push(L, "f", 0.0f);
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        wi.*Field = value;
    }
    return ade_args_push(L, "f", wi.*Field);
}

// Stands apart from weaponclass_number because hud_target_lod is an int and that template takes
// only float members. The number is likewise stored unchecked, and 0 is stored if the reader gets
// none.
int weaponclass_target_lod(lua_State* L)
{
    int index = -1;
    int value = 0;
    if (!ade_args_read(L, "o|i", l_WeaponClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        wi.hud_target_lod = value;
    }
    return ade_args_push(L, "i", wi.hud_target_lod);
}

int weaponclass_bomb(lua_State* L)
{
    int index = -1;
    // An assignment from which the reader gets no value leaves this at false and so clears the
    // flag, whereas InTechDatabase keeps its flag in that case.
    bool bomb = false;
    if (!ade_args_read(L, "o|b", l_WeaponClass().value_target(&index), &bomb) || class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        wi.wi_flags.set(Weapon::Info_Flags::Bomb, bomb);
    }
    return ade_args_push(L, "b", wi.wi_flags[Weapon::Info_Flags::Bomb]);
}

int weaponclass_in_tech_database(lua_State* L)
{
    int index = -1;
    // This default must not reach the flag by itself, which is why the setter also asks for given.
    // The type is tested at stack position 2, where the assigned value stands; lua_type reports an
    // empty position as LUA_TNONE, so a missing value counts as not given too.
    bool shown = false;
    // A value that is no boolean is reported by the reader and keeps the flag.
    const bool given = lua_type(L, 2) == LUA_TBOOLEAN;
    if (!ade_args_read(L, "o|b", l_WeaponClass().value_target(&index), &shown) || class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L) && given) {
        wi.wi_flags.set(Weapon::Info_Flags::In_tech_database, shown);
    }
    return ade_args_push(L, "b", wi.wi_flags[Weapon::Info_Flags::In_tech_database]);
}

// The one numeric setter here that checks its value, and for that reason not an instance of
// weaponclass_number.
int weaponclass_cargo_size(lua_State* L)
{
    int index = -1;
    // Starting at -1 makes an assignment without a number fail the test for a positive size, so it
    // is reported instead of stored.
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_WeaponClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "f", -1.0f);
    }
    weapon_info& wi = *class_at(index);
    if (ade_setting(L)) {
        // Ammunition counts divide by the size.
        if (value > 0.0f) {
            // A size of 0.5 is stored, while 0, -2 and NaN go to the error branch: NaN compares
            // false with everything, so the test has to ask for a good value rather than for a bad
            // one.
            wi.cargo_size = value;
        } else {
            // The field is left alone on this path, so the size pushed below is the old one. The
            // result -1 is kept for a handle that is unreadable or invalid.
            report_lua_error(L, "Cargo size must be bigger than zero, got %f!", static_cast<double>(value));
        }
    }
    return ade_args_push(L, "f", wi.cargo_size);
}

int weaponclass_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_WeaponClass().value_target(&index))) {
        // Returning no results makes Lua see nil, which keeps an unreadable argument apart from
        // the false of an invalid handle.
        return 0;
    }
    return ade_args_push(L, "b", class_at(index) != nullptr);
}

int weaponclass_get_index(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_WeaponClass().value_target(&index)) || class_at(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    // Scripts count from 1: the first class, index 0, gives 1, and the last one gives the number
    // of classes. Valid results therefore never collide with the -1 above, but 1 has to be taken
    // off before such a number is used on Weapon_info.
    return ade_args_push(L, "i", index + 1);
}

// The kind tests: nil for an unreadable argument, false for an invalid handle.
template <bool (*Test)(const weapon_info&)>
int weaponclass_kind(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_WeaponClass().value_target(&index))) {
        return 0;
    }
    const weapon_info* wi = class_at(index);
    // The null test has to stay on the left: Test takes a reference, and && skips the call for an
    // invalid handle.
    return ade_args_push(L, "b", wi != nullptr && Test(*wi));
}

// Goes by the subtype alone, so a class with subtype WP_LASER that also carries the Beam flag is
// both primary and beam to scripts.
bool is_primary(const weapon_info& wi)
{
    return wi.subtype == WP_LASER;
}

bool is_secondary(const weapon_info& wi)
{
    return wi.subtype == WP_MISSILE;
}

// Either mark is enough: the flag finds beams whatever their subtype, and the subtype finds those
// without the flag.
bool is_beam(const weapon_info& wi)
{
    return wi.wi_flags[Weapon::Info_Flags::Beam] || wi.subtype == WP_BEAM;
}

bool is_used(const weapon_info& wi)
{
    // The tests get only the class, so its index has to be found again from its address. That
    // relies on weaponclass_kind passing the table's own element and not a copy.
    const int index = weapon_info_get_index(&wi);
    // Weapons_used has a size of its own, so the index is checked against it again. With 10
    // entries there, index 12 counts as not used and nothing past the end is read.
    return index >= 0 && index < static_cast<int>(Weapons_used.size()) &&
           Weapons_used[static_cast<std::size_t>(index)] > 0;
}

// Has three outcomes: nil for an unreadable argument, false for an invalid handle, and otherwise
// what the paging reports. The index is checked first, so weapon_page_in_class is asked only for
// classes that exist.
int weaponclass_load(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_WeaponClass().value_target(&index))) {
        return 0;
    }
    if (class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    // The object needs a name to live until the function returns; an unnamed temporary would be
    // gone before the paging starts.
    const os::dialogs::ErrorsRefuseScope refusals;
    return ade_args_push(L, "b", weapon_page_in_class(index));
}

// The registrars from here on do their work in their constructors, during static initialization.
// The quoted first argument is the name scripts use, so changing it breaks scripts, while the C++
// name is free to change.
const ade_function_registrar Weaponclass_tostring("__tostring", &weaponclass_tostring, l_WeaponClass(), nullptr,
    "Weapon class name", "string", "Weapon class name, or an empty string if handle is invalid");
const ade_function_registrar Weaponclass_eq("__eq", &weaponclass_eq, l_WeaponClass(), "weaponclass, weaponclass",
    "Checks if the two classes are equal", "boolean", "true if equal, false otherwise");
// The size given here has to be the exact length of the array in weapon_info, or the member
// pointer does not fit the template and the build fails. It bounds the copy as well.
const ade_virtvar_registrar Weaponclass_name("Name", &weaponclass_fixed_text<NAME_LENGTH, &weapon_info::name>,
    l_WeaponClass(), "string",
    "Weapon class name. This is the possibly untranslated name. Use tostring(class) to get the string which should "
    "be shown to the user.",
    "string", "Weapon class name, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_alt_name("AltName",
    &weaponclass_fixed_text<NAME_LENGTH, &weapon_info::display_name>, l_WeaponClass(), "string",
    "The alternate weapon class name.", "string", "Alternate weapon class name, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_title("Title", &weaponclass_fixed_text<WEAPON_TITLE_LEN, &weapon_info::title>,
    l_WeaponClass(), "string", "Weapon class title", "string", "Weapon class title, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_description("Description", &weaponclass_owned_text<&weapon_info::desc>,
    l_WeaponClass(), "string", "Weapon class description string", "string",
    "Description string, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_tech_title("TechTitle",
    &weaponclass_fixed_text<NAME_LENGTH, &weapon_info::tech_title>, l_WeaponClass(), "string",
    "Weapon class tech title", "string", "Tech title, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_tech_animation_filename("TechAnimationFilename",
    &weaponclass_fixed_text<NAME_LENGTH, &weapon_info::tech_anim_filename>, l_WeaponClass(), "string",
    "Weapon class animation filename", "string", "Filename, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_tech_description("TechDescription",
    &weaponclass_owned_text<&weapon_info::tech_desc>, l_WeaponClass(), "string",
    "Weapon class tech description string", "string", "Description string, or empty string if handle is invalid");
const ade_virtvar_registrar Weaponclass_model("Model", &weaponclass_model, l_WeaponClass(), "model", "Model",
    "model", "Weapon class model, or invalid model handle if weaponclass handle is invalid");
const ade_virtvar_registrar Weaponclass_armor_factor("ArmorFactor", &weaponclass_number<&weapon_info::armor_factor>,
    l_WeaponClass(), "number", "Amount of weapon damage applied to ship hull (0-1.0)", "number", nullptr);
const ade_virtvar_registrar Weaponclass_damage("Damage", &weaponclass_number<&weapon_info::damage>, l_WeaponClass(),
    "number", "Amount of damage that weapon deals", "number", "Damage amount, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_fire_wait("FireWait", &weaponclass_number<&weapon_info::fire_wait>,
    l_WeaponClass(), "number", "Weapon fire wait (cooldown time) in seconds", "number",
    "Fire wait time, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_free_flight_time("FreeFlightTime",
    &weaponclass_number<&weapon_info::free_flight_time>, l_WeaponClass(), "number",
    "The time the weapon will fly before turing onto its target", "number", nullptr);
const ade_virtvar_registrar Weaponclass_life_max("LifeMax", &weaponclass_number<&weapon_info::lifetime>,
    l_WeaponClass(), "number", "Life of weapon in seconds", "number", "Life of weapon, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_range("Range", &weaponclass_number<&weapon_info::weapon_range>,
    l_WeaponClass(), "number", "Range of weapon in meters", "number", "Weapon Range, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_mass("Mass", &weaponclass_number<&weapon_info::mass>, l_WeaponClass(),
    "number", "Weapon mass", "number", "Weapon mass, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_shield_factor("ShieldFactor", &weaponclass_number<&weapon_info::shield_factor>,
    l_WeaponClass(), "number", "Amount of weapon damage applied to ship shields (0-1.0)", "number",
    "Shield damage factor, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_subsystem_factor("SubsystemFactor",
    &weaponclass_number<&weapon_info::subsystem_factor>, l_WeaponClass(), "number",
    "Amount of weapon damage applied to ship subsystems (0-1.0)", "number",
    "Subsystem damage factor, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_target_lod("TargetLOD", &weaponclass_target_lod, l_WeaponClass(), "number",
    "LOD used for weapon model in the targeting computer", "number", "LOD number, or 0 if handle is invalid");
// The script name and the field differ here, as they do for LifeMax, which works on lifetime.
const ade_virtvar_registrar Weaponclass_speed("Speed", &weaponclass_number<&weapon_info::max_speed>, l_WeaponClass(),
    "number", "Weapon max speed, aka $Velocity in weapons.tbl", "number", "Weapon speed, or 0 if handle is invalid");
const ade_virtvar_registrar Weaponclass_bomb("Bomb", &weaponclass_bomb, l_WeaponClass(), "boolean",
    "Is weapon class flagged as bomb", "boolean", "New flag");
const ade_virtvar_registrar Weaponclass_in_tech_database("InTechDatabase", &weaponclass_in_tech_database,
    l_WeaponClass(), "boolean", "Gets or sets whether this weapon class is visible in the tech room", "boolean",
    "True or false");
const ade_virtvar_registrar Weaponclass_cargo_size("CargoSize", &weaponclass_cargo_size, l_WeaponClass(), "number",
    "The cargo size of this weapon class", "number", "The new cargo size or -1 on error");
const ade_function_registrar Weaponclass_is_valid("isValid", &weaponclass_is_valid, l_WeaponClass(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Weaponclass_get_index("getWeaponClassIndex", &weaponclass_get_index, l_WeaponClass(),
    nullptr, "Gets the index value of the weapon class", "number", "index value of the weapon class");
// Shares its function with isPrimary, as isMissile does with isSecondary, so a change to
// is_primary or is_secondary alters the old and the new name alike.
const ade_function_registrar Weaponclass_is_laser("isLaser", &weaponclass_kind<&is_primary>, l_WeaponClass(), nullptr,
    "Return true if the weapon is a primary weapon (this includes Beams). This function is deprecated, use isPrimary "
    "instead.",
    "boolean", "true if the weapon is a primary, false otherwise");
const ade_function_registrar Weaponclass_is_missile("isMissile", &weaponclass_kind<&is_secondary>, l_WeaponClass(),
    nullptr, "Return true if the weapon is a secondary weapon. This function is deprecated, use isSecondary instead.",
    "boolean", "true if the weapon is a secondary, false otherwise");
const ade_function_registrar Weaponclass_is_primary("isPrimary", &weaponclass_kind<&is_primary>, l_WeaponClass(),
    nullptr, "Return true if the weapon is a primary weapon (this includes Beams)", "boolean",
    "true if the weapon is a primary, false otherwise");
const ade_function_registrar Weaponclass_is_secondary("isSecondary", &weaponclass_kind<&is_secondary>,
    l_WeaponClass(), nullptr, "Return true if the weapon is a secondary weapon", "boolean",
    "true if the weapon is a secondary, false otherwise");
const ade_function_registrar Weaponclass_is_beam("isBeam", &weaponclass_kind<&is_beam>, l_WeaponClass(), nullptr,
    "Return true if the weapon is a beam", "boolean", "true if the weapon is a beam, false otherwise");
const ade_function_registrar Weaponclass_is_weapon_used("isWeaponUsed", &weaponclass_kind<&is_used>, l_WeaponClass(),
    nullptr, "Return true if the weapon is paged in.", "boolean", "True if the weapon is paged in, false if otherwise");
const ade_function_registrar Weaponclass_load_weapon("loadWeapon", &weaponclass_load, l_WeaponClass(), nullptr,
    "Pages in a weapon. Returns True on success.", "boolean", "True if page in was successful, false otherwise.");

} // namespace
