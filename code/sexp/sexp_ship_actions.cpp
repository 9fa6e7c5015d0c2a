// Operators that create ships and weapons, destroy, vanish and tag ships, make
// them ram their targets and change the class name or callsign they show,
// with the client replays of those that a multiplayer host records.
#include "sexp/sexp_ship_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_damage.h"
#include "ship/ship_instance.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <cstring>
#include <string>

// Carries out operators that create, mark, rename and remove ships. Each operator walks its
// argument nodes in order and returns SEXP_TRUE even when bad input makes it do nothing. Single
// ships are found through the registry. Targets that may be wings are resolved to an OSWPT, and a
// wing is spread over its present members and its waiting parse objects. The name change and the
// instant destruction also write a record into Current_sexp_network_packet between start_callback
// and end_callback. Their replays read it back in the same order, so writer and reader must change
// together.
ship* sexp_present_ship(int node, object** objp)
{
    ship_registry_record* entry = node >= 0 ? sexp_ship_entry(node) : nullptr;
    // A negative node counts as no ship, so a caller may pass on a node that CDR has run off the
    // end. Status and both pointers are checked together, which lets callers use the ship and its
    // object without tests of their own.
    if (entry == nullptr || entry->status != Registry_present || entry->shipp == nullptr || entry->objp == nullptr) {
        return nullptr;
    }
    // The object is written only on success; callers start theirs at nullptr.
    if (objp != nullptr) {
        *objp = entry->objp;
    }
    return entry->shipp;
}

void sexp_for_wing_members(wing* wingp, const std::function<void(ship*)>& on_ship,
    const std::function<void(parse_object*)>& on_waiting)
{
    if (wingp == nullptr) {
        return;
    }
    // The index comes from pointer subtraction, so wingp must point into Wings itself, not at a
    // copy. Parse objects know their wing only by this number.
    const int wingnum = static_cast<int>(wingp - Wings);
    if (on_ship) {
        // The count is read again on each pass, so a callback that changed the wing's membership
        // would change which ships are visited.
        for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
            const int shipnum = wingp->ship_index[i];
            if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].objnum >= 0) {
                on_ship(&Ships[shipnum]);
            }
        }
    }
    if (on_waiting) {
        // The list is a ring whose head is Ship_arrival_list itself. The next pointer is read
        // after the callback, so on_waiting must not unlink the parse object it is given.
        for (parse_object* p = Ship_arrival_list.next; p != nullptr && p != &Ship_arrival_list; p = p->next) {
            if (p->wingnum == wingnum) {
                on_waiting(p);
            }
        }
    }
}

wing* sexp_read_wing_record()
{
    ushort signature = 0;
    if (!Current_sexp_network_packet.get_short(signature)) {
        return nullptr;
    }
    for (int i = 0; i < Num_wings && i < MAX_WINGS; ++i) {
        // Wings without waves are passed over before the signatures are compared, and the first
        // match wins.
        if (Wings[i].wave_count > 0 && Wings[i].net_signature == signature) {
            return &Wings[i];
        }
    }
    return nullptr;
}

namespace {

// Reads x, y, z and the optional angles: false when one is not a number.
bool read_position_and_orientation(int& node, vec3d& pos, matrix& orient)
{
    // The readers move node forward through the reference. After success it stands at the first
    // argument behind the position and angles, or is negative when nothing follows.
    bool is_nan = false;
    bool is_nan_forever = false;
    pos = vmd_zero_vector;
    eval_number_triple(&node, &pos.x, &pos.y, &pos.z, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return false;
    }
    angles a{};
    const int read = sexp_eval_angles(&a, &node, &is_nan, &is_nan_forever);
    if (is_nan || is_nan_forever) {
        return false;
    }
    // Without angles the identity matrix is used. This is the only place orient is written, so a
    // caller that gets false must not use it.
    if (read > 0) {
        vm_matrix_from_angles(&orient, &a);
    } else {
        orient = vmd_identity_matrix;
    }
    return true;
}

// The alternate-name (callsign) index a text stands for; -1 removes it.
int name_index_of(const char* text, bool alt_name)
{
    // Missing text, empty text and the "<any string>" entry all give -1, which takes an earlier
    // name away again.
    if (text == nullptr || *text == '\0' || std::strcmp(text, SEXP_ANY_STRING_TEXT) == 0) {
        return -1;
    }
    // Looking the text up before adding it keeps repeated use of one name on one index. Replays
    // come through here too: the record carries the text, and each machine finds its own index for
    // it.
    const int found = alt_name ? mission_alt_type_lookup(text) : mission_callsign_lookup(text);
    if (found >= 0) {
        return found;
    }
    return alt_name ? mission_alt_type_add(text) : mission_callsign_add(text);
}

// An alternate name that is the class's own name shows nothing different.
int alt_index_for_class(int index, int ship_class)
{
    // An index that already means "no name", or a class outside the table, goes back unchanged;
    // the class test also guards the Ship_info access below.
    if (index < 0 || ship_class < 0 || ship_class >= ship_info_size()) {
        return index;
    }
    const char* alt = mission_alt_type_name(index);
    // The comparison ignores case: for a class named "Scout", an index whose text is "scout"
    // becomes -1.
    if (alt != nullptr && stricmp_ascii(alt, Ship_info[static_cast<std::size_t>(ship_class)].name) == 0) {
        return -1;
    }
    return index;
}

void apply_name_to_ship(ship* shipp, int index, bool alt_name)
{
    // The alternate name is checked against each ship's own class, so in a wing of mixed classes
    // one ship may store the index while another stores -1. A callsign is stored as it comes.
    if (alt_name) {
        shipp->alt_class_name_index = alt_index_for_class(index, shipp->ship_info_index);
    } else {
        shipp->callsign_index = index;
    }
}

void apply_name_to_parse_object(parse_object* p, int index, bool alt_name)
{
    if (alt_name) {
        p->alt_type = alt_index_for_class(index, p->ship_class);
    } else {
        p->callsign = index;
    }
}

void apply_name_to_wing(wing* wingp, int index, bool alt_name)
{
    // A null wing does nothing here, which the replay relies on when the record names no known
    // wing.
    sexp_for_wing_members(
        wingp, [&](ship* shipp) { apply_name_to_ship(shipp, index, alt_name); },
        [&](parse_object* p) { apply_name_to_parse_object(p, index, alt_name); });
}

// Whether a player flies the ship, which destroy-instantly spares.
bool flown_by_player(const object* objp)
{
    // This machine's own ship counts in a network game too: whoever flies it.
    if (objp == Player_obj) {
        return true;
    }
    // Ships flown from other machines are found through the net players, which are asked only in a
    // multiplayer game.
    return (Game_mode & GM_MULTIPLAYER) && net_player_index_for_object(OBJ_INDEX(objp)) >= 0;
}

void set_kamikaze_on_ship(ship* shipp, bool set, int damage)
{
    if (shipp->ai_index < 0 || shipp->ai_index >= MAX_AI_INFO) {
        return;
    }
    ai_info& aip = Ai_info[shipp->ai_index];
    aip.ai_flags.set(AI::AI_Flags::No_hit_reaction, set);
    // The damage is stored without a look at set. The operator derives set from damage > 0, so
    // switching off also writes 0 here.
    aip.kamikaze_damage = damage;
}

void set_kamikaze_on_parse_object(parse_object* p, bool set, int damage)
{
    p->flags.set(Mission::Parse_Object_Flags::SF_Kamikaze, set);
    p->kamikaze_damage = set ? damage : 0;
}

} // namespace

int sexp_ship_create(int node)
{
    const char* name = CTEXT(node);
    const char* new_name = stricmp_ascii(name, SEXP_NONE_STRING_TEXT) == 0 ? nullptr : name;
    node = CDR(node);

    const char* class_name = CTEXT(node);
    const int ship_class = ship_info_lookup(class_name);
    if (ship_class < 0) {
        report_warning(LOCATION, "Invalid ship class passed to ship-create; ship type '%s' does not exist",
            class_name);
        return SEXP_TRUE;
    }
    node = CDR(node);

    vec3d pos;
    matrix orient;
    if (!read_position_and_orientation(node, pos, orient)) {
        return SEXP_TRUE;
    }
    // A negative team means no override: without the argument, or with a negative lookup result,
    // the ship keeps the team ship_create gave it.
    int team = -1;
    if (node >= 0) {
        team = iff_index_by_name(CTEXT(node));
    }

    const int shipnum = ship_create(&orient, &pos, ship_class, new_name);
    if (shipnum < 0) {
        return SEXP_TRUE;
    }
    ship* shipp = &Ships[shipnum];
    object* objp = &Objects[shipp->objnum];
    if (team >= 0) {
        shipp->team = team;
    }
    ship_create_warp_effects(objp);

    // Only the shown name is cut. ship_name keeps its hash part, so the log entry below still
    // carries the full name.
    if (std::strchr(shipp->ship_name, '#') != nullptr) {
        std::string shown = shipp->ship_name;
        cut_at_hash(shown);
        shipp->display_name = shown.c_str();
        shipp->flags.set(Ship::Ship_Flags::Display_name_set);
    }
    if (Ship_info[static_cast<std::size_t>(ship_class)].flags[Ship::Class_Flags::Intrinsic_no_shields]) {
        objp->flags.set(Object::Object_Flags::No_shields);
    }

    // The log entry and the script hook come last, so scripts meet a ship whose team, shown name
    // and shield flag are already settled. The variables popped must be the same ones that were
    // pushed.
    mission_log_append_entry(LOG_SHIP_ARRIVED, shipp->ship_name, nullptr, -1);
    The_script_state.push_hook_objects({{"Ship", objp}, {"Parent", nullptr}});
    The_script_state.run_conditional_hooks(CHA_ONSHIPARRIVE, objp);
    The_script_state.pop_hook_variables({"Ship", "Parent"});
    return SEXP_TRUE;
}

int sexp_weapon_create(int node)
{
    int parent_objnum = -1;
    ship_registry_record* parent = sexp_ship_entry(node);
    if (parent != nullptr) {
        if (parent->status != Registry_present || parent->objp == nullptr) {
            return SEXP_TRUE;
        }
        parent_objnum = OBJ_INDEX(parent->objp);
    } else if (stricmp_ascii(CTEXT(node), SEXP_NONE_STRING_TEXT) != 0) {
        report_warning(LOCATION, "A nonexistent ship %s was specified as a parent for weapon-create!", CTEXT(node));
        return SEXP_TRUE;
    }
    node = CDR(node);

    const char* class_name = CTEXT(node);
    const int weapon_class = weapon_info_lookup(class_name);
    if (weapon_class < 0) {
        report_warning(LOCATION, "Invalid weapon class passed to weapon-create; weapon type '%s' does not exist",
            class_name);
        return SEXP_TRUE;
    }
    node = CDR(node);

    vec3d pos;
    matrix orient;
    if (!read_position_and_orientation(node, pos, orient)) {
        return SEXP_TRUE;
    }

    // The target is optional. If it is not present, the weapon is still created without one, and
    // the subsystem argument is not read.
    int target_objnum = -1;
    ship_subsys* target_subsys = nullptr;
    if (node >= 0) {
        object* target_objp = nullptr;
        ship* target = sexp_present_ship(node, &target_objp);
        if (target != nullptr) {
            target_objnum = OBJ_INDEX(target_objp);
            node = CDR(node);
            if (node >= 0) {
                target_subsys = ship_subsystem_by_name(target, CTEXT(node));
            }
        }
    }

    const int weapon_objnum = weapon_create(&pos, &orient, weapon_class, parent_objnum, -1, target_objnum >= 0);
    // The homing target needs the weapon's object number, so it can be set only after a successful
    // creation.
    if (weapon_objnum >= 0 && target_objnum >= 0) {
        weapon_set_homing_target(weapon_objnum, parent_objnum, target_objnum, true, target_subsys);
    }
    return SEXP_TRUE;
}

int sexp_kamikaze(int node)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    int damage = sexp_eval_number(node, is_nan, is_nan_forever);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    // A variable may hold a negative damage: it counts as none.
    if (damage < 0) {
        damage = 0;
    }
    // Damage decides between setting and clearing: 250 sets the flag and stores 250, while 0 or
    // -40 ends up as 0 and clears the flag on the listed targets.
    const bool set = damage > 0;
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        switch (target.type) {
        case OSWPT_TYPE_SHIP:
            set_kamikaze_on_ship(target.ship_entry->shipp, set, damage);
            break;
        case OSWPT_TYPE_WING:
        // A wing that is not present takes the same walk: with a current count of 0 the ship
        // callback never runs, and the waiting parse objects are still reached.
        case OSWPT_TYPE_WING_NOT_PRESENT:
            sexp_for_wing_members(
                target.wingp, [&](ship* shipp) { set_kamikaze_on_ship(shipp, set, damage); },
                [&](parse_object* p) { set_kamikaze_on_parse_object(p, set, damage); });
            break;
        case OSWPT_TYPE_PARSE_OBJECT:
            set_kamikaze_on_parse_object(target.ship_entry->p_objp, set, damage);
            break;
        default:
            break;
        }
    }
    return SEXP_TRUE;
}

int sexp_ship_change_name(int node, bool alt_name)
{
    const char* text = CTEXT(node);
    // The index is worked out once, before the walk, so an added name is added a single time
    // however many targets follow.
    const int index = name_index_of(text, alt_name);
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_string(text);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        OSWPT target;
        sexp_resolve_target(&target, n);
        // The type is sent for targets of other kinds too, with nothing behind it. The default
        // branch of the replay also reads nothing more, which keeps the two in step.
        packet.send_int(target.type);
        switch (target.type) {
        case OSWPT_TYPE_SHIP:
            apply_name_to_ship(target.ship_entry->shipp, index, alt_name);
            packet.send_ship(target.ship_entry->shipp);
            break;
        case OSWPT_TYPE_WING:
        case OSWPT_TYPE_WING_NOT_PRESENT:
            apply_name_to_wing(target.wingp, index, alt_name);
            packet.send_wing(target.wingp);
            break;
        case OSWPT_TYPE_PARSE_OBJECT:
            apply_name_to_parse_object(target.ship_entry->p_objp, index, alt_name);
            packet.send_parse_object(target.ship_entry->p_objp);
            break;
        default:
            break;
        }
    }
    packet.end_callback();
    return SEXP_TRUE;
}

void multi_sexp_ship_change_name_replay(bool alt_name)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    std::string text;
    if (!packet.get_string(text)) {
        return;
    }
    const int index = name_index_of(text.c_str(), alt_name);
    int kind = 0;
    // The record holds no target count; the loop ends when the arguments run out or a type cannot
    // be read.
    while (packet.current_argument_count > 0 && packet.get_int(kind)) {
        switch (kind) {
        case OSWPT_TYPE_SHIP: {
            int shipnum = -1;
            if (packet.get_ship(shipnum)) {
                apply_name_to_ship(&Ships[shipnum], index, alt_name);
            }
            break;
        }
        case OSWPT_TYPE_WING:
        case OSWPT_TYPE_WING_NOT_PRESENT:
            apply_name_to_wing(sexp_read_wing_record(), index, alt_name);
            break;
        case OSWPT_TYPE_PARSE_OBJECT: {
            parse_object* p = nullptr;
            if (packet.get_parse_object(p) && p != nullptr) {
                apply_name_to_parse_object(p, index, alt_name);
            }
            break;
        }
        default:
            break;
        }
    }
}

int sexp_self_destruct(int node)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        object* objp = nullptr;
        // Unlike the instant destruction, this does not spare players' ships and writes no record
        // of its own.
        if (sexp_present_ship(n, &objp) != nullptr) {
            ship_destroy_self(objp);
        }
    }
    return SEXP_TRUE;
}

int sexp_destroy_instantly(int node)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    for (int n = node; n >= 0; n = CDR(n)) {
        object* objp = nullptr;
        ship* shipp = sexp_present_ship(n, &objp);
        // The player test comes before the send, so a spared ship never enters the record.
        if (shipp == nullptr || flown_by_player(objp)) {
            continue;
        }
        // The ship is recorded while it still exists; destroying it first could leave send_ship
        // nothing valid to name.
        packet.send_ship(shipp);
        ship_destroy_instantly(objp);
    }
    packet.end_callback();
    return SEXP_TRUE;
}

void multi_sexp_destroy_instantly_replay()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int shipnum = -1;
    while (packet.current_argument_count > 0 && packet.get_ship(shipnum)) {
        // The host never names a player's ship; a record that does is not obeyed for this one.
        if (Ships[shipnum].objnum >= 0 && &Objects[Ships[shipnum].objnum] != Player_obj) {
            ship_destroy_instantly(&Objects[Ships[shipnum].objnum]);
        }
    }
}

int sexp_ship_vanish(int node)
{
    // In a multiplayer game the operator does nothing and still reports success.
    if (Game_mode & GM_MULTIPLAYER) {
        return SEXP_TRUE;
    }
    for (int n = node; n >= 0; n = CDR(n)) {
        ship* shipp = sexp_present_ship(n, nullptr);
        if (shipp != nullptr) {
            // The ship index is its offset in Ships. Each argument is looked up afresh, so a ship
            // that has already left with an earlier one's docked group is skipped once the
            // registry no longer has it as present.
            ship_depart_with_docked_group(static_cast<int>(shipp - Ships), 1);
        }
    }
    return SEXP_TRUE;
}

int sexp_ship_tag(int node)
{
    object* objp = nullptr;
    ship* shipp = sexp_present_ship(node, &objp);
    if (shipp == nullptr) {
        return SEXP_TRUE;
    }
    node = CDR(node);
    bool is_nan = false;
    bool is_nan_forever = false;
    int level = 0;
    int time = 0;
    sexp_eval_two_numbers(node, is_nan, is_nan_forever, level, time);
    if (is_nan || is_nan_forever) {
        return SEXP_TRUE;
    }
    int ssm_index = -1;
    int team = 0;
    vec3d start = vmd_zero_vector;
    // Only level 3 reads further arguments: a strike name, a position and an optional team. Other
    // levels pass on -1, the zero vector and team 0.
    if (level == 3) {
        ssm_index = node >= 0 ? ssm_info_lookup(CTEXT(node)) : -1;
        // At level 3 a missing or unknown strike name cancels the whole tag; the ship is not
        // tagged at a lower level instead.
        if (ssm_index < 0) {
            return SEXP_TRUE;
        }
        node = CDR(node);
        eval_number_triple(&node, &start.x, &start.y, &start.z, &is_nan, &is_nan_forever);
        if (is_nan || is_nan_forever) {
            return SEXP_TRUE;
        }
        if (node >= 0) {
            team = iff_index_by_name(CTEXT(node));
        }
    }
    ship_record_tag_hit(shipp, level, static_cast<float>(time), objp, &start, ssm_index, team);
    return SEXP_TRUE;
}

int sexp_ship_untag(int node)
{
    ship* shipp = sexp_present_ship(node, nullptr);
    if (shipp != nullptr) {
        // Both timers are reset together, whichever of them was running.
        shipp->tag_time_left = -1.0f;
        shipp->tag_level2_time_left = -1.0f;
    }
    return SEXP_TRUE;
}
