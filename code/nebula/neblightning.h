// Lightning storms of the full nebula: the bolt and storm types of
// "lightning.tbl", the pool of nodes bolts are built from, the bolt slots and
// the generation of a bolt as a jagged chain with side branches.
#pragma once

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <cstddef>
#include <vector>

constexpr std::size_t BOLT_TYPE_NONE = static_cast<std::size_t>(-1);
constexpr int MAX_BOLT_TYPES_PER_STORM = 10;
constexpr int MAX_LIGHTNING_NODES = 500;
constexpr int MAX_LIGHTNING_BOLTS = 10;

struct bolt_type {
    char name[NAME_LENGTH] = {};
    float b_scale = 0.0f;    // radius of a branch's random end, as a part of the bolt's length
    float b_shrink = 0.0f;   // how far a branch reaches towards that end
    float b_poly_pct = 0.0f; // width as a part of the length
    float b_add = 0.0f;
    float b_rand = 0.0f;     // chance that a subdivision of the main bolt grows a branch
    float b_noise = 0.0f;
    int b_lifetime = 0;      // milliseconds
    int b_strikes = 0;       // strikes over the lifetime
    float emp_intensity = 0.0f;
    float emp_time = 0.0f;
    int texture = -1;
    int glow = -1;
    float b_bright = 0.0f;
};

struct storm_type {
    char name[NAME_LENGTH] = {};
    int num_bolt_types = 0;
    std::size_t bolt_types[MAX_BOLT_TYPES_PER_STORM] = {};
    vec3d flavor = {};
    int min_freq = 0, max_freq = 0;
    int min_count = 0, max_count = 0;
};

extern std::vector<bolt_type> Bolt_types;
extern std::vector<storm_type> Storm_types;

struct lightning_node {
    vec3d pos = {};
    lightning_node* back = nullptr;
    lightning_node* forward = nullptr;
    lightning_node* branch = nullptr;
    lightning_node* next = nullptr; // the node's place in the free or used list
    lightning_node* prev = nullptr;
};

// Circular lists with head records of their own.
extern lightning_node Nebl_free_list;
extern lightning_node Nebl_used_list;
extern int Nebl_nodes_used;

struct lightning_bolt {
    lightning_node* head = nullptr;
    stamp next_strike = 0;
    ubyte used = 0;
    ubyte first_frame = 0;
    int type = -1;
    vec3d start = {};
    vec3d strike = {};
    vec3d midpoint = {};
    stamp delay = -1;
    int strikes_left = 0;
    float width = 0.0f;
};

extern lightning_bolt Nebl_bolt_slots[MAX_LIGHTNING_BOLTS];
extern int Nebl_bolts_made;

// What the bolt being generated works from.
extern vec3d Nebl_gen_start;
extern vec3d Nebl_gen_strike;
extern matrix Nebl_gen_orient;
extern float Nebl_gen_length;
extern bolt_type* Nebl_gen_type;

// Reads "lightning.tbl"; a parse error is logged and the types read so far
// stay. Puts every node on the free list and clears the bolt slots.
void nebula_lightning_parse_table();
// Every node back on the free list, every slot free.
void nebula_lightning_reset();

// Index of the bolt or storm type of exactly that name, BOLT_TYPE_NONE / -1
// when none has it.
std::size_t nebula_bolt_type_index(const char* name);
int nebula_storm_type_index(const char* name);

// Creates a bolt from start to strike in a full-nebula mission; nothing
// happens when every slot is used, the type is unknown or the pool runs out.
void nebula_bolt_create(int type, const vec3d* start, const vec3d* strike);

// Builds the chain of nodes between left and right; 1 on success, 0 when the
// pool ran out (every node taken is given back).
int nebula_bolt_generate(const vec3d* left, const vec3d* right, int depth, int max_depth, int branch,
    lightning_node** out_head, lightning_node** out_tail);

// A node off the free list, its links cleared; null (logged) when the pool
// is used up.
lightning_node* nebula_node_new();
void nebula_node_release(lightning_node* node);
// The node and everything reachable through its forward and branch links.
void nebula_node_release_tree(lightning_node* node);

// Looks the storm type of that name up; the program keeps no current storm,
// so the mission's storm name stays as the reader left it.
void nebula_storm_select(const char* name);
