// The working state of the loadout choice before a mission: per team a pool
// of ships, a pool of weapon units and twelve loadout slots in three wing
// blocks, the slot bookkeeping, the list of ship classes left in the pool, the
// texts describing a ship class, the briefing music name and the data block a
// multiplayer host sends the other players. Main thread only.
#pragma once

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "mission/missionbriefstages.h"

#include <string>

class parse_object;

constexpr int MAX_WSS_SLOTS = 12;
constexpr int LOADOUT_BANKS = 7;        // banks 0..2 primary, 3..6 secondary
constexpr int LOADOUT_FIRST_SECONDARY = 3;
constexpr int MAX_WING_BLOCKS = 3;
constexpr int MAX_WING_BLOCK_SLOTS = 4;
constexpr int LOADOUT_POOL_SIZE = 500;  // ship classes and weapon classes alike

// Slot status bits (slot_wing_entry::status).
constexpr int WING_SLOT_FILLED = 0x1;
constexpr int WING_SLOT_EMPTY = 0x2;
constexpr int WING_SLOT_IS_PLAYER = 0x8;
constexpr int WING_SLOT_LOCKED = 0x10;
constexpr int WING_SLOT_DISABLED = 0x20;
constexpr int WING_SLOT_SP_LOCKED = 0x40; // counts as locked in single-player

// One chosen ship and its weapons: per bank the weapon class (-1 empty) and
// the units (1 for a loaded primary, the missiles of a secondary, 0 empty).
struct loadout_slot {
    int ship_class;
    int wep[LOADOUT_BANKS];
    int wep_count[LOADOUT_BANKS];
};

// One position of a wing block: its status bits, the parse object of a ship
// not yet arrived (-1: the wing's ship exists) and the class the mission gave.
struct slot_wing_entry {
    int status;
    int arrival_index;
    int mission_class;
};

// Up to four slots that are the ships of one wing of the mission.
struct slot_wing {
    int slot_count;
    int wing_index; // -1 none
    int reserved;
    slot_wing_entry entries[MAX_WING_BLOCK_SLOTS];
};

// A weapon icon of the loadout screens: whether the selected slot's ship
// class may carry the weapon. The screens own the rest of the icon.
struct wl_icon {
    int allowed;
};

// Per-team storage, zero at program start.
extern int Ss_pool_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];
extern int Wl_pool_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];
extern loadout_slot Wss_slots_teams[MAX_TVT_TEAMS][MAX_WSS_SLOTS];
extern slot_wing Ss_wings_teams[MAX_TVT_TEAMS][MAX_WING_BLOCKS];
extern wl_icon Wl_icons_teams[MAX_TVT_TEAMS][LOADOUT_POOL_SIZE];

// The current team's views; null until a team is selected.
extern int* Ss_pool;
extern int* Wl_pool;
extern loadout_slot* Wss_slots;
extern slot_wing* Ss_wings;
extern wl_icon* Wl_icons;

// The mission the pilot's remembered loadout belongs to; empty for none
// (a new pilot remembers none).
extern char Loadout_mission_name[MAX_FILENAME_LEN];

// The rest of the loadout the pilot keeps with a campaign: when it was last
// changed, the ship and weapon pools by class, and the slots.
constexpr int LOADOUT_STAMP_LEN = 48;
struct saved_loadout {
    char last_modified[LOADOUT_STAMP_LEN] = {};
    int ship_pool[LOADOUT_POOL_SIZE] = {};
    int weapon_pool[LOADOUT_POOL_SIZE] = {};
    loadout_slot slots[MAX_WSS_SLOTS] = {};
};
extern saved_loadout Player_loadout;
// Forgets the saved loadout: no mission, empty pools, empty slots.
void saved_loadout_clear();

// Wing blocks in use; nothing here fills them, so it stays 0 and every slot
// lookup takes the player's own ship.
extern int Loadout_wing_count;
// The team whose default ship class fills slot 0 without wing blocks.
extern int Loadout_screen_team;
// The class ship_info_text describes; negative: none.
extern int Selected_ship_class;

// Points every view (or only the wing blocks) at the team's copies (0 or 1).
void select_loadout_team(int team);
void select_slot_wing_team(int team);

// ---- Slots ----

int slot_is_player(int slot);
int slot_is_locked(int slot);
int slot_arrival_index(int slot);
int slot_mission_class(int slot);
// The class of the ship at (block, position) with its ship or parse object;
// -1 for a block without a wing.
int slot_ship_or_parse_object(int block, int position, int* ship_index, parse_object** pobj);
// Mark a slot open or holding a ship; the new status.
int mark_slot_open(int slot);
int mark_slot_filled(int slot);
// Rebuilds the ship choice list and makes every slot's open/holding bits
// agree with its ship class.
void sync_slot_status();
void update_slot_locks();

// ---- The player's ship class ----

// Takes the player's last flown class (or the default player ship class) as
// the player ship's class: 0 when set, 1 when not.
int player_class_from_last_flown(bool use_last_flown);
void change_player_ship_class(int si_index);

// ---- Ship choice list ----

struct ship_choice_entry {
    ship_choice_entry* next;
    ship_choice_entry* prev;
    int ship_class;
    int in_use;
};

// A doubly linked list with a sentinel over a fixed array of entries.
struct ship_choice_list {
    ship_choice_entry head;
    int count;
    int first_visible;
};
extern ship_choice_list Ship_choice_list;

// The classes with a pool of one or more, in class order.
void rebuild_ship_choice_list();
ship_choice_entry* ship_choice_entry_alloc();
void ship_choice_list_clear();

// ---- Texts ----

// The selected class's text named by the token ("@ship_name", "@ship_type",
// "@ship_maneuverability", "@ship_armor", "@ship_manufacturer", "@ship_desc";
// the description is also drawn in its box); null when none.
const char* ship_info_text(const char* token);

// The spooled music file of the briefing score; picks the first entry when
// no score is chosen. Empty with music off or no entries.
std::string briefing_music_file_name();

// ---- The loadout data block ----

// The largest block loadout_pack writes.
constexpr int LOADOUT_BLOCK_MAX = 1204;

// Writes the current team's pools and slots with the sound to play for the
// player who made the change (-1 none) and that player's id (player_index -1:
// none). buf holds LOADOUT_BLOCK_MAX bytes. The bytes written; 0 outside a
// multiplayer game or when the data cannot fit.
int loadout_pack(ubyte* buf, short sound, int player_index);
// Reads a block of size bytes into the current team's pools and slots; the
// bytes read. 0 outside a multiplayer game, and 0 with nothing changed when
// the block's counts run past its size.
int loadout_unpack(const ubyte* buf, int size);
