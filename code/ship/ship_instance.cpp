/*
 * Keeps the ship records and the bookkeeping around them: the linked list of ship objects, the
 * registry that finds a ship by name and the log of ships that left. Other code reaches a ship
 * through its object's instance index, or through hooks that static objects install at startup. An
 * exit entry copies from the live record and its object, so it has to be made before the release
 * drops the object link. The mission reset empties all of these together, so indices and pointers
 * from the earlier mission must not be kept.
 */
#include "ship/ship_instance.h"
#include "ship/ship_fire.h"

#include "ship/awacs.h"
#include "ship/ship_cockpit.h"

#include "ship/ship.h"
#include "ship/ship_effects.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "ship/ship_weapons.h"
#include "ship/shiptype.h"

#include "ai/ai.h"
#include "gamesnd/eventmusic_services.h"
#include "globalincs/string_copy.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/model_subsystem.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "sexp/sexp.h"
#include "parse/string_utils.h"

#include <cstdint>
#include <cstring>

// An object's instance is an index into this array, and the record's objnum leads back to the
// object. An objnum of -1 means the record has no object.
ship Ships[MAX_SHIPS];

// Head of a circular list. It stands for no ship itself, and a walk ends on coming back to it.
ship_obj_node Ship_object_list;
// The map below stores positions in this vector and not pointers, since growth can move the
// records.
std::vector<ship_registry_record> Ship_registry_entries;
std::unordered_map<std::string, int, ship_registry_hash> Ship_registry_map;
std::vector<exited_ship_record> Exited_ship_list;

namespace {

bool player_team_attacks_hook(int team)
{
    // Without a player ship the question is answered for team 0.
    const int player_team = Player_ship != nullptr ? Player_ship->team : 0;
    return iff_team_attacks(player_team, team);
}

// Without a player ship there is no hull to judge by.
bool player_hull_low_hook()
{
    if (Player_obj == nullptr || Player_ship == nullptr) {
        return false;
    }
    Assert(Player_ship->ship_max_hull_strength != 0.0f);
    // The hull counts as low under three quarters of its maximum: 70 of 100 gives true, 75 of 100
    // gives false. The test for a positive maximum comes first to protect the division.
    return Player_ship->ship_max_hull_strength > 0.0f &&
           Player_obj->hull_strength / Player_ship->ship_max_hull_strength < 0.75f;
}

// A small ship hostile to the player's team that can still fight and that
// the player can see.
bool hostile_ships_present_hook()
{
    if (Player_ship == nullptr) {
        return false;
    }
    using SF = Ship::Ship_Flags;
    // The null test ends the walk at once if the head has not been linked yet.
    for (const ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        object& objp = Objects[so->objnum];
        const ship& shipr = Ships[objp.instance];
        if (&shipr == Player_ship || !iff_team_attacks(Player_ship->team, shipr.team)) {
            continue;
        }
        if (shipr.flags[SF::Depart_warp] || shipr.flags[SF::Depart_dockbay] || shipr.flags[SF::Dying] ||
            shipr.flags[SF::Disabled]) {
            continue;
        }
        if (ship_subsystem_type_disrupted(&shipr, SUBSYSTEM_ENGINE)) {
            continue;
        }
        // The class index is tested first because the second half uses it to index Ship_info.
        if (shipr.ship_info_index < 0 || !ship_class_is_small(&Ship_info[shipr.ship_info_index])) {
            continue;
        }
        if (hud_target_is_obscured(&objp)) {
            continue;
        }
        return true;
    }
    return false;
}

// The level music judges the player's situation through these.
struct ship_music_hookup {
    ship_music_hookup()
    {
        Event_music_services.player_team_attacks = player_team_attacks_hook;
        Event_music_services.player_hull_low = player_hull_low_hook;
        Event_music_services.hostile_ships_present = hostile_ships_present_hook;
    }
};
// This object exists for its constructor, which installs the hooks during static initialisation.
const ship_music_hookup Ship_music_hookup;

// Fixed pool behind Ship_object_list. The nodes do not move, so the links between them and the
// indices that ships keep in object_list_node stay valid.
ship_obj_node Ship_obj_nodes[MAX_SHIP_OBJS];

// The value of prev in a cleared node.
ship_obj_node* const Cleared_node_prev = reinterpret_cast<ship_obj_node*>(~static_cast<std::uintptr_t>(0));

} // namespace

// ---- Weapon banks and lock slots ----

int ship_new_burst_seed()
{
    // Separate statements fix the order of the three draws. Within one expression the order would
    // be unspecified, and the same random sequence could give different seeds.
    const int r1 = kest_rand();
    const int r2 = kest_rand();
    const int r3 = kest_rand();
    // r1 goes in from bit 16 up, r2 into the low bits and the lowest bit of r3 into bit 15. Draws
    // of 1, 5 and 3 give 65536 | 5 | 32768 = 98309. The shifts are done unsigned so that a large
    // r1 cannot overflow a signed int.
    return static_cast<int>((static_cast<unsigned>(r1) << 16) | static_cast<unsigned>(r2) |
                            ((static_cast<unsigned>(r3) & 1u) << 15));
}

ship_weapon_state::ship_weapon_state()
{
    // One stamp with no delay is shared by all banks, so they start out with nothing to wait for.
    const stamp due = stamp_from_now(0);
    for (int i = 0; i < SHIP_BANK_PRIMARIES; ++i) {
        // -1 marks a bank without a weapon, as 0 is a valid class index.
        primary_bank_weapons[i] = -1;
        primary_model_state[i] = -1;
        next_primary_fire_stamp[i] = due;
        last_primary_fire_stamp[i] = 0;
        primary_sound_stamp[i] = due;
        primary_slot_count[i] = 1;
        primary_animation_done[i] = due;
        primary_bank_rearm_time[i] = due;
        // Each primary bank draws its own seed, so constructing a weapon state moves the random
        // generator on by three draws per bank.
        primary_burst_seed[i] = ship_new_burst_seed();
    }
    for (int i = 0; i < SHIP_BANK_SECONDARIES; ++i) {
        secondary_bank_weapons[i] = -1;
        next_secondary_fire_stamp[i] = due;
        last_secondary_fire_stamp[i] = 0;
        secondary_stamps[i] = due;
        secondary_animation_done[i] = due;
    }
}

// Assigning a fresh state runs the constructor again, so a clear also gives the primary banks new
// burst seeds.
void ship_weapon_state_clear(ship_weapon_state* swp)
{
    *swp = ship_weapon_state();
}

void lock_slot_clear(lock_slot* slot)
{
    *slot = lock_slot();
}

bool ship_has_any_lock(const ship* shipp)
{
    for (const lock_slot& slot : shipp->missile_locks) {
        if (slot.locked) {
            return true;
        }
    }
    return false;
}

// The firing list holds copies of the locked slots, so later changes to missile_locks do not show
// in it until it is rebuilt. Without a locked slot it ends up empty.
void ship_rebuild_firing_locks(ship* shipp)
{
    shipp->missile_locks_firing.clear();
    for (const lock_slot& slot : shipp->missile_locks) {
        if (slot.locked) {
            shipp->missile_locks_firing.push_back(slot);
        }
    }
}

// ---- Subsystems ----

ship_subsys::ship_subsys()
{
    for (int& priority : target_priorities) {
        priority = -1;
    }
}

// The links are carried over the reset because the neighbours still point at this node. If they
// were lost, a walk through the ship's list would break here.
void ship_subsys_clear(ship_subsys* ss)
{
    ship_subsys* const next = ss->next;
    ship_subsys* const prev = ss->prev;
    *ss = ship_subsys();
    ss->next = next;
    ss->prev = prev;
}

// Adds at the tail, just before the head of the circular list. The head must already be linked, to
// itself when the list is empty, because head->prev is followed.
void ship_subsys_list_append(ship* shipp, ship_subsys* sub)
{
    ship_subsys* head = &shipp->subsys_list;
    sub->prev = head->prev;
    sub->next = head;
    head->prev->next = sub;
    head->prev = sub;
}

// An empty list is a head that points at itself both ways. Subsystems that were on the list are
// not freed and keep their old links.
void ship_subsys_list_clear(ship* shipp)
{
    shipp->subsys_list.next = &shipp->subsys_list;
    shipp->subsys_list.prev = &shipp->subsys_list;
}

// ---- The ship record ----

ship::ship()
{
    // These arrays rest at values other than zero: -1 for colours and attacker signatures, 1 for
    // reload fractions. ship_record_clear relies on this constructor for the same values.
    for (auto& row : ship_iff_color) {
        for (int& color : row) {
            color = -1;
        }
    }
    for (int& signature : damage_attacker_signature) {
        signature = -1;
    }
    for (auto& bank : secondary_reload_fraction) {
        for (float& fraction : bank) {
            fraction = 1.0f;
        }
    }
}

// Stage 0 asks about the first arrival stage, 1 about the second and 2 about either. Follower
// flags count only when dock_leader_or_single_only is false: a ship with just
// Arriving_stage_1_dock_follower set gives true for (0, false) and false for (0, true).
bool ship::is_arriving(int arrival_stage, bool dock_leader_or_single_only) const
{
    using SF = Ship::Ship_Flags;
    switch (arrival_stage) {
    case 0:
        return dock_leader_or_single_only ? flags[SF::Arriving_stage_1]
                                          : flags.any_set(SF::Arriving_stage_1, SF::Arriving_stage_1_dock_follower);
    case 1:
        return dock_leader_or_single_only ? flags[SF::Arriving_stage_2]
                                          : flags.any_set(SF::Arriving_stage_2, SF::Arriving_stage_2_dock_follower);
    case 2:
        if (dock_leader_or_single_only) {
            return flags.any_set(SF::Arriving_stage_1, SF::Arriving_stage_2);
        }
        return flags.any_set(SF::Arriving_stage_1, SF::Arriving_stage_1_dock_follower, SF::Arriving_stage_2,
            SF::Arriving_stage_2_dock_follower);
    default:
        Assertion(false, "ship::is_arriving didn't handle all possible states; get a coder!");
        return false;
    }
}

void ship_record_clear(ship* shipp)
{
    // The effects go first, as the record's own destruction would.
    shipp->warpin_effect.reset();
    shipp->warpout_effect.reset();
    *shipp = ship();
}

// ---- The ship object list ----

void ship_obj_node_clear(int index)
{
    Assertion(index >= 0 && index < MAX_SHIP_OBJS, "index >= 0 && index < MAX_SHIP_OBJS");
    ship_obj_node& node = Ship_obj_nodes[index];
    // Neither link of a cleared node can be followed, which is why ship_obj_list_remove looks at
    // the used flag before it unlinks.
    node.next = nullptr;
    node.prev = Cleared_node_prev;
    node.flags = 0;
    node.objnum = -1;
}

// Empties the list and the whole pool at once. Ships that still hold an object_list_node must have
// it cleared as well, as the mission reset does, or a later removal could take out a node that has
// since gone to another ship.
void ship_obj_list_init()
{
    Ship_object_list.next = &Ship_object_list;
    Ship_object_list.prev = &Ship_object_list;
    for (int i = 0; i < MAX_SHIP_OBJS; ++i) {
        ship_obj_node_clear(i);
    }
}

namespace {

// The list is usable before the first reset.
struct ship_obj_list_startup {
    // Static objects of one source file are initialised in the order of their definitions, so the
    // list head, the pool and the cleared marker above are ready when this runs.
    ship_obj_list_startup() { ship_obj_list_init(); }
} Ship_obj_list_startup;

} // namespace

// Takes the first free node but links it at the tail, so a walk follows the order of adding even
// when a low index is reused. The caller has to keep the returned index, since removal works by
// it. If the pool is full and report_error returns, the result is -1.
int ship_obj_list_add(int objnum)
{
    for (int i = 0; i < MAX_SHIP_OBJS; ++i) {
        ship_obj_node& node = Ship_obj_nodes[i];
        if ((node.flags & SHIP_OBJ_USED) != 0) {
            continue;
        }
        node.flags = SHIP_OBJ_USED;
        node.objnum = objnum;
        node.prev = Ship_object_list.prev;
        node.next = &Ship_object_list;
        Ship_object_list.prev->next = &node;
        Ship_object_list.prev = &node;
        return i;
    }
    report_error(LOCATION, "Fatal Error: Ran out of ship object nodes\n");
    return -1;
}

void ship_obj_list_remove(int index)
{
    Assertion(index >= 0 && index < MAX_SHIP_OBJS, "index >= 0 && index < MAX_SHIP_OBJS");
    ship_obj_node& node = Ship_obj_nodes[index];
    // A cleared node has no neighbours to relink, so removing the same index twice just clears it
    // again.
    if ((node.flags & SHIP_OBJ_USED) != 0) {
        node.prev->next = node.next;
        node.next->prev = node.prev;
    }
    ship_obj_node_clear(index);
}

ship_obj_node* ship_obj_node_get(int index)
{
    Assertion(index >= 0 && index < MAX_SHIP_OBJS, "index >= 0 && index < MAX_SHIP_OBJS");
    return &Ship_obj_nodes[index];
}

// ---- The ship registry ----

std::size_t ship_registry_hash::operator()(const std::string& name) const
{
    // This is the 32-bit FNV-1a hash: each byte is XORed in before the multiplication, which wraps
    // modulo 2^32. Reading the bytes as unsigned keeps values over 127 from being sign-extended.
    std::uint32_t hash = 0x811C9DC5u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 0x01000193u;
    }
    return hash;
}

// The match is exact, case included. The result points into a vector, so it can dangle after the
// next ship_registry_add and should not be stored.
ship_registry_record* ship_registry_find(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    auto it = Ship_registry_map.find(name);
    return it == Ship_registry_map.end() ? nullptr : &Ship_registry_entries[it->second];
}

// The size before the push is the new record's index. If the name is already registered, the map
// moves on to the new record, and the old one stays in the vector where only its index reaches it.
int ship_registry_add(const ship_registry_record& record)
{
    const int index = static_cast<int>(Ship_registry_entries.size());
    Ship_registry_entries.push_back(record);
    Ship_registry_map[record.name] = index;
    return index;
}

// ---- Ships that left ----

void ship_record_exit(const ship* shipp, int reason)
{
    exited_ship_record entry;
    string_copy_cut(entry.ship_name, shipp->ship_name);
    entry.display_name = shipp->flags[Ship::Ship_Flags::Display_name_set] ? shipp->display_name
                                                                          : QRT_string(shipp->ship_name);
    const object* objp = shipp->objnum >= 0 ? &Objects[shipp->objnum] : nullptr;
    // Signature and hull strength come from the object, so both are logged as 0 once objnum is -1,
    // which is the state ship_release_record leaves behind.
    entry.obj_signature = objp != nullptr ? objp->signature : 0;
    entry.ship_class = shipp->ship_info_index;
    entry.team = shipp->team;
    // reason is cast to an exit flag without a range check, so the caller must pass the value of
    // one.
    entry.flags.set(static_cast<Ship::Exit_Flags>(reason));

    if (shipp->flags[Ship::Ship_Flags::Red_alert_store_status]) {
        entry.flags.set(Ship::Exit_Flags::Red_alert_carry);
    }
    // The reveal time is copied only together with its flag, so readers should test Cargo_known
    // before they use it.
    if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
        entry.flags.set(Ship::Exit_Flags::Cargo_known);
        entry.cargo_revealed_time = shipp->cargo_revealed_time;
    }
    if (shipp->time_first_tagged > 0) {
        entry.flags.set(Ship::Exit_Flags::Been_tagged);
    }
    entry.time = Missiontime;
    // The cast drops the fraction: a hull of 87.9 is logged as 87.
    entry.hull_strength = objp != nullptr ? static_cast<int>(objp->hull_strength) : 0;
    entry.cargo_index = shipp->cargo_index;
    for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
        entry.damage_by_attacker[i] = shipp->damage_by_attacker[i];
        entry.damage_attacker_signature[i] = shipp->damage_attacker_signature[i];
    }

    if (ship_registry_record* record = ship_registry_find(shipp->ship_name)) {
        // The size before the push below is the index the entry is about to get: with 3 entries
        // logged, the new one becomes index 3. This has to stay ahead of the push.
        record->exited_index = static_cast<int>(Exited_ship_list.size());
    }
    Exited_ship_list.push_back(std::move(entry));
}

// Ignores case and returns the earliest match, so for a name logged twice the older entry wins.
int exited_ship_index_by_name(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < Exited_ship_list.size(); ++i) {
        if (stricmp_ascii(Exited_ship_list[i].ship_name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Entries logged without an object carry signature 0, so a search for 0 finds the first of those.
int ship_find_exited_by_signature(int signature)
{
    for (std::size_t i = 0; i < Exited_ship_list.size(); ++i) {
        if (Exited_ship_list[i].obj_signature == signature) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- Per-mission reset ----

void ships_reset_for_mission()
{
    afterburner_level_init();
    Exited_ship_list.clear();
    // Room for 100 entries spares regrowth in the usual case; it is no limit.
    Exited_ship_list.reserve(100);

    // The ships go with the mission, and so do the AI records they held.
    for (auto& shipp : Ships) {
        // The AI record is let go only if it points back at this ship. An old index left in a ship
        // record would otherwise detach an AI record that now serves another ship.
        if (shipp.ai_index >= 0 && shipp.ai_index < MAX_AI_INFO &&
            Ai_info[shipp.ai_index].shipnum == static_cast<int>(&shipp - Ships)) {
            Ai_info[shipp.ai_index].shipnum = -1;
        }
        ship_record_clear(&shipp);
    }
    Num_wings = 0;
    for (auto& wingp : Wings) {
        wingp = wing();
    }
    ship_wing_lists_reset();
    // Makes one default count for each entry of Ship_types, so the two stay the same length.
    Ship_type_counts.assign(Ship_types.size(), ship_type_count());

    // Both are cleared together because the map's values are indices into the vector.
    Ship_registry_entries.clear();
    Ship_registry_map.clear();

    ship_subsystems_free_all();
    // No node is removed singly here, as the ship records that held the node indices were cleared
    // above.
    ship_obj_list_init();
    ship_fail_sounds_reset();
    ship_flash_init();
    // The sources point at subsystems of the ships just freed.
    awacs_level_init();
    ship_cockpit_displays_reset();
}

// ---- Removal ----

void ship_release_record(object* objp)
{
    const int objnum = OBJ_INDEX(objp);
    const int num = objp->instance;
    Assertion(num >= 0, "num >= 0");
    // Stops a bad index from reaching the array if execution goes on past the assertion.
    if (num < 0 || num >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[num];
    Assertion(shipp->objnum == objnum, "Ships[num].objnum == objnum");

    if (shipp->ai_index >= 0) {
        Assertion(shipp->ai_index < MAX_AI_INFO, "(ai_index >= 0) && (ai_index < MAX_AI_INFO)");
        if (shipp->ai_index < MAX_AI_INFO) {
            ai_free_slot(shipp->ai_index);
        }
    }
    ship_subsystems_release(shipp);
    // Cuts the link to the object, whose slot may be used again. The record is not wiped: fields
    // such as the name, team and class keep their values.
    shipp->objnum = -1;
    shipp->replacement_textures.clear();
    shipp->glow_bank_on.clear();
    // ship_hook_ghost may already have removed the node and left -1 here. Removing by the old
    // index could unlink a node that another ship has taken since.
    if (shipp->object_list_node >= 0) {
        ship_obj_list_remove(shipp->object_list_node);
        shipp->object_list_node = -1;
    }

    sexp_free_formula(shipp->arrival_cue);
    sexp_free_formula(shipp->departure_cue);
    // The formulas were just freed, so the record must not go on naming them.
    shipp->arrival_cue = -1;
    shipp->departure_cue = -1;

    // The trail system fades out and frees trails once they are let go of.
    for (int i = 0; i < SHIP_CONTRAILS; ++i) {
        shipp->contrail_trails[i] = nullptr;
        shipp->afterburner_trails[i] = nullptr;
    }

    if (shipp->model_instance_num >= 0) {
        model_instance_delete(shipp->model_instance_num);
        // With -1 stored, a second pass over this record does not delete the same instance again.
        shipp->model_instance_num = -1;
    }
}

namespace {

// Common guard of the hooks below: an object of another kind or an instance out of range gives
// null. The hooks that use it turn this into a neutral result such as 0, -1, false or no action.
// objp itself must not be null.
ship* ship_of(const object* objp)
{
    return objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS ? &Ships[objp->instance]
                                                                                       : nullptr;
}

const char* ship_hook_name(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->ship_name : nullptr;
}

float ship_hook_max_hull(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->ship_max_hull_strength : 0.0f;
}

float ship_hook_max_shield(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->ship_max_shield_strength : 0.0f;
}

float ship_hook_max_shield_recharge(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->max_shield_recharge : 0.0f;
}

void ship_hook_set_max_shield(object* objp, float value)
{
    if (ship* shipp = ship_of(objp)) {
        shipp->ship_max_shield_strength = value;
    }
}

bool ship_hook_is_dock_leader(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr && shipp->flags[Ship::Ship_Flags::Dock_leader];
}

void ship_hook_follower_arrival_stage(object* objp, int stage, bool value)
{
    if (ship* shipp = ship_of(objp)) {
        // A stage other than 1 is treated as the second stage.
        shipp->flags.set(stage == 1 ? Ship::Ship_Flags::Arriving_stage_1_dock_follower
                                    : Ship::Ship_Flags::Arriving_stage_2_dock_follower,
            value);
    }
}

int ship_hook_team(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->team : -1;
}

int ship_hook_model_number(const object* objp)
{
    const ship* shipp = ship_of(objp);
    // The class index is checked at both ends before it indexes Ship_info, so a ship without a
    // valid class reports -1 as a non-ship does.
    if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= ship_info_size()) {
        return -1;
    }
    return Ship_info[static_cast<std::size_t>(shipp->ship_info_index)].model_num;
}

// The bounding box of a model, for the measures of docked groups.
bool ship_hook_model_bounds(int model_num, vec3d* min, vec3d* max)
{
    const polygon_model* pm = model_get_by_id(model_num);
    // min and max are left untouched on failure, so the caller has to test the result before
    // reading them.
    if (pm == nullptr) {
        return false;
    }
    *min = pm->bbox_min;
    *max = pm->bbox_max;
    return true;
}

int ship_hook_model_instance(const object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? shipp->model_instance_num : -1;
}

// The player's ship leaves the ship object list when it becomes a ghost.
void ship_hook_ghost(object* objp)
{
    if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
        return;
    }
    ship* shipp = &Ships[objp->instance];
    // Only the list membership ends here. The AI slot, subsystems and model instance stay with the
    // record until ship_release_record.
    if (shipp->object_list_node >= 0) {
        ship_obj_list_remove(shipp->object_list_node);
        shipp->object_list_node = -1;
    }
}

void ship_hook_primary_stop_firing(object* objp)
{
    ship_primary_stop_firing(objp);
}

bool ship_hook_trigger_press(object* objp)
{
    return ship_secondary_trigger_press(objp);
}

bool ship_hook_trigger_release(object* objp)
{
    return ship_secondary_trigger_release(objp);
}

float ship_hook_engine_strength(object* objp)
{
    const ship* shipp = ship_of(objp);
    return shipp != nullptr ? ship_subsystem_type_strength(shipp, SUBSYSTEM_ENGINE) : 0.0f;
}

// The ship's subsystem of the definition: the one made from it, else the one
// of the same name (a definition copied into another class).
ship_subsys* ship_hook_subsys_of_definition(object* objp, const subsystem_definition* definition)
{
    ship* shipp = ship_of(objp);
    if (shipp == nullptr || definition == nullptr) {
        return nullptr;
    }
    ship_subsys* named = nullptr;
    for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
         ss = GET_NEXT(ss)) {
        // A match by pointer wins even if a match by name came earlier in the list, so the walk
        // cannot stop at the first equal name. That one is remembered and returned only when no
        // exact match turns up.
        if (ss->system_info == definition) {
            return ss;
        }
        if (named == nullptr && ss->system_info != nullptr &&
            stricmp_ascii(ss->system_info->subobj_name, definition->subobj_name) == 0) {
            named = ss;
        }
    }
    return named;
}

// Puts the ship answers into the hook tables of the object, model and docking code, which can then
// ask about ships through function pointers. Releasing an object of type OBJ_SHIP through its
// table entry runs ship_release_record.
struct ship_object_hookup {
    ship_object_hookup()
    {
        Model_ship_hooks.subsys_of_definition = ship_hook_subsys_of_definition;
        Object_ship_hooks.primary_stop_firing = ship_hook_primary_stop_firing;
        Object_ship_hooks.secondary_trigger_press = ship_hook_trigger_press;
        Object_ship_hooks.secondary_trigger_release = ship_hook_trigger_release;
        Object_ship_hooks.engine_strength = ship_hook_engine_strength;
        Object_kind_hooks[OBJ_SHIP].release = ship_release_record;
        Object_kind_hooks[OBJ_SHIP].ghost = ship_hook_ghost;
        Object_kind_hooks[OBJ_SHIP].team = ship_hook_team;
        Object_kind_hooks[OBJ_SHIP].model_instance = ship_hook_model_instance;
        Object_kind_hooks[OBJ_SHIP].model_number = ship_hook_model_number;
        Dock_model_bounds_hook = ship_hook_model_bounds;
        Object_ship_hooks.ship_name = ship_hook_name;
        Object_ship_hooks.max_hull_strength = ship_hook_max_hull;
        Object_ship_hooks.max_shield_strength = ship_hook_max_shield;
        Object_ship_hooks.max_shield_recharge = ship_hook_max_shield_recharge;
        Object_ship_hooks.set_max_shield_strength = ship_hook_set_max_shield;
        Object_ship_hooks.is_dock_leader = ship_hook_is_dock_leader;
        Object_ship_hooks.set_follower_arrival_stage = ship_hook_follower_arrival_stage;
    }
};
const ship_object_hookup Ship_object_hookup;

} // namespace

// Pairs ship flags with their text names. Flags that are absent, such as Dying or Disabled, cannot
// be found by name through this table.
const ship_flag_name Ship_flag_names[] = {
    {Ship::Ship_Flags::Vaporize, "vaporize"},
    {Ship::Ship_Flags::Warp_broken, "break-warp"},
    {Ship::Ship_Flags::Warp_never, "never-warp"},
    {Ship::Ship_Flags::Scannable, "scannable"},
    {Ship::Ship_Flags::Cargo_revealed, "cargo-known"},
    {Ship::Ship_Flags::Hidden_from_sensors, "hidden-from-sensors"},
    {Ship::Ship_Flags::Stealth, "stealth"},
    {Ship::Ship_Flags::Friendly_stealth_invis, "friendly-stealth-invisible"},
    {Ship::Ship_Flags::Hide_ship_name, "hide-ship-name"},
    {Ship::Ship_Flags::Primitive_sensors, "primitive-sensors"},
    {Ship::Ship_Flags::Afterburner_locked, "afterburners-locked"},
    {Ship::Ship_Flags::Primaries_locked, "primaries-locked"},
    {Ship::Ship_Flags::Secondaries_locked, "secondaries-locked"},
    {Ship::Ship_Flags::No_subspace_drive, "no-subspace-drive"},
    {Ship::Ship_Flags::Dont_collide_invis, "don't-collide-invisible"},
    {Ship::Ship_Flags::No_ets, "no-ets"},
    {Ship::Ship_Flags::Toggle_subsystem_scanning, "toggle-subsystem-scanning"},
    {Ship::Ship_Flags::No_secondary_lockon, "no-secondary-lock-on"},
    {Ship::Ship_Flags::No_disabled_self_destruct, "no-disabled-self-destruct"},
};
// Derived from the array, so a new row is counted without a change here. It must stay after the
// table, because sizeof needs the array's complete type.
const int Num_ship_flag_names = static_cast<int>(sizeof(Ship_flag_names) / sizeof(Ship_flag_names[0]));
