// The user options and debug-console commands of the system variables. They
// register themselves from static objects; the build links this file into
// every program that uses the module, so they are never dropped.
#include "systemvars/systemvars.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/pstypes.h"
#include "options/OptionBuilder.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Detail options ----

const std::vector<std::pair<int, std::string>> Detail_value_names = {
    {0, "Minimum"},
    {1, "Low"},
    {2, "Medium"},
    {3, "High"},
    {4, "Ultra"},
};

// Every detail option edits one field of the current settings.
const options::Option<int>* declare_detail_option(const char* key, const char* title, const char* description,
    int detail_settings::*field)
{
    // The member pointer selects which field an option edits, so the options share their category,
    // value names, default and listener and differ only in key, texts and field.
    return options::OptionSpec<int>(key, title, description)
        .category("Graphics")
        .importance(8)
        .display_map(Detail_value_names)
        .default_value(4)
        .change_listener([field](const int& value, bool) {
            // The field is captured by value because the listener outlives this call. It writes
            // straight into the global settings and leaves the other fields alone.
            Detail_settings.*field = value;
            return true;
        })
        .finish();
}

// Static objects in one source file are constructed from top to bottom, so Detail_value_names has
// to stay above these options, which read it while being built.
const auto Detail_model_option =
    declare_detail_option("Graphics.Detail", "Model Detail", "Detail level of models", &detail_settings::model_detail);
const auto Detail_texture_option = declare_detail_option("Graphics.Texture", "3D Hardware Textures",
    "Level of detail of textures", &detail_settings::hardware_textures);
const auto Detail_particles_option = declare_detail_option("Graphics.Particles", "Particles",
    "Level of detail for particles", &detail_settings::particles);
const auto Detail_small_debris_option = declare_detail_option("Graphics.SmallDebris", "Impact Effects",
    "Level of detail of impact effects", &detail_settings::impact_effects);
const auto Detail_shield_effects_option = declare_detail_option("Graphics.ShieldEffects", "Shield Hit Effects",
    "Level of detail of shield impacts", &detail_settings::shield_effects);
const auto Detail_stars_option =
    declare_detail_option("Graphics.Stars", "Stars", "Number of stars in the mission", &detail_settings::stars);

// ---- Console commands ----

const char* const Detail_flag_names[] = {
    "draw the stars",
    "draw the nebulas",
    "draw the motion debris",
    "draw planets",
    "draw models not as blobs",
    "draw lasers not as pixels",
    "clear screen background after each frame",
    "draw hud stuff",
    "draw fireballs",
    "do collision detection",
};

// Tries the help and status words first, then a number, and treats what is left as the request to
// switch between highest and lowest. Each earlier case returns, so only one of them acts per
// command.
void dcf_detail()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: detail [n]\n");
        console_printf("[n] is detail bit to toggle:\n");
        const int count = static_cast<int>(array_size(Detail_flag_names));
        for (int i = 0; i < count; ++i) {
            // The printed number is the bit's value, so the names must keep the order of the
            // DETAIL_FLAG constants: index 6 prints 64, which is DETAIL_FLAG_CLEAR. The last row
            // gets an extra blank line.
            console_printf("%4d: %s\n%s", 1 << i, Detail_flag_names[i], i == count - 1 ? "\n" : "");
        }
        console_printf("No argument will toggle between highest/lowest detail settings\n");
        return;
    }

    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        // The cast matches what %x expects; the starting value -1 prints as 0xffffffff.
        console_printf("Detail flags set to 0x%08x\n", static_cast<unsigned>(detail_flags));
        const int count = static_cast<int>(array_size(Detail_flag_names));
        for (int i = 0; i < count; ++i) {
            console_printf("%4d: %s: %s\n", 1 << i, Detail_flag_names[i], (detail_flags & (1 << i)) ? "on" : "off");
        }
        return;
    }

    int bits = 0;
    if (console_maybe_read_int(bits)) {
        // Exclusive or flips just the given bits, and several can be combined: 5 flips stars (1)
        // and motion debris (4), and entering 5 again restores them. An explicit 0 changes nothing
        // and does not reach the switch below.
        detail_flags ^= bits;
        return;
    }

    // Only the exact value -1 counts as highest. After a single bit has been turned off, the bare
    // command therefore first sets all bits again, and only the next one goes to lowest.
    if (detail_flags == -1) {
        detail_flags = DETAIL_FLAG_CLEAR;
        console_printf("Detail flags set lowest (except has screen clear)\n");
    } else {
        detail_flags = -1;
        console_printf("Detail flags set highest\n");
    }
}

// Unlike the number given to dcf_detail, the one read here replaces the old value instead of
// toggling bits; a missing number resets the bias to 0. Detail_settings is not touched.
void dcf_detail_level()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: detail_level [n]\n");
        console_printf("[n]  -- is detail level.\n");
        console_printf("\t0 is 'normal' detail,\n");
        console_printf("\tnegative values are lower, and\n");
        console_printf("\tpositive values are higher.\n\n");
        console_printf("No parameter resets it to default.\n");
        return;
    }

    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Detail level set to %d\n", detail_level_bias);
        return;
    }

    int level = 0;
    if (console_maybe_read_int(level)) {
        detail_level_bias = level;
        console_printf("Detail level set to %i\n", detail_level_bias);
    } else {
        detail_level_bias = 0;
        console_printf("Detail level reset\n");
    }
}

// The handlers take no parameters; they pull their arguments from the console parser themselves.
console_command Detail_command("detail", "Turns on/off parts of the game for speed testing", dcf_detail);
console_command Detail_level_command("detail_level", "Change the detail level", dcf_detail_level);

} // namespace
