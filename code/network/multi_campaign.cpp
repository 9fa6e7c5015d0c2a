/*
 * Keeps a multiplayer campaign in step between the master, which loads the campaign file, and the
 * clients, which build their Campaign from packets. The master sends the mission count and then
 * the names; a client starts a fresh list on the count and fills it by index, so the count has to
 * arrive first. Results, the ship and weapon pool and the campaign's end travel in the same packet
 * kind under other codes, and a second packet kind has its own code numbers and field order. The
 * handlers read their fields into locals and change Campaign only when reader.failed() is false,
 * so a cut-off packet leaves it as it was.
 */
#include "network/multi_campaign.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_level.h"
#include "network/multi_local.h"
#include "network/multi_packet.h"
#include "network/multi_player_state.h"
#include "network/multi_send.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A code-4 packet closes once it has less room than this left.
constexpr int NAMES_PACKET_ROOM = 50;
// The most bytes of a mission name that go into a packet; a longer name is cut, not refused. With
// the 4 header bytes and one more for the string, the longest name takes 260 bytes, so it fits an
// empty packet of 1221.
constexpr int MAX_NAME_BYTES = 255;
// Names a receiver keeps of a mission name.
constexpr std::size_t MISSION_NAME_KEPT = 255;

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// Does nothing off a standalone server. Both names hold at most 32 characters, so the title needs
// at most 67 of its 256 bytes.
void set_window_title()
{
    if (!standalone()) {
        return;
    }
    char title[256];
    std::snprintf(title, sizeof(title), "%s (%s)", Netgame.mission_name, Netgame.campaign_name);
    standalone_set_window_title(title);
}

// The netgame's and the game's mission become the campaign's current one.
void take_current_mission()
{
    // With no current mission, an index past the list or an unnamed mission, both names keep their
    // old values.
    const int current = Campaign.current_mission;
    if (current < 0 || current >= Campaign.num_missions || Campaign.missions[current].name == nullptr) {
        return;
    }
    const char* name = Campaign.missions[current].name;
    multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), name);
    multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), name);
}

// The caller checks mission_num against the list first. The old name is freed before the new one
// is copied, so name must not point into the same mission's record.
void set_mission_name(int mission_num, const char* name)
{
    campaign_mission& cm = Campaign.missions[mission_num];
    std::free(cm.name);
    cm.name = campaign_copy_text(name);
}

// The mission's goal and event records, made anew with the statuses.
void make_records(campaign_mission& cm, const std::vector<char>& goals, const std::vector<char>& events)
{
    // The counts are taken from the same vectors as the arrays, so they agree; an empty set is
    // stored as a count of 0 with a null array.
    delete[] cm.goals;
    delete[] cm.events;
    cm.num_goals = static_cast<int>(goals.size());
    cm.goals = goals.empty() ? nullptr : new mgoal[goals.size()];
    for (std::size_t i = 0; i < goals.size(); ++i) {
        cm.goals[i].status = goals[i];
    }
    cm.num_events = static_cast<int>(events.size());
    cm.events = events.empty() ? nullptr : new mevent[events.size()];
    for (std::size_t i = 0; i < events.size(); ++i) {
        cm.events[i].status = events[i];
    }
}

// Tells the other side how far this machine has got, by way of its own player record. Without a
// local record nothing is sent.
void send_state(int state)
{
    if (Net_player != nullptr) {
        Net_player->state = state;
        multi_send_netplayer_update(nullptr);
    }
}

// ---- PKT_CAMPAIGN_UPDATE ----

void process_pool(multi_packet_reader& reader)
{
    // A value of 1 means that explicit lists follow; any other value means there are none and the
    // loaded classes are allowed instead.
    const int listed = reader.get_ubyte();
    std::vector<int> ships;
    std::vector<int> weapons;
    if (listed == 1) {
        const int ship_count = reader.get_ushort();
        // The count comes from the packet and may claim up to 65535 entries, so running out of
        // bytes ends the loop early.
        for (int i = 0; i < ship_count && !reader.ran_out(); ++i) {
            ships.push_back(reader.get_ushort());
        }
        const int weapon_count = reader.get_ushort();
        for (int i = 0; i < weapon_count && !reader.ran_out(); ++i) {
            weapons.push_back(reader.get_ushort());
        }
    }
    if (reader.failed()) {
        return;
    }
    if (listed == 1) {
        // A listed pool replaces the old one, so classes missing from the lists become disallowed.
        // Indices past the tables are skipped one by one and the rest still count.
        std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
        std::memset(Campaign.weapons_allowed, 0, sizeof(Campaign.weapons_allowed));
        for (const int s : ships) {
            if (s < CAMPAIGN_SHIP_SLOTS) {
                Campaign.ships_allowed[s] = 1;
            }
        }
        for (const int w : weapons) {
            if (w < CAMPAIGN_WEAPON_SLOTS) {
                Campaign.weapons_allowed[w] = 1;
            }
        }
    } else {
        // Only slots with a loaded class are switched on, and no more than the tables hold; slots
        // beyond them keep their value.
        const std::size_t ships_loaded = std::min<std::size_t>(Ship_info.size(), CAMPAIGN_SHIP_SLOTS);
        const std::size_t weapons_loaded = std::min<std::size_t>(Weapon_info.size(), CAMPAIGN_WEAPON_SLOTS);
        for (std::size_t i = 0; i < ships_loaded; ++i) {
            Campaign.ships_allowed[i] = 1;
        }
        for (std::size_t i = 0; i < weapons_loaded; ++i) {
            Campaign.weapons_allowed[i] = 1;
        }
    }
    // The acknowledgement goes out only after the pool is in place; a packet that failed to read
    // returned earlier and is not acknowledged.
    send_state(NETPLAYER_STATE_CPOOL_ACK);
}

// Records a played mission: its name, its goal and event statuses, and where the campaign goes
// next. Here both counts come before both status lists, unlike in process_ingame_results().
void process_mission_results(multi_packet_reader& reader)
{
    const int mission_num = reader.get_ubyte();
    const int next_num = reader.get_ubyte();
    char name[MISSION_NAME_KEPT] = "";
    reader.get_string(name, sizeof(name));
    const int goal_count = reader.get_ubyte();
    const int event_count = reader.get_ushort();
    std::vector<char> goals;
    std::vector<char> events;
    for (int i = 0; i < goal_count && !reader.ran_out(); ++i) {
        goals.push_back(static_cast<char>(reader.get_ubyte()));
    }
    for (int i = 0; i < event_count && !reader.ran_out(); ++i) {
        events.push_back(static_cast<char>(reader.get_ubyte()));
    }
    if (reader.failed()) {
        return;
    }
    if (mission_num >= Campaign.num_missions) {
        log_printf_category("Network", "MULTI CAMPAIGN : results for mission %d past the list ignored\n", mission_num);
        return;
    }
    campaign_mission& cm = Campaign.missions[mission_num];
    set_mission_name(mission_num, name);
    make_records(cm, goals, events);
    Campaign.prev_mission = mission_num;
    // A next index past the list means no mission follows: with 10 missions, 9 is kept and 255
    // becomes -1.
    Campaign.current_mission = next_num < Campaign.num_missions ? next_num : -1;
    // Comes after make_records(), since the names are copied into the records just made. They are
    // taken from the mission this machine has loaded.
    multi_campaign_store_goal_event_names(mission_num);
}

// Takes a run of names for consecutive missions, all or none. With 10 missions, start 7 and count
// 3 fits exactly, while start 8 and count 3 is refused whole.
void process_mission_names(multi_packet_reader& reader)
{
    const int count = reader.get_ubyte();
    const int start = reader.get_ubyte();
    std::vector<std::string> names;
    for (int i = 0; i < count && !reader.ran_out(); ++i) {
        char name[MISSION_NAME_KEPT] = "";
        reader.get_string(name, sizeof(name));
        names.emplace_back(name);
    }
    if (reader.failed()) {
        return;
    }
    // The names must fall inside the list the mission count announced.
    if (start + count > Campaign.num_missions) {
        log_printf_category("Network", "MULTI CAMPAIGN : mission names past the list ignored (%d + %d > %d)\n",
            start, count, Campaign.num_missions);
        return;
    }
    for (int i = 0; i < count; ++i) {
        set_mission_name(start + i, names[static_cast<std::size_t>(i)].c_str());
    }
}

// Only the server's campaign is followed; an update from anyone else, or one
// that reached the master, is read by the fields of its code and stepped over.
void hear_only_the_server(multi_packet_reader& reader, header_info* hinfo)
{
    if (!reader.failed() && !multi_from_server(hinfo)) {
        log_printf_category("Network", "MULTI CAMPAIGN : update from a machine that is not the server ignored\n");
        // The handlers still read the packet through to its end, because their loops stop on
        // ran_out(), but they apply nothing, because they test failed() first.
        reader.step_over();
    }
}

// Unknown codes read no further fields and change nothing.
void process_campaign_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    if (reader.ran_out()) {
        return;
    }
    hear_only_the_server(reader, hinfo);
    switch (code) {
    case MULTI_CAMPAIGN_CODE_POOL:
        process_pool(reader);
        break;
    case MULTI_CAMPAIGN_CODE_COMPLETE:
        if (!reader.failed()) {
            multi_campaign_complete_popup();
        }
        break;
    case MULTI_CAMPAIGN_CODE_MISSION_RESULTS:
        process_mission_results(reader);
        break;
    case MULTI_CAMPAIGN_CODE_MISSION_COUNT: {
        const int count = reader.get_ubyte();
        if (reader.failed()) {
            return;
        }
        // The old campaign is freed before the new count is set. The count is capped at the size
        // of the missions array, because later handlers check their indices against num_missions
        // alone.
        multi_campaign_begin_client();
        Campaign.num_missions = std::min(count, MAX_CAMPAIGN_MISSIONS);
        break;
    }
    case MULTI_CAMPAIGN_CODE_MISSION_NAMES:
        process_mission_names(reader);
        break;
    default:
        break;
    }
}

// ---- PKT_CAMPAIGN_UPDATE_INGAME ----

void process_ingame_results(multi_packet_reader& reader)
{
    const int mission_num = reader.get_ubyte();
    const int goal_count = reader.get_ubyte();
    std::vector<char> goals;
    for (int i = 0; i < goal_count && !reader.ran_out(); ++i) {
        goals.push_back(static_cast<char>(reader.get_ubyte()));
    }
    // The event count follows the goal statuses here, so the goal loop has to consume exactly its
    // own bytes for this read to land in the right place.
    const int event_count = reader.get_ushort();
    std::vector<char> events;
    for (int i = 0; i < event_count && !reader.ran_out(); ++i) {
        events.push_back(static_cast<char>(reader.get_ubyte()));
    }
    if (reader.failed()) {
        return;
    }
    if (mission_num >= Campaign.num_missions) {
        return;
    }
    campaign_mission& cm = Campaign.missions[mission_num];
    // Records are made once; a second set for the mission is not taken.
    if (cm.num_goals != 0 || cm.num_events != 0) {
        log_printf_category("Network", "MULTI CAMPAIGN : second goal and event set for mission %d ignored\n",
            mission_num);
        return;
    }
    make_records(cm, goals, events);
}

// Codes 3 and 4: names of goals (8-bit count and start) or events (16-bit).
void process_ingame_names(multi_packet_reader& reader, bool events)
{
    const int mission_num = reader.get_ubyte();
    // The width of both fields depends on the kind of name, so reading with the wrong flag would
    // shift everything after them.
    const int count = events ? reader.get_ushort() : reader.get_ubyte();
    const int start = events ? reader.get_ushort() : reader.get_ubyte();
    std::vector<std::string> names;
    for (int i = 0; i < count && !reader.ran_out(); ++i) {
        char name[NAME_LENGTH] = "";
        reader.get_string(name, sizeof(name));
        names.emplace_back(name);
    }
    if (reader.failed() || mission_num >= Campaign.num_missions) {
        return;
    }
    campaign_mission& cm = Campaign.missions[mission_num];
    mgoal* records = events ? cm.events : cm.goals;
    const int held = events ? cm.num_events : cm.num_goals;
    for (int i = 0; i < count; ++i) {
        const int at = start + i;
        // Names that have no record are dropped singly, not the whole packet: with 3 goals held,
        // start 2 and count 2, the first name goes to index 2 and the second is ignored. The
        // records therefore have to come first, by code 2.
        if (records != nullptr && at < held) {
            multi_copy_text(records[at].name, sizeof(records[at].name), names[static_cast<std::size_t>(i)].c_str());
        }
    }
}

// The codes build on each other: the count (1) sizes the list, the statuses (2) make the records
// that the goal and event names (3, 4) fill, and 5 names the missions. These numbers are separate
// from those of PKT_CAMPAIGN_UPDATE.
void process_campaign_update_ingame(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    if (reader.ran_out()) {
        return;
    }
    hear_only_the_server(reader, hinfo);
    switch (code) {
    case 1: {
        const int count = reader.get_ubyte();
        if (reader.failed()) {
            return;
        }
        campaign_free();
        Campaign.num_missions = std::min(count, MAX_CAMPAIGN_MISSIONS);
        break;
    }
    case 2:
        process_ingame_results(reader);
        break;
    case 3:
        process_ingame_names(reader, false);
        break;
    case 4:
        process_ingame_names(reader, true);
        break;
    case 5:
        process_mission_names(reader);
        break;
    case 6:
        if (!reader.failed()) {
            // Code 6 has no fields; the state change is the client's answer to it.
            send_state(NETPLAYER_STATE_INGAME_CINFO);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Starts a campaign on either side; a null filename does nothing. A client only notes the mode and
// the name here, and gets its mission list from the master's packets.
void multi_campaign_begin(const char* filename)
{
    if (filename == nullptr) {
        return;
    }
    Netgame.campaign_mode = 1;
    multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), filename);
    Game_mode |= GM_CAMPAIGN_MODE;
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    if (campaign_load_file(filename) != 0) {
        log_printf_category("Network", "MULTI CAMPAIGN : could not load campaign %s\n", filename);
        return;
    }
    // A campaign that loads without a current mission is moved to its next one, so that
    // take_current_mission() has something to take.
    if (Campaign.current_mission < 0) {
        campaign_advance_to_next_mission();
    }
    take_current_mission();
    multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), filename);
    set_window_title();

    std::unique_ptr<mission> info(new mission());
    // The mission's own respawn limit replaces the netgame's. When no mission file is set or its
    // information can't be read, the earlier setting stays.
    if (Game_current_mission_filename[0] != '\0' && mission_read_info(Game_current_mission_filename, info.get()) == 0) {
        Netgame.respawn = static_cast<int>(info->max_respawns);
    }
    log_printf_category("Network", "MULTI CAMPAIGN : overriding respawn setting with mission max %d\n",
        Netgame.respawn);
    // Sent last, because the count and the names come from the campaign just loaded.
    multi_campaign_send_mission_names();
}

// Closes the current mission and makes the next one current for the game and the netgame. The
// level reset runs first, even when there is no mission to move on from.
void multi_campaign_advance()
{
    multi_campaign_reset();
    // A game host may ask to move on when no campaign mission is current
    // (its campaign did not load): there is nothing to record.
    if (Campaign.current_mission < 0 || Campaign.current_mission >= Campaign.num_missions) {
        log_printf_category("Network", "MULTI CAMPAIGN : no current mission to move on from\n");
        return;
    }
    campaign_mission_over();
    // A negative index after the mission is closed means there is no next one, so the names and
    // the title stay those of the mission just played.
    if (Campaign.current_mission >= 0) {
        take_current_mission();
        set_window_title();
    }
}

// Sends the count in a packet of its own, then the names in as many packets as they need. Does
// nothing off the master.
void multi_campaign_send_mission_names()
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_packet_builder count(PKT_CAMPAIGN_UPDATE);
    count.add_ubyte(MULTI_CAMPAIGN_CODE_MISSION_COUNT);
    count.add_ubyte(static_cast<ubyte>(Campaign.num_missions));
    net_send_to_all_reliable(count.data(), count.size());

    // Each packet: type, code, count (filled in when it leaves), first index,
    // then the names.
    auto begin_packet = [](std::unique_ptr<multi_packet_builder>& packet, int first) {
        packet.reset(new multi_packet_builder(PKT_CAMPAIGN_UPDATE));
        packet->add_ubyte(MULTI_CAMPAIGN_CODE_MISSION_NAMES);
        packet->add_ubyte(0);
        packet->add_ubyte(static_cast<ubyte>(first));
    };
    auto send_packet = [](multi_packet_builder& packet, int names) {
        std::vector<ubyte> bytes(packet.data(), packet.data() + packet.size());
        // The number of names is known only when the packet closes. It sits at byte 2, after the
        // type and the code.
        bytes[2] = static_cast<ubyte>(names);
        net_send_to_all_reliable(bytes.data(), static_cast<int>(bytes.size()));
    };
    std::unique_ptr<multi_packet_builder> packet;
    begin_packet(packet, 0);
    int in_packet = 0;
    for (int idx = 0; idx < Campaign.num_missions; ++idx) {
        const char* name = Campaign.missions[idx].name;
        Assertion(name != nullptr, "Campaign.missions[idx].name != NULL");
        const std::string text = name != nullptr ? std::string(name).substr(0, MAX_NAME_BYTES) : std::string();
        // A long name that would not fit starts the next packet.
        if (in_packet > 0 && packet->size() + 1 + static_cast<int>(text.size()) >= MAX_PACKET_SIZE) {
            send_packet(*packet, in_packet);
            // The current name has not been written yet, so the new packet's first index is idx
            // itself.
            begin_packet(packet, idx);
            in_packet = 0;
        }
        packet->add_string(text.c_str());
        ++in_packet;
        // A packet of 1171 bytes stays open, since 1171 + 50 is exactly 1221; at 1172 it is sent.
        if (packet->size() + NAMES_PACKET_ROOM > MAX_PACKET_SIZE) {
            send_packet(*packet, in_packet);
            // This name has already gone out, so the next packet starts one further on.
            begin_packet(packet, idx + 1);
            in_packet = 0;
        }
    }
    // Sends what is left. If the last name closed its packet, or the campaign has no missions,
    // this one carries no names; the receiver accepts it, as a start equal to the mission count
    // plus 0 is not past the list.
    send_packet(*packet, in_packet);
}

// Copies goal and event names from the loaded mission into the campaign's records, matched by
// index. Only indices present on both sides are copied: with 5 records and 3 loaded goals, the
// last 2 records keep their names. The mission mission_num refers to must still be the loaded one.
void multi_campaign_store_goal_event_names(int mission_num)
{
    if (mission_num < 0 || mission_num >= Campaign.num_missions) {
        return;
    }
    campaign_mission& cm = Campaign.missions[mission_num];
    for (int i = 0; i < cm.num_goals && i < Num_goals && cm.goals != nullptr; ++i) {
        multi_copy_text(cm.goals[i].name, sizeof(cm.goals[i].name), Mission_goals[i].name);
    }
    for (int i = 0; i < cm.num_events && i < Num_mission_events && cm.events != nullptr; ++i) {
        multi_copy_text(cm.events[i].name, sizeof(cm.events[i].name), Mission_events[i].name);
    }
}

// Shows the closing message and then starts leaving the game; the exit begins only once the popup
// has returned.
void multi_campaign_complete_popup()
{
    popup_run(0, 1, XSTR("&Ok", 503), "%s", XSTR("The Campaign Is Complete. Thank You For Playing", 643));
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_NONE);
}

// Empties the client's campaign ahead of the master's list. The type follows the team-versus-team
// bit alone, so Netgame.type_flags must already be set; without that bit the campaign counts as
// cooperative.
void multi_campaign_begin_client()
{
    campaign_free();
    Game_mode |= GM_CAMPAIGN_MODE;
    Campaign.type = (Netgame.type_flags & NG_TYPE_TVT) ? CAMPAIGN_TYPE_MULTI_TEAMS : CAMPAIGN_TYPE_MULTI_COOP;
}

void multi_campaign_reset()
{
    multi_player_level_reset();
}

// Both kinds are registered for the client role only, and the handlers also check that the sender
// is the server.
void multi_campaign_register_packets()
{
    multi_register_packet_handler(PKT_CAMPAIGN_UPDATE, process_campaign_update, multi_packet_role::Client);
    multi_register_packet_handler(PKT_CAMPAIGN_UPDATE_INGAME, process_campaign_update_ingame,
        multi_packet_role::Client);
}
