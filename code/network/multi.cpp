#include "network/multi.h"
#include "network/multi_sent.h"

#include "gamesnd/eventmusic_services.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "stats/scoring.h"

int Game_mode = GM_NORMAL;
net_player Net_players[MAX_PLAYERS];
net_player* Net_player = nullptr;
netgame_info Netgame;
int Multi_team_score[MULTI_TVT_TEAM_COUNT] = {};
multi_global_options Multi_options_g;
int Multi_connection_speed = 0;

namespace {
ushort Next_ship_signature = 0;
ushort Next_debris_signature = DEBRIS_SIG_MIN;
ushort Next_asteroid_signature = ASTEROID_SIG_MIN;

bool in_mission_hook()
{
    return (Game_mode & GM_IN_MISSION) != 0;
}

// The level music asks through this whether a mission is being played.
struct network_music_hookup {
    network_music_hookup() { Event_music_services.in_mission = in_mission_hook; }
};
const network_music_hookup Network_music_hookup;

} // namespace

int multi_find_player_by_id(short player_id)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if ((Net_players[i].flags & NETINFO_FLAG_CONNECTED) != 0 && Net_players[i].player_id == player_id) {
            return i;
        }
    }
    return -1;
}

ushort multi_assign_network_signature(int what)
{
    if (what == MULTI_SIG_ASTEROID) {
        if (Next_asteroid_signature < ASTEROID_SIG_MIN || Next_asteroid_signature > ASTEROID_SIG_MAX) {
            Next_asteroid_signature = ASTEROID_SIG_MIN;
        }
        return Next_asteroid_signature++;
    }
    if (what == MULTI_SIG_DEBRIS) {
        if (Next_debris_signature < DEBRIS_SIG_MIN || Next_debris_signature > DEBRIS_SIG_MAX) {
            Next_debris_signature = DEBRIS_SIG_MIN;
        }
        return Next_debris_signature++;
    }
    if (Next_ship_signature == 0 || Next_ship_signature > MULTI_SHIP_SIGNATURE_MAX) {
        Next_ship_signature = 1;
    }
    return Next_ship_signature++;
}

ushort multi_get_next_network_signature(int what)
{
    return what == MULTI_SIG_DEBRIS ? Next_debris_signature : Next_ship_signature;
}

void multi_set_network_signature(ushort signature, int what)
{
    if (what == MULTI_SIG_DEBRIS) {
        Assertion(signature != 0, "Invalid net signature of 0 requested in multi_set_network_signature().");
        Assertion((signature >= DEBRIS_SIG_MIN) && (signature <= DEBRIS_SIG_MAX),
            "(signature >= DEBRIS_SIG_MIN) && (signature <= DEBRIS_SIG_MAX)");
        if (signature < DEBRIS_SIG_MIN || signature > DEBRIS_SIG_MAX) {
            return;
        }
        Next_debris_signature = signature;
        return;
    }
    Next_ship_signature = signature;
}

int Multi_quit_reason = 0;

void multi_quit_game(int reason)
{
    log_printf_category("Network", "Ending the network game (reason %d)\n", reason);
    Multi_quit_reason = reason;
}

void multi_do_frame() {}

int net_player_index_for_object(int objnum)
{
    if (objnum < 0) {
        return -1;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player& np = Net_players[i];
        if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr && np.m_player->objnum == objnum) {
            return i;
        }
    }
    return -1;
}

int net_player_index_for_parse_object(const parse_object* p_objp)
{
    if (p_objp == nullptr) {
        return -1;
    }
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if ((Net_players[i].flags & NETINFO_FLAG_CONNECTED) && Net_players[i].p_objp == p_objp) {
            return i;
        }
    }
    return -1;
}

int net_player_index_by_signature(int signature)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player& np = Net_players[i];
        if (!(np.flags & NETINFO_FLAG_CONNECTED) || np.m_player == nullptr) {
            continue;
        }
        const int objnum = np.m_player->objnum;
        if (objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE &&
            Objects[objnum].signature == signature) {
            return i;
        }
    }
    return -1;
}

void multi_team_add_points(int points, int team)
{
    if (!MULTIPLAYER_MASTER || !(Netgame.type_flags & NG_TYPE_TEAM) || team < 0 || team >= MULTI_TVT_TEAM_COUNT) {
        return;
    }
    Multi_team_score[team] += static_cast<int>(static_cast<float>(points) * scoring_skill_multiplier());
    log_printf_category("Network", "TVT : adding %d points to team %d (total == %d)\n", points, team,
        Multi_team_score[team]);
}

std::vector<multi_sent_record> Multi_sent;

namespace {

void multi_keep_sent(const multi_sent_record& record)
{
    if (Multi_sent.size() >= MULTI_SENT_MAX) {
        Multi_sent.erase(Multi_sent.begin());
    }
    Multi_sent.push_back(record);
}

} // namespace

void send_subsystem_destroyed_packet(ship* shipp, int index, const vec3d* local_hitpos)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Subsystem_destroyed;
    record.ship_objnum = shipp != nullptr ? shipp->objnum : -1;
    record.subsystem_index = index;
    if (local_hitpos != nullptr) {
        record.local_hitpos = *local_hitpos;
    }
    multi_keep_sent(record);
}

void multi_send_ship_kill(object* ship_objp, object* killer_objp, float percent_killed, int self_destruct)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Ship_kill;
    record.ship_objnum = ship_objp != nullptr ? OBJ_INDEX(ship_objp) : -1;
    record.killer_objnum = killer_objp != nullptr ? OBJ_INDEX(killer_objp) : -1;
    record.percent_killed = percent_killed;
    record.self_destruct = self_destruct;
    multi_keep_sent(record);
}

void send_repair_info_packet(object* repaired_objp, object* repair_objp, int code)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Repair_info;
    record.ship_objnum = repaired_objp != nullptr ? OBJ_INDEX(repaired_objp) : -1;
    record.other_objnum = repair_objp != nullptr ? OBJ_INDEX(repair_objp) : -1;
    record.code = code;
    multi_keep_sent(record);
}

void multi_respawn_note_ai(object* ship_objp)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Respawn_note;
    record.ship_objnum = ship_objp != nullptr ? OBJ_INDEX(ship_objp) : -1;
    multi_keep_sent(record);
}

void multi_send_chat_text(const char* text)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Chat_text;
    record.text = text != nullptr ? text : "";
    multi_keep_sent(record);
}

void multi_send_player_stats(const net_player* pl, int kind)
{
    if (pl == nullptr) {
        return;
    }
    multi_sent_record record;
    record.kind = Multi_sent_kind::Player_stats;
    record.player_index = static_cast<int>(pl - Net_players);
    record.code = kind;
    multi_keep_sent(record);
}

void multi_send_variable_value(int index, const char* text)
{
    if (!MULTIPLAYER_MASTER) {
        return;
    }
    multi_sent_record record;
    record.kind = Multi_sent_kind::Variable_value;
    record.code = index;
    record.text = text != nullptr ? text : "";
    multi_keep_sent(record);
}

void send_asteroid_create(object* parent_objp, object* child_objp, int asteroid_type, const vec3d* direction)
{
    (void)parent_objp;
    (void)child_objp;
    (void)asteroid_type;
    (void)direction;
}

void send_asteroid_hit(object* asteroid_objp, object* other_objp, const vec3d* hitpos, float damage)
{
    (void)asteroid_objp;
    (void)other_objp;
    (void)hitpos;
    (void)damage;
}

void send_debris_update_packet(object* debris_objp, int kind)
{
    (void)debris_objp;
    (void)kind;
}

void net_send_to_all_unreliable(const ubyte* data, int length)
{
    (void)data;
    (void)length;
}

std::vector<int> Multi_rollback_weapons;

void multi_rollback_add_weapon(int objnum)
{
    if (objnum < 0 || objnum >= MAX_OBJECTS) {
        log_printf("Invalid object number passed when trying to add weapons to the weapon rollback tracker.\n");
        return;
    }
    Multi_rollback_weapons.push_back(objnum);
}

bool multi_can_message(const net_player* /*p*/)
{
    return true;
}

void multi_send_player_order(int /*kind*/, int /*index*/, int /*command*/) {}

bool multi_msg_forward_order_to_ship(int shipnum, int /*command*/, int /*player_num*/)
{
    if (!(Game_mode & GM_MULTIPLAYER) || shipnum < 0 || shipnum >= MAX_SHIPS) {
        return false;
    }
    return net_player_index_for_object(Ships[shipnum].objnum) >= 0;
}

bool multi_msg_forward_order_to_wing(int /*wingnum*/, int /*command*/, int /*player_num*/)
{
    return false;
}

multi_chat_log_state Multi_chat_log;
