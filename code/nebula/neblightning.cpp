/*
 * Reads the lightning table and builds bolts as trees of nodes from a fixed pool.
 * nebula_lightning_parse_table resets the pool and fills the bolt and storm types;
 * nebula_bolt_create then picks a free slot, sets the shared generation values and lets
 * nebula_bolt_generate halve the line from start to strike, shifting each midpoint at random.
 * Nodes move between a free and a used list, and a build that runs out gives back what it took. A
 * bolt's line runs along forward and back, with side arms hanging from branch.
 */
#include "nebula/neblightning.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/switches.h"
#include "math/random.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_msgs_objects.h"
#include "parse/parselo.h"

#include <cstdint>
#include <cstring>

std::vector<bolt_type> Bolt_types;
std::vector<storm_type> Storm_types;

// Heads of two circular lists that carry no bolt data themselves. An empty list is a head pointing
// at itself, a state that nebula_lightning_reset sets up, so it has to run before nodes are handed
// out.
lightning_node Nebl_free_list;
lightning_node Nebl_used_list;
// Matches the length of the used list: nebula_node_new raises it and nebula_node_release lowers
// it.
int Nebl_nodes_used = 0;

// A slot is free while its used field is 0.
lightning_bolt Nebl_bolt_slots[MAX_LIGHTNING_BOLTS];
int Nebl_bolts_made = 0;

// Working values for the one bolt being built. nebula_bolt_create fills them before it calls
// nebula_bolt_generate, which shapes the branches from them instead of passing them down the
// recursion.
vec3d Nebl_gen_start = {};
vec3d Nebl_gen_strike = {};
matrix Nebl_gen_orient = vmd_identity_matrix;
float Nebl_gen_length = 0.0f;
// Points into Bolt_types, so it holds only as long as that vector is not changed.
bolt_type* Nebl_gen_type = nullptr;

namespace {

// The nodes the two lists share out between them.
lightning_node Nebl_nodes[MAX_LIGHTNING_NODES];

// Main bolts are halved up to this depth, branches up to BRANCH_MAX_DEPTH.
constexpr int BOLT_MAX_DEPTH = 4;
constexpr int BRANCH_MAX_DEPTH = 2;
// Pieces shorter than this are not halved any more.
constexpr float MIN_SEGMENT_LENGTH = 0.3f;
// How far a midpoint may move, as a part of its piece's length.
constexpr float MID_DISPLACEMENT = 0.3f;
// A bolt whose two points coincide strikes this far along z.
constexpr float NULL_BOLT_LENGTH = 150.0f;

// The node must be on a list. Only its list links are cleared; back, forward and branch keep their
// values.
void list_unlink(lightning_node* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}

// The place just before the head is the end of a circular list. New nodes are taken from the
// front, so the node released longest ago is reused first.
void list_append(lightning_node* head, lightning_node* node)
{
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
}

void list_clear(lightning_node* head)
{
    head->next = head->prev = head;
}

void read_name(char* name)
{
    stuff_string(name, F_NAME, NAME_LENGTH);
}

// Reads the fields in a fixed order, since each token is required; a missing one ends the parse
// through an exception.
void read_bolt_type()
{
    bolt_type bolt;
    require_token("$Bolt:");
    read_name(bolt.name);
    require_token("+b_scale:");
    read_float_token(&bolt.b_scale);
    require_token("+b_shrink:");
    read_float_token(&bolt.b_shrink);
    require_token("+b_poly_pct:");
    read_float_token(&bolt.b_poly_pct);
    require_token("+b_rand:");
    read_float_token(&bolt.b_rand);
    require_token("+b_add:");
    read_float_token(&bolt.b_add);
    require_token("+b_strikes:");
    read_int_token(&bolt.b_strikes);
    require_token("+b_lifetime:");
    read_int_token(&bolt.b_lifetime);
    require_token("+b_noise:");
    read_float_token(&bolt.b_noise);
    require_token("+b_emp:");
    read_float_token(&bolt.emp_intensity);
    read_float_token(&bolt.emp_time);
    char image[NAME_LENGTH];
    require_token("+b_texture:");
    read_name(image);
    // The name is read either way to keep the parser in step; only the loading of the image
    // depends on Kest_running.
    if (!Kest_running) {
        bolt.texture = bm_load(image);
    }
    require_token("+b_glow:");
    read_name(image);
    if (!Kest_running) {
        bolt.glow = bm_load(image);
    }
    require_token("+b_bright:");
    read_float_token(&bolt.b_bright);
    // Stored only when complete, so a parse error part way through leaves no half-read type
    // behind.
    Bolt_types.push_back(bolt);
}

void read_storm_type()
{
    storm_type storm;
    require_token("$Storm:");
    read_name(storm.name);
    while (accept_token("+bolt:")) {
        char name[NAME_LENGTH];
        read_name(name);
        if (storm.num_bolt_types < MAX_BOLT_TYPES_PER_STORM) {
            // Names become indices at once, so the bolt types must already be read. An unknown
            // name is stored as BOLT_TYPE_NONE and still takes up a place.
            storm.bolt_types[storm.num_bolt_types] = nebula_bolt_type_index(name);
            ++storm.num_bolt_types;
        } else {
            // Surplus names are read and dropped, so the storm and the rest
            // of the file are kept.
            report_warning(LOCATION, "lightning.tbl\nStorm %s lists more than %d bolt types!\nSkipping %s.",
                storm.name, MAX_BOLT_TYPES_PER_STORM, name);
        }
    }
    require_token("+flavor:");
    read_float_token(&storm.flavor.x);
    read_float_token(&storm.flavor.y);
    read_float_token(&storm.flavor.z);
    require_token("+random_freq:");
    read_int_token(&storm.min_freq);
    read_int_token(&storm.max_freq);
    require_token("+random_count:");
    read_int_token(&storm.min_count);
    read_int_token(&storm.max_count);
    Storm_types.push_back(storm);
}

} // namespace

// Puts the whole pool back on the free list and empties the bolt slots. Bolts need not be released
// first, because each node is wiped and appended anew, whichever list it was on.
void nebula_lightning_reset()
{
    list_clear(&Nebl_free_list);
    list_clear(&Nebl_used_list);
    for (lightning_node& node : Nebl_nodes) {
        node = lightning_node();
        list_append(&Nebl_free_list, &node);
    }
    Nebl_nodes_used = 0;
    for (lightning_bolt& bolt : Nebl_bolt_slots) {
        bolt = lightning_bolt();
    }
}

void nebula_lightning_parse_table()
{
    // The reset comes before the types are cleared, so no bolt slot is left holding an index into
    // the old types.
    nebula_lightning_reset();
    Bolt_types.clear();
    Storm_types.clear();
    try {
        read_text_file("lightning.tbl", CF_TYPE_TABLES);
        reset_parse_position();

        // Bolts have to precede storms, because read_storm_type looks its bolt names up in
        // Bolt_types. After a parse error the types already stored stay.
        require_token("#Bolts begin");
        while (!check_token("#Bolts end")) {
            read_bolt_type();
        }
        require_token("#Bolts end");

        require_token("#Storms begin");
        while (!check_token("#Storms end")) {
            read_storm_type();
        }
        require_token("#Storms end");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "lightning.tbl", e.what());
    }
}

// Compares names exactly, including case; of two types with the same name the first is found.
std::size_t nebula_bolt_type_index(const char* name)
{
    for (std::size_t i = 0; i < Bolt_types.size(); ++i) {
        if (std::strcmp(Bolt_types[i].name, name) == 0) {
            return i;
        }
    }
    return BOLT_TYPE_NONE;
}

int nebula_storm_type_index(const char* name)
{
    for (std::size_t i = 0; i < Storm_types.size(); ++i) {
        if (std::strcmp(Storm_types[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void nebula_storm_select(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    (void)nebula_storm_type_index(name);
}

lightning_node* nebula_node_new()
{
    // Besides the count, this catches a list that was never set up (null) and one that is empty
    // (the head pointing at itself).
    if (Nebl_nodes_used >= MAX_LIGHTNING_NODES || Nebl_free_list.next == nullptr ||
        Nebl_free_list.next == &Nebl_free_list) {
        log_printf_category("lightning", "Out of lightning nodes!\n");
        return nullptr;
    }
    lightning_node* node = Nebl_free_list.next;
    list_unlink(node);
    // A released node keeps its old tree links, so they are cleared before it is used again.
    node->back = node->forward = node->branch = nullptr;
    list_append(&Nebl_used_list, node);
    ++Nebl_nodes_used;
    return node;
}

// Moves this one node only. Neighbours that still point at it through back, forward or branch are
// the caller's to mend. Null is accepted, but a node already released must not come here again, as
// the count would drop twice.
void nebula_node_release(lightning_node* node)
{
    if (node == nullptr) {
        return;
    }
    list_unlink(node);
    list_append(&Nebl_free_list, node);
    --Nebl_nodes_used;
}

// Walks the line in a loop and recurses only into branches. Trees from nebula_bolt_generate go one
// branch deep, so the recursion stays shallow. Null means an empty tree, which lets callers pass a
// branch that was never made.
void nebula_node_release_tree(lightning_node* node)
{
    while (node != nullptr) {
        lightning_node* next = node->forward;
        nebula_node_release_tree(node->branch);
        nebula_node_release(node);
        node = next;
    }
}

// Builds the stretch from left to right as a chain and hands back its two ends. Splitting happens
// at depths 0 to max_depth, so a long main bolt (4) ends as 2^5 = 32 pieces with 33 nodes and a
// long branch (2) as 8 pieces with 9. On success the caller owns the chain; on failure the result
// is 0, no nodes stay taken and the outputs are not written.
int nebula_bolt_generate(const vec3d* left, const vec3d* right, int depth, int max_depth, int branch,
    lightning_node** out_head, lightning_node** out_tail)
{
    const float len = vm_vec_dist(left, right);
    if (len <= 0.0f || len < MIN_SEGMENT_LENGTH || depth > max_depth) {
        lightning_node* first = nebula_node_new();
        if (first == nullptr) {
            return 0;
        }
        lightning_node* second = nebula_node_new();
        if (second == nullptr) {
            // Without this the first node would stay on the used list with nothing pointing at it.
            nebula_node_release(first);
            return 0;
        }
        first->pos = *left;
        second->pos = *right;
        first->forward = second;
        second->back = first;
        *out_head = first;
        *out_tail = second;
        return 1;
    }

    vec3d mid;
    vm_vec_avg(&mid, left, right);

    lightning_node* branch_head = nullptr;
    lightning_node* branch_tail = nullptr;
    // Rolled once per split of the main bolt, so b_rand is the chance at each midpoint. Branches
    // pass branch on as 1 and so never branch again.
    if (!branch && rand_float01() <= Nebl_gen_type->b_rand) {
        vec3d around;
        vm_vec_random_offset(&around, &Nebl_gen_strike, Nebl_gen_type->b_scale * Nebl_gen_length, &Nebl_gen_orient,
            false);
        vec3d reach;
        vm_vec_sub(&reach, &around, &mid);
        vec3d end;
        // The branch heads for a random point around the strike but covers only the b_shrink part
        // of the way: from z 100 towards z 200 with 0.5 it ends at z 150.
        vm_vec_scale_add(&end, &mid, &reach, Nebl_gen_type->b_shrink);
        if (!nebula_bolt_generate(&mid, &end, 0, BRANCH_MAX_DEPTH, 1, &branch_head, &branch_tail)) {
            // Nothing needs releasing here, because the failed call has already given its nodes
            // back.
            return 0;
        }
    }

    for (float* axis : {&mid.x, &mid.y, &mid.z}) {
        // u - 0.5 centres the shift on zero, so each axis moves by at most 0.15 of the length: 15
        // either way for a piece of 100. Halves are shorter, so the jags get finer with depth.
        const float u = static_cast<float>(rand_counted()) / static_cast<float>(KEST_RAND_MAX);
        *axis += (u - 0.5f) * len * MID_DISPLACEMENT;
    }

    lightning_node* left_head = nullptr;
    lightning_node* left_tail = nullptr;
    if (!nebula_bolt_generate(left, &mid, depth + 1, max_depth, branch, &left_head, &left_tail)) {
        nebula_node_release_tree(branch_head);
        return 0;
    }
    lightning_node* right_head = nullptr;
    lightning_node* right_tail = nullptr;
    if (!nebula_bolt_generate(&mid, right, depth + 1, max_depth, branch, &right_head, &right_tail)) {
        nebula_node_release_tree(branch_head);
        nebula_node_release_tree(left_head);
        return 0;
    }

    // The midpoint occurs once: the left half's tail stands in for the right
    // half's head.
    left_tail->forward = right_head->forward;
    // Turns the back link away from right_head, which is about to be released.
    if (left_tail->forward != nullptr) {
        left_tail->forward->back = left_tail;
    }
    // Nothing hangs from this node: branches are attached to midpoints, never to the end of a
    // chain. Each chain has at least two nodes, so right_tail is a different node and stays valid.
    nebula_node_release(right_head);
    left_tail->branch = branch_head;
    *out_head = left_head;
    *out_tail = right_tail;
    return 1;
}

// Fills a free slot and grows the bolt's tree. It does nothing outside a full nebula, with all
// slots taken or with an unknown type.
void nebula_bolt_create(int type, const vec3d* start, const vec3d* strike)
{
    if (!The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        return;
    }
    lightning_bolt* bolt = nullptr;
    for (lightning_bolt& slot : Nebl_bolt_slots) {
        if (slot.used == 0) {
            bolt = &slot;
            break;
        }
    }
    // The cast to unsigned turns a negative type into a huge number, so one comparison rejects
    // both ends of the range.
    if (bolt == nullptr || static_cast<std::size_t>(static_cast<unsigned int>(type)) >= Bolt_types.size()) {
        return;
    }
    bolt_type& bt = Bolt_types[static_cast<std::size_t>(type)];

    // The slot keeps the points as given; a strike moved below to avoid a zero length is seen only
    // in the generation values and the midpoint.
    bolt->start = *start;
    bolt->strike = *strike;
    bolt->type = type;
    bolt->strikes_left = bt.b_strikes;
    bolt->delay = -1;
    bolt->first_frame = 1;
    // Without strikes the whole lifetime passes before the next one.
    bolt->next_strike = stamp_from_now(bt.b_strikes > 0 ? bt.b_lifetime / bt.b_strikes : bt.b_lifetime);

    Nebl_gen_start = *start;
    Nebl_gen_strike = *strike;
    // Coinciding points would leave no direction to normalize. With both at the origin the strike
    // moves to z 150, giving length 150 and a midpoint at z 75.
    if (Nebl_gen_start.x == Nebl_gen_strike.x && Nebl_gen_start.y == Nebl_gen_strike.y &&
        Nebl_gen_start.z == Nebl_gen_strike.z) {
        Nebl_gen_strike.z += NULL_BOLT_LENGTH;
    }
    Nebl_gen_length = vm_vec_dist(&Nebl_gen_start, &Nebl_gen_strike);
    vm_vec_avg(&bolt->midpoint, &Nebl_gen_start, &Nebl_gen_strike);
    vec3d dir;
    vm_vec_sub(&dir, &Nebl_gen_strike, &Nebl_gen_start);
    vm_vec_normalize(&dir);
    vm_vector_2_matrix(&Nebl_gen_orient, &dir);
    Nebl_gen_type = &bt;

    lightning_node* tail = nullptr;
    bolt->head = nullptr;
    if (!nebula_bolt_generate(&Nebl_gen_start, &Nebl_gen_strike, 0, BOLT_MAX_DEPTH, 0, &bolt->head, &tail)) {
        // The slot was never marked used, so it stays free for the next bolt.
        bolt->head = nullptr;
        return;
    }
    ++Nebl_bolts_made;
    // Claimed only now that the tree exists, so the early returns above need not undo anything.
    bolt->used = 1;
    bolt->width = bt.b_poly_pct * Nebl_gen_length;
    // Only the type and the caller's two points are sent, not the random shape.
    if (MULTIPLAYER_MASTER) {
        multi_send_lightning_bolt(type, start, strike);
    }
}

// ---- Console commands ----

namespace {

// The debug commands work on the first type of the table itself, not on a copy, so their changes
// reach real bolts of that type. Null when the table gave none.
bolt_type* debug_bolt()
{
    return Bolt_types.empty() ? nullptr : &Bolt_types.front();
}

// One handler per field, chosen at compile time by the member pointer. The number is read before
// the check for a bolt type, so the argument is used up even when there is nothing to change.
template <float bolt_type::*Field>
void dc_bolt_float()
{
    const float value = console_read_float();
    if (bolt_type* bt = debug_bolt()) {
        bt->*Field = value;
    }
}

// The same for whole-number fields. Strikes and lifetime are read when a bolt is created, so the
// timing already set for an existing bolt does not change.
template <int bolt_type::*Field>
void dc_bolt_int()
{
    const int value = console_read_int();
    if (bolt_type* bt = debug_bolt()) {
        bt->*Field = value;
    }
}

void dc_b_list()
{
    const bolt_type* bt = debug_bolt();
    // With no bolt types loaded, nothing is printed, not even the heading.
    if (bt == nullptr) {
        return;
    }
    console_printf("Debug lightning bolt settings :\n");
    console_printf("b_scale : %f\n", static_cast<double>(bt->b_scale));
    console_printf("b_rand : %f\n", static_cast<double>(bt->b_rand));
    console_printf("b_shrink : %f\n", static_cast<double>(bt->b_shrink));
    console_printf("b_poly_pct : %f\n", static_cast<double>(bt->b_poly_pct));
    console_printf("b_add : %f\n", static_cast<double>(bt->b_add));
    console_printf("b_strikes : %d\n", bt->b_strikes);
    console_printf("b_noise : %f\n", static_cast<double>(bt->b_noise));
    console_printf("b_bright : %f\n", static_cast<double>(bt->b_bright));
    console_printf("b_lifetime : %d\n", bt->b_lifetime);
}

void dc_lightning_intensity()
{
    (void)console_read_float();
}

} // namespace

// Each command names the field it edits as a template argument, so a new float or int field needs
// only another line here.
console_command Nebl_dc_scale("b_scale", "Sets the scale factor for debug nebula bolts",
    dc_bolt_float<&bolt_type::b_scale>);
console_command Nebl_dc_rand("b_rand", "Sets the randomness factor for debug nebula bolts",
    dc_bolt_float<&bolt_type::b_rand>);
console_command Nebl_dc_shrink("b_shrink", "Sets the shrink factor for debug nebula bolts",
    dc_bolt_float<&bolt_type::b_shrink>);
console_command Nebl_dc_poly_pct("b_poly_pct", "Sets b_poly_pct", dc_bolt_float<&bolt_type::b_poly_pct>);
console_command Nebl_dc_add("b_add", "Sets b_add", dc_bolt_float<&bolt_type::b_add>);
console_command Nebl_dc_strikes("b_strikes", "Sets num_strikes", dc_bolt_int<&bolt_type::b_strikes>);
console_command Nebl_dc_noise("b_noise", "Sets noise factor", dc_bolt_float<&bolt_type::b_noise>);
console_command Nebl_dc_bright("b_bright", "Sets brightness factor", dc_bolt_float<&bolt_type::b_bright>);
console_command Nebl_dc_lifetime("b_lifetime", "Sets lifetime duration", dc_bolt_int<&bolt_type::b_lifetime>);
console_command Nebl_dc_list("b_list", "Displays status of debug lightning commands", dc_b_list);
console_command Nebl_dc_intensity("lightning_intensity",
    "Sets lightning intensity between 0.0 and 1.0 (Default is 0.6667)", dc_lightning_intensity);
