#include "systemvars/systemvars.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "options/OptionBuilder.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Level, nebula, model, textures, impact effects, particles, stars, shields,
// lighting, target view model, background bitmaps, decals.
const detail_settings Default_detail_settings[NUM_DEFAULT_DETAIL_LEVELS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
    {1, 2, 2, 2, 2, 2, 2, 2, 3, 1, 1, 1},
    {2, 2, 2, 3, 3, 3, 4, 3, 4, 1, 1, 1},
    {3, 3, 3, 4, 4, 4, 4, 4, 4, 1, 1, 1},
};

detail_nebula_select_fn Detail_nebula_selector = nullptr;

// ---- Busy pump ----

constexpr int BUSY_INTERVAL_MS = 100;

int Busy_nesting = 0;
int Busy_calls = 0;
int Busy_deadline = -1;
busy_callback_fn Busy_callback = nullptr;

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
    return options::OptionSpec<int>(key, title, description)
        .category("Graphics")
        .importance(8)
        .display_map(Detail_value_names)
        .default_value(4)
        .change_listener([field](const int& value, bool) {
            Detail_settings.*field = value;
            return true;
        })
        .finish();
}

// Declared here, beside the settings they edit, so that every program that
// reads the settings also links these declarations.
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

void dcf_detail()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: detail [n]\n");
        console_printf("[n] is detail bit to toggle:\n");
        const int count = static_cast<int>(array_size(Detail_flag_names));
        for (int i = 0; i < count; ++i) {
            console_printf("%4d: %s\n%s", 1 << i, Detail_flag_names[i], i == count - 1 ? "\n" : "");
        }
        console_printf("No argument will toggle between highest/lowest detail settings\n");
        return;
    }

    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Detail flags set to 0x%08x\n", static_cast<unsigned>(detail_flags));
        const int count = static_cast<int>(array_size(Detail_flag_names));
        for (int i = 0; i < count; ++i) {
            console_printf("%4d: %s: %s\n", 1 << i, Detail_flag_names[i], (detail_flags & (1 << i)) ? "on" : "off");
        }
        return;
    }

    int bits = 0;
    if (console_maybe_read_int(bits)) {
        detail_flags ^= bits;
        return;
    }

    if (detail_flags == -1) {
        detail_flags = DETAIL_FLAG_CLEAR;
        console_printf("Detail flags set lowest (except has screen clear)\n");
    } else {
        detail_flags = -1;
        console_printf("Detail flags set highest\n");
    }
}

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

console_command Detail_command("detail", "Turns on/off parts of the game for speed testing", dcf_detail);
console_command Detail_level_command("detail_level", "Change the detail level", dcf_detail_level);

} // namespace

detail_settings Detail_settings = Default_detail_settings[NUM_DEFAULT_DETAIL_LEVELS - 1];
int detail_flags = -1;
int detail_level_bias = 0;
int Random_counted_calls = 0;

void detail_level_set(int level)
{
    if (level < 0) {
        Detail_settings.level = -1;
        return;
    }
    Assert(level < NUM_DEFAULT_DETAIL_LEVELS);

    // Levels past the table take its highest row rather than reading beyond it.
    const int row = level < NUM_DEFAULT_DETAIL_LEVELS ? level : NUM_DEFAULT_DETAIL_LEVELS - 1;
    Detail_settings = Default_detail_settings[row];
    if (Detail_nebula_selector != nullptr) {
        Detail_nebula_selector(level);
    }
}

void detail_set_nebula_selector(detail_nebula_select_fn fn)
{
    Detail_nebula_selector = fn;
}

int busy_begin(busy_callback_fn callback)
{
    Busy_calls = 0;
    Busy_deadline = timer_milliseconds() + BUSY_INTERVAL_MS;
    Busy_callback = callback;
    if (Busy_callback != nullptr) {
        ++Busy_nesting;
        Busy_callback(0);
        --Busy_nesting;
    }
    return Busy_calls;
}

void busy_tick(const char* /*status*/)
{
    if (Busy_nesting > 0 || Busy_deadline < 0 || Busy_callback == nullptr) {
        return;
    }
    ++Busy_calls;

    const int now = timer_milliseconds();
    if (now <= Busy_deadline) {
        return;
    }
    ++Busy_nesting;
    Busy_callback(Busy_calls);
    --Busy_nesting;
    Busy_deadline = now + BUSY_INTERVAL_MS;
}

void insertion_sort(void* array, std::size_t count, std::size_t element_size,
    int (*compare)(const void* left, const void* right))
{
    if (count < 2 || element_size == 0) {
        return;
    }
    auto* temp = static_cast<unsigned char*>(std::malloc(element_size));
    if (temp == nullptr) {
        report_trap(LOCATION);
        return;
    }
    auto* base = static_cast<unsigned char*>(array);
    for (std::size_t i = 1; i < count; ++i) {
        std::memcpy(temp, base + i * element_size, element_size);
        std::size_t j = i;
        while (j > 0 && compare(base + (j - 1) * element_size, temp) > 0) {
            std::memcpy(base + j * element_size, base + (j - 1) * element_size, element_size);
            --j;
        }
        std::memcpy(base + j * element_size, temp, element_size);
    }
    std::free(temp);
}

int random_int31()
{
    // Fifteen bits from each of the first two calls and one from the third,
    // so the result is the same on every C library, whatever its RAND_MAX.
    const int high = std::rand() & 0x7FFF;
    const int low = std::rand() & 0x7FFF;
    const int middle = std::rand() & 1;
    return (high << 16) | low | (middle << 15);
}

int random_int_range(int low, int high)
{
    long long span = static_cast<long long>(high) - low + 1;
    if (span < 1) {
        span = 1;
    }
    return static_cast<int>(low + random_int31() % span);
}

int random_counted()
{
    ++Random_counted_calls;
    return std::rand();
}
