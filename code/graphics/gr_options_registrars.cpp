// The graphics user options and the "clear_color" console command. They
// register themselves from static objects; the build links this file into
// every program that uses the graphics module, so they are never dropped.
#include "graphics/gr_options.h"

#include "graphics/2d.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "libs/jansson/json.h"
#include "options/OptionBuilder.h"
#include "systemvars/systemvars.h"

#include <SDL_video.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Enumerations are stored as JSON integers; reading keeps the low 32 bits.
template <typename E>
json_t* gr_option_enum_to_json(const E& value)
{
    // The number written is the enumerator's own value, so renumbering os::ViewportState or
    // AntiAliasMode would change the meaning of settings already stored.
    return json_integer(static_cast<json_int_t>(static_cast<std::int32_t>(value)));
}

// Throws json_exception for anything but a JSON integer; a real such as 2.0 is refused too,
// because jansson keeps integers and reals as separate types.
template <typename E>
E gr_option_enum_from_json(const json_t* value)
{
    if (!json_is_integer(value)) {
        json_error_t error = {};
        std::snprintf(error.text, sizeof(error.text), "Expected an integer value.");
        throw json_exception(error);
    }
    // Narrowing is done on unsigned values, where dropping the high bits is well defined. A stored
    // -1 becomes 0xFFFFFFFF and then -1 again, and 4294967298, which is 2^32 + 2, reads as 2.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(json_integer_value(value)));
    return static_cast<E>(static_cast<std::int32_t>(bits));
}

// ---- Resolution and display ----

int gr_chosen_display()
{
    return Gr_display_option->getValue();
}

// Lists the sizes in the order SDL reports the modes. A size can come back once per refresh rate,
// so 1920x1080 at 60 and at 144 Hz must collapse into one entry. If SDL returns a negative count,
// the loop does not run and the list is empty.
std::vector<ResolutionInfo> gr_display_resolutions()
{
    std::vector<ResolutionInfo> sizes;
    const int display = gr_chosen_display();
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) {
            continue;
        }
        const ResolutionInfo size(mode.w, mode.h);
        bool known = false;
        for (const ResolutionInfo& other : sizes) {
            known = known || other == size;
        }
        if (!known) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

// The default of the resolution option, taken from the display selected at the time of the call. A
// failed SDL query gives 0x0 instead of throwing.
ResolutionInfo gr_desktop_resolution()
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(gr_chosen_display(), &mode) != 0) {
        return ResolutionInfo(0, 0);
    }
    return ResolutionInfo(mode.w, mode.h);
}

// json_pack is variadic and its "i" format takes an int, so the casts must stay whatever type the
// fields have. The key names must match those in gr_resolution_from_json.
json_t* gr_resolution_to_json(const ResolutionInfo& value)
{
    return json_pack("{s:i, s:i}", "width", static_cast<int>(value.width), "height", static_cast<int>(value.height));
}

// Both keys must be present and hold integers; otherwise jansson fills in the error, which is
// thrown on as json_exception. The const_cast is there because json_unpack_ex takes a non-const
// pointer, though this format only reads.
ResolutionInfo gr_resolution_from_json(const json_t* value)
{
    int width = 0;
    int height = 0;
    json_error_t error;
    if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, "{s:i, s:i}", "width", &width, "height", &height) !=
        0) {
        throw json_exception(error);
    }
    return ResolutionInfo(width, height);
}

std::string gr_resolution_display(const ResolutionInfo& value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%dx%d", static_cast<int>(value.width), static_cast<int>(value.height));
    return text;
}

std::vector<int> gr_display_indices()
{
    std::vector<int> indices;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        indices.push_back(i);
    }
    return indices;
}

// Displays are shown numbered from 1 while the stored index starts at 0, so index 0 appears as
// "(1) " and the name. A null name from SDL becomes empty text, since passing null to %s is
// undefined.
std::string gr_display_name(const int& index)
{
    const char* name = SDL_GetDisplayName(index);
    char text[256];
    std::snprintf(text, sizeof(text), "(%d) %s", index + 1, name != nullptr ? name : "");
    return text;
}

// Returns true only after repositioning an existing window. On the initial call, or with no window
// yet, nothing is done and the value stays readable through Gr_display_option.
bool gr_display_changed(const int& display, bool initial)
{
    SDL_Window* window = main_sdl_window();
    if (initial || window == nullptr) {
        return false;
    }
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return true;
}

bool gr_window_mode_changed(const os::ViewportState& state, bool initial)
{
    // Stored before the early return, so a window created later still finds the chosen mode; an
    // existing viewport is switched at once below.
    Gr_window_mode = state;
    os::Viewport* viewport = main_viewport();
    if (initial || viewport == nullptr) {
        return false;
    }
    viewport->setState(state);
    return true;
}

// ---- Frame effects, lighting and brightness ----

json_t* gr_effects_to_json(const FramebufferEffectsSet& value)
{
    return json_integer(static_cast<json_int_t>(value.to_u64()));
}

FramebufferEffectsSet gr_effects_from_json(const json_t* value)
{
    if (!json_is_integer(value)) {
        json_error_t error = {};
        std::snprintf(error.text, sizeof(error.text), "Expected an integer value.");
        throw json_exception(error);
    }
    // The mask keeps the low two bits, so a stored 7 reads as 3 and higher bits do not reach the
    // set.
    return FramebufferEffectsSet::from_u64(static_cast<std::uint64_t>(json_integer_value(value)) & 3u);
}

// The value is kept in radians and shown in degrees: 0.75 * 57.295776 is 42.97, printed as "43.0"
// followed by the degree sign, which the two escaped bytes spell in UTF-8.
std::string fov_option_display(const float& fov)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f\xC2\xB0", static_cast<double>(fov * 57.295776f));
    return text;
}

bool gr_lighting_changed(const int& level, bool initial)
{
    // The level is stored first so that it is already in place when a later change rebuilds the
    // shaders. The initial call only stores.
    Detail_settings.lighting = level;
    if (!initial) {
        gr_screen.op_rebuild_all_shaders({});
    }
    return true;
}

std::vector<float> gr_gamma_values()
{
    std::vector<float> values;
    // Gives 99 values from 0.10 to 5.00. Multiplying each index, instead of adding 0.05
    // repeatedly, keeps rounding errors from piling up, and index 20 yields 1.0, the option's
    // default.
    for (int i = 2; i <= 100; ++i) {
        values.push_back(static_cast<float>(i) * 0.05f);
    }
    return values;
}

std::string gr_gamma_display(const float& gamma)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(gamma));
    return text;
}

bool gr_gamma_changed(const float& gamma, bool initial)
{
    if (initial) {
        Gr_gamma = gamma;
    } else {
        gr_apply_gamma(gamma);
    }
    return true;
}

// Built before the option that shows it.
const std::vector<std::pair<int, std::string>> Gr_lighting_level_names = {
    {0, "Minimum"},
    {1, "Low"},
    {2, "Medium"},
    {3, "High"},
    {4, "Ultra"},
};

} // namespace

// Defined ahead of Gr_resolution_option because that option's callbacks read this pointer, and
// objects in one source file are initialised in order of definition. The extern declarations in
// the header give these const pointers external linkage, so they must stay outside the unnamed
// namespace.
const options::Option<int>* const Gr_display_option =
    options::OptionSpec<int>("Graphics.Display", "Primary display", "The display used for rendering.")
        .category("Graphics")
        .option_level(0)
        .importance(99)
        .selection()
        .default_value(0)
        .value_enumerator(gr_display_indices)
        .displayer(gr_display_name)
        .change_listener(gr_display_changed)
        .finish();

// The default is a function, not a constant, since it depends on the display. The listener applies
// nothing and returns false: a new size is only kept in the option, for start-up to read.
const options::Option<ResolutionInfo>* const Gr_resolution_option =
    options::OptionSpec<ResolutionInfo>("Graphics.Resolution", "Resolution", "The rendering resolution.")
        .category("Graphics")
        .option_level(0)
        .importance(100)
        .selection()
        .default_func(gr_desktop_resolution)
        .value_enumerator(gr_display_resolutions)
        .displayer(gr_resolution_display)
        .serializer(gr_resolution_to_json)
        .deserializer(gr_resolution_from_json)
        .change_listener([](const ResolutionInfo&, bool) { return false; })
        .finish();

namespace {

// Fullscreen is the option's default, while Gr_window_mode itself starts as Windowed until
// gr_window_mode_changed stores a value.
const auto Gr_window_mode_option =
    options::OptionSpec<os::ViewportState>("Graphics.WindowMode", "Window Mode",
        "Controls how the game window is created.")
        .category("Graphics")
        .option_level(0)
        .importance(98)
        .display_map({{os::ViewportState::Fullscreen, "Fullscreen"}, {os::ViewportState::Borderless, "Borderless"},
            {os::ViewportState::Windowed, "Windowed"}})
        .default_value(os::ViewportState::Fullscreen)
        .serializer(gr_option_enum_to_json<os::ViewportState>)
        .deserializer(gr_option_enum_from_json<os::ViewportState>)
        .change_listener(gr_window_mode_changed)
        .finish();

const auto Gr_aa_mode_option =
    options::OptionSpec<AntiAliasMode>("Graphics.AAMode", "Anti Aliasing",
        "Controls the anti aliasing mode of the engine.")
        .category("Graphics")
        .option_level(1)
        .importance(79)
        .display_map({{AntiAliasMode::None, "None"}, {AntiAliasMode::FXAA_Low, "FXAA Low"},
            {AntiAliasMode::FXAA_Medium, "FXAA Medium"}, {AntiAliasMode::FXAA_High, "FXAA High"},
            {AntiAliasMode::SMAA_Low, "SMAA Low"}, {AntiAliasMode::SMAA_Medium, "SMAA Medium"},
            {AntiAliasMode::SMAA_High, "SMAA High"}, {AntiAliasMode::SMAA_Ultra, "SMAA Ultra"}})
        .default_value(AntiAliasMode::None)
        .serializer(gr_option_enum_to_json<AntiAliasMode>)
        .deserializer(gr_option_enum_from_json<AntiAliasMode>)
        .bind_variable(&Gr_aa_mode)
        .finish();

// The four entries are all the combinations of the two flags named here, the empty set included. A
// further flag would need entries here and a look at the two-bit mask in gr_effects_from_json.
const auto Gr_framebuffer_effects_option =
    options::OptionSpec<FramebufferEffectsSet>("Graphics.FramebufferEffects", "Framebuffer effects",
        "Controls which framebuffer effects will be applied to the scene.")
        .category("Graphics")
        .option_level(1)
        .importance(77)
        .display_map({{FramebufferEffectsSet{}, "None"}, {FramebufferEffectsSet{FramebufferEffects::Shockwaves},
            "Shockwaves"}, {FramebufferEffectsSet{FramebufferEffects::Thrusters}, "Thrusters"},
            {FramebufferEffectsSet{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves}, "All"}})
        .default_value(FramebufferEffectsSet{FramebufferEffects::Thrusters, FramebufferEffects::Shockwaves})
        .serializer(gr_effects_to_json)
        .deserializer(gr_effects_from_json)
        .bind_variable_at_start(&Gr_framebuffer_effects)
        .finish();

// The keys of the next two are spelt as the stored settings have them.
const auto Gr_vsync_option = options::OptionSpec<bool>("Graphis.VSync", "Vertical Sync",
    "Controls how the engine does vertical synchronization")
                                 .category("Graphics")
                                 .option_level(1)
                                 .importance(70)
                                 .default_value(true)
                                 .bind_variable_at_start(&Gr_vsync_enabled)
                                 .finish();

// The option defaults to off although its variable starts as true, so code that runs before the
// option writes the variable sees true.
const auto Gr_post_processing_option = options::OptionSpec<bool>("Graphis.PostProcessing", "Post processing",
    "Controls whether post processing is enabled in the engine")
                                           .category("Graphics")
                                           .option_level(1)
                                           .importance(69)
                                           .default_value(false)
                                           .bind_variable_at_start(&Gr_post_processing_enabled)
                                           .finish();

const auto Gr_soft_particles_option = options::OptionSpec<bool>("Graphics.SoftParticles", "Soft Particles",
    "Enable or disable soft particle rendering.")
                                          .category("Graphics")
                                          .option_level(1)
                                          .importance(68)
                                          .default_value(true)
                                          .bind_variable_at_start(&Gr_enable_soft_particles)
                                          .finish();

// The limits are radians: 0.436332 is 25 degrees and 1.5708 is 90.
const auto Gr_fov_option =
    options::OptionSpec<float>("Graphics.FOV", "Field Of View", "The vertical field of view.")
        .category("Graphics")
        .option_level(1)
        .importance(60)
        .range(0.436332f, 1.5708f)
        .displayer(fov_option_display)
        .default_value(0.75f)
        .bind_variable(&Gr_default_fov)
        .finish();

const auto Gr_lighting_option =
    options::OptionSpec<int>("Graphics.Lighting", "Lighting", "Level of detail of the lighting")
        .category("Graphics")
        .option_level(2)
        .importance(1)
        .display_map(Gr_lighting_level_names)
        .default_value(4)
        .change_listener(gr_lighting_changed)
        .finish();

} // namespace

const options::Option<float>* const Gr_gamma_option =
    options::OptionSpec<float>("Graphics.Gamma", "Brightness", "The brighness value used for the game window")
        .category("Graphics")
        .option_level(2)
        .importance(0)
        .selection()
        .value_enumerator(gr_gamma_values)
        .displayer(gr_gamma_display)
        .default_value(1.0f)
        .change_listener(gr_gamma_changed)
        .finish();

namespace {

void gr_dcf_clear_color()
{
    // Three separate statements fix the reading order. As arguments of one call, the reads could
    // happen in any order and the typed red, green and blue could be swapped.
    const ubyte red = console_read_ubyte();
    const ubyte green = console_read_ubyte();
    const ubyte blue = console_read_ubyte();
    gr_screen.op_set_clear_color(red, green, blue);
}

console_command Gr_clear_color_command("clear_color", "set clear color r, g, b", gr_dcf_clear_color);

} // namespace
