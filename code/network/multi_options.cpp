/*
 * Carries a network game's settings between the game host, the server and the clients, and applies
 * the ones that arrive. A handler reads its packet whole into local values, gives up if the reader
 * failed, checks that the sender may decide the matter, and only then changes Netgame or a
 * player's record. A standalone server passes the host's settings on to the others, because
 * clients take them only from their server. Writers and readers of a packet share one field order
 * and must be changed together. The handlers get packets once multi_options_register_packets has
 * run.
 */
#include "network/multi_options.h"

#include "network/multi_campaign.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_local.h"
#include "network/multi_netgame.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/multi_team.h"
#include "network/multi_voice.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "ai/aigoals.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "playerman/player.h"

#include <cstring>

// Holds the code of the last mission request accepted here, stored before the sync event is
// queued; it starts at -1.
int Multi_sync_mode = -1;

namespace {

// Receivers keep at most this much of a netgame, campaign or mission name.
constexpr std::size_t NAME_KEPT = MAX_GAMENAME_LEN + 1;
// A mission request keeps a little less of a mission file name.
constexpr std::size_t REQUEST_MISSION_KEPT = MAX_GAMENAME_LEN;
// Names longer than this are never sent.
constexpr std::size_t NAME_SENT_MAX = 255;

// PKT_MISSION_REQUEST codes.
constexpr int MISSION_REQUEST_CHOICE = 0;
// Nothing follows this code in the packet, while a choice goes on with the campaign byte and the
// name.
constexpr int MISSION_REQUEST_POST_LOAD = 1;

bool am_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

// A name from the network names a file, never a path.
bool plain_file_name(const char* name)
{
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a". An empty name
    // passes, and take_mission_choice has a case for it.
    return std::strpbrk(name, "/\\:") == nullptr && std::strstr(name, "..") == nullptr;
}

// The connected record the packet came from, null when none.
net_player_record* sender_of(const header_info* hinfo)
{
    const int index = net_player_index_by_id(hinfo->id);
    return index >= 0 && hinfo->id != -1 ? &Net_players[index] : nullptr;
}

// On the master only the game host sets the netgame up; a client takes the
// netgame's settings only from its server.
bool may_set_netgame(const net_player_record* sender, const header_info* hinfo)
{
    if (multi_am_master()) {
        return sender != nullptr && (sender->flags & NETINFO_FLAG_GAME_HOST) != 0;
    }
    return multi_from_server(hinfo);
}

// Levels from 0 to NUM_SKILL_LEVELS - 1 are taken as they are. Any other value becomes 0 after a
// warning, so Game_skill_level stays in range.
void take_skill_level(int skill)
{
    if (skill < 0 || skill >= NUM_SKILL_LEVELS) {
        report_warning(LOCATION,
            "Received packet containing invalid skill level %i! Valid range 0 to %i.  Resetting to default.", skill,
            NUM_SKILL_LEVELS);
        skill = 0;
    }
    Game_skill_level = skill;
}

// ---- Code 0 ----

void take_server_options(const multi_server_options& mso, net_player_record* sender)
{
    Netgame.options = mso;
    // The no-voice flag goes into Netgame's copy only; mso is passed on below as it arrived.
    if (standalone() && !Multi_voice_inited) {
        Netgame.options.flags |= MSO_FLAG_NO_VOICE;
    } else {
        multi_voice_maybe_update_vars(mso.voice_qos, mso.voice_record_time);
    }
    take_skill_level(mso.skill_level);
    if (standalone() && !Netgame.campaign_mode) {
        Netgame.respawn = static_cast<int>(mso.respawn);
    }
    // This bit is an order to flip, not a state: an open game closes and a closed one opens. It is
    // cleared from the stored options because multi_options_send_server sends those, and a bit
    // left in would flip the game again.
    if (mso.flags & MSO_FLAG_TOGGLE_TEMP_CLOSED) {
        Netgame.flags ^= NG_FLAG_TEMP_CLOSED;
        Netgame.options.flags &= ~MSO_FLAG_TOGGLE_TEMP_CLOSED;
    }
    if (standalone()) {
        // Clients refuse options that do not come from their server, so a standalone has to send
        // the host's options on to them.
        multi_packet_builder packet(PKT_MULTI_OPTIONS);
        packet.add_ubyte(MULTI_OPTION_SERVER);
        multi_options_write_server(packet, &mso);
        net_send_to_all_reliable(packet.data(), packet.size(), sender);
        multi_send_netgame_update(nullptr);
    }
}

// ---- Code 2 ----

struct start_game_fields {
    // The values wait here until the packet is read whole and its sender accepted, so a cut-off or
    // refused packet leaves Netgame untouched.
    char name[NAME_KEPT] = "";
    int mode = 0;
    int security = 0;
    char passwd[MAX_PASSWD_LEN + 1] = "";
    int rank_base = 0;
};

void read_start_game(multi_packet_reader& reader, start_game_fields& f)
{
    reader.get_string(f.name, sizeof(f.name));
    f.mode = reader.get_int();
    f.security = reader.get_int();
    // The mode decides what follows: a string for a password game, an int for the two rank modes,
    // nothing otherwise. Reading by another rule would lose the start of the next packet in the
    // datagram.
    if (f.mode == NG_MODE_PASSWORD) {
        reader.get_string(f.passwd, sizeof(f.passwd));
    } else if (f.mode == NG_MODE_RANK_ABOVE || f.mode == NG_MODE_RANK_BELOW) {
        f.rank_base = reader.get_int();
    }
}

void take_start_game(const start_game_fields& f)
{
    multi_copy_text(Netgame.name, sizeof(Netgame.name), f.name);
    Netgame.mode = f.mode;
    Netgame.security = f.security;
    // A field that the mode does not use keeps its earlier value in Netgame.
    if (f.mode == NG_MODE_PASSWORD) {
        multi_copy_text(Netgame.passwd, sizeof(Netgame.passwd), f.passwd);
    } else if (f.mode == NG_MODE_RANK_ABOVE || f.mode == NG_MODE_RANK_BELOW) {
        Netgame.rank_base = f.rank_base;
    }
    standalone_set_game_name(Netgame.name);
}

// ---- Code 3 ----

struct mission_choice_fields {
    int type_flags = 0;
    int respawn = 0;
    ubyte campaign = 0;
    char name[NAME_KEPT] = "";
};

void read_mission_choice(multi_packet_reader& reader, mission_choice_fields& f)
{
    // The order and widths are those that multi_options_send_mission_choice writes.
    f.type_flags = reader.get_int();
    f.respawn = reader.get_int();
    f.campaign = reader.get_ubyte();
    reader.get_string(f.name, sizeof(f.name));
}

void take_mission_choice(const mission_choice_fields& f)
{
    // Only the change to a team game resets the teams; another choice while it already is one
    // keeps the assignments.
    if ((f.type_flags & NG_TYPE_TEAM) && !(Netgame.type_flags & NG_TYPE_TEAM)) {
        multi_team_reset();
    }
    if ((f.type_flags & NG_TYPE_SQUAD) && !(Netgame.type_flags & NG_TYPE_SQUAD)) {
        log_printf_category("Network", "STANDALONE TURNED ON SQUAD WAR!!\n");
    }
    Netgame.type_flags = f.type_flags;
    Netgame.respawn = f.respawn;
    if (f.campaign) {
        // The campaign is looked up only when the name changes; the same name again keeps the
        // player count. A campaign that cannot be read sets the count to 0.
        if (std::strcmp(f.name, Netgame.campaign_name) != 0) {
            char campaign_name[NAME_LENGTH] = "";
            int type = 0;
            int max_players = 0;
            if (!campaign_read_info(f.name, campaign_name, &type, &max_players)) {
                max_players = 0;
            }
            Netgame.max_players = max_players;
            multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), f.name);
        }
        Netgame.campaign_mode = 1;
    } else {
        if (std::strcmp(f.name, Netgame.mission_name) != 0) {
            // An empty name leaves no file to count players from, so the count becomes -1.
            Netgame.max_players = f.name[0] != '\0' ? mission_multi_player_count(f.name) : -1;
            multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), f.name);
            multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), f.name);
        }
        Netgame.campaign_mode = 0;
    }
    multi_send_netgame_update(nullptr);
}

// ---- PKT_MULTI_OPTIONS ----

} // namespace

// Goes over the code twice: the first switch only reads, into locals, and the second applies the
// values after the checks. A new code needs a case in both, or its fields stay unread and throw
// off the packets behind it.
void multi_options_receive(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    net_player_record* sender = sender_of(hinfo);
    // Every code is read whole, also from an unknown sender, so that the
    // packets behind it in the datagram are found.
    multi_server_options mso;
    multi_local_options mlo;
    start_game_fields start;
    mission_choice_fields choice;
    switch (code) {
    case MULTI_OPTION_SERVER:
        multi_options_read_server(reader, &mso);
        break;
    case MULTI_OPTION_LOCAL:
        multi_options_read_local(reader, &mlo);
        break;
    case MULTI_OPTION_START_GAME:
        read_start_game(reader, start);
        break;
    case MULTI_OPTION_MISSION:
        read_mission_choice(reader, choice);
        break;
    default:
        break;
    }
    if (reader.failed()) {
        return;
    }
    if (sender == nullptr) {
        log_printf_category("Network", "Received packet from unknown player!\n");
        return;
    }
    switch (code) {
    case MULTI_OPTION_SERVER:
        if (!may_set_netgame(sender, hinfo)) {
            log_printf_category("Network", "Ignoring server options that do not come from the game host\n");
            return;
        }
        take_server_options(mso, sender);
        break;
    case MULTI_OPTION_LOCAL:
        if (!multi_am_master()) {
            return;
        }
        sender->p_info.options = mlo;
        // The master lowers a level above its own cap: with a cap of 2, a request for 3 is stored
        // as 2.
        if (sender->p_info.options.obj_update_level > Cmdline_object_update_cap) {
            sender->p_info.options.obj_update_level = Cmdline_object_update_cap;
        }
        break;
    case MULTI_OPTION_START_GAME:
    case MULTI_OPTION_MISSION:
        // Only a standalone server takes the game host's set-up.
        if (!standalone() || !may_set_netgame(sender, hinfo)) {
            log_printf_category("Network", "Ignoring a game set-up that is not the game host's to a standalone\n");
            return;
        }
        if (code == MULTI_OPTION_START_GAME) {
            take_start_game(start);
        } else if (!plain_file_name(choice.name)) {
            log_printf_category("Network", "Ignoring the mission choice \"%s\", which is not a file name\n",
                choice.name);
        } else {
            take_mission_choice(choice);
        }
        break;
    default:
        log_printf_category("Network", "Received multi options packet with unknown code %d\n", code);
        break;
    }
}

namespace {

// ---- PKT_MISSION_REQUEST ----

void process_mission_request(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_int();
    ubyte campaign = 0;
    ubyte new_campaign = 0;
    char name[NAME_KEPT] = "";
    if (code == MISSION_REQUEST_CHOICE) {
        campaign = reader.get_ubyte();
        if (campaign) {
            new_campaign = reader.get_ubyte();
            reader.get_string(name, NAME_KEPT);
        } else {
            reader.get_string(name, REQUEST_MISSION_KEPT);
        }
    }
    if (reader.failed()) {
        return;
    }
    const net_player_record* sender = sender_of(hinfo);
    if (!standalone() || sender == nullptr || !may_set_netgame(sender, hinfo)) {
        log_printf_category("Network", "Ignoring a mission request that is not the game host's to a standalone\n");
        return;
    }
    if (code == MISSION_REQUEST_CHOICE && !plain_file_name(name)) {
        log_printf_category("Network", "Ignoring the mission request \"%s\", which is not a file name\n", name);
        return;
    }
    // In a team game the teams are locked and sent out before the sync event is queued.
    if (Netgame.type_flags & NG_TYPE_TEAM) {
        multi_team_lock_all();
        multi_team_send_update();
    }
    if (code == MISSION_REQUEST_CHOICE && campaign) {
        multi_copy_text(Netgame.campaign_name, sizeof(Netgame.campaign_name), name);
        // The name is stored in both cases, but only a new campaign is begun from it; otherwise
        // the campaign is advanced.
        if (new_campaign) {
            multi_campaign_begin(Netgame.campaign_name);
        } else {
            multi_campaign_advance();
        }
    } else if (code == MISSION_REQUEST_CHOICE) {
        // A single mission has to leave campaign mode, which an earlier campaign may have set.
        Game_mode &= ~GM_CAMPAIGN_MODE;
        multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), name);
        multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), name);
    } else if (code == MISSION_REQUEST_POST_LOAD) {
        ai_goals_post_mission_load();
    }
    Multi_sync_mode = code;
    gameseq_queue_event(GS_EVENT_MULTI_MISSION_SYNC);
}

// ---- PKT_MISSION_FILENAME ----

void process_mission_filename(multi_packet_reader& reader, header_info* hinfo)
{
    char name[NAME_KEPT] = "";
    reader.get_string(name, sizeof(name));
    if (reader.failed()) {
        return;
    }
    if (multi_am_master() || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a mission file name that did not come from the server\n");
        return;
    }
    if (!plain_file_name(name)) {
        log_printf_category("Network", "Ignoring the mission file name \"%s\" the server sent\n", name);
        return;
    }
    multi_copy_text(Netgame.mission_name, sizeof(Netgame.mission_name), name);
    multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), name);
    // Both names are put in place first, since the checksum call is given none. The sum is worked
    // out even when the game is being left, but then it is not sent.
    multi_get_mission_checksum();
    if (!multi_game_exit_pending()) {
        multi_send_mission_checksum();
    }
}

} // namespace

void multi_options_fill_server_defaults(multi_server_options* mso)
{
    if (mso != nullptr) {
        *mso = multi_server_options();
    }
}

void multi_options_fill_local_defaults(multi_local_options* mlo)
{
    if (mlo != nullptr) {
        *mlo = multi_local_options();
    }
}

void multi_options_load_local(multi_local_options* dest)
{
    if (Player == nullptr) {
        return;
    }
    // The two parts do not depend on each other: with a null dest the squad name still reaches
    // Net_player.
    if (dest != nullptr) {
        dest->flags = Player->local_flags;
        dest->obj_update_level = Player->obj_update_level;
    }
    if (Net_player != nullptr) {
        multi_copy_text(Net_player->p_info.cvo_squad_name, sizeof(Net_player->p_info.cvo_squad_name),
            Player->m_squad_name);
    }
}

// Order and widths must match multi_options_read_server field by field. The packet holds no field
// names, so a field moved on one side only would shift the ones behind it. mso must not be null.
void multi_options_write_server(multi_packet_builder& packet, const multi_server_options* mso)
{
    packet.add_ubyte(mso->squad_set);
    packet.add_ubyte(mso->endgame_set);
    packet.add_int(mso->flags);
    packet.add_uint(mso->respawn);
    packet.add_ubyte(mso->max_observers);
    packet.add_ubyte(mso->skill_level);
    packet.add_ubyte(mso->voice_qos);
    packet.add_int(mso->voice_token_wait);
    packet.add_int(mso->voice_record_time);
    packet.add_int(mso->mission_time_limit);
    packet.add_int(mso->kill_limit);
}

// The values are stored as they come. A packet that is too short shows only in reader.failed(),
// which the caller has to test before it uses mso.
void multi_options_read_server(multi_packet_reader& reader, multi_server_options* mso)
{
    mso->squad_set = reader.get_ubyte();
    mso->endgame_set = reader.get_ubyte();
    mso->flags = reader.get_int();
    mso->respawn = reader.get_uint();
    mso->max_observers = reader.get_ubyte();
    mso->skill_level = reader.get_ubyte();
    mso->voice_qos = reader.get_ubyte();
    mso->voice_token_wait = reader.get_int();
    mso->voice_record_time = reader.get_int();
    mso->mission_time_limit = reader.get_int();
    mso->kill_limit = reader.get_int();
}

void multi_options_write_local(multi_packet_builder& packet, const multi_local_options* mlo)
{
    packet.add_int(mlo->flags);
    packet.add_int(mlo->obj_update_level);
}

// Reads the two ints in the order multi_options_write_local adds them; the master caps the level
// later, in multi_options_receive.
void multi_options_read_local(multi_packet_reader& reader, multi_local_options* mlo)
{
    mlo->flags = reader.get_int();
    mlo->obj_update_level = reader.get_int();
}

void multi_options_send_server()
{
    Assertion(am_game_host(), "Net_player->flags & NETINFO_FLAG_GAME_HOST");
    if (!am_game_host()) {
        return;
    }
    multi_packet_builder packet(PKT_MULTI_OPTIONS);
    packet.add_ubyte(MULTI_OPTION_SERVER);
    multi_options_write_server(packet, &Netgame.options);
    // A host that is also the master tells everyone directly. Any other host sends to the server
    // through its own record, and take_server_options applies the settings there.
    if (multi_am_master()) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

void multi_options_send_local()
{
    // Only the master stores these options, and its own are in its record already, so it sends
    // none.
    if (Net_player == nullptr || multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_MULTI_OPTIONS);
    packet.add_ubyte(MULTI_OPTION_LOCAL);
    multi_options_write_local(packet, &Net_player->p_info.options);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

void multi_options_send_mission_choice(const netgame_info* ng, bool campaign)
{
    Assertion(am_game_host() && !multi_am_master(),
        "(Net_player->flags & NETINFO_FLAG_GAME_HOST) && !(Net_player->flags & NETINFO_FLAG_AM_MASTER)");
    // Only a standalone server takes this packet, so a host that is itself the master has no one
    // to send it to.
    if (ng == nullptr || !am_game_host() || multi_am_master()) {
        return;
    }
    const char* name = campaign ? ng->campaign_name : ng->mission_name;
    Assertion(std::strlen(name) <= NAME_SENT_MAX,
        campaign ? "strlen(ng->campaign_name) <= UINT8_MAX" : "strlen(ng->mission_name) <= UINT8_MAX");
    multi_packet_builder packet(PKT_MULTI_OPTIONS);
    packet.add_ubyte(MULTI_OPTION_MISSION);
    packet.add_int(ng->type_flags);
    packet.add_int(ng->respawn);
    packet.add_ubyte(campaign ? 1 : 0);
    packet.add_string(name);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

void multi_options_register_packets()
{
    // Packets of these three kinds reach the handlers above only after this call. The file name
    // handler is registered for the client role, and process_mission_filename tests for the master
    // again.
    multi_register_packet_handler(PKT_MULTI_OPTIONS, multi_options_receive);
    multi_register_packet_handler(PKT_MISSION_REQUEST, process_mission_request);
    multi_register_packet_handler(PKT_MISSION_FILENAME, process_mission_filename, multi_packet_role::Client);
}
