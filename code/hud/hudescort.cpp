/*
 * Maintains the list of ships, or of players in a dogfight game, that the player keeps an eye on,
 * and draws it as a gauge. The escort flag on each ship is the lasting record; the displayed rows
 * are derived from it by collecting all candidates, sorting them and keeping the first few.
 * Changes to the list therefore alter the flag or the player table and then rebuild the rows. A
 * row stores an object number together with its signature, and lookups compare both because an
 * object slot can come to hold another object. Hits stamp flash times into a row, which a merge
 * carries over when rows move.
 */
#include "hud/hudescort.h"

#include "ai/ai.h"
#include "ai/aitarget.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "model/model_subsystem.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_subsystems.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"

#include <cmath>
#include <cstring>

extern int Escort_list_limit;

// Only the first Num_escort_ships rows count; those behind them may hold old data.
escort_entry Escort_entries[MAX_COMPLETE_ESCORT_LIST];
int Num_escort_ships = 0;
int Escort_view_shown = 0;
// A row number, not a ship: after a re-sort the same number can stand for another ship.
int Escort_last_target = 0;

namespace {

constexpr int Game_sound_fail = 28;
constexpr int Escort_popup_ms = 4000;
constexpr int Escort_flash_ms = 1400;
constexpr int Escort_flash_interval_ms = 200;

// A number without a valid sound entry plays nothing.
void play_game_sound(int number)
{
    const gamesnd_id id = gamesnd_get_by_number(number);
    if (gamesnd_game_sound_valid(id)) {
        snd_play_2d(gamesnd_entry_for_handle(id));
    }
}

bool dogfight_game()
{
    return (Game_mode & GM_MULTIPLAYER) != 0 && (Netgame.type_flags & NG_TYPE_DOGFIGHT) != 0;
}

// The limit kept within the rows the list has.
int escort_limit()
{
    if (Escort_list_limit < 1) {
        return 1;
    }
    return Escort_list_limit > MAX_COMPLETE_ESCORT_LIST ? MAX_COMPLETE_ESCORT_LIST : Escort_list_limit;
}

// Checks the object number, the type and the ship instance, in that order, so that both Objects
// and Ships can be indexed after it returns true. Signatures are not compared here.
bool is_ship_object(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type == OBJ_SHIP && Objects[objnum].instance >= 0 &&
           Objects[objnum].instance < MAX_SHIPS;
}

void clear_flash(escort_entry& e)
{
    e.flash_end = 0;
    e.flash_next = 0;
    e.flash_bright = false;
}

// Every flagged ship the player may watch, in ship list order; at most 20.
int hud_escort_build_complete(escort_entry* complete)
{
    int count = 0;
    if (dogfight_game()) {
        // The players in the game, the server's own entry left out.
        for (const net_player_record& np : Net_players) {
            const bool connected = (np.flags & NETINFO_FLAG_CONNECTED) != 0 && (np.flags & NETINFO_FLAG_OBSERVER) == 0;
            // A master that is also the game host is a player too and stays in; only a master
            // without the host flag is left out.
            const bool server = (np.flags & NETINFO_FLAG_AM_MASTER) != 0 && (np.flags & NETINFO_FLAG_GAME_HOST) == 0;
            if (!connected || server) {
                continue;
            }
            if (count >= MAX_COMPLETE_ESCORT_LIST) {
                log_printf("exceeded max ships in big escort list\n");
                break;
            }
            escort_entry& e = complete[count++];
            // Player rows carry no object, so the ship lookups fail for them; np_id identifies the
            // row instead. Ship rows do the reverse and hold -1 as np_id.
            e.objnum = -1;
            e.obj_signature = -1;
            e.priority = -1;
            e.np_id = np.player_id;
            clear_flash(e);
        }
        return count;
    }
    for (ship_obj_node* so = Ship_object_list.next; so != nullptr && so != &Ship_object_list; so = so->next) {
        if (so->objnum < 0 || so->objnum >= MAX_OBJECTS) {
            continue;
        }
        const object& obj = Objects[so->objnum];
        if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
            continue;
        }
        // Tested before the flags, so once the list is full the next ship of the walk ends it,
        // even one that is not on escort.
        if (count >= MAX_COMPLETE_ESCORT_LIST) {
            log_printf("exceeded max ships in big escort list\n");
            break;
        }
        const ship& shipp = Ships[obj.instance];
        if (!shipp.flags[Ship::Ship_Flags::Escort] || shipp.flags[Ship::Ship_Flags::Hidden_from_sensors]) {
            continue;
        }
        // A stealth ship is listed only when it is on the player's team and not marked invisible
        // to friends. Without a player ship there is no team to compare, so it is left out.
        if (shipp.flags[Ship::Ship_Flags::Stealth]) {
            if (Player_ship == nullptr || shipp.team != Player_ship->team ||
                shipp.flags[Ship::Ship_Flags::Friendly_stealth_invis]) {
                continue;
            }
        }
        if (obj.flags[Object::Object_Flags::Should_be_dead]) {
            continue;
        }
        escort_entry& e = complete[count++];
        e.objnum = so->objnum;
        e.obj_signature = obj.signature;
        e.priority = shipp.escort_priority;
        e.np_id = -1;
        clear_flash(e);
    }
    return count;
}

int escort_compare(const void* left, const void* right)
{
    const auto* a = static_cast<const escort_entry*>(left);
    const auto* b = static_cast<const escort_entry*>(right);
    if (dogfight_game()) {
        // More kills first; players not found count as equal.
        const int pa = net_player_index_by_id(a->np_id);
        const int pb = net_player_index_by_id(b->np_id);
        if (pa < 0 || pb < 0 || Net_players[pa].m_player == nullptr || Net_players[pb].m_player == nullptr) {
            return 0;
        }
        const int ka = Net_players[pa].m_player->stats.m_kill_count_ok;
        const int kb = Net_players[pb].m_player->stats.m_kill_count_ok;
        return ka > kb ? -1 : (ka < kb ? 1 : 0);
    }
    // The higher priority comes first, so 5 stands above 3. Equal priorities are ordered by ship
    // name, which keeps the rows from depending on the ship list order.
    if (a->priority != b->priority) {
        return a->priority > b->priority ? -1 : 1;
    }
    if (!is_ship_object(a->objnum) || !is_ship_object(b->objnum)) {
        return 0;
    }
    return stricmp_ascii(Ships[Objects[a->objnum].instance].ship_name, Ships[Objects[b->objnum].instance].ship_name);
}

void sort_complete(escort_entry* complete, int count)
{
    insertion_sort(complete, static_cast<std::size_t>(count), sizeof(escort_entry), escort_compare);
}

// Puts the first rows of the sorted complete list on display; rows already
// shown keep their flash state.
void hud_escort_merge(escort_entry* complete, int count)
{
    const int n = count < escort_limit() ? count : escort_limit();
    Num_escort_ships = n;
    if (n == 0 || dogfight_game()) {
        return;
    }
    bool matched[MAX_COMPLETE_ESCORT_LIST] = {};
    // Matching is finished before any row is written. Writing row 0 during the search could wipe
    // out the old entry that a later row still has to find. For example, when old rows A, B become
    // B, A, both old entries are first copied into the complete list and then written back in the
    // new order with their flash times.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (Escort_entries[j].obj_signature == complete[i].obj_signature) {
                complete[i] = Escort_entries[j];
                matched[i] = true;
                break;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        Assertion(complete[i].objnum >= 0 && complete[i].objnum < MAX_OBJECTS, "objnum >=0 && objnum < MAX_OBJECTS");
        Escort_entries[i] = complete[i];
        if (!matched[i]) {
            clear_flash(Escort_entries[i]);
        }
    }
}

// The usual ending of a removal: the flags are read afresh, so a flagged ship that did not fit
// before can move up into the free row.
void rebuild_sort_merge_popup()
{
    escort_entry complete[MAX_COMPLETE_ESCORT_LIST];
    const int count = hud_escort_build_complete(complete);
    sort_complete(complete, count);
    hud_escort_merge(complete, count);
    hud_gauge_popup_start(HUD_ESCORT_VIEW, Escort_popup_ms);
}

} // namespace

// With clear_flags the ships also lose their escort flag and stay off the list at the next
// rebuild; without it only the rows are emptied and a rebuild brings them back.
void hud_escort_clear_all(bool clear_flags)
{
    Num_escort_ships = 0;
    for (int i = 0; i < escort_limit(); ++i) {
        escort_entry& e = Escort_entries[i];
        if (clear_flags && is_ship_object(e.objnum)) {
            Ships[Objects[e.objnum].instance].flags.remove(Ship::Ship_Flags::Escort);
        }
        // Replaces the old signature so that the cleared row no longer matches the ship it held
        // when the merge compares signatures.
        e.obj_signature = -99;
        e.np_id = -1;
        clear_flash(e);
    }
}

// Copies the rows directly instead of merging, so it fills them in a dogfight too, and running
// flashes are lost. Passing show as false leaves the visibility as it is; it does not hide the
// view.
void hud_escort_list_rebuild(bool show)
{
    hud_escort_clear_all(false);
    escort_entry complete[MAX_COMPLETE_ESCORT_LIST];
    const int count = hud_escort_build_complete(complete);
    sort_complete(complete, count);
    Num_escort_ships = count < escort_limit() ? count : escort_limit();
    for (int i = 0; i < Num_escort_ships; ++i) {
        Escort_entries[i] = complete[i];
        clear_flash(Escort_entries[i]);
    }
    if (show) {
        Escort_view_shown = 1;
    }
}

void hud_escort_add_ship(int objnum, bool quiet)
{
    if (!is_ship_object(objnum)) {
        return;
    }
    escort_entry complete[MAX_COMPLETE_ESCORT_LIST];
    int count = hud_escort_build_complete(complete);
    // One more entry is appended below, so a full array has to be refused here.
    if (count >= MAX_COMPLETE_ESCORT_LIST) {
        return;
    }
    object& obj = Objects[objnum];
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (complete[i].obj_signature == obj.signature) {
            found = true;
            break;
        }
    }
    // A ship already collected is not entered twice. The new entry is added by hand because the
    // collection above ran before the ship had its flag; setting the flag lets later rebuilds find
    // it.
    if (!found) {
        ship& shipp = Ships[obj.instance];
        escort_entry& e = complete[count++];
        e.objnum = objnum;
        e.obj_signature = obj.signature;
        e.priority = shipp.escort_priority;
        e.np_id = -1;
        clear_flash(e);
        shipp.flags.set(Ship::Ship_Flags::Escort);
    }
    sort_complete(complete, count);
    hud_escort_merge(complete, count);

    // Being flagged does not mean being visible: with a limit of 3 and three ships of higher
    // priority, the new one sorts fourth and gets no row. It keeps its flag, so the player is told
    // that the list is full while the ship waits for a free row.
    if (Num_escort_ships == escort_limit() && !quiet) {
        bool shown = false;
        for (int i = 0; i < Num_escort_ships; ++i) {
            if (Escort_entries[i].obj_signature == obj.signature) {
                shown = true;
                break;
            }
        }
        if (!shown) {
            HUD_sourced_printf(2, XSTR("Escort list is full with %d ships", 288), Num_escort_ships);
            play_game_sound(Game_sound_fail);
        }
    }
    hud_gauge_popup_start(HUD_ESCORT_VIEW, Escort_popup_ms);
}

// The flag has to go before the rebuild, or the ship would be collected again at once. An object
// number that is not a ship skips that step, and a row outside the list skips the shift, but the
// rebuild runs in either case.
void hud_escort_remove_index(int row, int objnum)
{
    if (is_ship_object(objnum)) {
        Ships[Objects[objnum].instance].flags.remove(Ship::Ship_Flags::Escort);
    }
    if (row >= 0 && row < Num_escort_ships) {
        for (int i = row; i < Num_escort_ships - 1; ++i) {
            Escort_entries[i] = Escort_entries[i + 1];
        }
        --Num_escort_ships;
        Assertion(Num_escort_ships >= 0, "Num_escort_ships >= 0");
    }
    rebuild_sort_merge_popup();
}

// Searches the displayed rows only, so a flagged ship that has no row keeps its flag.
void hud_escort_remove_ship(int objnum)
{
    if (dogfight_game() || objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    for (int i = 0; i < Num_escort_ships; ++i) {
        if (Escort_entries[i].obj_signature == Objects[objnum].signature) {
            hud_escort_remove_index(i, objnum);
            return;
        }
    }
}

// The id serves only to detect a player already listed. The rows are then refilled from the player
// table, so the player must already be entered there as connected and not as an observer to
// appear.
void hud_escort_add_player(short player_id)
{
    Assertion((Game_mode & GM_MULTIPLAYER) != 0, "Game_mode & GM_MULTIPLAYER");
    if ((Game_mode & GM_MULTIPLAYER) == 0) {
        return;
    }
    for (int i = 0; i < Num_escort_ships; ++i) {
        if (Escort_entries[i].np_id == player_id) {
            return;
        }
    }
    hud_escort_clear_all(false);
    escort_entry complete[MAX_COMPLETE_ESCORT_LIST];
    const int count = hud_escort_build_complete(complete);
    sort_complete(complete, count);
    Num_escort_ships = count < escort_limit() ? count : escort_limit();
    for (int i = 0; i < Num_escort_ships; ++i) {
        Escort_entries[i] = complete[i];
        clear_flash(Escort_entries[i]);
    }
}

void hud_escort_remove_player(short player_id)
{
    Assertion((Game_mode & GM_MULTIPLAYER) != 0, "Game_mode & GM_MULTIPLAYER");
    if ((Game_mode & GM_MULTIPLAYER) == 0) {
        return;
    }
    for (int row = 0; row < Num_escort_ships; ++row) {
        if (Escort_entries[row].np_id == player_id) {
            // The rows are closed up here because the merge called next does not move rows in a
            // dogfight.
            for (int i = row; i < Num_escort_ships - 1; ++i) {
                Escort_entries[i] = Escort_entries[i + 1];
            }
            --Num_escort_ships;
            rebuild_sort_merge_popup();
            return;
        }
    }
}

// Works as a toggle: a ship that has a row is removed, one without a row is added. With quiet set,
// neither the fail sound nor the message about a full list is given.
void hud_escort_add_or_flash(int objnum, bool quiet)
{
    if (dogfight_game() || objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    if (!is_ship_object(objnum)) {
        if (!quiet) {
            play_game_sound(Game_sound_fail);
        }
        return;
    }
    for (int i = 0; i < Num_escort_ships; ++i) {
        if (Escort_entries[i].obj_signature == Objects[objnum].signature) {
            hud_escort_remove_index(i, objnum);
            return;
        }
    }
    hud_escort_add_ship(objnum, quiet);
}

// Returns -1 for a row outside the list, for a player row, and when the object slot now holds an
// object with another signature. Callers can thus use the result as an index once it is not
// negative.
int hud_escort_get_objnum(int row)
{
    if (row < 0 || row >= Num_escort_ships || row >= MAX_COMPLETE_ESCORT_LIST) {
        return -1;
    }
    const escort_entry& e = Escort_entries[row];
    if (e.objnum < 0 || e.objnum >= MAX_OBJECTS || Objects[e.objnum].signature != e.obj_signature) {
        return -1;
    }
    return e.objnum;
}

int hud_escort_num_ships()
{
    return Num_escort_ships;
}

void hud_escort_target_next()
{
    if (Num_escort_ships <= 0) {
        play_game_sound(Game_sound_fail);
        return;
    }
    // Advances before looking, so from row 0 of three the targets run 1, 2, 0. If the row's object
    // is gone, nothing is targeted but the position has moved on, and the next call tries the
    // following row. The comparison also catches a list that has become shorter since the last
    // call.
    ++Escort_last_target;
    if (Escort_last_target >= Num_escort_ships) {
        Escort_last_target = 0;
    }
    const int objnum = hud_escort_get_objnum(Escort_last_target);
    if (objnum < 0 || Player_ai == nullptr) {
        return;
    }
    ai_set_target_object(Player_ai, objnum);
    const int player_slot = 0;
    // Brings back the subsystem last targeted on this ship; without one, the parent is set to -1
    // so that the two fields agree.
    Player_ai->targeted_subsys = Ships[Objects[objnum].instance].last_targeted_subsystem[player_slot];
    Player_ai->targeted_subsys_parent = Player_ai->targeted_subsys != nullptr ? objnum : -1;
}

// Each hit restarts the 1400 ms and opens the popup again, so steady fire keeps both going. Both
// the number and the signature must match, or a hit on a new object in a reused slot would mark
// the old ship's row.
void escort_flash_on_hit(int objnum)
{
    if (dogfight_game() || objnum < 0 || objnum >= MAX_OBJECTS) {
        return;
    }
    for (int i = 0; i < Num_escort_ships; ++i) {
        escort_entry& e = Escort_entries[i];
        if (e.objnum == objnum && e.obj_signature == Objects[objnum].signature) {
            hud_gauge_popup_start(HUD_ESCORT_VIEW, Escort_popup_ms);
            e.flash_end = stamp_from_now(Escort_flash_ms);
            e.flash_next = stamp_from_now(Escort_flash_interval_ms);
            return;
        }
    }
}

// Rounds to the nearest whole percent but never shows 0 while some hull is left: 0.004 rounds to 0
// and becomes 1. A fraction of 0.996 rounds to 100 and is not shifted, whereas 0.99 gives 99 and
// sets shifted, which the gauge uses to move the shorter number right. The pointer may be null.
int hud_escort_hull_percent(float hull_fraction, bool* shifted)
{
    int percent = static_cast<int>(std::lround(hull_fraction * 100.0f));
    if (percent == 0 && hull_fraction > 0.0f) {
        percent = 1;
    }
    if (shifted != nullptr) {
        *shifted = percent < 100;
    }
    return percent;
}

// ---- The gauge ----

HudGaugeEscort::HudGaugeEscort() : HudGauge(18, HUD_ESCORT_VIEW, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

// Stops at the first animation that fails to load and leaves the remaining ones untouched. Drawing
// and paging skip a negative frame, so a missing picture does not keep the text from being drawn.
void HudGaugeEscort::setBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
    m_top_frame = bm_load_animation(fname_top, &m_top_count);
    if (m_top_frame < 0) {
        report_warning(LOCATION, "Could not load in ani: %s\n", fname_top);
        return;
    }
    m_middle_frame = bm_load_animation(fname_middle, &m_middle_count);
    if (m_middle_frame < 0) {
        report_warning(LOCATION, "Could not load in ani: %s\n", fname_middle);
        return;
    }
    m_bottom_frame = bm_load_animation(fname_bottom, &m_bottom_count);
    if (m_bottom_frame < 0) {
        report_warning(LOCATION, "Could not load in ani: %s\n", fname_bottom);
    }
}

void HudGaugeEscort::setHeaderText(const char* text)
{
    std::strncpy(m_header_text, text != nullptr ? text : "", sizeof(m_header_text) - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand;
    // longer headers are cut.
    m_header_text[sizeof(m_header_text) - 1] = '\0';
}

// Returns false in a dogfight, for a row out of range and once the row's flash time has run out; a
// row with no flash stamp returns true. Without a player ship, team -1 is passed as the viewer.
bool HudGaugeEscort::setEntryColor(int row, int team)
{
    if (dogfight_game() || row < 0 || row >= MAX_COMPLETE_ESCORT_LIST) {
        setGaugeColor(HUD_C_OWN_STATE);
        return false;
    }
    const escort_entry& e = Escort_entries[row];
    const bool flashing = e.flash_end == 0 || !stamp_passed(e.flash_end);
    const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
    gr_set_current_color(iff_team_color(team, player_team, flashing && e.flash_bright ? 1 : 0));
    return !(e.flash_end != 0 && stamp_passed(e.flash_end));
}

void HudGaugeEscort::render(float /*frametime*/)
{
    if (!Escort_view_shown || Num_escort_ships <= 0) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_top_frame >= 0) {
        drawBitmap(m_top_frame, m_position_x, m_position_y);
    }
    drawString(m_position_x + m_header_x, m_position_y + m_header_y, m_header_text);

    int x = m_position_x + m_list_start_x;
    int y = m_position_y + m_list_start_y;
    const int n = Num_escort_ships;
    // The last row is left to the code below because it sits on the bottom picture. With three
    // rows, rows 0 and 1 use the middle picture at the start position and one step further, and
    // row 2 the bottom picture at two steps. A single row skips the loop and the step, so the
    // bottom picture lands at the start position.
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0) {
            x += m_entry_stagger_w;
            y += m_entry_h;
        }
        if (m_middle_frame >= 0) {
            drawBitmap(m_middle_frame, x, y);
        }
        renderIcon(x, y, i);
    }
    if (n > 1) {
        x += m_entry_stagger_w;
        y += m_entry_h;
    }
    if (m_bottom_frame >= 0) {
        drawBitmap(m_bottom_frame, x, y + m_bottom_bg_offset);
    }
    renderIcon(x, y, n - 1);
}

void HudGaugeEscort::renderIcon(int x, int y, int row)
{
    if (dogfight_game()) {
        // Only the first three rows show a player; the others draw nothing.
        if (row <= 2) {
            renderDogfightRow(x, y, row);
        }
        return;
    }
    const int objnum = hud_escort_get_objnum(row);
    // A ship that has gone leaves its row blank until the list is rebuilt; the row's background is
    // already drawn.
    if (objnum < 0 || !is_ship_object(objnum)) {
        return;
    }
    const object& obj = Objects[objnum];
    const ship& shipp = Ships[obj.instance];
    const escort_entry& e = Escort_entries[row];

    const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
    const bool bright = (e.flash_end == 0 || !stamp_passed(e.flash_end)) && e.flash_bright;
    gr_set_current_color(iff_object_color(shipp.team, player_team, bright ? 1 : 0, &obj));

    if (shipp.flags[Ship::Ship_Flags::Disabled] || ship_subsystem_type_disrupted(&shipp, SUBSYSTEM_ENGINE)) {
        drawString(x + m_status_x, y + m_status_y, -1, XSTR("D", 284));
    }

    char name[256];
    const char* shown = !shipp.display_name.empty() ? shipp.display_name.c_str() : shipp.ship_name;
    std::strncpy(name, shown, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    const int w = font_truncate_to_width(name, sizeof(name), m_name_max_w);
    // Right alignment moves the start by the unused width: with a maximum of 100 and a name 40
    // wide, it begins 60 further right. It needs the width after truncation, so the name is cut
    // first.
    const int name_x = m_right_align_names ? m_name_x - w + m_name_max_w : m_name_x;
    drawString(x + name_x, y + m_name_y, 6 + row, name);

    bool shifted = false;
    const int percent = hud_escort_hull_percent(object_hull_fraction(&obj), &shifted);
    drawPrintf(x + m_hull_x + (shifted ? 2 : 0), y + m_hull_y, -1, "%d", percent);

    // Puts the gauge colour back, since the team colour set above would otherwise carry over into
    // what is drawn next.
    setGaugeColor(HUD_C_OWN_STATE);
}

// The slot is looked up by player id on each draw, so a player who is no longer found just leaves
// the row without text.
void HudGaugeEscort::renderDogfightRow(int x, int y, int row)
{
    setGaugeColor(HUD_C_OWN_STATE);
    const int slot = net_player_index_by_id(Escort_entries[row].np_id);
    if (slot < 0 || slot >= MAX_PLAYERS || Net_players[slot].m_player == nullptr) {
        return;
    }
    const player& pl = *Net_players[slot].m_player;
    char name[CALLSIGN_LEN + 1];
    std::strncpy(name, pl.callsign, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    font_truncate_to_width(name, sizeof(name), 60);
    drawString(x + m_name_x, y + m_name_y, 6 + row, name);

    const int kills = pl.stats.m_kill_count_ok;
    const int objnum = pl.objnum;
    if (is_ship_object(objnum)) {
        const object& obj = Objects[objnum];
        const float max_hull = Ships[obj.instance].ship_max_hull_strength;
        // Drops the fraction instead of rounding: 149.5 of 200 is 74.75 and shows as 74. A maximum
        // of 0 gives 0 and avoids the division, and hull below zero also shows as 0.
        int percent = max_hull > 0.0f ? static_cast<int>(obj.hull_strength / max_hull * 100.0f) : 0;
        if (percent < 0) {
            percent = 0;
        }
        drawPrintf(x + m_hull_x - 40, y + m_hull_y, -1, "(%d%%) %d", percent, kills);
    } else {
        // Without a ship, only the kills are shown.
        drawPrintf(x + m_hull_x - 40, y + m_hull_y, -1, "%d", kills);
    }
}

void HudGaugeEscort::pageIn()
{
    if (m_top_frame >= 0) {
        bm_page_in_frames(m_top_frame, m_top_count);
    }
    if (m_middle_frame >= 0) {
        bm_page_in_frames(m_middle_frame, m_middle_count);
    }
    if (m_bottom_frame >= 0) {
        bm_page_in_frames(m_bottom_frame, m_bottom_count);
    }
}
