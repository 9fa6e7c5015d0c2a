/*
 * Draws the player's weapon state on the HUD: primary and secondary banks, weapon energy or
 * ballistic ammo, remaining warheads and countermeasures. Setters load animations and store
 * offsets beforehand; each render then reads the player's ship afresh and changes nothing on it.
 * The helpers at the top load frames, set flash colours, measure text and find the ship, and the
 * gauges share them so that their lines look and flash alike. Weapon lines share one numbering,
 * primaries first and secondaries after them, which indexes the flash stamps and the bright mask.
 * Animations that fail to load keep a first frame of -1, and the drawing code tests for that
 * before using them.
 */
#include "hud/hudweapons.h"

#include "hud/hud.h"
#include "hud/hudgauges_local.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"

#include "ai/ai_profiles.h"
#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- Shared helpers ----

bool hud_load_frames(const char* name, hud_frames* frames, bool warn)
{
    // The empty state is written before anything can fail, so on each false return the caller
    // holds first -1 and count 0, which the render and page-in code treat as nothing to draw.
    frames->first = -1;
    frames->count = 0;
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    int count = 0;
    const int handle = bm_load_animation(name, &count);
    if (handle < 0) {
        // Optional art passes warn as false, so a missing file leaves a log line and no warning.
        if (warn) {
            report_warning(LOCATION, "Cannot load hud ani: %s\n", name);
        } else {
            log_printf("Cannot load hud ani: %s\n", name);
        }
        return false;
    }
    frames->first = handle;
    frames->count = count;
    return true;
}

// Writes the alpha into the caller's colour object and makes that the current colour, so the
// change stays in the object until something sets it again. Renders call setGaugeColor before each
// line for that reason.
void hud_color_alpha(gr_color* color, int normal, int high)
{
    color->alpha = static_cast<ubyte>(Hud_high_contrast ? high : normal);
    gr_set_current_color(color);
}

int hud_text_width(const char* text)
{
    int w = 0;
    gr_measure_string(&w, nullptr, text);
    return w;
}

void hud_mono_ones(char* text, int font_num)
{
    // A font number outside the loaded fonts leaves the text unchanged.
    if (font_num >= 0 && font_num < font::FontManager::fontCount()) {
        hud_font_mono_ones(text, font_num);
    }
}

// Returns null when there is no player object, when the player is an observer, or when the object
// is no ship with a valid index. The gauges built on it draw nothing in those cases.
ship* hud_player_ship()
{
    if (Player_obj == nullptr || Player_obj->type == OBJ_OBSERVER) {
        return nullptr;
    }
    Assertion(Player_obj->type == OBJ_SHIP, "Player_obj->type == OBJ_SHIP");
    Assertion(Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS,
        "Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS");
    // Repeats the asserted conditions as a plain branch, so that a bad type or index never reaches
    // the Ships array even if the assertions do not stop the program.
    if (Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 || Player_obj->instance >= MAX_SHIPS) {
        return nullptr;
    }
    return &Ships[Player_obj->instance];
}

// Alignment 2 makes x the right edge: with x 200 and a text 30 wide, drawing starts at 170. Other
// values leave x as the left edge. The text must be in its final form, since its width is measured
// here.
int hud_align_x(int x, int alignment, const char* text)
{
    return alignment == 2 ? x - hud_text_width(text) : x;
}

// Turns the milliseconds until the next shot into whole seconds for display. On false, digit is
// left untouched and the callers print no countdown.
bool hud_secondary_reload_digit(int ms_left, float fire_wait, int* digit)
{
    // Below half a second the rounding would give 0, so the countdown ends at 1: 500 ms still
    // rounds to 1, and 499 ms shows nothing.
    if (ms_left < 500) {
        return false;
    }
    // A weapon that fires faster than once a second would flicker a digit after each shot, so its
    // normal wait is hidden. With a fire_wait of 0.8, 700 ms left shows nothing, while 900 ms is
    // longer than that wait and shows 1.
    if (fire_wait < 1.0f && static_cast<float>(ms_left) <= fire_wait * 1000.0f) {
        return false;
    }
    *digit = static_cast<int>(std::lround(static_cast<float>(ms_left) / 1000.0f));
    return true;
}

namespace {

// Guards the lookups in Weapon_info: a bank may hold an index that names no class, and the renders
// then skip the weapon's details but still advance to the next line.
bool valid_class(int wi)
{
    return wi >= 0 && wi < weapon_info_size();
}

bool primaries_linked(const ship* shipp)
{
    return shipp->flags[Ship::Ship_Flags::Primary_linked];
}

// The second glyph of the current secondary bank: linked secondaries of a
// class that may double-fire, unless the mission's profile forbids it.
bool secondary_doublefire(const ship* shipp, const weapon_info* wip)
{
    if (!shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] || wip->wi_flags[Weapon::Info_Flags::No_doublefire]) {
        return false;
    }
    // A mission without a profile allows double fire; only a profile with the disabling flag
    // forbids it.
    const ai_profile* profile = The_mission.ai_profile;
    return profile == nullptr || !profile->flags[AI::Profile_Flags::Disable_player_secondary_doublefire];
}

// Picks the character that marks a selected bank. The font's special index plus 2 is used when the
// font and language are both valid and the index is not 0, so an index of 20 gives character 22.
// Otherwise the mark is '>'.
char glyph_for_font(int font_num)
{
    if (font_num >= 0 && font_num < font::FontManager::fontCount() && Lcl_current_lang >= 0 &&
        Lcl_current_lang < static_cast<int>(Lcl_languages.size())) {
        const int special = lcl_font_special_index(font_num);
        if (special != 0) {
            return static_cast<char>(special + 2);
        }
    }
    return '>';
}

// Loads a part and its alternative; a failed alternative takes the part.
void load_pair(hud_frames* pair, const char* name, const char* alt_name, bool warn)
{
    hud_load_frames(name, &pair[0], warn);
    // The alternative loads without a warning because the main part can stand in for it. If both
    // fail, both entries are empty.
    if (alt_name == nullptr || alt_name[0] == '\0' || !hud_load_frames(alt_name, &pair[1], false)) {
        pair[1] = pair[0];
    }
}

// Empty frames are skipped, so pageIn may be called on a gauge whose art is partly absent.
void page_in(const hud_frames& f)
{
    if (f.first >= 0) {
        bm_page_in_frames(f.first, f.count);
    }
}

} // namespace

// The colour of weapon line i: its flash phase while the line flashes.
static void flash_weapon_line(HudGauge* gauge, gr_color* color, int line)
{
    // Set before the early return, so a line whose flash has run out, or whose number is out of
    // range, is drawn in the normal colour. The range test also protects the stamp array and the
    // shift below.
    gauge->setGaugeColor(HUD_C_OWN_STATE);
    if (line < 0 || line >= NUM_WEAPON_LINES || stamp_passed(Weapon_flash_stamps[line])) {
        return;
    }
    // Bit i of the mask holds the current phase of line i. The dim phase uses a lower alpha, so
    // the line pulses instead of vanishing.
    if ((Weapon_flash_bright_mask & (1 << line)) != 0) {
        hud_color_alpha(color, 220, 255);
    } else {
        hud_color_alpha(color, 80, 130);
    }
}

// ---- The combined weapons gauge ----

HudGaugeWeapons::HudGaugeWeapons()
    : HudGauge(11, HUD_WEAPONS_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeWeapons::setBitmapsPrimaryTop(const char* name, const char* alt_name)
{
    load_pair(m_primary_top, name, alt_name, true);
}
void HudGaugeWeapons::setBitmapsPrimaryMiddle(const char* name, const char* alt_name)
{
    load_pair(m_primary_middle, name, alt_name, true);
}
void HudGaugeWeapons::setBitmapsPrimaryLast(const char* name, const char* alt_name)
{
    // The third and later primaries' background is optional.
    if (name == nullptr || name[0] == '\0') {
        m_primary_last[0] = m_primary_last[1] = hud_frames();
        return;
    }
    int count = 0;
    // Loaded directly and not through hud_load_frames, so a missing file raises neither a warning
    // nor a log line. A negative handle is kept in first, which render reads as no background.
    const int handle = bm_load_animation(name, &count);
    m_primary_last[0].first = handle;
    m_primary_last[0].count = handle >= 0 ? count : 0;
    if (alt_name == nullptr || alt_name[0] == '\0' || !hud_load_frames(alt_name, &m_primary_last[1], false)) {
        m_primary_last[1] = m_primary_last[0];
    }
}
void HudGaugeWeapons::setBitmapsSecondaryTop(const char* name, const char* alt_name)
{
    load_pair(m_secondary_top, name, alt_name, true);
}
void HudGaugeWeapons::setBitmapsSecondaryMiddle(const char* name, const char* alt_name)
{
    load_pair(m_secondary_middle, name, alt_name, true);
}
void HudGaugeWeapons::setBitmapsSecondaryBottom(const char* name, const char* alt_name)
{
    load_pair(m_secondary_bottom, name, alt_name, true);
}
void HudGaugeWeapons::setTopPrimaryX(int x, int alt_x)
{
    m_top_primary_x[0] = x;
    m_top_primary_x[1] = alt_x;
}
void HudGaugeWeapons::setHeaderOffsets(int x, int y, int alt_x, int alt_y)
{
    m_header_x[0] = x;
    m_header_y[0] = y;
    m_header_x[1] = alt_x;
    m_header_y[1] = alt_y;
}
void HudGaugeWeapons::setListX(int x, int alt_x)
{
    m_list_x[0] = x;
    m_list_x[1] = alt_x;
}
void HudGaugeWeapons::setSelectionGlyph()
{
    // Reads m_font_num at the time of the call, so the gauge's font must be set before this and
    // the glyph chosen again if the font changes.
    m_selection_glyph = glyph_for_font(m_font_num);
}

void HudGaugeWeapons::pageIn()
{
    for (int b = 0; b < 2; ++b) {
        page_in(m_primary_top[b]);
        page_in(m_primary_middle[b]);
        page_in(m_primary_last[b]);
        page_in(m_secondary_top[b]);
        page_in(m_secondary_middle[b]);
        page_in(m_secondary_bottom[b]);
    }
}

namespace {

// The highlight of primary line i: the sexp flash of that line, else its
// weapon line flash.
void highlight_primary(HudGauge* gauge, gr_color* color, int line)
{
    // flashState is compared with the line number, so a flash aimed at this line takes precedence
    // over the weapon line's own timer and holds the bright alpha.
    if (gauge->flashState() == line) {
        hud_color_alpha(color, 220, 255);
    } else {
        flash_weapon_line(gauge, color, line);
    }
}

} // namespace

// Lays out both bank lists in one pass from top to bottom. Two running offsets, bg_y for
// backgrounds and text_y for text, move down separately because art and text rows start at
// different heights; the secondary half begins where the primary half ended.
void HudGaugeWeapons::render(float /*frametime*/)
{
    ship* shipp = hud_player_ship();
    if (shipp == nullptr) {
        return;
    }
    const ship_weapon_state& sw = shipp->weapons;
    // Selects one of two sets of art and x offsets; index 1 is used when ballistic primaries are
    // in play.
    const int b = Hud_ballistic_primaries ? 1 : 0;
    const int x0 = m_position_x;
    const int y0 = m_position_y;
    char text[64];

    setGaugeColor(HUD_C_OWN_STATE);
    if (m_primary_top[b].first >= 0) {
        drawBitmap(m_primary_top[b].first, x0 + m_top_primary_x[b], y0);
    }
    drawString(x0 + m_header_x[b], y0 + m_header_y[b], 0, XSTR("weapons", 328));

    int bg_y = m_top_primary_height;
    int text_y = m_primary_start_y;
    // The bank count is clamped to the array size, since it bounds the indexing of the bank arrays
    // below.
    const int num_primaries = std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES);
    for (int i = 0; i < num_primaries; ++i) {
        // The previous line may have left a flash alpha behind. Resetting it here draws the
        // background in the normal colour, and the highlight that follows then affects only the
        // line's text and icon.
        setGaugeColor(HUD_C_OWN_STATE);
        if (i == 1 && m_primary_middle[b].first >= 0) {
            drawBitmap(m_primary_middle[b].first, x0 + m_list_x[b], y0 + bg_y);
        } else if (i >= 2 && m_primary_last[b].first >= 0) {
            drawBitmap(m_primary_last[b].first, x0 + m_list_x[b], y0 + bg_y);
        }
        highlight_primary(this, &m_gauge_color, i);
        const int wi = sw.primary_bank_weapons[i];
        if (valid_class(wi)) {
            const weapon_info* wip = &Weapon_info[wi];
            const bool linked = primaries_linked(shipp);
            // Without linking, only the current bank is marked. With linking, every bank is marked
            // whose weapon allows it, so a current bank that has No_primary_linking gets no mark.
            if ((i == sw.current_primary_bank && !linked) ||
                (linked && !wip->wi_flags[Weapon::Info_Flags::No_primary_linking])) {
                drawPrintf(x0 + m_primary_link_x, y0 + text_y, "%c", m_selection_glyph);
            }
            if (wip->hud_image_index >= 0) {
                drawBitmap(wip->hud_image_index, x0 + m_primary_name_x, y0 + text_y);
            } else {
                drawString(x0 + m_primary_name_x, y0 + text_y, 2, weapon_display_name(wip));
            }
            if (wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
                std::snprintf(text, sizeof(text), "%d", sw.primary_bank_ammo[i]);
                // Must come before the width is measured, because the ammo column is right-aligned
                // on the string that is really drawn.
                hud_mono_ones(text, m_font_num);
                drawString(x0 + m_primary_ammo_x - hud_text_width(text), y0 + text_y, text);
            }
        }
        // The first line's background is part of the top piece, so only later lines use up
        // background height. With a top height of 20, an entry height of 10 and three primaries,
        // the entries are drawn at 20 and 30 and the secondary top at 40.
        if (i > 0) {
            bg_y += m_primary_entry_height;
        }
        text_y += m_primary_entry_height;
    }

    // The number just past the last primary line stands for the secondary header here, so a flash
    // aimed at it brightens the header piece.
    if (flashState() == num_primaries) {
        setGaugeColor(HUD_C_BRIGHT);
    }
    if (m_secondary_top[b].first >= 0) {
        drawBitmap(m_secondary_top[b].first, x0 + m_list_x[b], y0 + bg_y);
    }
    // Taken from bg_y before the header's height is added: m_secondary_start_y is measured from
    // the top of the secondary header, not from its end.
    text_y = bg_y + m_secondary_start_y;
    bg_y += m_top_secondary_height;

    const int num_secondaries = std::min(sw.num_secondary_banks, SHIP_BANK_SECONDARIES);
    for (int j = 0; j < num_secondaries; ++j) {
        setGaugeColor(HUD_C_OWN_STATE);
        if (j > 0 && m_secondary_middle[b].first >= 0) {
            drawBitmap(m_secondary_middle[b].first, x0 + m_list_x[b], y0 + bg_y);
        }
        flash_weapon_line(this, &m_gauge_color, num_primaries + j);
        const int wi = sw.secondary_bank_weapons[j];
        if (valid_class(wi)) {
            const weapon_info* wip = &Weapon_info[wi];
            const char* name = weapon_display_name(wip);
            // Only a class without its own display name gets the shortened form; a name set for
            // display is shown as it is.
            if (!wip->wi_flags[Weapon::Info_Flags::Has_display_name] && stricmp_ascii(wip->name, "cluster bomb") == 0) {
                name = "Cluster";
            }
            const int emp_id = j == 0 ? 5 : 4;
            if (j == sw.current_secondary_bank) {
                drawPrintf(x0 + m_secondary_unlinked_x, y0 + text_y, "%c", m_selection_glyph);
                // The second glyph is drawn beside the first, so a double-firing bank shows two
                // marks and a single-firing one shows one.
                if (secondary_doublefire(shipp, wip)) {
                    drawPrintf(x0 + m_secondary_linked_x, y0 + text_y, "%c", m_selection_glyph);
                }
                if (wip->hud_image_index >= 0) {
                    drawBitmap(wip->hud_image_index, x0 + m_secondary_name_x, y0 + text_y);
                } else {
                    drawString(x0 + m_secondary_name_x, y0 + text_y, emp_id, name);
                }
                int digit = 0;
                // An empty bank shows no countdown, as there is nothing left to reload. The stamp
                // minus the present time is the milliseconds left, and it goes negative once the
                // bank is ready, which the helper rejects.
                if (sw.secondary_bank_ammo[j] > 0 && sw.current_secondary_bank >= 0 &&
                    hud_secondary_reload_digit(
                        sw.next_secondary_fire_stamp[sw.current_secondary_bank] - stamp_now(), wip->fire_wait,
                        &digit)) {
                    std::snprintf(text, sizeof(text), "%d", digit);
                    hud_mono_ones(text, m_font_num);
                    drawString(x0 + m_secondary_reload_x, y0 + text_y, text);
                }
            } else {
                drawString(x0 + m_secondary_name_x, y0 + text_y, emp_id, name);
            }
            std::snprintf(text, sizeof(text), "%d", sw.secondary_bank_ammo[j]);
            hud_mono_ones(text, m_font_num);
            drawString(x0 + m_secondary_ammo_x - hud_text_width(text), y0 + text_y, text);
        }
        if (j > 0) {
            bg_y += m_secondary_entry_height;
        }
        text_y += m_secondary_entry_height;
    }
    // With no secondary banks text_y still points at the first secondary row, so the placeholder
    // appears where the first name would have been.
    if (num_secondaries <= 0) {
        drawString(x0 + m_primary_name_x, y0 + text_y, 4, XSTR("<none>", 329));
    }
    // Drawn last because bg_y only now holds the height below the final entry.
    if (m_secondary_bottom[b].first >= 0) {
        drawBitmap(m_secondary_bottom[b].first, x0 + m_list_x[b], y0 + bg_y);
    }
}

// ---- The weapon lists ----

HudGaugeWeaponList::HudGaugeWeaponList(int gauge_object)
    : HudGauge(gauge_object, HUD_WEAPONS_GAUGE, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255)
{
}

// Each piece loads on its own, so a list can be drawn with some of its backgrounds absent.
void HudGaugeWeaponList::setBitmaps(const char* first, const char* entry, const char* last)
{
    hud_load_frames(first, &m_first_background);
    hud_load_frames(entry, &m_entry_background);
    hud_load_frames(last, &m_last_background);
}
void HudGaugeWeaponList::setHeaderText(const char* text)
{
    // A null text becomes an empty header, and one longer than the buffer is cut off.
    std::snprintf(m_header_text, sizeof(m_header_text), "%s", text != nullptr ? text : "");
}
void HudGaugeWeaponList::setSelectionGlyph()
{
    m_selection_glyph = glyph_for_font(m_font_num);
}
void HudGaugeWeaponList::pageIn()
{
    page_in(m_first_background);
    page_in(m_entry_background);
    page_in(m_last_background);
}

HudGaugePrimaryWeapons::HudGaugePrimaryWeapons()
    : HudGaugeWeaponList(54)
{
}

// Column 0 holds the selection glyph, column 1 the icon or name, and column 2 the right edge of
// the ammo count. The secondary list gives the same array other meanings, so column settings
// cannot be swapped between the two.
void HudGaugePrimaryWeapons::render(float /*frametime*/)
{
    ship* shipp = hud_player_ship();
    if (shipp == nullptr) {
        return;
    }
    const ship_weapon_state& sw = shipp->weapons;
    const int x0 = m_position_x;
    const int y0 = m_position_y;
    char text[64];

    setGaugeColor(HUD_C_OWN_STATE);
    if (m_first_background.first >= 0) {
        drawBitmap(m_first_background.first, x0, y0);
    }
    drawString(x0 + m_header_x, y0 + m_header_y, 0, m_header_text);

    int bg_y = m_first_background_height;
    int text_y = m_list_start_y;
    const int num_primaries = std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES);
    for (int i = 0; i < num_primaries; ++i) {
        setGaugeColor(HUD_C_OWN_STATE);
        if (m_entry_background.first >= 0) {
            drawBitmap(m_entry_background.first, x0, y0 + bg_y);
        }
        highlight_primary(this, &m_gauge_color, i);
        // This list marks all banks while primaries are linked, without asking whether a class
        // allows linking, and marks the bank even if its class index is invalid. The combined
        // gauge is stricter on both points.
        if (i == sw.current_primary_bank || primaries_linked(shipp)) {
            drawPrintf(x0 + m_column[0], y0 + text_y, "%c", m_selection_glyph);
        }
        const int wi = sw.primary_bank_weapons[i];
        if (valid_class(wi)) {
            const weapon_info* wip = &Weapon_info[wi];
            if (wip->hud_image_index >= 0) {
                drawBitmap(wip->hud_image_index, x0 + m_column[1], y0 + text_y);
            } else {
                drawPrintf(x0 + m_column[1], y0 + text_y, 2, "%s", weapon_display_name(wip));
            }
            if (wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
                std::snprintf(text, sizeof(text), "%d", sw.primary_bank_ammo[i]);
                hud_mono_ones(text, m_font_num);
                drawString(x0 + m_column[2] - hud_text_width(text), y0 + text_y, text);
            }
        }
        // Each entry here draws its own background, the first one included, so the offset advances
        // on every pass, unlike in the combined gauge.
        bg_y += m_entry_background_height;
        text_y += m_entry_height;
    }
    // An empty list still takes up one row, so the closing piece stays below the placeholder. With
    // a first piece 12 high and entries 9 high, it starts from 21 for no banks and for one bank
    // alike.
    if (num_primaries <= 0) {
        if (m_entry_background.first >= 0) {
            drawBitmap(m_entry_background.first, x0, y0 + bg_y);
        }
        drawString(x0 + m_column[1], y0 + text_y, 1, XSTR("<none>", 329));
        bg_y += m_entry_background_height;
    }
    if (m_last_background.first >= 0) {
        drawBitmap(m_last_background.first, x0, y0 + bg_y + m_last_background_y);
    }
}

HudGaugeSecondaryWeapons::HudGaugeSecondaryWeapons()
    : HudGaugeWeaponList(55)
{
}

// Column 4 holds the selection glyph, 3 the double-fire glyph, 1 the icon or name, 2 the reload
// countdown and 0 the right edge of the ammo count. Icons are used only for the current bank;
// other banks show their names.
void HudGaugeSecondaryWeapons::render(float /*frametime*/)
{
    ship* shipp = hud_player_ship();
    if (shipp == nullptr) {
        return;
    }
    const ship_weapon_state& sw = shipp->weapons;
    const int x0 = m_position_x;
    const int y0 = m_position_y;
    char text[64];

    setGaugeColor(HUD_C_OWN_STATE);
    if (m_first_background.first >= 0) {
        drawBitmap(m_first_background.first, x0, y0);
    }
    drawString(x0 + m_header_x, y0 + m_header_y, 0, m_header_text);

    int bg_y = m_first_background_height;
    int text_y = m_list_start_y;
    // Primaries are not drawn here, but their clamped count is needed to find the flash line of
    // each secondary.
    const int num_primaries = std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES);
    const int num_secondaries = std::min(sw.num_secondary_banks, SHIP_BANK_SECONDARIES);
    for (int j = 0; j < num_secondaries; ++j) {
        setGaugeColor(HUD_C_OWN_STATE);
        if (m_entry_background.first >= 0) {
            drawBitmap(m_entry_background.first, x0, y0 + bg_y);
        }
        flash_weapon_line(this, &m_gauge_color, num_primaries + j);
        const int wi = sw.secondary_bank_weapons[j];
        if (valid_class(wi)) {
            const weapon_info* wip = &Weapon_info[wi];
            const char* name = weapon_display_name(wip);
            const int emp_id = j == 0 ? 5 : 4;
            if (j == sw.current_secondary_bank) {
                drawPrintf(x0 + m_column[4], y0 + text_y, "%c", m_selection_glyph);
                if (secondary_doublefire(shipp, wip)) {
                    drawPrintf(x0 + m_column[3], y0 + text_y, "%c", m_selection_glyph);
                }
                if (wip->hud_image_index >= 0) {
                    drawBitmap(wip->hud_image_index, x0 + m_column[1], y0 + text_y);
                } else {
                    drawString(x0 + m_column[1], y0 + text_y, emp_id, name);
                }
                int digit = 0;
                if (sw.secondary_bank_ammo[j] > 0 && sw.current_secondary_bank >= 0 &&
                    hud_secondary_reload_digit(
                        sw.next_secondary_fire_stamp[sw.current_secondary_bank] - stamp_now(), wip->fire_wait,
                        &digit)) {
                    std::snprintf(text, sizeof(text), "%d", digit);
                    hud_mono_ones(text, m_font_num);
                    drawString(x0 + m_column[2], y0 + text_y, text);
                }
            } else {
                drawString(x0 + m_column[1], y0 + text_y, emp_id, name);
            }
            std::snprintf(text, sizeof(text), "%d", sw.secondary_bank_ammo[j]);
            hud_mono_ones(text, m_font_num);
            drawString(x0 + m_column[0] - hud_text_width(text), y0 + text_y, text);
        }
        bg_y += m_entry_background_height;
        text_y += m_entry_height;
    }
    if (num_secondaries <= 0) {
        if (m_entry_background.first >= 0) {
            drawBitmap(m_entry_background.first, x0, y0 + bg_y);
        }
        drawString(x0 + m_column[1], y0 + text_y, 4, XSTR("<none>", 329));
        bg_y += m_entry_background_height;
    }
    if (m_last_background.first >= 0) {
        drawBitmap(m_last_background.first, x0, y0 + bg_y + m_last_background_y);
    }
}

// ---- Weapon energy ----

HudGaugeWeaponEnergy::HudGaugeWeaponEnergy()
    : HudGauge(29, HUD_WEAPONS_ENERGY, true, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeWeaponEnergy::setBitmaps(const char* name)
{
    if (!hud_load_frames(name, &m_bar)) {
        return;
    }
    // Render reads the frames at offsets 2 and 3, so a shorter animation would make it draw beyond
    // the end. A rejected animation is released first and then forgotten, because resetting m_bar
    // loses the handle.
    if (m_bar.count != 4) {
        report_parse_problem(0,
            "The animation '%s' has %d frames but the energy bar requires 4 frames in the animation! Ignoring "
            "animation...",
            name, m_bar.count);
        bm_release(m_bar.first);
        m_bar = hud_frames();
    }
}
void HudGaugeWeaponEnergy::pageIn()
{
    page_in(m_bar);
}

// Draws a text form of the gauge: an energy bar, then a name and an ammo bar for each ballistic
// primary. Player_ship is used without a null test, so the caller must have made one, as render
// does.
void HudGaugeWeaponEnergy::renderBallisticText()
{
    ship* shipp = Player_ship;
    const ship_weapon_state& sw = shipp->weapons;
    const ship_info& sip = Ship_info[shipp->ship_info_index];
    const int x = m_position_x + 10;
    int y = m_position_y;
    const int w = gr_screen.width == 640 ? 60 : 100;
    const int line = gr_font_height() + 1;

    const int current = sw.current_primary_bank;
    // The label is brightened only when the selected primary consumes energy.
    if (current >= 0 && current < SHIP_BANK_PRIMARIES && valid_class(sw.primary_bank_weapons[current]) &&
        Weapon_info[sw.primary_bank_weapons[current]].energy_consumed > 0.0f) {
        hud_color_alpha(&m_gauge_color, 220, 255);
    }
    drawString(x, y, XSTR("Energy", 1616));
    y += line;
    hud_color_alpha(&m_gauge_color, 80, 130);
    drawRect(x, y, w, 10);
    // The cast drops the fraction: 50 of 80 energy on a 60 wide bar gives 37.5 and fills 37. A
    // class without weapon energy gets an empty bar instead of a division by zero.
    const int fill = sip.max_weapon_energy > 0.0f
                         ? static_cast<int>(shipp->weapon_energy / sip.max_weapon_energy * static_cast<float>(w))
                         : 0;
    if (fill > 0) {
        hud_color_alpha(&m_gauge_color, 220, 255);
        for (int k = 0; k < 10; ++k) {
            drawGradientLine(x, y + k, x + fill, y + k);
        }
    }
    y += 12;

    for (int i = 0; i < std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES); ++i) {
        const int wi = sw.primary_bank_weapons[i];
        // Skipped banks take no vertical space, so the ballistic entries stay packed together.
        if (!valid_class(wi) || !Weapon_info[wi].wi_flags[Weapon::Info_Flags::Ballistic]) {
            continue;
        }
        if (i == current || primaries_linked(shipp)) {
            hud_color_alpha(&m_gauge_color, 220, 255);
        } else {
            hud_color_alpha(&m_gauge_color, 120, 190);
        }
        char name[NAME_LENGTH];
        // The name is copied so that it can be shortened for the narrow layout without touching
        // the weapon class.
        std::snprintf(name, sizeof(name), "%s", weapon_display_name(&Weapon_info[wi]));
        if (gr_screen.width == 640) {
            font_truncate_to_width(name, sizeof(name), 55);
        }
        drawString(x, y, name);
        y += line;
        hud_color_alpha(&m_gauge_color, 80, 130);
        drawRect(x, y, w, 10);
        hud_color_alpha(&m_gauge_color, 120, 190);
        // A bank that started with no ammo keeps its empty frame, which also avoids dividing by
        // zero. Otherwise the fill is scaled to the frame less 2 pixels on each side: 30 of 40
        // rounds in a 60 wide frame gives 42.
        if (sw.primary_bank_start_ammo[i] > 0) {
            const int ammo_w = static_cast<int>(static_cast<float>(sw.primary_bank_ammo[i]) /
                                                static_cast<float>(sw.primary_bank_start_ammo[i]) *
                                                static_cast<float>(w - 4));
            if (ammo_w > 0) {
                drawRect(x + 2, y + 2, ammo_w, 6);
            }
        }
        y += 12;
    }
}

// Reduces energy or ammo to a fraction, converts that to a number of spent rows, and draws text,
// gun names and finally the two-part bar from it.
void HudGaugeWeaponEnergy::render(float /*frametime*/)
{
    ship* shipp = Player_ship;
    if (shipp == nullptr) {
        return;
    }
    const ship_weapon_state& sw = shipp->weapons;
    const int num_primaries = std::min(sw.num_primary_banks, SHIP_BANK_PRIMARIES);

    // One ballistic primary is enough to replace the whole gauge with the text form. This comes
    // before the bitmap test, so the text form works without an animation.
    if (Cmdline_ballistic_gauge) {
        for (int i = 0; i < num_primaries; ++i) {
            const int wi = sw.primary_bank_weapons[i];
            if (valid_class(wi) && Weapon_info[wi].wi_flags[Weapon::Info_Flags::Ballistic]) {
                renderBallisticText();
                return;
            }
        }
    }
    if (m_bar.first < 0 || num_primaries <= 0) {
        return;
    }

    const int current = sw.current_primary_bank;
    float fraction = 0.0f;
    int count = 0;
    if (m_show_ballistic_ammo) {
        int max = 0;
        // Linked guns are shown as one pool of ballistic rounds: banks at 30 of 40 and 10 of 40
        // give 40 of 80, a fraction of 0.5. Banks without ballistic weapons are left out of the
        // sum.
        if (primaries_linked(shipp)) {
            for (int i = 0; i < num_primaries; ++i) {
                const int wi = sw.primary_bank_weapons[i];
                if (valid_class(wi) && Weapon_info[wi].wi_flags[Weapon::Info_Flags::Ballistic]) {
                    count += sw.primary_bank_ammo[i];
                    max += sw.primary_bank_start_ammo[i];
                }
            }
        } else if (current >= 0 && current < SHIP_BANK_PRIMARIES) {
            count = sw.primary_bank_ammo[current];
            max = sw.primary_bank_start_ammo[current];
        }
        // With no ammo capacity the bar is shown full, which avoids the division and keeps the
        // low-ammo red away from guns that use no ammo.
        fraction = max < 1 ? 1.0f : static_cast<float>(count) / static_cast<float>(max);
    } else {
        const float max = Ship_info[shipp->ship_info_index].max_weapon_energy;
        // A ship with practically no weapon energy gets no gauge at all, and the division below
        // never sees a zero.
        if (max <= 0.01f) {
            return;
        }
        fraction = std::min(1.0f, shipp->weapon_energy / max);
    }

    // Counts the rows, from the top, that are spent. A fraction of 0.25 with a clip height of 60
    // gives 45.
    const int clip = static_cast<int>(std::lround((1.0f - fraction) * static_cast<float>(m_clip_height)));

    // In energy mode the percentage stays hidden above 30 percent unless it is set to show always;
    // in ammo mode the count is always shown. Below 10 percent the text turns red.
    if (fraction <= 0.3f || m_show_ballistic_ammo || m_always_show_text) {
        if (fraction < 0.1f) {
            gr_set_current_color(&Color_bright_red);
        } else {
            setGaugeColor(HUD_C_OWN_STATE);
        }
        char text[64];
        if (m_show_ballistic_ammo) {
            std::snprintf(text, sizeof(text), "%d", count);
        } else {
            std::snprintf(text, sizeof(text), XSTR("%d%%", 326), static_cast<int>(std::lround(fraction * 100.0f)));
        }
        hud_mono_ones(text, m_font_num);
        // When the text follows the bar it moves down by the spent rows, staying level with the
        // boundary between the two parts.
        const int y = m_position_y + m_text_y + (m_text_follows ? clip : 0);
        drawString(hud_align_x(m_position_x + m_text_x, m_text_alignment, text), y, text);
    }

    // Undoes the red that the text may have set, before the gun names and the bar are drawn.
    setGaugeColor(HUD_C_OWN_STATE);
    if (m_armed_guns_list) {
        auto draw_gun = [&](int bank, int row) {
            const int wi = sw.primary_bank_weapons[bank];
            if (!valid_class(wi)) {
                return;
            }
            const char* name = weapon_display_name(&Weapon_info[wi]);
            drawString(hud_align_x(m_position_x + m_armed_guns_x, m_armed_guns_alignment, name),
                m_position_y + m_armed_guns_y + row * m_armed_guns_entry_height, name);
        };
        // Linked guns each take the row of their bank number, while a single selected gun is put
        // on row 0 whatever its bank.
        if (primaries_linked(shipp)) {
            for (int i = 0; i < num_primaries; ++i) {
                draw_gun(i, i);
            }
        } else if (current >= 0 && current < num_primaries) {
            draw_gun(current, 0);
        }
    }

    // A single primary in its bright phase lights the whole bar, so the loop can stop at the first
    // one found.
    for (int i = 0; i < num_primaries; ++i) {
        if ((Weapon_flash_bright_mask & (1 << i)) != 0 && !stamp_passed(Weapon_flash_stamps[i])) {
            setGaugeColor(HUD_C_BRIGHT);
            break;
        }
    }

    int w = 0, h = 0;
    // If the size cannot be read, zero is used for both dimensions in place of unset values.
    if (bm_get_info(m_bar.first + 2, &w, &h) < 0) {
        w = h = 0;
    }
    // The third frame supplies the spent rows at the top and the fourth the remainder, both at
    // their own place in the image so that they join without a shift. With 45 spent rows, the
    // third frame covers rows 0 to 44 and the fourth starts at row 45.
    if (clip > 0) {
        drawBitmapRegion(m_bar.first + 2, m_position_x, m_position_y, w, clip, 0, 0);
    }
    if (m_clip_height >= clip) {
        drawBitmapRegion(m_bar.first + 3, m_position_x, m_position_y + clip, w, h - clip, 0, clip);
    }
}

// ---- Warhead count ----

HudGaugeWarheadCount::HudGaugeWarheadCount()
    : HudGauge(52, HUD_WEAPONS_GAUGE, false, false, VM_EXTERNAL_CAMERA_LOCKED_VIEWS, 255, 255, 255)
{
}

void HudGaugeWarheadCount::setBitmap(const char* name)
{
    hud_load_frames(name, &m_icon);
}
void HudGaugeWarheadCount::pageIn()
{
    page_in(m_icon);
}

// Shows the current secondary bank's ammo as one icon per warhead, or as a number when there are
// too many for icons.
void HudGaugeWarheadCount::render(float /*frametime*/)
{
    ship* shipp = hud_player_ship();
    if (shipp == nullptr) {
        return;
    }
    const ship_weapon_state& sw = shipp->weapons;
    const int bank = sw.current_secondary_bank;
    // The index is checked before the ammo is read through it. An empty bank draws nothing, not
    // even the weapon's name.
    if (sw.num_secondary_banks <= 0 || bank < 0 || bank >= SHIP_BANK_SECONDARIES || sw.secondary_bank_ammo[bank] <= 0) {
        return;
    }
    const int ammo = sw.secondary_bank_ammo[bank];
    setGaugeColor(HUD_C_OWN_STATE);
    const int wi = sw.secondary_bank_weapons[bank];
    if (valid_class(wi) && m_name_alignment != 0) {
        const char* name = weapon_display_name(&Weapon_info[wi]);
        drawString(hud_align_x(m_position_x + m_name_x, m_name_alignment, name), m_position_y + m_name_y, name);
    }
    setGaugeColor(HUD_C_BRIGHT);
    // The limit itself still uses icons: with m_max_icons at 8, eight warheads give eight icons
    // and nine give the number. This branch returns before the icon test, so the number does not
    // depend on the bitmap.
    if (ammo > m_max_icons) {
        char text[32];
        std::snprintf(text, sizeof(text), "%d", ammo);
        hud_mono_ones(text, m_font_num);
        if (m_name_alignment != 0) {
            drawString(hud_align_x(m_position_x + m_count_x, m_name_alignment, text), m_position_y + m_count_y, text);
        }
        return;
    }
    if (m_icon.first < 0) {
        return;
    }
    // The sign sets the direction in which a row grows: leftwards for alignment 2, rightwards for
    // 1.
    const int step = m_name_alignment == 2 ? -m_icon_w : (m_name_alignment == 1 ? m_icon_w : 0);
    for (int k = 0; k < ammo; ++k) {
        int column = k;
        int row = 0;
        // Without a column limit all icons stay in one row, and the test also prevents a division
        // by zero. With four columns, the sixth icon (k = 5) lands in column 1 of row 1.
        if (m_max_columns > 0) {
            column = k % m_max_columns;
            row = k / m_max_columns;
        }
        drawBitmap(m_icon.first, m_position_x + m_count_x + step * column, m_position_y + m_count_y + m_icon_h * row);
    }
}

// ---- Countermeasures ----

HudGaugeCmeasures::HudGaugeCmeasures()
    : HudGauge(8, HUD_CMEASURE_GAUGE, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeCmeasures::setBitmaps(const char* name)
{
    hud_load_frames(name, &m_background);
}
void HudGaugeCmeasures::pageIn()
{
    page_in(m_background);
}

void HudGaugeCmeasures::render(float /*frametime*/)
{
    // The background is required here: without it the label and the count are not drawn either.
    if (m_background.first < 0 || Player_ship == nullptr) {
        return;
    }
    const ship_info& sip = Ship_info[Player_ship->ship_info_index];
    // A ship class with a negative countermeasure type or count shows no gauge. A count of 0
    // passes and still draws it.
    if (sip.countermeasure_type < 0 || sip.countermeasure_count < 0) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    drawBitmap(m_background.first, m_position_x, m_position_y);
    drawString(m_position_x + m_text_x, m_position_y + m_text_y, XSTR("cm.", 327));
    char text[32];
    // Pads to two digits, so 7 is shown as 07 and the value keeps its place in the column.
    std::snprintf(text, sizeof(text), "%02d", Player_ship->countermeasures_left);
    hud_mono_ones(text, m_font_num);
    drawString(m_position_x + m_value_x, m_position_y + m_value_y, text);
}
