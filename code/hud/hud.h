// The HUD-wide state and the services every gauge, mission operator and
// script uses: whether the HUD shows, its colours and brightness, the gauge
// lists with pop-ups and flashes by type, the flashing warning text, the
// objective notice, the support-ship view, the HUD animation player and the
// lists the ship table fills (shield icons, briefing icon sets). Main thread.
#pragma once

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

#include <memory>
#include <vector>

class object;
class ship_info;

// ---- HUD-wide state ----

// The HUD is drawn (1 at start); a camera view switches it off unless the game
// settings keep the HUD.
extern int Hud_shown;
// Only message gauges are drawn.
extern int Hud_messages_only;
// Gauges use the brighter alpha of each brightness pair.
extern int Hud_high_contrast;
// The HUD brightness level, 0..HUD_NUM_COLOR_LEVELS - 1.
extern int HUD_color_alpha;

struct hud_rgb {
    int red;
    int green;
    int blue;
};
// The HUD colour chosen from the presets.
extern hud_rgb Hud_base_color;
constexpr int HUD_COLOR_PRESET_COUNT = 3;
extern const hud_rgb Hud_color_presets[HUD_COLOR_PRESET_COUNT];
// Level i is the base colour with alpha (i + 1) x 16 (255 for the last).
extern gr_color Hud_color_levels[HUD_NUM_COLOR_LEVELS];

// Where the HUD sits on the screen; (0, 0) in this program.
extern float HUD_offset_x;
extern float HUD_offset_y;

int hud_toggle_draw();
void hud_set_draw(int draw);
int hud_is_drawn();
int hud_is_hidden();
void hud_set_messages_only(int messages_only);
int hud_messages_only();
int hud_toggle_contrast();
void hud_init_color_levels();
// Makes the level of HUD_color_alpha the current colour.
void hud_set_default_color();
// Makes the colour the object is shown in current: the tag colour for a
// tagged ship, the asteroid colours for asteroids, else its team's colour as
// the player's team sees it; bright picks the bright variant.
void hud_set_iff_color(const object* objp, bool bright = false);

// ---- Gauge lists ----

// The gauges of the default HUD, for player ship classes without their own.
extern std::vector<std::unique_ptr<HudGauge>> hud_default_gauges;

// The list in use: the player ship class's gauges when it has any, else the
// default list.
std::vector<std::unique_ptr<HudGauge>>& hud_gauges_in_use();

// The first gauge of the list in use whose custom name is exactly this (case
// counts); null when none.
HudGauge* hud_gauge_lookup_by_name(const char* name);

// The frame driver: preprocess over the list in use, then per gauge the
// visibility test, render (with the clip reset to the whole screen first)
// and onFrame; the clip is reset again at the end.
void hud_render_gauges(float frametime);

// At mission start: the player's shield-hit record is sized for the player's
// ship, every gauge of the list in use takes its per-mission reset, and the
// squad order history is emptied.
void hud_mission_start();
// Before the next mission is read: the messages still waiting and the escort
// rows go, and what the last mission's operators switched is switched back
// (the HUD drawn in full, no targeting range limit, no warp-out gauge, no
// gauge of any list hidden).
void hud_level_reset();

// An animation drawn by the HUD; nothing is loaded until it is first drawn.
struct hud_anim {
    char filename[NAME_LENGTH] = {};
    int first_frame = -1; // -1 while not loaded
    int num_frames = 0;
    int sx = 0;
    int sy = 0;
    float total_time = 0.0f;   // seconds
    float time_elapsed = 0.0f; // seconds
};

// Names the animation at a screen position, with nothing loaded.
void hud_anim_init(hud_anim* anim, int sx, int sy, const char* filename);
// Loads the named animation: 0, or -1 with a warning when it cannot be loaded.
int hud_anim_load(hud_anim* anim);
// Advances the animation by frametime seconds and draws its frame in the
// current colour at its position (full resizing), loading it first when
// needed. Past its time it draws nothing unless it loops or holds its last
// frame; returns 0 when nothing was drawn for that reason or the load failed.
int hud_anim_render(hud_anim* anim, float frametime, bool loop = false, bool hold_last = false);

// Shield icon file names (unique without regard to case) and one record per
// name for its loaded frames. A class refers to an icon by a one-byte index,
// 255 meaning none.
struct hud_shield_icon_frames {
    int first_frame = -1; // -1 while not loaded
    int num_frames = 0;
};
extern std::vector<QRT_string> Hud_shield_icon_names;
extern std::vector<hud_shield_icon_frames> Hud_shield_icon_frames;

// Gives the ship class (or template) the shield icon of that name, adding the
// name when it is new.
void hud_shield_icon_add(ship_info* sip, const char* name);

// Reads "+Regular:", "+Fade:" and "+Highlight:" at the parse position and
// returns the index of the briefing icon set with those three names in
// Briefing_icons, appending it when new.
int ship_briefing_icon_lookup();

// ---- Flashing warning text ----

// The warning text the HUD flashes: the text, the stamp at which the flash
// ends (0 never) and the flash interval in milliseconds.
constexpr int HUD_TEXT_FLASH_LENGTH = 512;
struct hud_text_flash_state {
    char text[HUD_TEXT_FLASH_LENGTH] = {};
    stamp timer = 0;
    int interval = 0;
};
extern hud_text_flash_state Hud_text_flash;

// Starts flashing at most 500 characters of text for duration milliseconds
// (negative: until replaced) every interval milliseconds. A null text only
// empties the text. While a flash runs, "Emp" is not replaced and "Launch"
// does not replace anything.
void hud_text_flash_start(const char* text, int duration, int interval);

// A hit on the object's shield quadrant (-1 or below: its hull); the shield
// gauges' records (hudshield.h) keep it.
void hud_shield_quadrant_hit(object* objp, int quadrant);

// Drops the player's missile lock, the factor scaling how far the lock falls
// back (hud/hudlock.h).
void hud_lock_clear(float factor);

// ---- Gauges by configuration type ----

// The type's pop-up bit of the player's HUD configuration.
int hud_gauge_is_popup(int gauge_index);
// For a pop-up type: every pop-up gauge of that type in the list in use shows
// for ms milliseconds (negative: until the next pop-up, 0: hidden).
void hud_gauge_popup_start(int gauge_index, int ms);
// Every gauge of that type in the list in use starts its flash.
void hud_gauge_start_flash(int gauge_index);

// ---- Objective notice ----

// The last objective event: when its notice ends, kind (0 primary, 1
// secondary, 2 bonus), status (1 complete, 0 failed) and how many goals of
// that kind are done of how many.
struct hud_objective_notice {
    stamp timer = 0;
    int kind = 0;
    int status = 0;
    int done = 0;
    int total = 0;
};
extern hud_objective_notice Hud_objective_notice;
void hud_objective_notify_start(int kind, int status);

// The subspace-drive notice and a second notice: nonzero while shown.
int hud_subspace_notice_value();
int hud_other_notice_value();
// The largest distance at which targets can be targeted or seen on sensors;
// 0 or less for none. Set by the mission operator that limits it.
extern int hud_max_targeting_range;
// When the warp-out gauge stops being shown.
extern stamp warpout_gauge_stamp;

extern int Hud_subspace_notice;
extern int Hud_other_notice;

// ---- Support-ship view ----

struct hud_support_view_state {
    int active = 0;
    stamp stop_timer = 0;
    int aborted = 0;
    int signature = -1;
    int target = -1;
    float rearm_time_remaining = 0.0f; // seconds
};
extern hud_support_view_state Hud_support_view;
// The support ship's object number, -1 when none.
extern int Hud_support_objnum;

void hud_support_view_start();
void hud_support_view_abort();
void hud_support_view_stop(bool stop_now = false);
// The first present support ship whose AI goals hold a rearm order for the
// ship of that object; -1 when none.
int hud_support_find_ship(int objnum);
// Estimated whole seconds until the support ship docks with its goal object:
// 0 without a goal (logged) or when already docked; a time that does not fit
// an int gives the largest int.
int hud_get_dock_time(const object* objp);

// ---- Target box flashes ----

// Per element of the target monitor (name, cargo, hull, status, subsystem):
// the end of a flash started from outside the gauge.
constexpr int NUM_TBOX_FLASH_TIMERS = 5;
constexpr int TBOX_FLASH_HULL = 2;
extern stamp targetbox_flash_until[NUM_TBOX_FLASH_TIMERS];
void hud_targetbox_flash_hull();

// ---- Smaller services ----

// Saves (true) or restores (false) the 3D view around a gauge's own 3D
// drawing.
void hud_save_restore_camera_data(bool save);
// "left" 1, "right" 2, anything else 0 (case ignored).
int hud_side_from_name(const char* text);
// For a bitmap font whose language names a special "1" glyph, every "1" of
// the text becomes that glyph.
void hud_font_mono_ones(char* text, int font_num);

namespace scripting {
class Hook;
}
// Fired for every message the HUD message list receives.
extern const std::shared_ptr<scripting::Hook> OnHudMessageReceivedHook;
