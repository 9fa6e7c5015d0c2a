// Fireballs: explosions and warp effects drawn from the fireball types. So far
// the table of types with the unique ids by which other tables, missions and
// formulas name them, and live fireballs as objects that carry their type; no
// fireball table is read yet, so the table is empty, no name resolves and no
// fireball is made unless a caller fills the types.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

constexpr int MAX_FIREBALL_TYPES = 32;

struct fireball_class {
    char unique_id[NAME_LENGTH] = {}; // may be empty
};

// The first Num_fireball_types records are in use; a type is its index.
extern fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
extern int Num_fireball_types;

// Index of the fireball type of that name (without regard to case), -1 none.
int fireball_type_lookup(const char* name);

// Kind of a live fireball (fireball::fireball_render_type).
constexpr int FIREBALL_MEDIUM_EXPLOSION = 0;
constexpr int FIREBALL_LARGE_EXPLOSION = 1;
constexpr int FIREBALL_WARP_EFFECT = 2;

constexpr int MAX_FIREBALLS = 200;

// A live fireball, bound to an object of kind fireball whose instance is the
// record's index; objnum -1 marks a free record.
struct fireball {
    int objnum = -1;
    int fireball_info_index = -1;
    int fireball_render_type = FIREBALL_MEDIUM_EXPLOSION;
    int flags = 0;
};
extern fireball Fireballs[MAX_FIREBALLS];
extern int Num_fireballs;

class object;

// Frees every record; at the start of each mission.
void fireball_level_init();

// Makes a fireball of the type at pos, owned by parent_obj (-1 none), of
// radius size, turned as orient_override or else as its parent; with a
// velocity it moves. The warp arguments matter only for warp effects. The new
// object number, or -1 for a type outside the table, a full table or no free
// object.
int fireball_spawn(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size,
    bool reverse = false, const vec3d* velocity = nullptr, float warp_lifetime = 0.0f, int ship_class = -1,
    const matrix* orient_override = nullptr, int flags = 0, int warp_open_sound = -1, int warp_close_sound = -1,
    float warp_open_duration = -1.0f, float warp_close_duration = -1.0f);

// A random type of the ship class's explosion list, else of its ship type's
// list; -1 when both are empty.
int fireball_type_for_ship(int ship_class);
