// Operators on the player's HUD: switching it and single gauges on and off,
// feeding text, numbers, frames, positions and colours to custom gauges, the
// warp-out gauge, the message gauges and the targeting range. Each takes the
// node of its first argument (-1 when there is none).
#pragma once

void sexp_hud_disable(int node);
void sexp_hud_disable_except_messages(int node);
void sexp_hud_set_max_targeting_range(int node);
void sexp_hud_display_gauge(int node);
// hud-set-custom-gauge-active (names after the condition) and
// hud-gauge-set-active (one name, then the condition).
void sexp_hud_set_custom_gauge_active(int node, bool name_first);
// hud-set-retail-gauge-active (type names after the condition) and
// hud-activate-gauge-type (one type name, then the condition).
void sexp_hud_set_retail_gauge_active(int node, bool name_first);
void sexp_hud_set_text(int node);
void sexp_hud_set_text_num(int node);
void sexp_hud_set_message(int node);
void sexp_hud_set_directive(int node);
void sexp_hud_set_frame(int node);
void sexp_hud_set_coords(int node);
void sexp_hud_set_color(int node);
void sexp_hud_clear_messages();

// The gauge type a name gives (without regard to case), -1 for none.
int hud_gauge_type_by_name(const char* name);

// Client replays of records the host wrote (the last: a record no host writes).
void multi_sexp_hud_disable_replay();
void multi_sexp_hud_disable_except_messages_replay();
void multi_sexp_hud_set_max_targeting_range_replay();
void multi_sexp_hud_display_gauge_replay();
