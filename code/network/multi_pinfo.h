// The player-information popup's data: one participant's statistics, picture
// and squad logo, kept for the popup's screen, which shows them; and the
// walk through the network player table from a participant to the next or
// previous one that is connected and is not the standalone server, so that
// the popup can move on when its participant leaves. Main thread only.
#pragma once

#include <string>

struct net_player_record;
class object;

// `player` must be an entry of Net_players; its own flags are not read, so it
// may already have left. Null when no entry qualifies.
net_player_record* net_player_next_connected(const net_player_record* player);
net_player_record* net_player_prev_connected(const net_player_record* player);
inline net_player_record* multi_pinfo_next(const net_player_record* player)
{
    return net_player_next_connected(player);
}
inline net_player_record* multi_pinfo_previous(const net_player_record* player)
{
    return net_player_prev_connected(player);
}

// What the popup shows of its participant.
struct multi_pinfo_texts {
    std::string kills;
    std::string missions_flown;
    std::string last_flown;
    std::string rank;
    std::string primary_fired;
    std::string primary_hit_percent;
    std::string secondary_fired;
    std::string secondary_hit_percent;
};

// Fills the popup's data for the participant: its statistics as texts, its
// picture and squad logo loaded (the ones shown before released).
void multi_pinfo_show_player(net_player_record* player);
// The participant shown; null before any.
net_player_record* multi_pinfo_shown_player();
const multi_pinfo_texts& multi_pinfo_texts_shown();
// Bitmap handles of the picture and the logo, -1 when none.
int multi_pinfo_picture_bitmap();
int multi_pinfo_logo_bitmap();

// The popup's screen says whether it exists (active) and is shown (open).
void multi_pinfo_set_active(bool active);
void multi_pinfo_set_open(bool open);
bool multi_pinfo_is_active();
bool multi_pinfo_is_open();
// When the participant shown leaves, the popup shows the previous connected
// one in index order, or the next when it was the first.
void multi_pinfo_player_gone(net_player_record* player);
// When open: the closing sound, the screen's resources released, the mouse
// cursor as before, and no longer open.
void multi_pinfo_close();

// The dogfight tally the popup shows: in a dogfight game, the killer's pilot
// counts one more kill of the participant flying the dead object (none for
// an object no participant flies, or the killer's own). Called by the kill
// scoring.
void multi_df_count_kill(net_player_record* killer, object* dead_objp);

// The rank names come from the medal tables, above this module, which
// install where to read them; without one a rank shows as its number.
using multi_pinfo_rank_name_fn = const char* (*)(int rank);
void multi_pinfo_set_rank_names(multi_pinfo_rank_name_fn fn);
