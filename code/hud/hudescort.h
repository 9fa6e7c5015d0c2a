// The escort list: the flagged ships the player is to watch, sorted by escort
// priority and name and cut to the HUD table's limit, and the gauge that shows
// each with its name, a status letter and its hull percentage. The list is
// always rebuilt from the ships' escort flags. Main thread only.
#pragma once

#include "hud/hudgauge.h"
#include "io/timer.h"

constexpr int MAX_COMPLETE_ESCORT_LIST = 20;

struct escort_entry {
    int objnum = -1;
    int obj_signature = -99; // a row whose object no longer carries it is stale
    int priority = 0;
    short np_id = -1;
    stamp flash_end = 0;
    stamp flash_next = 0;
    bool flash_bright = false;
};

// The displayed rows; the first Num_escort_ships are valid.
extern escort_entry Escort_entries[MAX_COMPLETE_ESCORT_LIST];
extern int Num_escort_ships;
// The gauge shows only while this is set.
extern int Escort_view_shown;
// The row last targeted by hud_escort_target_next.
extern int Escort_last_target;

// Rebuilds the list from the flagged ships; show also sets Escort_view_shown.
void hud_escort_list_rebuild(bool show);
// Removes a listed ship, adds one that is not listed; an object that is not a
// ship plays the failure sound unless quiet.
void hud_escort_add_or_flash(int objnum, bool quiet);
// Flags the ship and adds it; a ship that does not fit a full list is
// reported unless quiet.
void hud_escort_add_ship(int objnum, bool quiet);
void hud_escort_remove_ship(int objnum);
// Removes one row and clears its ship's escort flag.
void hud_escort_remove_index(int row, int objnum);
// The dogfight forms: a player's row joins or leaves the list.
void hud_escort_add_player(short player_id);
void hud_escort_remove_player(short player_id);
// Empties the list; clear_flags also clears the listed ships' escort flags.
void hud_escort_clear_all(bool clear_flags);
// The row's object, -1 for no such row or a stale one.
int hud_escort_get_objnum(int row);
int hud_escort_num_ships();
// Targets the next listed ship (the failure sound for an empty list).
void hud_escort_target_next();
// A listed ship was hit: its row flashes and the gauge pops up.
void escort_flash_on_hit(int objnum);

// The hull percentage a row shows for a hull fraction and whether the text
// moves right (below 100 %).
int hud_escort_hull_percent(float hull_fraction, bool* shifted);

class HudGaugeEscort : public HudGauge {
public:
    HudGaugeEscort();

    void setBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom);
    void setHeaderText(const char* text);
    const char* headerText() const { return m_header_text; }
    void setHeaderTextOffsets(int x, int y) { m_header_x = x; m_header_y = y; }
    void setListStartOffsets(int x, int y) { m_list_start_x = x; m_list_start_y = y; }
    void setEntryHeight(int h) { m_entry_h = h; }
    void setEntryStaggerWidth(int w) { m_entry_stagger_w = w; }
    void setBottomBgOffset(int offset) { m_bottom_bg_offset = offset; }
    void setShipNameOffsets(int x, int y) { m_name_x = x; m_name_y = y; }
    void setShipIntegrityOffsets(int x, int y) { m_hull_x = x; m_hull_y = y; }
    void setShipStatusOffsets(int x, int y) { m_status_x = x; m_status_y = y; }
    void setShipNameMaxWidth(int w) { m_name_max_w = w; }
    void setRightAlignNames(bool align) { m_right_align_names = align; }
    // Makes the side's colour current (bright while the row flashes bright);
    // false once the row's flash has ended.
    bool setEntryColor(int row, int team);

    void render(float frametime) override;
    void pageIn() override;

private:
    void renderIcon(int x, int y, int row);
    void renderDogfightRow(int x, int y, int row);

    int m_top_frame = -1;
    int m_top_count = 0;
    int m_middle_frame = -1;
    int m_middle_count = 0;
    int m_bottom_frame = -1;
    int m_bottom_count = 0;
    char m_header_text[NAME_LENGTH] = {};
    int m_header_x = 0;
    int m_header_y = 0;
    int m_list_start_x = 0;
    int m_list_start_y = 0;
    int m_entry_h = 0;
    int m_entry_stagger_w = 0;
    int m_bottom_bg_offset = 0;
    int m_name_x = 0;
    int m_name_y = 0;
    int m_hull_x = 0;
    int m_hull_y = 0;
    int m_status_x = 0;
    int m_status_y = 0;
    int m_name_max_w = 0;
    bool m_right_align_names = false;
};
