/*
 * Keeps the shared tables of a multiplayer game (the net player records, team scores, signature
 * counters and the log of sent records) and answers questions about them. Searches for a player go
 * through one scan of Net_players that skips unconnected slots and gives an index, or -1 when
 * nothing matches. Network signatures come from one counter per kind: assigning advances a
 * counter, setting moves it, and a reset returns it to the start of its range. The counters and
 * tables are plain globals without locking, so calls must not overlap between threads.
 */
#include "network/multi.h"
#include "network/multi_respawn.h"
#include "network/multi_sent.h"
#include "network/vlnet2.h"

#include "gamesnd/eventmusic_services.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "stats/scoring.h"

#include <algorithm>
#include <cstring>
#include <ctime>

int Game_mode = GM_NORMAL;
net_player_record Net_players[MAX_PLAYERS];
net_player_record* Net_player = nullptr;
netgame_info Netgame;
int Multi_team_score[MULTI_TVT_TEAM_COUNT] = {};
multi_global_options Multi_options_g;
int Multi_connection_speed = 0;

namespace {

bool in_mission_hook()
{
    return (Game_mode & GM_IN_MISSION) != 0;
}

// The level music asks through this whether a mission is being played.
struct network_music_hookup {
    network_music_hookup() { Event_music_services.in_mission = in_mission_hook; }
};
// This object exists for its constructor, which installs the hook during static initialization.
// Without it, Event_music_services.in_mission would not be set here.
const network_music_hookup Network_music_hookup;

// Signature counters: each holds the next value of its kind; one below its
// kind's minimum counts as the minimum.
ushort Next_ship_signature = SHIP_SIG_MIN;
ushort Next_asteroid_signature = ASTEROID_SIG_MIN;
ushort Next_non_perm_signature = NPERM_SIG_MIN;
ushort Next_debris_signature = DEBRIS_SIG_MIN;
ushort Next_waypoint_net_signature = WAYPOINT_SIG_MIN;

// Holds the id the next call of multi_get_new_id returns, unless it has left the range 0 to
// MAX_PLAYER_ID.
short Next_player_id = 0;
constexpr short MAX_PLAYER_ID = 20000;

bool connected(const net_player_record& np)
{
    return MULTI_CONNECTED(np);
}

// The pilot's ship object of a connected record, null when it has none.
const object* pilot_object(const net_player_record& np)
{
    if (np.m_player == nullptr) {
        return nullptr;
    }
    const int objnum = np.m_player->objnum;
    // The number is checked before it indexes Objects, and a slot of type OBJ_NONE holds no
    // object, so a stale number for an emptied slot also gives null.
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type == OBJ_NONE) {
        return nullptr;
    }
    return &Objects[objnum];
}

// Leaves out standalone servers and permanent observers. A player who carries only
// NETINFO_FLAG_OBSERVER still counts here, although net_player_ship_index gives no ship for that
// record.
bool playing(const net_player_record& np)
{
    return connected(np) && !MULTI_STANDALONE(np) && !MULTI_PERM_OBSERVER(np);
}

// The lowest matching index wins when several records match. The connection test comes before
// match, so the lambdas never see a record left over in an unconnected slot, but they must still
// test m_player for null themselves.
template <typename Match>
int first_connected(Match match)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (connected(Net_players[i]) && match(Net_players[i])) {
            return i;
        }
    }
    return -1;
}

} // namespace

int net_player_index_by_id(short player_id)
{
    return first_connected([&](const net_player_record& np) { return np.player_id == player_id; });
}

int find_player_by_address(const net_address* address)
{
    if (address == nullptr) {
        return -1;
    }
    return first_connected([&](const net_player_record& np) { return vlnet_same(&np.p_info.addr, address); });
}

int net_player_index_by_callsign(const char* callsign)
{
    if (callsign == nullptr) {
        return -1;
    }
    return first_connected([&](const net_player_record& np) {
        return np.m_player != nullptr && std::strcmp(np.m_player->callsign, callsign) == 0;
    });
}

int net_player_index_for_object(int objnum)
{
    // Negative numbers mean that a pilot has no object. Without this test, -1 would match the
    // first connected player whose objnum is -1.
    if (objnum < 0) {
        return -1;
    }
    return first_connected(
        [&](const net_player_record& np) { return np.m_player != nullptr && np.m_player->objnum == objnum; });
}

int find_player_by_parse_object(const parse_object* p_objp)
{
    // A null argument would otherwise match the first connected record whose p_objp is null.
    if (p_objp == nullptr) {
        return -1;
    }
    return first_connected([&](const net_player_record& np) { return np.p_info.p_objp == p_objp; });
}

// Reads the signature from the object itself through pilot_object, so a player whose object number
// is out of range or whose slot is empty is never found.
int find_player_by_net_signature(ushort net_signature)
{
    return first_connected([&](const net_player_record& np) {
        const object* objp = pilot_object(np);
        return objp != nullptr && objp->net_signature == net_signature;
    });
}

int find_player_by_object_signature(int signature)
{
    return first_connected([&](const net_player_record& np) {
        const object* objp = pilot_object(np);
        return objp != nullptr && objp->signature == signature;
    });
}

int find_player_by_socket(int reliable_socket)
{
    return first_connected([&](const net_player_record& np) { return np.reliable_socket == reliable_socket; });
}

// The slot is not reserved: until the caller marks the record connected, a second call returns the
// same index. The caller has to handle -1 when the table is full.
int find_free_player_slot()
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (!connected(Net_players[i])) {
            return i;
        }
    }
    return -1;
}

// Searches Players by its own in-use flag, independently of Net_players, so the index found here
// need not equal the one from find_free_player_slot. It is not reserved either.
int find_free_pilot_record()
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if ((Players[i].flags & PLAYER_FLAGS_IN_USE) == 0) {
            return i;
        }
    }
    return -1;
}

// Gives the instance number of the player's object, not the object number. Unlike pilot_object, it
// accepts only OBJ_SHIP, so a pilot whose object is of another type gives -1, as do observers,
// standalone servers and an index outside the table.
int net_player_ship_index(int player_index)
{
    if (player_index < 0 || player_index >= MAX_PLAYERS) {
        return -1;
    }
    const net_player_record& np = Net_players[player_index];
    if (!connected(np) || (np.flags & NETINFO_FLAG_OBSERVER) != 0 || MULTI_STANDALONE(np) || np.m_player == nullptr) {
        return -1;
    }
    const int objnum = np.m_player->objnum;
    if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
        return -1;
    }
    const int instance = Objects[objnum].instance;
    return instance >= 0 && instance < MAX_SHIPS ? instance : -1;
}

int multi_num_players()
{
    int count = 0;
    for (const net_player_record& np : Net_players) {
        count += playing(np) ? 1 : 0;
    }
    return count;
}

int multi_num_observers()
{
    int count = 0;
    for (const net_player_record& np : Net_players) {
        count += MULTI_CONNECTED_PERM_OBSERVER(np) ? 1 : 0;
    }
    return count;
}

// Counts players and permanent observers together. A standalone server with two players and one
// permanent observer gives 1 observer, 2 players and 3 connections, since the server's own record
// is left out of all three.
int multi_num_connections()
{
    int count = 0;
    for (const net_player_record& np : Net_players) {
        count += connected(np) && !MULTI_STANDALONE(np) ? 1 : 0;
    }
    return count;
}

int multi_highest_rank()
{
    // Starting below 0 lets a rank of 0 count; -1 comes back when no playing record has a pilot.
    int highest = -1;
    for (const net_player_record& np : Net_players) {
        if (playing(np) && np.m_player != nullptr && np.m_player->stats.rank > highest) {
            highest = np.m_player->stats.rank;
        }
    }
    return highest;
}

short multi_get_new_id()
{
    // The limit itself is still handed out: after 20000 the counter stands at 20001, and the next
    // call starts over at 0. An id can therefore repeat after 20001 calls, or sooner after a
    // reset.
    if (Next_player_id > MAX_PLAYER_ID || Next_player_id < 0) {
        Next_player_id = 0;
    }
    return Next_player_id++;
}

void multi_reset_player_id_counter()
{
    Next_player_id = 0;
}

void fill_net_addr(net_address* addr, const ubyte* address, ushort port)
{
    Assertion(addr != nullptr, "Invalid net address struct was passed to fill_net_addr(). Code error, please report.");
    Assertion(address != nullptr, "Invalid net address was passed to fill_net_addr()");
    // Repeats the assertions as a plain test, so that a build in which they do not stop the
    // program leaves the address unchanged.
    if (addr == nullptr || address == nullptr) {
        return;
    }
    // The length comes from the destination field, so the caller's buffer must hold at least that
    // many bytes. The port is stored as given, with no change of byte order.
    std::memcpy(addr->addr, address, sizeof(addr->addr));
    addr->port = port;
}

// Returns the counter's number and moves the counter on. With the counter at end - 1, that number
// is returned, next equals end and the counter goes back to first, so plain counting never reaches
// end. An unknown kind gives 0, which multi_object_by_signature treats as no signature.
ushort multi_assign_network_signature(int what_kind)
{
    Assertion(what_kind >= MULTI_SIG_SHIP, "multi_assign_network_signature was passed an invalid index.");
    ushort* counter = nullptr;
    ushort first = 0;
    ushort end = 0; // the value at which the counter starts over
    switch (what_kind) {
    case MULTI_SIG_SHIP:
        counter = &Next_ship_signature;
        first = SHIP_SIG_MIN;
        end = SHIP_SIG_MAX;
        break;
    case MULTI_SIG_ASTEROID:
        counter = &Next_asteroid_signature;
        first = ASTEROID_SIG_MIN;
        end = ASTEROID_SIG_MAX;
        break;
    case MULTI_SIG_NON_PERMANENT:
        counter = &Next_non_perm_signature;
        first = NPERM_SIG_MIN;
        end = NPERM_SIG_MAX;
        break;
    case MULTI_SIG_DEBRIS:
        counter = &Next_debris_signature;
        first = DEBRIS_SIG_MIN;
        end = DEBRIS_SIG_MAX;
        break;
    case MULTI_SIG_WAYPOINT:
        counter = &Next_waypoint_net_signature;
        first = WAYPOINT_SIG_MIN;
        end = WAYPOINT_SIG_MAX;
        break;
    default:
        return 0;
    }
    // 0xFFFF, the top of the non-permanent range, is never handed out.
    const bool past_top = what_kind == MULTI_SIG_NON_PERMANENT && *counter == NPERM_SIG_MAX;
    // A counter below its range, such as 0, yields first and then continues at first + 1.
    const ushort result = *counter < first || past_top ? first : *counter;
    const ushort next = static_cast<ushort>(result + 1);
    // A counter set to the end of its range still starts over instead of
    // running into the next kind's numbers; a wrapped 16-bit counter too.
    if (next >= end || next < first) {
        *counter = first;
        if (what_kind == MULTI_SIG_SHIP) {
            log_printf_category("Network", "Ship network signatures ran out; starting again at %d\n", SHIP_SIG_MIN);
        }
    } else {
        *counter = next;
    }
    return result;
}

// Sets the number that comes next, not the last one used. After a ship signature of SHIP_SIG_MIN +
// 7 is set, the next assignment for ships returns exactly that number, then counts on from it.
void multi_set_network_signature(ushort signature, int what_kind)
{
    Assertion(signature != 0, "Invalid net signature of 0 requested in multi_set_network_signature().");
    Assertion(what_kind > 0 && what_kind < 6,
              "Invalid net signature type of value %d requested in multi_set_network_signature().", what_kind);
    if (signature == 0) {
        return;
    }
    // Signatures arrive in packets: one outside its kind's range is ignored
    // in every build, so that no kind runs into another's numbers.
    switch (what_kind) {
    case MULTI_SIG_SHIP:
        Assertion((signature >= SHIP_SIG_MIN) && (signature <= SHIP_SIG_MAX),
                  "(signature >= SHIP_SIG_MIN) && (signature <= SHIP_SIG_MAX)");
        if (signature >= SHIP_SIG_MIN && signature <= SHIP_SIG_MAX) {
            Next_ship_signature = signature;
        }
        break;
    case MULTI_SIG_DEBRIS:
        Assertion((signature >= DEBRIS_SIG_MIN) && (signature <= DEBRIS_SIG_MAX),
                  "(signature >= DEBRIS_SIG_MIN) && (signature <= DEBRIS_SIG_MAX)");
        if (signature >= DEBRIS_SIG_MIN && signature <= DEBRIS_SIG_MAX) {
            Next_debris_signature = signature;
        }
        break;
    case MULTI_SIG_ASTEROID:
        Assertion((signature >= ASTEROID_SIG_MIN) && (signature <= ASTEROID_SIG_MAX),
                  "(signature >= ASTEROID_SIG_MIN) && (signature <= ASTEROID_SIG_MAX)");
        if (signature >= ASTEROID_SIG_MIN && signature <= ASTEROID_SIG_MAX) {
            Next_asteroid_signature = signature;
        }
        break;
    case MULTI_SIG_NON_PERMANENT:
        // A number below this range is lifted into it instead of being dropped: 5 becomes
        // NPERM_SIG_MIN + 5.
        Next_non_perm_signature = signature >= NPERM_SIG_MIN ? signature : static_cast<ushort>(signature + NPERM_SIG_MIN);
        break;
    default:
        break; // waypoints keep their own count
    }
}

// Looks at the counter without using the number up, so repeated calls give the same value until a
// signature is assigned or set. It serves only non-permanent and debris signatures; other kinds
// stop at Int3 and give 0.
ushort multi_get_next_network_signature(int what_kind)
{
    if (what_kind == MULTI_SIG_NON_PERMANENT) {
        Next_non_perm_signature = std::max(Next_non_perm_signature, NPERM_SIG_MIN);
        return Next_non_perm_signature;
    }
    if (what_kind == MULTI_SIG_DEBRIS) {
        Next_debris_signature = std::max(Next_debris_signature, DEBRIS_SIG_MIN);
        return Next_debris_signature;
    }
    Int3();
    return 0;
}

void multi_reset_network_signatures(bool all_kinds)
{
    Next_ship_signature = SHIP_SIG_MIN;
    Next_asteroid_signature = ASTEROID_SIG_MIN;
    Next_non_perm_signature = NPERM_SIG_MIN;
    // Debris and waypoint numbers keep counting unless the caller asks for all kinds.
    if (all_kinds) {
        Next_debris_signature = DEBRIS_SIG_MIN;
        Next_waypoint_net_signature = WAYPOINT_SIG_MIN;
    }
}

object* multi_object_by_signature(ushort net_signature)
{
    // Zero stands for no signature; searching for it could return an object that was never given
    // one.
    if (net_signature == 0) {
        return nullptr;
    }
    // The used list is searched before the pending list, so an object in use wins if both hold the
    // same signature.
    for (object* head : {&obj_used_list, &obj_pending_list}) {
        if (GET_FIRST(head) == nullptr) {
            continue; // the object table was never started
        }
        for (object* objp = GET_FIRST(head); objp != END_OF_LIST(head); objp = GET_NEXT(objp)) {
            if (objp->net_signature == net_signature) {
                return objp;
            }
        }
    }
    return nullptr;
}

namespace {

std::int64_t system_calendar_seconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Never null, because multi_set_calendar_clock turns null back into the system clock;
// multi_calendar_seconds relies on this and calls it untested.
multi_calendar_clock_fn Calendar_clock = system_calendar_seconds;

} // namespace

std::int64_t multi_calendar_seconds()
{
    return Calendar_clock();
}

void multi_set_calendar_clock(multi_calendar_clock_fn clock)
{
    Calendar_clock = clock != nullptr ? clock : system_calendar_seconds;
}

void multi_team_add_points(int points, int team)
{
    if (!MULTIPLAYER_MASTER || !(Netgame.type_flags & NG_TYPE_TEAM) || team < 0 || team >= MULTI_TVT_TEAM_COUNT) {
        return;
    }
    // The scaled points are cut toward zero before they are added: 5 points at a multiplier of 0.5
    // add 2.
    Multi_team_score[team] += static_cast<int>(static_cast<float>(points) * scoring_skill_multiplier());
    log_printf_category("Network", "TVT : adding %d points to team %d (total == %d)\n", points, team,
        Multi_team_score[team]);
}

std::vector<multi_sent_record> Multi_sent;

namespace {

void multi_keep_sent(const multi_sent_record& record)
{
    // Drops the oldest record once the limit is reached, so the list stays bounded and in order of
    // sending. The erase shifts the remaining records, so indexes and references into Multi_sent
    // do not survive a call.
    if (Multi_sent.size() >= MULTI_SENT_MAX) {
        Multi_sent.erase(Multi_sent.begin());
    }
    Multi_sent.push_back(record);
}

} // namespace

void multi_respawn_note_ai(object* ship_objp)
{
    multi_sent_record record;
    record.kind = Multi_sent_kind::Respawn_note;
    // A null ship is still recorded, with -1 as its object number, and is then passed on as null.
    record.ship_objnum = ship_objp != nullptr ? OBJ_INDEX(ship_objp) : -1;
    multi_keep_sent(record);
    multi_respawn_on_ship_death(ship_objp);
}

multi_chat_log_state Multi_chat_log;
