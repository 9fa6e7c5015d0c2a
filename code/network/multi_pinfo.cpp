/*
 * Keeps the data behind the player popup in file-level state: the entry of Net_players shown, its
 * statistics as texts and two bitmap handles. multi_pinfo_show_player replaces that state as a
 * whole, and the getters hand it to the screen without copying the texts. When the shown
 * participant leaves, multi_pinfo_player_gone walks the table to a neighbour and shows it through
 * the same function. The dogfight tally and the closing of the screen stand beside this and do not
 * touch the shown data.
 */
#include "network/multi_pinfo.h"

#include "network/multi.h"
#include "network/multi_local.h"

#include "bmpman/bmpman.h"
#include "io/cursor.h"
#include "localization/localize.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int SOUND_CLOSE = 29;
constexpr std::size_t TEXT_KEPT = 49;

bool Active = false;
bool Open = false;
net_player_record* Shown = nullptr;
char Picture_filename[MAX_FILENAME_LEN] = "";
int Picture_bitmap = -1;
char Logo_filename[MAX_FILENAME_LEN] = "";
int Logo_bitmap = -1;
multi_pinfo_texts Texts;
multi_pinfo_rank_name_fn Rank_name = nullptr;

// Connected, and not the standalone server's own entry (a master that also
// hosts the game is an ordinary player here).
bool multi_pinfo_qualifies(const net_player_record& np)
{
    return MULTI_CONNECTED(np) && !MULTI_STANDALONE(np);
}

std::string number(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    return text;
}

// The fraction is cut off, not rounded: 2 hits of 3 shots give 66.67 and so "66%". Nothing fired
// gives "0%" without a division.
std::string percent(unsigned hit, unsigned fired)
{
    const int value = fired == 0 ? 0 : static_cast<int>(static_cast<double>(hit) / fired * 100.0);
    char text[16];
    std::snprintf(text, sizeof(text), "%d%%", value);
    return text;
}

// The time is written in UTC. A value that cannot be converted or formatted gives an empty text.
std::string last_flown_text(int last_flown)
{
    if (last_flown == 0) {
        return XSTR("No missions flown", 693);
    }
    const std::time_t when = static_cast<std::time_t>(last_flown);
    std::tm parts;
    if (gmtime_r(&when, &parts) == nullptr) {
        return std::string();
    }
    char text[TEXT_KEPT + 1];
    if (std::strftime(text, sizeof(text), "%m/%d/%y %H:%M", &parts) == 0) {
        return std::string();
    }
    return text;
}

void release(int& bitmap)
{
    if (bitmap != -1) {
        bm_release(bitmap);
        bitmap = -1;
    }
}

// A null or empty name leaves both outputs untouched, so the caller must have cleared them first,
// or the previous participant's picture would stay.
void load(const char* filename, char (&kept)[MAX_FILENAME_LEN], int& bitmap)
{
    if (filename != nullptr && filename[0] != '\0') {
        multi_copy_text(kept, sizeof(kept), filename);
        bitmap = bm_load(kept);
    }
}

} // namespace

// The search starts beside the given entry and does not wrap around: from index 3 it looks at 4
// and up, and after the last entry it returns null.
net_player_record* net_player_next_connected(const net_player_record* player)
{
    const int start = static_cast<int>(player - Net_players);
    for (int idx = start + 1; idx < MAX_PLAYERS; ++idx) {
        if (multi_pinfo_qualifies(Net_players[idx])) {
            return &Net_players[idx];
        }
    }
    return nullptr;
}

net_player_record* net_player_prev_connected(const net_player_record* player)
{
    const int start = static_cast<int>(player - Net_players);
    for (int idx = start - 1; idx >= 0; --idx) {
        if (multi_pinfo_qualifies(Net_players[idx])) {
            return &Net_players[idx];
        }
    }
    return nullptr;
}

// The old bitmaps are released before the new ones are loaded into the same handles; loading first
// would lose the old handles. With a null player or one without a pilot record the texts stay
// empty and both handles stay -1.
void multi_pinfo_show_player(net_player_record* player)
{
    Shown = player;
    Picture_filename[0] = '\0';
    Logo_filename[0] = '\0';
    release(Picture_bitmap);
    release(Logo_bitmap);
    Texts = multi_pinfo_texts();
    if (player == nullptr || player->m_player == nullptr) {
        return;
    }
    const class player& pl = *player->m_player;
    load(pl.image_filename, Picture_filename, Picture_bitmap);
    load(pl.m_squad_filename, Logo_filename, Logo_bitmap);

    const scoring_struct& s = pl.stats;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", s.kill_count);
    Texts.kills = text;
    Texts.missions_flown = number(s.missions_flown);
    Texts.last_flown = last_flown_text(s.last_flown);
    const char* rank = Rank_name != nullptr ? Rank_name(s.rank) : nullptr;
    if (rank == nullptr) {
        std::snprintf(text, sizeof(text), "%d", s.rank);
        // rank may point into text from here on, so text must not be written again before the
        // string below has copied it.
        rank = text;
    }
    Texts.rank = std::string(rank).substr(0, TEXT_KEPT);
    Texts.primary_fired = number(s.p_shots_fired);
    Texts.primary_hit_percent = percent(s.p_shots_hit, s.p_shots_fired);
    Texts.secondary_fired = number(s.s_shots_fired);
    Texts.secondary_hit_percent = percent(s.s_shots_hit, s.s_shots_fired);
}

net_player_record* multi_pinfo_shown_player()
{
    return Shown;
}

const multi_pinfo_texts& multi_pinfo_texts_shown()
{
    return Texts;
}

int multi_pinfo_picture_bitmap()
{
    return Picture_bitmap;
}

int multi_pinfo_logo_bitmap()
{
    return Logo_bitmap;
}

void multi_pinfo_set_active(bool active)
{
    Active = active;
}

void multi_pinfo_set_open(bool open)
{
    Open = open;
}

bool multi_pinfo_is_active()
{
    return Active;
}

bool multi_pinfo_is_open()
{
    return Open;
}

// Works whether or not the leaver's connected flag is already cleared, because the walk starts
// beside it. If index 2 leaves, 1 and 0 are tried, then 3 and up; with nobody left the popup is
// emptied.
void multi_pinfo_player_gone(net_player_record* player)
{
    if (!Active || player == nullptr || player != Shown) {
        return;
    }
    net_player_record* other = multi_pinfo_previous(player);
    if (other == nullptr) {
        other = multi_pinfo_next(player);
    }
    multi_pinfo_show_player(other);
}

void multi_pinfo_close()
{
    if (!Open) {
        return;
    }
    multi_play_iface(SOUND_CLOSE);
    ui_release_screen_resources();
    if (cursor_stack* cursors = cursor_stack::get()) {
        cursors->pop_status();
    }
    Open = false;
}

void multi_df_count_kill(net_player_record* killer, object* dead_objp)
{
    if (!(Netgame.type_flags & NG_TYPE_DOGFIGHT) || killer == nullptr || dead_objp == nullptr ||
        killer->m_player == nullptr) {
        return;
    }
    const int dead_index = net_player_index_for_object(OBJ_INDEX(dead_objp));
    if (dead_index < 0) {
        return;
    }
    Assertion(dead_index < MAX_PLAYERS, "dead_index < MAX_PLAYERS");
    // The tally is indexed by the victim's place in Net_players, which is why the killer's own
    // index can be compared with it directly.
    if (dead_index < MAX_PLAYERS && dead_index != static_cast<int>(killer - Net_players)) {
        ++killer->m_player->stats.m_kills_of_player[dead_index];
    }
}

void multi_pinfo_set_rank_names(multi_pinfo_rank_name_fn fn)
{
    Rank_name = fn;
}
