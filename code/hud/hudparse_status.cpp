// The loaders of the message gauges, the status read-outs, the shield icons
// and the energy transfer bars: built-in placement, own keys, filing.
#include "cfile/cfile.h"
#include "graphics/software/FontManager.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudparse_local.h"
#include "hud/hudshield.h"
#include "hud/hudsquadmsg.h"
#include "hud/hudstatus.h"
#include "hud/hudwingmanstatus.h"
#include "localization/localize.h"
#include "mission/missiontraining.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"

#include <climits>
#include <cstring>

namespace hudparse {

namespace {

// Loads a gauge class that has no keys of its own: the built-in placement goes into the settings,
// the common keys are read over it, and the gauge is filed at once. A class that gains its own key
// needs a separate loader, because nothing here is read between construction and filing.
template <class T>
void load_placed(gauge_load_settings* settings, float ox, float oy, int lx, int ly, int hx, int hy, bool slew = false)
{
    // The placement has to be in the settings before hud_gauge_load_common, because that one call
    // both reads the entry's common keys and applies the resulting settings to the new gauge. A
    // placement set later would not reach the gauge.
    place(settings, ox, oy, lx, ly, hx, hy, slew);
    auto gauge = hud_gauge_load_common<T>(settings);
    // The move gives the gauge up, so the pointer is empty afterwards. Setters have to run before
    // this call, for that reason and because the copies for named ship classes are taken from the
    // gauge as it stands when it is filed.
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// The bar letter by language: default, German, French.
char letter(char normal, char german, char french)
{
    // German is tested first, so it wins if both flags are set. letter('E', 'A', 'M') gives A when
    // Lang_is_german is set, M when Lang_is_french is set, and E otherwise.
    return Lang_is_german ? german : Lang_is_french ? french : normal;
}

// Does the work shared by the four energy bar loaders and returns the gauge unfiled, since the
// caller still has to set its letter or letters. A null gauge_offset means the gauge has a single
// bar, and the spacing key is then not tried. Otherwise the pointer carries the default in and the
// entry's value out.
template <class T>
std::unique_ptr<T> load_ets_common(gauge_load_settings* settings, int lx, int hx, int* gauge_offset)
{
    // The callers choose just the x offsets. The y offsets of -100 and -120 are the same for every
    // bar, so the separate bars stand at one height unless an entry moves them.
    place(settings, 1.0f, 1.0f, lx, -100, hx, -120, false);
    auto gauge = hud_gauge_load_common<T>(settings);
    char filename[MAX_FILENAME_LEN];
    // The buffer must hold its default before the key is tried: an absent key leaves it untouched,
    // and the setter below uses whatever it contains. The other file names with defaults in these
    // loaders follow the same pattern.
    copy_name(filename, "energy1");
    int clip = 41, letter_x = 2, letter_y = 42, top_x = 0, top_y = 0, bottom_x = 0, bottom_y = 50;
    // Each key is tried once, at the current parse position, so the order of these reads is also
    // the order in which an entry has to list its keys. Moving a read changes which table entries
    // are understood, here and in the other loaders.
    read_file_key("Filename:", filename);
    read_int_key("Foreground Clip Height:", &clip);
    read_pair_key("Letter Offsets:", &letter_x, &letter_y);
    read_pair_key("Top Offsets:", &top_x, &top_y);
    read_pair_key("Bottom Offsets:", &bottom_x, &bottom_y);
    if (gauge_offset != nullptr) {
        // Overwrites the caller's default spacing in place. The retail loader works out its bar
        // positions from this variable after the call returns.
        read_int_key("Gauge Offset:", gauge_offset);
    }
    gauge->setBarBitmap(filename);
    gauge->setBarHeight(clip);
    gauge->setLetterOffsets(letter_x, letter_y);
    gauge->setTopOffsets(top_x, top_y);
    gauge->setBottomOffsets(bottom_x, bottom_y);
    return gauge;
}

void load_messages_gauge(gauge_load_settings* settings)
{
    place(settings, 0.0f, 0.0f, 8, 5, 8, 5, false);
    auto gauge = hud_gauge_load_common<HudGaugeMessages>(settings);
    // The default width leaves 20 pixels of the layout free at either resolution: 640 - 620 and
    // 1024 - 1004. The other defaults do not depend on the resolution.
    int lines = 3, width = by_res(620, 1004), height = 9, life = 14000, scroll = 30, step = 3;
    // Hiding is the default here, so an entry that wants the messages to stay visible beside the
    // comms menu has to say so with the key.
    bool hidden = true;
    read_int_key("Max Lines:", &lines);
    read_int_key("Max Width:", &width);
    read_int_key("Line Height:", &height);
    read_int_key("Total Lifetime:", &life);
    read_int_key("Scroll Time:", &scroll);
    read_int_key("Step Size:", &step);
    read_bool_key("Hidden By Comms Menu:", &hidden);
    gauge->setMaxLines(lines);
    gauge->setMaxWidth(width);
    gauge->setLineHeight(height);
    gauge->setTotalLife(life);
    gauge->setScrollTime(scroll);
    gauge->setStepSize(step);
    gauge->setHiddenByCommsMenu(hidden);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

// Uses read_common_keys and apply_common_keys directly instead of hud_gauge_load_common, because
// the default position depends on whether the entry gave one. The coordinates must be settled
// between reading the keys and applying them to the gauge.
void load_fixed_messages_gauge(gauge_load_settings* settings)
{
    // The line height of font 0 sets the default y position below. With no fonts loaded it stays
    // 0, which avoids asking for a font that does not exist and puts the default at y = 5. The
    // cast drops any fraction, so a height of 9.8 counts as 9.
    int h = 0;
    if (font::FontManager::fontCount() > 0) {
        font::FontManager::setCurrentFontByIndex(0);
        h = static_cast<int>(font::FontManager::getFont(0)->getHeight());
    }
    // INT_MIN marks both coordinates as not given. It serves as a marker because no real screen
    // position comes near it, whereas 0 or a small negative number could be a genuine choice.
    settings->coords_x = INT_MIN;
    settings->coords_y = INT_MIN;
    settings->use_coords = true;
    hudparse::common_keys keys;
    read_common_keys(settings, &keys);
    bool centre = false;
    // Both markers still being in place means that the entry did not position the gauge. The text
    // then goes to the middle of the base width, three font lines and 5 pixels down: base width
    // 1024 and height 10 give x = 512, y = 35. If either coordinate has changed, both are kept as
    // read.
    if (settings->coords_x == INT_MIN && settings->coords_y == INT_MIN) {
        settings->coords_x = settings->base_w / 2;
        settings->coords_y = 3 * h + 5;
        // Centring goes with the default position, since x is then the middle of the screen. A
        // gauge placed by its entry starts its text at x unless the next key asks for centring.
        centre = true;
    }
    // Read after the default is chosen, so the entry has the last word in both cases: it can
    // switch centring off at the default position or on at its own.
    read_bool_key("Center Text On Gauge X-Position:", &centre);
    auto gauge = std::make_unique<HudGaugeFixedMessages>();
    // From here on the settings hold real coordinates. Applied any earlier, the INT_MIN markers
    // could have reached the gauge as its position.
    apply_common_keys(*settings, keys, gauge.get());
    gauge->setCenterText(centre);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_talking_head_gauge(gauge_load_settings* settings)
{
    place(settings, 0.0f, 0.0f, 5, 35, 5, 56, false);
    auto gauge = hud_gauge_load_common<HudGaugeTalkingHead>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "head1");
    int header_x = 2, header_y = 2, anim_x = 2, anim_y = 10, anim_w = 160, anim_h = 120;
    read_file_key("Filename:", filename);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_pair_key("Animation Offsets:", &anim_x, &anim_y);
    // The old key and its replacement fill the same two variables. The message is logged just when
    // the old key is present, and its size still takes effect if the new key is missing.
    if (read_pair_key("Animation Background Size:", &anim_w, &anim_h)) {
        log_printf("Animation Background Size in hud_gauges.tbl and -hdg.tbms is deprecated. Use \"Animation "
                   "Size\" instead.\n");
    }
    // Read second so that it wins when an entry has both keys. With neither, the size stays at 160
    // x 120.
    read_pair_key("Animation Size:", &anim_w, &anim_h);
    gauge->loadHeadFrame(filename);
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setAnimOffsets(anim_x, anim_y);
    gauge->setAnimSize(anim_w, anim_h);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_directives_gauge(gauge_load_settings* settings)
{
    place(settings, 0.0f, 0.5f, 5, -62, 5, -106, false);
    auto gauge = hud_gauge_load_common<HudGaugeDirectives>(settings);
    char top[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], bottom[MAX_FILENAME_LEN];
    copy_name(top, "directives1");
    copy_name(entry, "directives2");
    copy_name(bottom, "directives3");
    // The default list start of y = 14 lies 2 pixels below the 12 pixel top piece. An entry that
    // changes the height of the top artwork usually has to move the list as well, because neither
    // value is derived from the other.
    int header_x = 2, header_y = 2, top_h = 12, list_x = 3, list_y = 14, entry_h = 9, bottom_offset = 0;
    int max_width = 167;
    read_file_key("Top Background Filename:", top);
    read_file_key("Entry Background Filename:", entry);
    read_file_key("Bottom Background Filename:", bottom);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_int_key("Top Background Height:", &top_h);
    read_pair_key("List Start Offsets:", &list_x, &list_y);
    read_int_key("Entry Height:", &entry_h);
    read_int_key("Bottom Background Offset:", &bottom_offset);
    read_int_key("Max Line Width:", &max_width);
    gauge->load_backgrounds(top, entry, bottom);
    gauge->initHeaderOffsets(header_x, header_y);
    // The height of the top piece is passed on as the offset of the middle frame, so this one key
    // decides where the entry rows' background begins.
    gauge->initMiddleFrameOffsetY(top_h);
    gauge->initTextStartOffsets(list_x, list_y);
    gauge->initTextHeight(entry_h);
    gauge->initBottomBgOffset(bottom_offset);
    gauge->initMaxLineWidth(max_width);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_objective_notify_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, -75, -126, -76, -200, false);
    auto gauge = hud_gauge_load_common<HudGaugeObjectiveNotify>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "objective1");
    // Three pairs of text and value heights, for objectives, subspace and red alert in that order.
    // Just the y offsets can be set from the table. The defaults differ in one place: the
    // objective value sits at 11, the other two at 10.
    int ot = 2, ov = 11, st = 2, sv = 10, rt = 2, rv = 10;
    read_file_key("Filename:", filename);
    read_int_key("Objective Text Y-offset:", &ot);
    read_int_key("Objective Value Y-offset:", &ov);
    read_int_key("Subspace Text Y-offset:", &st);
    read_int_key("Subspace Value Y-offset:", &sv);
    read_int_key("Red Alert Text Y-offset:", &rt);
    read_int_key("Red Alert Value Y-offset:", &rv);
    gauge->initBitmaps(filename);
    gauge->setObjTextOffsetY(ot);
    gauge->setObjValueOffsetY(ov);
    gauge->setSubspaceTextOffsetY(st);
    gauge->setSubspaceValueOffsetY(sv);
    gauge->setRedAlertTextOffsetY(rt);
    gauge->setRedAlertValueOffsetY(rv);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_squad_message_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 0.0f, -195, 5, -197, 5, false);
    auto gauge = hud_gauge_load_common<HudGaugeSquadMessage>(settings);
    char top[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], bottom[MAX_FILENAME_LEN];
    copy_name(top, "message1");
    copy_name(entry, "message2");
    copy_name(bottom, "message3");
    // The list starts at y = 13, one pixel below the 12 pixel top piece. As in the directives
    // gauge, the two numbers are independent and have to be changed together.
    int header_x = 2, header_y = 1, list_x = 4, list_y = 13, top_h = 12, entry_h = 10, bottom_offset = 0;
    int command_x = 17;
    // The page markers depend on the resolution because the x offset is smaller in the larger
    // layout, 110 against 145. The lower marker keeps y = 115 in both.
    int up_x = by_res(145, 110), up_y = by_res(4, 5), down_x = by_res(145, 110), down_y = 115;
    read_file_key("Top Background Filename:", top);
    read_file_key("Entry Background Filename:", entry);
    read_file_key("Bottom Background Filename:", bottom);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_pair_key("List Start Offsets:", &list_x, &list_y);
    read_int_key("Top Background Height:", &top_h);
    read_int_key("Entry Height:", &entry_h);
    read_int_key("Bottom Background Offset:", &bottom_offset);
    read_int_key("Command X-offset:", &command_x);
    read_pair_key("Page Up Offsets:", &up_x, &up_y);
    read_pair_key("Page Down Offsets:", &down_x, &down_y);
    gauge->loadBackgrounds(top, entry, bottom);
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setListStartOffsets(list_x, list_y);
    gauge->setTopBackgroundHeight(top_h);
    gauge->setEntryHeight(entry_h);
    gauge->setBottomBackgroundOffset(bottom_offset);
    gauge->setCommandXOffset(command_x);
    gauge->setPageUpOffsets(up_x, up_y);
    gauge->setPageDownOffsets(down_x, down_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_support_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, -55, 94, -53, 150, false);
    auto gauge = hud_gauge_load_common<HudGaugeSupport>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "support1");
    // These defaults are chosen by the interface resolution alone. A value read from the entry
    // replaces them as it stands, with no separate number for each layout, so an entry meant for
    // both layouts has to suit both.
    int header_x = by_res(2, 3), header_y = by_res(1, 2), text_y = by_res(14, 12);
    int status_x = by_res(5, 6), time_x = by_res(63, 65);
    read_file_key("Filename:", filename);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_int_key("Text Y-offset:", &text_y);
    read_int_key("Dock Status X-offset:", &status_x);
    read_int_key("Dock Time X-offset:", &time_x);
    gauge->initBitmaps(filename);
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setTextOffsetY(text_y);
    gauge->setDockStatusOffsetX(status_x);
    gauge->setDockTimeOffsetX(time_x);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_damage_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.0f, -75, 38, -72, 61, false);
    auto gauge = hud_gauge_load_common<HudGaugeDamage>(settings);
    char top[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], bottom[MAX_FILENAME_LEN];
    copy_name(top, "damage1");
    copy_name(entry, "damage2");
    copy_name(bottom, "damage3");
    // The hull line and the subsystem list are laid out separately, but their values share the
    // default column x = 142. The top piece is 25 pixels high and holds the hull line at y = 15;
    // the list begins at 27, just beneath it.
    int header_x = 3, header_y = 2, hull_x = 4, hull_y = 15, hull_value_x = 142, top_h = 25, entry_h = 9;
    int list_x = 4, list_y = 27, entry_value_x = 142, bottom_offset = 0;
    read_file_key("Top Background Filename:", top);
    read_file_key("Entry Background Filename:", entry);
    read_file_key("Bottom Background Filename:", bottom);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_pair_key("Hull Integrity Offsets:", &hull_x, &hull_y);
    read_int_key("Hull Integrity Value X-offset:", &hull_value_x);
    read_int_key("Top Background Height:", &top_h);
    read_int_key("Subsystem Entry Height:", &entry_h);
    read_pair_key("Subsystem List Start Offsets:", &list_x, &list_y);
    read_int_key("Subsystem Entry Value X-offset:", &entry_value_x);
    read_int_key("Bottom Background Offset:", &bottom_offset);
    gauge->initBitmaps(top, entry, bottom);
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setHullIntegOffsets(hull_x, hull_y);
    gauge->setHullIntegValueOffsetX(hull_value_x);
    gauge->setTopBgHeight(top_h);
    // The subsystem entry height becomes the gauge's line height, so it spaces the rows of the
    // list and not just their background.
    gauge->setLineHeight(entry_h);
    gauge->setSubsysIntegStartOffsets(list_x, list_y);
    gauge->setSubsysIntegValueOffsetX(entry_value_x);
    gauge->setBottomBgOffset(bottom_offset);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_wingman_status_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 0.0f, -90, 144, -92, 144, false);
    auto gauge = hud_gauge_load_common<HudGaugeWingmanStatus>(settings);
    char left[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], right[MAX_FILENAME_LEN], dot[MAX_FILENAME_LEN];
    copy_name(left, "wingman1");
    copy_name(entry, "wingman2");
    copy_name(right, "wingman3");
    copy_name(dot, "wingman4");
    int header_x = 2, header_y = 2, left_w = 71, entry_w = 35, right_offset = 0;
    bool fixed_header = false;
    int single_x = 28, single_y = 15, multi_x = 46, multi_y = 15, name_x = 15, name_y = 26;
    // By default the six dots form a triangle with rows of one, two and three: (11, 0), then (4,
    // 8) and (18, 8), then (11, 16), (0, 16) and (22, 16). The index in both arrays is the ship's
    // place in the wing, so they must stay in step.
    int dot_x[HUD_WINGMAN_STATUS_SHIPS] = {11, 4, 18, 11, 0, 22};
    int dot_y[HUD_WINGMAN_STATUS_SHIPS] = {0, 8, 8, 16, 16, 16};
    int grow = 0;
    // Both names of the first piece are read, the second winning.
    read_file_key("Left Background Filename:", left);
    read_file_key("First Background Filename:", left);
    read_file_key("Entry Background Filename:", entry);
    // The two names of the last piece are alternatives, unlike those of the first piece: when the
    // first name is found, the second is not tried.
    if (accept_token("Right Background Filename:")) {
        stuff_string(right, F_NAME, MAX_FILENAME_LEN);
    } else {
        read_file_key("Last Background Filename:", right);
    }
    read_file_key("Dot Filename:", dot);
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_bool_key("Fixed Header Position:", &fixed_header);
    read_int_key("Left Background Width:", &left_w);
    // Width and size are two names for one value, here and for the entry below. Both are tried and
    // the later one wins, so with 71 under the first name and 80 under the second the result is
    // 80.
    read_int_key("First Background Size:", &left_w);
    read_int_key("Entry Width:", &entry_w);
    read_int_key("Entry Size:", &entry_w);
    if (accept_token("Right Background Offset:")) {
        read_int_token(&right_offset);
    } else {
        read_int_key("Last Background Offset:", &right_offset);
    }
    read_pair_key("Single Wing Offsets:", &single_x, &single_y);
    read_pair_key("Multiple Wing Start Offsets:", &multi_x, &multi_y);
    read_pair_key("Wing Name Offsets:", &name_x, &name_y);
    // One key is followed by a list of two numbers for each ship, read one after another, so an
    // entry that uses the key has to supply a list for all HUD_WINGMAN_STATUS_SHIPS places.
    if (accept_token("Dot Offsets:")) {
        for (int i = 0; i < HUD_WINGMAN_STATUS_SHIPS; ++i) {
            // The pair starts out with the defaults of this dot, so an element that the list does
            // not fill keeps its default.
            int pair[2] = {dot_x[i], dot_y[i]};
            stuff_int_list(pair, 2, RAW_INTEGER_TYPE);
            dot_x[i] = pair[0];
            dot_y[i] = pair[1];
        }
    }
    // Growth mode is 0 without the key, 1 for Right and 2 for Down. Any other word leaves it at 0.
    if (accept_token("Expansion Mode:")) {
        if (accept_token("Right")) {
            grow = 1;
        } else if (accept_token("Down")) {
            grow = 2;
        }
    }
    gauge->setBitmaps(left, entry, right, dot);
    gauge->setHeaderOffsets(header_x, header_y);
    gauge->setFixedHeaderPosition(fixed_header);
    gauge->setLeftBgWidth(left_w);
    gauge->setEntryWidth(entry_w);
    gauge->setRightBgOffset(right_offset);
    gauge->setSingleWingOffsets(single_x, single_y);
    gauge->setMultipleWingOffsets(multi_x, multi_y);
    gauge->setWingNameOffsets(name_x, name_y);
    gauge->setDotOffsets(dot_x, dot_y);
    gauge->setGrowMode(grow);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_escort_view_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 0.5f, -154, -40, -159, -54, false);
    auto gauge = hud_gauge_load_common<HudGaugeEscort>(settings);
    char top[MAX_FILENAME_LEN], entry[MAX_FILENAME_LEN], bottom[MAX_FILENAME_LEN];
    copy_name(top, "escort1");
    copy_name(entry, "escort2");
    copy_name(bottom, "escort3");
    int entry_h = 11, stagger = 0, bottom_offset = 0;
    char header[HUD_GAUGE_NAME_LENGTH] = {};
    int header_x = 3, header_y = 2, list_x = 0, list_y = 13;
    int hull_x = by_res(118, 116), name_x = by_res(3, 4), status_x = by_res(-12, -11), name_w = 100;
    bool right_align = false;
    read_file_key("Top Background Filename:", top);
    read_file_key("Entry Background Filename:", entry);
    read_file_key("Bottom Background Filename:", bottom);
    read_int_key("Entry Height:", &entry_h);
    read_int_key("Entry Stagger Width:", &stagger);
    read_int_key("Bottom Background Offset:", &bottom_offset);
    if (accept_token("Header Text:")) {
        stuff_string(header, F_NAME, HUD_GAUGE_NAME_LENGTH);
    }
    read_pair_key("Header Offsets:", &header_x, &header_y);
    read_pair_key("List Start Offsets:", &list_x, &list_y);
    read_int_key("Hull X-offset:", &hull_x);
    read_int_key("Name X-offset:", &name_x);
    read_int_key("Status X-offset:", &status_x);
    read_int_key("Ship Name Max Width:", &name_w);
    read_bool_key("Right-Align Ship Names:", &right_align);
    // An empty header text counts as none, so the localized default is looked up after the keys
    // have been read. The buffer starts zeroed and the copy stops one byte short of its end, which
    // keeps a long translation terminated.
    if (header[0] == '\0') {
        std::strncpy(header, XSTR("monitoring", 285), sizeof(header) - 1);
    }
    gauge->setBitmaps(top, entry, bottom);
    gauge->setEntryHeight(entry_h);
    gauge->setEntryStaggerWidth(stagger);
    gauge->setBottomBgOffset(bottom_offset);
    gauge->setHeaderText(header);
    gauge->setHeaderTextOffsets(header_x, header_y);
    gauge->setListStartOffsets(list_x, list_y);
    // Hull, name and status can be shifted sideways by the table, but their y offsets are fixed at
    // 0, so the three stay level within a row. The negative default of the status offset puts it
    // left of the row's start.
    gauge->setShipIntegrityOffsets(hull_x, 0);
    gauge->setShipNameOffsets(name_x, 0);
    gauge->setShipStatusOffsets(status_x, 0);
    gauge->setShipNameMaxWidth(name_w);
    gauge->setRightAlignNames(right_align);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_mission_time_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -53, -32, -55, -52, false);
    auto gauge = hud_gauge_load_common<HudGaugeMissionTime>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "time1");
    int text_x = 4, text_y = 4, value_x = 26, value_y = 12;
    read_file_key("Filename:", filename);
    read_pair_key("Text Offsets:", &text_x, &text_y);
    read_pair_key("Value Offsets:", &value_x, &value_y);
    gauge->initBitmaps(filename);
    gauge->setTimeTextOffsets(text_x, text_y);
    gauge->setTimeValueOffsets(value_x, value_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_kills_gauge(gauge_load_settings* settings)
{
    place(settings, 1.0f, 1.0f, -143, -119, -144, -144, false);
    auto gauge = hud_gauge_load_common<HudGaugeKills>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "kills1");
    int text_x = 6, text_y = 4;
    // The value normally starts at x = 74. German gets its own column, 118 or 104 depending on the
    // layout, while the y offset is the same for all languages.
    int value_x = Lang_is_german ? by_res(118, 104) : 74, value_y = 4;
    read_file_key("Filename:", filename);
    read_pair_key("Text Offsets:", &text_x, &text_y);
    read_pair_key("Value Offsets:", &value_x, &value_y);
    gauge->initBitmaps(filename);
    gauge->setTextOffsets(text_x, text_y);
    gauge->setTextValueOffsets(value_x, value_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_lag_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 66, 91, 115, 145, false);
    auto gauge = hud_gauge_load_common<HudGaugeLag>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "netlag1");
    read_file_key("Filename:", filename);
    gauge->initBitmaps(filename);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_mini_target_shields_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, -15, 51, -15, 86, true);
    auto gauge = hud_gauge_load_common<HudGaugeShieldMini>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "targhit1");
    // The hull figure has a separate position for each digit count, since shorter numbers start
    // further right. In the 640 x 480 layout the defaults are x = 5 for three digits, 8 for two
    // and 11 for one.
    int d3x = 5, d3y = 7, d2x = by_res(8, 9), d2y = 7, d1x = by_res(11, 14), d1y = 7;
    read_file_key("Filename:", filename);
    read_pair_key("3 Digit Hull Offsets:", &d3x, &d3y);
    read_pair_key("2 Digit Hull Offsets:", &d2x, &d2y);
    read_pair_key("1 Digit Hull Offsets:", &d1x, &d1y);
    gauge->loadBitmap(filename);
    gauge->setDigits3Offset(d3x, d3y);
    gauge->setDigits2Offset(d2x, d2y);
    gauge->setDigits1Offset(d1x, d1y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_ets_weapons_gauge(gauge_load_settings* settings)
{
    // The three separate bars are spaced evenly: -117, -100 and -83 are 17 apart in the small
    // layout, -144, -126 and -108 are 18 apart in the large one. Null is passed because a single
    // bar has no spacing to read.
    auto gauge = load_ets_common<HudGaugeEtsWeapons>(settings, -117, -144, nullptr);
    gauge->setLetter(letter('G', 'G', 'C'));
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_ets_shields_gauge(gauge_load_settings* settings)
{
    auto gauge = load_ets_common<HudGaugeEtsShields>(settings, -100, -126, nullptr);
    gauge->setLetter(letter('S', 'S', 'B'));
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_ets_engines_gauge(gauge_load_settings* settings)
{
    auto gauge = load_ets_common<HudGaugeEtsEngines>(settings, -83, -108, nullptr);
    gauge->setLetter(letter('E', 'A', 'M'));
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_ets_retail_gauge(gauge_load_settings* settings)
{
    // The default spacing equals the distance between the separate bars, so the combined gauge
    // puts its three bars at the same x positions: -144, -144 + 18 and -144 + 36 match -144, -126
    // and -108.
    int gauge_offset = by_res(17, 18);
    auto gauge = load_ets_common<HudGaugeEtsRetail>(settings, -117, -144, &gauge_offset);
    gauge->setLetters(letter('G', 'G', 'C'), letter('S', 'S', 'B'), letter('E', 'A', 'M'));
    int x = 0, y = 0;
    // The position is taken from the gauge and not from the built-in numbers, so the bars follow
    // an entry that places the gauge itself. This has to come after load_ets_common, which applies
    // that position and may change gauge_offset.
    gauge->getPosition(&x, &y);
    // The positions run in the same order as the letters above, so the first position belongs to
    // the first letter. At x = 100 with a spacing of 17 the bars stand at 100, 117 and 134.
    gauge->setGaugePositions(x, x + gauge_offset, x + 2 * gauge_offset);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}
} // namespace

// Picks the loader by gauge type number. True means that the type belongs to this family and its
// entry has been read. False means that nothing was read and the settings were not changed, so a
// caller can go on to offer the type to another family.
bool load_status_gauge(int type, gauge_load_settings* settings)
{
    switch (type) {
    case 1:
        load_messages_gauge(settings);
        return true;
    case 2:
        // The numbers are the origin as fractions, then the x and y offsets for 640 x 480, then
        // those for 1024 x 768. Leaving out the last argument keeps slew off.
        load_placed<HudGaugeTrainingMessages>(settings, 0.5f, 0.5f, -146, -200, -133, -259);
        return true;
    case 49:
        load_fixed_messages_gauge(settings);
        return true;
    case 9:
        load_talking_head_gauge(settings);
        return true;
    case 10:
        load_directives_gauge(settings);
        return true;
    case 12:
        load_objective_notify_gauge(settings);
        return true;
    case 13:
        load_squad_message_gauge(settings);
        return true;
    case 3:
        load_support_gauge(settings);
        return true;
    case 4:
        load_damage_gauge(settings);
        return true;
    case 5:
        load_wingman_status_gauge(settings);
        return true;
    case 18:
        load_escort_view_gauge(settings);
        return true;
    case 19:
        load_mission_time_gauge(settings);
        return true;
    case 48:
        load_kills_gauge(settings);
        return true;
    case 14:
        load_lag_gauge(settings);
        return true;
    case 30:
        // The one gauge loaded through load_placed that passes true for slew; the others there
        // take the default of false.
        load_placed<HudGaugeTextWarnings>(settings, 0.5f, 0.5f, 0, -68, 0, -109, true);
        return true;
    case 38:
        load_placed<HudGaugeMultiMsg>(settings, 0.0f, 0.5f, 5, -90, 8, -144);
        return true;
    case 39:
        load_placed<HudGaugeVoiceStatus>(settings, 0.0f, 0.5f, 5, -75, 8, -129);
        return true;
    case 40:
        load_placed<HudGaugePing>(settings, 1.0f, 0.0f, -80, 3, -128, 5);
        return true;
    case 41:
        load_placed<HudGaugeSupernova>(settings, 0.5f, 0.5f, -220, -140, -342, -214);
        return true;
    case 16:
        load_placed<HudGaugeShieldPlayer>(settings, 0.5f, 1.0f, 76, -101, 122, -98);
        return true;
    case 17:
        load_placed<HudGaugeShieldTarget>(settings, 0.5f, 1.0f, -178, -101, -220, -98);
        return true;
    case 15:
        load_mini_target_shields_gauge(settings);
        return true;
    case 20:
        load_ets_weapons_gauge(settings);
        return true;
    case 21:
        load_ets_shields_gauge(settings);
        return true;
    case 22:
        load_ets_engines_gauge(settings);
        return true;
    // One gauge draws all three energy bars here, while types 20, 21 and 22 each load a single
    // bar.
    case 50:
        load_ets_retail_gauge(settings);
        return true;
    default:
        return false;
    }
}

} // namespace hudparse
