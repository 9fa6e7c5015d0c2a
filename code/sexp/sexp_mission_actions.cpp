// Actions on the player, the campaign and the mission's talk: scanning,
// warp-out portals, the death message, respawns and the throttle; branching
// and ending the campaign, the tech room, scores, medals and the end of the
// mission; subtitles, messages, personas and moods. Every action does nothing
// (silently) when a number it needs is not a number.
#include "sexp/sexp_mission_actions.h"

#include "sexp/sexp.h"
#include "sexp/sexp_actions_local.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "camera/camera.h"
#include "globalincs/held_int.h"
#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "menuui/medals.h"
#include "menuui/redalert.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_msgs.h"
#include "network/multi_pmsg.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/ship_subsystems.h"
#include "starfield/supernova.h"
#include "weapon/weapon.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

using namespace sexp_actions;

// Gives null both when present_entry finds nothing and when the record carries no ship, so callers
// need only one test.
ship* present_ship(int node)
{
    ship_registry_record* entry = present_entry(node);
    return entry != nullptr ? entry->shipp : nullptr;
}

// False when there is no player ship, so the "even if dead" checks of the ending actions then let
// the end go ahead.
bool player_ship_dying()
{
    return Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Dying];
}

bool in_campaign()
{
    return (Game_mode & GM_CAMPAIGN_MODE) != 0;
}

// Matches without regard to case. The result alone cannot tell "normal" from an unknown word,
// since both give MESSAGE_PRIORITY_NORMAL; known carries that difference, and sexp_send_message
// relies on it to detect swapped arguments.
int priority_of(const char* text, bool& known)
{
    known = true;
    if (stricmp_ascii(text, "low") == 0) {
        return MESSAGE_PRIORITY_LOW;
    }
    if (stricmp_ascii(text, "normal") == 0) {
        return MESSAGE_PRIORITY_NORMAL;
    }
    if (stricmp_ascii(text, "high") == 0) {
        return MESSAGE_PRIORITY_HIGH;
    }
    known = false;
    return MESSAGE_PRIORITY_NORMAL;
}

// The "#Command" sender of a mission that names its own command sender.
const char* command_override(const char* who_from)
{
    // This comparison is case-sensitive, and a sender that does not match comes back unchanged.
    if (The_mission.flags[Mission::Spec_Flags::Command_sender_override] && std::strcmp(who_from, "#Command") == 0) {
        return The_mission.command_sender_name;
    }
    return who_from;
}

} // namespace

// ---- Scanning, warp-out, death message, respawns, throttle ----

void sexp_set_scanned_unscanned(int node, bool scanned)
{
    // The record itself is kept here, not just the ship, because the missing-subsystem warning
    // below needs it.
    ship_registry_record* entry = sexp_ship_entry(node);
    if (entry == nullptr || entry->shipp == nullptr || entry->status != Registry_present) {
        return;
    }
    ship* shipp = entry->shipp;
    int n = CDR(node);
    // With no subsystem named, the action applies to the cargo of the ship as a whole.
    if (n < 0) {
        if (scanned) {
            ship_cargo_reveal(shipp);
        } else {
            ship_cargo_hide(shipp);
        }
        return;
    }
    for (; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        ship_subsys* ss = ship_subsystem_by_name(shipp, name);
        if (ss == nullptr) {
            // A missing subsystem is reported only while the ship matches its registry class;
            // otherwise it is skipped silently. Either way the remaining names are still handled.
            if (ship_registry_class_matches(entry)) {
                report_warning(LOCATION, "Couldn't find subsystem '%s' on ship '%s' in sexp_set_scanned_unscanned",
                               name, shipp->ship_name);
            }
            continue;
        }
        if (scanned) {
            subsystem_cargo_reveal(shipp, ss);
        } else {
            subsystem_cargo_hide(shipp, ss);
        }
    }
}

void sexp_special_warpout_name(int node)
{
    ship* shipp = present_ship(node);
    ship* portal = present_ship(CDR(node));
    if (shipp == nullptr || portal == nullptr) {
        return;
    }
    // The portal is remembered by its object number, not by its index in Ships.
    shipp->special_warpout_objnum = portal->objnum;
}

void sexp_set_death_message(int node)
{
    if (Player == nullptr || node < 0) {
        return;
    }
    std::string text = CTEXT(node);
    // The argument is first tried as the name of a mission message, ignoring case, and the first
    // match supplies its text. Without a match the argument itself is the death message.
    for (int i = 0; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        if (stricmp_ascii(Messages[static_cast<std::size_t>(i)].name, text.c_str()) == 0) {
            text = Messages[static_cast<std::size_t>(i)].message;
            break;
        }
    }
    // Unescaping comes before the variables are filled in, so text brought in by a variable's
    // value does not pass through lcl_unescape_text.
    lcl_unescape_text(text, false);
    replace_variable_names_with_values(text);
    Player->death_message = text;
}

void sexp_set_respawns(int node)
{
    if (!(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    int count = 0;
    if (!read_number(node, count)) {
        return;
    }
    // The packet is opened only after the number has been read, so the returns above never leave
    // one half-built. It holds the count first and then one parse object for each ship changed.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(count);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship_registry_record* entry = sexp_ship_entry(n);
        // The count is stored on the parse object, so a ship without one is neither changed nor
        // sent.
        if (entry == nullptr || entry->p_objp == nullptr) {
            continue;
        }
        entry->p_objp->respawns_used = static_cast<uint>(count);
        Current_sexp_network_packet.send_parse_object(entry->p_objp);
    }
    Current_sexp_network_packet.end_callback();
}

void sexp_set_player_throttle_speed(int node)
{
    player* pl = sexp_player_from_ship_node(node, false);
    int percent = 0;
    if (pl == nullptr || !read_number(CDR(node), percent)) {
        return;
    }
    // The percentage is held to 0..100: 150 becomes 100 and -20 becomes 0.
    if (percent < 0) {
        percent = 0;
    } else if (percent > 100) {
        percent = 100;
    }
    pl->throttle_percent = static_cast<float>(percent);
}

// ---- Campaign, tech room, scores, mission end ----

void sexp_next_mission(int node)
{
    const char* name = node >= 0 ? CTEXT(node) : nullptr;
    // A wrong name is warned about and leaves the next mission as it is:
    // it may come from a formula text a script hands over.
    if (name == nullptr || name[0] == '\0') {
        report_warning(LOCATION, "Mission name is NULL in campaign file for next-mission command!");
        return;
    }
    // The first mission whose name matches, ignoring case, wins; next_mission is its index in
    // Campaign.missions.
    for (int i = 0; i < Campaign.num_missions; ++i) {
        const char* mission = Campaign.missions[i].name;
        if (mission != nullptr && stricmp_ascii(mission, name) == 0) {
            Campaign.next_mission = i;
            return;
        }
    }
    report_warning(LOCATION, "Mission name %s not found in campaign file for next-mission command", name);
}

void sexp_end_of_campaign()
{
    // -1 is no index into the campaign's missions, so no mission follows unless next_mission is
    // set again.
    Campaign.next_mission = -1;
}

void sexp_end_campaign(int node)
{
    if (!in_campaign()) {
        return;
    }
    // The optional argument says whether to end even while the player's ship is dying. Left out,
    // the dying check is skipped altogether; given as false, a dying player keeps the campaign
    // from ending here.
    if (node >= 0 && !node_is_true(node) && player_ship_dying()) {
        return;
    }
    // Once a supernova has left phase 0, this action no longer queues the end of the campaign.
    if (supernova_phase() != 0) {
        return;
    }
    gameseq_queue_event(GS_EVENT_END_CAMPAIGN);
}

void sexp_red_alert()
{
    red_alert_trigger();
    // The callback carries no data: the replay below reads nothing from the packet and just
    // triggers the red alert.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.end_callback();
}

// Repeats only the trigger and writes no packet of its own, unlike sexp_red_alert.
void multi_sexp_red_alert_replay()
{
    red_alert_trigger();
}

void sexp_force_jump()
{
    // Both glide flags are cleared before the jump is requested. A missing player object skips
    // only this step, and the jump is still requested.
    if (Player_obj != nullptr) {
        Player_obj->phys_info.flags &= ~static_cast<std::uint32_t>(Physics::Gliding | Physics::Force_glide);
    }
    // A multiplayer game is ended by request through the network code; only single player queues
    // the forced warp-out event locally.
    if (Game_mode & GM_MULTIPLAYER) {
        multi_end_game_request();
    } else {
        gameseq_queue_event(GS_EVENT_PLAYER_WARPOUT_START_FORCED);
    }
}

void sexp_end_mission(int node)
{
    // Called without arguments, the mission ends as a jump whatever the player's state, and a main
    // hall flag set earlier is cleared.
    if (node < 0) {
        The_mission.flags.remove(Mission::Spec_Flags::Mission_end_to_mainhall);
        end_mission_as_jump();
    } else {
        // The arguments are, in order: end even if dead, boot out, go to the main hall. With true,
        // false, true the flag for the main hall is set and the mission ends as a jump, even for a
        // dying player.
        const bool even_if_dead = node_is_true(node);
        if (!even_if_dead && player_ship_dying()) {
            return;
        }
        const int boot_node = CDR(node);
        const bool boot = boot_node >= 0 && node_is_true(boot_node);
        const int hall_node = CDR(boot_node);
        const bool to_mainhall = hall_node >= 0 && node_is_true(hall_node);
        // Set before either way of ending starts, and an omitted third argument clears the flag.
        The_mission.flags.set(Mission::Spec_Flags::Mission_end_to_mainhall, to_mainhall);
        // Booting out applies to single player only; in multiplayer the argument is ignored and
        // the mission ends as a jump.
        if (boot && !(Game_mode & GM_MULTIPLAYER)) {
            gameseq_queue_event(GS_EVENT_END_GAME);
        } else {
            end_mission_as_jump();
        }
    }
    if (MULTIPLAYER_MASTER) {
        // The master resets the message state unless someone is joining in-game outside campaign
        // mode. The forced end is sent in both cases.
        if (!((Netgame.flags & NG_FLAG_INGAME_JOINING) && !Netgame.campaign_mode)) {
            multi_msg_reset();
        }
        multi_send_force_end_mission();
    }
}

void sexp_allow_treason(int node)
{
    if (node >= 0) {
        The_mission.flags.set(Mission::Spec_Flags::No_traitor, node_is_true(node));
    }
}

void sexp_set_debriefing_toggled(int node)
{
    // Without an argument the flag keeps its present value.
    if (node >= 0) {
        The_mission.flags.set(Mission::Spec_Flags::Toggle_debriefing, node_is_true(node));
    }
}

void sexp_set_debriefing_persona(int node)
{
    int persona = 0;
    // Zero is a valid index; a negative number leaves the current persona in place.
    if (read_number(node, persona) && persona >= 0) {
        The_mission.debrief_persona_index = persona;
    }
}

void sexp_player_use_ai(bool use)
{
    Player_use_ai = use;
}

void sexp_allow_ship_or_weapon(int node, bool ship)
{
    if (!in_campaign() || node < 0) {
        return;
    }
    // The ship parameter selects the table to search, and the grant type below must follow the
    // same choice, since index has meaning only within that table.
    const int index = ship ? ship_info_lookup(CTEXT(node)) : weapon_info_lookup(CTEXT(node));
    if (index < 0) {
        return;
    }
    campaign_grant(ship ? CAMPAIGN_GRANT_SHIP : CAMPAIGN_GRANT_WEAPON, index);
}

void sexp_tech_add_ships(int node)
{
    // Ships have separate tech room flags for multiplayer and single-player pilots. The kind of
    // pilot is settled once for the whole list, and no pilot at all counts as single player.
    const bool multi_pilot = Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI) != 0;
    for (int n = node; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        const int index = ship_info_lookup(name);
        if (index < 0) {
            report_warning(LOCATION, "In tech-add-ship, ship class \"%s\" invalid", name);
            continue;
        }
        Ship_info[static_cast<std::size_t>(index)].flags.set(multi_pilot ? Ship::Class_Flags::In_tech_database_m
                                                                         : Ship::Class_Flags::In_tech_database);
    }
}

void sexp_tech_add_weapons(int node)
{
    for (int n = node; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        const int index = weapon_info_lookup(name);
        if (index < 0) {
            report_warning(LOCATION, "In tech-add-weapon, weapon class \"%s\" invalid", name);
            continue;
        }
        // Weapons use a single tech room flag, whatever the kind of pilot.
        Weapon_info[static_cast<std::size_t>(index)].wi_flags.set(Weapon::Info_Flags::In_tech_database);
    }
}

// Adds or removes tech room entries from one list. With xstr the list holds pairs of a name and a
// number, otherwise names alone. The lookup goes by name in both forms; the number appears only in
// the warning.
void sexp_tech_intel(int node, bool xstr, bool remove)
{
    const char* verb = remove ? "remove" : "add";
    for (int n = node; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        int number_node = -1;
        if (xstr) {
            number_node = CDR(n);
        }
        const int index = intel_entry_lookup(name);
        if (index < 0) {
            if (xstr) {
                // Stays -1 in the warning when the pair has no number node.
                int id = -1;
                if (number_node >= 0) {
                    read_number(number_node, id);
                }
                report_warning(LOCATION, "In tech-%s-intel-xstr, entry XSTR(\"%s\", %d) invalid", verb, name, id);
            } else {
                report_warning(LOCATION, "In tech-%s-intel, entry \"%s\" invalid", verb, name);
            }
        } else if (remove) {
            Intel_entries[static_cast<std::size_t>(index)].flags &= ~IIF_IN_TECH_DATABASE;
        } else {
            Intel_entries[static_cast<std::size_t>(index)].flags |= IIF_IN_TECH_DATABASE;
        }
        // Moving to the number lets the loop's own step reach the next name: for "A", 10, "B", 11
        // the names handled are "A" and "B". A last name without a number has already been
        // processed when the loop ends here.
        if (xstr) {
            n = number_node;
            if (n < 0) {
                break;
            }
        }
    }
}

void sexp_tech_reset_to_default()
{
    tech_database_reset_defaults();
}

void sexp_change_player_score(int node)
{
    int amount = 0;
    if (!read_number(node, amount)) {
        return;
    }
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        ship_registry_record* entry = ship_registry_find(name);
        player* pilot = nullptr;
        // In multiplayer the ship has to be traced to a pilot. A present ship is matched through
        // its object, one yet to arrive through its parse object; a ship in another state finds no
        // slot.
        if (Game_mode & GM_MULTIPLAYER) {
            int slot = -1;
            if (entry != nullptr && entry->status == Registry_present && entry->objp != nullptr) {
                slot = net_player_index_for_object(OBJ_INDEX(entry->objp));
            } else if (entry != nullptr && entry->status == Registry_not_arrived) {
                slot = find_player_by_parse_object(entry->p_objp);
            }
            if (slot >= 0) {
                pilot = Net_players[slot].m_player;
            }
        } else if (Player != nullptr && entry != nullptr && entry->status == Registry_present &&
                   entry->objp != nullptr && entry->objp == Player_obj) {
            pilot = Player;
        }
        if (pilot == nullptr) {
            // Only single player warns here; in multiplayer a ship without a pilot is passed over
            // silently.
            if (!(Game_mode & GM_MULTIPLAYER)) {
                report_warning(LOCATION, "Can not award points to '%s'. Ship is not a player!", name);
            }
            continue;
        }
        pilot->stats.m_score += amount;
        // The mission score is held at zero or above after the addition: 50 with an amount of -80
        // gives 0, not -30.
        if (pilot->stats.m_score < 0) {
            pilot->stats.m_score = 0;
        }
    }
}

void sexp_change_team_score(int node)
{
    if (!(Game_mode & GM_MULTIPLAYER) || !(Netgame.type_flags & NG_TYPE_TVT)) {
        return;
    }
    int amount = 0;
    int team = 0;
    // Both numbers must be read successfully. Otherwise team would keep its initial 0, which below
    // means both teams.
    if (!read_number(node, amount) || !read_number(CDR(node), team)) {
        return;
    }
    // Teams are numbered from 1 in the argument but from 0 in the array, so team 2 changes
    // Multi_team_score[1].
    if (team == 0) {
        Multi_team_score[0] += amount;
        Multi_team_score[1] += amount;
    } else if (team == 1 || team == 2) {
        Multi_team_score[team - 1] += amount;
    } else {
        report_warning(LOCATION, "Invalid team number. Team %d does not exist", team);
    }
}

void sexp_grant_promotion()
{
    // Needs a single-player campaign; elsewhere the action has no effect.
    if (in_campaign() && !(Game_mode & GM_MULTIPLAYER) && Player != nullptr) {
        Player->flags |= PLAYER_FLAGS_PROMOTED;
    }
}

void sexp_grant_medal(int node)
{
    if (!(Game_mode & GM_MULTIPLAYER) && !in_campaign()) {
        return;
    }
    if (Player == nullptr || node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    const int old_medal = Player->stats.m_medal_earned;
    // The range check guards the indexing of Medals in the warning, and a value outside it counts
    // as no medal earned yet. The warning does not stop the new medal from replacing the old one.
    if (old_medal >= 0 && old_medal < static_cast<int>(Medals.size())) {
        report_warning(LOCATION,
                       "Cannot grant more than one medal per mission!  New medal '%s' will replace old medal '%s'!",
                       name, Medals[static_cast<std::size_t>(old_medal)].name);
    }
    const int medal = medal_lookup(name);
    // An unknown medal name leaves the earlier medal in place.
    if (medal < 0) {
        return;
    }
    Player->stats.m_medal_earned = medal;
    if (Game_mode & GM_MULTIPLAYER) {
        // In multiplayer the medal goes to the connected players too, not just the local pilot.
        for (net_player_record& np : Net_players) {
            if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr) {
                np.m_player->stats.m_medal_earned = medal;
            }
        }
    }
}

// ---- Subtitles, messages, personas ----

void sexp_clear_subtitles()
{
    subtitles_clear();
    // As with the red alert, the callback itself is the whole message and carries no data.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.end_callback();
}

// Works out who speaks and sends one message. The sender text is tried as a "#" name, "<any
// allied>", a wing, a ship, the wingman and none markers, and finally falls back to Command. The
// order of the tests matters, because the first match decides. The pointer sender stays null
// unless a ship was found to speak.
void sexp_send_one_message(const char* name, const char* who_from, const char* priority_text, int group, int delay)
{
    bool known = true;
    const int priority = priority_of(priority_text, known);
    // The message still goes out after the warning, with normal priority.
    if (!known) {
        report_warning(LOCATION, "Encountered invalid priority \"%s\" in send-message", priority_text);
    }

    ship_registry_record* entry = ship_registry_find(who_from);
    wing* wingp = nullptr;
    // Ship names take precedence: a wing is looked up only when no ship has the name.
    if (entry == nullptr) {
        const int wingnum = wing_lookup(who_from);
        if (wingnum >= 0) {
            wingp = &Wings[wingnum];
        }
    }

    const void* sender = nullptr;
    int source = MESSAGE_SOURCE_COMMAND;
    // A leading "#" names a special sender, passed on without the mark; no ship or wing is
    // consulted for it.
    if (who_from[0] == '#') {
        message_send_by_name(who_from + 1, name, MESSAGE_SOURCE_SPECIAL, priority, group, delay);
        return;
    }
    // This sender is dropped whatever the priority.
    if (stricmp_ascii(who_from, "<any allied>") == 0) {
        return;
    }
    // A wing with ships present speaks through one chosen at random. If none can be chosen,
    // Command delivers a high-priority message and any other is dropped.
    if (wingp != nullptr && wingp->current_count > 0) {
        const int shipnum = wing_random_ship(static_cast<int>(wingp - Wings), 3, 1.0f);
        if (shipnum >= 0) {
            sender = &Ships[shipnum];
            source = MESSAGE_SOURCE_SHIP;
        } else if (priority == MESSAGE_PRIORITY_HIGH) {
            source = MESSAGE_SOURCE_COMMAND;
        } else {
            return;
        }
    } else if (entry != nullptr) {
        // An absent ship cannot speak: a high-priority message passes to Command, while low and
        // normal ones are lost.
        if (entry->status == Registry_present && entry->shipp != nullptr) {
            sender = entry->shipp;
            source = MESSAGE_SOURCE_SHIP;
        } else if (priority == MESSAGE_PRIORITY_HIGH) {
            source = MESSAGE_SOURCE_COMMAND;
        } else {
            return;
        }
    } else if (wingp != nullptr) {
        // The wing exists but has no ships at present, so the same rule applies as for an absent
        // ship.
        if (priority != MESSAGE_PRIORITY_HIGH) {
            return;
        }
        source = MESSAGE_SOURCE_COMMAND;
    } else if (stricmp_ascii(who_from, "<any wingman>") == 0 || wing_name_lookup(who_from) >= 0) {
        source = MESSAGE_SOURCE_WINGMAN;
    } else if (stricmp_ascii(who_from, "<none>") == 0) {
        source = MESSAGE_SOURCE_NONE;
    } else {
        source = MESSAGE_SOURCE_COMMAND;
    }
    message_send_by_name(sender, name, source, priority, group, delay);
}

void sexp_send_message(int node)
{
    if (node < 0) {
        return;
    }
    const int second = CDR(node);
    const int third = CDR(second);
    // Sender, priority and message are all required; if one is missing, nothing is sent.
    if (second < 0 || third < 0) {
        return;
    }
    const char* who_from = command_override(CTEXT(node));
    const char* priority = CTEXT(second);
    const char* name = CTEXT(third);
    bool known = true;
    priority_of(priority, known);
    // Priority and message name are accepted in either order. For "Welcome", "High" the first word
    // is no priority, so the two are swapped and "Welcome" is sent with high priority.
    if (!known) {
        std::swap(priority, name);
    }
    sexp_send_one_message(name, who_from, priority, 0, 0);
}

void sexp_send_message_list(int node)
{
    int delay = 0;
    // Each round takes four nodes: sender, priority, message and delay. Messages from earlier
    // rounds have already been handed on when an incomplete group or a bad number stops the list.
    for (int n = node; n >= 0;) {
        const int priority = CDR(n);
        const int message = CDR(priority);
        const int delay_node = CDR(message);
        if (priority < 0 || message < 0 || delay_node < 0) {
            report_warning(LOCATION, "Detected incomplete parameter list in sexp-send-message-list");
            return;
        }
        int this_delay = 0;
        if (!read_number(delay_node, this_delay)) {
            report_warning(LOCATION, "Encountered a NaN in sexp-send-message-list");
            return;
        }
        // Delays add up along the list, so each one counts from the message before it: 1000 and
        // then 500 give 1000 and 1500.
        delay = int_held_sum(delay, this_delay);
        sexp_send_one_message(CTEXT(message), command_override(CTEXT(n)), CTEXT(priority), 1, delay);
        n = CDR(delay_node);
    }
}

void sexp_send_random_message(int node)
{
    if (node < 0) {
        return;
    }
    const int priority = CDR(node);
    const int first_message = CDR(priority);
    int count = 0;
    for (int n = first_message; n >= 0; n = CDR(n)) {
        ++count;
    }
    // An empty list must stop here, since count is the divisor of the draw below.
    if (count < 1) {
        return;
    }
    // The standard generator draws 31 bits here; the draw is kept to 0..32767.
    const int draw = std::rand() & 0x7FFF;
    int n = first_message;
    // The remainder is the number of steps from the first message: with 3 messages a draw of 7
    // leaves 1, which picks the second.
    for (int i = draw % count; i > 0; --i) {
        n = CDR(n);
    }
    sexp_send_one_message(CTEXT(n), CTEXT(node), CTEXT(priority), 0, 0);
}

void sexp_set_persona(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    int persona_index = -1;
    for (int i = 0; i < static_cast<int>(Personas.size()); ++i) {
        const persona& p = Personas[static_cast<std::size_t>(i)];
        // Only personas flagged as wingman qualify, and the name must match exactly, including
        // case.
        if ((p.persona_flags & PERSONA_FLAG_WINGMAN) && std::strcmp(p.name, name) == 0) {
            persona_index = i;
            break;
        }
    }
    if (persona_index < 0) {
        report_warning(LOCATION, "Unable to change to persona type: '%s'. Persona is not a wingman!", name);
        return;
    }
    // The persona goes into the packet first and the ships after it, the order in which
    // multi_sexp_set_persona_replay reads them.
    Current_sexp_network_packet.start_callback();
    Current_sexp_network_packet.send_int(persona_index);
    for (int n = CDR(node); n >= 0; n = CDR(n)) {
        ship* shipp = present_ship(n);
        // Ships that are not present are neither changed nor sent.
        if (shipp == nullptr) {
            continue;
        }
        shipp->persona_index = persona_index;
        Current_sexp_network_packet.send_ship(shipp);
    }
    Current_sexp_network_packet.end_callback();
}

void multi_sexp_set_persona_replay()
{
    int persona_index = -1;
    if (!Current_sexp_network_packet.get_int(persona_index)) {
        return;
    }
    // The host names one of the personas both have; any other number is
    // none this client could speak with.
    if (persona_index < 0 || persona_index >= static_cast<int>(Personas.size())) {
        return;
    }
    int shipnum = -1;
    // Reads ships until the packet yields no more. A negative number uses up its place but is not
    // used as an index.
    while (Current_sexp_network_packet.get_ship(shipnum)) {
        if (shipnum >= 0) {
            Ships[shipnum].persona_index = persona_index;
        }
    }
}

void sexp_set_mission_mood(int node)
{
    if (node < 0) {
        return;
    }
    const char* name = CTEXT(node);
    // The mood is kept as an index into Builtin_moods; an unknown name warns and leaves the
    // current mood unchanged.
    for (std::size_t i = 0; i < Builtin_moods.size(); ++i) {
        if (Builtin_moods[i] == name) {
            Current_mission_mood = static_cast<int>(i);
            return;
        }
    }
    report_warning(LOCATION, "Sexp-mission-mood attempted to set mood %s which does not exist in messages.tbl", name);
}

// The flags say that messages are off, so each one is set to the opposite of enable. Without names
// the switch is for the whole mission; otherwise each name is Command, all wingmen or a single
// ship.
void sexp_builtin_messages(int node, bool enable)
{
    if (node < 0) {
        The_mission.flags.set(Mission::Spec_Flags::Disable_builtin_messages, !enable);
        return;
    }
    for (int n = node; n >= 0; n = CDR(n)) {
        const char* name = CTEXT(n);
        // The mission's own command sender is recognised by "#" followed by its name, ignoring
        // case.
        if (name[0] == '#' && stricmp_ascii(name + 1, The_mission.command_sender_name) == 0) {
            The_mission.flags.set(Mission::Spec_Flags::Disable_builtin_command_messages, !enable);
            continue;
        }
        if (stricmp_ascii(name, "<Any Wingman>") == 0) {
            // Covers just the ships in the wings at this moment; those arriving later are not
            // touched.
            for (int w = 0; w < Num_wings; ++w) {
                for (int i = 0; i < Wings[w].current_count; ++i) {
                    const int shipnum = Wings[w].ship_index[i];
                    if (shipnum >= 0) {
                        Ships[shipnum].flags.set(Ship::Ship_Flags::No_builtin_messages, !enable);
                    }
                }
            }
            continue;
        }
        ship_registry_record* entry = sexp_ship_entry(n);
        if (entry == nullptr) {
            continue;
        }
        if (entry->status == Registry_present && entry->shipp != nullptr) {
            entry->shipp->flags.set(Ship::Ship_Flags::No_builtin_messages, !enable);
        } else if (entry->status == Registry_not_arrived && entry->p_objp != nullptr) {
            entry->p_objp->flags.set(Mission::Parse_Object_Flags::SF_No_builtin_messages, !enable);
        }
    }
}
