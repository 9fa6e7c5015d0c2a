// Ship, wing, class and ship type lookups by name, and the small queries on
// ships and classes that many modules share. Every lookup answers -1 (or
// null) when nothing matches. Main thread only.
#pragma once

#include "ship/ship_instance.h"

class object;
class ship_info;

// Wing indices of the standard wing names (the names themselves are the
// mission's lists); -1 where no wing has the name.
constexpr int MAX_STARTING_WING_SLOTS = 3;
constexpr int MAX_SQUADRON_WING_SLOTS = 5;
constexpr int MAX_TVT_WING_SLOTS = 2;
extern int Starting_wings[MAX_STARTING_WING_SLOTS];
extern int Squadron_wings[MAX_SQUADRON_WING_SLOTS];
extern int TVT_wings[MAX_TVT_WING_SLOTS];
// The standard names ("Alpha", "Beta", ...) back, every index -1.
void ship_wing_lists_reset();

// ---- Names ----

// Among records whose object is a ship (or also a player start).
int ship_name_lookup(const char* name, bool include_player_starts = false);
// A ship of the mission's ship object list drawn at random (its record
// index), -1 when there is none.
int ship_pick_random();
// Among the first Num_wings wings.
int wing_lookup(const char* name);
int ship_starting_wing_lookup(const char* wing_name);
int ship_squadron_wing_lookup(const char* wing_name);
int ship_tvt_wing_lookup(const char* wing_name);
// In the editor every slot with waves; in a mission the first Num_wings with
// waves (ignore_count) or present ships.
int wing_name_lookup(const char* name, bool ignore_count = false);
// The class of exactly that name.
int ship_info_lookup_sub(const char* token);
int default_player_ship_class();
// Ships in the mission (nodes of the ship object list).
int ship_count();
int ship_index_by_signature(int signature);

// ---- Queries ----

bool object_tagged(const object* objp);
// The fraction of one quadrant's share of the maximum shield; not clamped.
float ship_quadrant_shield_strength(const object* hit_objp, int quadrant_num);
int ship_class_type(const ship* shipp);
int ship_class_type_of(int ship_class);
int ship_type_of_ship(int shipnum);
// Sort key of a class by kind, smaller first.
int ship_class_priority(int ship_class);
int ship_class_default_orders(const ship_info* sip);
bool ship_class_has_weapon_energy(const ship* shipp);
bool ship_class_can_move(const ship* shipp);
const char* ship_display_name(const ship* shipp);

// A fighter, bomber, support ship or escape pod.
bool ship_class_is_small(const ship_info* sip);
bool ship_class_is_large(const ship_info* sip);
bool ship_class_is_big(const ship_info* sip);
bool ship_class_is_big_or_huge(const ship_info* sip);
bool ship_class_is_vessel(const ship_info* sip);
