// Support ships: which support ship of a team serves a ship asking for
// rearming, and whether the ship may ask at all. Main thread only.
#pragma once

class object;

// 0: the requester's team has no support ship; 1: *out is the nearest free
// one; 3: *out is the least busy one. So far the search knows no mission
// limits: the answers 2 (another may arrive) and 4 (none may) do not occur.
int ship_find_repair_ship(object* requester_objp, object** out = nullptr);
// Whether the requester may call for support. So far always true.
bool is_support_allowed(object* requester_objp, bool skip_availability = false);
