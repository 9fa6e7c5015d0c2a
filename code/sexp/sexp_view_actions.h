// Operators of views and cut-scenes: box and presence tests, team colours,
// ship shader effects, artillery strikes, jump node names and models, and
// subtitles; and the client replays of the records these and the camera,
// fade, bar, jump node and subtitle operators write. The operators take the
// node of their first argument (-1 when there is none); a replay reads the
// record being received in Current_sexp_network_packet.
#pragma once

// ---- Ships, objects and the view ----
int sexp_is_in_box(int node);
int sexp_is_in_mission(int node);
void sexp_change_team_color(int node);
// Index into Ship_effects of the first effect with the name (without case), -1 for none.
int sexp_ship_effect_index(const char* name);
void sexp_ship_effect(int node);
void sexp_call_ssm_strike(int node);

// ---- Jump nodes ----
void sexp_set_jumpnode_name(int node);
void sexp_set_jumpnode_model(int node);

// ---- Subtitles ----
void sexp_show_subtitle(int node);
void sexp_show_subtitle_text(int node);
void sexp_show_subtitle_image(int node);

// ---- Client replays ----
void multi_sexp_change_team_color();
void multi_sexp_set_jumpnode_name();
void multi_sexp_set_jumpnode_color();
void multi_sexp_set_jumpnode_model();
void multi_sexp_show_hide_jumpnode(bool show);
void multi_sexp_show_subtitle_text();
void multi_sexp_show_subtitle_image();
void multi_sexp_clear_subtitles();
void multi_sexp_set_camera_position();
void multi_sexp_set_camera_facing();
void multi_sexp_set_camera_facing_object();
void multi_sexp_set_camera_rotation();
void multi_sexp_set_camera_fov();
void multi_sexp_set_camera_target();
void multi_sexp_reset_camera();
void multi_sexp_set_fov();
void multi_sexp_reset_fov();
void multi_sexp_fade(bool fade_in);
void multi_sexp_cutscene_bars(bool set);
// set-camera-shudder and set-time-compression: the items are read and dropped.
void multi_sexp_ignore_items();
