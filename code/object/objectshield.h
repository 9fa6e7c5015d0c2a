// Shield quadrants: reading, setting, totalling, balancing and hitting the
// strengths of an object's shield quadrants. With the default four, quadrant 0
// is the right side, 1 the front, 2 the rear and 3 the left, in the object's
// own frame; quadrant -1 means the hull. Only ships (and player starts) carry
// shield strength; objects with No_shields read as having none.
#pragma once

class object;

constexpr int DEFAULT_SHIELD_SECTIONS = 4;

float shield_get_quad(const object* objp, int quadrant_num);
// Clamped to [0, the quadrant maximum].
void shield_set_quad(object* objp, int quadrant_num, float strength);
void shield_add_quad(object* objp, int quadrant_num, float delta);
float shield_total_strength(const object* objp);
void shield_set_total_strength(object* objp, float strength);
// The ship's maximum shield strength over its quadrants; 0 for other kinds.
float shield_get_max_quad(const object* objp);
// With the shield recharge limit unless no_limit.
float shield_get_max_strength(const object* objp, bool no_limit = false);
void shield_set_max_strength(object* objp, float value);
// Returns the damage that passes through the quadrant.
float shield_absorb_damage(object* objp, int quadrant_num, float damage);
void shield_equalize(object* objp, float rate, float penalty);
// Moves strength from the other quadrants into one.
void shield_transfer(object* objp, int quadrant, float rate);
// quadrant -1 (or any outside the range) asks about the whole shield.
bool shield_is_up(const object* objp, int quadrant);
