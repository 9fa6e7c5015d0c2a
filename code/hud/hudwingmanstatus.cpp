/*
 * Keeps a table of wing slots shared by the wingman gauges and draws it as one group of dots per
 * wing. The free functions write statuses and flash end times into global tables, and
 * hud_wingman_assign_slot gives a ship the wing and position numbers that index them. In each
 * render the wings in use are counted, drawBackground fixes the origin, and drawDots then places
 * dots and names relative to it, so that order must stay. Flash end times are global, but blink
 * timers and phases belong to the single gauge and are started by initialize.
 */
#include "hud/hudwingmanstatus.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "network/multi.h"
#include "parse/string_utils.h"
#include "ship/ship_instance.h"

#include <cctype>
#include <cmath>
#include <cstring>

wingman_wing_status Wingman_status[HUD_WINGMAN_STATUS_WINGS];
// Flat table indexed by wing * HUD_WINGMAN_STATUS_SHIPS + position. The idle value is 1 and not 0,
// because slotFlashBright takes 0 as a flash without an end.
stamp Wingman_flash_end[HUD_WINGMAN_STATUS_WINGS * HUD_WINGMAN_STATUS_SHIPS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

// With a 200 ms interval, a flash of 1400 ms spans seven blink intervals.
constexpr int Wingman_flash_ms = 1400;
constexpr int Wingman_flash_interval_ms = 200;
constexpr int Team_game_mask = 6;

// Checks the range again after the assertions, so callers still get false for a bad slot if a
// build continues past them.
bool slot_valid(int wing_index, int wing_pos)
{
    Assertion(wing_index >= 0 && wing_index < HUD_WINGMAN_STATUS_WINGS,
        "wing_index >= 0 && wing_index < MAX_SQUADRON_WINGS");
    Assertion(wing_pos >= 0 && wing_pos < HUD_WINGMAN_STATUS_SHIPS, "wing_pos >= 0 && wing_pos < MAX_SHIPS_PER_WING");
    return wing_index >= 0 && wing_index < HUD_WINGMAN_STATUS_WINGS && wing_pos >= 0 &&
           wing_pos < HUD_WINGMAN_STATUS_SHIPS;
}

// Writes the status alone and leaves used as it is. A wing whose used is not positive stays hidden
// in render, whatever its statuses say.
void set_status(int wing_index, int wing_pos, int status)
{
    if (slot_valid(wing_index, wing_pos)) {
        Wingman_status[wing_index].status[wing_pos] = status;
    }
}

// The wing's index in the squadron list of this game, -1 when not listed.
int squadron_index(const char* wing_name)
{
    // Either bit of the mask is enough. In such a game only the team list is searched, so a name
    // found just in the squadron list gives -1.
    if ((Game_mode & GM_MULTIPLAYER) != 0 && (Netgame.type_flags & Team_game_mask) != 0) {
        for (int i = 0; i < MAX_TVT_WINGS; ++i) {
            if (stricmp_ascii(Team_vs_team_wing_names[i], wing_name) == 0) {
                return i;
            }
        }
        return -1;
    }
    for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
        if (stricmp_ascii(Squadron_wing_name_list[i], wing_name) == 0) {
            return i;
        }
    }
    return -1;
}

int load_animation(const char* fname, int* count)
{
    // A null name means that the piece is not wanted: no warning, and *count is not written. A
    // failed load does warn, but gives the same -1, so drawing code has one case to test.
    if (fname == nullptr) {
        return -1;
    }
    const int handle = bm_load_animation(fname, count);
    if (handle < 0) {
        report_warning(LOCATION, "Error loading %s\n", fname);
        return -1;
    }
    return handle;
}

} // namespace

void hud_wingman_status_set_alive(int wing_index, int wing_pos)
{
    set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_ALIVE);
}

void hud_wingman_status_set_dead(int wing_index, int wing_pos)
{
    set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_DEAD);
}

void hud_wingman_status_set_departed(int wing_index, int wing_pos)
{
    set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_NOT_HERE);
}

// Unlike the other setters, this one recomputes used, since clearing the last occupied slot must
// take the whole wing off the gauge. With statuses left in two other slots, used stays 1.
void hud_wingman_status_set_none(int wing_index, int wing_pos)
{
    if (!slot_valid(wing_index, wing_pos)) {
        return;
    }
    wingman_wing_status& w = Wingman_status[wing_index];
    w.status[wing_pos] = HUD_WINGMAN_STATUS_NONE;
    w.used = 0;
    for (int status : w.status) {
        if (status != HUD_WINGMAN_STATUS_NONE) {
            w.used = 1;
            break;
        }
    }
}

// A second call during a flash replaces the end time, so the flash is prolonged from now and does
// not add up.
void hud_wingman_status_start_flash(int wing_index, int wing_pos)
{
    if (slot_valid(wing_index, wing_pos)) {
        Wingman_flash_end[wing_index * HUD_WINGMAN_STATUS_SHIPS + wing_pos] = stamp_from_now(Wingman_flash_ms);
    }
}

void hud_wingman_status_reset()
{
    for (wingman_wing_status& w : Wingman_status) {
        w = wingman_wing_status{};
    }
    for (stamp& s : Wingman_flash_end) {
        s = 1;
    }
}

// Gives a ship its wing and position on the gauge. A ship of the first wave with a parse object
// takes the position stored there; otherwise it gets the lowest position not held by another ship
// of the wing. If the wing is not listed, the ship is left untouched.
void hud_wingman_assign_slot(const wing* wingp, ship* shipp, const parse_object* pobjp)
{
    Assertion(wingp != nullptr && wingp->name[0] != '\0', "NULL wing_name passed to ship_squadron_wing_lookup");
    if (wingp == nullptr || shipp == nullptr) {
        return;
    }
    const int index = squadron_index(wingp->name);
    if (index < 0) {
        return;
    }
    shipp->wingman_status_wing = static_cast<sbyte>(index);
    if (wingp->current_wave == 1 && pobjp != nullptr) {
        shipp->wingman_status_position = static_cast<sbyte>(pobjp->pos_in_wing);
        return;
    }
    // Bit mask of held positions. With other ships at 0 and 2 it becomes 1 | 4 = 5, and the search
    // below picks 1.
    int taken = 0;
    for (int i = 0; i < wingp->current_count && i < MAX_SHIPS_PER_WING; ++i) {
        const int shipnum = wingp->ship_index[i];
        // The ship itself is skipped, so a position it already holds does not count as taken.
        if (shipnum < 0 || shipnum >= MAX_SHIPS || &Ships[shipnum] == shipp) {
            continue;
        }
        const int pos = Ships[shipnum].wingman_status_position;
        if (pos >= 0 && pos < HUD_WINGMAN_STATUS_SHIPS) {
            taken |= 1 << pos;
        }
    }
    // If no position is free, the loop ends without a write: the ship keeps its former position,
    // though its wing index has already been set.
    for (int pos = 0; pos < HUD_WINGMAN_STATUS_SHIPS; ++pos) {
        if ((taken & (1 << pos)) == 0) {
            shipp->wingman_status_position = static_cast<sbyte>(pos);
            return;
        }
    }
}

// Writes up to three lower-case letters and a terminator, so out needs room for 4 chars: "Alpha"
// becomes "alp". A bad index yields an empty string.
void hud_wingman_wing_abbreviation(int wing_index, char* out)
{
    out[0] = '\0';
    if (wing_index < 0 || wing_index >= MAX_SQUADRON_WINGS) {
        return;
    }
    int i = 0;
    for (; i < 3 && Squadron_wing_name_list[wing_index][i] != '\0'; ++i) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a signed char can hold.
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(Squadron_wing_name_list[wing_index][i])));
    }
    out[i] = '\0';
}

// Two wings or more are enough by themselves. With a single wing at least two slots must be
// filled, dead and departed ships included, so a lone ship does not bring up the gauge.
bool hud_wingman_status_worth_drawing(int num_wings)
{
    if (num_wings <= 0) {
        return false;
    }
    if (num_wings >= 2) {
        return true;
    }
    int slots = 0;
    for (const wingman_wing_status& w : Wingman_status) {
        if (w.used <= 0) {
            continue;
        }
        for (int status : w.status) {
            if (status != HUD_WINGMAN_STATUS_NONE) {
                ++slots;
            }
        }
    }
    return slots >= 2;
}

// ---- The gauge ----

HudGaugeWingmanStatus::HudGaugeWingmanStatus()
    : HudGauge(5, HUD_WINGMEN_STATUS, false, false, VM_EXTERNAL_AND_OTHER_SHIP_VIEWS, 255, 255, 255)
{
}

void HudGaugeWingmanStatus::setBitmaps(
    const char* fname_left, const char* fname_middle, const char* fname_right, const char* fname_dots)
{
    m_left_frame = load_animation(fname_left, &m_left_count);
    m_middle_frame = load_animation(fname_middle, &m_middle_count);
    m_right_frame = load_animation(fname_right, &m_right_count);
    m_dots_frame = load_animation(fname_dots, &m_dots_count);
}

void HudGaugeWingmanStatus::setHeaderOffsets(int x, int y)
{
    m_header_x = x;
    m_header_y = y;
}

void HudGaugeWingmanStatus::setFixedHeaderPosition(bool fixed)
{
    m_fixed_header = fixed;
}

// Despite the name, this is the height of the first piece when the gauge grows down:
// drawBackground then adds it to y.
void HudGaugeWingmanStatus::setLeftBgWidth(int w)
{
    m_left_bg_w = w;
}

// The step from one wing to the next, along x or, in GROW_DOWN, along y.
void HudGaugeWingmanStatus::setEntryWidth(int w)
{
    m_entry_w = w;
}

void HudGaugeWingmanStatus::setRightBgOffset(int offset)
{
    m_right_bg_offset = offset;
}

void HudGaugeWingmanStatus::setSingleWingOffsets(int x, int y)
{
    m_single_x = x;
    m_single_y = y;
}

void HudGaugeWingmanStatus::setMultipleWingOffsets(int x, int y)
{
    m_multiple_x = x;
    m_multiple_y = y;
}

void HudGaugeWingmanStatus::setWingNameOffsets(int x, int y)
{
    m_wing_name_x = x;
    m_wing_name_y = y;
}

void HudGaugeWingmanStatus::setDotOffsets(const int x[HUD_WINGMAN_STATUS_SHIPS], const int y[HUD_WINGMAN_STATUS_SHIPS])
{
    for (int i = 0; i < HUD_WINGMAN_STATUS_SHIPS; ++i) {
        m_dot_x[i] = x[i];
        m_dot_y[i] = y[i];
    }
}

void HudGaugeWingmanStatus::setGrowMode(int mode)
{
    m_grow_mode = mode;
}

// Sets the blink timers to now, so the first bright check of a flash can toggle at once, and
// clears the phase bits of the slots.
void HudGaugeWingmanStatus::resetFlash()
{
    for (stamp& s : m_next_flash) {
        s = stamp_from_now(0);
    }
    m_flash_phase = 0;
}

void HudGaugeWingmanStatus::initialize()
{
    resetFlash();
    HudGauge::initialize();
}

// Tells whether a slot is in the bright half of its blink, and also advances that blink: once the
// interval is over, it sets the next toggle time and flips the slot's bit. The result therefore
// depends on being called each frame. After the end of the flash it returns false, whatever the
// phase bit holds.
bool HudGaugeWingmanStatus::slotFlashBright(int wing_index, int wing_pos)
{
    if (!slot_valid(wing_index, wing_pos)) {
        return false;
    }
    const int i = wing_index * HUD_WINGMAN_STATUS_SHIPS + wing_pos;
    if (Wingman_flash_end[i] != 0 && stamp_passed(Wingman_flash_end[i])) {
        return false;
    }
    if (m_next_flash[i] != 0 && stamp_passed(m_next_flash[i])) {
        m_next_flash[i] = stamp_from_now(Wingman_flash_interval_ms);
        // One bit per slot in an int shift, so wings times ships must stay within the bits of an
        // int.
        m_flash_phase ^= 1 << i;
    }
    return (m_flash_phase & (1 << i)) != 0;
}

void HudGaugeWingmanStatus::render(float /*frametime*/)
{
    int num_wings = 0;
    for (const wingman_wing_status& w : Wingman_status) {
        if (w.used > 0 && w.ignore == 0) {
            ++num_wings;
        }
    }
    if (num_wings == 0 || !hud_wingman_status_worth_drawing(num_wings)) {
        return;
    }
    setGaugeColor(HUD_C_OWN_STATE);
    drawBackground(num_wings);
    int draw_position = 0;
    for (int w = 0; w < HUD_WINGMAN_STATUS_WINGS; ++w) {
        if (Wingman_status[w].used > 0 && Wingman_status[w].ignore != 1) {
            // The position advances only for wings that are drawn, so a skipped wing leaves no gap
            // in the row.
            drawDots(w, draw_position++, num_wings);
        }
    }
}

void HudGaugeWingmanStatus::drawBackground(int num_wings)
{
    m_origin_x = m_position_x;
    m_origin_y = m_position_y;
    // Moves the origin left so that the right end stays in place. With 4 wings and an entry width
    // of 35 it moves by 2 * 35 = 70; one or two wings need no shift.
    if (m_grow_mode == GROW_LEFT && num_wings > 2) {
        m_origin_x -= (num_wings - 2) * m_entry_w;
    }
    if (m_left_frame >= 0) {
        drawBitmap(m_left_frame, m_origin_x, m_origin_y);
    }
    const char* header = XSTR("wingmen", 352);
    // A fixed header is placed from the configured position and ignores the shift made for
    // GROW_LEFT.
    if (m_fixed_header) {
        drawString(m_position_x + m_header_x, m_position_y + m_header_y, header);
    } else {
        drawString(m_origin_x + m_header_x, m_origin_y + m_header_y, header);
    }

    int x = 0;
    int y = 0;
    if (m_grow_mode == GROW_DOWN) {
        x = m_origin_x;
        // Growing down, each wing has its own middle piece, the first included. With a first
        // height of 20, an entry step of 30 and 3 wings they lie at 20, 50 and 80, and the last
        // piece at 110 plus its offset.
        y = m_origin_y + m_left_bg_w;
        for (int i = 0; i < num_wings; ++i) {
            if (m_middle_frame >= 0) {
                drawBitmap(m_middle_frame, x, y);
            }
            y += m_entry_w;
        }
        y += m_right_bg_offset;
    } else {
        // Sideways, only wings beyond the second add a middle piece. With a left width of 40, an
        // entry width of 35 and 4 wings, loaded middle pieces lie at 40 and 75, and the right
        // piece at 110 plus its offset.
        x = m_origin_x + m_left_bg_w;
        y = m_origin_y;
        if (num_wings > 2 && m_middle_frame > 0) {
            for (int i = 0; i < num_wings - 2; ++i) {
                drawBitmap(m_middle_frame, x, y);
                x += m_entry_w;
            }
        }
        x += m_right_bg_offset;
    }
    if (m_right_frame >= 0) {
        drawBitmap(m_right_frame, x, y);
    }
}

void HudGaugeWingmanStatus::drawDots(int wing_index, int draw_position, int num_wings)
{
    if (m_dots_frame < 0 || wing_index < 0 || wing_index >= HUD_WINGMAN_STATUS_WINGS) {
        return;
    }
    int base_x = 0;
    int base_y = 0;
    // A single wing has its own offsets, measured from the configured position and not from the
    // drawing origin.
    if (num_wings == 1) {
        base_x = m_position_x + m_single_x;
        base_y = m_position_y + m_single_y;
    } else if (m_grow_mode == GROW_DOWN) {
        base_x = m_origin_x + m_multiple_x;
        base_y = m_origin_y + m_multiple_y + draw_position * m_entry_w;
    } else {
        // The offset refers to the second wing drawn: with m_multiple_x 60 and an entry width of
        // 35, positions 0, 1 and 2 come to 25, 60 and 95.
        base_x = m_origin_x + m_multiple_x + (draw_position - 1) * m_entry_w;
        base_y = m_origin_y + m_multiple_y;
    }

    const wingman_wing_status& w = Wingman_status[wing_index];
    for (int pos = 0; pos < HUD_WINGMAN_STATUS_SHIPS; ++pos) {
        const bool bright = slotFlashBright(wing_index, pos);
        int frame = 0;
        switch (w.status[pos]) {
        case HUD_WINGMAN_STATUS_ALIVE:
            frame = 0;
            // A hull of exactly one half already counts as damaged and shows red.
            if (w.hull[pos] > 0.5f) {
                setGaugeColor(bright ? HUD_C_BRIGHT : HUD_C_NORMAL);
            } else {
                gr_set_current_color(bright ? &Color_bright_red : &Color_red);
            }
            break;
        // Dead and departed ships share frame 1 and differ only by colour; a dead one stays plain
        // red even while its slot flashes.
        case HUD_WINGMAN_STATUS_DEAD:
            frame = 1;
            gr_set_current_color(&Color_red);
            break;
        case HUD_WINGMAN_STATUS_NOT_HERE:
            frame = 1;
            setGaugeColor(bright ? HUD_C_BRIGHT : HUD_C_NORMAL);
            break;
        default:
            // An empty slot draws nothing; continue leaves the switch and goes on to the next
            // position.
            continue;
        }
        drawBitmap(m_dots_frame + frame, base_x + m_dot_x[pos], base_y + m_dot_y[pos]);
    }

    // The dots leave their own colour set, so the gauge colour has to be restored before the name
    // is drawn.
    setGaugeColor(HUD_C_OWN_STATE);
    char abbrev[4] = {};
    hud_wingman_wing_abbreviation(wing_index, abbrev);
    // Assumed text width when there is no current font to measure with.
    int width = 16;
    if (font::FontManager::getCurrentFont() != nullptr) {
        float fw = 0.0f;
        float fh = 0.0f;
        font::FontManager::getCurrentFont()->getStringSize(abbrev, static_cast<int>(std::strlen(abbrev)), 0, &fw, &fh);
        width = static_cast<int>(std::ceil(fw));
    }
    // Centres the name on its offset. A measured 14.2 is rounded up to 15, and half of that, 7.5,
    // is rounded to 8.
    const int half = static_cast<int>(std::lround(width / 2.0));
    drawString(base_x + m_wing_name_x - half, base_y + m_wing_name_y, abbrev);
}

void HudGaugeWingmanStatus::pageIn()
{
    // Both arrays must list the pieces in the same order, since one index pairs a handle with its
    // frame count.
    const int frames[] = {m_left_frame, m_middle_frame, m_right_frame, m_dots_frame};
    const int counts[] = {m_left_count, m_middle_count, m_right_count, m_dots_count};
    for (int i = 0; i < 4; ++i) {
        if (frames[i] >= 0) {
            bm_page_in_frames(frames[i], counts[i]);
        }
    }
}
