/*
 * Keeps the state the whole HUD shares and offers the services that gauges and mission code call
 * on it. Each frame hud_render_gauges drives one gauge list, which hud_gauges_in_use picks from
 * the player's ship class or the default HUD; pop-ups, flashes and name lookups go through the
 * same choice. The flash text, objective notice and support-ship view are plain global records:
 * functions here fill them in and set their end stamps. Mission code reaches the objective notice
 * and the level reset through callbacks registered during static initialization. Colour levels
 * have to be built before a default colour is set.
 */
#include "hud/hud.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudmessage.h"

#include "hud/hudconfig.h"
#include "hud/hudescort.h"
#include "hud/hudshield.h"
#include "hud/hudtargeting.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "bmpman/bmpman.h"
#include "graphics/render.h"
#include "graphics/software/FontManager.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "mission/missionbriefcommon.h"
#include "mission/missiongoals.h"
#include "mission/missionlevel.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/emp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr int Objective_notice_ms = 7000;
constexpr int Support_view_linger_ms = 2000;
constexpr int Target_box_hull_flash_ms = 1400;
// Stays below HUD_TEXT_FLASH_LENGTH (512), which leaves room for the terminator after the longest
// accepted text.
constexpr std::size_t Text_flash_max = 500;

// Gives null when there is no player ship, its class index is out of range or the class has no
// gauges of its own; hud_gauges_in_use then falls back to the default list.
std::vector<std::unique_ptr<HudGauge>>* gauges_of_player_class()
{
    if (Player_ship != nullptr && Player_ship->ship_info_index >= 0 &&
        Player_ship->ship_info_index < static_cast<int>(Ship_info.size()) &&
        !Ship_info[Player_ship->ship_info_index].hud_gauges.empty()) {
        return &Ship_info[Player_ship->ship_info_index].hud_gauges;
    }
    return nullptr;
}

void check_gauge_type(int gauge_index)
{
    Assertion(gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES, "gauge_index >=0 && gauge_index < NUM_HUD_GAUGES");
}

// Repeats the range of check_gauge_type as a plain test, so a caller can still return early if
// execution continues past the assertion.
bool gauge_type_valid(int gauge_index)
{
    return gauge_index >= 0 && gauge_index < NUM_HUD_GAUGES;
}

// The 3D view that hud_save_restore_camera_data keeps.
struct saved_view {
    vec3d eye_position;
    matrix eye_orientation;
    vec3d view_position;
    matrix view_orientation;
    float eye_fov;
    float eye_zoom;
};
// There is a single slot: a second save overwrites the first, so save and restore pairs cannot be
// nested. A restore with no earlier save would load an all-zero view.
saved_view Saved_view = {};

// The mission goal code tells the HUD of a goal's change of status; a
// mission start clears what the last mission left on it.
struct hud_goal_services_hookup {
    hud_goal_services_hookup()
    {
        Mission_goal_services.hud_objective_message = hud_objective_notify_start;
        Mission_level_services.hud_reset = hud_level_reset;
    }
};
// Exists for its constructor alone, which installs the two callbacks before main starts.
const hud_goal_services_hookup Hud_goal_services_hookup;

} // namespace

int Hud_shown = 1;
int Hud_messages_only = 0;
int Hud_high_contrast = 0;
int HUD_color_alpha = 8;
hud_rgb Hud_base_color = {0, 255, 0};
const hud_rgb Hud_color_presets[HUD_COLOR_PRESET_COUNT] = {{0, 255, 0}, {67, 123, 203}, {255, 197, 0}};
// Filled by hud_init_color_levels, which has to run again after Hud_base_color changes, or the
// levels keep the old colour.
gr_color Hud_color_levels[HUD_NUM_COLOR_LEVELS];
float HUD_offset_x = 0.0f;
float HUD_offset_y = 0.0f;

hud_text_flash_state Hud_text_flash;
hud_objective_notice Hud_objective_notice;
int hud_max_targeting_range = 0;
stamp warpout_gauge_stamp = 0;
int Hud_subspace_notice = 0;
int Hud_other_notice = 0;
hud_support_view_state Hud_support_view;
int Hud_support_objnum = -1;
stamp targetbox_flash_until[NUM_TBOX_FLASH_TIMERS] = {1, 1, 1, 1, 1};

std::vector<QRT_string> Hud_shield_icon_names;
// Runs parallel to Hud_shield_icon_names: entry i holds the frames of name i, so the two must grow
// together.
std::vector<hud_shield_icon_frames> Hud_shield_icon_frames;
std::vector<std::unique_ptr<HudGauge>> hud_default_gauges;

const std::shared_ptr<scripting::Hook> OnHudMessageReceivedHook = scripting::Hook::create_shared(
    "On HUD Message Received",
    "Called when a HUD message is received. For normal messages this will be called with the final text that "
    "appears on the HUD (e.g. [ship]: [message]). Will also be called for engine generated messages.",
    {{"Text", "string", "The text of the message."},
        {"SourceType", "number", "The type of message sent by the engine."}});

// ---- On/off and brightness ----

int hud_toggle_draw()
{
    // The negation yields 0 or 1, so whatever nonzero value hud_set_draw stored, two toggles bring
    // the flag back to 1.
    Hud_shown = !Hud_shown;
    return Hud_shown;
}

void hud_set_draw(int draw)
{
    Hud_shown = draw;
}

int hud_is_drawn()
{
    return Hud_shown;
}

int hud_is_hidden()
{
    return !Hud_shown;
}

void hud_set_messages_only(int messages_only)
{
    Hud_messages_only = messages_only;
}

int hud_messages_only()
{
    return Hud_messages_only;
}

int hud_toggle_contrast()
{
    Hud_high_contrast = !Hud_high_contrast;
    return Hud_high_contrast;
}

void hud_init_color_levels()
{
    const int r = std::clamp(Hud_base_color.red, 0, 255);
    const int g = std::clamp(Hud_base_color.green, 0, 255);
    const int b = std::clamp(Hud_base_color.blue, 0, 255);
    for (int i = 0; i < HUD_NUM_COLOR_LEVELS; ++i) {
        // The default level 8 gets alpha 9 x 16 = 144. At index 15 the product is 256, one more
        // than an alpha byte holds, hence the cap.
        const int alpha = std::min((i + 1) * 16, 255);
        gr_color_init_alpha(&Hud_color_levels[i], r, g, b, alpha, AC_TYPE_HUD);
    }
}

void hud_set_default_color()
{
    Assertion(HUD_color_alpha >= 0 && HUD_color_alpha < HUD_NUM_COLOR_LEVELS,
        "HUD_color_alpha >= 0 && HUD_color_alpha < HUD_NUM_COLOR_LEVELS");
    // The clamp keeps the index inside the array even when the assertion above does not stop the
    // program.
    gr_set_current_color(&Hud_color_levels[std::clamp(HUD_color_alpha, 0, HUD_NUM_COLOR_LEVELS - 1)]);
}

void hud_set_iff_color(const object* objp, bool bright)
{
    const int is_bright = bright ? 1 : 0;
    // Without a player ship the viewing team is passed on as -1.
    const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
    gr_color* color = nullptr;

    // The tag test comes first, so a tagged ship shows the tag colour whatever its team. Either of
    // the two tag timers still running is enough.
    if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS &&
        (Ships[objp->instance].tag_time_left > 0.0f || Ships[objp->instance].tag_level2_time_left > 0.0f)) {
        color = &Iff_colors[IFF_COLOR_TAGGED].colors[is_bright];
    } else if (objp->type == OBJ_ASTEROID) {
        // The asteroid the player targets takes the traitor team's colour; any
        // other the selection colour.
        if (Player_ai != nullptr && Player_ai->target_objnum == OBJ_INDEX(objp) && Iff_traitor >= 0) {
            color = iff_team_color(Iff_traitor, player_team, is_bright);
        } else {
            color = &Iff_colors[IFF_COLOR_SELECTION].colors[is_bright];
        }
    } else {
        // The instance is used as a ship index for ships alone; other object types are passed with
        // team 0, and iff_object_color also receives the object itself.
        const int team = objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS
                             ? Ships[objp->instance].team
                             : 0;
        color = iff_object_color(team, player_team, is_bright, objp);
    }
    // When the lookup yields no colour, the current colour stays as the caller left it.
    if (color != nullptr) {
        gr_set_current_color(color);
    }
}

// ---- Gauge lists ----

std::vector<std::unique_ptr<HudGauge>>& hud_gauges_in_use()
{
    // The choice is made anew on each call, so a change of the player's ship class can switch
    // lists. A reference kept across such a change may no longer be the list in use.
    std::vector<std::unique_ptr<HudGauge>>* own = gauges_of_player_class();
    return own != nullptr ? *own : hud_default_gauges;
}

HudGauge* hud_gauge_lookup_by_name(const char* name)
{
    // A gauge without a name is never found.
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    // The search stops at the first match, so of several gauges sharing a name the later ones
    // cannot be reached this way.
    for (const auto& gauge : hud_gauges_in_use()) {
        if (gauge != nullptr && std::strcmp(gauge->customName(), name) == 0) {
            return gauge.get();
        }
    }
    return nullptr;
}

void hud_render_gauges(float frametime)
{
    auto& gauges = hud_gauges_in_use();
    // Preprocessing is a pass of its own because the pending messages may be cleared only after
    // the whole list has seen them. Clearing inside the drawing loop would take them from the
    // gauges further down.
    for (const auto& gauge : gauges) {
        gauge->preprocess();
    }
    // Every message gauge has laid the new messages out once.
    HUD_msg_pending.clear();
    // Gauges may leave their clip rectangle set (the message window, the
    // swept-disc radar): each one starts from the whole screen, and so does
    // what the frame draws after the HUD.
    for (const auto& gauge : gauges) {
        if (gauge->canRender()) {
            gr_screen.op_reset_clip();
            gauge->render(frametime);
        }
        // Runs for gauges that were not drawn too, so their per-frame work continues while they
        // are hidden.
        gauge->onFrame(frametime);
    }
    gr_screen.op_reset_clip();
}

void hud_mission_start()
{
    // Player_obj and Player_ship must already belong to the new mission: the shield record is
    // reset for that object, and the ship's class decides which gauges are initialized below.
    hud_shield_hit_reset(Player_obj, &Shield_hit_data[SHIELD_HIT_PLAYER]);
    for (const auto& gauge : hud_gauges_in_use()) {
        gauge->initialize();
    }
    Squadmsg_history.clear();
    hud_targeting_reset();
}

// Installed as the level reset callback above. Contrast, brightness and base colour are not
// touched, so they carry over from one mission to the next.
void hud_level_reset()
{
    HUD_msg_pending.clear();
    hud_escort_clear_all(false);
    Hud_shown = 1;
    Hud_messages_only = 0;
    hud_max_targeting_range = 0;
    warpout_gauge_stamp = 0;
    const auto unhide = [](std::vector<std::unique_ptr<HudGauge>>& gauges) {
        for (const auto& gauge : gauges) {
            if (gauge != nullptr) {
                gauge->setHiddenBySexp(false);
            }
        }
    };
    // The default list and the lists of all ship classes are walked, not just the one in use,
    // because the player may fly another class next time and would otherwise meet gauges still
    // hidden.
    unhide(hud_default_gauges);
    for (ship_info& sip : Ship_info) {
        unhide(sip.hud_gauges);
    }
}

int hud_gauge_is_popup(int gauge_index)
{
    check_gauge_type(gauge_index);
    if (!gauge_type_valid(gauge_index)) {
        return 0;
    }
    return hud_config_popup_flag(gauge_index);
}

void hud_gauge_popup_start(int gauge_index, int ms)
{
    // Two conditions must hold: the player's configuration marks the type as pop-up, and the gauge
    // itself reports being one. If the first fails, no gauge is touched.
    if (!hud_gauge_is_popup(gauge_index)) {
        return;
    }
    for (const auto& gauge : hud_gauges_in_use()) {
        if (gauge->configType() == gauge_index && gauge->isPopUp()) {
            gauge->beginPopUp(ms);
        }
    }
}

void hud_gauge_start_flash(int gauge_index)
{
    check_gauge_type(gauge_index);
    // Unlike a pop-up, a flash does not depend on the pop-up setting of the type.
    for (const auto& gauge : hud_gauges_in_use()) {
        if (gauge->configType() == gauge_index) {
            gauge->beginFlash();
        }
    }
}

void hud_anim_init(hud_anim* anim, int sx, int sy, const char* filename)
{
    // The -1 is what makes hud_anim_render load the file at the first draw. Calling this on a
    // loaded animation forgets its frames and rewinds it.
    anim->first_frame = -1;
    anim->num_frames = 0;
    anim->total_time = 0.0f;
    anim->time_elapsed = 0.0f;
    anim->sx = sx;
    anim->sy = sy;
    safe_string_copy(LOCATION, anim->filename, sizeof(anim->filename), filename);
}

int hud_anim_load(hud_anim* anim)
{
    int fps = 0;
    anim->first_frame = bm_load_animation(anim->filename, &anim->num_frames, &fps);
    if (anim->first_frame < 0 && stricmp_ascii(anim->filename, "FadeIconS-FreighterCW") == 0) {
        // A briefing icon set of the stock tables names the freighter fade
        // with its letters swapped.
        anim->first_frame = bm_load_animation("FadeIconS-FreighterWC", &anim->num_frames, &fps);
    }
    if (anim->first_frame < 0) {
        report_warning(LOCATION, "Couldn't load hud animation for file '%s'", anim->filename);
        // A failed load leaves the animation marked as not loaded, so the next hud_anim_render
        // tries again and repeats the warning.
        anim->first_frame = -1;
        anim->num_frames = 0;
        return -1;
    }
    Assertion(fps != 0, "fps != 0");
    // 30 frames at 15 frames per second last 2.0 seconds. With a rate of 0 the length is 0, which
    // avoids the division.
    anim->total_time = fps != 0 ? static_cast<float>(anim->num_frames) / static_cast<float>(fps) : 0.0f;
    return 0;
}

int hud_anim_render(hud_anim* anim, float frametime, bool loop, bool hold_last)
{
    if (anim->first_frame < 0 && hud_anim_load(anim) != 0) {
        return 0;
    }
    // Time is added before the end test and is never wrapped here; a looping animation passes its
    // growing total to bm_anim_frame_at_time along with the loop flag.
    anim->time_elapsed += frametime;
    if (anim->time_elapsed > anim->total_time && !loop && !hold_last) {
        return 0;
    }
    const int frame =
        anim->first_frame + bm_anim_frame_at_time(anim->first_frame, anim->time_elapsed, anim->total_time, loop);
    // An EMP effect can suppress the drawing for a frame. The result is still 1, so a caller does
    // not mistake the flicker for the end of the animation.
    if (emp_gauge_visible_roll()) {
        gr_set_current_bitmap(frame, ALPHABLEND_NONE, 1.0f);
        gr_draw_aa_bitmap(anim->sx, anim->sy, RESIZE_STRETCH);
    }
    return 1;
}

void hud_shield_icon_add(ship_info* sip, const char* name)
{
    // Ends either at the matching name or at the list's size, which is also the index a new name
    // will get.
    std::size_t index = 0;
    while (index < Hud_shield_icon_names.size() && stricmp_ascii(Hud_shield_icon_names[index].c_str(), name) != 0) {
        ++index;
    }
    // The index is stored in a byte whose last value means none.
    if (index >= SHIELD_ICON_NONE) {
        report_warning(LOCATION, "Too many HUD shield icons; '%s' of ship class '%s' is ignored.", name, sip->name);
        return;
    }
    // With 255 as the "none" value, indices 0 to 254 are usable. A name refused above leaves the
    // class with the icon index it had before.
    if (index == Hud_shield_icon_names.size()) {
        Hud_shield_icon_names.emplace_back(name);
        Hud_shield_icon_frames.emplace_back();
    }
    sip->shield_icon_index = static_cast<ubyte>(index);
}

int ship_briefing_icon_lookup()
{
    char regular[NAME_LENGTH];
    char fade[NAME_LENGTH];
    char highlight[NAME_LENGTH];
    // The three tokens are required in exactly this order, each followed by its file name.
    require_token("+Regular:");
    stuff_string(regular, F_NAME, NAME_LENGTH);
    require_token("+Fade:");
    stuff_string(fade, F_NAME, NAME_LENGTH);
    require_token("+Highlight:");
    stuff_string(highlight, F_NAME, NAME_LENGTH);

    for (std::size_t i = 0; i < Briefing_icons.size(); ++i) {
        const brief_icon_info& icon = Briefing_icons[i];
        // All three names have to match; a set that shares just its regular icon with an existing
        // one is appended as a new entry.
        if (stricmp_ascii(icon.regular.filename, regular) == 0 && stricmp_ascii(icon.fade.filename, fade) == 0 &&
            stricmp_ascii(icon.highlight.filename, highlight) == 0) {
            return static_cast<int>(i);
        }
    }

    brief_icon_info icon;
    generic_animation_init(&icon.regular, regular);
    // The fade and highlight animations are only named here; their frames are loaded when they are
    // first drawn.
    hud_anim_init(&icon.fade, 0, 0, fade);
    hud_anim_init(&icon.highlight, 0, 0, highlight);
    Briefing_icons.push_back(std::move(icon));
    return static_cast<int>(Briefing_icons.size()) - 1;
}

void hud_text_flash_start(const char* text, int duration, int interval)
{
    // Emptying the text is enough to end a flash, since the guard below ignores the timer when the
    // text is empty. Timer and interval keep their old values.
    if (text == nullptr) {
        Hud_text_flash.text[0] = '\0';
        return;
    }
    // A running flash (its stamp not passed, or "never" for one without end)
    // guards itself; an empty text flashes nothing, so its timer guards
    // nothing, or the launch warning could never show at mission start.
    if (Hud_text_flash.text[0] != '\0' && !stamp_passed(Hud_text_flash.timer)) {
        // An EMP warning stays until it ends; a launch warning never cuts in.
        if (stricmp_ascii(Hud_text_flash.text, "Emp") == 0 || stricmp_ascii(text, "Launch") == 0) {
            return;
        }
    }
    const std::size_t length = std::min(std::strlen(text), Text_flash_max);
    std::memcpy(Hud_text_flash.text, text, length);
    Hud_text_flash.text[length] = '\0';
    Hud_text_flash.timer = stamp_from_now(duration);
    Hud_text_flash.interval = interval;
}


// ---- Objective notice ----

void hud_objective_notify_start(int kind, int status)
{
    // Goals are counted at the moment of the call, so the caller must have stored the goal's new
    // status first for it to appear in the tally.
    Hud_objective_notice.timer = stamp_from_now(Objective_notice_ms);
    Hud_objective_notice.kind = kind;
    Hud_objective_notice.status = status;

    // -1 means no team filter; just team games over the network narrow the count to the local
    // player's team.
    int team = -1;
    if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM) && Net_player != nullptr) {
        team = Net_player->p_info.team;
    }
    int total = 0;
    int done = 0;
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        if ((goal.type & INVALID_GOAL) || (goal.type & GOAL_TYPE_MASK) != kind) {
            continue;
        }
        if (team != -1 && goal.team != team) {
            continue;
        }
        ++total;
        // Whatever is no longer incomplete counts as done, whether or not it went well. Four goals
        // of the kind with two settled give done 2 and total 4.
        if (goal.satisfied != GOAL_INCOMPLETE) {
            ++done;
        }
    }
    Hud_objective_notice.total = total;
    Hud_objective_notice.done = done;
}

int hud_subspace_notice_value()
{
    return Hud_subspace_notice;
}

int hud_other_notice_value()
{
    return Hud_other_notice;
}

// ---- Support-ship view ----

void hud_support_view_start()
{
    // Sets the view active without choosing a ship; Hud_support_objnum keeps its value.
    Hud_support_view.active = 1;
    Hud_support_view.stop_timer = stamp_from_now(0);
}

void hud_support_view_abort()
{
    // Forgets the ship at once but leaves active as it was, with the stop stamp 2000 ms ahead and
    // the aborted mark set.
    Hud_support_view.stop_timer = stamp_from_now(Support_view_linger_ms);
    Hud_support_objnum = -1;
    Hud_support_view.signature = -1;
    Hud_support_view.target = -1;
    Hud_support_view.aborted = 1;
}

void hud_support_view_stop(bool stop_now)
{
    // An immediate stop clears active and aborted. Otherwise both keep their values and the stop
    // stamp moves 2000 ms ahead; in either case the ship is forgotten.
    if (stop_now) {
        Hud_support_view.active = 0;
        Hud_support_view.aborted = 0;
        Hud_support_view.stop_timer = stamp_from_now(0);
    } else {
        Hud_support_view.stop_timer = stamp_from_now(Support_view_linger_ms);
    }
    Hud_support_objnum = -1;
    Hud_support_view.signature = -1;
    Hud_support_view.target = -1;
}

int hud_support_find_ship(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return -1;
    }
    // Rearm goals refer to their target by name, so the object number is first turned into a ship
    // name to compare with.
    const char* name = Ships[Objects[objnum].instance].ship_name;
    // The used list is circular with obj_used_list as its head, so coming back to the head ends
    // the walk.
    for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
        if (objp->type != OBJ_SHIP) {
            continue;
        }
        Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
        const ship& shipr = Ships[objp->instance];
        if (shipr.ship_info_index < 0 || shipr.ship_info_index >= static_cast<int>(Ship_info.size()) ||
            !Ship_info[shipr.ship_info_index].flags[Ship::Class_Flags::Support]) {
            continue;
        }
        if (shipr.flags[Ship::Ship_Flags::Dying] || shipr.flags[Ship::Ship_Flags::Killer_marker]) {
            continue;
        }
        if (shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
            continue;
        }
        const ai_info& aip = Ai_info[shipr.ai_index];
        // All goal slots are searched, so a support ship with the rearm order merely queued behind
        // another goal is found as well.
        for (const ai_goal& goal : aip.goals) {
            if (goal.goal_code == AI_GOAL_REARM_SHIP && goal.target_name != nullptr && stricmp_ascii(goal.target_name, name) == 0) {
                return OBJ_INDEX(objp);
            }
        }
    }
    return -1;
}

int hud_get_dock_time(const object* objp)
{
    Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
    if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return 0;
    }
    const ship& shipr = Ships[objp->instance];
    if (shipr.ai_index < 0 || shipr.ai_index >= MAX_AI_INFO) {
        return 0;
    }
    const ai_info& aip = Ai_info[shipr.ai_index];
    if (aip.goal_objnum == -1) {
        log_printf("'aip->goal_objnum == -1' in hud_get_dock_time(), line %i\n", __LINE__);
        return 0;
    }
    if (aip.goal_objnum < 0 || aip.goal_objnum >= MAX_OBJECTS) {
        return 0;
    }
    const object* other = &Objects[aip.goal_objnum];
    // Checked before the estimate, because docked ships still have a distance between their
    // centres and would otherwise show a time above 0.
    if (dock_check_find_direct_docked_object(objp, other)) {
        return 0;
    }

    const float d = vm_vec_dist(&objp->pos, &other->pos);
    vec3d relative;
    vm_vec_sub(&relative, &objp->phys_info.vel, &other->phys_info.vel);
    const float r = vm_vec_mag(&relative);
    const float s = objp->phys_info.speed;
    const float m = objp->phys_info.max_vel.z;

    float time = 0.0f;
    // A relative speed of at most half the ship's own suggests the two move along together, and
    // distance over own speed is used. With d = 300, s = 50 and r = 20 that gives 6 seconds.
    if (r <= s / 2.0f) {
        time = d / s;
    } else {
        // The path is split at 100, 60 and 30 units, each part with its own speed. With d = 300, r
        // = s = 60 and m = 50: 200 / 50 = 4, then 40 / 60 = 0.67, then 30 / 5 = 6, then 30 / 7.5 =
        // 4, together 14.67, returned as 14. At d = 15 just the last part counts: 15 / 7.5 = 2.
        float t = 0.0f;
        if (d > 100.0f) {
            t = (d - 100.0f) / m;
        }
        if (d > 60.0f) {
            t += (std::min(d, 100.0f) - 60.0f) / std::max(20.0f, r);
        }
        time = std::min(d, 30.0f) / 7.5f + (d > 30.0f ? t + (std::min(d, 60.0f) - 30.0f) / 5.0f : t);
    }
    // A still support ship (speed or maximum speed 0) divides by zero: the
    // time is then as long as the gauge can show.
    if (!std::isfinite(time) || time >= static_cast<float>(std::numeric_limits<int>::max()) ||
        time <= static_cast<float>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(time);
}

// ---- Target box flashes ----

void hud_targetbox_flash_hull()
{
    // A new hit during a flash moves the end to 1400 ms from now instead of adding to the time
    // left.
    targetbox_flash_until[TBOX_FLASH_HULL] = stamp_from_now(Target_box_hull_flash_ms);
}

// ---- Smaller services ----

void hud_save_restore_camera_data(bool save)
{
    // The same six values are listed in both branches; one added to a single branch would be lost
    // or restored from a stale copy.
    if (save) {
        Saved_view.eye_position = Eye_position;
        Saved_view.eye_orientation = Eye_orientation;
        Saved_view.view_position = View_position;
        Saved_view.view_orientation = View_orientation;
        Saved_view.eye_fov = Eye_fov;
        Saved_view.eye_zoom = Eye_zoom;
    } else {
        Eye_position = Saved_view.eye_position;
        Eye_orientation = Saved_view.eye_orientation;
        View_position = Saved_view.view_position;
        View_orientation = Saved_view.view_orientation;
        Eye_fov = Saved_view.eye_fov;
        Eye_zoom = Saved_view.eye_zoom;
    }
}

int hud_side_from_name(const char* text)
{
    if (stricmp_ascii(text, "left") == 0) {
        return 1;
    }
    if (stricmp_ascii(text, "right") == 0) {
        return 2;
    }
    return 0;
}

void hud_font_mono_ones(char* text, int font_num)
{
    Assertion(font_num >= 0 && font_num < font::FontManager::fontCount(), "Invalid font index %d given!", font_num);
    font::MVFont* font = font::FontManager::getFont(font_num);
    if (font == nullptr || font->getType() != font::VFNT_FONT) {
        return;
    }
    // The untranslated mode has no language record and no special glyphs.
    if (Lcl_current_lang < 0 || Lcl_current_lang >= static_cast<int>(Lcl_languages.size())) {
        return;
    }
    // A special index of 0 means the font has no such glyphs for the current language, and the
    // text stays as it is.
    const int special = lcl_font_special_index(font_num);
    if (special == 0) {
        return;
    }
    // Works in place and swaps one byte for one byte, so the length is unchanged and the buffer
    // must be writable. With a special index of 100, "10" becomes the character code 101 followed
    // by "0". The result is meant for drawing in this font and no longer reads as a number.
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == '1') {
            *c = static_cast<char>(special + 1);
        }
    }
}

