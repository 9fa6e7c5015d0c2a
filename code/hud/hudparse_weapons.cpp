// The loaders of the weapon, flight-aid and aiming gauges: each puts its
// built-in placement into the entry's settings, reads the common keys, then
// its own keys in order, and files the gauge.
#include "hud/hudflight.h"
#include "hud/hudlead.h"
#include "hud/hudparse.h"
#include "hud/hudparse_local.h"
#include "hud/hudreticle.h"
#include "hud/hudweapons.h"
#include "localization/localize.h"
#include "cfile/cfile.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"

#include <strings.h>

#include <cstring>

namespace hudparse {

bool hi_res()
{
    return gr_screen.res == GR_1024;
}

// The by_res overloads differ only in type, so both arguments must agree: a call such as by_res(8,
// 12.5f) would be ambiguous between the int and float versions and would not compile.
int by_res(int low, int high)
{
    return hi_res() ? high : low;
}

float by_res(float low, float high)
{
    return hi_res() ? high : low;
}

// Returns one of the two pointers it was given and copies nothing, so the text must outlive the
// result. The calls here pass string literals.
const char* by_res(const char* low, const char* high)
{
    return hi_res() ? high : low;
}

// Origins are the same at both resolutions, while offsets come in a low and a high pair. With
// origin 1.0, 1.0 and offsets -143, -137, -144, -166, a GR_1024 screen stores -144 and -166, and
// any other stores -143 and -137. Call it before hud_gauge_load_common, which is handed these
// settings.
void place(gauge_load_settings* settings, float origin_x, float origin_y, int low_x, int low_y, int high_x,
    int high_y, bool slew)
{
    settings->origin_x = origin_x;
    settings->origin_y = origin_y;
    settings->offset_x = by_res(low_x, high_x);
    settings->offset_y = by_res(low_y, high_y);
    settings->slew = slew;
}

// The buffer must hold MAX_FILENAME_LEN characters and already contain the default name, because
// it is left untouched when the key is absent.
void read_file_key(const char* key, char* buffer)
{
    if (accept_token(key)) {
        stuff_string(buffer, F_NAME, MAX_FILENAME_LEN);
    }
}

// The value passed in doubles as the default: without the key nothing is written, so callers must
// initialise it first. The float and bool readers below follow the same rule.
void read_int_key(const char* key, int* value)
{
    if (accept_token(key)) {
        read_int_token(value);
    }
}

void read_float_key(const char* key, float* value)
{
    if (accept_token(key)) {
        read_float_token(value);
    }
}

void read_bool_key(const char* key, bool* value)
{
    if (accept_token(key)) {
        read_bool_token(value);
    }
}

// Returns whether the key was present, not how many numbers followed it. Callers use that to
// decide whether to look for keys nested under this one.
bool read_pair_key(const char* key, int* x, int* y)
{
    if (!accept_token(key)) {
        return false;
    }
    // Reading into a copy lets a short list replace only what it supplies. With defaults 36 and 4,
    // a list holding just 50 gives n = 1, so x becomes 50 and y stays 4.
    int pair[2] = {*x, *y};
    const int n = stuff_int_list(pair, 2, RAW_INTEGER_TYPE);
    if (n >= 1) {
        *x = pair[0];
    }
    if (n >= 2) {
        *y = pair[1];
    }
    return true;
}

// The array is both default and destination, so it must hold four initialised components before
// the call. The result reports only that the key was found.
bool read_colour4_key(const char* key, int rgba[4])
{
    if (!accept_token(key)) {
        return false;
    }
    stuff_int_list(rgba, 4, RAW_INTEGER_TYPE);
    return true;
}

// Expects the alignment key to have been accepted already and reads the word after it. Case is
// ignored, so "Right" gives 2; any word other than left or right is still consumed and gives 0,
// the same value the callers use as their default.
int read_alignment_word()
{
    char word[NAME_LENGTH] = {};
    stuff_string(word, F_NAME, NAME_LENGTH);
    if (strcasecmp(word, "left") == 0) {
        return 1;
    }
    if (strcasecmp(word, "right") == 0) {
        return 2;
    }
    return 0;
}

void copy_name(char* buffer, const char* name)
{
    // strncpy writes no terminator when the source fills the whole count, so the copy stops one
    // short and the last byte is set by hand. An overlong name is cut rather than overrunning the
    // buffer.
    std::strncpy(buffer, name, MAX_FILENAME_LEN - 1);
    buffer[MAX_FILENAME_LEN - 1] = '\0';
}

namespace {

// Reads the global reticle style at the moment of the call, so the style has to be set before the
// loaders run; changing it later does not alter the default names and sizes already handed to a
// gauge.
bool mv1()
{
    return Hud_reticle_style == HUD_RETICLE_STYLE_MV1;
}

// Shared by the auto-speed and auto-target gauges, which differ only in vertical placement, label
// key and label x. T must offer the bitmap, offset and colour setters called at the end.
template <class T>
void load_auto_indicator(gauge_load_settings* settings, int low_y, int high_y, const char* label_key, int label_x,
    int label_x_polish)
{
    place(settings, 1.0f, 1.0f, -63, low_y, -64, high_y, false);
    auto gauge = hud_gauge_load_common<T>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "toggle1");
    int auto_x = 13, auto_y = 2;
    // Language picks only the default. For the speed gauge the label starts at x = 10, or 9 in
    // Polish, and an x read from the label key replaces either one.
    int label_x_value = Lang_is_polish ? label_x_polish : label_x;
    int label_y = 10;
    int on[4] = {0, 0, 0, 255};
    // Unlike the on colour, the off colour starts at -1 in each component, outside the 0 to 255
    // range, and reaches setOffColor that way if the key is absent.
    int off[4] = {-1, -1, -1, -1};
    read_file_key("Filename:", filename);
    read_pair_key("Auto Offsets:", &auto_x, &auto_y);
    read_pair_key(label_key, &label_x_value, &label_y);
    read_colour4_key("On Text Color:", on);
    read_colour4_key("Off Text Color:", off);
    gauge->setBitmaps(filename);
    gauge->setAutoOffsets(auto_x, auto_y);
    gauge->setLabelOffsets(label_x_value, label_y);
    gauge->setOnColor(on[0], on[1], on[2], on[3]);
    gauge->setOffColor(off[0], off[1], off[2], off[3]);
    // std::move hands the gauge over to the lists, so every setter must run before this line; the
    // local variable must not be used afterwards. The other loaders end the same way.
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// Supplies the default bitmap for both the afterburner and the weapon energy gauge. Style is
// tested first and resolution second, so the MV1 style on a GR_1024 screen yields "2_energy2_mv1".
const char* energy_bar_name()
{
    return mv1() ? by_res("energy2_mv1", "2_energy2_mv1") : by_res("energy2", "2_energy2");
}

// A background file key with its nested ballistic variant.
void read_background_pair(const char* key, char* name, char* alt)
{
    // The same nested key serves all six backgrounds of the weapons gauge, so only its place
    // directly after a main key ties it to one of them. Without the main key it is not looked for,
    // and both default names stay.
    if (accept_token(key)) {
        stuff_string(name, F_NAME, MAX_FILENAME_LEN);
        read_file_key("Alt Ballistic Filename:", alt);
    }
}

// Same nesting as read_background_pair, for numbers. The weapons gauge uses one nested key name
// under two different main keys, so the alternative value must be read straight after its own main
// value.
void read_int_pair_nested(const char* key, const char* nested, int* value, int* alt)
{
    if (accept_token(key)) {
        read_int_token(value);
        read_int_key(nested, alt);
    }
}

// Serves both the primary and the secondary list. It does not call place, so the settings go to
// hud_gauge_load_common just as the caller filled them. The flag must agree with T, since it
// chooses the header, the defaults, two extra keys and the column order.
template <class T>
void load_weapon_list(gauge_load_settings* settings, bool secondary)
{
    auto gauge = hud_gauge_load_common<T>(settings);
    int header_x = 2, header_y = 2;
    char header[HUD_GAUGE_NAME_LENGTH] = {};
    // The array starts zeroed and one byte is held back, so the header stays terminated whatever
    // the length of the text.
    std::strncpy(header, secondary ? "Secondary Weapons" : "Primary Weapons", sizeof(header) - 1);
    char first[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], last[MAX_FILENAME_LEN];
    copy_name(first, "weapon_list1");
    copy_name(entry, "weapon_list2");
    copy_name(last, "weapon_list3");
    int first_h = 12, first_x = 0, entry_h = 12, entry_x = 0, last_x = 0, last_y = 0;
    int entry_height = 10, start_y = 12, ammo_x = 28;
    // Secondaries start with the link mark at 28, the same x as the ammo count, and the name at
    // 39; primaries start with 33 and 35.
    int link_x = secondary ? 28 : 33;
    int name_x = secondary ? 39 : 35;
    int unlink_x = 33, reload_x = 118;
    read_pair_key("Header Offsets:", &header_x, &header_y);
    if (accept_token("Header Text:")) {
        stuff_string(header, F_NAME, HUD_GAUGE_NAME_LENGTH);
    }
    read_file_key("First Background Filename:", first);
    read_int_key("First Background Height:", &first_h);
    read_int_key("First Background X-offset:", &first_x);
    read_file_key("Entry Background Filename:", entry);
    read_int_key("Entry Background Height:", &entry_h);
    read_int_key("Entry Background X-offset:", &entry_x);
    read_file_key("Last Background Filename:", last);
    read_int_key("Last Background X-offset:", &last_x);
    read_int_key("Last Background Y-offset:", &last_y);
    read_int_key("Entry Height:", &entry_height);
    read_int_key("List Start Y-offset:", &start_y);
    read_int_key("Ammo X-offset:", &ammo_x);
    read_int_key("Link X-offset:", &link_x);
    read_int_key("Name X-offset:", &name_x);
    // These two keys are looked for only in a secondary list. They come last in the key order,
    // after the name offset.
    if (secondary) {
        read_int_key("Unlink X-offset:", &unlink_x);
        read_int_key("Reload X-offset:", &reload_x);
    }
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setHeaderText(header);
    gauge->setBitmaps(first, entry, last);
    gauge->setFirstBackgroundHeight(first_h);
    gauge->setFirstBackgroundX(first_x);
    gauge->setEntryBackgroundHeight(entry_h);
    gauge->setEntryBackgroundX(entry_x);
    gauge->setLastBackgroundX(last_x);
    gauge->setLastBackgroundY(last_y);
    gauge->setEntryHeight(entry_height);
    gauge->setListStartY(start_y);
    // Column numbers mean different things in the two lists: column 1 is ammo for secondaries but
    // link for primaries, and column 3 is reload or ammo. This is an ordinary if, so both branches
    // are compiled for each T, and the primary gauge class needs setColumn4 and setColumn5 too.
    if (secondary) {
        gauge->setColumn1(ammo_x);
        gauge->setColumn2(name_x);
        gauge->setColumn3(reload_x);
        gauge->setColumn4(link_x);
        gauge->setColumn5(unlink_x);
    } else {
        gauge->setColumn1(link_x);
        gauge->setColumn2(name_x);
        gauge->setColumn3(ammo_x);
    }
    gauge->setSelectionGlyph();
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// One loader for the hostile, target and missile triangles. They share their defaults, and their
// placement matches that of the lead sight and the orientation tee, so a change here moves all
// three triangle gauges away from those two.
template <class T>
void load_triangle(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
    auto gauge = hud_gauge_load_common<T>(settings);
    int radius = by_res(104, 166);
    float base = by_res(6.0f, 9.5f);
    float height = by_res(7.0f, 11.0f);
    read_int_key("Radius:", &radius);
    read_float_key("Triangle Base:", &base);
    read_float_key("Triangle Height:", &height);
    gauge->setRadius(radius);
    gauge->setTriBase(base);
    gauge->setTriHeight(height);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_countermeasures_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -143, -137, -144, -166, false);
    auto gauge = hud_gauge_load_common<HudGaugeCmeasures>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "countermeasure1");
    // These inner offsets are the same at both resolutions; only the gauge's own placement
    // differs.
    int text_x = 36, text_y = 4, value_x = 9, value_y = 4;
    read_file_key("Filename:", filename);
    read_pair_key("Text Offsets:", &text_x, &text_y);
    read_pair_key("Value Offsets:", &value_x, &value_y);
    gauge->setBitmaps(filename);
    gauge->setTextOffsets(text_x, text_y);
    gauge->setValueOffsets(value_x, value_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_afterburner_energy_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, -149, 25, -238, 40, true);
    auto gauge = hud_gauge_load_common<HudGaugeAfterburner>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, energy_bar_name());
    // The clip height is chosen by resolution, not taken from the bitmap. A file that names a
    // bitmap of another size keeps 60 or 96 unless it also gives the clip height key.
    int clip = by_res(60, 96);
    read_file_key("Filename:", filename);
    read_int_key("Foreground Clip Height:", &clip);
    gauge->setBitmaps(filename);
    gauge->setClipHeight(clip);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_weapon_energy_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 96, 25, 154, 40, true);
    auto gauge = hud_gauge_load_common<HudGaugeWeaponEnergy>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, energy_bar_name());
    int clip = by_res(60, 96);
    int text_x = by_res(23, 43), text_y = by_res(53, 85);
    int text_alignment = 0;
    bool always = false, follows = false, ballistic = false;
    int guns_x = 0, guns_y = 0, guns_alignment = 0, guns_height = 12;
    bool guns_shown = false;
    read_file_key("Filename:", filename);
    read_int_key("Foreground Clip Height:", &clip);
    // The alignment key is tried only when the offsets key was found, because && stops at the
    // first false. An alignment given without offsets is not read here, and the text keeps
    // alignment 0.
    if (read_pair_key("Text Offsets:", &text_x, &text_y) && accept_token("Text Alignment:")) {
        text_alignment = read_alignment_word();
    }
    read_bool_key("Always Show Text:", &always);
    read_bool_key("Text Follows:", &follows);
    read_bool_key("Show Ballistic Ammo:", &ballistic);
    // The presence of this key is what turns the armed guns list on, even if its offsets are 0 and
    // 0. Alignment and entry height belong to it and are looked for only inside this block.
    if (read_pair_key("Armed Guns List Offsets:", &guns_x, &guns_y)) {
        guns_shown = true;
        if (accept_token("Armed Guns List Alignment:")) {
            guns_alignment = read_alignment_word();
        }
        read_int_key("Armed Guns List Entry Height:", &guns_height);
    }
    gauge->setBitmaps(filename);
    gauge->setClipHeight(clip);
    gauge->setTextOffsets(text_x, text_y);
    gauge->setAlignments(text_alignment, guns_alignment);
    gauge->setAlwaysShowText(always);
    gauge->setTextFollows(follows);
    gauge->setShowBallisticAmmo(ballistic);
    gauge->setArmedGuns(guns_x, guns_y, guns_height, guns_shown);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// Nearly every setting has a normal and a ballistic form, the latter in variables ending in _b or,
// for offsets, in bx and by. Defaults are filled first, keys overwrite them in the order below,
// and the setters then receive both forms together.
void load_weapons_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -143, -228, -144, -257, false);
    auto gauge = hud_gauge_load_common<HudGaugeWeapons>(settings);
    char p_top[MAX_FILENAME_LEN], p_top_b[MAX_FILENAME_LEN], p_mid[MAX_FILENAME_LEN], p_mid_b[MAX_FILENAME_LEN];
    char p_last[MAX_FILENAME_LEN], p_last_b[MAX_FILENAME_LEN], s_top[MAX_FILENAME_LEN], s_top_b[MAX_FILENAME_LEN];
    char s_mid[MAX_FILENAME_LEN], s_mid_b[MAX_FILENAME_LEN], s_bot[MAX_FILENAME_LEN], s_bot_b[MAX_FILENAME_LEN];
    copy_name(p_top, "weapons1");
    copy_name(p_top_b, "weapons1_b");
    copy_name(p_mid, "weapons2");
    copy_name(p_mid_b, "weapons2_b");
    copy_name(p_last, "weapons6");
    copy_name(p_last_b, "weapons2_b");
    copy_name(s_top, "weapons3");
    copy_name(s_top_b, "weapons3_b");
    copy_name(s_mid, "weapons4");
    copy_name(s_mid_b, "weapons4_b");
    copy_name(s_bot, "weapons5");
    copy_name(s_bot_b, "weapons5_b");
    int header_x = 21, header_y = 2, header_bx = -10, header_by = 2;
    int top_x = 12, top_bx = -12, text_x = 0, text_bx = -12;
    int top_p_h = 20, top_s_h = 12, p_start = 12, s_start = 4;
    int p_ammo = 28, p_link = 33, p_name = 39;
    int s_ammo = 28, s_unlinked = 33, s_linked = 28, s_name = 39, s_reload = 118;
    int p_entry = 12, s_entry = 9;
    read_background_pair("Primary List Top Background Filename:", p_top, p_top_b);
    read_background_pair("Primary List Middle Background Filename:", p_mid, p_mid_b);
    read_background_pair("Primary List Bottom Background Filename:", p_last, p_last_b);
    read_background_pair("Secondary List Top Background Filename:", s_top, s_top_b);
    read_background_pair("Secondary List Entry Background Filename:", s_mid, s_mid_b);
    read_background_pair("Secondary List Bottom Background Filename:", s_bot, s_bot_b);
    // The ballistic header offsets are nested in the same way as the file names: they are read
    // only after normal header offsets, and otherwise stay at -10 and 2.
    if (read_pair_key("Header Offsets:", &header_x, &header_y)) {
        read_pair_key("Alt Ballistic Offsets:", &header_bx, &header_by);
    }
    // If the file gives 20 for the main key and no nested key, top_x becomes 20 while top_bx stays
    // at -12; neither value is derived from the other.
    read_int_pair_nested("Top Primary Background X-offset:", "Alt Ballistic X-offset:", &top_x, &top_bx);
    read_int_pair_nested("Text X-offset:", "Alt Ballistic X-offset:", &text_x, &text_bx);
    read_int_key("Top Primary Frame Height:", &top_p_h);
    read_int_key("Top Secondary Frame Height:", &top_s_h);
    read_int_key("Primary List Start Y-offset:", &p_start);
    read_int_key("Secondary List Start Y-offset:", &s_start);
    read_int_key("Primary Weapon Ammo X-offset:", &p_ammo);
    read_int_key("Primary Weapon Link X-offset:", &p_link);
    read_int_key("Primary Weapon Name X-offset:", &p_name);
    read_int_key("Secondary Weapon Ammo X-offset:", &s_ammo);
    read_int_key("Secondary Weapon Unlinked X-offset:", &s_unlinked);
    read_int_key("Secondary Weapon Linked X-offset:", &s_linked);
    read_int_key("Secondary Weapon Name X-offset:", &s_name);
    read_int_key("Secondary Weapon Reload X-offset:", &s_reload);
    read_int_key("Primary Weapon Entry Height:", &p_entry);
    read_int_key("Secondary Weapon Entry Height:", &s_entry);
    gauge->setBitmapsPrimaryTop(p_top, p_top_b);
    gauge->setBitmapsPrimaryMiddle(p_mid, p_mid_b);
    gauge->setBitmapsPrimaryLast(p_last, p_last_b);
    gauge->setBitmapsSecondaryTop(s_top, s_top_b);
    gauge->setBitmapsSecondaryMiddle(s_mid, s_mid_b);
    gauge->setBitmapsSecondaryBottom(s_bot, s_bot_b);
    gauge->setHeaderOffsets(header_x, header_y, header_bx, header_by);
    gauge->setTopPrimaryX(top_x, top_bx);
    gauge->setListX(text_x, text_bx);
    gauge->setStartY(p_start, s_start);
    // The height setters pair values that are read far apart: the top frame height first, then the
    // entry height, so 20 and 12 for primaries and 12 and 9 for secondaries by default.
    gauge->setPrimaryHeights(top_p_h, p_entry);
    gauge->setSecondaryHeights(top_s_h, s_entry);
    // The argument order differs from the key order and between the two calls: primaries pass
    // link, name, ammo, while secondaries pass ammo, name, reload, linked, unlinked. All are plain
    // ints, so the compiler would not notice a swap.
    gauge->setPrimaryColumns(p_link, p_name, p_ammo);
    gauge->setSecondaryColumns(s_ammo, s_name, s_reload, s_linked, s_unlinked);
    gauge->setSelectionGlyph();
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_warhead_count_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -143, -119, -144, -144, true);
    auto gauge = hud_gauge_load_common<HudGaugeWarheadCount>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "warhead_icon");
    int name_x = 6, name_y = 4, count_x = 74, count_y = 4;
    // Icon size and both limits start at 0 and are passed on as 0 when their keys are absent; the
    // setters receive no other sign that a key was missing.
    int icon_w = 0, icon_h = 0, max_icons = 0, max_columns = 0, alignment = 0;
    read_file_key("Filename:", filename);
    read_pair_key("Name Offsets:", &name_x, &name_y);
    read_pair_key("Count Offsets:", &count_x, &count_y);
    read_int_key("Icon Width:", &icon_w);
    read_int_key("Icon Height:", &icon_h);
    read_int_key("Max Icons:", &max_icons);
    read_int_key("Max Columns:", &max_columns);
    // Here the alignment key stands alone and is tried whether or not name offsets were given,
    // unlike the text alignment of the weapon energy gauge.
    if (accept_token("Name Alignment:")) {
        alignment = read_alignment_word();
    }
    gauge->setBitmap(filename);
    gauge->setNameOffsets(name_x, name_y);
    gauge->setCountOffsets(count_x, count_y);
    gauge->setIconSize(icon_w, icon_h);
    gauge->setMaxIcons(max_icons);
    gauge->setMaxColumns(max_columns);
    gauge->setNameAlignment(alignment);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_hardpoints_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -244, -101, -390, -98, false);
    auto gauge = hud_gauge_load_common<HudGaugeHardpoints>(settings);
    int w = 150, h = 150;
    float line_width = 1.0f;
    int view = 0; // top
    bool primaries = false, secondaries = true;
    // A list with a single number changes the width only: 200 gives 200 by 150.
    read_pair_key("Size:", &w, &h);
    read_float_key("Line Width:", &line_width);
    if (accept_token("View Direction:")) {
        char word[NAME_LENGTH] = {};
        stuff_string(word, F_NAME, NAME_LENGTH);
        // Only "Front", in any letter case, selects view 1. Any other word is consumed and leaves
        // the top view.
        if (strcasecmp(word, "Front") == 0) {
            view = 1;
        }
    }
    read_bool_key("Show Primary Weapons:", &primaries);
    read_bool_key("Show Secondary Weapons:", &secondaries);
    gauge->setSize(w, h);
    gauge->setLineWidth(line_width);
    gauge->setViewDirection(view);
    gauge->setShowWeapons(primaries, secondaries);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_lead_indicator_gauge(gauge_load_settings* settings)
{
    // Both flags are cleared before the common load because that call receives the settings. No
    // built-in placement is stored for this gauge, so place is not called.
    settings->set_position = false;
    settings->set_colour = false;
    auto gauge = hud_gauge_load_common<HudGaugeLeadIndicator>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, mv1() ? by_res("lead1_mv1", "2_lead1_mv1") : by_res("lead1", "2_lead1"));
    // The centre follows the same style and resolution tests as the default bitmap, so the two
    // must be changed together: 12.5 or 20 for MV1, otherwise 8 or 13. A bitmap named in the file
    // does not alter the centre by itself.
    const float centre = mv1() ? by_res(12.5f, 20.0f) : by_res(8.0f, 13.0f);
    float centre_x = centre, centre_y = centre;
    read_file_key("Filename:", filename);
    if (accept_token("Center Offsets:")) {
        // The list is read as integers and then converted, so the fractional 12.5 can come only
        // from the default. The pair starts at zero, not at the current centre, so a list with
        // just 10 gives 10 and 0, unlike read_pair_key.
        int pair[2] = {0, 0};
        stuff_int_list(pair, 2, RAW_INTEGER_TYPE);
        centre_x = static_cast<float>(pair[0]);
        centre_y = static_cast<float>(pair[1]);
    }
    gauge->setBitmaps(filename);
    gauge->setCenterOffsets(centre_x, centre_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_lead_sight_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
    auto gauge = hud_gauge_load_common<HudGaugeLeadSight>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "leadsight");
    read_file_key("Filename:", filename);
    gauge->setBitmaps(filename);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_orientation_tee_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 0, 2, 0, 3, true);
    auto gauge = hud_gauge_load_common<HudGaugeOrientationTee>(settings);
    // The same default radius as the triangles, 104 or 166, but held separately, so changing one
    // does not change the other.
    int radius = by_res(104, 166);
    read_int_key("Radius:", &radius);
    gauge->setRadius(radius);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// Has no keys of its own: after the common load, the separations and triangle sizes are always the
// built-in ones for the resolution. As with the lead indicator, the position and colour flags are
// cleared first.
void load_offscreen_indicator_gauge(gauge_load_settings* settings)
{
    settings->set_position = false;
    settings->set_colour = false;
    auto gauge = hud_gauge_load_common<HudGaugeOffscreen>(settings);
    gauge->setMaxTriSeparation(by_res(10.0f, 16.0f));
    gauge->setMaxFrontSeparation(by_res(10.0f, 16.0f));
    gauge->setTriBase(by_res(6.0f, 9.5f));
    gauge->setTriHeight(by_res(7.0f, 11.0f));
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}
} // namespace

// Maps a gauge type number to its loader. True means the type belongs here and its loader ran, not
// that any key was found; false means the type is not handled here, with the settings untouched
// and no gauge created.
bool load_weapon_or_aiming_gauge(int type, gauge_load_settings* settings)
{
    switch (type) {
    case 6:
        // The two numbers after settings are the low and high y offsets, and the last two are the
        // label x for other languages and for Polish. At GR_1024 this gauge is placed at -64, -96.
        load_auto_indicator<HudGaugeAutoSpeed>(settings, -76, -96, "Speed Offsets:", 10, 9);
        return true;
    case 7:
        load_auto_indicator<HudGaugeAutoTarget>(settings, -100, -120, "Target Offsets:", 7, 2);
        return true;
    case 8:
        load_countermeasures_gauge(settings);
        return true;
    case 28:
        load_afterburner_energy_gauge(settings);
        return true;
    case 29:
        load_weapon_energy_gauge(settings);
        return true;
    case 11:
        load_weapons_gauge(settings);
        return true;
    case 54:
        // The template argument and the flag state the same choice twice and must be kept in step;
        // a mismatch would still compile but would give the gauge the other list's header, keys
        // and columns.
        load_weapon_list<HudGaugePrimaryWeapons>(settings, false);
        return true;
    case 55:
        load_weapon_list<HudGaugeSecondaryWeapons>(settings, true);
        return true;
    case 52:
        load_warhead_count_gauge(settings);
        return true;
    case 53:
        load_hardpoints_gauge(settings);
        return true;
    case 34:
        load_lead_indicator_gauge(settings);
        return true;
    case 35:
        load_lead_sight_gauge(settings);
        return true;
    case 44:
        load_orientation_tee_gauge(settings);
        return true;
    case 45:
        load_triangle<HudGaugeHostileTriangle>(settings);
        return true;
    case 46:
        load_triangle<HudGaugeTargetTriangle>(settings);
        return true;
    case 47:
        load_triangle<HudGaugeMissileTriangles>(settings);
        return true;
    case 42:
        load_offscreen_indicator_gauge(settings);
        return true;
    default:
        return false;
    }
}

} // namespace hudparse
