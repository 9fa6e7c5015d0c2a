/*
 * Turns argument nodes into numbers, ship records, wings, players, targets, angles and vectors. An
 * atom reader asks the node's cache record first, then follows the placeholder and asks the record
 * of the node it stands for, and goes to the text last, storing what it found when the node's
 * meaning is fixed. The cursor readers rest on sexp_eval_number, which sends atoms to
 * sexp_atom_number and calls to eval_sexp; they move the caller's node forward, so several can run
 * in turn over one argument list. A target is tried as ship, wing, waypoint and team, in that
 * order.
 */
#include "sexp/sexp_argument_readers.h"

#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_local.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The argument node that the placeholder stands for, while there is one. A
// generated argument (-1) keeps the placeholder, whose text is that argument.
int follow_placeholder(int node)
{
    if (!sexp_node_in_range(node)) {
        return node;
    }
    // After one step node equals the last replacement's second, so the final comparison ends the
    // loop. It also stops a replacement that is itself a placeholder from being followed for ever.
    while ((Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER) && !Argument_replacements.empty() &&
           Argument_replacements.back().second >= 0 && Argument_replacements.back().second != node) {
        node = Argument_replacements.back().second;
    }
    return node;
}

// The node must be in range, as that isn't checked here. A record kept on a placeholder would go
// on answering for an earlier argument once the replacement changes, and one on a variable
// reference would hide a new value.
bool sexp_node_may_cache(int node)
{
    return !(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF) && !(Sexp_nodes[node].flags & SEXP_NODE_ARG_PLACEHOLDER);
}

// The node owns its record, so the old one is deleted and a pointer to it taken earlier must not
// be used after this call. The caller checks sexp_node_may_cache first and then fills in the field
// that belongs to the kind.
sexp_node_cache* cache_node(int node, int kind)
{
    sexp_node_cache* cache = new sexp_node_cache;
    cache->kind = kind;
    delete Sexp_nodes[node].cache;
    Sexp_nodes[node].cache = cache;
    return cache;
}

// Atoms keep an index and not a pointer, so it is tested against the present size of the registry
// at each use.
ship_registry_record* registry_record_at(int index)
{
    if (index < 0 || index >= static_cast<int>(Ship_registry_entries.size())) {
        return nullptr;
    }
    return &Ship_registry_entries[index];
}

// The index is the distance from the start of Objects, so a non-null objp must point into that
// array.
int object_index(const object* objp)
{
    return objp == nullptr ? -1 : static_cast<int>(objp - Objects);
}

// The status is read anew at each resolve, so a ship cached on its atom before arrival is still
// classed correctly once it is present or has exited. The name is borrowed from the record, which
// must outlive the target.
void resolve_ship_entry(OSWPT* oswpt, ship_registry_record* entry)
{
    oswpt->name = entry->name;
    oswpt->ship_entry = entry;
    oswpt->objp = entry->objp;
    switch (entry->status) {
    case Registry_not_arrived:
        oswpt->type = OSWPT_TYPE_PARSE_OBJECT;
        break;
    case Registry_present:
        oswpt->type = OSWPT_TYPE_SHIP;
        break;
    case Registry_exited:
        oswpt->type = OSWPT_TYPE_EXITED;
        break;
    default:
        Assertion(false, "Unhandled ship status!");
        break;
    }
}

void resolve_wing(OSWPT* oswpt, wing* wingp)
{
    oswpt->name = wingp->name;
    oswpt->wingp = wingp;
    // Tested before the count, so that a wing that is gone and has no ships left is reported as
    // exited and not as merely absent.
    if (wingp->flags & WF_WING_GONE) {
        oswpt->type = OSWPT_TYPE_EXITED;
        return;
    }
    if (wingp->current_count <= 0) {
        oswpt->type = OSWPT_TYPE_WING_NOT_PRESENT;
        return;
    }
    oswpt->type = OSWPT_TYPE_WING;

    // The mission file gives the leader's place; a place outside the list or
    // an empty one falls back to the first ship.
    int leader = -1;
    if (wingp->special_ship >= 0 && wingp->special_ship < MAX_SHIPS_PER_WING) {
        leader = wingp->ship_index[wingp->special_ship];
    }
    if (leader < 0 || leader >= MAX_SHIPS) {
        leader = wingp->ship_index[0];
        // Without a usable first ship the target stays an OSWPT_TYPE_WING with a null objp, so
        // users of the target have to test the pointer as well as the type.
        if (leader < 0 || leader >= MAX_SHIPS) {
            return;
        }
        report_warning(LOCATION, "Substituting ship '%s' at index 0 for nonexistent wing leader at index %d!",
            Ships[leader].ship_name, wingp->special_ship);
    }
    const int objnum = Ships[leader].objnum;
    if (objnum >= 0 && objnum < MAX_OBJECTS) {
        oswpt->objp = &Objects[objnum];
    }
}

void resolve_text(OSWPT* oswpt, const char* text)
{
    // The type stays OSWPT_TYPE_NONE, which sexp_resolve_target has set beforehand.
    if (stricmp_ascii(text, "<none>") == 0) {
        return;
    }
    // A text with a colon that names no waypoint, or one whose object number is out of range,
    // isn't rejected here but goes on to the team tests.
    if (std::strchr(text, ':') != nullptr) {
        if (waypoint* wpt = waypoint_by_path_and_number(text)) {
            const int objnum = wpt->get_objnum();
            if (objnum >= 0 && objnum < MAX_OBJECTS) {
                oswpt->type = OSWPT_TYPE_WAYPOINT;
                oswpt->waypointp = wpt;
                oswpt->objp = &Objects[objnum];
                return;
            }
        }
    }
    // For a team called Friendly, "<any friendly>" gives OSWPT_TYPE_SHIP_ON_TEAM, while plain
    // "friendly" fails this test and gives OSWPT_TYPE_WHOLE_TEAM below.
    int team = team_from_any_team_text(text);
    if (team >= 0) {
        oswpt->type = OSWPT_TYPE_SHIP_ON_TEAM;
        oswpt->team = team;
        return;
    }
    team = iff_index_by_name(text);
    if (team >= 0) {
        oswpt->type = OSWPT_TYPE_WHOLE_TEAM;
        oswpt->team = team;
    }
}

} // namespace

// Clearing the pointer after the delete makes a second release harmless and lets the readers look
// the text up again.
void sexp_node_cache_release(int node)
{
    if (!sexp_node_in_range(node)) {
        return;
    }
    delete Sexp_nodes[node].cache;
    Sexp_nodes[node].cache = nullptr;
}

int node_variable_index(int node)
{
    if (!sexp_node_in_range(node)) {
        return -1;
    }
    if (Sexp_nodes[node].cached_variable_index >= 0) {
        return Sexp_nodes[node].cached_variable_index;
    }
    if (!(Sexp_nodes[node].type & SEXP_FLAG_VARIABLE_REF)) {
        return -1;
    }
    Assertion(Sexp_nodes[node].first == -1, "Sexp_nodes[node].first == -1");

    // While Kest_running is set the text is taken as the variable's name, and the index found
    // isn't stored on the node.
    if (Kest_running) {
        return get_index_sexp_variable_name(Sexp_nodes[node].text);
    }

    // In the game the text is the index the reader looked up.
    char* end = nullptr;
    const long index = std::strtol(Sexp_nodes[node].text, &end, 10);
    // The whole text must be a number: "7" gives 7 if variable 7 is set, while "7x" and an index
    // past the table give -1. A failure isn't cached, so a later call tries again.
    if (end == Sexp_nodes[node].text || *end != '\0' || index < 0 || index >= MAX_SEXP_VARIABLES ||
        !(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
        return -1;
    }
    Sexp_nodes[node].cached_variable_index = static_cast<int>(index);
    return static_cast<int>(index);
}

int sexp_eval_number(int node, bool& is_nan, bool& is_nan_forever)
{
    is_nan = false;
    is_nan_forever = false;
    if (sexp_argument_missing(node)) {
        return 0;
    }
    // A node with no child list is an atom; this includes the placeholder, which sexp_atom_number
    // follows.
    if (Sexp_nodes[node].first == -1) {
        return sexp_atom_number(node);
    }
    const int result = eval_sexp(node);
    // The markers are looked for in the node's stored value, so eval_sexp has to run first. The 0
    // returned with a flag set looks like an ordinary 0, so callers that care must test the flags.
    if (Sexp_nodes[node].value == SEXP_NAN) {
        is_nan = true;
        return 0;
    }
    if (Sexp_nodes[node].value == SEXP_NAN_FOREVER) {
        is_nan_forever = true;
        return 0;
    }
    return result;
}

int sexp_follow_placeholder(int node)
{
    return follow_placeholder(node);
}

// A record of another kind on the same atom is replaced by the number.
void sexp_cache_number(int node, int number)
{
    if (sexp_node_in_range(node) && sexp_node_may_cache(node)) {
        cache_node(node, SEXP_CACHE_NUMBER)->number = number;
    }
}

int sexp_atom_number(int node)
{
    Assertion(!Kest_running, "This function relies on SEXP caching which is not set up to work in KEST!");
    if (sexp_argument_missing(node)) {
        return 0;
    }

    // Any record settles the answer: one of the ship or wing kind gives 0 without the text being
    // read.
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_NUMBER ? cache->number : 0;
    }
    node = follow_placeholder(node);
    // The node reached through the placeholder may hold a record from an earlier read, though the
    // placeholder itself never gets one.
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_NUMBER ? cache->number : 0;
    }

    // The conversion stops at the first character that doesn't fit, so "12abc" gives 12 and "abc"
    // gives 0.
    const int number = static_cast<int>(std::strtol(CTEXT(node), nullptr, 10));
    if (sexp_node_may_cache(node)) {
        cache_node(node, SEXP_CACHE_NUMBER)->number = number;
    }
    return number;
}

bool sexp_atom_is_number(int node)
{
    Assertion(!Kest_running, "This function relies on SEXP caching which is not set up to work in KEST!");
    if (sexp_argument_missing(node)) {
        return false;
    }

    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        // Unlike in sexp_atom_number, a ship or wing record settles nothing here, and the text is
        // still tested.
        if (cache->kind == SEXP_CACHE_NUMBER) {
            return true;
        }
    }
    node = follow_placeholder(node);
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        if (cache->kind == SEXP_CACHE_NUMBER) {
            return true;
        }
    }
    return is_integer_text(CTEXT(node));
}

ship_registry_record* sexp_ship_entry(int node)
{
    if (sexp_argument_missing(node)) {
        return nullptr;
    }
    // An atom already cached as a number or a wing gives null here without a lookup by name.
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_SHIP_ENTRY ? registry_record_at(cache->index) : nullptr;
    }
    node = follow_placeholder(node);
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_SHIP_ENTRY ? registry_record_at(cache->index) : nullptr;
    }

    const auto found = Ship_registry_map.find(CTEXT(node));
    if (found == Ship_registry_map.end()) {
        return nullptr;
    }
    ship_registry_record* entry = registry_record_at(found->second);
    // Nothing is stored when the name isn't found, so a ship registered later can still be found
    // through the same atom.
    if (entry != nullptr && sexp_node_may_cache(node)) {
        cache_node(node, SEXP_CACHE_SHIP_ENTRY)->index = found->second;
    }
    return entry;
}

wing* sexp_wing(int node)
{
    if (sexp_argument_missing(node)) {
        return nullptr;
    }
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_WING ? cache->wing_ptr : nullptr;
    }
    node = follow_placeholder(node);
    if (const sexp_node_cache* cache = Sexp_nodes[node].cache) {
        return cache->kind == SEXP_CACHE_WING ? cache->wing_ptr : nullptr;
    }

    const int wingnum = wing_lookup(CTEXT(node));
    if (wingnum < 0) {
        return nullptr;
    }
    // The wing is kept as a pointer into Wings, with no range test when it is read back, so the
    // elements of Wings must stay in place while atoms hold records.
    if (sexp_node_may_cache(node)) {
        cache_node(node, SEXP_CACHE_WING)->wing_ptr = &Wings[wingnum];
    }
    return &Wings[wingnum];
}

player* sexp_player_from_ship_node(int node, bool include_arriving, int* player_slot)
{
    // The slot is set before the lookup, so the caller gets a defined value even when the node
    // names no ship.
    if (player_slot != nullptr) {
        *player_slot = -1;
    }
    const ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr) {
        return nullptr;
    }
    return sexp_player_from_ship_entry(entry, include_arriving, player_slot);
}

player* sexp_player_from_ship_entry(const ship_registry_record* ship_entry, bool include_arriving, int* player_slot)
{
    Assertion(ship_entry != nullptr, "ship_entry cannot be null!");
    if (player_slot != nullptr) {
        *player_slot = -1;
    }
    if (ship_entry == nullptr) {
        return nullptr;
    }

    // In single player the ship must be the player's own object. The slot stays -1 even when a
    // player is returned, and include_arriving has no effect. The null test on objp keeps a ship
    // without an object from matching a null Player_obj.
    if (!(Game_mode & GM_MULTIPLAYER)) {
        if (Player != nullptr && ship_entry->objp != nullptr && ship_entry->objp == Player_obj) {
            return Player;
        }
        return nullptr;
    }

    int slot = -1;
    if (ship_entry->objp != nullptr) {
        slot = net_player_index_for_object(object_index(ship_entry->objp));
    }
    // The parse object is asked only when the ship's object gave no player, so a player found
    // flying a present ship takes precedence.
    if (slot < 0 && include_arriving) {
        slot = find_player_by_parse_object(ship_entry->p_objp);
    }
    if (slot < 0 || slot >= MAX_PLAYERS) {
        return nullptr;
    }
    if (player_slot != nullptr) {
        *player_slot = slot;
    }
    return Net_players[slot].m_player;
}

namespace {

// Integers from the cursor into the outputs, each present one through the
// conversion (none: as read), a missing one default_value; the flags of the
// numbers are merged into those given.
int eval_ints(int* node, int* const* outs, int count, bool* is_nan, bool* is_nan_forever, int (*conversion)(int),
    int default_value)
{
    int present = 0;
    for (int i = 0; i < count; ++i) {
        // The default is stored as it is, without the conversion. With two arguments left and
        // three outputs, the third gets default_value and the result is 2.
        if (*node < 0) {
            *outs[i] = default_value;
            continue;
        }
        bool nan = false;
        bool nan_forever = false;
        // A number that is not a number arrives as 0 and still goes through the conversion, so the
        // output is always written.
        const int number = sexp_eval_number(*node, nan, nan_forever);
        *outs[i] = conversion != nullptr ? conversion(number) : number;
        *is_nan = *is_nan || nan;
        *is_nan_forever = *is_nan_forever || nan_forever;
        *node = Sexp_nodes[*node].rest;
        ++present;
    }
    return present;
}

} // namespace

// The default comes before the conversion in this parameter list, but after it in eval_int_pair
// and eval_int_quad.
int eval_int_triple(int* node, int* x, int* y, int* z, bool* is_nan, bool* is_nan_forever, int default_value,
    int (*conversion)(int))
{
    int* const outs[] = {x, y, z};
    return eval_ints(node, outs, 3, is_nan, is_nan_forever, conversion, default_value);
}

int eval_int_pair(int* node, int* x, int* y, bool* is_nan, bool* is_nan_forever, int (*conversion)(int),
    int default_value)
{
    int* const outs[] = {x, y};
    return eval_ints(node, outs, 2, is_nan, is_nan_forever, conversion, default_value);
}

namespace {

// Three floats; a missing one gets *default_value, or keeps its value when
// there is no default.
int eval_floats3(int* node, float* const* outs, bool* is_nan, bool* is_nan_forever, float (*conversion)(int),
    const float* default_value)
{
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        float* const out = outs[i];
        // The cursor is below zero once the list has run out, so this output and those after it
        // count as missing.
        if (*node < 0) {
            if (default_value != nullptr) {
                *out = *default_value;
            }
            continue;
        }
        bool nan = false;
        bool nan_forever = false;
        // Arguments are evaluated as integers and turned into floats afterwards, so a fraction can
        // come only from the conversion.
        const int number = sexp_eval_number(*node, nan, nan_forever);
        *out = conversion != nullptr ? conversion(number) : static_cast<float>(number);
        *is_nan = *is_nan || nan;
        *is_nan_forever = *is_nan_forever || nan_forever;
        *node = Sexp_nodes[*node].rest;
        ++count;
    }
    return count;
}

} // namespace

// Outputs without an argument are left untouched, so the caller must give them a value beforehand,
// as sexp_eval_vector does.
int eval_number_triple(int* node, float* x, float* y, float* z, bool* is_nan, bool* is_nan_forever)
{
    float* const outs[] = {x, y, z};
    return eval_floats3(node, outs, is_nan, is_nan_forever, nullptr, nullptr);
}

int eval_number_triple(int* node, float* x, float* y, float* z, bool* is_nan, bool* is_nan_forever,
    float (*conversion)(int), float default_value)
{
    float* const outs[] = {x, y, z};
    return eval_floats3(node, outs, is_nan, is_nan_forever, conversion, &default_value);
}

// Here the flags are cleared on entry, unlike in the pointer versions above, which add to what the
// caller passes. Calling this repeatedly with the same flags would therefore lose an earlier
// result.
int sexp_eval_next_number(int& node, bool& is_nan, bool& is_nan_forever, int& number)
{
    is_nan = false;
    is_nan_forever = false;
    if (node < 0) {
        number = 0;
        return 0;
    }
    number = sexp_eval_number(node, is_nan, is_nan_forever);
    // The step is taken from the caller's own node and not from the one a placeholder stands for,
    // so reading continues in the operator's own argument list.
    node = Sexp_nodes[node].rest;
    return 1;
}

namespace {

// Numbers one after another into the outputs, the flags of all merged.
int sexp_eval_numbers(int& node, bool& is_nan, bool& is_nan_forever, int* const* outs, int count)
{
    is_nan = false;
    is_nan_forever = false;
    int present = 0;
    for (int i = 0; i < count; ++i) {
        // Each number needs flags of its own, because sexp_eval_next_number clears the ones it is
        // given; they are merged afterwards.
        bool nan = false;
        bool nan_forever = false;
        present += sexp_eval_next_number(node, nan, nan_forever, *outs[i]);
        is_nan = is_nan || nan;
        is_nan_forever = is_nan_forever || nan_forever;
    }
    return present;
}

} // namespace

int sexp_eval_two_numbers(int& node, bool& is_nan, bool& is_nan_forever, int& first, int& second)
{
    int* const outs[] = {&first, &second};
    return sexp_eval_numbers(node, is_nan, is_nan_forever, outs, 2);
}

int sexp_eval_three_numbers(int& node, bool& is_nan, bool& is_nan_forever, int& first, int& second, int& third)
{
    int* const outs[] = {&first, &second, &third};
    return sexp_eval_numbers(node, is_nan, is_nan_forever, outs, 3);
}

int sexp_eval_next_float(int& node, bool& is_nan, bool& is_nan_forever, float& number)
{
    int integer = 0;
    const int count = sexp_eval_next_number(node, is_nan, is_nan_forever, integer);
    number = static_cast<float>(integer);
    return count;
}

// The numbers pass through integers, so whole values are what arrives, and a missing one becomes
// 0.0.
int sexp_eval_two_floats(int& node, bool& is_nan, bool& is_nan_forever, float& first, float& second)
{
    int numbers[2] = {0, 0};
    const int count = sexp_eval_two_numbers(node, is_nan, is_nan_forever, numbers[0], numbers[1]);
    first = static_cast<float>(numbers[0]);
    second = static_cast<float>(numbers[1]);
    return count;
}

int sexp_eval_three_floats(int& node, bool& is_nan, bool& is_nan_forever, float& first, float& second, float& third)
{
    int numbers[3] = {0, 0, 0};
    const int count = sexp_eval_three_numbers(node, is_nan, is_nan_forever, numbers[0], numbers[1], numbers[2]);
    first = static_cast<float>(numbers[0]);
    second = static_cast<float>(numbers[1]);
    third = static_cast<float>(numbers[2]);
    return count;
}

int sexp_eval_six_floats(int& node, bool& is_nan, bool& is_nan_forever, float* numbers)
{
    // The second call clears the flags it is given, so those of the first three numbers are held
    // apart here and merged at the end. The first call must also come first because it moves the
    // cursor to the fourth number.
    bool nan = false;
    bool nan_forever = false;
    const int count = sexp_eval_three_floats(node, nan, nan_forever, numbers[0], numbers[1], numbers[2]);
    const int rest = sexp_eval_three_floats(node, is_nan, is_nan_forever, numbers[3], numbers[4], numbers[5]);
    is_nan = is_nan || nan;
    is_nan_forever = is_nan_forever || nan_forever;
    return count + rest;
}

namespace {

// One blank or tab, if one stands at the cursor.
void sexp_skip_one_blank(const char*& p)
{
    if (*p == ' ' || *p == '\t') {
        ++p;
    }
}

// Digits and points, at least one character and at most one point.
bool sexp_read_unsigned_decimal(const char*& p)
{
    const char* const start = p;
    int points = 0;
    while ((*p >= '0' && *p <= '9') || *p == '.') {
        // A second point fails at once: "1.5" is read whole, but "1.5.2" is refused.
        if (*p == '.' && ++points > 1) {
            return false;
        }
        ++p;
    }
    return p != start;
}

} // namespace

// Success is 0 and not 1, so the result must not be used as a plain truth value. "(1 2.5 3)"
// passes; "(-1 2 3)" fails because a sign is no digit, and two blanks in a row fail because one at
// most is skipped.
int sexp_is_coordinate_text(const char* text)
{
    if (text == nullptr) {
        return -1;
    }
    const std::size_t length = std::strlen(text);
    // The length test comes first so that text[length - 1] is never read for an empty text.
    if (length < 2 || text[0] != '(' || text[length - 1] != ')') {
        return -1;
    }
    const char* p = text + 1;
    for (int i = 0; i < 3; ++i) {
        sexp_skip_one_blank(p);
        if (!sexp_read_unsigned_decimal(p)) {
            return -1;
        }
    }
    sexp_skip_one_blank(p);
    if (*p != ')') {
        return -1;
    }
    ++p;
    sexp_skip_one_blank(p);
    return *p == '\0' ? 0 : -1;
}

int eval_int_quad(int* node, int* a, int* b, int* c, int* d, bool* is_nan, bool* is_nan_forever,
    int (*conversion)(int), int default_value)
{
    int* const outs[] = {a, b, c, d};
    return eval_ints(node, outs, 4, is_nan, is_nan_forever, conversion, default_value);
}

int sexp_special_subsystem_kind(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    if (std::strcmp(text, "<all engines>") == 0) {
        return 1;
    }
    return std::strcmp(text, "<all turrets>") == 0 ? 2 : 0;
}

// A missing parse object or ship gives false, the same answer as two differing classes.
bool ship_registry_class_matches(const ship_registry_record* entry)
{
    return entry != nullptr && entry->p_objp != nullptr && entry->shipp != nullptr &&
           entry->p_objp->ship_class == entry->shipp->ship_info_index;
}

// The arguments are taken as pitch, bank, heading, in that order. For example, 450 becomes 90
// degrees, about 1.571 radians, and -450 becomes -90. The flags are merged into those given, so
// the caller clears them beforehand.
int sexp_eval_angles(angles* a, int* node, bool* is_nan, bool* is_nan_forever)
{
    Assertion(a != nullptr, "a must not be null!");
    int degrees[3] = {0, 0, 0};
    const int count = eval_int_triple(node, &degrees[0], &degrees[1], &degrees[2], is_nan, is_nan_forever, 0);
    if (a != nullptr) {
        // The remainder keeps the sign of the number of degrees.
        a->p = static_cast<float>(degrees[0] % 360) * (PI / 180.0f);
        a->b = static_cast<float>(degrees[1] % 360) * (PI / 180.0f);
        a->h = static_cast<float>(degrees[2] % 360) * (PI / 180.0f);
    }
    return count;
}

int sexp_eval_vector(vec3d* vec, int* node, bool* is_nan, bool* is_nan_forever)
{
    Assertion(vec != nullptr, "Vec must not be null!");
    // The zeros matter, because eval_number_triple leaves a missing number's output as it was.
    float values[3] = {0.0f, 0.0f, 0.0f};
    const int count = eval_number_triple(node, &values[0], &values[1], &values[2], is_nan, is_nan_forever);
    if (vec != nullptr) {
        vec->x = values[0];
        vec->y = values[1];
        vec->z = values[2];
    }
    return count;
}

void sexp_resolve_target(OSWPT* oswpt, int node, const char* ctext_override)
{
    Assertion(oswpt != nullptr, "oswpt != nullptr");
    if (oswpt == nullptr) {
        return;
    }
    *oswpt = OSWPT();
    // An override makes the node irrelevant, so a missing argument ends the work only when there
    // is none. The target has been reset by then and reads as OSWPT_TYPE_NONE.
    if (ctext_override == nullptr && sexp_argument_missing(node)) {
        return;
    }

    if (ctext_override != nullptr) {
        // The override is looked up by name alone, leaving the node's cache unread and unwritten.
        // Ships come before wings, so a ship hides a wing of the same name.
        if (ship_registry_record* entry = ship_registry_find(ctext_override)) {
            resolve_ship_entry(oswpt, entry);
            return;
        }
        const int wingnum = wing_lookup(ctext_override);
        if (wingnum >= 0) {
            resolve_wing(oswpt, &Wings[wingnum]);
            return;
        }
        resolve_text(oswpt, ctext_override);
        return;
    }

    // A node cached as anything else (a script's formula text is not checked,
    // so one operator may have read as a number what this one reads as a
    // target) goes the way of an uncached one, where its cache answers no
    // ship or wing.
    const sexp_node_cache* cache = Sexp_nodes[node].cache;
    if (cache != nullptr && (cache->kind == SEXP_CACHE_SHIP_ENTRY || cache->kind == SEXP_CACHE_WING)) {
        if (cache->kind == SEXP_CACHE_SHIP_ENTRY) {
            // A cached index that no longer lies in the registry leaves the target unresolved; the
            // name isn't looked up again.
            if (ship_registry_record* entry = registry_record_at(cache->index)) {
                resolve_ship_entry(oswpt, entry);
            }
        } else if (cache->wing_ptr != nullptr) {
            resolve_wing(oswpt, cache->wing_ptr);
        }
        return;
    }
    // These two calls also follow the placeholder and cache what they find, so the next resolve of
    // an ordinary atom takes the short way above.
    if (ship_registry_record* entry = sexp_ship_entry(node)) {
        resolve_ship_entry(oswpt, entry);
        return;
    }
    if (wing* wingp = sexp_wing(node)) {
        resolve_wing(oswpt, wingp);
        return;
    }
    resolve_text(oswpt, CTEXT(node));
}

// The text before the name must be "<any " with its blank, in upper or lower case. Example: "<any
// friendly>" has 14 characters, so 8 are taken from position 5, which gives "friendly".
int team_from_any_team_text(const char* text)
{
    if (text == nullptr || strnicmp_ascii(text, "<any ", 5) != 0) {
        return -1;
    }
    const std::size_t length = std::strlen(text);
    // A bare "<any " has 5 characters, and the unsigned length - 6 below would wrap round to a
    // huge count.
    if (length < 6) {
        return -1;
    }
    // The team name runs up to the closing character.
    const std::string name(text + 5, length - 6);
    // The first team whose name matches wins, and the result is its index in Iff_teams.
    for (int i = 0; i < Num_iffs && i < MAX_IFFS; ++i) {
        if (stricmp_ascii(Iff_teams[i].iff_name, name.c_str()) == 0) {
            return i;
        }
    }
    return -1;
}
