// The "light" console command and the shadow-quality user option. They
// register themselves from static objects; the build links this file into
// every program that uses the lighting module, so they are never dropped.
#include "lighting/lighting.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "graphics/gr_options.h"
#include "libs/jansson/json.h"
#include "options/OptionBuilder.h"

#include <cstdint>
#include <cstdio>

namespace {

// Tries the keywords in a fixed order and stops at the first that matches; an argument that
// matches none is read as a boolean by the last step. The settings are plain globals, so a change
// shows at the next light added or point lit.
void light_dcf_light()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: light keyword\nWhere keyword can be in the following forms:\n");
        console_printf("light on|off          Turns all lighting on/off\n");
        console_printf("light default         Resets lighting to all default values\n");
        console_printf("light ambient X       Where X is the ambient light between 0 and 1.0\n");
        console_printf("light reflect X       Where X is the material reflectiveness between 0 and 1.0\n");
        console_printf("light dynamic [bool]  Toggles dynamic lighting on/off\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Ambient light is set to %.2f\n", static_cast<double>(Ambient_light_level));
        console_printf("Reflective light is set to %.2f\n", static_cast<double>(Reflective_light_level));
        console_printf("Dynamic lighting is: %s\n", Dynamic_lighting ? "on" : "off");
        return;
    }
    if (console_accept_token("ambient")) {
        const float value = console_read_float();
        // A value outside the range leaves the old level in place; 0 and 1 themselves are
        // accepted.
        if (value < 0.0f || value > 1.0f) {
            console_printf(" Error: ambient value must be between 0.0 and 1.0\n");
        } else {
            Ambient_light_level = value;
        }
        return;
    }
    if (console_accept_token("reflect")) {
        const float value = console_read_float();
        if (value < 0.0f || value > 1.0f) {
            console_printf(" Error: reflect value mus be between 0.0 and 1.0\n");
        } else {
            Reflective_light_level = value;
        }
        return;
    }
    if (console_accept_token("default")) {
        Ambient_light_level = 0.15f;
        Reflective_light_level = 0.75f;
        Dynamic_lighting = 0;
        return;
    }
    if (console_accept_token("dynamic")) {
        // Gates light_add_point and light_add_cone but not light_add_directional. Lights already
        // in the frame lists stay.
        Dynamic_lighting = console_read_bool() ? 1 : 0;
        return;
    }
    // The help offers "on" and "off", which the console's booleans lack.
    if (console_accept_token("on")) {
        Lighting_off = 0;
        return;
    }
    if (console_accept_token("off")) {
        Lighting_off = 1;
        return;
    }
    try {
        // The boolean says whether lighting is on, the global whether it is off, hence the
        // inversion. If the argument is no boolean, the read throws before the assignment and
        // Lighting_off keeps its value.
        Lighting_off = console_read_bool() ? 0 : 1;
    } catch (const errParse& error) {
        console_printf("Error: Unknown argument '%s'\n", error.found_token.c_str());
    }
}

console_command Light_command("light", "Changes lighting parameters", light_dcf_light);

// Stores the enumerator's number, not its display text. Relabelling an entry keeps saved settings
// readable, while renumbering the enumerators changes what they mean.
json_t* light_shadow_quality_to_json(const ShadowQuality& value)
{
    return json_integer(static_cast<json_int_t>(static_cast<std::int32_t>(value)));
}

ShadowQuality light_shadow_quality_from_json(const json_t* value)
{
    // A string or a real such as 2.0 is refused with an exception; no default is put in its place
    // here.
    if (!json_is_integer(value)) {
        json_error_t error = {};
        std::snprintf(error.text, sizeof(error.text), "Expected an integer value.");
        throw json_exception(error);
    }
    // Keeps the low 32 bits of the number: 4294967298 gives 2, and -1 stays -1.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(json_integer_value(value)));
    return static_cast<ShadowQuality>(static_cast<std::int32_t>(bits));
}

// Built during static initialisation, like Light_command. The serializer and deserializer have to
// stay inverses of each other, or a saved choice would load as a different one.
const auto Light_shadow_option =
    options::OptionSpec<ShadowQuality>("Graphics.Shadows", "Shadow Quality", "The quality of the shadows")
        .category("Graphics")
        .option_level(1)
        .importance(80)
        .display_map({{ShadowQuality::Disabled, "Disabled"}, {ShadowQuality::Low, "Low"},
            {ShadowQuality::Medium, "Medium"}, {ShadowQuality::High, "High"}, {ShadowQuality::Ultra, "Ultra"}})
        .default_value(ShadowQuality::Disabled)
        .serializer(light_shadow_quality_to_json)
        .deserializer(light_shadow_quality_from_json)
        .bind_variable_at_start(&Shadow_quality)
        .finish();

} // namespace
