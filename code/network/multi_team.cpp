/*
 * Keeps each player's side and captaincy in a team game and spreads the master's assignment to the
 * other machines. The state lives in Net_players: a team number and the captain and locked flags.
 * On the master a change sets the team, clears the player's captain flag and fills captain gaps,
 * after which the whole list has to be sent. On other machines a change leaves as a request and
 * takes effect when the master's update arrives. Verification only logs, so it can follow any of
 * these steps.
 */
#include "network/multi_team.h"

#include "network/multi.h"
#include "network/multi_endgame.h"
#include "network/multi_local.h"
#include "network/multi_mission_setup.h"
#include "network/multi_packet.h"
#include "network/multi_send.h"
#include "network/vlnet2.h"

#include "playerman/player.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "stats/scoring.h"

namespace {

// PKT_TEAM_CHANGE forms and the marks of the update's list.
constexpr ubyte TEAM_FORM_UPDATE = 0;
// A request carries the player's id in two bytes and the wanted team as an int.
constexpr ubyte TEAM_FORM_REQUEST = 1;
// Stands before each player's id and bits in an update.
constexpr ubyte TEAM_ENTRY = 0x00;
constexpr ubyte TEAM_END = 0xFF;
// The bits combine: the captain of team 1 is 0x3, a plain member of team 0 is 0x0.
constexpr ubyte TEAM_BIT_TEAM1 = 0x1;
constexpr ubyte TEAM_BIT_CAPTAIN = 0x2;

// Asked separately from multi_am_master because the master of a standalone game is not its game
// host.
bool local_is_game_host()
{
    return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
}

bool team_game()
{
    return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM);
}

// A join still waiting for its reliable connection can count as a member here, which is why
// multi_team_assign_captains tests for that itself.
bool team_member(const net_player_record& np)
{
    return MULTI_CONNECTED(np) && !MULTI_STANDALONE(np) && !MULTI_PERM_OBSERVER(np);
}

const char* callsign_of(const net_player_record& np)
{
    return np.m_player != nullptr ? np.m_player->callsign : "";
}

// The range test guards the array index; a captain with any other team number is counted nowhere.
void count_captains(int captains[MULTI_TVT_TEAM_COUNT])
{
    captains[0] = captains[1] = 0;
    for (const net_player_record& np : Net_players) {
        if (team_member(np) && (np.flags & NETINFO_FLAG_TEAM_CAPTAIN) && np.p_info.team >= 0 &&
            np.p_info.team < MULTI_TVT_TEAM_COUNT) {
            ++captains[np.p_info.team];
        }
    }
}

// ---- PKT_TEAM_CHANGE ----

void process_team_update(multi_packet_reader& reader, header_info* hinfo)
{
    struct entry {
        short id;
        ubyte bits;
    };
    // An entry takes four bytes on the wire (mark, two for the id, bits), so the array is sized
    // for a packet filled with entries.
    entry entries[MAX_PACKET_SIZE / 4];
    int count = 0;
    bool overlong = false;
    ubyte mark = reader.get_ubyte();
    // The list is read completely before anything is applied, so a packet cut short changes no
    // player. Any mark other than TEAM_ENTRY ends the list, and the failed test ends it whatever a
    // read past the end returns.
    while (mark == TEAM_ENTRY && !reader.failed()) {
        const short id = static_cast<short>(reader.get_ushort());
        const ubyte bits = reader.get_ubyte();
        if (count < static_cast<int>(sizeof(entries) / sizeof(entries[0]))) {
            entries[count++] = {id, bits};
        } else {
            overlong = true;
        }
        mark = reader.get_ubyte();
    }
    if (reader.failed()) {
        return;
    }
    // Only the host sends the assignment.
    if (multi_am_master() || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a team update that did not come from the server\n");
        return;
    }
    if (overlong) {
        log_printf_category("Network", "A team update lists more entries than a game has players\n");
    }
    for (int i = 0; i < count; ++i) {
        const int index = net_player_index_by_id(entries[i].id);
        // An id without a record on this machine is skipped and the rest of the list still
        // applies.
        if (index < 0) {
            continue;
        }
        net_player_record& np = Net_players[index];
        // The bits replace both values, so a captain who lost the role is cleared too. Players not
        // listed keep what they had.
        np.p_info.team = (entries[i].bits & TEAM_BIT_TEAM1) ? 1 : 0;
        if (entries[i].bits & TEAM_BIT_CAPTAIN) {
            np.flags |= NETINFO_FLAG_TEAM_CAPTAIN;
        } else {
            np.flags &= ~NETINFO_FLAG_TEAM_CAPTAIN;
        }
    }
    multi_team_verify();
}

// Master side of multi_team_set_team: checks the request, applies it and answers with a full
// update to everyone rather than a reply to the sender. A refused request gets no answer.
void process_team_request(multi_packet_reader& reader, header_info* hinfo)
{
    const short target_id = static_cast<short>(reader.get_ushort());
    const int team = reader.get_int();
    if (reader.failed()) {
        return;
    }
    if (!multi_am_master()) {
        log_printf_category("Network", "Ignoring a team change request on a machine that is not the host\n");
        return;
    }
    // An id of -1 names nobody and is not looked up, so it cannot match a record that holds -1 as
    // well.
    const int sender_index = hinfo->id != -1 ? net_player_index_by_id(hinfo->id) : -1;
    const int target_index = net_player_index_by_id(target_id);
    if (sender_index < 0 || target_index < 0) {
        log_printf_category("Network", "Could not find player to process team change request !\n");
        return;
    }
    // Other values would not survive the update, which has a single bit for the team.
    if (team != 0 && team != 1) {
        log_printf_category("Network", "Ignoring a team change request for team %d\n", team);
        return;
    }
    const net_player_record& sender = Net_players[sender_index];
    net_player_record& target = Net_players[target_index];
    const bool from_game_host = (sender.flags & NETINFO_FLAG_GAME_HOST) != 0;
    // A locked player moves only when the game host asks for it.
    if ((target.flags & NETINFO_FLAG_TEAM_LOCKED) && !from_game_host) {
        log_printf_category("Network", "MULTI TEAM : Server ignoring team change request because player is locked\n");
        return;
    }
    log_printf_category("Network", "MULTI TEAM : Server changing player %s to team %d from client request\n",
        callsign_of(target), team);
    target.p_info.team = team;
    // Must come before captains are assigned. If the captain of team 0 moves to team 1, the flag
    // would otherwise travel along and could give team 1 two captains while team 0 has none.
    target.flags &= ~NETINFO_FLAG_TEAM_CAPTAIN;
    if (from_game_host) {
        // A choice made by the game host sticks: later requests from other players for this target
        // are refused.
        target.flags |= NETINFO_FLAG_TEAM_LOCKED;
    }
    // Fills the gap the move may have left on the old team; the moved player becomes captain only
    // if the new team had none and no eligible member precedes it in Net_players.
    multi_team_assign_captains();
    multi_team_send_update();
    multi_team_verify();
}

// The first byte selects the form; a packet with any other value is ignored.
void process_team_change(multi_packet_reader& reader, header_info* hinfo)
{
    const ubyte form = reader.get_ubyte();
    if (form == TEAM_FORM_UPDATE) {
        process_team_update(reader, hinfo);
    } else if (form == TEAM_FORM_REQUEST) {
        process_team_request(reader, hinfo);
    }
}

// The end of a game that lost a team or its captains.
void end_game(int error_code)
{
    multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, error_code);
}

} // namespace

// Either pointer may be null when that count is not wanted. Members with a team number other than
// 0 or 1 appear in neither count.
void multi_team_get_player_counts(int* team0_count, int* team1_count)
{
    int counts[MULTI_TVT_TEAM_COUNT] = {0, 0};
    for (const net_player_record& np : Net_players) {
        if (team_member(np) && np.p_info.team >= 0 && np.p_info.team < MULTI_TVT_TEAM_COUNT) {
            ++counts[np.p_info.team];
        }
    }
    if (team0_count != nullptr) {
        *team0_count = counts[0];
    }
    if (team1_count != nullptr) {
        *team1_count = counts[1];
    }
}

// Changes nothing. A team without members is not reported, as it needs no captain.
void multi_team_verify()
{
    int members[MULTI_TVT_TEAM_COUNT];
    multi_team_get_player_counts(&members[0], &members[1]);
    int captains[MULTI_TVT_TEAM_COUNT];
    count_captains(captains);
    // The assignment may come from a peer: a team without exactly one
    // captain is reported, never a reason to stop.
    for (int team = 0; team < MULTI_TVT_TEAM_COUNT; ++team) {
        if (members[team] > 0 && captains[team] != 1) {
            log_printf_category("Network", "MULTI TEAM : team %d has %d captains\n", team, captains[team]);
        }
    }
}

// Gives each team without a captain the first eligible member in Net_players order. Existing
// captains keep the role, so a caller that wants a new choice must clear the flags first. A team
// with no eligible member stays without one, and the result is not sent from here.
void multi_team_assign_captains()
{
    Assertion(multi_am_master(), "Net_player->flags & NETINFO_FLAG_AM_MASTER");
    if (!multi_am_master()) {
        return;
    }
    int captains[MULTI_TVT_TEAM_COUNT];
    count_captains(captains);
    for (int team = 0; team < MULTI_TVT_TEAM_COUNT; ++team) {
        if (captains[team] > 0) {
            continue;
        }
        // A join still waiting for its reliable connection is anyone's for
        // a datagram: no role goes to it.
        for (net_player_record& np : Net_players) {
            if (team_member(np) && !multi_waits_for_reliable_connection(np) && np.p_info.team == team &&
                !(np.flags & NETINFO_FLAG_TEAM_CAPTAIN)) {
                log_printf_category("Network", "MULTI TEAM : Server setting player %s team %d captain\n",
                    callsign_of(np), team);
                np.flags |= NETINFO_FLAG_TEAM_CAPTAIN;
                // One captain per team is enough; without this every eligible member would get the
                // flag.
                break;
            }
        }
    }
}

// Clears sides, captains and locks on every machine, then lets the master deal the players out
// again. A client stops after the clearing and gets its sides from the master's update.
void multi_team_reset()
{
    if (!(Game_mode & GM_MULTIPLAYER)) {
        return;
    }
    log_printf_category("Network", "MULTI TEAM : resetting\n");
    for (net_player_record& np : Net_players) {
        // Covers every connected record, including observers and a standalone server, which the
        // dealing below skips.
        if (MULTI_CONNECTED(np)) {
            np.p_info.team = 0;
            np.flags &= ~(NETINFO_FLAG_TEAM_CAPTAIN | NETINFO_FLAG_TEAM_LOCKED);
        }
    }
    if (!multi_am_master()) {
        return;
    }
    const int members = multi_num_players();
    // Half the players, rounded down, go to team 0: with 5 players it gets 2 and team 1 gets 3. A
    // lone player would give 0, so the minimum is 1.
    const int first_team = members < 2 ? 1 : members / 2;
    int placed = 0;
    for (net_player_record& np : Net_players) {
        if (!team_member(np)) {
            continue;
        }
        // Players are dealt in Net_players order; everyone after the first first_team members goes
        // to team 1.
        np.p_info.team = placed < first_team ? 0 : 1;
        np.flags &= ~(NETINFO_FLAG_TEAM_CAPTAIN | NETINFO_FLAG_TEAM_LOCKED);
        ++placed;
    }
    // Needs the captain flags cleared above, since it only fills teams that have no captain.
    multi_team_assign_captains();
    multi_team_send_update();
    multi_team_verify();
}

// On the master the change applies at once but is not sent; a caller that wants the clients to
// know follows with multi_team_send_update, as multi_team_handle_join does. On a client nothing
// changes locally until the master's update arrives. A null player or a team other than 0 and 1 is
// ignored.
void multi_team_set_team(net_player_record* pl, int team)
{
    if (pl == nullptr || !(Game_mode & GM_MULTIPLAYER) || (team != 0 && team != 1)) {
        return;
    }
    if (multi_am_master()) {
        log_printf_category("Network", "MULTI TEAM : Server/Host setting player %s to team %d and locking\n",
            callsign_of(*pl), team);
        pl->p_info.team = team;
        // Only a master that is also the game host locks the player; on a standalone server the
        // lock comes with the game host's request instead.
        if (local_is_game_host()) {
            pl->flags |= NETINFO_FLAG_TEAM_LOCKED;
        }
        // Cleared before assigning, so that the player does not bring the role to a team that
        // already has a captain.
        pl->flags &= ~NETINFO_FLAG_TEAM_CAPTAIN;
        multi_team_assign_captains();
        multi_team_verify();
        return;
    }
    log_printf_category("Network", "MULTI TEAM : Sending team change request to server\n");
    multi_packet_builder packet(PKT_TEAM_CHANGE);
    packet.add_ubyte(TEAM_FORM_REQUEST);
    // The id is a signed short; the receiver casts it back, so a negative id survives the trip.
    packet.add_ushort(static_cast<ushort>(pl->player_id));
    packet.add_int(team);
    net_send_reliable(Net_player, packet.data(), packet.size());
}

// Puts a newcomer on the smaller team. Observers get no side.
void multi_team_handle_join(net_player_record* pl)
{
    if (pl == nullptr || !multi_am_master() || !team_game() || (pl->flags & NETINFO_FLAG_OBSERVER)) {
        return;
    }
    int team0 = 0;
    int team1 = 0;
    for (const net_player_record& np : Net_players) {
        // The newcomer is left out of the count, as the team number it holds so far is no choice
        // yet.
        if (&np == pl || !team_member(np)) {
            continue;
        }
        if (np.p_info.team == 0) {
            ++team0;
        } else if (np.p_info.team == 1) {
            ++team1;
        } else {
            log_printf_category("Network", "MULTI TEAM : %s is on team %d\n", callsign_of(np), np.p_info.team);
        }
    }
    // With 2 against 1 the newcomer goes to team 1; a tie such as 2 against 2 gives team 0.
    multi_team_set_team(pl, team0 > team1 ? 1 : 0);
    // multi_team_set_team locks the player when this machine is the game host. Undoing that
    // afterwards leaves the newcomer free to change sides.
    pl->flags &= ~NETINFO_FLAG_TEAM_LOCKED;
    multi_team_send_update();
    multi_team_verify();
}

// Nothing is sent, because the update has no bit for the lock: the master alone enforces it when
// requests arrive.
void multi_team_lock_all()
{
    if (!multi_am_master()) {
        return;
    }
    for (net_player_record& np : Net_players) {
        if (team_member(np)) {
            np.flags |= NETINFO_FLAG_TEAM_LOCKED;
        }
    }
    multi_team_verify();
}

// Decides what a change in the player list means for the game. In a mission an empty team ends it
// and a lost captain is replaced; between forming and the mission a lost captain ends it; while
// forming, gaps are simply filled.
void multi_team_check_teams()
{
    if (!multi_am_master() || !team_game()) {
        return;
    }
    const bool in_mission = (Game_mode & GM_IN_MISSION) != 0;
    int members[MULTI_TVT_TEAM_COUNT];
    multi_team_get_player_counts(&members[0], &members[1]);
    // Tested before the captains, since a team with nobody left cannot be given a new one. If both
    // teams are empty, team 0 is the one reported.
    if (in_mission && members[0] == 0) {
        end_game(MULTI_END_ERROR_TEAM0_EMPTY);
        return;
    }
    if (in_mission && members[1] == 0) {
        end_game(MULTI_END_ERROR_TEAM1_EMPTY);
        return;
    }
    int captains[MULTI_TVT_TEAM_COUNT];
    count_captains(captains);
    // With a captain on both teams the assignment changes nothing, but the list still goes out so
    // that clients match the master.
    if ((captains[0] > 0 && captains[1] > 0) || Netgame.game_state == NG_STATE_FORMING) {
        multi_team_assign_captains();
        multi_team_send_update();
        multi_team_verify();
        return;
    }
    if (!in_mission) {
        end_game(MULTI_END_ERROR_CAPTAIN_LEFT);
        return;
    }
    // The counts were taken before the new assignment: captains of 1 and 0 give team 1 as the one
    // that lost its captain.
    const int lost = captains[0] > 0 ? 1 : 0;
    multi_team_assign_captains();
    multi_team_send_update();
    // The update has already set the flag; this also announces the new captain by player id.
    for (const net_player_record& np : Net_players) {
        if (team_member(np) && np.p_info.team == lost && (np.flags & NETINFO_FLAG_TEAM_CAPTAIN)) {
            multi_send_host_captain_change(np.player_id, MULTI_CAPTAIN_CHANGE_CAPTAIN);
        }
    }
}

// Sends the whole assignment rather than a difference, so a receiver needs no earlier update to
// apply it.
void multi_team_send_update()
{
    if (!multi_am_master()) {
        return;
    }
    multi_packet_builder packet(PKT_TEAM_CHANGE);
    packet.add_ubyte(TEAM_FORM_UPDATE);
    for (const net_player_record& np : Net_players) {
        // Observers are listed too; only records not yet announced and a standalone server's own
        // are left out.
        if (!multi_announced(np) || MULTI_STANDALONE(np)) {
            continue;
        }
        // Any team number other than 1 travels as team 0.
        ubyte bits = np.p_info.team == 1 ? TEAM_BIT_TEAM1 : 0;
        if (np.flags & NETINFO_FLAG_TEAM_CAPTAIN) {
            bits |= TEAM_BIT_CAPTAIN;
        }
        packet.add_ubyte(TEAM_ENTRY);
        packet.add_ushort(static_cast<ushort>(np.player_id));
        packet.add_ubyte(bits);
    }
    packet.add_ubyte(TEAM_END);
    net_send_to_all_reliable(packet.data(), packet.size());
}

void multi_team_set_ship_side(ship* shipp)
{
    if (shipp == nullptr || !team_game()) {
        return;
    }
    // Without the test for 0 or more, a ship outside any wing could match a TVT_wings entry that
    // is negative as well. Ships in neither wing keep their team.
    if (shipp->wingnum >= 0 && shipp->wingnum == TVT_wings[0]) {
        shipp->team = 0;
    } else if (shipp->wingnum >= 0 && shipp->wingnum == TVT_wings[1]) {
        shipp->team = 1;
    }
    multi_team_verify();
}

void multi_team_register_packets()
{
    multi_register_packet_handler(PKT_TEAM_CHANGE, process_team_change);
}
