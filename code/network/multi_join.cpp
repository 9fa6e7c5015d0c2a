#include "network/multi_join.h"

#include "network/multi_chat.h"
#include "network/multi_endgame.h"
#include "network/multi_ingame_services.h"
#include "network/multi_kick.h"
#include "network/multi_options.h"
#include "network/multi_local.h"
#include "network/multi_log.h"
#include "network/multi_observer.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/multi_send.h"
#include "network/multi_team.h"
#include "network/stand_gui.h"
#include "network/vlnet2.h"

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "object/object.h"
#include "playerman/player.h"
#include "popup/popup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// How long the game host has to answer a restricted join.
constexpr std::uint64_t RESTRICTED_ANSWER_MS = 5000;
// A new PKT_PLAYER_LIST packet starts past this size.
constexpr int PLAYER_LIST_SPLIT_SIZE = MAX_PACKET_SIZE - 100;
constexpr int DENY_POPUP_FLAGS = 0x200000;
// Anyone can send joins that never open their reliable connection: one
// datagram, no answer read. At most this many joins of one address wait for
// their connections at once.
constexpr int MAX_WAITING_JOINS_PER_ADDRESS = 3;

// ---- The give-way rule ----
//
// A join keeps what its acceptance gave it (its place, its callsign, the
// in-game join it starts, a standalone server's game host role) while it
// waits for its reliable connection, for as long as a joining machine needs
// to open one: the connection request follows the acceptance at once, and
// the reliable handshake lets go of a peer 7 s after its request. Past that
// give-way time it gives way to a later join that needs any of it: it is
// removed, and its address cools. A restricted request the game host is
// asked about holds the question until it is answered or its answer time
// runs out; only one of a cooling address gives way, at once. Nothing gives
// way to a join or request from a cooling address. The times are the
// program's clock, which no stranger reads.
constexpr std::uint64_t JOIN_GIVE_WAY_MS = 8000;
// An address whose join gave way or never connected, or whose restricted
// request was refused, went unanswered or gave way, cools this long.
constexpr std::uint64_t JOIN_COOLING_MS = 120000;
// The memory of cooling addresses keeps one entry per cooling start within
// the cooling time. Each start ends a join that has waited the give-way time
// or its connection's 15 s, or a question, so a full game makes fewer than
// 300 in two minutes; past this many the oldest go first, so whoever ends
// more joins and questions than that in two minutes frees the addresses
// that began to cool first, and nothing else.
constexpr std::size_t MAX_COOLING_STARTS = 1024;

// The restricted request kept while the game host decides (on the master),
// or the question put to this game host, and when its answer time ends on
// the program's clock.
join_request Restr_request;
net_address Restr_addr;
int Restr_mode = -1;
bool Restr_pending = false;
std::uint64_t Restr_until_ms = 0;

void restricted_ask_now()
{
    Restr_pending = true;
    Restr_until_ms = multi_clock_ms() + RESTRICTED_ANSWER_MS;
}

// The addresses that cool: looked up by address, forgotten oldest first.
class cooling_memory
{
public:
    bool cooling(const net_address& addr)
    {
        forget_old();
        return m_latest.count(key(addr)) != 0;
    }

    void start(const net_address& addr)
    {
        forget_old();
        const std::uint64_t now = multi_clock_ms();
        m_latest[key(addr)] = now;
        m_starts.emplace_back(key(addr), now);
        while (m_starts.size() > MAX_COOLING_STARTS) {
            forget_first();
        }
    }

    void clear()
    {
        m_latest.clear();
        m_starts.clear();
    }

private:
    static std::string key(const net_address& addr)
    {
        return std::string(reinterpret_cast<const char*>(addr.addr), sizeof(addr.addr));
    }

    // A start the cooling time ago or longer never counts again (nor one the
    // clock has not reached, after a restart of the clock).
    void forget_old()
    {
        const std::uint64_t now = multi_clock_ms();
        while (!m_starts.empty() && now - m_starts.front().second >= JOIN_COOLING_MS) {
            forget_first();
        }
    }

    void forget_first()
    {
        const auto latest = m_latest.find(m_starts.front().first);
        if (latest != m_latest.end() && latest->second == m_starts.front().second) {
            m_latest.erase(latest);
        }
        m_starts.pop_front();
    }

    std::unordered_map<std::string, std::uint64_t> m_latest;    // the latest start of each address
    std::deque<std::pair<std::string, std::uint64_t>> m_starts; // every start, oldest first
};
cooling_memory Cooling;

bool standalone()
{
    return (Game_mode & GM_STANDALONE_SERVER) != 0;
}

bool in_mission_state()
{
    return Netgame.game_state == NG_STATE_IN_MISSION || Netgame.game_state == NG_STATE_PAUSED;
}

bool team_game()
{
    return (Netgame.type_flags & NG_TYPE_TEAM) != 0;
}

int record_index(const net_player_record* np)
{
    return np != nullptr ? static_cast<int>(np - Net_players) : -1;
}

// A file name from the network names a file, never a path.
void keep_plain_file_name(char* name)
{
    if (name[0] != '\0' && (std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr)) {
        log_printf_category("Network", "Ignoring the file name \"%s\" a peer sent\n", name);
        name[0] = '\0';
    }
}

// The game host of a standalone server, when the others have been told of
// it; null otherwise.
net_player_record* announced_game_host()
{
    net_player_record* host = Netgame.host;
    return host != nullptr && host != Net_player && multi_announced(*host) ? host : nullptr;
}

// Step 2 of the join check: the one who decides (the host itself, or a
// standalone server's game host) hears of a join the game's state refused,
// and nobody else: the join opened no connection, and any participant that
// read its callsign could join under it before it.
void notify_host_of_attempt(const char* callsign)
{
    char text[128];
    std::snprintf(text, sizeof(text), XSTR("%s has tried to join!", -1), callsign);
    const bool in_mission = Netgame.game_state == NG_STATE_IN_MISSION;
    switch (Netgame.game_state) {
    case NG_STATE_BRIEFING:
    case NG_STATE_PAUSED:
    case NG_STATE_DEBRIEF:
    case NG_STATE_MISSION_SYNC:
    case NG_STATE_IN_MISSION:
        if (standalone()) {
            if (net_player_record* host = announced_game_host()) {
                multi_send_chat_text(Net_player, text, MULTI_MSG_TARGET, host, nullptr, MULTI_CHAT_SERVER);
            }
            if (!in_mission) {
                multi_display_chat_line(text, record_index(Net_player), false);
            }
        } else if (in_mission) {
            multi_play_iface(64);
            HUD_printf("%s", text);
        } else {
            multi_display_chat_line(text, record_index(Net_player), false);
        }
        break;
    default:
        break;
    }
}

bool same_host(const net_address& a, const net_address& b)
{
    return std::memcmp(a.addr, b.addr, sizeof(a.addr)) == 0;
}

// ---- What waiting joins and the question hold ----

// How long the join has waited for its reliable connection, on the program's
// clock.
std::uint64_t waited_ms(const net_player_record& np)
{
    return multi_clock_ms() - np.joined_ms;
}

// The give-way rule for a join the game took: whether it lets a later join
// from later_addr have what it holds. Only a join that still waits for its
// reliable connection after the give-way time does, and never for a cooling
// address.
bool join_gives_way(const net_player_record& np, const net_address& later_addr)
{
    return multi_waits_for_reliable_connection(np) && waited_ms(np) > JOIN_GIVE_WAY_MS && !Cooling.cooling(later_addr);
}

// The same rule for the restricted request the game host is asked about: it
// gives way only when it comes from a cooling address, and never for one.
bool question_gives_way(const net_address& later_addr)
{
    return Restr_pending && multi_am_master() && Cooling.cooling(Restr_addr) && !Cooling.cooling(later_addr);
}

// What a refused join needs that a join still waiting for its reliable
// connection, or the question, may hold.
enum class join_need {
    none,
    any_place,      // a record, a pilot record, a connection of the fifteen
    playing_place,  // a place among the players
    observer_place, // a place among the observers
    own_address,    // a place among the waiting joins of its own address
    host_role,      // the game host's role on a standalone server
    callsign,       // its callsign
    ingame_join,    // the in-game join the someone-is-joining flag stands for
};

// Joins from the address (any port) that wait for their reliable connection.
int waiting_joins_from(const net_address& addr)
{
    int count = 0;
    for (const net_player_record& np : Net_players) {
        count += multi_waits_for_reliable_connection(np) && same_host(np.p_info.addr, addr) ? 1 : 0;
    }
    return count;
}

// The record that goes by a callsign drawn so (a second one of that name
// would be taken for it in every list, message and kick), -1 when none does.
int callsign_holder(const std::string& drawn)
{
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (MULTI_CONNECTED(np) && np.m_player != nullptr && multi_callsign_draws_as(np.m_player->callsign, drawn)) {
            return i;
        }
    }
    return -1;
}

// Step 16 of the join check for the callsign: refused when another goes by
// it, or when it draws as nothing and so tells nobody apart.
int check_callsign(const join_request* jr, join_need* need)
{
    const std::string drawn = multi_drawn_callsign(jr->callsign);
    if (drawn.empty()) {
        return JOIN_DENY_JR_DUP;
    }
    const int holder = callsign_holder(drawn);
    if (holder < 0) {
        return -1;
    }
    if (multi_waits_for_reliable_connection(Net_players[holder])) {
        *need = join_need::callsign;
    }
    return JOIN_DENY_JR_DUP;
}

// Whether a participant's in-game join is under way (but leaving's, a record
// about to go), or a restricted request waits for the game host: the
// someone-is-joining flag stands for these.
bool ingame_join_held(const net_player_record* leaving = nullptr)
{
    if (Restr_pending) {
        return true;
    }
    for (const net_player_record& np : Net_players) {
        if (&np != leaving && MULTI_CONNECTED(np) && (np.flags & NETINFO_FLAG_INGAME_JOIN)) {
            return true;
        }
    }
    return false;
}

// Step 4 of the join check: what a join refused as full needs.
join_need place_needed(const net_address& addr, bool observer)
{
    const int players = multi_num_players();
    if (waiting_joins_from(addr) >= MAX_WAITING_JOINS_PER_ADDRESS) {
        return join_need::own_address;
    }
    if (multi_num_connections() > 15 || find_free_player_slot() < 0 || find_free_pilot_record() < 0) {
        return join_need::any_place;
    }
    if (observer && multi_num_observers() > 3) {
        return join_need::observer_place;
    }
    if (players > (standalone() ? 10 : 11) || players >= Netgame.max_players) {
        return join_need::playing_place;
    }
    return join_need::none;
}

// Steps 4 to 16 of the join check, for a game that has participants.
int eval_join_in_game(const join_request* jr, const net_address* addr, bool observer, join_need* need)
{
    const bool in_mission = in_mission_state();
    *need = place_needed(*addr, observer);
    if (*need != join_need::none) {
        return JOIN_DENY_JR_FULL;
    }
    if (multi_tracker_game() && jr->tracker_id < 0) {
        return JOIN_DENY_JR_TRACKER_INVAL;
    }
    if (in_mission && Netgame.mode == NG_MODE_CLOSED) {
        return JOIN_DENY_JR_CLOSED;
    }
    if (Netgame.mode == NG_MODE_PASSWORD && std::strncmp(jr->passwd, Netgame.passwd, MAX_PASSWD_LEN) != 0) {
        return JOIN_DENY_JR_PASSWD;
    }
    if (Netgame.game_state == NG_STATE_FORMING && (Netgame.flags & NG_FLAG_TEMP_CLOSED)) {
        return JOIN_DENY_JR_TEMP_CLOSED;
    }
    if (Netgame.mode == NG_MODE_RANK_ABOVE && jr->player_rank < Netgame.rank_base) {
        return JOIN_DENY_JR_RANK_LOW;
    }
    if (Netgame.mode == NG_MODE_RANK_BELOW && jr->player_rank > Netgame.rank_base) {
        return JOIN_DENY_JR_RANK_HIGH;
    }
    if (standalone() && standalone_is_banned_name(jr->callsign)) {
        char text[64];
        multi_log_printf("Banned user %s with IP: %s attempted to join server",
                         multi_drawn_callsign(jr->callsign).c_str(),
                         vlnet_addr_to_string(vlnet_mask_addr(addr->addr), text, sizeof(text)));
        return JOIN_DENY_JR_BANNED;
    }
    if (in_mission && !observer) {
        int team0 = 0;
        int team1 = 0;
        multi_count_team_wing_ships(&team0, &team1);
        if (team0 == 0 && team1 == 0) {
            return JOIN_DENY_JR_FULL;
        }
    }
    if (ingame_join_held()) {
        *need = join_need::ingame_join;
        return JOIN_DENY_JR_INGAME_JOIN;
    }
    if (observer && multi_num_observers() + 1 > Netgame.options.max_observers) {
        *need = join_need::observer_place;
        return JOIN_DENY_JR_FULL;
    }
    if (Netgame.mode == NG_MODE_RESTRICTED && in_mission) {
        return JOIN_QUERY_RESTRICTED;
    }
    if (multi_kick_is_banned(addr)) {
        return JOIN_DENY_JR_BANNED;
    }
    if (find_player_by_address(addr) >= 0) {
        return JOIN_DENY_JR_DUP;
    }
    return check_callsign(jr, need);
}

// The question ends without an acceptance: refused, unanswered or given
// way. On the master the requester's address cools, and the someone-is-
// joining flag stays only for what still joins.
void end_restricted()
{
    const bool asked_here = multi_am_master() && Restr_pending;
    Restr_pending = false;
    Restr_mode = -1;
    if (asked_here) {
        Cooling.start(Restr_addr);
    }
    multi_join_update_joining_flag();
}

// Restricted join: the request waits for the game host's answer.
void ask_restricted(const join_request& jr, const net_address& addr)
{
    if (!standalone()) {
        multi_play_iface(64);
    }
    restricted_ask_now();

    const char* question = nullptr;
    int mode = HOST_RESTR_MODE_NONE;
    if (team_game()) {
        int team0 = 0;
        int team1 = 0;
        multi_count_team_wing_ships(&team0, &team1);
        if (team0 > 0 && team1 > 0) {
            mode = HOST_RESTR_MODE_CHOOSE;
            question = XSTR("Player %s has tried to join. Accept on team 1 or 2 ?", -1);
        } else if (team0 > 0) {
            mode = HOST_RESTR_MODE_TEAM0;
            question = XSTR("Player %s has tried to join team 0, accept y/n ? ?", -1);
        } else if (team1 > 0) {
            mode = HOST_RESTR_MODE_TEAM1;
            question = XSTR("Player %s has tried to join team 1, accept y/n ?", -1);
        }
    } else {
        mode = HOST_RESTR_MODE_YES_NO;
        question = XSTR("Player %s has tried to join, accept y/n ?", 715);
    }
    if (question == nullptr) {
        log_printf_category("Network", "A restricted join that no team has room for\n");
    }
    Restr_request = jr;
    Restr_addr = addr;
    Restr_mode = mode;
    multi_join_update_joining_flag();
    if (standalone()) {
        multi_send_host_join_prompt(HOST_JOIN_PROMPT_ASK, mode, jr.callsign);
    } else if (question != nullptr) {
        char text[256];
        std::snprintf(text, sizeof(text), question, jr.callsign);
        HUD_printf("%s", text);
    }
    multi_log_printf("Receive restricted join request from %s", jr.callsign);
}

// The master takes the kept request with the team the game host chose. In a
// team game only team 0 or 1 can be chosen; anything else is a denial.
void grant_restricted(int team)
{
    if (!Restr_pending) {
        return;
    }
    if ((team_game() && team != 0 && team != 1) || find_free_player_slot() < 0 || find_free_pilot_record() < 0) {
        log_printf_category("Network", "Restricted join of %s not granted\n", Restr_request.callsign);
        end_restricted();
        return;
    }
    Restr_pending = false;
    Restr_mode = -1;
    multi_accept_join_request(&Restr_request, &Restr_addr, team_game() ? team : -1);
    multi_join_update_joining_flag();
}

// The join check. need: what a refused join needs that a join still waiting
// for its reliable connection, or the question, may hold.
int check_join(const join_request* jr, const net_address* addr, join_need* need)
{
    *need = join_need::none;
    if (jr->version < JOIN_MIN_VERSION) {
        return JOIN_DENY_JR_BAD_VERSION;
    }
    const int state = Netgame.game_state;
    if (state != NG_STATE_FORMING && !(state == NG_STATE_IN_MISSION && Cmdline_ingame_join)) {
        if (standalone() && state == NG_STATE_HOST_SETUP && Netgame.host != nullptr &&
            multi_waits_for_reliable_connection(*Netgame.host)) {
            *need = join_need::host_role;
        }
        if (Netgame.mode != NG_MODE_PASSWORD) {
            notify_host_of_attempt(jr->callsign);
        }
        return JOIN_DENY_JR_STATE;
    }
    const bool observer = (jr->flags & JOIN_FLAG_AS_OBSERVER) != 0;
    if (standalone() && multi_num_connections() == 0) {
        if (multi_tracker_game() && jr->tracker_id < 0) {
            return JOIN_DENY_JR_TRACKER_INVAL;
        }
        if (standalone_has_password() && std::strncmp(jr->passwd, standalone_password(), MAX_PASSWD_LEN) != 0) {
            return JOIN_DENY_JR_PASSWD;
        }
        if (observer) {
            return JOIN_DENY_JR_NOOBS;
        }
        // The server's own record goes by "server": the first joiner may not
        // take its name any more than a later one.
        const int result = check_callsign(jr, need);
        if (result != -1) {
            return result;
        }
        return find_free_player_slot() >= 0 && find_free_pilot_record() >= 0 ? -1 : JOIN_DENY_JR_FULL;
    }
    return eval_join_in_game(jr, addr, observer, need);
}

// Stands for the question in giving_way_for.
constexpr int THE_QUESTION = MAX_PLAYERS;

// What gives way to the join from addr for what it needs: the waiting join
// of the longest wait among those that can, or the question (THE_QUESTION).
// -1 when nothing can.
int giving_way_for(const join_request& jr, const net_address& addr, join_need need)
{
    if (need == join_need::host_role) {
        const int host = record_index(Netgame.host);
        return host >= 0 && join_gives_way(*Netgame.host, addr) ? host : -1;
    }
    if (need == join_need::ingame_join && question_gives_way(addr)) {
        return THE_QUESTION;
    }
    const int name_holder = need == join_need::callsign ? callsign_holder(multi_drawn_callsign(jr.callsign)) : -1;
    int chosen = -1;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        const net_player_record& np = Net_players[i];
        if (!join_gives_way(np, addr)) {
            continue;
        }
        const bool observer = MULTI_CONNECTED_PERM_OBSERVER(np);
        bool frees = true;
        switch (need) {
        case join_need::own_address:
            frees = same_host(np.p_info.addr, addr);
            break;
        case join_need::observer_place:
            frees = observer;
            break;
        case join_need::playing_place:
            frees = !observer;
            break;
        case join_need::callsign:
            frees = i == name_holder;
            break;
        case join_need::ingame_join:
            frees = (np.flags & NETINFO_FLAG_INGAME_JOIN) != 0;
            break;
        default:
            break;
        }
        if (frees && (chosen < 0 || waited_ms(np) > waited_ms(Net_players[chosen]))) {
            chosen = i;
        }
    }
    return chosen;
}

void log_giving_way(const net_player_record& np)
{
    multi_log_printf("%s gives way to a joiner: its reliable connection has not come",
        np.m_player != nullptr ? np.m_player->callsign : "");
}

// A standalone server's game host that never connected gives way: nothing
// of the game has been set up (that takes the reliable connection), so the
// server only forms again. Its window ends the game when its last line
// goes; that ending is not wanted.
void form_again_without_host(int index)
{
    const bool ending = multi_game_exit_pending();
    Net_players[index].flags &= ~NETINFO_FLAG_GAME_HOST;
    Netgame.host = nullptr;
    multi_remove_player(index, -1);
    if (!ending) {
        multi_endgame_init();
    }
    Netgame.game_state = NG_STATE_FORMING;
}

// The join check, and where it refused a join for what a waiting join or the
// question holds, whatever gives way for it by the give-way rule, one at a
// time, each followed by the check again.
int check_join_giving_way(const join_request& jr, const net_address& addr)
{
    join_need need = join_need::none;
    int result = check_join(&jr, &addr, &need);
    for (int round = 0; round <= MAX_PLAYERS && result != -1 && need != join_need::none; ++round) {
        const int index = giving_way_for(jr, addr, need);
        if (index < 0) {
            break;
        }
        if (index == THE_QUESTION) {
            multi_log_printf("The restricted request of %s gives way to a joiner", Restr_request.callsign);
            end_restricted();
        } else {
            const net_player_record& np = Net_players[index];
            log_giving_way(np);
            Cooling.start(np.p_info.addr);
            if (need == join_need::host_role) {
                form_again_without_host(index);
            } else {
                multi_remove_player(index, -1);
            }
        }
        result = check_join(&jr, &addr, &need);
    }
    return result;
}

void process_join(multi_packet_reader& reader, header_info* hinfo)
{
    join_request jr;
    reader.get_string(jr.passwd, sizeof(jr.passwd));
    reader.get_string(jr.callsign, sizeof(jr.callsign));
    reader.get_string(jr.image_filename, sizeof(jr.image_filename));
    reader.get_string(jr.squad_filename, sizeof(jr.squad_filename));
    jr.player_rank = reader.get_ubyte();
    jr.flags = reader.get_ubyte();
    jr.tracker_id = reader.get_int();
    jr.player_options.flags = reader.get_int();
    jr.player_options.obj_update_level = reader.get_int();
    jr.version = reader.get_ubyte();
    jr.compatible_version = reader.get_ubyte();
    reader.get_string(jr.cvo_squad_name, sizeof(jr.cvo_squad_name));
    if (reader.failed() || !multi_am_master()) {
        return;
    }
    keep_plain_file_name(jr.image_filename);
    keep_plain_file_name(jr.squad_filename);
    // The level indexes the update tables.
    jr.player_options.obj_update_level = std::clamp(jr.player_options.obj_update_level, OBJ_UPDATE_LOW, OBJ_UPDATE_LAN);

    const int result = check_join_giving_way(jr, hinfo->addr);
    if (result == -1) {
        multi_accept_join_request(&jr, &hinfo->addr, -1);
    } else if (result == JOIN_QUERY_RESTRICTED) {
        ask_restricted(jr, hinfo->addr);
    } else {
        multi_send_deny(&hinfo->addr, result);
        // The someone-is-joining flag stays while what it stands for is
        // under way.
        multi_join_update_joining_flag();
    }
}

bool accept_code_valid(int code)
{
    if ((code & ACCEPT_OBSERVER) && (code & (ACCEPT_CLIENT | ACCEPT_HOST))) {
        return false;
    }
    if ((code & ACCEPT_HOST) && (code & (ACCEPT_CLIENT | ACCEPT_OBSERVER | ACCEPT_INGAME))) {
        return false;
    }
    if ((code & ACCEPT_CLIENT) && (code & (ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_INGAME))) {
        return false;
    }
    return (code & (ACCEPT_INGAME | ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_CLIENT)) != 0 &&
           (code & ~(ACCEPT_INGAME | ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_CLIENT)) == 0;
}

// The joining machine's own record becomes the one the host gave it.
void become_accepted(int index, int code, short id, int team)
{
    player* pilot = Player != nullptr ? Player : &Players[Player_num];
    multi_local_options options;
    char squad[MAX_SQUAD_NAME_LEN + 1] = "";
    net_player_record* before = Net_player;
    if (before != nullptr) {
        options = before->p_info.options;
        multi_copy_text(squad, sizeof(squad), before->p_info.cvo_squad_name);
    }
    net_player_record& np = Net_players[index];
    if (before != nullptr && before != &np) {
        *before = net_player_record();
    }
    np = net_player_record();
    np.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_ACTIVE;
    np.flags |= (code & ACCEPT_INGAME) ? NETINFO_FLAG_ACCEPT_INGAME : 0;
    np.flags |= (code & ACCEPT_HOST) ? NETINFO_FLAG_ACCEPT_HOST : 0;
    np.flags |= (code & ACCEPT_OBSERVER) ? NETINFO_FLAG_ACCEPT_OBSERVER : 0;
    np.flags |= (code & ACCEPT_CLIENT) ? NETINFO_FLAG_ACCEPT_CLIENT : 0;
    np.m_player = pilot;
    np.player_id = id;
    np.p_info.options = options;
    multi_copy_text(np.p_info.cvo_squad_name, sizeof(np.p_info.cvo_squad_name), squad);
    np.p_info.team = team >= 0 ? team : 0;
    np.sent_bytes = 0;
    np.loss_percent = -1;
    np.received_bytes = 0;
    np.client_update_stamp = -1;
    np.client_loss_percent = -1;
    np.reliable_socket = -1;
    np.s_info.xfer_handle = -1;
    Net_player = &np;
}

void process_accept(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_int();
    char mission[32] = "";
    int team = -1;
    if (code & ACCEPT_INGAME) {
        reader.get_string(mission, sizeof(mission));
        if (reader.get_ubyte() != 0) {
            team = reader.get_ubyte();
        }
    }
    int skill = reader.get_int();
    const int index = reader.get_ubyte();
    const short id = static_cast<short>(reader.get_ushort());
    const int type_flags = reader.get_int();
    if (reader.failed()) {
        return;
    }
    if (index >= MAX_PLAYERS || !accept_code_valid(code)) {
        log_printf_category("Network", "Ignoring an accept with index %d and code 0x%x\n", index, code);
        return;
    }
    // An accept answers this machine's join: never one that is in a game.
    if (multi_am_master() || (Net_player != nullptr && MULTI_CONNECTED(*Net_player))) {
        log_printf_category("Network", "Ignoring an accept while in a game\n");
        return;
    }
    if (code & ACCEPT_INGAME) {
        multi_copy_text(Game_current_mission_filename, sizeof(Game_current_mission_filename), mission);
        log_printf_category("Network", "Got mission filename %s\n", Game_current_mission_filename);
    }
    Netgame.server_addr = hinfo->addr;
    if (skill < 0 || skill >= NUM_SKILL_LEVELS) {
        report_warning(LOCATION,
            "Received packet containing invalid skill level %i! Valid range 0 to %i.  Resetting to default.", skill,
            NUM_SKILL_LEVELS);
        skill = 0;
    }
    Game_skill_level = skill;
    Netgame.type_flags = type_flags;
    become_accepted(index, code, id, team);
    if (Net_player->p_info.options.flags & MLO_FLAG_FLUSH_CACHE) {
        multi_flush_multidata_cache();
    }

    int socket = -1;
    vlnet_rel_connect_to_server(&socket, &Netgame.server_addr);
    if (socket < 0) {
        multi_begin_game_exit(0, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONNECT_FAIL);
        return;
    }
    Net_player->reliable_socket = socket;
}

const char* deny_text(int reason)
{
    switch (reason) {
    case JOIN_DENY_JR_STATE:
        return XSTR("You have been rejected because the game is not in an appropriate state to accept", 722);
    case JOIN_DENY_JR_TRACKER_INVAL:
        return XSTR("You have been rejected because this is a Corvell Online game and you are not a registered "
                    "Corvell Online pilot",
            723);
    case JOIN_DENY_JR_PASSWD:
        return XSTR("You have been rejected because this is a password protected game", 724);
    case JOIN_DENY_JR_CLOSED:
        return XSTR("You have been rejected because this is a closed game and the mission is in progress", 725);
    case JOIN_DENY_JR_RANK_HIGH:
        return XSTR("You have been rejected because this is a rank limited game and your rank is too high", 727);
    case JOIN_DENY_JR_RANK_LOW:
        return XSTR("You have been rejected because this is a rank limited game and your rank is too low", 728);
    case JOIN_DENY_JR_DUP:
        return XSTR("You have been rejected because there is an identical player already in the game", 729);
    case JOIN_DENY_JR_FULL:
        return XSTR("You have been rejected because the game is full", 730);
    case JOIN_DENY_JR_TEMP_CLOSED:
        return XSTR("You have been rejected because the netgame is forming and the host has temporarily closed it",
            726);
    case JOIN_DENY_JR_BANNED:
        return XSTR("You have been rejected because you are banned from this server", 731);
    case JOIN_DENY_JR_NOOBS:
        return XSTR("You have been rejected because this game does not allow observers", 732);
    case JOIN_DENY_JR_INGAME_JOIN:
        return XSTR("You cannot join at this time since someone else is currently joining.  Try again shortly.",
            733);
    case JOIN_DENY_JR_BAD_VERSION:
        return XSTR("You cannot join this game because you are running an older version of Morvane than the server. "
                    " Exit Morvane, and choose the 'Update Morvane' button in the Morvane launcher to download the "
                    "latest version of Morvane.",
            734);
    case JOIN_DENY_JR_TYPE:
        return XSTR("You cannot join a game in progress unless it is a dogfight mission.", 1433);
    default:
        return nullptr;
    }
}

void process_deny(multi_packet_reader& reader, header_info* /*hinfo*/)
{
    const int reason = reader.get_int();
    if (reader.failed()) {
        return;
    }
    if (Net_player != nullptr && MULTI_CONNECTED(*Net_player)) {
        log_printf_category("Network", "Ignoring a join refusal while in a game\n");
        return;
    }
    const char* text = deny_text(reason);
    if (text == nullptr) {
        log_printf_category("Network", "Join refused with reason %d\n", reason);
        return;
    }
    if (!popup_is_active()) {
        popup_run(DENY_POPUP_FLAGS, 1, XSTR("OK", 503), "%s", text);
    }
}

void process_host_join_prompt(multi_packet_reader& reader, header_info* hinfo)
{
    const int code = reader.get_ubyte();
    const int mode = reader.get_ubyte();
    char callsign[255];
    reader.get_string(callsign, sizeof(callsign));
    if (reader.failed()) {
        return;
    }
    const bool from_game_host = Netgame.host != nullptr && MULTI_CONNECTED(*Netgame.host) &&
                                hinfo->id == Netgame.host->player_id && hinfo->id != -1;
    switch (code) {
    case HOST_JOIN_PROMPT_ASK:
        if (Net_player == nullptr || (Net_player->flags & (NETINFO_FLAG_GAME_HOST | NETINFO_FLAG_AM_MASTER)) !=
                                         NETINFO_FLAG_GAME_HOST ||
            !multi_from_server(hinfo)) {
            return;
        }
        Restr_mode = mode;
        restricted_ask_now();
        multi_play_iface(15);
        HUD_printf(XSTR("Player %s has tried to join - allow (y/n) ?", 736), callsign);
        break;
    case HOST_JOIN_PROMPT_ACCEPT:
        if (standalone() && from_game_host) {
            grant_restricted(mode);
        }
        break;
    case HOST_JOIN_PROMPT_DENY:
        if (standalone() && from_game_host) {
            end_restricted();
        }
        break;
    default:
        break;
    }
}

// A participant the master announced or listed, at its index.
struct announced_player {
    int index = 0;
    net_address addr;
    short id = -1;
    int flags = 0;
    char callsign[CALLSIGN_LEN] = "";
    char image_filename[33] = "";
    char squad_filename[33] = "";
    char cvo_squad_name[MAX_SQUAD_NAME_LEN + 1] = "";
    int team = -1;           // -1: not given
    ushort ship_signature = 0;
};

// Creates an announced participant's record unless it exists; true when it
// was created.
bool take_announced(const announced_player& a)
{
    net_player_record& np = Net_players[a.index];
    bool created = false;
    if (!MULTI_CONNECTED(np)) {
        const int pilot = find_free_pilot_record();
        if (pilot < 0) {
            log_printf_category("Network", "No pilot record is free for %s\n", a.callsign);
            return false;
        }
        if (a.flags & NETINFO_FLAG_OBSERVER) {
            multi_obs_create_player(a.index, a.callsign, &a.addr, &Players[pilot]);
        } else {
            multi_create_player(a.index, &Players[pilot], a.callsign, &a.addr, a.id);
        }
        np.flags |= a.flags;
        np.player_id = a.id;
        player* pl = np.m_player;
        multi_copy_text(pl->image_filename, sizeof(pl->image_filename), a.image_filename);
        multi_copy_text(pl->m_squad_filename, sizeof(pl->m_squad_filename), a.squad_filename);
        multi_copy_text(np.p_info.cvo_squad_name, sizeof(np.p_info.cvo_squad_name), a.cvo_squad_name);
        if (a.team >= 0) {
            np.p_info.team = a.team;
        }
        if (a.ship_signature != 0) {
            if (object* objp = multi_object_by_signature(a.ship_signature)) {
                pl->objnum = OBJ_INDEX(objp);
            } else if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
                // Joining a mission in progress: the ships come later, with
                // the ship list, which turns the signature into the ship.
                pl->objnum = a.ship_signature;
            }
        }
        created = true;
    }
    if (np.flags & NETINFO_FLAG_AM_MASTER) {
        // The server is reached at the address this machine joined it by.
        Netgame.server = &np;
        np.p_info.addr = Netgame.server_addr;
    }
    if (np.flags & NETINFO_FLAG_GAME_HOST) {
        Netgame.host = &np;
    }
    return created;
}

void read_announced_strings(multi_packet_reader& reader, announced_player& a)
{
    reader.get_string(a.callsign, sizeof(a.callsign));
    reader.get_string(a.image_filename, sizeof(a.image_filename));
    reader.get_string(a.squad_filename, sizeof(a.squad_filename));
    reader.get_string(a.cvo_squad_name, sizeof(a.cvo_squad_name));
    keep_plain_file_name(a.image_filename);
    keep_plain_file_name(a.squad_filename);
}

void load_pilot_pictures()
{
    if (bm_inited) {
        load_network_pilot_pictures();
    }
}

void process_notify_new_player(multi_packet_reader& reader, header_info* hinfo)
{
    announced_player a;
    a.index = reader.get_ubyte();
    a.addr = reader.get_net_addr();
    a.id = static_cast<short>(reader.get_ushort());
    a.flags = static_cast<int>(reader.get_uint());
    read_announced_strings(reader, a);
    a.team = reader.get_ubyte();
    if (reader.failed()) {
        return;
    }
    if (a.index >= MAX_PLAYERS || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a new player notice for index %d\n", a.index);
        return;
    }
    if (!MULTI_CONNECTED(Net_players[a.index]) && (Game_mode & GM_IN_MISSION)) {
        HUD_printf(XSTR("%s has entered the game\n", 716), a.callsign);
    }
    if (take_announced(a)) {
        Net_players[a.index].last_heard_time = timer_fixed_seconds();
        scoring_mission_init(&Net_players[a.index].m_player->stats);
        load_pilot_pictures();
        char text[64];
        std::snprintf(text, sizeof(text), XSTR("<%s has joined>", 717), a.callsign);
        multi_display_chat_line(text, a.index, false);
    }
    log_printf_category("Network", "Received notification of new player %s\n", a.callsign);
    const int state = multi_current_gs_state();
    if (state == GS_STATE_MULTI_HOST_SETUP || state == GS_STATE_MULTI_CLIENT_SETUP) {
        multi_play_iface(2);
    }
}

void process_player_list(multi_packet_reader& reader, header_info* hinfo)
{
    // Ship signatures come along for a machine joining a game in progress.
    const bool with_ships = Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN);
    std::vector<announced_player> listed;
    bool valid = true;
    ubyte stop = reader.get_ubyte();
    while (stop == PLAYER_LIST_ENTRY && !reader.ran_out()) {
        announced_player a;
        a.index = reader.get_ubyte();
        a.addr = reader.get_net_addr();
        a.id = static_cast<short>(reader.get_ushort());
        read_announced_strings(reader, a);
        a.flags = static_cast<int>(reader.get_uint());
        if (with_ships) {
            a.ship_signature = reader.get_ushort();
        }
        valid = valid && a.index < MAX_PLAYERS;
        listed.push_back(a);
        stop = reader.get_ubyte();
    }
    if (reader.failed()) {
        return;
    }
    if (!valid || !multi_from_server(hinfo)) {
        log_printf_category("Network", "Ignoring a player list that is not the server's own\n");
        return;
    }
    for (const announced_player& a : listed) {
        take_announced(a);
    }
    load_pilot_pictures();
    multi_options_send_local();
}

// The end-game notify code of a kick naming the local participant.
int kick_notify_code(int reason)
{
    switch (reason) {
    case 1:
        return MULTI_END_NOTIFY_KICKED_BAD_XFER;
    case 2:
        return MULTI_END_NOTIFY_KICKED_CANT_XFER;
    case 3:
        return MULTI_END_NOTIFY_KICKED_INGAME_ENDED;
    default:
        return MULTI_END_NOTIFY_KICKED;
    }
}

void show_kick_notice(const net_player_record& np, int reason)
{
    char text[MULTI_KICK_TEXT_LEN] = "";
    multi_kick_get_text(np.m_player, reason, text);
    const int index = record_index(&np);
    if (standalone()) {
        standalone_add_chat_text(text, index, false);
    } else if (Game_mode & GM_IN_MISSION) {
        HUD_printf("%s", text);
    } else {
        chatbox_append_message(text, index, false);
    }
}

void process_leave_game(multi_packet_reader& reader, header_info* hinfo)
{
    const int reason = reader.get_byte();
    short id = static_cast<short>(reader.get_ushort());
    if (reader.failed()) {
        return;
    }
    if (multi_am_master()) {
        // A client can only take itself out of the game.
        if (hinfo->id == -1) {
            return;
        }
        id = hinfo->id;
    } else if (!multi_from_server(hinfo)) {
        return;
    }
    const int index = net_player_index_by_id(id);
    if (index < 0) {
        log_printf_category("Network", "Received leave game packet for unknown player, ignoring\n");
        return;
    }
    net_player_record& np = Net_players[index];
    const char* callsign = np.m_player != nullptr ? np.m_player->callsign : "";
    log_printf_category("Network", "Received a leave game notice for %s\n", callsign);
    if (&np == Net_player) {
        if (reason >= 0) {
            multi_begin_game_exit(0, kick_notify_code(reason), MULTI_END_ERROR_NONE);
        }
        return;
    }
    if (reason >= 0) {
        log_printf_category("Network", "%s was kicked\n", callsign);
        show_kick_notice(np, reason);
    }
    if (multi_am_master()) {
        char text[128];
        std::snprintf(text, sizeof(text), XSTR("%s has left the game", 719), callsign);
        if (!standalone()) {
            HUD_printf("%s", text);
        }
        multi_send_hud_msg(text);
    }
    // The removal tells everybody else, as the relay of this notice.
    multi_remove_player(index, reason);
}

void process_data_update(multi_packet_reader& reader, header_info* hinfo)
{
    const int status = reader.get_int();
    if (reader.failed() || status != DATA_UPDATE_FILE_REJECTED || !multi_from_server(hinfo)) {
        return;
    }
    if (Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
        log_printf_category("Network", "Ignoring a mission file rejection while not joining a game in progress\n");
        return;
    }
    log_printf_category("Network", "Mission file rejected by server, aborting...\n");
    multi_begin_game_exit(0, MULTI_END_NOTIFY_FILE_REJECTED, MULTI_END_ERROR_NONE);
}

void add_listed_player(multi_packet_builder& packet, const net_player_record& np, bool with_ships)
{
    const player* pl = np.m_player;
    packet.add_ubyte(PLAYER_LIST_ENTRY);
    packet.add_ubyte(static_cast<ubyte>(record_index(&np)));
    packet.add_net_addr(np.p_info.addr);
    packet.add_ushort(static_cast<ushort>(np.player_id));
    packet.add_string(pl != nullptr ? pl->callsign : "");
    packet.add_string(pl != nullptr ? pl->image_filename : "");
    packet.add_string(pl != nullptr ? pl->m_squad_filename : "");
    packet.add_string(np.p_info.cvo_squad_name);
    packet.add_uint(static_cast<uint>(np.flags));
    if (with_ships) {
        const int objnum = pl != nullptr ? pl->objnum : -1;
        packet.add_ushort(objnum >= 0 && objnum < MAX_OBJECTS ? Objects[objnum].net_signature : 0);
    }
}

// The bytes add_listed_player appends for the record.
int listed_player_size(const net_player_record& np, bool with_ships)
{
    const player* pl = np.m_player;
    auto text = [](const char* s) { return 1 + static_cast<int>(std::strlen(s)); };
    int size = 1 + 1 + MULTI_NET_ADDR_SIZE + 2 + 4 + (with_ships ? 2 : 0) + text(np.p_info.cvo_squad_name);
    size += pl != nullptr ? text(pl->callsign) + text(pl->image_filename) + text(pl->m_squad_filename) : 3;
    return size;
}

} // namespace

int multi_eval_join_request(const join_request* jr, const net_address* addr)
{
    if (jr == nullptr || addr == nullptr) {
        return JOIN_DENY_JR_STATE;
    }
    join_need need = join_need::none;
    return check_join(jr, addr, &need);
}

void multi_join_note_unconnected(const net_address& addr)
{
    Cooling.start(addr);
}

void multi_join_reliable_connected(int net_player_num)
{
    if (net_player_num < 0 || net_player_num >= MAX_PLAYERS || !MULTI_CONNECTED(Net_players[net_player_num])) {
        return;
    }
    // Until now the join was anyone's for a datagram: the others hear of it
    // once its connection is open, and the host shows it joined then.
    net_player_record& np = Net_players[net_player_num];
    for (net_player_record& other : Net_players) {
        if (&other != &np && &other != Net_player && multi_announced(other) &&
            !vlnet_same(&other.p_info.addr, &np.p_info.addr)) {
            multi_send_notify_new_player(&other, &np);
        }
    }
    const char* callsign = np.m_player != nullptr ? np.m_player->callsign : "";
    if (callsign[0] != '\0') {
        char text[64];
        std::snprintf(text, sizeof(text), XSTR("<%s has joined>", 717), callsign);
        multi_display_chat_line(text, net_player_num, false);
    }
}

void multi_join_update_joining_flag(const net_player_record* leaving)
{
    if (!multi_am_master()) {
        return;
    }
    if (ingame_join_held(leaving)) {
        Netgame.flags |= NG_FLAG_INGAME_JOINING;
    } else {
        Netgame.flags &= ~NG_FLAG_INGAME_JOINING;
    }
}

void multi_send_accept(int net_player_num, int code, int team)
{
    Assertion(net_player_num >= 0, "net_player_num >= 0");
    if (net_player_num < 0 || net_player_num >= MAX_PLAYERS) {
        return;
    }
    net_player_record& np = Net_players[net_player_num];
    np.last_heard_time = timer_fixed_seconds();

    // The master chooses the code: one of the combinations a joiner takes.
    if (code & ACCEPT_OBSERVER) {
        Assertion(!(code & (ACCEPT_CLIENT | ACCEPT_HOST)), "!(code & (ACCEPT_CLIENT | ACCEPT_HOST))");
    }
    if (code & ACCEPT_HOST) {
        Assertion(!(code & (ACCEPT_CLIENT | ACCEPT_OBSERVER | ACCEPT_INGAME)),
            "!(code & (ACCEPT_CLIENT | ACCEPT_OBSERVER | ACCEPT_INGAME))");
    }
    if (code & ACCEPT_CLIENT) {
        Assertion(!(code & (ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_INGAME)),
            "!(code & (ACCEPT_HOST | ACCEPT_OBSERVER | ACCEPT_INGAME))");
    }
    multi_packet_builder packet(PKT_ACCEPT);
    packet.add_int(code);
    if (code & ACCEPT_INGAME) {
        packet.add_string(Game_current_mission_filename);
        packet.add_ubyte(team >= 0 ? 1 : 0);
        if (team >= 0) {
            packet.add_ubyte(static_cast<ubyte>(team));
        }
    }
    if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
        report_warning(LOCATION,
            "Trying to send packet containing invalid skill level %i! Valid range 0 to %i. Resetting to default.",
            Game_skill_level, NUM_SKILL_LEVELS);
        Game_skill_level = 0;
    }
    packet.add_int(Game_skill_level);
    packet.add_ubyte(static_cast<ubyte>(net_player_num));
    packet.add_ushort(static_cast<ushort>(np.player_id));
    packet.add_int(Netgame.type_flags);
    vlnet_send(&np.p_info.addr, packet.data(), packet.size(), net_player_num);

    // The others hear of the newcomer, and the host shows that it joined,
    // when its reliable connection opens (multi_join_reliable_connected).
    const char* callsign = np.m_player != nullptr ? np.m_player->callsign : "";
    if (team_game() && !(code & ACCEPT_OBSERVER) && !(np.flags & NETINFO_FLAG_OBSERVER)) {
        multi_team_handle_join(&np);
    }
    if (np.tracker_player_id >= 0) {
        multi_log_printf("Server accepted %s (tracker id %d) as new client", callsign, np.tracker_player_id);
    } else {
        multi_log_printf("Server accepted %s as new client", callsign);
    }
}

void multi_send_deny(const net_address* addr, int reason)
{
    if (addr == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_DENY);
    packet.add_int(reason);
    vlnet_send(addr, packet.data(), packet.size(), -1);
}

void multi_send_host_join_prompt(int code, int mode, const char* callsign)
{
    multi_packet_builder packet(PKT_HOST_JOIN_PROMPT);
    packet.add_ubyte(static_cast<ubyte>(code));
    packet.add_ubyte(static_cast<ubyte>(mode));
    char kept[255];
    multi_copy_text(kept, sizeof(kept), callsign);
    packet.add_string(kept);
    if (standalone()) {
        if (net_player_record* host = announced_game_host()) {
            net_send_reliable(host, packet.data(), packet.size());
        }
    } else {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

void multi_send_notify_new_player(net_player_record* to, const net_player_record* newcomer)
{
    if (to == nullptr || newcomer == nullptr) {
        return;
    }
    const player* pl = newcomer->m_player;
    multi_packet_builder packet(PKT_NOTIFY_NEW_PLAYER);
    packet.add_ubyte(static_cast<ubyte>(record_index(newcomer)));
    packet.add_net_addr(newcomer->p_info.addr);
    packet.add_ushort(static_cast<ushort>(newcomer->player_id));
    packet.add_uint(static_cast<uint>(newcomer->flags));
    packet.add_string(pl != nullptr ? pl->callsign : "");
    packet.add_string(pl != nullptr ? pl->image_filename : "");
    packet.add_string(pl != nullptr ? pl->m_squad_filename : "");
    packet.add_string(newcomer->p_info.cvo_squad_name);
    packet.add_ubyte(static_cast<ubyte>(newcomer->p_info.team));
    net_send_reliable(to, packet.data(), packet.size());
}

void multi_send_player_list(net_player_record* to, bool with_ships)
{
    if (to == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_PLAYER_LIST);
    for (const net_player_record& np : Net_players) {
        if (!multi_announced(np) || np.player_id == to->player_id) {
            continue;
        }
        // Past the split size, or when the entry and the closing stop byte
        // would not fit, the list goes on in a further packet.
        if (packet.size() > PLAYER_LIST_SPLIT_SIZE ||
            packet.size() + listed_player_size(np, with_ships) + 1 >= MAX_PACKET_SIZE) {
            packet.add_ubyte(PLAYER_LIST_MORE);
            net_send_reliable(to, packet.data(), packet.size());
            packet = multi_packet_builder(PKT_PLAYER_LIST);
        }
        add_listed_player(packet, np, with_ships);
    }
    packet.add_ubyte(PLAYER_LIST_DONE);
    net_send_reliable(to, packet.data(), packet.size());
}

void multi_send_leave_game(short player_id, int kick_reason, net_player_record* to)
{
    multi_packet_builder packet(PKT_LEAVE_GAME);
    packet.add_byte(static_cast<sbyte>(kick_reason));
    if (player_id != -1) {
        multi_log_printf("Sending a leave game packet to all players (server)");
        Assertion(Net_player != nullptr && player_id != Net_player->player_id, "player_id != Net_player->player_id");
        Assertion(multi_am_master(), "Net_player->flags & NETINFO_FLAG_AM_MASTER");
        if (!multi_am_master()) {
            return;
        }
        packet.add_ushort(static_cast<ushort>(player_id));
        if (to != nullptr) {
            net_send_reliable(to, packet.data(), packet.size());
        } else {
            net_send_to_all_reliable(packet.data(), packet.size());
        }
        return;
    }
    if (Net_player == nullptr) {
        return;
    }
    packet.add_ushort(static_cast<ushort>(Net_player->player_id));
    if (multi_am_master()) {
        net_send_to_all_reliable(packet.data(), packet.size());
    } else {
        net_send_reliable(Net_player, packet.data(), packet.size());
    }
}

void multi_send_data_update(net_player_record* to, int status)
{
    if (to == nullptr) {
        return;
    }
    multi_packet_builder packet(PKT_DATA_UPDATE);
    packet.add_int(status);
    net_send_reliable(to, packet.data(), packet.size());
}

void multi_join_answer_restricted(bool accept, int team)
{
    if (!Restr_pending || Net_player == nullptr) {
        return;
    }
    if (multi_am_master()) {
        if (accept) {
            grant_restricted(team);
        } else {
            end_restricted();
        }
        return;
    }
    if (Net_player->flags & NETINFO_FLAG_GAME_HOST) {
        multi_send_host_join_prompt(accept ? HOST_JOIN_PROMPT_ACCEPT : HOST_JOIN_PROMPT_DENY, accept ? team : 0, "");
        Restr_pending = false;
        Restr_mode = -1;
    }
}

void multi_join_expire_pending()
{
    // The question ends; the someone-is-joining flag is the master's, and
    // stays while a participant's in-game join is under way.
    if (Restr_pending && multi_clock_ms() >= Restr_until_ms) {
        end_restricted();
    }
}

bool multi_join_restricted_pending()
{
    return Restr_pending;
}

void multi_join_reset()
{
    Restr_request = join_request();
    Restr_addr = net_address();
    Restr_mode = -1;
    Restr_pending = false;
}

void multi_join_forget_addresses()
{
    Cooling.clear();
}

void multi_join_register_packets()
{
    multi_register_packet_handler(PKT_JOIN, process_join, multi_packet_role::Master);
    multi_register_packet_handler(PKT_ACCEPT, process_accept, multi_packet_role::Client);
    multi_register_packet_handler(PKT_DENY, process_deny, multi_packet_role::Client);
    multi_register_packet_handler(PKT_HOST_JOIN_PROMPT, process_host_join_prompt);
    multi_register_packet_handler(PKT_NOTIFY_NEW_PLAYER, process_notify_new_player, multi_packet_role::Client);
    multi_register_packet_handler(PKT_PLAYER_LIST, process_player_list, multi_packet_role::Client);
    multi_register_packet_handler(PKT_LEAVE_GAME, process_leave_game);
    multi_register_packet_handler(PKT_DATA_UPDATE, process_data_update, multi_packet_role::Client);
}
