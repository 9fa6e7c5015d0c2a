/*
 * Holds the ship and weapon pools, slots and wing blocks of each team, and works on them through
 * pointers aimed at one team at a time. Those pointers start null, so select_loadout_team has to
 * run before the functions that read them. The count of wing blocks in use steers much of the
 * logic: at zero, the ship lookup falls back to the player's own ship. The ship choice list is
 * derived from the ship pool and goes stale when the pool changes; sync_slot_status rebuilds it
 * and brings the slot status bits back in line with the slots.
 */
#include "missionui/loadout.h"

#include "alphacolors/alphacolors.h"
#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/paths/path_shapes.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "network/multi_team_select.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"

#include <cstring>
#include <strings.h>

char Loadout_mission_name[MAX_FILENAME_LEN] = {};
saved_loadout Player_loadout;

void saved_loadout_clear()
{
    Loadout_mission_name[0] = '\0';
    // The fresh value zeroes the stamp, pools and slots. The loop is still needed, because 0 is a
    // valid ship or weapon class and an empty place is written as -1.
    Player_loadout = saved_loadout();
    for (loadout_slot& slot : Player_loadout.slots) {
        slot.ship_class = -1;
        for (int i = 0; i < LOADOUT_BANKS; ++i) {
            slot.wep[i] = -1;
            slot.wep_count[i] = 0;
        }
    }
}
int Ss_pool_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];
int Wl_pool_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];
loadout_slot Wss_slots_teams[MAX_TVT_TEAMS][MAX_WSS_SLOTS];
slot_wing Ss_wings_teams[MAX_TVT_TEAMS][MAX_WING_BLOCKS];
wl_icon Wl_icons_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];

int* Ss_pool = nullptr;
int* Wl_pool = nullptr;
loadout_slot* Wss_slots = nullptr;
slot_wing* Ss_wings = nullptr;
wl_icon* Wl_icons = nullptr;

int Loadout_wing_count = 0;
int Loadout_screen_team = 0;
int Selected_ship_class = -1;

// The sentinel points at itself from the start, so the list is a valid empty one before the first
// clear.
ship_choice_list Ship_choice_list = {{&Ship_choice_list.head, &Ship_choice_list.head, -1, 0}, 0, 0};

namespace {

ship_choice_entry Ship_choice_entries[LOADOUT_POOL_SIZE];

// Flat slot numbers run through the blocks in fours: slot 6 is block 1, position 2. The number is
// not range-checked here.
slot_wing_entry& slot_entry(int slot)
{
    return Ss_wings[slot / MAX_WING_BLOCK_SLOTS].entries[slot % MAX_WING_BLOCK_SLOTS];
}

bool multiplayer()
{
    return (Game_mode & GM_MULTIPLAYER) != 0;
}

} // namespace

// The five pointers move together so that pools, slots, blocks and icons belong to the same team.
// Nothing is copied: writes through them land in that team's storage and are still there when the
// team is selected again.
void select_loadout_team(int team)
{
    Assertion(team >= 0 && team < MAX_TVT_TEAMS, "Loadout team %d out of range", team);
    Ss_pool = Ss_pool_teams[team];
    Wl_pool = Wl_pool_teams[team];
    Wss_slots = Wss_slots_teams[team];
    Ss_wings = Ss_wings_teams[team];
    Wl_icons = Wl_icons_teams[team];
}

// Pools, slots and icons stay with the team selected before, so point the blocks back before
// calling code that pairs blocks with slots, such as sync_slot_status.
void select_slot_wing_team(int team)
{
    Assertion(team >= 0 && team < MAX_TVT_TEAMS, "Loadout team %d out of range", team);
    Ss_wings = Ss_wings_teams[team];
}

// ---- Slots ----

int slot_is_player(int slot)
{
    // Tested before the block is read: a slot beyond the blocks in use is no player's, and with no
    // blocks in use Ss_wings is not touched.
    if (slot / MAX_WING_BLOCK_SLOTS >= Loadout_wing_count) {
        return 0;
    }
    return (slot_entry(slot).status & WING_SLOT_IS_PLAYER) != 0 ? 1 : 0;
}

int slot_is_locked(int slot)
{
    if (Loadout_wing_count <= 0) {
        return 0;
    }
    // In multiplayer the team selection rules decide and the status bits are not consulted; in
    // single-player either lock bit is enough.
    if (multiplayer()) {
        return multi_ts_disabled_slot(slot, -1) ? 1 : 0;
    }
    return (slot_entry(slot).status & (WING_SLOT_LOCKED | WING_SLOT_SP_LOCKED)) != 0 ? 1 : 0;
}

int slot_arrival_index(int slot)
{
    return slot_entry(slot).arrival_index;
}

int slot_mission_class(int slot)
{
    return slot_entry(slot).mission_class;
}

int slot_ship_or_parse_object(int block, int position, int* ship_index, parse_object** pobj)
{
    *ship_index = -1;
    *pobj = nullptr;
    // Without wing blocks, block and position are ignored and the answer is the player's current
    // ship.
    if (Loadout_wing_count == 0) {
        Assertion(Player_obj != nullptr, "The player's ship must exist");
        *ship_index = Player_obj->instance;
        return Ships[Player_obj->instance].ship_info_index;
    }
    const slot_wing& block_rec = Ss_wings[block];
    if (block_rec.wing_index < 0) {
        return -1;
    }
    const slot_wing_entry& entry = block_rec.entries[position];
    // At most one output is set: a ship index when the ship exists, a parse object when it has yet
    // to arrive. Callers can tell the two cases apart by that.
    if (entry.arrival_index == -1) {
        *ship_index = Wings[block_rec.wing_index].ship_index[position];
        Assertion(*ship_index >= 0, "The wing's ship at position %d must exist", position);
    } else {
        *pobj = &Parse_object_list[static_cast<std::size_t>(entry.arrival_index)];
    }
    return entry.mission_class;
}

int mark_slot_open(int slot)
{
    int& status = slot_entry(slot).status;
    // The player and WING_SLOT_LOCKED bits survive. For example 0x59 (filled, player, both locks)
    // loses 0x41, leaving 0x18, and becomes 0x1A.
    status = (status & ~(WING_SLOT_FILLED | WING_SLOT_DISABLED | WING_SLOT_SP_LOCKED)) | WING_SLOT_EMPTY;
    return status;
}

int mark_slot_filled(int slot)
{
    int& status = slot_entry(slot).status;
    // The mirror of mark_slot_open: 0x2A (empty, player, disabled) becomes 0x09.
    status = (status & ~(WING_SLOT_EMPTY | WING_SLOT_DISABLED | WING_SLOT_SP_LOCKED)) | WING_SLOT_FILLED;
    return status;
}

void sync_slot_status()
{
    // The rebuild resets the scroll position, so it is saved first and put back only if it still
    // lies inside the list. With position 5 and a list shrunk to 4 classes, the view returns to 0.
    const int first_visible = Ship_choice_list.first_visible;
    rebuild_ship_choice_list();
    if (first_visible < Ship_choice_list.count) {
        Ship_choice_list.first_visible = first_visible;
    }
    for (int slot = 0; slot < MAX_WSS_SLOTS; ++slot) {
        int& status = slot_entry(slot).status;
        // Only a bit that contradicts the slot is flipped. A status with neither the filled nor
        // the empty bit stays as it is, and unlike the mark functions this leaves the disabled and
        // lock bits alone.
        if (Wss_slots[slot].ship_class == -1) {
            if ((status & WING_SLOT_FILLED) != 0) {
                status = (status & ~WING_SLOT_FILLED) | WING_SLOT_EMPTY;
            }
        } else if ((status & WING_SLOT_EMPTY) != 0) {
            status = (status & ~WING_SLOT_EMPTY) | WING_SLOT_FILLED;
        }
    }
}

void update_slot_locks()
{
    if (Loadout_wing_count <= 0) {
        // With no wing blocks there are no locks to work out; slot 0 just receives the team's
        // default class.
        Wss_slots[0].ship_class = Team_loadouts[Loadout_screen_team].default_ship_class;
        return;
    }
    for (int block = 0; block < Loadout_wing_count && block < MAX_WING_BLOCKS; ++block) {
        slot_wing& wing_block = Ss_wings[block];
        Assertion(wing_block.wing_index >= 0, "Wing block %d has no wing", block);
        for (int pos = 0; pos < wing_block.slot_count && pos < MAX_WING_BLOCK_SLOTS; ++pos) {
            slot_wing_entry& entry = wing_block.entries[pos];
            // A ship still to arrive keeps whatever lock bit it has; the bit is recomputed for
            // existing ships.
            if (entry.arrival_index != -1) {
                continue;
            }
            entry.status |= WING_SLOT_LOCKED;
            if (!multi_ts_disabled_slot(block * MAX_WING_BLOCK_SLOTS + pos, -1)) {
                entry.status &= ~WING_SLOT_LOCKED;
            }
        }
    }
}

// ---- The player's ship class ----

int player_class_from_last_flown(bool use_last_flown)
{
    Assertion(Player != nullptr, "No player record");
    int si_index;
    if (use_last_flown) {
        si_index = Player->last_flown_ship_class;
        if (si_index == -1) {
            popup_run(0x2202800, 1, XSTR("&Ok", 503),
                XSTR("Error!\n\nCannot find a valid last flown ship\n\nHave you played any missions since "
                     "activating this mod/campaign?",
                    1619));
            return 1;
        }
    } else {
        si_index = -1;
        for (std::size_t i = 0; i < Ship_info.size(); ++i) {
            if (strcasecmp(Ship_info[i].name, Default_player_ship) == 0) {
                si_index = static_cast<int>(i);
                break;
            }
        }
        if (si_index < 0) {
            return 1;
        }
        // Remembering the default lets a later call with use_last_flown find a class.
        Player->last_flown_ship_class = si_index;
    }
    change_player_ship_class(si_index);
    if (Player_alt_physics_style) {
        Player_alt_physics_style = false;
        toggle_physics_style();
    }
    return 0;
}

void change_player_ship_class(int si_index)
{
    Assertion(si_index >= 0, "Ship class %d out of range", si_index);
    Assertion(Player_obj != nullptr, "The player's ship must exist");
    // The ship is changed only if its class differs, but the class is recorded as last flown
    // either way.
    if (si_index != Ships[Player_obj->instance].ship_info_index) {
        change_ship_type(Player_obj->instance, si_index, 0);
    }
    Player->last_flown_ship_class = si_index;
}

// ---- Ship choice list ----

void ship_choice_list_clear()
{
    // Entries live in a fixed array, so clearing marks them free instead of releasing memory.
    // Entry pointers obtained earlier must not be used afterwards. The scroll position is left to
    // the caller.
    for (ship_choice_entry& entry : Ship_choice_entries) {
        entry.ship_class = -1;
        entry.in_use = 0;
        entry.next = entry.prev = nullptr;
    }
    Ship_choice_list.head.next = &Ship_choice_list.head;
    Ship_choice_list.head.prev = &Ship_choice_list.head;
    Ship_choice_list.count = 0;
}

// The entry comes back reserved but not linked; the caller sets its class and links. Null means
// all 500 are in use.
ship_choice_entry* ship_choice_entry_alloc()
{
    for (ship_choice_entry& entry : Ship_choice_entries) {
        if (!entry.in_use) {
            entry.in_use = 1;
            return &entry;
        }
    }
    return nullptr;
}

void rebuild_ship_choice_list()
{
    ship_choice_list_clear();
    Ship_choice_list.first_visible = 0;
    // The pool has 500 places, so classes beyond that are not looked up.
    const int classes = std::min(static_cast<int>(Ship_info.size()), LOADOUT_POOL_SIZE);
    for (int i = 0; i < classes; ++i) {
        if (Ss_pool[i] < 1) {
            continue;
        }
        ship_choice_entry* entry = ship_choice_entry_alloc();
        if (entry == nullptr) {
            break;
        }
        entry->ship_class = i;
        // Appending before the sentinel, at the tail, keeps the list in ascending class order.
        ship_choice_entry* last = Ship_choice_list.head.prev;
        entry->prev = last;
        entry->next = &Ship_choice_list.head;
        last->next = entry;
        Ship_choice_list.head.prev = entry;
        ++Ship_choice_list.count;
    }
}

// ---- Texts ----

const char* ship_info_text(const char* token)
{
    if (Selected_ship_class < 0 || Selected_ship_class >= static_cast<int>(Ship_info.size()) || token == nullptr) {
        return nullptr;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(Selected_ship_class)];
    if (strcasecmp(token, "@ship_name") == 0) {
        return sip.name;
    }
    if (strcasecmp(token, "@ship_type") == 0) {
        return sip.type_text;
    }
    if (strcasecmp(token, "@ship_maneuverability") == 0) {
        return sip.maneuverability_text;
    }
    if (strcasecmp(token, "@ship_armor") == 0) {
        return sip.armor_text;
    }
    if (strcasecmp(token, "@ship_manufacturer") == 0) {
        return sip.manufacturer_text;
    }
    if (strcasecmp(token, "@ship_desc") == 0) {
        const char* desc = sip.description;
        if (desc == nullptr) {
            return nullptr;
        }
        int w = 0;
        int h = 0;
        gr_measure_string(&w, &h, desc);
        // The text is centred on (445, 273) with a 5 pixel margin. A 200 by 40 text starts at
        // (345, 253), in a 210 by 50 box at (340, 248).
        const int x = 445 - w / 2;
        const int y = 273 - h / 2;
        // The box and the text in two of the interface colours.
        gr_set_current_color(&Color_normal);
        gr_fill_rect(x - 5, y - 5, w + 10, h + 10, RESIZE_MENU);
        gr_set_current_color(&Color_text_normal);
        gr_string(static_cast<float>(x), static_cast<float>(y), desc, RESIZE_MENU);
        return desc;
    }
    return nullptr;
}

std::string briefing_music_file_name()
{
    if (Cmdline_nomusic || Cmdline_nosound) {
        return std::string();
    }
    if (Mission_music[SCORE_BRIEFING] == -1) {
        if (Num_music_files <= 0) {
            return std::string();
        }
        // The pick is stored in the mission's music table, so later calls find it already chosen.
        Mission_music[SCORE_BRIEFING] = 0;
        log_printf_category("Sound", "No briefing music is selected, so play first briefing track: %s\n",
            Spooled_music[0].name);
    }
    const int score = Mission_music[SCORE_BRIEFING];
    if (score < 0 || score >= MAX_SPOOLED_MUSIC) {
        return std::string();
    }
    return Spooled_music[score].filename;
}
