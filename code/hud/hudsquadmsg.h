// The player's orders to friendly ships: the sixteen comm orders with their
// names and values, the names of the comm menu's categories, the comm menu's
// state, the operations that turn an order into AI goals with an answer from
// the receiving ship, and the order history the mission operators query.
// Main thread only.
#pragma once

#include "globalincs/pstypes.h"
#include "hud/hudgauge.h"
#include "io/timer.h"

#include <vector>

class object;
struct ai_info;

constexpr int NUM_COMM_ORDER_ITEMS = 16;
constexpr int NUM_SQUAD_MSG_CATEGORIES = 6;

struct comm_order {
    QRT_string name;
    int item = 0; // the order's value, one bit
};

extern comm_order Comm_orders[NUM_COMM_ORDER_ITEMS];
extern QRT_string Squad_msg_category_names[NUM_SQUAD_MSG_CATEGORIES];

// Fills the category names and the orders' names (translated) and values.
// Translations must have started.
void hud_squadmsg_init_order_names();

// Order values.
constexpr int ATTACK_TARGET_ITEM = 0x1;
constexpr int DISABLE_TARGET_ITEM = 0x2;
constexpr int DISARM_TARGET_ITEM = 0x4;
constexpr int PROTECT_TARGET_ITEM = 0x8;
constexpr int IGNORE_TARGET_ITEM = 0x10;
constexpr int FORMATION_ITEM = 0x20;
constexpr int COVER_ME_ITEM = 0x40;
constexpr int ENGAGE_ENEMY_ITEM = 0x80;
constexpr int CAPTURE_TARGET_ITEM = 0x100;
constexpr int REARM_REPAIR_ME_ITEM = 0x200;
constexpr int ABORT_REARM_REPAIR_ITEM = 0x400;
constexpr int STAY_NEAR_ME_ITEM = 0x800;
constexpr int STAY_NEAR_TARGET_ITEM = 0x1000;
constexpr int KEEP_SAFE_DIST_ITEM = 0x2000;
constexpr int DEPART_ITEM = 0x4000;
constexpr int DISABLE_SUBSYSTEM_ITEM = 0x8000;
// The orders that need a target.
constexpr int TARGET_MESSAGES = 0x911f;
// The orders that may be given against an enemy target.
constexpr int ENEMY_TARGET_MESSAGES = 0x9117;

// Menu modes.
constexpr int SM_MODE_TYPE_SELECT = 1;
constexpr int SM_MODE_SHIP_SELECT = 2;
constexpr int SM_MODE_SHIP_COMMAND = 4;

// The comm menu's state.
extern int Squad_msg_mode;
extern int Squad_msg_shortcut_command; // -1 none
extern int Squad_msg_first_item;
extern int Squad_msg_ordered_ship;
constexpr int SQUAD_MSG_TITLE_LEN = 256;
extern char Squad_msg_title[SQUAD_MSG_TITLE_LEN];

// One order given: recipient (name index, -1 all fighters), order value,
// target (name index, -1 none), ordering ship (-1 not set), subsystem index
// for the subsystem order (-1 otherwise) and the mission time it was given.
struct squadmsg_history {
    int to = -1;
    int order = 0;
    int target = -1;
    int order_from = -1;
    int special_index = -1;
    fix order_time = 0;
};
extern std::vector<squadmsg_history> Squadmsg_history;

// ---- The menu ----
// Opens or closes the comm menu; nothing under an EMP effect, and it does
// not open while the player is dead.
void hud_squadmsg_toggle();
// Opens the menu for a shortcut order; refused with a HUD message when the
// player's communications are not working.
void hud_squadmsg_shortcut(int command);
// The opening reset with its sound, leaving the menu's flag alone.
void hud_squadmsg_reset();
// The closing sound, unless a message is being played.
void hud_squadmsg_close_sound();
bool hud_squadmsg_player_can_message();
// The name of the shortcut order, null when none.
const char* squadmsg_shortcut_order_name();

// ---- Orders ----
// player_num: -1 for the local player, else the ordering network player.
// update_history: 2 adds and completes an entry, 1 completes the last one.
// Returns send_message, or 0 when no answer could go out.
int squadmsg_send_ship_command(int shipnum, int command, int send_message, int update_history, int player_num = -1);
// 1 when an answer was sent.
int squadmsg_send_wing_command(int wingnum, int command, int send_message, int update_history, int player_num = -1);
void squadmsg_send_to_all_fighters(int command, int player_num = -1);
// Whether the order may be given against the ordering AI's current target
// (aip null: the player's).
bool squadmsg_order_valid_for_target(int command, const ai_info* aip = nullptr);
// Some ship is on another team than the player's ship.
bool squadmsg_hostiles_present();
void squadmsg_call_reinforcement(int reinforcement_num, int player_num = -1);
// requester null: the player's ship.
int squadmsg_request_rearm(object* requester, int player_num = -1);
void squadmsg_rearm_shortcut();
void squadmsg_abort_rearm(object* requester);

// ---- History ----
void squadmsg_history_add(const char* recipient, int command);
void squadmsg_history_set_last(const char* target, int player_num, int special_index);
// Whether an order of that name was given to the recipient ("<all
// fighters>" for all fighters), against the target when given, within the
// last window seconds when above 0. An unknown order name is warned about
// and answers false.
bool squadmsg_history_query(const char* to, const char* order_name, const char* target, int window,
    const char* player_name, const char* subsys_name);

// The comm menu gauge: its three background frames, the title, the page
// marks and the notice that no item can be chosen.
class HudGaugeSquadMessage : public HudGauge {
public:
    HudGaugeSquadMessage();

    void loadBackgrounds(const char* fname_top, const char* fname_middle, const char* fname_bottom);
    void setHeaderOffsets(int x, int y);
    void setListStartOffsets(int x, int y);
    void setTopBackgroundHeight(int h);
    void setEntryHeight(int h);
    void setBottomBackgroundOffset(int offset);
    void setCommandXOffset(int x);
    void setPageUpOffsets(int x, int y);
    void setPageDownOffsets(int x, int y);

    void render(float frametime) override;
    bool canRender() override;
    void pageIn() override;
    void initialize() override;

    void startFlash();
    bool flashPhase();

private:
    struct frame {
        int first_frame = -1;
        int num_frames = 0;
    };
    frame m_top;
    frame m_middle;
    frame m_bottom;
    int m_header_offsets[2] = {2, 1};
    int m_list_start_offsets[2] = {4, 13};
    int m_top_height = 12;
    int m_bottom_offset = 0;
    int m_entry_height = 10;
    int m_command_x = 17;
    int m_pgup_offsets[2] = {145, 4};
    int m_pgdn_offsets[2] = {145, 115};
    stamp m_flash_until = 0;
    stamp m_flash_next = 0;
    bool m_flash_phase = false;
};
