// Command-line switches: every switch the engine knows registers itself before
// main; start-up reads them from "data/cmdline_mvo.cfg" and the program's
// arguments and copies them into the engine-wide settings declared here and in
// globalincs/switches.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Kinds of value a switch takes.
enum cmdline_arg_type : int {
    AT_NONE = 0,
    AT_INT = 1,
    AT_FLOAT = 2,
    AT_STRING = 3,
};

// One switch. Records are static objects linked into the circular list headed
// by Parm_list in construction order; each owns the value it was given.
class cmdline_parm {
public:
    cmdline_parm* next;
    cmdline_parm* prev;
    const char* name; // not owned; begins with '-'
    const char* help; // not owned; the launcher description when none was given
    bool stacks;      // repeated values are joined with ","
    std::optional<std::string> args;
    int name_found;
    int arg_type;

    // The first record constructed must be Parm_list; every later one needs a
    // name beginning with '-' and is appended to the list.
    cmdline_parm(const char* name, const char* help, int arg_type, bool stacks = false);
    ~cmdline_parm();

    cmdline_parm(const cmdline_parm&) = delete;
    cmdline_parm& operator=(const cmdline_parm&) = delete;

    bool found() const;
    bool has_value() const;

    // Typed values. A missing value is a fatal error; asking for the wrong kind
    // is an assertion failure.
    const char* str() const;
    int get_int() const;
    float get_float() const;

    // Forgets the value and that the switch was seen.
    void clear();
};

// Heads the list of switches; it has no name and is never matched or printed.
extern cmdline_parm Parm_list;

// Reads the switch file and the arguments, then applies every switch. False
// only when "-get_flags" was given and its output written: start-up ends.
bool cmdline_parse_all(int argc, char** argv);

// Writes the given switches and the deprecation notices to the debug log.
void cmdline_log_passed();

// The help text that "-h" prints.
std::string cmdline_help_text();

// ---- Settings the switches set (defaults in parentheses) ----
// Those that the lowest modules read live in globalincs/switches.h.

// Multiplayer
extern int Cmdline_object_update_cap;       // "-cap_object_update", 0..3 (3)
extern int Cmdline_network_port;            // "-port", the multiplayer UDP port (-1: not given)
extern std::string Cmdline_game_name;       // "-gamename", at most 32 characters
extern std::string Cmdline_game_password;   // "-password", at most 16 characters
extern std::string Cmdline_gateway_ip;      // "-gateway_ip"
extern std::string Cmdline_connect_address; // "-connect"
extern bool Cmdline_ingame_join;            // "-ingame_join"

// Graphics
extern float Cmdline_fov;              // "-fov": vertical field-of-view factor behind "Graphics.FOV" (0.75)
extern float Cmdline_clip_distance;    // "-clipdist": near-clip distance (1.0)
extern float Cmdline_spec_point;       // "-spec_point" (1.0)
extern float Cmdline_spec_static;      // "-spec_static" (1.0)
extern float Cmdline_spec_tube;        // "-spec_tube" (1.0)
extern int Cmdline_ambient_factor;     // "-ambient_factor" (128)
extern int Cmdline_bloom_intensity;    // "-bloom_intensity" (25)
extern int Cmdline_anisotropic_level;  // "-anisotropic_filter" (0)
extern int Cmdline_shadow_quality;     // "-enable_shadows", "-shadow_quality": 0 off .. 4 (0)
extern std::string Cmdline_res;        // "-res", as typed
extern std::string Cmdline_center_res; // "-center_res", as typed

// Anti-aliasing mode behind "Graphics.AAMode".
enum cmdline_aa_mode : int {
    AA_MODE_NONE = 0,
    AA_MODE_FXAA_LOW = 1,
    AA_MODE_FXAA_MEDIUM = 2,
    AA_MODE_FXAA_HIGH = 3,
    AA_MODE_SMAA_LOW = 4,
    AA_MODE_SMAA_MEDIUM = 5,
    AA_MODE_SMAA_HIGH = 6,
    AA_MODE_SMAA_ULTRA = 7,
};
extern int Cmdline_aa_mode; // (AA_MODE_NONE)

// Framebuffer effects behind "Graphics.FramebufferEffects" (bits).
constexpr int FB_EFFECT_SHOCKWAVES = 1 << 0; // "-fb_explosions"
constexpr int FB_EFFECT_THRUSTERS = 1 << 1;  // "-fb_thrusters"
extern int Cmdline_framebuffer_effects;      // (0)

// Maps and effects that are on unless switched off (Cmdline_normal and
// Cmdline_env are in globalincs/switches.h).
extern bool Cmdline_glow;           // "-noglow" clears
extern bool Cmdline_spec;           // "-nospec" clears
extern bool Cmdline_height;         // "-noheight" clears
extern bool Cmdline_postprocess;    // "-no_post_process" clears; behind "Graphis.PostProcessing"
extern bool Cmdline_vsync;          // "-no_vsync" clears; behind "Graphis.VSync"
extern bool Cmdline_motion_debris;  // "-nomotiondebris" clears; behind "Graphics.MotionDebris"
extern bool Cmdline_ap_interrupt;   // "-no_ap_interrupt" clears (autopilot can be interrupted)

extern bool Cmdline_emissive;           // "-emissive_light"; "-no_emissive_light" clears it again
extern bool Cmdline_softparticles;      // "-soft_particles"
extern bool Cmdline_no_lightshafts;     // "-nolightshafts"
extern bool Cmdline_no_deferred;        // "-no_deferred"
extern bool Cmdline_no_fps_capping;     // "-no_fps_capping"
extern bool Cmdline_no_set_gamma;       // "-no_set_gamma"
extern bool Cmdline_no_fbo;             // "-disable_fbo"
extern bool Cmdline_no_pbo;             // "-disable_pbo"
extern bool Cmdline_ati_color_swap;     // "-ati_swap"
extern bool Cmdline_drawelements;       // "-use_gldrawelements"
extern bool Cmdline_gl_finish;          // "-gl_finish"
extern bool Cmdline_no_geo_effects;     // "-no_geo_effects"
extern bool Cmdline_noshadercache;      // "-noshadercache"
extern bool Cmdline_gr_debug;           // "-gr_debug"
extern bool Cmdline_show_video_info;    // "-show_video_info"
extern bool Cmdline_save_render_targets; // "-save_render_target"
extern bool Cmdline_3dwarp;             // "-3dwarp", behind "Graphics.3dWarp"

// Sound and video
extern bool Cmdline_nosound;           // "-nosound" (also sets Cmdline_nomusic)
extern bool Cmdline_nomusic;           // "-nomusic"
extern bool Cmdline_no_enhanced_sound; // "-no_enhanced_sound"
extern bool Cmdline_no_3d_sound;       // "-no_3d_sound"
extern bool Cmdline_nomovies;          // "-nomovies"
extern bool Cmdline_noscalevid;        // "-noscalevid"

// Interface
extern bool Cmdline_ballistic_gauge; // "-ballistic_gauge"
extern bool Cmdline_dualscanlines;   // "-dualscanlines"
extern bool Cmdline_orb_radar;       // "-orbradar"
extern bool Cmdline_rearm_timer;     // "-rearm_timer"

// System and developer
extern bool Cmdline_no_unfocused_pause; // "-no_unfocused_pause"
extern bool Cmdline_benchmark_mode;     // "-benchmark_mode"
extern bool Cmdline_reparse_mainhall;   // "-reparse_mainhall"
extern bool Cmdline_coords;             // "-coords"
extern bool Cmdline_dis_collisions;     // "-dis_collisions"
extern bool Cmdline_output_scripting;   // "-output_scripting"
extern bool Cmdline_output_script_json; // "-output_script_json"
extern int Cmdline_spew_weapon_stats;   // "-weaponspew": 0 none, 1 used weapons, 2 "all"
extern std::string Cmdline_start_mission; // "-start_mission": opened once the editor has started

// Option values the switches force for the whole run ("Graphics.WindowMode",
// "Graphics.Resolution"), as key and JSON text, in the order they were forced.
// Forcing a key that is already forced does nothing, as in the option registry.
struct cmdline_enforced_option {
    std::string key;
    std::string json;
};
const std::vector<cmdline_enforced_option>& cmdline_enforced_options();

// Test seam: every setting above and in globalincs/switches.h back to its
// default, and no forced option values.
void cmdline_reset_settings_for_tests();
