/*
 * Defines the command line switches, reads them from the switch file and from argv, and turns
 * those found into settings. Switch records link themselves into a ring headed by Parm_list as
 * they are constructed, and clearing, matching, help and logging walk that ring. cmdline_parse_all
 * runs two stages in a fixed order: cmdline_read_all fills the records, file first and arguments
 * second, then cmdline_apply_switches copies them into Cmdline_* variables, forced options and
 * graphics variables. cmdline_log_passed belongs after both stages, since applying is what marks
 * the deprecated switches it reports.
 */
#include "cmdline/cmdline.h"

#include "cmdline/cmdline_local.h"
#include "cmdline/launcher.h"

#include "graphics/gr_options.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"

#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Settings ----

int Cmdline_object_update_cap = 3;
// Stays -1 when no -port switch is given.
int Cmdline_network_port = -1;
std::string Cmdline_game_name;
std::string Cmdline_game_password;
std::string Cmdline_gateway_ip;
std::string Cmdline_connect_address;
bool Cmdline_ingame_join = false;

// Also the value cmdline_apply_values falls back to when -fov gives 0.1 or less.
float Cmdline_fov = 0.75f;
float Cmdline_clip_distance = 1.0f;
float Cmdline_spec_point = 1.0f;
float Cmdline_spec_static = 1.0f;
float Cmdline_spec_tube = 1.0f;
int Cmdline_ambient_factor = 128;
int Cmdline_bloom_intensity = 25;
int Cmdline_anisotropic_level = 0;
// A -shadow_quality outside 0 to 4 also ends up as 0.
int Cmdline_shadow_quality = 0;
std::string Cmdline_res;
std::string Cmdline_center_res;
// AA_MODE_NONE also tells cmdline_apply_graphics_options that no antialiasing switch took effect,
// and Gr_aa_mode then keeps its value.
int Cmdline_aa_mode = AA_MODE_NONE;
// A set of FB_EFFECT_* bits; each -fb_ switch found adds its own.
int Cmdline_framebuffer_effects = 0;

// These features start on and are turned off by their switches. cmdline_reset_settings_for_tests
// writes the same defaults out again, so a default changed here has to change there too.
bool Cmdline_glow = true;
bool Cmdline_spec = true;
bool Cmdline_height = true;
bool Cmdline_postprocess = true;
bool Cmdline_vsync = true;
bool Cmdline_motion_debris = true;
bool Cmdline_ap_interrupt = true;

// These start off and are turned on through the table in cmdline_apply_flags.
bool Cmdline_emissive = false;
bool Cmdline_softparticles = false;
bool Cmdline_no_lightshafts = false;
bool Cmdline_no_deferred = false;
bool Cmdline_no_fps_capping = false;
bool Cmdline_no_set_gamma = false;
bool Cmdline_no_fbo = false;
bool Cmdline_no_pbo = false;
bool Cmdline_ati_color_swap = false;
bool Cmdline_drawelements = false;
bool Cmdline_gl_finish = false;
bool Cmdline_no_geo_effects = false;
bool Cmdline_noshadercache = false;
bool Cmdline_gr_debug = false;
bool Cmdline_show_video_info = false;
bool Cmdline_save_render_targets = false;
bool Cmdline_3dwarp = false;

bool Cmdline_nosound = false;
bool Cmdline_nomusic = false;
bool Cmdline_no_enhanced_sound = false;
bool Cmdline_no_3d_sound = false;
bool Cmdline_nomovies = false;
bool Cmdline_noscalevid = false;

bool Cmdline_ballistic_gauge = false;
bool Cmdline_dualscanlines = false;
bool Cmdline_orb_radar = false;
bool Cmdline_rearm_timer = false;

bool Cmdline_no_unfocused_pause = false;
bool Cmdline_benchmark_mode = false;
bool Cmdline_reparse_mainhall = false;
bool Cmdline_coords = false;
bool Cmdline_dis_collisions = false;
bool Cmdline_output_scripting = false;
bool Cmdline_output_script_json = false;
// 0 without -weaponspew, 1 with it, and 2 when its value is "all".
int Cmdline_spew_weapon_stats = 0;
std::string Cmdline_start_mission;

namespace {

// Set once Parm_list has been constructed; the list exists from then on.
bool Cmdline_list_started = false;

// Holds at most one entry per key; cmdline_enforce_option sees to that.
std::vector<cmdline_enforced_option> Cmdline_enforced;

// Indexed by arg_type, so the order has to follow the AT_* values from AT_NONE to AT_STRING.
const char* const Cmdline_kind_words[] = {"NONE", "INT", "FLOAT", "STRING"};

const char* const Cmdline_website_line = "Website: https://morvane-open.example/\n";
const char* const Cmdline_tracker_line = "Bug tracker: https://morvane-open.example/issues\n";

// A type outside the known range still gives a word: the accessors call this for their assertion
// messages, where a bad type must not read past the table.
const char* cmdline_kind_word(int arg_type)
{
    if (arg_type < AT_NONE || arg_type > AT_STRING) {
        return "UNKNOWN";
    }
    return Cmdline_kind_words[arg_type];
}

} // namespace

// ---- The registry ----
// Every switch is defined in this file, which also holds cmdline_parse_all, so
// that the linker keeps them all whenever the parser is used. Construction
// order is definition order, and Parm_list comes first.

cmdline_parm Parm_list(nullptr, nullptr, AT_NONE);

namespace {

// A null help text is looked up by name in the constructor. In this file the type decides only how
// the help prints a switch and which accessor may read its value; matching takes a following value
// for a switch of any type.
cmdline_parm connect_arg("-connect", "Automatically connect to multiplayer IP:PORT", AT_STRING);
cmdline_parm gamename_arg("-gamename", "Set multiplayer game name", AT_STRING);
cmdline_parm password_arg("-password", "Set multiplayer game password", AT_STRING);
cmdline_parm allowabove_arg("-allowabove", "Ranks above this can join multi", AT_STRING);
cmdline_parm allowbelow_arg("-allowbelow", "Ranks below this can join multi", AT_STRING);
cmdline_parm standalone_arg("-standalone", nullptr, AT_NONE);
cmdline_parm nosound_arg("-nosound", nullptr, AT_NONE);
cmdline_parm nomusic_arg("-nomusic", nullptr, AT_NONE);
cmdline_parm no_enhanced_sound_arg("-no_enhanced_sound", nullptr, AT_NONE);
cmdline_parm startgame_arg("-startgame", nullptr, AT_NONE);
cmdline_parm closed_arg("-closed", nullptr, AT_NONE);
cmdline_parm restricted_arg("-restricted", nullptr, AT_NONE);
cmdline_parm port_arg("-port", "Multiplayer network port", AT_INT);
cmdline_parm multilog_arg("-multilog", nullptr, AT_NONE);
cmdline_parm pofspew_arg("-pofspew", nullptr, AT_NONE);
cmdline_parm weaponspew_arg("-weaponspew", nullptr, AT_STRING);
cmdline_parm coords_arg("-coords", nullptr, AT_NONE);
cmdline_parm timeout_arg("-timeout", "Multiplayer network timeout (secs)", AT_INT);
cmdline_parm bit32_arg("-32bit", "Deprecated", AT_NONE);
cmdline_parm fov_arg("-fov", "Vertical field-of-view factor", AT_FLOAT);
cmdline_parm clipdist_arg("-clipdist", "Changes the distance from the viewpoint for the near-clipping plane", AT_FLOAT);
cmdline_parm spec_static_arg("-spec_static", "Adjusts suns contribution to specular highlights", AT_FLOAT);
cmdline_parm spec_point_arg("-spec_point", "Adjusts laser weapons contribution to specular highlights", AT_FLOAT);
cmdline_parm spec_tube_arg("-spec_tube", "Adjusts beam weapons contribution to specular highlights", AT_FLOAT);
cmdline_parm ambient_factor_arg("-ambient_factor", "Adjusts ambient light applied to all parts of a ship", AT_INT);
cmdline_parm noenv_arg("-noenv", nullptr, AT_NONE);
cmdline_parm noglow_arg("-noglow", nullptr, AT_NONE);
cmdline_parm nomotiondebris_arg("-nomotiondebris", nullptr, AT_NONE);
cmdline_parm noscalevid_arg("-noscalevid", nullptr, AT_NONE);
cmdline_parm nospec_arg("-nospec", nullptr, AT_NONE);
cmdline_parm emissive_light_arg("-emissive_light", "Enable emissive light from ships", AT_NONE);
cmdline_parm nonormal_arg("-nonormal", nullptr, AT_NONE);
cmdline_parm noheight_arg("-noheight", nullptr, AT_NONE);
cmdline_parm shockwave3d_arg("-3dshockwave", nullptr, AT_NONE);
cmdline_parm soft_particles_arg("-soft_particles", nullptr, AT_NONE);
cmdline_parm no_post_process_arg("-no_post_process", "Disables post-processing", AT_NONE);
cmdline_parm bloom_intensity_arg("-bloom_intensity", "Set bloom intensity, requires post-processing", AT_INT);
cmdline_parm aa_arg("-aa", "Enables post-process antialiasing", AT_NONE);
cmdline_parm aa_preset_arg("-aa_preset", "Sets the AA effect to use. See the wiki for details", AT_INT);
cmdline_parm fxaa_arg("-fxaa", nullptr, AT_NONE);
cmdline_parm fxaa_preset_arg("-fxaa_preset", "FXAA quality (0-2), requires post-processing and -fxaa", AT_INT);
cmdline_parm smaa_arg("-smaa", nullptr, AT_NONE);
cmdline_parm smaa_preset_arg("-smaa_preset", "SMAA quality (0-3), requires post-processing and -smaa", AT_INT);
cmdline_parm fb_explosions_arg("-fb_explosions", nullptr, AT_NONE);
cmdline_parm fb_thrusters_arg("-fb_thrusters", nullptr, AT_NONE);
cmdline_parm nolightshafts_arg("-nolightshafts", nullptr, AT_NONE);
cmdline_parm shadow_quality_arg("-shadow_quality", nullptr, AT_INT);
cmdline_parm enable_shadows_arg("-enable_shadows", nullptr, AT_NONE);
cmdline_parm no_deferred_arg("-no_deferred", nullptr, AT_NONE);
cmdline_parm anisotropic_filter_arg("-anisotropic_filter", nullptr, AT_INT);
cmdline_parm no_fps_capping_arg("-no_fps_capping", "Don't limit frames-per-second", AT_NONE);
cmdline_parm no_vsync_arg("-no_vsync", nullptr, AT_NONE);
cmdline_parm ballistic_gauge_arg("-ballistic_gauge", nullptr, AT_NONE);
cmdline_parm dualscanlines_arg("-dualscanlines", nullptr, AT_NONE);
cmdline_parm orbradar_arg("-orbradar", nullptr, AT_NONE);
cmdline_parm rearm_timer_arg("-rearm_timer", nullptr, AT_NONE);
cmdline_parm targetinfo_arg("-targetinfo", nullptr, AT_NONE);
cmdline_parm warp3d_arg("-3dwarp", nullptr, AT_NONE);
cmdline_parm ship_choice_3d_arg("-ship_choice_3d", nullptr, AT_NONE);
cmdline_parm weapon_choice_3d_arg("-weapon_choice_3d", nullptr, AT_NONE);
cmdline_parm warp_flash_arg("-warp_flash", nullptr, AT_NONE);
cmdline_parm no_ap_interrupt_arg("-no_ap_interrupt", nullptr, AT_NONE);
cmdline_parm stretch_menu_arg("-stretch_menu", nullptr, AT_NONE);
cmdline_parm no_screenshake_arg("-no_screenshake", nullptr, AT_NONE);
cmdline_parm voicer_arg("-voicer", nullptr, AT_NONE);
// The only switch here that stacks: "-mod a -mod b" is read as the list "a,b", where other
// switches keep just the last value.
cmdline_parm mod_arg("-mod", "List of folders to overwrite/add-to the default data", AT_STRING, true);
cmdline_parm almission_arg("-almission", "Autoload multiplayer mission", AT_STRING);
cmdline_parm ingame_join_arg("-ingame_join", nullptr, AT_NONE);
cmdline_parm mpnoreturn_arg("-mpnoreturn", nullptr, AT_NONE);
cmdline_parm cap_object_update_arg("-cap_object_update", "Multiplayer object update cap (0-3)", AT_INT);
cmdline_parm gateway_ip_arg("-gateway_ip", nullptr, AT_STRING);
cmdline_parm portable_mode_arg("-portable_mode", nullptr, AT_NONE);
cmdline_parm loadallweps_arg("-loadallweps", nullptr, AT_NONE);
cmdline_parm nomovies_arg("-nomovies", nullptr, AT_NONE);
cmdline_parm no_set_gamma_arg("-no_set_gamma", nullptr, AT_NONE);
cmdline_parm disable_fbo_arg("-disable_fbo", nullptr, AT_NONE);
cmdline_parm disable_pbo_arg("-disable_pbo", nullptr, AT_NONE);
cmdline_parm mipmap_arg("-mipmap", nullptr, AT_NONE);
cmdline_parm ati_swap_arg("-ati_swap", nullptr, AT_NONE);
cmdline_parm no_3d_sound_arg("-no_3d_sound", nullptr, AT_NONE);
cmdline_parm use_gldrawelements_arg("-use_gldrawelements", nullptr, AT_NONE);
cmdline_parm keyboard_layout_arg("-keyboard_layout", "Specify keyboard layout (qwertz or azerty)", AT_STRING);
cmdline_parm gl_finish_arg("-gl_finish", nullptr, AT_NONE);
cmdline_parm no_geo_effects_arg("-no_geo_effects", nullptr, AT_NONE);
cmdline_parm set_cpu_affinity_arg("-set_cpu_affinity", nullptr, AT_NONE);
cmdline_parm nograb_arg("-nograb", nullptr, AT_NONE);
cmdline_parm noshadercache_arg("-noshadercache", nullptr, AT_NONE);
cmdline_parm fix_registry_arg("-fix_registry", nullptr, AT_NONE);
cmdline_parm start_mission_arg("-start_mission", "Skip mainhall and run this mission", AT_STRING);
cmdline_parm dis_collisions_arg("-dis_collisions", nullptr, AT_NONE);
cmdline_parm dis_weapons_arg("-dis_weapons", nullptr, AT_NONE);
cmdline_parm noparseerrors_arg("-noparseerrors", nullptr, AT_NONE);
cmdline_parm extra_warn_arg("-extra_warn", "Enable 'extra' warnings", AT_NONE);
cmdline_parm fps_arg("-fps", nullptr, AT_NONE);
cmdline_parm bmpmanusage_arg("-bmpmanusage", nullptr, AT_NONE);
cmdline_parm pos_arg("-pos", nullptr, AT_NONE);
cmdline_parm stats_arg("-stats", nullptr, AT_NONE);
cmdline_parm save_render_target_arg("-save_render_target", nullptr, AT_NONE);
cmdline_parm window_arg("-window", nullptr, AT_NONE);
cmdline_parm fullscreen_window_arg("-fullscreen_window", "Fullscreen/borderless window (Windows only)", AT_NONE);
cmdline_parm res_arg("-res", "Resolution, formatted like 1600x900", AT_STRING);
cmdline_parm center_res_arg("-center_res", "Resolution of center monitor, formatted like 1600x900", AT_STRING);
cmdline_parm verify_rks_arg("-verify_rks", nullptr, AT_NONE);
cmdline_parm parse_cmdline_only_arg("-parse_cmdline_only", "Ignore any cmdline_mvo.cfg files", AT_NONE);
cmdline_parm reparse_mainhall_arg("-reparse_mainhall", nullptr, AT_NONE);
cmdline_parm profile_write_file_arg("-profile_write_file", nullptr, AT_NONE);
cmdline_parm no_unfocused_pause_arg("-no_unfocused_pause", nullptr, AT_NONE);
cmdline_parm benchmark_mode_arg("-benchmark_mode", nullptr, AT_NONE);
cmdline_parm noninteractive_arg("-noninteractive", nullptr, AT_NONE);
cmdline_parm json_profiling_arg("-json_profiling", nullptr, AT_NONE);
cmdline_parm show_video_info_arg("-show_video_info", nullptr, AT_NONE);
cmdline_parm profile_frame_time_arg("-profile_frame_time", nullptr, AT_NONE);
cmdline_parm debug_window_arg("-debug_window", nullptr, AT_NONE);
cmdline_parm gr_debug_arg("-gr_debug", nullptr, AT_NONE);
cmdline_parm stdout_log_arg("-stdout_log", nullptr, AT_NONE);

} // namespace

// Stands outside the unnamed namespaces, which gives it external linkage so that other files can
// refer to it. The namespace is closed and reopened around it to keep its place in the definition
// order.
cmdline_parm get_flags_arg("-get_flags", "Output the launcher flags file", AT_STRING);

namespace {

cmdline_parm output_sexps_arg("-output_sexps", nullptr, AT_NONE);
cmdline_parm output_scripting_arg("-output_scripting", nullptr, AT_NONE);
cmdline_parm output_script_json_arg("-output_script_json", nullptr, AT_NONE);
// Switches with the help text "Deprecated" stay registered so that an old command line using them
// brings up no message about an unknown parameter. cmdline_help_text leaves them out by comparing
// that very text, so the wording matters.
cmdline_parm spec_arg("-spec", "Deprecated", AT_NONE);
cmdline_parm glow_arg("-glow", "Deprecated", AT_NONE);
cmdline_parm normal_arg("-normal", "Deprecated", AT_NONE);
cmdline_parm env_arg("-env", "Deprecated", AT_NONE);
cmdline_parm tbp_arg("-tbp", "Deprecated", AT_NONE);
cmdline_parm jpgtga_arg("-jpgtga", "Deprecated", AT_NONE);
cmdline_parm nohtl_arg("-nohtl", "Deprecated", AT_NONE);
cmdline_parm brief_lighting_arg("-brief_lighting", "Deprecated", AT_NONE);
cmdline_parm snd_preload_arg("-snd_preload", "Deprecated", AT_NONE);
cmdline_parm missile_lighting_arg("-missile_lighting", "Deprecated", AT_NONE);
cmdline_parm cache_bitmaps_arg("-cache_bitmaps", "Deprecated", AT_NONE);
cmdline_parm no_emissive_light_arg("-no_emissive_light", "Deprecated", AT_NONE);
cmdline_parm post_process_arg("-post_process", "Deprecated", AT_NONE);

// Deprecated switches that leave a notice in the log of passed switches, in
// the order of the notices. Applying marks those that were found.
struct cmdline_deprecation {
    const cmdline_parm* parm;
    // Stays set when cmdline_read_all clears the records; only cmdline_reset_settings_for_tests
    // takes it back.
    bool marked;
};
// A deprecated switch that is missing from this table, such as -32bit or -snd_preload, is accepted
// without a notice in the log.
cmdline_deprecation Cmdline_deprecations[] = {
    {&spec_arg, false},
    {&glow_arg, false},
    {&normal_arg, false},
    {&env_arg, false},
    {&tbp_arg, false},
    {&jpgtga_arg, false},
    {&nohtl_arg, false},
    {&brief_lighting_arg, false},
    {&missile_lighting_arg, false},
    {&cache_bitmaps_arg, false},
    {&post_process_arg, false},
};

} // namespace

// ---- Switch records ----

cmdline_parm::cmdline_parm(const char* name_, const char* help_, int arg_type_, bool stacks_)
    : next(this), prev(this), name(name_), help(help_), stacks(stacks_), name_found(0), arg_type(arg_type_)
{
    // The first record constructed has to be the head, because later ones link themselves through
    // Parm_list. Each record starts out with next and prev pointing at itself: for the head that
    // is an empty ring, and a record refused below stays a ring of one, which the destructor can
    // unlink without touching the list.
    if (!Cmdline_list_started) {
        if (this != &Parm_list) {
            report_assertion_failure("this == &Parm_list", LOCATION,
                "Coding error! 1st initialised cmdline_parm must be static Parm_list\n");
            return;
        }
        Cmdline_list_started = true;
        return;
    }

    if (name == nullptr) {
        report_assertion_failure("name != nullptr", LOCATION, "Coding error! cmdline_parm's must have a non-NULL name\n");
        return;
    }
    // The dash is what tells switches from values. A name without it could be taken as the value
    // of the switch before it, and cmdline_check_tokens looks only at tokens that begin with a
    // dash.
    if (name[0] != '-') {
        report_assertion_failure("name[0] == '-'", LOCATION, "Coding error! cmdline_parm's must start with a '-'\n");
        return;
    }

    if (help == nullptr) {
        help = launcher_help_lookup(name);
    }

    // Inserts the record just before the head, which is the end of the ring, so a walk from
    // Parm_list.next follows definition order. With A as the last record, B gets A as prev and the
    // head as next; then A's next and the head's prev move to B. Parm_list.prev has to be
    // overwritten last, since the line before still needs it to reach A.
    prev = Parm_list.prev;
    next = &Parm_list;
    Parm_list.prev->next = this;
    Parm_list.prev = this;
}

// Static objects of one file are destroyed in reverse order of construction, so Parm_list goes
// last and each switch still has a live ring to leave.
cmdline_parm::~cmdline_parm()
{
    // Records outlive main; unlinking keeps the list whole for any that are
    // destroyed earlier.
    prev->next = next;
    next->prev = prev;
    // Back to a ring of one, so nothing is reached through this record's old neighbours.
    next = prev = this;
}

// Also true for a switch that came without its value; has_value tells the two cases apart.
bool cmdline_parm::found() const
{
    return name_found != 0;
}

bool cmdline_parm::has_value() const
{
    return args.has_value();
}

// Undoes what reading filled in. The name, help, type and list links belong to the registration
// and stay.
void cmdline_parm::clear()
{
    args.reset();
    name_found = 0;
}

namespace {

// The accessors test args again after this call, so if report_error returns they fall back to an
// empty string or zero instead of reading an empty optional.
void cmdline_require_value(const cmdline_parm& parm)
{
    if (!parm.has_value()) {
        report_error(LOCATION,
            "Command line flag passed that requires an argument, but the argument is missing!\r\nThe flag is '%s', "
            "make sure that you have an argument that follows it.\r\nYou may need to close your launcher and remove "
            "the flag manually from %s/data/cmdline_mvo.cfg\r\n",
            parm.name, "<Morvane directory>");
    }
}

// The number part of a value; a stacking switch holds a list, of which only
// the last item can be meant.
const char* cmdline_number_text(const cmdline_parm& parm)
{
    // The caller has to check has_value first, as reading through an empty args is undefined. For
    // a stacking switch holding "3,7" the result is "7". The pointer leads into the record's own
    // string.
    const char* text = parm.args->c_str();
    if (parm.stacks) {
        report_trap(LOCATION);
        const char* comma = std::strrchr(text, ',');
        if (comma != nullptr) {
            text = comma + 1;
        }
    }
    return text;
}

} // namespace

// The pointer leads into the record's string and goes stale once clear or a further match changes
// args. That is why the settings copy the text into a std::string of their own.
const char* cmdline_parm::str() const
{
    Assertion(arg_type == AT_STRING, "Coding error! Cmdline arg (%s) called cmdline_parm::str() with invalid arg_type (%s)",
        name, cmdline_kind_word(arg_type));
    cmdline_require_value(*this);
    return args.has_value() ? args->c_str() : "";
}

int cmdline_parm::get_int() const
{
    Assertion(arg_type == AT_INT, "Coding error! Cmdline arg (%s) called cmdline_parm::get_int() with invalid arg_type (%s)",
        name, cmdline_kind_word(arg_type));
    cmdline_require_value(*this);
    // atoi stops at the first character that does not belong to the number and gives 0 when there
    // is none: "12ab" reads as 12, "ab" as 0, and neither raises an error.
    return args.has_value() ? std::atoi(cmdline_number_text(*this)) : 0;
}

float cmdline_parm::get_float() const
{
    Assertion(arg_type == AT_FLOAT,
        "Coding error! Cmdline arg (%s) called cmdline_parm::get_float() with invalid arg_type (%s)", name,
        cmdline_kind_word(arg_type));
    cmdline_require_value(*this);
    return args.has_value() ? static_cast<float>(std::atof(cmdline_number_text(*this))) : 0.0f;
}

// ---- Reading ----

std::vector<std::string> cmdline_split_tokens(const std::string& line)
{
    // Goes through the line once with two states: in_token says a token has begun, quoted says
    // blanks are ordinary characters. The line -mod "my mod" -window gives the three tokens -mod,
    // my mod and -window, the quotes dropped.
    std::vector<std::string> tokens;
    std::string token;
    bool in_token = false;
    bool quoted = false;

    for (const char c : line) {
        if (c == '"') {
            if (quoted) {
                // A closing quote ends the token at once and is dropped.
                quoted = false;
                // An empty pair of quotes has begun no token, so it yields nothing rather than an
                // empty value.
                if (in_token) {
                    tokens.push_back(token);
                    token.clear();
                    in_token = false;
                }
            } else {
                quoted = true;
                // An opening quote inside a token stays part of it.
                if (in_token) {
                    // Only the opening quote is kept here: a"b c" becomes the single token a"b c.
                    token += c;
                }
            }
            continue;
        }
        // The cast is needed because isspace is undefined for negative values, which char can hold
        // for bytes above 127.
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (in_token) {
                tokens.push_back(token);
                token.clear();
                in_token = false;
            }
            continue;
        }
        in_token = true;
        token += c;
    }
    // Ends the last token of the line. It also takes in a token whose closing quote never came,
    // which then runs to the end of the line with its blanks.
    if (in_token) {
        tokens.push_back(token);
    }
    return tokens;
}

namespace {

// macOS can pass a process serial number such as -psn_0_12345 as the first argument after the
// program name. It is no switch, so matching skips it and checking does not report it. The
// position test comes first, which limits the exception to the second token.
bool cmdline_is_mac_serial(const std::vector<std::string>& tokens, std::size_t position)
{
    return position == 1 && tokens[position].compare(0, 4, "-psn") == 0;
}

// Compares whole names without regard to case, so -FOV finds -fov but -spec does not find
// -spec_point. The first record in definition order wins, and nullptr means that no switch has
// that name.
cmdline_parm* cmdline_find(const std::string& token)
{
    for (cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        if (strcasecmp(parm->name, token.c_str()) == 0) {
            return parm;
        }
    }
    return nullptr;
}

// Fills the records from one list of tokens and passes over what it does not know;
// cmdline_check_tokens reports that separately. Nothing is cleared here, so a second call adds to
// the results of the first.
void cmdline_match_tokens(const std::vector<std::string>& tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (cmdline_is_mac_serial(tokens, i)) {
            continue;
        }
        cmdline_parm* parm = cmdline_find(tokens[i]);
        if (parm == nullptr) {
            continue;
        }
        // Set before the value is looked for, so a switch whose value is missing still counts as
        // found and the accessor can report the gap.
        parm->name_found = 1;

        // The next token is the value unless it begins with a dash. In "-port 7000 -window" the
        // port gets 7000, while in "-port -window" it gets none. A negative number therefore
        // cannot be given as a value, but an empty argument counts as an empty one.
        if (i + 1 < tokens.size() && tokens[i + 1].compare(0, 1, "-") != 0) {
            const std::string& value = tokens[i + 1];
            if (parm->args.has_value() && parm->stacks) {
                // Stacking joins with a comma, the separator that cmdline_mod_list later splits
                // at.
                parm->args = *parm->args + "," + value;
            } else {
                // A repeated switch replaces the earlier value: "-fov 0.5 -fov 0.6" leaves 0.6. A
                // repeat without a value does not get here and keeps the earlier one.
                parm->args = value;
            }
            // Steps over the value, which has been used up.
            ++i;
        }
    }
}

// Ends the program with status 0, so no setting is applied and control does not return to the
// check loop.
void cmdline_print_help_and_exit()
{
    const std::string text = cmdline_help_text();
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    std::exit(0);
}

// These words are not registered as switches; they are recognised only once cmdline_find has
// failed, so a switch registered under one of them would take its place.
bool cmdline_is_help_request(const std::string& token)
{
    const char* const words[] = {"-help", "--help", "-h", "-?"};
    return std::any_of(std::begin(words), std::end(words),
        [&token](const char* word) { return strcasecmp(word, token.c_str()) == 0; });
}

// Reports unknown switches one message box at a time, in the order given. Values need no special
// care here: matching never takes a token with a leading dash as a value, and tokens without one
// are passed over.
void cmdline_check_tokens(const std::vector<std::string>& tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token.compare(0, 1, "-") != 0 || cmdline_is_mac_serial(tokens, i)) {
            continue;
        }
        if (cmdline_find(token) != nullptr) {
            continue;
        }
        // Tokens are handled in order, so unknown switches ahead of the help request still bring
        // up their message before the help is printed.
        if (cmdline_is_help_request(token)) {
            cmdline_print_help_and_exit();
        }
        const std::string text = "Unrecognized command line parameter " + token + ".";
        show_message_box(os::dialogs::MESSAGEBOX_INFORMATION, text.c_str());
    }
}

// The first line of the switch file, or nothing when there is none.
bool cmdline_read_switch_file(std::string& line)
{
    const std::string path = legacy_config_mode_active() ? std::string("data\\cmdline_mvo.cfg")
                                                         : config_file_path("data/cmdline_mvo.cfg");
    FILE* fp = std::fopen(os_native_path(path).c_str(), "rt");
    if (fp == nullptr) {
        return false;
    }
    // Whatever the caller had in line is dropped, but only once the file is open; on failure it
    // stays untouched.
    line.clear();
    char buffer[512];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), fp)) > 0) {
        line.append(buffer, count);
        // Reads blocks of 512 bytes until one brings the end of the first line, so that line may
        // have any length. The set is built with an explicit length of 2, because a plain "\n\0"
        // would end at its null byte and leave only the newline.
        if (line.find_first_of(std::string("\n\0", 2)) != std::string::npos) {
            break;
        }
    }
    std::fclose(fp);

    // Cuts off the rest of the last block, which may already hold text of later lines. A file
    // without a newline or null byte is kept whole, and a carriage return left at the end counts
    // as a blank in cmdline_split_tokens.
    const std::size_t end = line.find_first_of(std::string("\n\0", 2));
    if (end != std::string::npos) {
        line.erase(end);
    }
    // An empty file is a success too, with an empty line that splits into no tokens.
    return true;
}

} // namespace

// Fills the records but changes no setting. The order carries the precedence: what is matched
// later replaces what came before, so argv overrides the switch file, while -mod collects the
// folders of both, the file's first.
void cmdline_read_all(int argc, char** argv)
{
    // Without this, a second read would keep old switches as found and append to the old -mod
    // list.
    for (cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        parm->clear();
    }

    bool skip_file = false;
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] != nullptr ? argv[i] : "";
        // These two have to be spotted before any matching, because the switch file is read ahead
        // of the arguments and would already have left its marks in the records.
        if (std::strcmp(arg, "-parse_cmdline_only") == 0 || std::strcmp(arg, "-get_flags") == 0) {
            skip_file = true;
        }
        // A null entry becomes an empty token instead of being left out, so positions stay those
        // of argv and the check for the macOS serial number still looks at argv[1].
        arguments.emplace_back(arg);
    }

    std::string line;
    if (!skip_file && cmdline_read_switch_file(line)) {
        // File tokens are matched and checked on their own, so a switch at the end of the file
        // cannot take the program name in argv[0] as its value.
        const std::vector<std::string> file_tokens = cmdline_split_tokens(line);
        cmdline_match_tokens(file_tokens);
        cmdline_check_tokens(file_tokens);
    }

    cmdline_match_tokens(arguments);
    cmdline_check_tokens(arguments);
}

// ---- Help ----

std::string cmdline_help_text()
{
    std::string text;
    char line[512];

    std::snprintf(line, sizeof(line), "Morvane 2 Open, version %s\n", VERSION_FULL_STRING);
    text += line;
    text += Cmdline_website_line;
    text += Cmdline_tracker_line;
    text += "\n";
    text += "Usage: mv2_open [options]\n";

    for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        // Old switches are accepted but no longer advertised.
        if (strcasecmp(parm->help, "deprecated") == 0) {
            continue;
        }
        const int name_length = static_cast<int>(std::strlen(parm->name));
        if (parm->arg_type == AT_NONE) {
            // The padding brings the dash before the help text to the same column on each line.
            // The brackets and indent take 8 characters and the name with its padding 36, so the
            // dash follows 44 characters: -window has 7 and gets 36 - 7 = 29 blanks.
            std::snprintf(line, sizeof(line), "    [ %s ]%*s- %s\n", parm->name, 36 - name_length, " ", parm->help);
        } else {
            const char* kind = cmdline_kind_word(parm->arg_type);
            const int kind_length = static_cast<int>(std::strlen(kind));
            // The same 36 split up for a second bracket: 24 for the name with its padding, 4 for
            // the bracket's own characters and 8 for the type with its padding. STRING has 6
            // letters and gets 2 blanks, INT has 3 and gets 5.
            std::snprintf(line, sizeof(line), "    [ %s ]%*s[ %s ]%*s- %s\n", parm->name, 24 - name_length, " ", kind,
                8 - kind_length, " ", parm->help);
        }
        text += line;
    }
    text += "\n";
    return text;
}

// ---- Applying ----

namespace {

// The value is passed as JSON text, so a plain number arrives as "0" and a resolution as an
// object. Nothing is reported when a key is already known; the new value is simply dropped.
void cmdline_enforce_option(const char* key, const std::string& json)
{
    // The first value forced for a key stays in force.
    const bool known = std::any_of(Cmdline_enforced.begin(), Cmdline_enforced.end(),
        [key](const cmdline_enforced_option& option) { return option.key == key; });
    if (!known) {
        Cmdline_enforced.push_back({key, json});
    }
}

// The value cut to its first keep characters when it is longer than limit.
std::string cmdline_cut(const char* value, std::size_t limit, std::size_t keep)
{
    std::string text = value;
    if (text.size() > limit) {
        text.resize(keep);
    }
    return text;
}

// The mod folders, comma-separated: one trailing blank dropped, and empty items
// (two commas in a row) skipped rather than ending the list.
std::string cmdline_mod_list(const char* value)
{
    std::string text = value;
    // Drops one blank only, since a quoted value in the switch file can end in one.
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    std::string list;
    std::size_t pos = 0;
    // Runs while pos is at most the size, so the last item, which has no comma after it, is
    // handled as if one stood at the end. For "a,,b" the commas are at 1, 2 and, assumed, 4: a is
    // taken, the empty item at 2 is skipped, b is taken, and pos becomes 5 and ends the loop. The
    // result is "a,b".
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        if (comma > pos) {
            // The separator goes in front of an item only when another is already there, so the
            // list neither starts nor ends with a comma.
            if (!list.empty()) {
                list += ',';
            }
            list.append(text, pos, comma - pos);
        }
        pos = comma + 1;
    }
    return list;
}

void cmdline_apply_window_and_resolution()
{
    // The registry keeps the first value forced for a key, so only the mode
    // that wins is forced: the borderless window when both are given, as the
    // flags say.
    if (window_arg.found()) {
        // Taken back below when -fullscreen_window is given as well, so at most one of the two
        // modes stays set by this function.
        Cmdline_window = true;
        if (!fullscreen_window_arg.found()) {
            cmdline_enforce_option("Graphics.WindowMode", "0");
        }
    }
    if (fullscreen_window_arg.found()) {
        cmdline_enforce_option("Graphics.WindowMode", "1");
        Cmdline_fullscreen_window = true;
        Cmdline_window = false;
    }

    if (res_arg.found()) {
        // Keeps the text as it was given, even if it turns out below not to be a resolution.
        Cmdline_res = res_arg.str();
        int width = 0;
        int height = 0;
        // Both numbers have to be read: "1600x900" gives 1600 and 900, while "1600" gives one and
        // is logged. Text after the height is ignored.
        if (std::sscanf(Cmdline_res.c_str(), "%dx%d", &width, &height) == 2) {
            char json[64];
            // 64 bytes are enough for any pair: the fixed text takes 20 characters and each int at
            // most 11, so 42 plus the terminator.
            std::snprintf(json, sizeof(json), "{\"width\":%d,\"height\":%d}", width, height);
            cmdline_enforce_option("Graphics.Resolution", json);
        } else {
            log_printf("Failed to parse -res parameter \"%s\". Must be in format \"<width>x<height>\".\n",
                Cmdline_res.c_str());
        }
    }
}

// Three families of switches write the same mode, and the later block wins: -smaa over -fxaa, and
// -fxaa over -aa. -aa_preset turns antialiasing on by itself, whereas -fxaa_preset and
// -smaa_preset count only together with -fxaa and -smaa.
void cmdline_apply_antialiasing()
{
    if (aa_arg.found() || aa_preset_arg.found()) {
        Cmdline_aa_mode = AA_MODE_SMAA_LOW;
        if (aa_preset_arg.found()) {
            const int preset = aa_preset_arg.get_int();
            // A preset from 0 to 6 is the mode's number less one, so 3 selects mode 4; this ties
            // the switch to the numbering of AA_MODE_*. Anything outside the range leaves
            // AA_MODE_SMAA_LOW from above.
            if (preset >= 0 && preset <= 6) {
                Cmdline_aa_mode = preset + 1;
            }
        }
    }
    if (fxaa_arg.found()) {
        Cmdline_aa_mode = AA_MODE_FXAA_MEDIUM;
        if (fxaa_preset_arg.found()) {
            const int preset = fxaa_preset_arg.get_int();
            if (preset <= 3) {
                Cmdline_aa_mode = AA_MODE_FXAA_LOW;
            } else if (preset <= 6) {
                Cmdline_aa_mode = AA_MODE_FXAA_MEDIUM;
            } else {
                Cmdline_aa_mode = AA_MODE_FXAA_HIGH;
            }
        }
    }
    if (smaa_arg.found()) {
        Cmdline_aa_mode = AA_MODE_SMAA_MEDIUM;
        if (smaa_preset_arg.found()) {
            switch (smaa_preset_arg.get_int()) {
            case 0:
                Cmdline_aa_mode = AA_MODE_SMAA_LOW;
                break;
            case 1:
                Cmdline_aa_mode = AA_MODE_SMAA_MEDIUM;
                break;
            case 2:
                Cmdline_aa_mode = AA_MODE_SMAA_HIGH;
                break;
            // Any value other than 0, 1 and 2 ends up here, negative ones included.
            default:
                Cmdline_aa_mode = AA_MODE_SMAA_ULTRA;
                break;
            }
        }
    }
}

// -shadow_quality is looked at second, so it decides when both switches are given:
// "-enable_shadows -shadow_quality 0" leaves shadows at 0.
void cmdline_apply_shadows()
{
    if (enable_shadows_arg.found()) {
        Cmdline_shadow_quality = 2;
    }
    if (shadow_quality_arg.found()) {
        const int quality = shadow_quality_arg.get_int();
        if (quality >= 0 && quality <= 4) {
            Cmdline_shadow_quality = quality;
        } else {
            log_printf("Invalid shadow quality %d. Disabling shadows...\n", quality);
            Cmdline_shadow_quality = 0;
        }
    }
}

// Settings change only for switches that were found; the others keep the value they had. Reading a
// value through str, get_int or get_float also reports a switch whose value is missing, so a found
// test has to come first.
void cmdline_apply_values()
{
    if (cap_object_update_arg.found()) {
        // Values outside the range are moved to its nearer end, so 7 becomes 3.
        Cmdline_object_update_cap = std::clamp(cap_object_update_arg.get_int(), 0, 3);
    }
    if (gamename_arg.found()) {
        // A name of up to 32 characters is kept whole; one of 33 or more is cut to 31.
        Cmdline_game_name = cmdline_cut(gamename_arg.str(), 32, 31);
    }
    if (password_arg.found()) {
        Cmdline_game_password = cmdline_cut(password_arg.str(), 16, 15);
    }
    // These need their value, but nothing in this program acts on it.
    if (allowabove_arg.found()) {
        (void)allowabove_arg.str();
    }
    if (allowbelow_arg.found()) {
        (void)allowbelow_arg.str();
    }
    if (port_arg.found()) {
        Cmdline_network_port = port_arg.get_int();
    }
    if (gateway_ip_arg.found()) {
        Cmdline_gateway_ip = gateway_ip_arg.str();
    }
    if (connect_arg.found()) {
        Cmdline_connect_address = connect_arg.str();
    }
    if (weaponspew_arg.found()) {
        Cmdline_spew_weapon_stats = 1;
        // The value is optional here. has_value is asked first because str would report a missing
        // one as an error.
        if (weaponspew_arg.has_value() && strcasecmp(weaponspew_arg.str(), "all") == 0) {
            Cmdline_spew_weapon_stats = 2;
        }
    }
    if (timeout_arg.found()) {
        (void)timeout_arg.get_int();
    }

    cmdline_apply_window_and_resolution();

    if (center_res_arg.found()) {
        Cmdline_center_res = center_res_arg.str();
    }
    if (almission_arg.found()) {
        (void)almission_arg.str();
    }
    if (mod_arg.found()) {
        Cmdline_mod = cmdline_mod_list(mod_arg.str());
    }
    if (fov_arg.found()) {
        const float fov = fov_arg.get_float();
        // 0.1 and anything below is refused, and with it text that is not a number, which reads as
        // 0; all of these give 0.75.
        Cmdline_fov = fov > 0.1f ? fov : 0.75f;
    }
    if (clipdist_arg.found()) {
        Cmdline_clip_distance = clipdist_arg.get_float();
    }
    if (spec_point_arg.found()) {
        Cmdline_spec_point = spec_point_arg.get_float();
    }
    if (spec_static_arg.found()) {
        Cmdline_spec_static = spec_static_arg.get_float();
    }
    if (spec_tube_arg.found()) {
        Cmdline_spec_tube = spec_tube_arg.get_float();
    }

    cmdline_apply_antialiasing();

    if (start_mission_arg.found()) {
        Cmdline_start_mission = start_mission_arg.str();
    }
    if (ambient_factor_arg.found()) {
        Cmdline_ambient_factor = ambient_factor_arg.get_int();
    }
    if (keyboard_layout_arg.found()) {
        (void)keyboard_layout_arg.str();
    }
    if (bloom_intensity_arg.found()) {
        Cmdline_bloom_intensity = bloom_intensity_arg.get_int();
    }

    cmdline_apply_shadows();

    if (anisotropic_filter_arg.found()) {
        Cmdline_anisotropic_level = anisotropic_filter_arg.get_int();
    }
}

// One row of the table below: when parm was found, value is written to setting. Holding the value
// in the row lets one loop both turn settings on and turn features off.
struct cmdline_flag_binding {
    const cmdline_parm* parm;
    bool* setting;
    bool value;
};

// Handles the switches that need no value. The rows are applied from top to bottom, so where two
// of them write the same setting the lower one wins.
void cmdline_apply_flags()
{
    const cmdline_flag_binding bindings[] = {
        // Sound and video
        {&nosound_arg, &Cmdline_nosound, true},
        {&nosound_arg, &Cmdline_nomusic, true},
        {&nomusic_arg, &Cmdline_nomusic, true},
        {&no_enhanced_sound_arg, &Cmdline_no_enhanced_sound, true},
        {&no_3d_sound_arg, &Cmdline_no_3d_sound, true},
        {&nomovies_arg, &Cmdline_nomovies, true},
        {&noscalevid_arg, &Cmdline_noscalevid, true},
        // Graphics
        {&emissive_light_arg, &Cmdline_emissive, true},
        {&soft_particles_arg, &Cmdline_softparticles, true},
        {&nolightshafts_arg, &Cmdline_no_lightshafts, true},
        {&no_deferred_arg, &Cmdline_no_deferred, true},
        {&no_fps_capping_arg, &Cmdline_no_fps_capping, true},
        {&no_set_gamma_arg, &Cmdline_no_set_gamma, true},
        {&disable_fbo_arg, &Cmdline_no_fbo, true},
        {&disable_pbo_arg, &Cmdline_no_pbo, true},
        {&ati_swap_arg, &Cmdline_ati_color_swap, true},
        {&use_gldrawelements_arg, &Cmdline_drawelements, true},
        {&gl_finish_arg, &Cmdline_gl_finish, true},
        {&no_geo_effects_arg, &Cmdline_no_geo_effects, true},
        {&noshadercache_arg, &Cmdline_noshadercache, true},
        {&gr_debug_arg, &Cmdline_gr_debug, true},
        {&show_video_info_arg, &Cmdline_show_video_info, true},
        {&save_render_target_arg, &Cmdline_save_render_targets, true},
        {&warp3d_arg, &Cmdline_3dwarp, true},
        // Interface
        {&ballistic_gauge_arg, &Cmdline_ballistic_gauge, true},
        {&dualscanlines_arg, &Cmdline_dualscanlines, true},
        {&orbradar_arg, &Cmdline_orb_radar, true},
        {&rearm_timer_arg, &Cmdline_rearm_timer, true},
        {&stretch_menu_arg, &Cmdline_stretch_menu, true},
        // Multiplayer
        {&ingame_join_arg, &Cmdline_ingame_join, true},
        // System
        {&portable_mode_arg, &Cmdline_portable_mode, true},
        {&set_cpu_affinity_arg, &Cmdline_set_cpu_affinity, true},
        {&nograb_arg, &Cmdline_nograb, true},
        {&fix_registry_arg, &Cmdline_fix_registry, true},
        {&noparseerrors_arg, &Cmdline_noparseerrors, true},
        {&extra_warn_arg, &Cmdline_extra_warn, true},
        {&noninteractive_arg, &Cmdline_noninteractive, true},
        {&stdout_log_arg, &Cmdline_stdout_log, true},
        {&no_unfocused_pause_arg, &Cmdline_no_unfocused_pause, true},
        {&benchmark_mode_arg, &Cmdline_benchmark_mode, true},
        {&reparse_mainhall_arg, &Cmdline_reparse_mainhall, true},
        // Developer
        {&coords_arg, &Cmdline_coords, true},
        {&dis_collisions_arg, &Cmdline_dis_collisions, true},
        {&output_scripting_arg, &Cmdline_output_scripting, true},
        {&output_script_json_arg, &Cmdline_output_script_json, true},
        // Features that are on unless switched off
        {&noenv_arg, &Cmdline_env, false},
        {&noglow_arg, &Cmdline_glow, false},
        {&nospec_arg, &Cmdline_spec, false},
        {&nonormal_arg, &Cmdline_normal, false},
        {&noheight_arg, &Cmdline_height, false},
        {&no_post_process_arg, &Cmdline_postprocess, false},
        {&no_vsync_arg, &Cmdline_vsync, false},
        {&nomotiondebris_arg, &Cmdline_motion_debris, false},
        {&no_ap_interrupt_arg, &Cmdline_ap_interrupt, false},
        // After "-emissive_light"
        {&no_emissive_light_arg, &Cmdline_emissive, false},
    };
    // With both emissive switches given, the row for -emissive_light sets Cmdline_emissive to true
    // and the last row sets it back to false. Sorting the rows differently would change that
    // result.
    for (const cmdline_flag_binding& binding : bindings) {
        if (binding.parm->found()) {
            *binding.setting = binding.value;
        }
    }

    // The editor is never a standalone server.
    if (standalone_arg.found() && !Kest_running) {
        Cmdline_standalone = true;
    }

    // The bits are added with |= so that the two effects can be on together.
    if (fb_explosions_arg.found()) {
        Cmdline_framebuffer_effects |= FB_EFFECT_SHOCKWAVES;
    }
    if (fb_thrusters_arg.found()) {
        Cmdline_framebuffer_effects |= FB_EFFECT_THRUSTERS;
    }

    // Stores the fact in the table instead of logging here, so that cmdline_log_passed can write
    // the notices later, below its list of switches.
    for (cmdline_deprecation& deprecation : Cmdline_deprecations) {
        if (deprecation.parm->found()) {
            deprecation.marked = true;
        }
    }
}

// The graphics options' variables take the switches given over the values
// the options stored.
void cmdline_apply_graphics_options()
{
    // Relies on cmdline_apply_values having run: Cmdline_fov holds the checked value here, not the
    // raw text of the switch.
    if (fov_arg.found()) {
        Gr_default_fov = Cmdline_fov;
    }
    // The mode is tested instead of a switch because several switches can set it.
    if (Cmdline_aa_mode != AA_MODE_NONE) {
        Gr_aa_mode = static_cast<AntiAliasMode>(Cmdline_aa_mode);
    }
    if (fb_explosions_arg.found()) {
        Gr_framebuffer_effects.set(FramebufferEffects::Shockwaves);
    }
    if (fb_thrusters_arg.found()) {
        Gr_framebuffer_effects.set(FramebufferEffects::Thrusters);
    }
    if (no_vsync_arg.found()) {
        Gr_vsync_enabled = false;
    }
    if (no_post_process_arg.found()) {
        Gr_post_processing_enabled = false;
    }
    if (bloom_intensity_arg.found()) {
        Gr_bloom_intensity = Cmdline_bloom_intensity;
    }
    // Asks whether a switch was given, not whether the quality differs from 0, so "-shadow_quality
    // 0" can also turn off shadows that the stored options had on.
    if (enable_shadows_arg.found() || shadow_quality_arg.found()) {
        Shadow_quality = static_cast<ShadowQuality>(Cmdline_shadow_quality);
    }
}

} // namespace

// Returns false when -get_flags was given: the launcher output has then been written and no
// setting touched. The graphics step comes last because it copies what the two steps before it put
// into Cmdline_* variables.
bool cmdline_apply_switches()
{
    if (get_flags_arg.found()) {
        write_launcher_output();
        return false;
    }
    cmdline_apply_values();
    cmdline_apply_flags();
    cmdline_apply_graphics_options();
    return true;
}

// The result is that of cmdline_apply_switches, so false means the settings were not applied.
bool cmdline_parse_all(int argc, char** argv)
{
    cmdline_read_all(argc, argv);
    return cmdline_apply_switches();
}

// ---- Log of passed switches ----

void cmdline_log_passed()
{
    // The line is left open: each switch below begins with its own line break, and the final "\n"
    // closes the list.
    log_printf("Passed cmdline options:");

    bool any = false;
    for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        if (!parm->found()) {
            continue;
        }
        any = true;
        // Goes by the value found, not by the type, so a switch that is missing its value is
        // listed by name alone and args is not read while empty.
        if (!parm->has_value()) {
            log_printf("\n  %s", parm->name);
        } else if (parm == &password_arg) {
            // A password never reaches the log.
            log_printf("\n  %s %s", parm->name, "********");
        } else {
            log_printf("\n  %s %s", parm->name, parm->args->c_str());
        }
    }
    if (!any) {
        log_printf("\n  <none>");
    }
    log_printf("\n");

    // Depends on the marks cmdline_apply_flags set; before the switches are applied, no notices
    // appear. They follow the order of the table, not that of the command line.
    for (const cmdline_deprecation& deprecation : Cmdline_deprecations) {
        if (deprecation.marked) {
            log_printf("Deprecated flag '%s' found. Please remove from your cmdline.\n", deprecation.parm->name);
        }
    }
}

// ---- Test seam ----

const std::vector<cmdline_enforced_option>& cmdline_enforced_options()
{
    // Refers to the live list, so its contents change with later forced options and with the reset
    // below.
    return Cmdline_enforced;
}

// Puts the settings back to their defaults between tests. The switch records are not touched, as
// cmdline_read_all clears those itself, and the Gr_* variables and Shadow_quality keep what was
// applied to them. A new setting has to be added here as well, or its value carries over into the
// next test.
void cmdline_reset_settings_for_tests()
{
    // Needed because the first value forced for a key stays in force: an entry left over from one
    // test would block the value of the next.
    Cmdline_enforced.clear();
    for (cmdline_deprecation& deprecation : Cmdline_deprecations) {
        deprecation.marked = false;
    }

    Cmdline_noninteractive = false;
    Cmdline_extra_warn = false;
    Cmdline_stdout_log = false;
    Cmdline_window = false;
    Cmdline_fullscreen_window = false;
    Cmdline_standalone = false;
    Cmdline_noparseerrors = false;
    Cmdline_portable_mode = false;
    Cmdline_set_cpu_affinity = false;
    Cmdline_nograb = false;
    Cmdline_fix_registry = false;
    Cmdline_stretch_menu = false;
    Cmdline_normal = true;
    Cmdline_mod.clear();

    Cmdline_object_update_cap = 3;
    Cmdline_network_port = -1;
    Cmdline_game_name.clear();
    Cmdline_game_password.clear();
    Cmdline_gateway_ip.clear();
    Cmdline_connect_address.clear();
    Cmdline_ingame_join = false;

    Cmdline_fov = 0.75f;
    Cmdline_clip_distance = 1.0f;
    Cmdline_spec_point = 1.0f;
    Cmdline_spec_static = 1.0f;
    Cmdline_spec_tube = 1.0f;
    Cmdline_ambient_factor = 128;
    Cmdline_bloom_intensity = 25;
    Cmdline_anisotropic_level = 0;
    Cmdline_shadow_quality = 0;
    Cmdline_res.clear();
    Cmdline_center_res.clear();
    Cmdline_aa_mode = AA_MODE_NONE;
    Cmdline_framebuffer_effects = 0;

    // The list holds pointers to the settings, so assigning through on changes the variables
    // themselves.
    for (bool* on : {&Cmdline_env, &Cmdline_glow, &Cmdline_spec, &Cmdline_height, &Cmdline_postprocess, &Cmdline_vsync,
             &Cmdline_motion_debris, &Cmdline_ap_interrupt}) {
        *on = true;
    }
    for (bool* off : {&Cmdline_emissive, &Cmdline_softparticles, &Cmdline_no_lightshafts, &Cmdline_no_deferred,
             &Cmdline_no_fps_capping, &Cmdline_no_set_gamma, &Cmdline_no_fbo, &Cmdline_no_pbo, &Cmdline_ati_color_swap,
             &Cmdline_drawelements, &Cmdline_gl_finish, &Cmdline_no_geo_effects, &Cmdline_noshadercache,
             &Cmdline_gr_debug, &Cmdline_show_video_info, &Cmdline_save_render_targets, &Cmdline_3dwarp,
             &Cmdline_nosound, &Cmdline_nomusic, &Cmdline_no_enhanced_sound, &Cmdline_no_3d_sound, &Cmdline_nomovies,
             &Cmdline_noscalevid, &Cmdline_ballistic_gauge, &Cmdline_dualscanlines, &Cmdline_orb_radar,
             &Cmdline_rearm_timer, &Cmdline_no_unfocused_pause, &Cmdline_benchmark_mode, &Cmdline_reparse_mainhall,
             &Cmdline_coords, &Cmdline_dis_collisions, &Cmdline_output_scripting, &Cmdline_output_script_json}) {
        *off = false;
    }
    Cmdline_spew_weapon_stats = 0;
    Cmdline_start_mission.clear();
}
