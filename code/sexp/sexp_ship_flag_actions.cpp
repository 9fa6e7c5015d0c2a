// The ship flag operators: one fixed flag switched on the named ships (or on
// the parse objects of ships still to arrive), alter-ship-flag with flags by
// name over ships, wings, teams or every ship, are-ship-flags-set, and the
// client replays of the records they send.
#include "sexp/sexp_ship_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_name_tables.h"
#include "sexp/sexp_ship_actions_local.h"
#include "sexp/sexp_types.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudlock.h"
#include "mission/missionparse.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_fire.h"
#include "ship/ship_instance.h"

#include <cstring>

namespace {

using OF = Object::Object_Flags;
using SF = Ship::Ship_Flags;

// Switches object, ship, parse and AI flags on ships that are present or still to arrive, and asks
// whether flags are set. Each flag family is passed as an int whose NONE value lies one past its
// last flag, so one call can carry several families and the absent ones drop out. Present ships
// change in their live flag sets, waiting ones in their parse objects. Host operators apply the
// change and write the same values into Current_sexp_network_packet; the two replay functions read
// them in that order and go through the same helpers. Energy, afterburner, target and escort
// effects hang on the few flags named here.
constexpr int OBJECT_FLAG_NO_SHIELDS = 7;
constexpr int SHIP_FLAG_HIDDEN = 25;
constexpr int SHIP_FLAG_FRIENDLY_STEALTH_INVIS = 34;
constexpr int SHIP_FLAG_STEALTH = 35;
constexpr int SHIP_FLAG_AFTERBURNER_LOCKED = 49;

// The range is half open: with NONE at 22, flags 0 to 21 pass, while 22 and -1 fail. Callers test
// this before casting the number to the flag enum, as with the three checks below.
bool object_flag_valid(int flag)
{
    return flag >= 0 && flag < SEXP_OBJECT_FLAG_NONE;
}
bool ship_flag_valid(int flag)
{
    return flag >= 0 && flag < SEXP_SHIP_FLAG_NONE;
}
bool parse_flag_valid(int flag)
{
    return flag >= 0 && flag < SEXP_PARSE_FLAG_NONE;
}
bool ai_flag_valid(int flag)
{
    return flag >= 0 && flag < SEXP_AI_FLAG_NONE;
}

bool is_host()
{
    return MULTIPLAYER_MASTER;
}

// The shields go (their energy to weapons and engines) or come back with the
// default allocation; nothing when they were off already and stay off.
void shields_energy_follow(object* objp, ship* shipp, bool set, bool was_set)
{
    // Setting empties the shield system whatever was_set says. Clearing restores the default
    // allocation only if the flag had been set, so clearing it on a ship that never had it leaves
    // the current energy settings alone.
    if (set) {
        ets_empty_system(&shipp->ets_shield_index, &shipp->ets_weapon_index, &shipp->ets_engine_index);
    } else if (was_set) {
        ets_set_default_allocation(objp);
    }
}

// Sets a present ship's object and ship flags as the ship-flag operators do
// (the object flag set directly in the flag set).
void apply_flags_to_present_ship(object* objp, ship* shipp, int object_flag, int ship_flag, bool set)
{
    if (object_flag_valid(object_flag)) {
        // The old value must be read before the next line overwrites it, or clearing could no
        // longer be told from a flag that was never set.
        const bool was_set = objp->flags[static_cast<OF>(object_flag)];
        objp->flags.set(static_cast<OF>(object_flag), set);
        if (object_flag == OBJECT_FLAG_NO_SHIELDS) {
            shields_energy_follow(objp, shipp, set, was_set);
        }
    }
    if (ship_flag_valid(ship_flag)) {
        shipp->flags.set(static_cast<SF>(ship_flag), set);
        // Locking also stops an afterburner that is already burning; unlocking does not start it
        // again.
        if (ship_flag == SHIP_FLAG_AFTERBURNER_LOCKED && set) {
            afterburner_disengage(objp, true);
        }
    }
}

void set_parse_flag(parse_object* p, int parse_flag, bool set)
{
    // A null parse object is accepted, since callers pass on registry entries and signature
    // lookups that may have none.
    if (p != nullptr && parse_flag_valid(parse_flag)) {
        p->flags.set(static_cast<Mission::Parse_Object_Flags>(parse_flag), set);
    }
}

// Puts a ship back on the escort list, silently, when it is marked for it.
void escort_re_add(ship* shipp)
{
    // The escort flag serves as the memory here: a ship without it does not get onto the list by
    // becoming visible.
    if (shipp->flags[SF::Escort] && shipp->objnum >= 0) {
        hud_escort_add_ship(shipp->objnum, true);
    }
}

void escort_re_add_friendly_stealth(ship* shipp)
{
    // This flag matters only for stealthy ships on the local player's own team, so others are left
    // alone. Without a player ship there is no team to compare, and nothing happens.
    if (shipp->flags[SF::Stealth] && Player_ship != nullptr && shipp->team == Player_ship->team) {
        escort_re_add(shipp);
    }
}

// The player loses a ship that has become invisible as target and lock.
void player_loses_target(ship* shipp)
{
    if (Player_ai == nullptr || Player == nullptr || shipp->objnum < 0) {
        return;
    }
    // Only the ship the player has targeted right now matters; hiding another one must not disturb
    // the player's target or lock.
    if (Player_ai->target_objnum != shipp->objnum) {
        return;
    }
    ai_set_target_object(Player_ai, -1);
    // The local player's slot of the per-player records.
    const int slot = Net_player != nullptr ? static_cast<int>(Net_player - Net_players) : 0;
    // A slot outside the per-player array skips only the remembered subsystem; the target and the
    // lock are cleared all the same.
    if (slot >= 0 && slot < MAX_PLAYERS_PER_SHIP) {
        shipp->last_targeted_subsystem[slot] = nullptr;
    }
    Player_ai->targeted_subsys = nullptr;
    Player_ai->targeted_subsys_parent = -1;
    hud_lock_clear(1.0f);
}

// What follows a visibility change of one present ship, host and client alike.
void visibility_follow(ship* shipp, int ship_flag, bool set)
{
    // Only hiding takes the player's target away. Switching on either stealth flag has no
    // follow-up here, and switching off any of the three may bring the ship back to the escort
    // list.
    switch (ship_flag) {
    case SHIP_FLAG_HIDDEN:
        if (set) {
            player_loses_target(shipp);
        } else {
            escort_re_add(shipp);
        }
        break;
    case SHIP_FLAG_STEALTH:
        if (!set) {
            escort_re_add(shipp);
        }
        break;
    case SHIP_FLAG_FRIENDLY_STEALTH_INVIS:
        if (!set) {
            escort_re_add_friendly_stealth(shipp);
        }
        break;
    default:
        break;
    }
}

// The walk of the ship-flag operators: each named ship once.
template <typename PresentFn, typename WaitingFn>
void for_flag_ships(int node, bool process_all, PresentFn on_present, WaitingFn on_waiting)
{
    // Without process_all the step yields -1, so the loop ends after the first node whatever
    // follows it.
    for (int n = node; n >= 0; n = process_all ? CDR(n) : -1) {
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            continue;
        }
        // Ships that have gone, and nodes that name no ship, reach neither callback, so they never
        // enter a record either. A ship named twice is handled twice.
        if (entry->status == Registry_present && entry->shipp != nullptr && entry->objp != nullptr) {
            on_present(entry->objp, entry->shipp);
        } else if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            on_waiting(entry->p_objp);
        }
    }
}

// The own workers of the visibility operators: fixed flags, always sent, the
// ship flag set plainly, then the side effects on the present ships.
void visibility_worker(int node, int object_flag, int ship_flag, int parse_flag, bool set)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    // The decision is taken once and used for the header, the entries and the end of the record,
    // so these cannot disagree.
    const bool send = is_host();
    if (send) {
        // The header is object flag, ship flag, parse flag and set. Each entry then starts with a
        // bool: true before a ship, false before a parse object. multi_sexp_deal_with_ship_flag
        // reads exactly this layout.
        packet.start_callback();
        packet.send_int(object_flag);
        packet.send_int(ship_flag);
        packet.send_int(parse_flag);
        packet.send_bool(set);
    }
    for_flag_ships(
        node, true,
        [&](object* objp, ship* shipp) {
            if (object_flag_valid(object_flag)) {
                objp->flags.set(static_cast<OF>(object_flag), set);
            }
            if (ship_flag_valid(ship_flag)) {
                shipp->flags.set(static_cast<SF>(ship_flag), set);
            }
            if (send) {
                packet.send_bool(true);
                packet.send_ship(shipp);
            }
        },
        [&](parse_object* p) {
            set_parse_flag(p, parse_flag, set);
            if (send) {
                packet.send_bool(false);
                packet.send_parse_object(p);
            }
        });
    if (send) {
        packet.end_callback();
    }
    // The side effects run in a second walk, once the record is closed and all named ships have
    // their new flags. Waiting ships have nothing to follow up.
    for_flag_ships(
        node, true, [&](object*, ship* shipp) { visibility_follow(shipp, ship_flag, set); }, [](parse_object*) {});
}

// One target of alter-ship-flag: a present ship.
void alter_present_ship(ship* shipp, bool future_ships, int object_flag, int ship_flag, int parse_flag,
    int ai_flag, bool set)
{
    // An empty object number is rejected first because it is used as an index into Objects on the
    // next step.
    if (shipp == nullptr || shipp->objnum < 0) {
        return;
    }
    object* objp = &Objects[shipp->objnum];
    if (object_flag_valid(object_flag)) {
        const bool was_set = objp->flags[static_cast<OF>(object_flag)];
        // Unlike the fixed flag operators, this changes a copy and hands it to obj_set_flags, so
        // the object code sees the change as a whole instead of finding it already made.
        object_flags flags = objp->flags;
        flags.set(static_cast<OF>(object_flag), set);
        obj_set_flags(objp, flags);
        if (object_flag == OBJECT_FLAG_NO_SHIELDS) {
            shields_energy_follow(objp, shipp, set, was_set);
        }
    }
    if (ship_flag_valid(ship_flag)) {
        shipp->flags.set(static_cast<SF>(ship_flag), set);
        if (ship_flag == SHIP_FLAG_AFTERBURNER_LOCKED && set) {
            afterburner_disengage(objp, true);
        }
    }
    // A ship without a valid AI slot still gets its object and ship flags; only the AI flag is
    // dropped.
    if (ai_flag_valid(ai_flag) && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
        Ai_info[shipp->ai_index].ai_flags.set(static_cast<AI::AI_Flags>(ai_flag), set);
    }
    // With future_ships the parse object that the registry links to this present ship is marked as
    // well, not only those on the arrival list.
    if (future_ships) {
        ship_registry_record* entry = ship_registry_find(shipp->ship_name);
        if (entry != nullptr) {
            set_parse_flag(entry->p_objp, parse_flag, set);
        }
    }
}

// A present ship of a list, unless the registry says it has gone.
void alter_listed_ship(ship* shipp, bool future_ships, int object_flag, int ship_flag, int parse_flag, int ai_flag,
    bool set)
{
    // Only an entry marked as exited stops the change; a ship with no registry entry at all is
    // still altered.
    const ship_registry_record* entry = ship_registry_find(shipp->ship_name);
    if (entry != nullptr && entry->status == Registry_exited) {
        return;
    }
    alter_present_ship(shipp, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
}

template <typename Fn>
void for_ship_list(Fn fn)
{
    // The list is a ring closed by its own head. fn must not remove the current node, because the
    // step to the next one reads it afterwards.
    for (ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        const object* objp = &Objects[so->objnum];
        // The instance is an index into Ships only for objects of type ship, so both tests come
        // before the access.
        if (objp->type == OBJ_SHIP && objp->instance >= 0) {
            fn(&Ships[objp->instance]);
        }
    }
}

template <typename Fn>
void for_arrival_list(Fn fn)
{
    for (parse_object* p = Ship_arrival_list.next; p != nullptr && p != &Ship_arrival_list; p = p->next) {
        fn(p);
    }
}

void alter_all_ships(bool future_ships, int object_flag, int ship_flag, int parse_flag, int ai_flag, bool set)
{
    // This is what alter-ship-flag does when no target is named, on the host and in the replay
    // alike. Without future_ships the arrival list is not touched.
    for_ship_list([&](ship* shipp) {
        alter_listed_ship(shipp, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
    });
    if (future_ships) {
        for_arrival_list([&](parse_object* p) { set_parse_flag(p, parse_flag, set); });
    }
}

// A wing rebuilt from a record: its leader, or ship 0 when the leader index
// names none.
void target_from_wing(OSWPT& target, wing* wingp)
{
    target.wingp = wingp;
    target.name = wingp->name;
    // The type comes from the member count on this machine, not from the kind in the record, so a
    // wing recorded as present counts as not present if it is empty here.
    target.type = wingp->current_count <= 0 ? OSWPT_TYPE_WING_NOT_PRESENT : OSWPT_TYPE_WING;
    if (wingp->current_count <= 0) {
        return;
    }
    int leader = wingp->special_ship;
    // A leader index must lie below the current count: with 3 ships, an index of 4 is reported and
    // replaced by 0. The count is above 0 at this point, so entry 0 lies within the wing.
    if (leader < 0 || leader >= wingp->current_count) {
        const int first = wingp->ship_index[0];
        report_warning(LOCATION, "Substituting ship '%s' at index 0 for nonexistent wing leader at index %d!",
            first >= 0 ? Ships[first].ship_name : "", leader);
        leader = 0;
    }
    const int shipnum = wingp->ship_index[leader];
    // If the chosen entry names no live ship, the object stays as the fresh target had it; flag
    // changes do not use it, since they walk the wing.
    if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
        target.objp = &Objects[Ships[shipnum].objnum];
    }
}

} // namespace

void sexp_deal_with_ship_flag(int node, bool process_all, int object_flag, int ship_flag, int parse_flag, bool set,
    bool send)
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    // The request is narrowed to the host here, so a client or a single-player game applies the
    // flags without writing a record.
    send = send && is_host();
    if (send) {
        packet.start_callback();
        packet.send_int(object_flag);
        packet.send_int(ship_flag);
        packet.send_int(parse_flag);
        packet.send_bool(set);
    }
    // The NONE value itself is allowed: it stands for "no ship flag", and the helpers skip it.
    Assertion(ship_flag <= SEXP_SHIP_FLAG_NONE, "Invalid ship flag %d", ship_flag);
    for_flag_ships(
        node, process_all,
        [&](object* objp, ship* shipp) {
            // The flags are applied here without visibility_follow, so target and escort effects
            // are not part of this path.
            apply_flags_to_present_ship(objp, shipp, object_flag, ship_flag, set);
            if (send) {
                packet.send_bool(true);
                packet.send_ship(shipp);
            }
        },
        [&](parse_object* p) {
            set_parse_flag(p, parse_flag, set);
            if (send) {
                packet.send_bool(false);
                packet.send_parse_object(p);
            }
        });
    if (send) {
        packet.end_callback();
    }
}

int sexp_ship_flag_operator(int node, int object_flag, int ship_flag, int parse_flag, bool send, bool set)
{
    // Callers may mark an absent family with a negative number, which becomes that family's NONE:
    // -1, 35, 24 turns into 22, 35, 24. The record then carries one form of "none".
    sexp_deal_with_ship_flag(node, true, object_flag < 0 ? SEXP_OBJECT_FLAG_NONE : object_flag,
        ship_flag < 0 ? SEXP_SHIP_FLAG_NONE : ship_flag, parse_flag < 0 ? SEXP_PARSE_FLAG_NONE : parse_flag, set,
        send);
    return SEXP_TRUE;
}

int sexp_ships_visible(int node, bool visible)
{
    // The sense is turned round, since the flag means hidden: making ships visible clears it.
    visibility_worker(node, SEXP_OBJECT_FLAG_NONE, SHIP_FLAG_HIDDEN, 12, !visible);
    return SEXP_TRUE;
}

int sexp_ships_stealthy(int node, bool stealthy)
{
    visibility_worker(node, SEXP_OBJECT_FLAG_NONE, SHIP_FLAG_STEALTH, 24, stealthy);
    return SEXP_TRUE;
}

int sexp_friendly_stealth_invisible(int node, bool invisible)
{
    visibility_worker(node, SEXP_OBJECT_FLAG_NONE, SHIP_FLAG_FRIENDLY_STEALTH_INVIS, 25, invisible);
    return SEXP_TRUE;
}

int sexp_ships_targetable_as_bomb(int node, bool targetable)
{
    // With no ship flag given, the second walk of the worker finds nothing to follow up; only the
    // object or parse flag changes.
    visibility_worker(node, 14, SEXP_SHIP_FLAG_NONE, 37, targetable);
    return SEXP_TRUE;
}

int sexp_turret_protect_ships(int node, bool protect)
{
    // The first argument picks a pair of flags, one for present ships and one for those still to
    // arrive, so both kinds get the same protection. The pair must be kept together when a kind is
    // added.
    const char* kind = CTEXT(node);
    int object_flag = -1;
    int parse_flag = -1;
    if (stricmp_ascii(kind, "beam") == 0) {
        object_flag = 11;
        parse_flag = 17;
    } else if (stricmp_ascii(kind, "flak") == 0) {
        object_flag = 15;
        parse_flag = 18;
    } else if (stricmp_ascii(kind, "laser") == 0) {
        object_flag = 16;
        parse_flag = 19;
    } else if (stricmp_ascii(kind, "missile") == 0) {
        object_flag = 17;
        parse_flag = 20;
    } else {
        // An unknown kind ends the operator before any ship is looked at.
        report_warning(LOCATION, "Invalid turret type '%s'!", kind);
        return SEXP_TRUE;
    }
    // The ships begin after the kind, and send is false, so no record is written for this
    // operator.
    sexp_deal_with_ship_flag(CDR(node), true, object_flag, SEXP_SHIP_FLAG_NONE, parse_flag, protect, false);
    return SEXP_TRUE;
}

int sexp_scramble_messages(int node, bool scramble)
{
    // Without arguments the operator means the local player's ship, and it does nothing if there
    // is none.
    if (node < 0) {
        if (Player_ship != nullptr) {
            Player_ship->flags.set(SF::Scramble_messages, scramble);
        }
        return SEXP_TRUE;
    }
    sexp_deal_with_ship_flag(node, true, SEXP_OBJECT_FLAG_NONE, 59, 54, scramble, false);
    return SEXP_TRUE;
}

int sexp_set_subspace_drive(int node)
{
    const bool allowed = sexp_evaluates_true(node);
    // The boolean says whether the drive is allowed while the flag forbids it, hence the negation.
    // No parse flag is given, so ships still to arrive are passed over unchanged.
    sexp_deal_with_ship_flag(CDR(node), true, SEXP_OBJECT_FLAG_NONE, 37, SEXP_PARSE_FLAG_NONE, !allowed, false);
    return SEXP_TRUE;
}

void multi_sexp_deal_with_ship_flag()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int object_flag = SEXP_OBJECT_FLAG_NONE;
    int ship_flag = SEXP_SHIP_FLAG_NONE;
    int parse_flag = SEXP_PARSE_FLAG_NONE;
    bool set = false;
    // The four reads follow the order in which both host writers, visibility_worker and
    // sexp_deal_with_ship_flag, send the header.
    packet.get_int(object_flag);
    packet.get_int(ship_flag);
    packet.get_int(parse_flag);
    packet.get_bool(set);

    bool present = false;
    while (packet.current_argument_count > 0 && packet.get_bool(present)) {
        if (present) {
            int shipnum = -1;
            // An unreadable or dead ship ends the whole replay, so entries behind it are not
            // applied; changes already made stay.
            if (!packet.get_ship(shipnum) || Ships[shipnum].objnum < 0) {
                report_extra_warning(LOCATION,
                    "Null ship pointer in multi_sexp_deal_with_ship_flag(), tell a coder.\n");
                return;
            }
            ship* shipp = &Ships[shipnum];
            apply_flags_to_present_ship(&Objects[shipp->objnum], shipp, object_flag, ship_flag, set);
            // The record does not say which operator wrote it, so the follow-up is chosen by the
            // ship flag alone. It runs ship by ship here, not in a second walk.
            if (ship_flag_valid(ship_flag)) {
                visibility_follow(shipp, ship_flag, set);
            }
        } else {
            ushort signature = 0;
            if (!packet.get_short(signature)) {
                return;
            }
            // A waiting ship is named by its net signature. If none on the arrival list matches,
            // set_parse_flag gets null and the loop goes on with the next entry.
            set_parse_flag(arrival_list_by_net_signature(signature), parse_flag, set);
        }
    }
}

void sexp_alter_ship_flag_target(const OSWPT& target, bool future_ships, int object_flag, int ship_flag,
    int parse_flag, int ai_flag, bool set)
{
    switch (target.type) {
    case OSWPT_TYPE_SHIP:
        if (target.ship_entry != nullptr) {
            alter_present_ship(target.ship_entry->shipp, future_ships, object_flag, ship_flag, parse_flag, ai_flag,
                set);
        }
        break;
    case OSWPT_TYPE_PARSE_OBJECT:
        // Ships still to arrive change only when future_ships is asked for; otherwise naming one
        // has no effect.
        if (future_ships && target.ship_entry != nullptr) {
            set_parse_flag(target.ship_entry->p_objp, parse_flag, set);
        }
        break;
    case OSWPT_TYPE_WING:
    case OSWPT_TYPE_WING_NOT_PRESENT:
        // The wing is walked in two parts because they have different conditions: waiting ships
        // depend on future_ships, present ones on the type of the target. The empty callback
        // switches the other half of each walk off.
        if (future_ships) {
            sexp_for_wing_members(target.wingp, {}, [&](parse_object* p) { set_parse_flag(p, parse_flag, set); });
        }
        if (target.type == OSWPT_TYPE_WING) {
            sexp_for_wing_members(
                target.wingp,
                [&](ship* shipp) {
                    alter_listed_ship(shipp, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
                },
                {});
        }
        break;
    case OSWPT_TYPE_WHOLE_TEAM:
        Assertion(target.team >= 0, "oswpt.team >= 0");
        // The test repeats the assertion so that a negative team is also ignored where assertions
        // do not stop the program.
        if (target.team < 0) {
            break;
        }
        for_ship_list([&](ship* shipp) {
            // Present ships are matched by the team they have now, waiting ones by the team in
            // their parse object.
            if (shipp->team == target.team) {
                alter_listed_ship(shipp, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
            }
        });
        if (future_ships) {
            for_arrival_list([&](parse_object* p) {
                if (p->team == target.team) {
                    set_parse_flag(p, parse_flag, set);
                }
            });
        }
        break;
    default:
        break;
    }
}

int sexp_alter_ship_flag(int node)
{
    int object_flag = SEXP_OBJECT_FLAG_NONE;
    int ship_flag = SEXP_SHIP_FLAG_NONE;
    int parse_flag = SEXP_PARSE_FLAG_NONE;
    int ai_flag = SEXP_AI_FLAG_NONE;
    // Each family starts as NONE, so the lookup needs to fill only those the name belongs to. One
    // name can thus set a live flag and its parse counterpart together.
    ship_flag_name_lookup(CTEXT(node), &object_flag, &ship_flag, &parse_flag, &ai_flag);
    node = CDR(node);
    const bool set = sexp_evaluates_true(node);
    node = CDR(node);
    const bool future_ships = sexp_evaluates_true(node);
    node = CDR(node);

    sexp_network_packet& packet = Current_sexp_network_packet;
    packet.start_callback();
    packet.send_int(object_flag);
    packet.send_int(ship_flag);
    packet.send_int(parse_flag);
    packet.send_int(ai_flag);
    packet.send_bool(set);
    packet.send_bool(future_ships);
    // This bool tells the replay whether a target list follows. False means every ship, which must
    // not be confused with a list whose targets all turned out to be gone.
    if (node < 0) {
        packet.send_bool(false);
        alter_all_ships(future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
    } else {
        packet.send_bool(true);
        for (; node >= 0; node = CDR(node)) {
            OSWPT target;
            sexp_resolve_target(&target, node);
            // Targets that name nothing or have gone are neither altered nor recorded.
            if (target.type == OSWPT_TYPE_NONE || target.type == OSWPT_TYPE_EXITED) {
                continue;
            }
            sexp_alter_ship_flag_target(target, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
            // Each target is its type followed by one reference whose form depends on the type. A
            // new kind needs a matching branch in multi_sexp_alter_ship_flag, or the reads there
            // lose step.
            packet.send_int(target.type);
            switch (target.type) {
            case OSWPT_TYPE_SHIP:
                packet.send_ship(target.ship_entry->shipp);
                break;
            case OSWPT_TYPE_WING:
            case OSWPT_TYPE_WING_NOT_PRESENT:
                // The wing travels as its 16-bit net signature, the form sexp_read_wing_record
                // expects.
                packet.send_ushort(target.wingp->net_signature);
                break;
            case OSWPT_TYPE_WHOLE_TEAM:
                packet.send_int(target.team);
                break;
            case OSWPT_TYPE_PARSE_OBJECT:
                packet.send_parse_object(target.ship_entry->p_objp);
                break;
            default:
                break;
            }
        }
    }
    packet.end_callback();
    return SEXP_TRUE;
}

int sexp_are_ship_flags_set(int node)
{
    ship_registry_record* entry = node >= 0 ? sexp_ship_entry(node) : nullptr;
    // A ship that is unknown or has not arrived gives no answer for now, while one that has gone
    // can never give one; the two results keep these apart.
    if (entry == nullptr || entry->status == Registry_not_arrived) {
        return SEXP_NAN;
    }
    if (entry->status == Registry_exited || entry->shipp == nullptr || entry->objp == nullptr) {
        return SEXP_NAN_FOREVER;
    }
    const ship* shipp = entry->shipp;
    // All named flags must be set, and the first that is not ends the search. With one flag set
    // and the next clear the result is SEXP_FALSE.
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        int object_flag = SEXP_OBJECT_FLAG_NONE;
        int ship_flag = SEXP_SHIP_FLAG_NONE;
        int parse_flag = SEXP_PARSE_FLAG_NONE;
        int ai_flag = SEXP_AI_FLAG_NONE;
        ship_flag_name_lookup(CTEXT(n), &object_flag, &ship_flag, &parse_flag, &ai_flag);
        // A name may belong to several families, and each live one must hold. The parse flag is
        // not consulted, because the ship is already present.
        if (object_flag_valid(object_flag) && !entry->objp->flags[static_cast<OF>(object_flag)]) {
            return SEXP_FALSE;
        }
        if (ship_flag_valid(ship_flag) && !shipp->flags[static_cast<SF>(ship_flag)]) {
            return SEXP_FALSE;
        }
        // Without a valid AI slot the AI flag is not tested and does not make the answer false.
        if (ai_flag_valid(ai_flag) && shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO &&
            !Ai_info[shipp->ai_index].ai_flags[static_cast<AI::AI_Flags>(ai_flag)]) {
            return SEXP_FALSE;
        }
    }
    return SEXP_TRUE;
}

void multi_sexp_alter_ship_flag()
{
    sexp_network_packet& packet = Current_sexp_network_packet;
    int object_flag = SEXP_OBJECT_FLAG_NONE;
    int ship_flag = SEXP_SHIP_FLAG_NONE;
    int parse_flag = SEXP_PARSE_FLAG_NONE;
    int ai_flag = SEXP_AI_FLAG_NONE;
    bool set = false;
    bool future_ships = true;
    bool has_targets = false;
    // The reads repeat the order of the sends in sexp_alter_ship_flag, ending with the bool that
    // tells whether targets follow.
    packet.get_int(object_flag);
    packet.get_int(ship_flag);
    packet.get_int(parse_flag);
    packet.get_int(ai_flag);
    packet.get_bool(set);
    packet.get_bool(future_ships);
    // If that bool cannot be read the replay stops, so a short record is not taken for a change to
    // all ships.
    if (!packet.get_bool(has_targets)) {
        return;
    }
    if (!has_targets) {
        alter_all_ships(future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
        return;
    }
    int kind = 0;
    while (packet.current_argument_count > 0 && packet.get_int(kind)) {
        // The target is built anew for each entry, so a team or wing from the previous one cannot
        // carry over.
        OSWPT target;
        switch (kind) {
        case OSWPT_TYPE_SHIP: {
            int shipnum = -1;
            if (!packet.get_ship(shipnum)) {
                report_warning(LOCATION, "OSWPT had an invalid ship in multi_sexp_alter_ship_flag(), skipping");
                // Inside the switch, continue belongs to the while loop: it drops this target and
                // goes on to read the next type.
                continue;
            }
            // The ship index is turned into a registry entry through the name, because
            // sexp_alter_ship_flag_target reaches a ship only through its entry.
            target.ship_entry = ship_registry_find(Ships[shipnum].ship_name);
            if (target.ship_entry == nullptr) {
                continue;
            }
            // A ship that has already gone on this machine gets the exited type, for which the
            // shared function does nothing.
            target.type = target.ship_entry->status == Registry_exited ? OSWPT_TYPE_EXITED : OSWPT_TYPE_SHIP;
            break;
        }
        case OSWPT_TYPE_WING:
        case OSWPT_TYPE_WING_NOT_PRESENT: {
            wing* wingp = sexp_read_wing_record();
            if (wingp == nullptr) {
                report_warning(LOCATION, "OSWPT had an invalid wing in multi_sexp_alter_ship_flag(), skipping");
                continue;
            }
            target_from_wing(target, wingp);
            break;
        }
        case OSWPT_TYPE_WHOLE_TEAM:
            if (!packet.get_int(target.team) || target.team < 0) {
                report_warning(LOCATION, "OSWPT had an invalid team in multi_sexp_alter_ship_flag(), skipping");
                continue;
            }
            target.type = OSWPT_TYPE_WHOLE_TEAM;
            break;
        case OSWPT_TYPE_PARSE_OBJECT: {
            parse_object* p = nullptr;
            if (!packet.get_parse_object(p) || p == nullptr) {
                report_warning(LOCATION,
                    "OSWPT had an invalid parse object in multi_sexp_alter_ship_flag(), skipping");
                continue;
            }
            // The entry may be null here; sexp_alter_ship_flag_target tests it before use.
            target.ship_entry = ship_registry_find(p->name);
            target.type = OSWPT_TYPE_PARSE_OBJECT;
            break;
        }
        default:
            continue;
        }
        sexp_alter_ship_flag_target(target, future_ships, object_flag, ship_flag, parse_flag, ai_flag, set);
    }
}
