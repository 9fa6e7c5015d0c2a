// Training operators that queue training messages, ask which orders the
// player gave, run the numbered checks written for particular training
// missions and test what lies ahead of the player or of a ship; with the
// client replays of the training operators' records. Main thread only.
#pragma once

// The weapon class that special check 1 watches for: the weakened
// interceptor missile the training missions fire at the freighter.
extern const char* const Training_missile_class_name;

int sexp_training_msg(int node);
int sexp_query_orders(int node);
int sexp_facing(int node);
int sexp_facing_waypoint(int node);
int sexp_is_facing(int node);

// The cosine a forward cone of angle degrees starts at: the angle's
// remainder by 360 (keeping the angle's sign) as radians.
float sexp_facing_threshold(int angle);

// Client replays: each reads the record its operator wrote on the host.
void multi_sexp_ignore_key_replay();
void multi_sexp_training_msg_replay();
void multi_sexp_flash_hud_gauge_replay();
