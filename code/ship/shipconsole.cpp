// The ship module's debug console commands, its debug switches and the
// scripting hook it declares.
#include "ship/ship_debug.h"
#include "ship/ship_fire.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "ship/ship_flags.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool Ship_auto_repair = true;
bool Show_paths = false;
bool Show_fpaths = false;
bool Show_tnorms = false;
bool Show_shield_hits = false;
bool Ship_shadows = false;
bool ship_show_velocity_dot = false;
float lethality_decay = 1.0f / 120.0f;
float t_rad = 0.5f;
float t_len = 10.0f;
float t_vel = 0.2f;
float artillery_distance = 10.0f;

const std::shared_ptr<scripting::Hook> OnCountermeasureFireHook =
    scripting::Hook::create_shared("On Countermeasure Fire", "Called when a ship fires a countermeasure.",
        {{"Ship", "ship", "The ship that has fired the countermeasure."},
            {"Countermeasure", "weapon", "The countermeasure object that was just fired."},
            {"CountermeasuresLeft", "number",
                "The number of countermeasures left on the ship after firing the current countermeasure."}});

namespace {

// Both spellings are accepted. The commands ask this before they read a number, so that the word
// is not parsed as a value.
bool status_asked()
{
    return console_accept_either_token("status", "--status");
}

// Shared by the plain float settings. The number is stored as read, with no range check, so
// negative values and zero are taken too. The status text is used as the format and needs exactly
// one floating-point conversion, because one double is passed with it.
void float_command(float& value, const char* status_text)
{
    if (status_asked()) {
        console_printf(status_text, static_cast<double>(value));
        return;
    }
    value = console_read_float();
}

// The switch commands hand their variable to console_bool_command, which changes it in place. The
// lambdas need no capture because the switches have static storage.
console_command Auto_repair_command("auto_repair", "Sets or toggles the boolean: Ship_auto_repair",
    [] { console_bool_command("auto_repair", "Ship_auto_repair", Ship_auto_repair); });
console_command Show_paths_command("show_paths", "Sets or toggles the boolean: Show_paths",
    [] { console_bool_command("show_paths", "Show_paths", Show_paths); });
console_command Show_fpaths_command("show_fpaths", "Sets or toggles the boolean: Show_fpaths",
    [] { console_bool_command("show_fpaths", "Show_fpaths", Show_fpaths); });
console_command Show_tnorms_command("show_tnorms", "Sets or toggles the boolean: Show_tnorms",
    [] { console_bool_command("show_tnorms", "Show_tnorms", Show_tnorms); });
console_command Show_shield_hits_command("show_shield_hits", "Sets or toggles the boolean: Show_shield_hits",
    [] { console_bool_command("show_shield_hits", "Show_shield_hits", Show_shield_hits); });
console_command Ship_shadows_command("ship_shadows", "Sets or toggles the boolean: Ship_shadows",
    [] { console_bool_command("ship_shadows", "Ship_shadows", Ship_shadows); });
console_command Show_velocity_dot_command("show_velocity_dot",
    "Sets or toggles the boolean: ship_show_velocity_dot",
    [] { console_bool_command("show_velocity_dot", "ship_show_velocity_dot", ship_show_velocity_dot); });

console_command Lethality_decay_command("lethality_decay",
    "Sets ship lethality_decay, or the time in sec to go from 100 to 0 health (default is 1/120)",
    [] { float_command(lethality_decay, "Decay rate is currently %f\n"); });
console_command T_rad_command("t_rad", "Sets weapon tracer radius", [] { float_command(t_rad, "t_rad : %f\n"); });
console_command T_len_command("t_len", "Sets weapon tracer length", [] { float_command(t_len, "t_len : %f\n"); });
console_command T_vel_command("t_vel", "Sets weapon tracer velocity", [] { float_command(t_vel, "t_vel : %f\n"); });

// Any finite value except zero and the denormals.
void art_command()
{
    // The parse position is kept before the number is read, so that the error thrown below refers
    // to the argument and not to the text after it.
    const char* start = Cp;
    const float value = console_read_float();
    const float magnitude = std::fabs(value);
    // The test is written as a negated range so that a NaN, for which both comparisons are false,
    // is refused as well. The magnitude is tested instead of the value, so -5 is accepted while 0
    // and infinity throw.
    if (!(magnitude > std::numeric_limits<float>::min() && magnitude < std::numeric_limits<float>::max())) {
        throw errParse(start, DCT_FLOAT);
    }
    // Reached only by an accepted value; a refused one leaves the former distance in place.
    artillery_distance = value;
}
console_command Art_command("art", "Sets artillery disance", art_command);

// Tries the help word, then the status word, and only then reads a number. The status branch
// reports 0 when there is no player object.
void set_hull_command()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: set_hull [num]\n");
        console_printf("[num] --  hull percentage 0.0 -> 1.0 of max\n");
        return;
    }
    if (status_asked()) {
        console_printf("Hull is currently %.2f",
            Player_obj != nullptr ? static_cast<double>(Player_obj->hull_strength) : 0.0);
        return;
    }
    // Out-of-range input is pulled to the nearest end, so 1.5 counts as 1.0. The number is read
    // before the player is tested, so the argument is parsed even when there is no ship to change.
    const float fraction = std::clamp(console_read_float(), 0.0f, 1.0f);
    if (Player_obj == nullptr || Player_ship == nullptr) {
        return;
    }
    // The fraction is taken of the ship's own maximum and not of the present strength: with a
    // maximum of 400, an argument of 0.5 gives 200 however damaged the hull was.
    Player_obj->hull_strength = Player_ship->ship_max_hull_strength * fraction;
    console_printf("Hull set to %.2f\n", static_cast<double>(Player_obj->hull_strength));
}
console_command Set_hull_command("set_hull", "Change player ship hull strength", set_hull_command);

struct subsystem_word {
    const char* word;
    int type;
};
// The words are matched exactly, including case. The help text in set_subsys_command lists them by
// hand, so a new entry here needs a line there too.
constexpr subsystem_word Subsystem_words[] = {
    {"weapons", SUBSYSTEM_WEAPONS},
    {"engine", SUBSYSTEM_ENGINE},
    {"sensors", SUBSYSTEM_SENSORS},
    {"communication", SUBSYSTEM_COMMUNICATION},
    {"navigation", SUBSYSTEM_NAVIGATION},
    {"radar", SUBSYSTEM_RADAR},
};

// The subsystem word comes first and is followed by either the status word or a strength. An
// unknown word ends the command before anything is changed.
void set_subsys_command()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: set_subsys <type> [--status] <strength>\n");
        console_printf("<type> is any of the following:\n");
        console_printf("\tweapons\n");
        console_printf("\tengine\n");
        console_printf("\tsensors\n");
        console_printf("\tcommunication\n");
        console_printf("\tnavigation\n");
        console_printf("\tradar\n\n");
        console_printf("[--status] will display status of that subsystem\n\n");
        console_printf("<strength> is any value between 0 and 1.0\n");
        return;
    }
    const QRT_string word = console_read_string();
    // -1 stands for no match, which relies on the type constants in the table not being negative.
    int type = -1;
    for (const subsystem_word& entry : Subsystem_words) {
        if (std::strcmp(word.c_str(), entry.word) == 0) {
            type = entry.type;
        }
    }
    if (type < 0) {
        // A status word in first place gets a message of its own, because it was read as the
        // subsystem name and there is no type to report on.
        if (std::strcmp(word.c_str(), "status") == 0 || std::strcmp(word.c_str(), "--status") == 0) {
            console_printf("Error: Must specify a subsystem.\n");
        } else {
            console_printf("Error: Unknown argument '%s'\n", word.c_str());
        }
        return;
    }
    if (status_asked()) {
        console_printf("Subsystem '%s' is at %f strength\n", word.c_str(),
            Player_ship != nullptr ? static_cast<double>(ship_subsystem_type_strength(Player_ship, type)) : 0.0);
        return;
    }
    // Clamped like the hull fraction, so -1 becomes 0 and 3 becomes 1.
    const float fraction = std::clamp(console_read_float(), 0.0f, 1.0f);
    player_set_subsystem_type_strength(type, fraction);
    // Only the engine touches the Disabled flag, and it is set or cleared each time to agree with
    // the new strength: 0.1 disables the ship, while 0.15 or more enables it again. Other
    // subsystem types leave the flag as it was.
    if (type == SUBSYSTEM_ENGINE && Player_ship != nullptr) {
        if (fraction < 0.15f) {
            Player_ship->flags.set(Ship::Ship_Flags::Disabled);
        } else {
            Player_ship->flags.remove(Ship::Ship_Flags::Disabled);
        }
    }
}
console_command Set_subsys_command("set_subsys", "Set the strength of a particular subsystem on player ship",
    set_subsys_command);

} // namespace
