// Action operators on the mission and the world around it: scanning, warp-out
// portals, the death message, respawns and the throttle; campaign flow, the
// tech room, scores and the end of the mission; subtitles, messages and
// personas; cargo and docking; cameras, fades, nav points and jump nodes;
// backgrounds, the nebula and space effects. Each takes the node of its first
// argument (-1 when there is none).
#pragma once

// ---- Scanning, warp-out, death message, respawns, throttle ----
void sexp_set_scanned_unscanned(int node, bool scanned);
void sexp_special_warpout_name(int node);
void sexp_set_death_message(int node);
void sexp_set_respawns(int node);
void sexp_set_player_throttle_speed(int node);

// ---- Campaign, tech room, scores, mission end ----
void sexp_next_mission(int node);
void sexp_end_of_campaign();
void sexp_end_campaign(int node);
void sexp_red_alert();
void sexp_force_jump();
void sexp_end_mission(int node);
void sexp_allow_treason(int node);
void sexp_set_debriefing_toggled(int node);
void sexp_set_debriefing_persona(int node);
void sexp_player_use_ai(bool use);
void sexp_allow_ship_or_weapon(int node, bool ship);
void sexp_tech_add_ships(int node);
void sexp_tech_add_weapons(int node);
void sexp_tech_intel(int node, bool xstr, bool remove);
void sexp_tech_reset_to_default();
void sexp_change_player_score(int node);
void sexp_change_team_score(int node);
void sexp_grant_promotion();
void sexp_grant_medal(int node);

// ---- Subtitles, messages, personas ----
void sexp_clear_subtitles();
// The common sender of the message operators: priority "low", "normal" or
// "high"; the sender a ship, a wing, "#name" (special), "<any wingman>",
// "<any allied>" or "<none>".
void sexp_send_one_message(const char* name, const char* who_from, const char* priority, int group, int delay);
void sexp_send_message(int node);
void sexp_send_message_list(int node);
void sexp_send_random_message(int node);
void sexp_set_persona(int node);
void sexp_set_mission_mood(int node);
void sexp_builtin_messages(int node, bool enable);

// Client replays of records the host wrote.
void multi_sexp_set_persona_replay();
void multi_sexp_red_alert_replay();

// ---- Cargo and docking ----
void sexp_set_cargo(int node);
int sexp_is_cargo(int node);
void sexp_transfer_cargo(int node);
void sexp_exchange_cargo(int node);
void sexp_cargo_no_deplete(int node);
void sexp_jettison_cargo(int node, bool new_physics);
void sexp_set_docked(int node);

// ---- Environment, cameras, navigation ----
void sexp_set_skybox_orientation(int node);
void sexp_supernova_start(int node);
void sexp_supernova_stop();
void sexp_set_motion_debris_override(int node);
void sexp_set_post_effect(int node);
void sexp_reset_post_effects();
void sexp_set_camera(int node);
void sexp_set_camera_position(int node);
void sexp_set_camera_rotation(int node);
void sexp_set_camera_facing(int node);
void sexp_set_camera_facing_object(int node);
void sexp_set_camera_fov(int node);
void sexp_set_camera_host_or_target(int node, bool target);
void sexp_set_fov(int node);
void sexp_reset_fov();
void sexp_reset_camera(int node);
void sexp_set_time_compression(int node);
void sexp_reset_time_compression();
void sexp_set_camera_shudder(int node);
void sexp_lock_perspective(int node);
void sexp_cutscene_bars(int node, bool set);
void sexp_fade(int node, bool fade_in);
void sexp_set_jumpnode_color(int node);
void sexp_show_hide_jumpnode(int node, bool show);
void sexp_add_nav_ship(int node);
void sexp_del_nav(int node);
void sexp_nav_flag(int node, int flag, bool set);
void sexp_nav_carry(int node, bool set);
void sexp_nav_needslink(int node, bool set);
void sexp_use_autopilot(int node);
void sexp_use_nav_cinematics(int node);
void sexp_select_nav(int node);
void sexp_unselect_nav();

// The mission's scripted camera. Without reset: the camera in use while a
// scripted camera drives the view; otherwise (and always with reset) the
// "SEXP camera", made when it does not exist yet, becomes current. Null when
// none can be had.
class camera;
camera* sexp_get_set_camera(bool reset);
// The object (and the named subsystem's index, -1 for none) a camera host or
// target argument names; null when it names nothing.
class object;
object* sexp_camera_object_of_node(int node, int* subsystem);

// The screen fade the fade operators start: its start, colour and the state an
// instant fade leaves (0 faded in, 255 faded out).
struct sexp_screen_fade {
    int start_stamp = -1;
    int red = 0;
    int green = 0;
    int blue = 0;
    int state = 0;
    float seconds = 0.0f;
    bool fade_in = true;
};
extern sexp_screen_fade Sexp_screen_fade;

// Cutscene bars: shown, and sliding in or out over Sexp_cutscene_bar_seconds.
constexpr int CUB_CUTSCENE = 0x1;
constexpr int CUB_GRADUAL = 0x8000;
extern int Cutscene_bar_flags;
extern float Cutscene_bar_seconds;
// The perspective lock of lock-perspective.
extern bool Perspective_locked;
// The fade, the cutscene bars and the perspective lock back to their state at
// the start of a mission; part of the reset before a mission is loaded.
void sexp_screen_effects_reset();

// ---- Backgrounds, nebula, effects ----
void sexp_add_background_bitmap(int node, bool sun);
void sexp_remove_background_bitmap(int node, bool sun);
void sexp_change_background(int node);
void sexp_mission_set_nebula(int node);
void sexp_mission_set_subspace(int node);
void sexp_nebula_change_storm(int node);
void sexp_nebula_change_pattern(int node);
void sexp_nebula_toggle_poof(int node);
void sexp_warp_effect(int node);
void sexp_explosion_effect(int node);
void sexp_set_explosion_option(int node);

// The game sound an argument names: a name ("<none>": -1), or a number from a
// call or a variable looked up as a name. -1 for none.
int sexp_game_sound(int node);
