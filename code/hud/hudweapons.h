// The gauges of the player's armament: the combined weapons gauge, the
// separate primary and secondary lists, the weapon energy bar, the warhead
// count and the countermeasure count. They read the player's ship each frame
// and keep nothing but their settings and bitmaps. Main thread only.
#pragma once

#include "hud/hudgauge.h"

// A loaded animation: first frame (-1 none) and frame count.
struct hud_frames {
    // Test it as first >= 0. The empty value -1 is non-zero, so a plain truth test would take it
    // for a loaded animation, and a handle of 0 would read as missing.
    int first = -1;
    // Stays 0 while nothing is loaded, so a loop over the frames does nothing.
    int count = 0;
};

// Whether the reload digit of the current secondary bank shows with ms
// milliseconds left for a class of that fire wait (seconds), and the digit.
bool hud_secondary_reload_digit(int ms_left, float fire_wait, int* digit);

// Keeps two sets of bitmaps, list positions and header offsets, matching the plain and alt
// arguments of the setters. Start heights, row heights and columns exist once, so one value has to
// suit both sets.
class HudGaugeWeapons : public HudGauge {
public:
    HudGaugeWeapons();

    void setBitmapsPrimaryTop(const char* name, const char* alt_name);
    void setBitmapsPrimaryMiddle(const char* name, const char* alt_name);
    void setBitmapsPrimaryLast(const char* name, const char* alt_name);
    void setBitmapsSecondaryTop(const char* name, const char* alt_name);
    void setBitmapsSecondaryMiddle(const char* name, const char* alt_name);
    void setBitmapsSecondaryBottom(const char* name, const char* alt_name);
    void setTopPrimaryX(int x, int alt_x);
    void setHeaderOffsets(int x, int y, int alt_x, int alt_y);
    void setListX(int x, int alt_x);
    // The inline setters store their arguments without a range check. Both values are replaced
    // together, so a caller that changes one has to pass the other again.
    void setStartY(int primary, int secondary) { m_primary_start_y = primary; m_secondary_start_y = secondary; }
    void setPrimaryHeights(int top_height, int entry_height) { m_top_primary_height = top_height; m_primary_entry_height = entry_height; }
    void setSecondaryHeights(int top_height, int entry_height) { m_top_secondary_height = top_height; m_secondary_entry_height = entry_height; }
    void setPrimaryColumns(int link, int name, int ammo) { m_primary_link_x = link; m_primary_name_x = name; m_primary_ammo_x = ammo; }
    // The argument order is not the order of the fields: (1, 2, 3, 4, 5) gives ammo 1, name 2,
    // reload 3, linked 4 and unlinked 5. All five are ints, so a swapped pair compiles without
    // complaint.
    void setSecondaryColumns(int ammo, int name, int reload, int linked, int unlinked) { m_secondary_ammo_x = ammo; m_secondary_name_x = name; m_secondary_reload_x = reload; m_secondary_linked_x = linked; m_secondary_unlinked_x = unlinked; }
    void setSelectionGlyph();
    char selectionGlyph() const { return m_selection_glyph; }

    void render(float frametime) override;
    void pageIn() override;

private:
    // Both elements start as first -1 and count 0 through the initialisers of hud_frames, so a set
    // that was not loaded can be told apart.
    hud_frames m_primary_top[2];
    hud_frames m_primary_middle[2];
    hud_frames m_primary_last[2];
    hud_frames m_secondary_top[2];
    hud_frames m_secondary_middle[2];
    hud_frames m_secondary_bottom[2];
    // The empty braces zero both entries; without them the array would start with indeterminate
    // values.
    int m_top_primary_x[2] = {};
    int m_header_x[2] = {};
    int m_header_y[2] = {};
    int m_list_x[2] = {};
    int m_top_primary_height = 0;
    int m_top_secondary_height = 0;
    int m_primary_start_y = 0;
    int m_secondary_start_y = 0;
    int m_primary_entry_height = 0;
    int m_secondary_entry_height = 0;
    int m_primary_link_x = 0;
    int m_primary_name_x = 0;
    int m_primary_ammo_x = 0;
    int m_secondary_unlinked_x = 0;
    int m_secondary_linked_x = 0;
    int m_secondary_name_x = 0;
    int m_secondary_reload_x = 0;
    int m_secondary_ammo_x = 0;
    // Starts as a printable marker, so selectionGlyph() has a usable result before
    // setSelectionGlyph() is called.
    char m_selection_glyph = '>';
};

// Common settings of the two separate lists. It declares no render of its own: the derived classes
// do the drawing from the protected fields, so a change to what a field means touches both lists.
class HudGaugeWeaponList : public HudGauge {
public:
    // There is no default constructor, so a derived class must pass its gauge object here. Being
    // explicit, it also keeps a bare int from turning into a gauge.
    explicit HudGaugeWeaponList(int gauge_object);

    void setBitmaps(const char* first, const char* entry, const char* last);
    void setHeaderText(const char* text);
    void setHeaderOffsets(int x, int y) { m_header_x = x; m_header_y = y; }
    void setFirstBackgroundHeight(int h) { m_first_background_height = h; }
    void setFirstBackgroundX(int x) { m_first_background_x = x; }
    void setEntryBackgroundHeight(int h) { m_entry_background_height = h; }
    void setEntryBackgroundX(int x) { m_entry_background_x = x; }
    void setLastBackgroundX(int x) { m_last_background_x = x; }
    void setLastBackgroundY(int y) { m_last_background_y = y; }
    void setListStartY(int y) { m_list_start_y = y; }
    void setEntryHeight(int h) { m_entry_height = h; }
    // Columns count from 1 in the setters and from 0 in the array: setColumn3(50) writes
    // m_column[2].
    void setColumn1(int x) { m_column[0] = x; }
    void setColumn2(int x) { m_column[1] = x; }
    void setColumn3(int x) { m_column[2] = x; }
    void setColumn4(int x) { m_column[3] = x; }
    void setColumn5(int x) { m_column[4] = x; }
    void setSelectionGlyph();
    char selectionGlyph() const { return m_selection_glyph; }

    void pageIn() override;

protected:
    hud_frames m_first_background;
    hud_frames m_entry_background;
    hud_frames m_last_background;
    int m_first_background_height = 0;
    int m_first_background_x = 0;
    int m_entry_background_height = 0;
    int m_entry_background_x = 0;
    int m_last_background_x = 0;
    int m_last_background_y = 0;
    int m_header_x = 0;
    int m_header_y = 0;
    // Room for NAME_LENGTH - 1 characters and the terminator. It is zeroed, so the header is an
    // empty string until one is set.
    char m_header_text[NAME_LENGTH] = {};
    int m_list_start_y = 0;
    int m_entry_height = 0;
    // One entry for each setColumn method; a sixth column needs a larger array as well as a
    // setter.
    int m_column[5] = {};
    char m_selection_glyph = '>';
};

// Adds no state, so code that configures a list can work on a HudGaugeWeaponList reference and
// serve this class and the secondary one alike.
class HudGaugePrimaryWeapons : public HudGaugeWeaponList {
public:
    HudGaugePrimaryWeapons();
    void render(float frametime) override;
};

class HudGaugeSecondaryWeapons : public HudGaugeWeaponList {
public:
    HudGaugeSecondaryWeapons();
    void render(float frametime) override;
};

// The ballistic ammo text, the armed guns list and the two text switches are options that start
// off. The armed guns list is configured in two places: position, row height and visibility
// through setArmedGuns, alignment through setAlignments.
class HudGaugeWeaponEnergy : public HudGauge {
public:
    HudGaugeWeaponEnergy();

    // Refuses an animation of other than 4 frames with a table warning.
    void setBitmaps(const char* name);
    void setClipHeight(int h) { m_clip_height = h; }
    void setTextOffsets(int x, int y) { m_text_x = x; m_text_y = y; }
    void setAlignments(int text_alignment, int armed_guns_alignment) { m_text_alignment = text_alignment; m_armed_guns_alignment = armed_guns_alignment; }
    void setAlwaysShowText(bool show) { m_always_show_text = show; }
    void setTextFollows(bool follows) { m_text_follows = follows; }
    void setShowBallisticAmmo(bool show) { m_show_ballistic_ammo = show; }
    // The position and row height are stored even when shown is false, so the list can be laid out
    // while it is switched off.
    void setArmedGuns(int x, int y, int entry_height, bool shown) { m_armed_guns_x = x; m_armed_guns_y = y; m_armed_guns_entry_height = entry_height; m_armed_guns_list = shown; }
    // -1 until setBitmaps has accepted an animation. As that must have 4 frames, a first handle of
    // 20 means that 20 to 23 belong to the bar.
    int barFrame() const { return m_bar.first; }

    void render(float frametime) override;
    void pageIn() override;

private:
    void renderBallisticText();

    hud_frames m_bar;
    int m_clip_height = 0;
    int m_text_x = 0;
    int m_text_y = 0;
    int m_text_alignment = 0;
    bool m_always_show_text = false;
    bool m_text_follows = false;
    bool m_show_ballistic_ammo = false;
    bool m_armed_guns_list = false;
    int m_armed_guns_x = 0;
    int m_armed_guns_y = 0;
    int m_armed_guns_alignment = 0;
    int m_armed_guns_entry_height = 0;
};

// Icon size and both limits are plain settings that start at 0 and are stored unchecked, so a zero
// or negative value reaches render as it was given.
class HudGaugeWarheadCount : public HudGauge {
public:
    HudGaugeWarheadCount();

    void setBitmap(const char* name);
    void setNameOffsets(int x, int y) { m_name_x = x; m_name_y = y; }
    void setCountOffsets(int x, int y) { m_count_x = x; m_count_y = y; }
    void setIconSize(int w, int h) { m_icon_w = w; m_icon_h = h; }
    void setMaxIcons(int n) { m_max_icons = n; }
    void setMaxColumns(int n) { m_max_columns = n; }
    void setNameAlignment(int a) { m_name_alignment = a; }

    void render(float frametime) override;
    void pageIn() override;

private:
    hud_frames m_icon;
    int m_name_x = 0, m_name_y = 0;
    int m_count_x = 0, m_count_y = 0;
    int m_icon_w = 0, m_icon_h = 0;
    int m_max_icons = 0;
    int m_max_columns = 0;
    int m_name_alignment = 0;
};

// The text and the value have separate offset pairs, so either can be moved without shifting the
// other.
class HudGaugeCmeasures : public HudGauge {
public:
    HudGaugeCmeasures();

    void setBitmaps(const char* name);
    void setTextOffsets(int x, int y) { m_text_x = x; m_text_y = y; }
    void setValueOffsets(int x, int y) { m_value_x = x; m_value_y = y; }

    void render(float frametime) override;
    void pageIn() override;

private:
    hud_frames m_background;
    int m_text_x = 0, m_text_y = 0;
    int m_value_x = 0, m_value_y = 0;
};
