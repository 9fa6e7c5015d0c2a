/*
 * Describes the game's switches to a launcher, either as a binary file with a fixed layout or as a
 * JSON document on standard output. write_launcher_output picks the form from the value of
 * get_flags_arg, and both forms walk Launcher_flags and Launcher_easy_flags, so an entry added
 * there reaches both. The JSON also reports the machine: displays and joysticks are asked for
 * directly, while sound devices and voices come through two function pointers that have to be
 * installed before the document is built. The JSON helpers return new references, which pass up
 * into the enclosing object until launcher_print_json releases the whole tree.
 */
#include "cmdline/launcher.h"

#include "cmdline/cmdline_local.h"

#include "graphics/displays.h"
#include "io/joy.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Initialised from constants only, so the table is complete before any switch
// registers itself and looks up its help text.
const launcher_flag Launcher_flags[LAUNCHER_NUM_FLAGS] = {
    {"-nospec", "Disable specular", 1, 18, 12, "Graphics"},
    {"-noglow", "Disable glow maps", 1, 18, 12, "Graphics"},
    {"-noenv", "Disable environment maps", 1, 18, 12, "Graphics"},
    {"-nonormal", "Disable normal maps", 1, 18, 12, "Graphics"},
    {"-emissive_light", "Enable emissive light from ships", 1, 0, 2, "Graphics"},
    {"-noheight", "Disable height/parallax maps", 1, 18, 12, "Graphics"},
    {"-3dshockwave", "Enable 3D shockwaves", 1, 12, 18, "Graphics"},
    {"-no_post_process", "Disable post-processing", 1, 18, 12, "Graphics"},
    {"-soft_particles", "Enable soft particles", 1, 4, 2, "Graphics"},
    {"-aa", "Enable Post-process anti-aliasing", 1, 12, 18, "Graphics"},
    {"-nolightshafts", "Disable lightshafts", 1, 18, 12, "Graphics"},
    {"-fb_explosions", "Enable Framebuffer Shockwaves", 1, 4, 2, "Graphics"},
    {"-fb_thrusters", "Enable Framebuffer Thrusters", 1, 4, 2, "Graphics"},
    {"-no_deferred", "Disable Deferred Lighting", 1, 18, 12, "Graphics"},
    {"-enable_shadows", "Enable Shadows", 1, 12, 18, "Graphics"},
    {"-no_vsync", "Disable vertical sync", 1, 0, 2, "Game Speed"},
    {"-fps", "Show frames per second on HUD", 0, 0, 2, "HUD"},
    {"-dualscanlines", "Add another pair of scanning lines", 1, 0, 2, "HUD"},
    {"-targetinfo", "Enable info next to target", 1, 0, 2, "HUD"},
    {"-orbradar", "Enable 3D radar", 1, 0, 2, "HUD"},
    {"-rearm_timer", "Enable rearm/repair completion timer", 1, 0, 2, "HUD"},
    {"-ballistic_gauge", "Enable analog ballistic ammo gauge", 1, 0, 2, "HUD"},
    {"-window", "Run in window", 1, 0, 2, "Gameplay"},
    {"-fullscreen_window", "Run in fullscreen window", 0, 0, 2, "Gameplay"},
    {"-stretch_menu", "Stretch interface to fill screen", 1, 0, 2, "Gameplay"},
    {"-noscalevid", "Disable scale-to-window for movies", 1, 0, 2, "Gameplay"},
    {"-nomotiondebris", "Disable motion debris", 1, 0, 2, "Gameplay"},
    {"-ship_choice_3d", "Use 3D models for ship selection", 1, 0, 2, "Gameplay"},
    {"-weapon_choice_3d", "Use 3D models for weapon selection", 1, 0, 2, "Gameplay"},
    {"-3dwarp", "Enable 3D warp", 1, 0, 2, "Gameplay"},
    {"-warp_flash", "Enable flash upon warp", 1, 0, 2, "Gameplay"},
    {"-no_ap_interrupt", "Disable interrupting autopilot", 1, 0, 2, "Gameplay"},
    {"-no_screenshake", "Disable screen shaking", 1, 0, 2, "Gameplay"},
    {"-nosound", "Disable all sound", 0, 0, 2, "Audio"},
    {"-nomusic", "Disable music", 0, 0, 2, "Audio"},
    {"-no_enhanced_sound", "Disable enhanced sound", 0, 0, 2, "Audio"},
    {"-portable_mode", "Store config in portable location", 0, 0, 2, "Launcher"},
    {"-standalone", "Run as standalone server", 0, 0, 2, "Multiplayer"},
    {"-startgame", "Skip mainhall and start hosting", 0, 0, 2, "Multiplayer"},
    {"-closed", "Start hosted server as closed", 0, 0, 2, "Multiplayer"},
    {"-restricted", "Host confirms join requests", 0, 0, 2, "Multiplayer"},
    {"-multilog", "", 0, 0, 2, "Multiplayer"},
    {"-clientdamage", "", 0, 0, 2, "Multiplayer"},
    {"-mpnoreturn", "Disable flight deck option", 1, 0, 2, "Multiplayer"},
    {"-gateway_ip", "Set gateway IP address", 0, 0, 2, "Multiplayer"},
    {"-no_set_gamma", "Disable setting of gamma", 1, 0, 2, "Troubleshoot"},
    {"-nomovies", "Disable video playback", 1, 0, 2, "Troubleshoot"},
    {"-noparseerrors", "Disable parsing errors", 1, 0, 2, "Troubleshoot"},
    {"-loadallweps", "Load all weapons, even those not used", 1, 0, 2, "Troubleshoot"},
    {"-disable_fbo", "Disable OpenGL RenderTargets", 1, 0, 2, "Troubleshoot"},
    {"-disable_pbo", "Disable OpenGL Pixel Buffer Objects", 1, 0, 2, "Troubleshoot"},
    {"-ati_swap", "Fix colour issues on some ATI cards", 1, 0, 2, "Troubleshoot"},
    {"-no_3d_sound", "Use only 2D/stereo for sound effects", 1, 0, 2, "Troubleshoot"},
    {"-mipmap", "Enable mipmapping", 1, 0, 18, "Troubleshoot"},
    {"-use_gldrawelements", "Don't use glDrawRangeElements", 1, 0, 2, "Troubleshoot"},
    {"-gl_finish", "Fix input lag on some ATI+Linux systems", 1, 0, 2, "Troubleshoot"},
    {"-no_geo_effects", "Disable geometry shader for effects", 1, 0, 2, "Troubleshoot"},
    {"-set_cpu_affinity", "Sets processor affinity to config value", 1, 0, 2, "Troubleshoot"},
    {"-nograb", "Disables mouse grabbing", 1, 0, 2, "Troubleshoot"},
    {"-noshadercache", "Disables the shader cache", 1, 0, 2, "Troubleshoot"},
    {"-fix_registry", "Use a different registry path", 1, 0, 2, "Troubleshoot"},
    {"-ingame_join", "Allow in-game joining", 1, 0, 2, "Experimental"},
    {"-voicer", "Enable voice recognition", 1, 0, 2, "Experimental"},
    {"-bmpmanusage", "Show how many BMPMAN slots are in use", 0, 0, 2, "Dev Tool"},
    {"-pos", "Show position of camera", 0, 0, 2, "Dev Tool"},
    {"-stats", "Show statistics", 1, 0, 2, "Dev Tool"},
    {"-coords", "Show coordinates", 0, 0, 2, "Dev Tool"},
    {"-pofspew", "Dump model information to pofspew.txt", 0, 0, 2, "Dev Tool"},
    {"-weaponspew", "Dump weapon stats and spreadsheets", 1, 0, 2, "Dev Tool"},
    {"-tablecrcs", "Dump table CRCs for multi validation", 1, 0, 2, "Dev Tool"},
    {"-missioncrcs", "Dump mission CRCs for multi validation", 1, 0, 2, "Dev Tool"},
    {"-dis_collisions", "Disable collisions", 1, 0, 2, "Dev Tool"},
    {"-dis_weapons", "Disable weapon rendering", 1, 0, 2, "Dev Tool"},
    {"-output_sexps", "Output SEXPs to sexps.html", 1, 0, 2, "Dev Tool"},
    {"-output_scripting", "Output scripting to scripting.html", 1, 0, 2, "Dev Tool"},
    {"-output_script_json", "Output scripting doc to scripting.json", 1, 0, 2, "Dev Tool"},
    {"-save_render_target", "Save render targets to file", 1, 0, 2, "Dev Tool"},
    {"-verify_rks", "Spew RK CRCs to rk_crcs.txt", 1, 0, 2, "Dev Tool"},
    {"-reparse_mainhall", "Reparse mainhall.tbl when loading halls", 0, 0, 2, "Dev Tool"},
    {"-noninteractive", "Disables interactive dialogs", 1, 0, 2, "Dev Tool"},
    {"-no_unfocused_pause", "Don't pause if the window isn't focused", 1, 0, 2, "Dev Tool"},
    {"-benchmark_mode", "Puts the game into benchmark mode", 1, 0, 2, "Dev Tool"},
    {"-profile_frame_time", "Profile frame time", 1, 0, 2, "Dev Tool"},
    {"-profile_write_file", "Write profiling information to file", 1, 0, 2, "Dev Tool"},
    {"-json_profiling", "Generate JSON profiling output", 1, 0, 2, "Dev Tool"},
    {"-debug_window", "Enable the debug window", 1, 0, 2, "Dev Tool"},
    {"-gr_debug", "Output graphics debug information", 1, 0, 2, "Dev Tool"},
};

// A name's position here is its bit number in on_flags and off_flags, so reordering the list
// changes what the masks in the table above mean. The value 18 is binary 10010, bits 1 and 4:
// "Default MV2 (All features off)" and "High memory usage features off". The value 12 is bits 2
// and 3. "-nospec" with 18 and 12 is therefore turned on by names 1 and 4 and off by names 2 and
// 3. No entry uses bit 0, so none ties a switch to "Custom".
const char* const Launcher_easy_flags[LAUNCHER_NUM_EASY_FLAGS] = {
    "Custom",
    "Default MV2 (All features off)",
    "All features on",
    "High memory usage features on",
    "High memory usage features off",
};

namespace {

const char* const Launcher_reference_url = "https://morvane-open.example/wiki/Command-Line_Reference";
// Names for the "caps" array of the JSON. The flag file reports the same four as
// LAUNCHER_CAPABILITY_BYTE instead, so the two have to be changed together.
const char* const Launcher_capabilities[] = {"OpenAL", "No D3D", "New Sound", "SDL"};

// Both pointers stay null until the setters at the end run, and they are tested at the moment of
// use. A query installed after the document was built has no effect on it.
launcher_audio_query_fn Launcher_audio_query = nullptr;
launcher_voice_query_fn Launcher_voice_query = nullptr;

// Field sizes of a flag record in the flag file.
constexpr std::size_t Launcher_name_size = 20;
// The four text sizes, one byte for mvo_only, three padding bytes and two 32-bit masks have to add
// up to LAUNCHER_FLAG_RECORD_SIZE: 20 + 40 + 1 + 3 + 4 + 4 + 16 + 256 = 344. The file announces
// that number, so a changed field size needs a changed constant.
constexpr std::size_t Launcher_desc_size = 40;
constexpr std::size_t Launcher_type_size = 16;
constexpr std::size_t Launcher_url_size = 256;

// Appends the text zero-padded to size bytes; a longer text is cut so that at
// least one zero byte ends it.
void launcher_put_text(std::string& out, const char* text, std::size_t size)
{
    // The size must be at least 1, since size - 1 is unsigned and would wrap at 0. With size 20,
    // "-aa" gives 3 characters and 17 zeros, while the 19 characters of "-output_script_json" just
    // fit with one zero; a 20th character would be cut.
    const std::size_t length = std::min(std::strlen(text), size - 1);
    out.append(text, length);
    out.append(size - length, '\0');
}

// Shifting out the lowest byte first gives little-endian output whatever the byte order of the
// machine. The record size 344 is 0x158 and becomes the bytes 58 01 00 00.
void launcher_put_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

// The whole flag file, field by field.
std::string launcher_flag_file_contents()
{
    std::string out;
    // Both element sizes come before the data, then each list follows its own count. The order and
    // widths of these writes are the file format itself: moving or resizing one shifts everything
    // after it.
    launcher_put_u32(out, static_cast<std::uint32_t>(LAUNCHER_EASY_FLAG_SIZE));
    launcher_put_u32(out, static_cast<std::uint32_t>(LAUNCHER_FLAG_RECORD_SIZE));
    launcher_put_u32(out, LAUNCHER_NUM_EASY_FLAGS);
    for (const char* easy : Launcher_easy_flags) {
        launcher_put_text(out, easy, LAUNCHER_EASY_FLAG_SIZE);
    }
    launcher_put_u32(out, LAUNCHER_NUM_FLAGS);
    for (const launcher_flag& flag : Launcher_flags) {
        launcher_put_text(out, flag.name, Launcher_name_size);
        launcher_put_text(out, flag.desc, Launcher_desc_size);
        // The name and description end at offset 60, so this byte and three zeros put on_flags at
        // offset 64. off_flags then starts at 68, the type at 72 and the address at 88, and the
        // record ends at 344.
        out.push_back(static_cast<char>(flag.mvo_only));
        out.append(3, '\0');
        launcher_put_u32(out, flag.on_flags);
        launcher_put_u32(out, flag.off_flags);
        launcher_put_text(out, flag.type, Launcher_type_size);
        launcher_put_text(out, launcher_web_url(flag.name).c_str(), Launcher_url_size);
    }
    // A single byte closes the file, after 16 bytes of numbers, 5 * 32 bytes of easy flag names
    // and 87 * 344 bytes of records, for 30105 bytes in total.
    out.push_back(static_cast<char>(LAUNCHER_CAPABILITY_BYTE));
    return out;
}

void launcher_write_flag_file()
{
    // Binary mode matters on Windows, where text mode would write a byte of value 10 as two bytes
    // and shift the fields behind it.
    FILE* fp = std::fopen("flags.lch", "wb");
    if (fp == nullptr) {
        show_message_box(os::dialogs::MESSAGEBOX_ERROR, "Error creating flag list for launcher");
        return;
    }
    const std::string contents = launcher_flag_file_contents();
    // The length comes from the string object because the contents are full of zero bytes, at
    // which a C string function would stop.
    std::fwrite(contents.data(), 1, contents.size(), fp);
    std::fflush(fp);
    std::fclose(fp);
}

void launcher_print_json()
{
    // Switched on for the build alone and switched back before the null test, so that both ways
    // out of this function leave it off.
    legacy_config_notice_to_stderr(true);
    json_t* document = build_capability_json();
    legacy_config_notice_to_stderr(false);
    if (document == nullptr) {
        return;
    }
    // json_dumps returns a newly allocated string, or null when it fails; then nothing is printed,
    // but the document still has to be released below.
    char* text = json_dumps(document, JSON_INDENT(4));
    if (text != nullptr) {
        std::fputs(text, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        std::free(text);
    }
    // Drops the one reference this function owns. The nested objects and arrays were handed over
    // to their parents, so this frees them too and none needs a release of its own.
    json_decref(document);
}

// json_string gives nothing for text that is not valid UTF-8; setting or
// appending nothing leaves the member or item out.
json_t* launcher_string_array(const std::vector<std::string>& texts)
{
    json_t* array = json_array();
    for (const std::string& text : texts) {
        // The _new form takes over the reference of the item, here and in the functions below, so
        // the new value must not be released afterwards.
        json_array_append_new(array, json_string(text.c_str()));
    }
    return array;
}

json_t* launcher_version_json()
{
    json_t* version = json_object();
    json_object_set_new(version, "full", json_string(VERSION_FULL_STRING));
    json_object_set_new(version, "major", json_integer(VERSION_MAJOR));
    json_object_set_new(version, "minor", json_integer(VERSION_MINOR));
    json_object_set_new(version, "build", json_integer(VERSION_BUILD));
    // Tells a reader whether the revision means anything, since "revision" is written even when it
    // is 0.
    json_object_set_new(version, "has_revision", json_boolean(VERSION_REVISION != 0));
    json_object_set_new(version, "revision", json_integer(VERSION_REVISION));
    json_object_set_new(version, "revision_str", json_string(VERSION_REVISION_STR));
    return version;
}

json_t* launcher_flags_json()
{
    json_t* flags = json_array();
    for (const launcher_flag& flag : Launcher_flags) {
        // Unlike the flag file, this form neither cuts nor pads texts, and mvo_only becomes true
        // or false. The masks stay plain numbers whose bits index the "easy_flags" array of the
        // same document.
        json_t* entry = json_object();
        json_object_set_new(entry, "name", json_string(flag.name));
        json_object_set_new(entry, "description", json_string(flag.desc));
        json_object_set_new(entry, "mvo_only", json_boolean(flag.mvo_only != 0));
        json_object_set_new(entry, "on_flags", json_integer(flag.on_flags));
        json_object_set_new(entry, "off_flags", json_integer(flag.off_flags));
        json_object_set_new(entry, "type", json_string(flag.type));
        // The temporary address string lives until the end of this statement, which is long enough
        // because json_string makes its own copy.
        json_object_set_new(entry, "web_url", json_string(launcher_web_url(flag.name).c_str()));
        json_array_append_new(flags, entry);
    }
    return flags;
}

json_t* launcher_displays_json()
{
    json_t* displays = json_array();
    for (const display_info& display : gr_enumerate_displays()) {
        json_t* entry = json_object();
        json_object_set_new(entry, "index", json_integer(display.index));
        json_object_set_new(entry, "name", json_string(display.name.c_str()));
        json_object_set_new(entry, "x", json_integer(display.x));
        json_object_set_new(entry, "y", json_integer(display.y));
        json_object_set_new(entry, "width", json_integer(display.width));
        json_object_set_new(entry, "height", json_integer(display.height));
        json_t* modes = json_array();
        for (const display_mode_info& mode : display.modes) {
            json_t* mode_entry = json_object();
            // In a mode, "x" and "y" hold the width and height, whereas in the display entry
            // around it they hold the display's position. Readers depend on these key names, so
            // they cannot be tidied up on one side alone.
            json_object_set_new(mode_entry, "x", json_integer(mode.width));
            json_object_set_new(mode_entry, "y", json_integer(mode.height));
            json_object_set_new(mode_entry, "bits", json_integer(mode.bits));
            json_array_append_new(modes, mode_entry);
        }
        json_object_set_new(entry, "modes", modes);
        json_array_append_new(displays, entry);
    }
    return displays;
}

json_t* launcher_openal_json()
{
    // Without a query the default-constructed value stands in: versions 0, empty default names and
    // empty lists. The "openal" object thus has the same members either way, and a reader need not
    // test for them.
    const launcher_audio_devices devices = Launcher_audio_query != nullptr ? Launcher_audio_query()
                                                                           : launcher_audio_devices{};
    json_t* openal = json_object();
    json_object_set_new(openal, "version_major", json_integer(devices.version_major));
    json_object_set_new(openal, "version_minor", json_integer(devices.version_minor));
    json_object_set_new(openal, "default_playback", json_string(devices.default_playback.c_str()));
    json_object_set_new(openal, "default_capture", json_string(devices.default_capture.c_str()));
    json_object_set_new(openal, "playback_devices", launcher_string_array(devices.playback_devices));
    json_object_set_new(openal, "capture_devices", launcher_string_array(devices.capture_devices));
    json_t* efx = json_object();
    for (const auto& device : devices.efx_support) {
        // Keyed by device name, so two devices with the same name share one member and the later
        // one decides its value.
        json_object_set_new(efx, device.first.c_str(), json_boolean(device.second));
    }
    json_object_set_new(openal, "efx_support", efx);
    return openal;
}

json_t* launcher_joysticks_json()
{
    json_t* joysticks = json_array();
    for (const io::joystick::JoystickInformation& info : io::joystick::joystick_information_list()) {
        json_t* entry = json_object();
        json_object_set_new(entry, "name", json_string(info.name.c_str()));
        json_object_set_new(entry, "guid", json_string(info.guid.c_str()));
        json_object_set_new(entry, "num_axes", json_integer(info.num_axes));
        json_object_set_new(entry, "num_balls", json_integer(info.num_balls));
        json_object_set_new(entry, "num_buttons", json_integer(info.num_buttons));
        json_object_set_new(entry, "num_hats", json_integer(info.num_hats));
        json_object_set_new(entry, "is_haptic", json_boolean(info.is_haptic));
        json_array_append_new(joysticks, entry);
    }
    return joysticks;
}

} // namespace

// Compares the whole name with its leading dash and in exact case: "-fps" is found, "fps" and
// "-FPS" are not. A table entry with an empty description, such as "-multilog", returns that empty
// text and not the fallback. The result points to a string literal, so callers may keep it and
// must not free it.
const char* launcher_help_lookup(const char* name)
{
    if (name != nullptr) {
        for (const launcher_flag& flag : Launcher_flags) {
            if (std::strcmp(flag.name, name) == 0) {
                return flag.desc;
            }
        }
    }
    return "UNKNOWN - FIXME!";
}

std::string launcher_web_url(const char* name)
{
    // The dash stays part of the fragment, so "-nospec" ends the address with "#-nospec". The name
    // must not be null, as it is appended without a test.
    return std::string(Launcher_reference_url) + "#" + name;
}

void write_launcher_output()
{
    Assertion(get_flags_arg.found(), "This function is only valid if -get_flags is present!");

    // The has_value test comes first so that the string comparison runs only when a value was
    // given.
    if (!get_flags_arg.has_value() || std::strcmp(get_flags_arg.str(), "binary") == 0) {
        launcher_write_flag_file();
        return;
    }
    // An unknown type does not end the function: the notice goes to standard output ahead of the
    // document, so that output as a whole is not valid JSON.
    if (std::strcmp(get_flags_arg.str(), "json_v1") != 0) {
        std::fputs("OUTPUT TYPE NOT SUPPORTED!\n", stdout);
    }
    launcher_print_json();
}

// Builds a fresh tree on each call and queries the devices anew, so two calls can differ.
// Ownership of the parts moves into the document as they are set, which leaves the caller a single
// reference to drop with json_decref.
json_t* build_capability_json()
{
    json_t* document = json_object();
    json_object_set_new(document, "version", launcher_version_json());

    json_t* easy_flags = json_array();
    for (const char* easy : Launcher_easy_flags) {
        json_array_append_new(easy_flags, json_string(easy));
    }
    json_object_set_new(document, "easy_flags", easy_flags);
    json_object_set_new(document, "flags", launcher_flags_json());

    json_t* caps = json_array();
    for (const char* cap : Launcher_capabilities) {
        json_array_append_new(caps, json_string(cap));
    }
    json_object_set_new(document, "caps", caps);

    json_object_set_new(document, "voices", launcher_string_array(launcher_list_speech_voices()));
    json_object_set_new(document, "displays", launcher_displays_json());
    json_object_set_new(document, "openal", launcher_openal_json());
    json_object_set_new(document, "joysticks", launcher_joysticks_json());
    json_object_set_new(document, "pref_path", json_string(config_file_path("").c_str()));
    return document;
}

void launcher_set_audio_query(launcher_audio_query_fn query)
{
    // Replaces an earlier query; passing null removes it and brings back the empty device lists.
    // The pointer is a plain variable without a lock, so it should not be set while another thread
    // builds the document.
    Launcher_audio_query = query;
}

void launcher_set_speech_voice_query(launcher_voice_query_fn query)
{
    Launcher_voice_query = query;
}

std::vector<std::string> launcher_list_speech_voices()
{
    // Asks the query on each call and keeps no copy. Without one the result is an empty list,
    // which the document shows as an empty "voices" array.
    return Launcher_voice_query != nullptr ? Launcher_voice_query() : std::vector<std::string>();
}
