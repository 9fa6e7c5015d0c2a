/*
 * Answers questions about ships and wings out of the global tables: which slot carries a name,
 * what kind a class is, how strong a shield quadrant stands. The lookups return an index or -1, so
 * a caller must test the sign before indexing Ships or Wings. The wing name lists have to be
 * filled by ship_wing_lists_reset before the starting, squadron and team lookups can match their
 * defaults. The adapters near the end are handed as function pointers to the list reader and the
 * mission log by a static object, which lets that code ask about ships through its service tables.
 */
#include "ship/ship_lookup.h"

#include "ship/ship.h"
#include "ship/shiptype.h"

#include "globalincs/switches.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo_lists.h"
#include "parse/string_utils.h"
#include "math/random.h"
#include "ship/ship_instance.h"

#include <cstring>

// Indices into Wings, parallel to the three name lists; -1 marks a slot not yet tied to a wing, so
// readers must skip negative entries.
int Starting_wings[MAX_STARTING_WING_SLOTS];
int Squadron_wings[MAX_SQUADRON_WING_SLOTS];
int TVT_wings[MAX_TVT_WING_SLOTS];

namespace {

// Each slot needs a name here. A shorter initialiser would still compile but leave null pointers,
// which the strcpy in ship_wing_lists_reset would then read.
const char* const Default_starting_wing_names[MAX_STARTING_WING_SLOTS] = {"Alpha", "Beta", "Gamma"};
const char* const Default_squadron_wing_names[MAX_SQUADRON_WING_SLOTS] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
const char* const Default_tvt_wing_names[MAX_TVT_WING_SLOTS] = {"Alpha", "Zeta"};

// N is deduced from the list passed in, so one body serves all three lists without a separate
// count. The match ignores case, and the first of two equal names wins.
template <std::size_t N>
int wing_list_index(const char (&names)[N][NAME_LENGTH], const char* wing_name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (stricmp_ascii(names[i], wing_name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

void ship_wing_lists_reset()
{
    // The loops below run to one set of constants while the index arrays are sized by the other,
    // so a mismatch must stop the build rather than write out of bounds.
    static_assert(MAX_STARTING_WING_SLOTS == MAX_STARTING_WINGS, "starting wing lists differ");
    static_assert(MAX_SQUADRON_WING_SLOTS == MAX_SQUADRON_WINGS, "squadron wing lists differ");
    static_assert(MAX_TVT_WING_SLOTS == MAX_TVT_WINGS, "team wing lists differ");
    for (int i = 0; i < MAX_STARTING_WINGS; ++i) {
        Starting_wings[i] = -1;
        std::strcpy(Player_start_wing_names[i], Default_starting_wing_names[i]);
    }
    for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
        Squadron_wings[i] = -1;
        std::strcpy(Squadron_wing_name_list[i], Default_squadron_wing_names[i]);
    }
    for (int i = 0; i < MAX_TVT_WINGS; ++i) {
        TVT_wings[i] = -1;
        std::strcpy(Team_vs_team_wing_names[i], Default_tvt_wing_names[i]);
    }
}

// ---- Names ----

int ship_name_lookup(const char* name, bool include_player_starts)
{
    // The result is an index into Ships, not an object number. The assertion reports a null name,
    // and the test after it keeps the function harmless where assertions do not stop the program.
    Assertion(name != nullptr, "NULL name passed to ship_name_lookup");
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < MAX_SHIPS; ++i) {
        // A negative objnum marks a slot without an object; it has to be skipped before Objects is
        // indexed, whatever name the slot still holds.
        const int objnum = Ships[i].objnum;
        if (objnum < 0) {
            continue;
        }
        const int type = Objects[objnum].type;
        if ((type == OBJ_SHIP || (include_player_starts && type == OBJ_START)) &&
            stricmp_ascii(name, Ships[i].ship_name) == 0) {
            return i;
        }
    }
    return -1;
}

// Finds a wing whether or not it has ships at the moment; wing_name_lookup is the variant that
// passes over empty wings.
int wing_lookup(const char* name)
{
    Assertion(name != nullptr, "NULL name passed to wing_lookup");
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < Num_wings; ++i) {
        if (stricmp_ascii(Wings[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int ship_starting_wing_lookup(const char* wing_name)
{
    Assertion(wing_name != nullptr, "NULL wing_name passed to ship_starting_wing_lookup");
    return wing_name != nullptr ? wing_list_index(Player_start_wing_names, wing_name) : -1;
}

int ship_squadron_wing_lookup(const char* wing_name)
{
    Assertion(wing_name != nullptr, "NULL wing_name passed to ship_squadron_wing_lookup");
    if (wing_name == nullptr) {
        return -1;
    }
    // In team or squadron network games the index returned counts within the team list, so it must
    // not be used on Squadron_wing_name_list.
    if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_SQUAD))) {
        return wing_list_index(Team_vs_team_wing_names, wing_name);
    }
    return wing_list_index(Squadron_wing_name_list, wing_name);
}

int ship_tvt_wing_lookup(const char* wing_name)
{
    Assertion(wing_name != nullptr, "NULL wing_name passed to ship_tvt_wing_lookup");
    return wing_name != nullptr ? wing_list_index(Team_vs_team_wing_names, wing_name) : -1;
}

// Skips wings whose count is zero: current_count normally, or wave_count with ignore_count, which
// therefore also finds a wing that has no ships present but has a nonzero wave count.
int wing_name_lookup(const char* name, bool ignore_count)
{
    Assertion(name != nullptr, "NULL name passed to wing_name_lookup");
    if (name == nullptr) {
        return -1;
    }
    // While Kest_running is set the whole table is searched rather than the first Num_wings
    // entries, and wave_count decides regardless of ignore_count.
    if (Kest_running) {
        for (int i = 0; i < MAX_WINGS; ++i) {
            if (Wings[i].wave_count != 0 && stricmp_ascii(name, Wings[i].name) == 0) {
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < Num_wings; ++i) {
        const int count = ignore_count ? Wings[i].wave_count : Wings[i].current_count;
        if (count != 0 && stricmp_ascii(name, Wings[i].name) == 0) {
            return i;
        }
    }
    return -1;
}

// Falls back to class 0 when no default is named or the name is unknown, so the result is never
// negative; it does not check that class 0 exists.
int default_player_ship_class()
{
    if (Default_player_ship[0] != '\0') {
        const int ship_class = ship_info_lookup(Default_player_ship);
        if (ship_class >= 0) {
            return ship_class;
        }
    }
    return 0;
}

int ship_count()
{
    int count = 0;
    // The list is circular with Ship_object_list itself as the sentinel, so reaching its address
    // ends the walk, and an empty list gives 0.
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        ++count;
    }
    return count;
}

// Turns an object signature into an index into Ships. Going by signature instead of object number
// avoids mistaking a later object in a reused slot for the one meant.
int ship_index_by_signature(int signature)
{
    for (const ship_obj_node* so = Ship_object_list.next; so != &Ship_object_list; so = so->next) {
        const object& obj = Objects[so->objnum];
        if (obj.signature == signature && obj.type == OBJ_SHIP) {
            return obj.instance;
        }
    }
    return -1;
}

// ---- Queries ----

bool object_tagged(const object* objp)
{
    if (objp == nullptr || objp->type != OBJ_SHIP) {
        return false;
    }
    const ship& shipr = Ships[objp->instance];
    return shipr.tag_time_left > 0.0f || shipr.tag_level2_time_left > 0.0f;
}

float ship_quadrant_shield_strength(const object* hit_objp, int quadrant_num)
{
    if (hit_objp->flags[Object::Object_Flags::No_shields] || hit_objp->type != OBJ_SHIP || quadrant_num < 0) {
        return 0.0f;
    }
    const ship& shipr = Ships[hit_objp->instance];
    // The maximum is shared evenly: 400 points over 4 quadrants allow 100 each, so a quadrant
    // holding 50 yields 0.5.
    const float max_quadrant = shipr.ship_max_shield_strength / static_cast<float>(hit_objp->n_quadrants);
    if (max_quadrant <= 0.0f) {
        return 0.0f;
    }
    Assertion(quadrant_num < hit_objp->n_quadrants,
        "ship_quadrant_shield_strength() called with a quadrant of %d on a ship with %d quadrants; get a coder!\n",
        quadrant_num, hit_objp->n_quadrants);
    // Checks the stored vector as well as n_quadrants, since the two sizes are held separately and
    // the read below relies on both.
    if (quadrant_num >= hit_objp->n_quadrants ||
        static_cast<std::size_t>(quadrant_num) >= hit_objp->shield_quadrant.size()) {
        return 0.0f;
    }
    const float strength = hit_objp->shield_quadrant[quadrant_num];
    // An overfull quadrant is logged but not clamped, so callers can receive more than 1: 120
    // points where 100 are allowed gives 1.2.
    if (strength > max_quadrant) {
        log_printf("Warning: \"%s\" has shield quadrant strength of %f out of %f\n", shipr.ship_name, strength,
            max_quadrant);
    }
    return strength / max_quadrant;
}

int ship_class_type_of(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return -1;
    }
    return Ship_info[ship_class].ship_type_index;
}

int ship_class_type(const ship* shipp)
{
    return ship_class_type_of(shipp->ship_info_index);
}

int ship_type_of_ship(int shipnum)
{
    return ship_class_type(&Ships[shipnum]);
}

// Gives a sort key, lower for the kinds listed first. ship_class is used as an index unchecked, so
// it must be valid.
int ship_class_priority(int ship_class)
{
    using SCF = Ship::Class_Flags;
    struct kind_key {
        SCF flag;
        int key;
    };
    // Order matters: the first flag that is set decides, so a class flagged both Capital and
    // Cruiser gets 4. Fighter and Stealth share 12 and so rank equally.
    static const kind_key Kinds[] = {
        {SCF::Aurest, 1},
        {SCF::Supercap, 2},
        {SCF::Drydock, 3},
        {SCF::Capital, 4},
        {SCF::Corvette, 5},
        {SCF::Cruiser, 6},
        {SCF::Gas_miner, 7},
        {SCF::Awacs, 8},
        {SCF::Freighter, 9},
        {SCF::Transport, 10},
        {SCF::Bomber, 11},
        {SCF::Fighter, 12},
        {SCF::Stealth, 12},
        {SCF::Escapepod, 13},
        {SCF::Sentrygun, 14},
        {SCF::Cargo, 15},
        {SCF::Navbuoy, 16},
    };
    const ship_info& sip = Ship_info[ship_class];
    for (const kind_key& kind : Kinds) {
        if (sip.flags[kind.flag]) {
            return kind.key;
        }
    }
    report_warning(LOCATION, "Unknown priority for ship class '%s'!", sip.name);
    // Classes of no listed kind sort after all the others and stay distinct from one another:
    // class 3 gets 20, class 4 gets 21.
    return 17 + ship_class;
}

// A class without a valid ship type gets an empty order mask.
int ship_class_default_orders(const ship_info* sip)
{
    if (sip->ship_type_index < 0 || sip->ship_type_index >= static_cast<int>(Ship_types.size())) {
        return 0;
    }
    return Ship_types[sip->ship_type_index].player_orders;
}

bool ship_class_has_weapon_energy(const ship* shipp)
{
    return Ship_info[shipp->ship_info_index].max_weapon_energy > 0.01f;
}

bool ship_class_can_move(const ship* shipp)
{
    return Ship_info[shipp->ship_info_index].max_forward_speed > 0.0f;
}

// The pointer refers to storage inside the ship, so copy the text if it must outlive the ship or a
// change of its name.
const char* ship_display_name(const ship* shipp)
{
    return shipp->flags[Ship::Ship_Flags::Display_name_set] ? shipp->display_name.c_str() : shipp->ship_name;
}

bool ship_class_is_small(const ship_info* sip)
{
    using SCF = Ship::Class_Flags;
    return sip->flags.any_set(SCF::Fighter, SCF::Bomber, SCF::Support, SCF::Escapepod);
}

bool ship_class_is_large(const ship_info* sip)
{
    using SCF = Ship::Class_Flags;
    return sip->flags.any_set(SCF::Capital, SCF::Supercap, SCF::Drydock, SCF::Aurest);
}

bool ship_class_is_big(const ship_info* sip)
{
    using SCF = Ship::Class_Flags;
    return sip->flags.any_set(SCF::Cruiser, SCF::Freighter, SCF::Transport, SCF::Corvette) ||
           sip->flags.any_set(SCF::Gas_miner, SCF::Awacs);
}

// The two groups test different flags and neither includes the small kinds, so a class with none
// of those flags, such as a plain Cargo one, is false here and in ship_class_is_small too.
bool ship_class_is_big_or_huge(const ship_info* sip)
{
    return ship_class_is_big(sip) || ship_class_is_large(sip);
}

bool ship_class_is_vessel(const ship_info* sip)
{
    using SCF = Ship::Class_Flags;
    return !sip->flags[SCF::Cargo] && !sip->flags[SCF::Navbuoy] && !sip->flags[SCF::Sentrygun];
}

// ---- What the parser and the mission log look up here ----

namespace {

// Range-checks first, because the class index of an exited ship's record is passed in as stored.
bool ship_class_is_small(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return false;
    }
    return ship_class_is_small(&Ship_info[ship_class]);
}

void log_info_of_ship(const ship& shipr, mission_log_ship_info* info)
{
    info->team = shipr.team;
    info->display_name = ship_display_name(&shipr);
    info->in_wing = shipr.wingnum >= 0;
    info->small_class = ship_class_is_small(shipr.ship_info_index);
}

// Wraps ship_name_lookup because a function pointer carries no default arguments; player starts
// are excluded, and a null name gives -1 without tripping the assertion.
int ship_name_lookup_ships_only(const char* name)
{
    return name != nullptr ? ship_name_lookup(name, false) : -1;
}

bool log_ship_by_name(const char* name, mission_log_ship_info* info)
{
    int shipnum = ship_name_lookup(name);
    if (shipnum < 0 && (Game_mode & GM_MULTIPLAYER)) {
        // A network game logs a player's ship under the pilot's callsign.
        const int player_index = net_player_index_by_callsign(name);
        // A callsign that matches no player is expected to come out as a negative ship index,
        // which the next test turns into a failure.
        shipnum = net_player_ship_index(player_index);
    }
    if (shipnum < 0) {
        return false;
    }
    log_info_of_ship(Ships[shipnum], info);
    return true;
}

bool log_registry_ship_by_name(const char* name, mission_log_ship_info* info)
{
    const ship_registry_record* record = ship_registry_find(name);
    if (record == nullptr) {
        return false;
    }
    // A ship still present is preferred, as its record is current; the exited list answers only
    // once no ship is attached. That branch reports in_wing as false, whatever wing the ship flew
    // in.
    if (record->shipp != nullptr) {
        log_info_of_ship(*record->shipp, info);
        return true;
    }
    if (record->exited_index >= 0 && record->exited_index < static_cast<int>(Exited_ship_list.size())) {
        const exited_ship_record& exited = Exited_ship_list[record->exited_index];
        info->team = exited.team;
        info->display_name = exited.display_name;
        info->in_wing = false;
        info->small_class = ship_class_is_small(exited.ship_class);
        return true;
    }
    return false;
}

// Succeeds whenever the wing exists, even with no ships left; the team is then -1, which callers
// must tell apart from a real team.
bool log_wing_team_by_name(const char* name, int* first_ship_team)
{
    const int wingnum = wing_lookup(name);
    if (wingnum < 0) {
        return false;
    }
    const wing& wingr = Wings[wingnum];
    *first_ship_team = wingr.current_count > 0 && wingr.ship_index[0] >= 0 ? Ships[wingr.ship_index[0]].team : -1;
    return true;
}

// The constructor runs during static initialisation, so the services are connected without an
// explicit call. Dropping the object below would leave these four entries unassigned by this code.
struct ship_lookup_hookup {
    ship_lookup_hookup()
    {
        List_reader_services.ship_name_lookup = ship_name_lookup_ships_only;
        Mission_log_services.ship_by_name = log_ship_by_name;
        Mission_log_services.registry_ship_by_name = log_registry_ship_by_name;
        Mission_log_services.wing_team_by_name = log_wing_team_by_name;
    }
};
const ship_lookup_hookup Ship_lookup_hookup;

} // namespace

int ship_pick_random()
{
    int count = 0;
    for (const ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
         node = node->next) {
        ++count;
    }
    if (count == 0) {
        return -1;
    }
    // pick lies between 0 and count - 1 and counts down along the second walk. With 3 nodes and a
    // random value of 8, pick is 2 and the third node is taken. The list must not change between
    // the walks.
    int pick = kest_rand() % count;
    for (const ship_obj_node* node = Ship_object_list.next; node != nullptr && node != &Ship_object_list;
         node = node->next) {
        if (pick-- == 0) {
            // A chosen node that is not a valid ship object ends the search with -1; no second
            // draw is made, so callers must handle -1 even when ships exist.
            if (node->objnum < 0 || node->objnum >= MAX_OBJECTS || Objects[node->objnum].type != OBJ_SHIP) {
                return -1;
            }
            return Objects[node->objnum].instance;
        }
    }
    return -1;
}
