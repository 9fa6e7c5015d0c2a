/*
 * Lets scripts read and change the records of ship classes, and draws a class's model as the tech
 * room does. A script's handle is just an index into Ship_info, which class_at turns into a record
 * or null at every use. The accessors follow one path: read the arguments, answer with a fallback
 * if the handle is bad, store an acceptable value when the script is assigning, then push what the
 * record now holds. Changes go into the shared record, not into a copy for one ship. Drawing and
 * the loading query both go through shipclass_load_model, which leaves the model number in the
 * record.
 */
#include "scripting/api/objs/shipclass.h"

#include "scripting/ade_args.h"
#include "scripting/api/objs/cockpit_display.h"
#include "scripting/api/objs/handles.h"
#include "scripting/api/objs/model.h"
#include "scripting/api/objs/shiptype.h"
#include "scripting/api/objs/species.h"
#include "scripting/api/objs/vecmath.h"

#include "model/model.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>

namespace {

// The class's model, loaded for a script: a missing file is a warning, and
// the bad data of a file is refused, as the script's own loads are.
int shipclass_load_model(ship_info& sip)
{
    // The scope has a name so that it lasts until the function returns. As an unnamed temporary it
    // would end before the load below begins.
    const os::dialogs::ErrorsRefuseScope refusals;
    // The number is overwritten whatever the outcome. After a failed load the class holds a
    // negative number, which is what the drawing and isModelLoaded test for.
    sip.model_num = model_load_file(sip.pof_file, sip.n_subsystems, sip.subsystems, 0);
    return sip.model_num;
}

} // namespace

// Asks for the model on each call, so a script need not load it beforehand, and gives false
// without drawing if that fails. The corners and the class are taken as they come: the two script
// entries check them first.
bool shipclass_render_tech_model(ship_info& sip, int x1, int y1, int x2, int y2, float zoom, const matrix* orient)
{
    if (shipclass_load_model(sip) < 0) {
        return false;
    }
    shipclass_tech_view view;
    view.closeup_pos = sip.closeup_pos;
    view.closeup_zoom = sip.closeup_zoom;
    view.no_lighting = sip.flags[Ship::Class_Flags::No_lighting];
    // The view borrows the characters of the class's own string, so it must not outlive this call
    // or a change of default_team. Null stands for a class without team colours.
    view.team_color = sip.uses_team_colors ? sip.default_team.c_str() : nullptr;
    shipclass_tech_draw(sip.model_num, view, x1, y1, x2, y2, zoom, orient);
    return true;
}

namespace {

// The one check of a class index: with three classes 0 to 2 give a record, -1 and 3 give null.
// Callers keep the index and ask again instead of holding on to the pointer.
ship_info* class_at(int index)
{
    if (index < 0 || index >= static_cast<int>(Ship_info.size())) {
        return nullptr;
    }
    return &Ship_info[static_cast<std::size_t>(index)];
}

// Without a current pilot the answer is no, so the tech room entries fall back to the flag for
// single games.
bool player_is_multi()
{
    return Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI) != 0;
}

// Taking the array by reference ties the function to fields of exactly NAME_LENGTH characters; a
// field of another size does not compile.
void copy_name(char (&field)[NAME_LENGTH], const char* text)
{
    std::strncpy(field, text, NAME_LENGTH - 1);
    // strncpy writes no terminator when the text fills the whole count, so the last place is
    // always closed here. A text of 40 characters keeps its first 31.
    field[NAME_LENGTH - 1] = '\0';
}

// An owned text of the class: released, then replaced by a copy of the new
// text, or left absent without one.
void replace_text(char*& field, const char* text)
{
    // The field must be null or come from malloc, since it is released with free. The new text
    // must not be the field's own buffer, which is gone before the copy is made.
    std::free(field);
    // Cleared at once, so that neither a missing text nor a failed allocation leaves the field
    // pointing at released memory. In both cases the text then reads as empty.
    field = nullptr;
    if (text != nullptr) {
        const std::size_t length = std::strlen(text);
        field = static_cast<char*>(std::malloc(length + 1));
        if (field != nullptr) {
            std::memcpy(field, text, length + 1);
        }
    }
}

// Looks the model up only for numbers above 0. For others the handle carries the number with a
// null model pointer.
int push_model(lua_State* L, int model_num)
{
    polygon_model* pm = model_num > 0 ? model_lookup_loaded(model_num) : nullptr;
    return ade_args_push(L, "o", l_Model().wrap_value(model_handle(model_num, pm)));
}

int shipclass_tostring(lua_State* L)
{
    int index = -1;
    const char* unused = nullptr;
    if (!ade_args_read(L, "o|s", l_ShipClass().value_target(&index), &unused) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    return ade_args_push(L, "s", class_at(index)->name);
}

int shipclass_eq(lua_State* L)
{
    int first = -1;
    int second = -1;
    if (!ade_args_read(L, "oo", l_ShipClass().value_target(&first), l_ShipClass().value_target(&second))) {
        return ade_args_push(L, "b", false);
    }
    // An invalid handle equals nothing, not even another invalid one: two handles of -1 compare as
    // false.
    return ade_args_push(L, "b", class_at(first) != nullptr && first == second);
}

// Name and ShortName: at most 31 characters, a longer text cut silently.
template <char (ship_info_data::*Field)[NAME_LENGTH]>
int shipclass_name_field(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_ShipClass().value_target(&index), &text) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    // The field is a template argument, so each field gets its own plain function, which is the
    // form a registrar takes.
    ship_info& sip = *class_at(index);
    // An assignment without a text keeps the name, unlike the owned texts below, which it clears.
    if (ade_setting(L) && text != nullptr) {
        copy_name(sip.*Field, text);
    }
    return ade_args_push(L, "s", sip.*Field);
}

// The owned texts: any assignment replaces them, one without a text leaves
// the text absent.
template <char* ship_info_data::*Field>
int shipclass_text_field(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_ShipClass().value_target(&index), &text) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L)) {
        replace_text(sip.*Field, text);
    }
    // An absent text is a null pointer in the record; the script sees an empty string instead, and
    // so cannot tell absent from empty.
    const char* value = sip.*Field;
    return ade_args_push(L, "s", value != nullptr ? value : "");
}

int shipclass_afterburner_fuel_max(lua_State* L)
{
    int index = -1;
    // The starting value doubles as the mark for "nothing given": it fails the test for 0 or more,
    // so an assignment that brings no value keeps the capacity. A capacity of 0 is accepted.
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_ShipClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L) && value >= 0.0f) {
        sip.aburn_fuel = value;
    }
    return ade_args_push(L, "f", sip.aburn_fuel);
}

int shipclass_countermeasures_max(lua_State* L)
{
    int index = -1;
    int value = -1;
    if (!ade_args_read(L, "o|i", l_ShipClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "i", 0);
    }
    ship_info& sip = *class_at(index);
    // Zero is a proper setting, a class without countermeasures. Negative numbers, the starting -1
    // among them, leave the count alone.
    if (ade_setting(L) && value >= 0) {
        sip.countermeasure_count = value;
    }
    return ade_args_push(L, "i", sip.countermeasure_count);
}

int shipclass_model(lua_State* L)
{
    int index = -1;
    model_handle model;
    if (!ade_args_read(L, "o|o", l_ShipClass().value_target(&index), l_Model().value_target(&model)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_Model().wrap_value(model_handle()));
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L)) {
        const int id = model.get_id();
        // A handle without a model keeps the class's present one. Otherwise the number is simply
        // replaced: the former model is not unloaded here, and the class's subsystems are not
        // matched to the new one.
        if (id >= 0) {
            sip.model_num = id;
        }
    }
    return push_model(L, sip.model_num);
}

int shipclass_cockpit_model(lua_State* L)
{
    int index = -1;
    model_handle model;
    if (!ade_args_read(L, "o|o", l_ShipClass().value_target(&index), l_Model().value_target(&model)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_Model().wrap_value(model_handle()));
    }
    ship_info& sip = *class_at(index);
    // Unlike Model, no model (nil or an invalid handle) is stored as well.
    if (ade_setting(L)) {
        sip.cockpit_model_num = model.get_id();
    }
    return push_model(L, sip.cockpit_model_num);
}

// The result holds only the class index, not a copy of the displays. Assigning reports an error
// and changes nothing, yet the handle is still returned.
int shipclass_cockpit_displays(lua_State* L)
{
    int index = -1;
    cockpit_displays_handle unused;
    if (!ade_args_read(L, "o|o", l_ShipClass().value_target(&index), l_CockpitDisplayInfos().value_target(&unused)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_CockpitDisplayInfos().wrap_value(cockpit_displays_handle()));
    }
    if (ade_setting(L)) {
        report_lua_error(L, "Attempted to use incomplete feature: Cockpit display information copy");
    }
    return ade_args_push(L, "o", l_CockpitDisplayInfos().wrap_value(cockpit_displays_handle(index)));
}

int shipclass_hitpoints_max(lua_State* L)
{
    int index = -1;
    float value = -1.0f;
    if (!ade_args_read(L, "o|f", l_ShipClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L) && value >= 0.0f) {
        // Only the class's figure changes here. The current hull strength of ships already in play
        // is not adjusted to it.
        sip.max_hull_strength = value;
    }
    return ade_args_push(L, "f", sip.max_hull_strength);
}

int shipclass_species(lua_State* L)
{
    int index = -1;
    int species = -1;
    if (!ade_args_read(L, "o|o", l_ShipClass().value_target(&index), l_Species().value_target(&species)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_Species().wrap_value(-1));
    }
    ship_info& sip = *class_at(index);
    // Checked against the table's present size, so no index outside it gets stored. The starting
    // -1 of a missing species fails the same test and keeps the old one.
    if (ade_setting(L) && species >= 0 && species < static_cast<int>(Species_info.size())) {
        sip.species = species;
    }
    return ade_args_push(L, "o", l_Species().wrap_value(sip.species));
}

int shipclass_type(lua_State* L)
{
    int index = -1;
    int type = -1;
    if (!ade_args_read(L, "o|o", l_ShipClass().value_target(&index), l_Shiptype().value_target(&type)) ||
        class_at(index) == nullptr) {
        return ade_args_push(L, "o", l_Shiptype().wrap_value(-1));
    }
    ship_info& sip = *class_at(index);
    // The same rule as for the species: a type outside the table is ignored and the result shows
    // the type the class already had.
    if (ade_setting(L) && type >= 0 && type < static_cast<int>(Ship_types.size())) {
        sip.ship_type_index = type;
    }
    return ade_args_push(L, "o", l_Shiptype().wrap_value(sip.ship_type_index));
}

int shipclass_alt_name(lua_State* L)
{
    int index = -1;
    const char* text = nullptr;
    if (!ade_args_read(L, "o|s", l_ShipClass().value_target(&index), &text) || class_at(index) == nullptr) {
        return ade_args_push(L, "s", "");
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L) && text != nullptr) {
        // Unlike Name and ShortName, a long text is refused and not cut: 31 characters pass, 32
        // are reported. The name then stays as it was, and the result is an empty string, not the
        // current name.
        if (std::strlen(text) >= NAME_LENGTH) {
            report_lua_error(L, "Cannot set alternate name value to '%s' because it is too long, maximum length is %d!",
                text, NAME_LENGTH - 1);
            return ade_args_push(L, "s", "");
        }
        copy_name(sip.display_name, text);
    }
    return ade_args_push(L, "s", sip.display_name);
}

int shipclass_score(lua_State* L)
{
    int index = -1;
    // Zero and negative scores can be stored, so no starting value could mark a missing one. That
    // is why the stack is asked directly whether the second argument is a number; Lua also says
    // yes to a text that converts to one, such as "25".
    int value = 0;
    // A value that does not read as a number is reported and keeps the score.
    const bool given = lua_isnumber(L, 2) != 0;
    if (!ade_args_read(L, "o|i", l_ShipClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L) && given) {
        sip.score = value;
    }
    return ade_args_push(L, "i", sip.score);
}

// The tech room flag the local pilot sees: the network one for a pilot of
// network games.
Ship::Class_Flags tech_database_flag()
{
    return player_is_multi() ? Ship::Class_Flags::In_tech_database_m : Ship::Class_Flags::In_tech_database;
}

// Reads and writes only the flag that belongs to the pilot's kind of game. The same class can
// therefore answer differently after a change of pilot.
int shipclass_in_tech_database(lua_State* L)
{
    int index = -1;
    bool shown = false;
    // Only a true Lua boolean counts as given. Assigning nil leaves the flag alone, where the
    // starting false would otherwise have hidden the class.
    const bool given = lua_type(L, 2) == LUA_TBOOLEAN;
    if (!ade_args_read(L, "o|b", l_ShipClass().value_target(&index), &shown) || class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    ship_info& sip = *class_at(index);
    const Ship::Class_Flags flag = tech_database_flag();
    if (ade_setting(L) && given) {
        sip.flags.set(flag, shown);
    }
    return ade_args_push(L, "b", sip.flags[flag]);
}

int shipclass_power_output(lua_State* L)
{
    int index = -1;
    float value = 0.0f;
    // The value is tested on the stack because no starting number is kept apart as "none": every
    // number is stored, negative ones too. A result of -1 can thus be a stored output as well as
    // the answer for a bad handle.
    const bool given = lua_isnumber(L, 2) != 0;
    if (!ade_args_read(L, "o|f", l_ShipClass().value_target(&index), &value) || class_at(index) == nullptr) {
        return ade_args_push(L, "f", -1.0f);
    }
    ship_info& sip = *class_at(index);
    if (ade_setting(L) && given) {
        sip.power_output = value;
    }
    return ade_args_push(L, "f", sip.power_output);
}

int shipclass_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_ShipClass().value_target(&index))) {
        // No result reaches the script as nil, which sets an argument of the wrong type apart from
        // a handle whose class does not exist (false).
        return 0;
    }
    return ade_args_push(L, "b", class_at(index) != nullptr);
}

// Wider than InTechDatabase for a pilot of network games. A class with only the single game flag
// gives true here but false there; for other pilots both look at the same flag.
int shipclass_is_in_techroom(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_ShipClass().value_target(&index)) || class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    const ship_info& sip = *class_at(index);
    // Either flag shows the class to a pilot of network games.
    const bool shown = (player_is_multi() && sip.flags[Ship::Class_Flags::In_tech_database_m]) ||
                       sip.flags[Ship::Class_Flags::In_tech_database];
    return ade_args_push(L, "b", shown);
}

int shipclass_render_tech_model_entry(lua_State* L)
{
    int index = -1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The reading starts from a rotation of 40 percent, whatever the
    // registered argument list names as defaults.
    float rot_angle = 40.0f;
    float pitch_angle = 0.0f;
    float bank_angle = 0.0f;
    float zoom = 1.3f;
    // The optional numbers fill up in order: rotation, pitch, bank, zoom. To give a zoom a script
    // must also give the three angles. The second corner may equal the first but not lie left of
    // it or above it, so 10,10 to 10,20 passes and 10,10 to 9,20 gives false.
    if (!ade_args_read(L, "oiiii|ffff", l_ShipClass().value_target(&index), &x1, &y1, &x2, &y2, &rot_angle,
            &pitch_angle, &bank_angle, &zoom) ||
        class_at(index) == nullptr || x2 < x1 || y2 < y1) {
        return ade_args_push(L, "b", false);
    }

    // The matrix lives in this function and is handed on by address, which holds because the
    // drawing is over before the function returns.
    const matrix orient = shipclass_tech_orientation(rot_angle, pitch_angle, bank_angle);
    return ade_args_push(L, "b", shipclass_render_tech_model(*class_at(index), x1, y1, x2, y2, zoom, &orient));
}

// The variant for a script that has its own orientation: its matrix goes to the drawing as it is,
// with no angles converted.
int shipclass_render_tech_model2(lua_State* L)
{
    int index = -1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    orientation_handle* orient = nullptr;
    float zoom = 1.3f;
    // The orientation stands before the bar in the format, so it must be given; only the zoom may
    // be left out. A call without an orientation gives false and draws nothing.
    if (!ade_args_read(L, "oiiiio|f", l_ShipClass().value_target(&index), &x1, &y1, &x2, &y2,
            l_Matrix().pointer_target(&orient), &zoom) ||
        orient == nullptr || class_at(index) == nullptr || x2 < x1 || y2 < y1) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b",
        shipclass_render_tech_model(*class_at(index), x1, y1, x2, y2, zoom, orient->GetMatrix()));
}

// Without the second argument this only looks at the stored model number. With true it runs the
// load first, even if the class already has a number.
int shipclass_is_model_loaded(lua_State* L)
{
    int index = -1;
    bool load = false;
    if (!ade_args_read(L, "o|b", l_ShipClass().value_target(&index), &load) || class_at(index) == nullptr) {
        return ade_args_push(L, "b", false);
    }
    ship_info& sip = *class_at(index);
    // A file that cannot be loaded gives false, as in the drawing.
    if (load) {
        // The result can be ignored because the load writes it into the record, where the last
        // line reads it, success or failure.
        shipclass_load_model(sip);
    }
    return ade_args_push(L, "b", sip.model_num >= 0);
}

int shipclass_get_index(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_ShipClass().value_target(&index)) || class_at(index) == nullptr) {
        return ade_args_push(L, "i", -1);
    }
    // Scripts count classes from 1, so the first record, index 0, is given as 1. The -1 for a bad
    // handle can therefore not be mistaken for a class.
    return ade_args_push(L, "i", index + 1);
}

// Nothing reads these constants later: constructing them, while the program's static objects are
// initialised, is their whole use. Taking one out takes its entry away from the scripts.
const ade_function_registrar Shipclass_tostring("__tostring", &shipclass_tostring, l_ShipClass(), nullptr,
    "Ship class name", "string", "Ship class name, or an empty string if handle is invalid");
const ade_function_registrar Shipclass_eq("__eq", &shipclass_eq, l_ShipClass(), "shipclass, shipclass",
    "Checks if the two classes are equal", "boolean", "true if equal, false otherwise");
const ade_virtvar_registrar Shipclass_name("Name", &shipclass_name_field<&ship_info_data::name>, l_ShipClass(),
    "string", "Ship class name", "string", "Ship class name, or an empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_short_name("ShortName", &shipclass_name_field<&ship_info_data::short_name>,
    l_ShipClass(), "string", "Ship class short name", "string", "Ship short name, or empty string if handle is invalid");
// The six owned texts from here to TechDescription share one template and differ only in the
// member named in the angle brackets. Another text of the same kind needs just a char* member and
// a registrar.
const ade_virtvar_registrar Shipclass_type_string("TypeString", &shipclass_text_field<&ship_info_data::type_text>,
    l_ShipClass(), "string", "Ship class type string", "string", "Type string, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_maneuverability_string("ManeuverabilityString",
    &shipclass_text_field<&ship_info_data::maneuverability_text>, l_ShipClass(), "string",
    "Ship class maneuverability string", "string", "Maneuverability string, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_armor_string("ArmorString", &shipclass_text_field<&ship_info_data::armor_text>,
    l_ShipClass(), "string", "Ship class armor string", "string", "Armor string, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_manufacturer_string("ManufacturerString",
    &shipclass_text_field<&ship_info_data::manufacturer_text>, l_ShipClass(), "string", "Ship class manufacturer",
    "string", "Manufacturer, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_description("Description", &shipclass_text_field<&ship_info_data::description>,
    l_ShipClass(), "string", "Ship class description", "string", "Description, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_tech_description("TechDescription",
    &shipclass_text_field<&ship_info_data::tech_description>, l_ShipClass(), "string", "Ship class tech description",
    "string", "Tech description, or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_afterburner_fuel_max("AfterburnerFuelMax", &shipclass_afterburner_fuel_max,
    l_ShipClass(), "number", "Afterburner fuel capacity", "number", "Afterburner capacity, or 0 if handle is invalid");
const ade_virtvar_registrar Shipclass_countermeasures_max("CountermeasuresMax", &shipclass_countermeasures_max,
    l_ShipClass(), "number", "Maximum number of countermeasures the ship can carry", "number",
    "Countermeasure capacity, or 0 if handle is invalid");
const ade_virtvar_registrar Shipclass_model("Model", &shipclass_model, l_ShipClass(), "model", "Model", "model",
    "Ship class model, or invalid model handle if shipclass handle is invalid");
const ade_virtvar_registrar Shipclass_cockpit_model("CockpitModel", &shipclass_cockpit_model, l_ShipClass(), "model",
    "Model used for first-person cockpit", "model", "Cockpit model");
const ade_virtvar_registrar Shipclass_cockpit_displays("CockpitDisplays", &shipclass_cockpit_displays, l_ShipClass(),
    "cockpitdisplays", "Gets the cockpit display information array of this ship class", "cockpitdisplays",
    "Array handle containing the information or invalid handle on error");
const ade_virtvar_registrar Shipclass_hitpoints_max("HitpointsMax", &shipclass_hitpoints_max, l_ShipClass(),
    "number", "Ship class hitpoints", "number", "Hitpoints, or 0 if handle is invalid");
const ade_virtvar_registrar Shipclass_species("Species", &shipclass_species, l_ShipClass(), "species",
    "Ship class species", "species", "Ship class species, or invalid species handle if shipclass handle is invalid");
const ade_virtvar_registrar Shipclass_type("Type", &shipclass_type, l_ShipClass(), "shiptype", "Ship class type",
    "shiptype", "Ship type, or invalid handle if shipclass handle is invalid");
const ade_virtvar_registrar Shipclass_alt_name("AltName", &shipclass_alt_name, l_ShipClass(), "string",
    "Alternate name for ship class", "string", "Alternate string or empty string if handle is invalid");
const ade_virtvar_registrar Shipclass_score("Score", &shipclass_score, l_ShipClass(), "number",
    "The score of this ship class", "number", "The score or -1 on invalid ship class");
const ade_virtvar_registrar Shipclass_in_tech_database("InTechDatabase", &shipclass_in_tech_database, l_ShipClass(),
    "boolean", "Gets or sets whether this ship class is visible in the tech room", "boolean", "True or false");
const ade_virtvar_registrar Shipclass_power_output("PowerOutput", &shipclass_power_output, l_ShipClass(), "number",
    "Gets or sets a ship class' power output", "number", "The ship class' current power output");
const ade_function_registrar Shipclass_is_valid("isValid", &shipclass_is_valid, l_ShipClass(), nullptr,
    "Detects whether handle is valid", "boolean",
    "true if valid, false if handle is invalid, nil if a syntax/type error occurs");
const ade_function_registrar Shipclass_is_in_techroom("isInTechroom", &shipclass_is_in_techroom, l_ShipClass(),
    nullptr, "Gets whether or not the ship class is available in the techroom", "boolean",
    "Whether ship has been revealed in the techroom, false if handle is invalid");
const ade_function_registrar Shipclass_render_tech_model("renderTechModel", &shipclass_render_tech_model_entry,
    l_ShipClass(),
    "number X1, number Y1, number X2, number Y2, [number RotationPercent =0, number PitchPercent =0, number "
    "BankPercent=40, number Zoom=1.3]",
    "Draws ship model as if in techroom", "boolean", "Whether ship was rendered");
const ade_function_registrar Shipclass_render_tech_model2("renderTechModel2", &shipclass_render_tech_model2,
    l_ShipClass(), "number X1, number Y1, number X2, number Y2, [orientation Orientation=nil, number Zoom=1.3]",
    "Draws ship model as if in techroom", "boolean", "Whether ship was rendered");
const ade_function_registrar Shipclass_is_model_loaded("isModelLoaded", &shipclass_is_model_loaded, l_ShipClass(),
    "[boolean Load = false]",
    "Checks if the model used for this shipclass is loaded or not and optionally loads the model, which might be a "
    "slow operation.",
    "boolean", "If the model is loaded or not");
const ade_function_registrar Shipclass_get_index("getShipClassIndex", &shipclass_get_index, l_ShipClass(), nullptr,
    "Gets the index value of the ship class", "number", "index value of the ship class");

} // namespace
