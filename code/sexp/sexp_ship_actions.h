// Operators that act on ships: creating ships and weapons, destroying and
// tagging ships, the shown class name and callsign, the flag operators and
// alter-ship-flag, subsystem strength and flags, guardians, and turret,
// weapon, energy and collision-group settings. Each operator takes the node of
// its first argument. The replay functions repeat on a multiplayer client what
// the host's operator recorded; each reads the current record of
// Current_sexp_network_packet.
#pragma once

struct OSWPT;
class ship;
class ship_subsys;
struct polygon_model;

// "None" of each flag family, as it travels in the records.
constexpr int SEXP_OBJECT_FLAG_NONE = 22;
constexpr int SEXP_SHIP_FLAG_NONE = 76;
constexpr int SEXP_PARSE_FLAG_NONE = 60;
constexpr int SEXP_AI_FLAG_NONE = 27;

// ---- Creation, destruction and identity ----
int sexp_ship_create(int node);
int sexp_weapon_create(int node);
int sexp_kamikaze(int node);
// One worker for ship-change-alt-name (alt_name) and ship-change-callsign.
int sexp_ship_change_name(int node, bool alt_name);
int sexp_self_destruct(int node);
int sexp_destroy_instantly(int node);
int sexp_ship_vanish(int node);
int sexp_ship_tag(int node);
int sexp_ship_untag(int node);

void multi_sexp_ship_change_name_replay(bool alt_name);
void multi_sexp_destroy_instantly_replay();

// ---- Ship flags ----
// Sets (or clears) the flags (family "none" for none) on the ships the
// arguments from node on name (only node when not process_all), present ships
// and ships still to arrive; sends the ship-flag record when asked on a host.
void sexp_deal_with_ship_flag(int node, bool process_all, int object_flag, int ship_flag, int parse_flag, bool set,
    bool send);
int sexp_ship_flag_operator(int node, int object_flag, int ship_flag, int parse_flag, bool send, bool set);
int sexp_ships_visible(int node, bool visible);
int sexp_ships_stealthy(int node, bool stealthy);
int sexp_friendly_stealth_invisible(int node, bool invisible);
int sexp_ships_targetable_as_bomb(int node, bool targetable);
int sexp_turret_protect_ships(int node, bool protect);
int sexp_scramble_messages(int node, bool scramble);
int sexp_set_subspace_drive(int node);
void multi_sexp_deal_with_ship_flag();

// ---- alter-ship-flag ----
void sexp_alter_ship_flag_target(const OSWPT& target, bool future_ships, int object_flag, int ship_flag,
    int parse_flag, int ai_flag, bool set);
int sexp_alter_ship_flag(int node);
int sexp_are_ship_flags_set(int node);
void multi_sexp_alter_ship_flag();

// ---- Subsystem strength, flags and guardians ----
// Gives the subsystem the hits of exactly one of the percents (the others
// null): assigned, raised by the repair or lowered by the sabotage; destroys
// a subsystem brought to 0 and revives a destroyed one, with its blown-off
// submodels (repair_submodel) and a destroyed parent subsystem
// (repair_ancestors). model: the ship's model, or null to look it up.
void subsystem_set_strength_percent(ship* shipp, ship_subsys* ss, polygon_model* model, const float* assign_percent,
    const float* repair_percent, const float* sabotage_percent, bool repair_submodel, bool repair_ancestors);
int sexp_destroy_subsys_instantly(int node);
int sexp_set_subsystem_strength(int node);
int sexp_repair_subsystem(int node);
int sexp_sabotage_subsystem(int node);
// Flags 1 and 2 take set; the others read it from the boolean after the ship.
void sexp_ship_deal_with_subsystem_flag(int node, int flag, bool send, bool set);
// set_mode: 1 set, 0 clear, -1 from the boolean after the ship.
int sexp_subsystem_flag_operator(int node, int flag, bool send, int set_mode);
int sexp_ship_guardian(int node, bool guardian);
int sexp_ship_guardian_threshold(int node);
int sexp_ship_subsys_guardian_threshold(int node);

void multi_sexp_destroy_subsys_instantly_replay();
void multi_sexp_subsystem_flag_replay(int flag);
