// The loaders of the target monitor and its extra data, the three radar
// styles, the reticle, throttle, threat and weapon-linking arcs, the missile
// lock, the target brackets and the flight path marker.
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "graphics/software/font.h"
#include "hud/hudbrackets.h"
#include "hud/hudlock.h"
#include "hud/hudparse.h"
#include "hud/hudparse_local.h"
#include "hud/hudstatus.h"
#include "hud/hudtargetbox.h"
#include "hud/hudthrottle.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "radar/radar.h"
#include "radar/radarorb.h"
#include "radar/radartarvex.h"

#include <cstdio>
#include <cstring>

namespace hudparse {

namespace {

// Tests the style afresh on each call, so Hud_reticle_style must be settled before any gauge is
// loaded. A change halfway through would mix the artwork and offsets of two styles.
bool mv1()
{
    return Hud_reticle_style == HUD_RETICLE_STYLE_MV1;
}

// Chooses by style first and by resolution second. Every style other than HUD_RETICLE_STYLE_MV1
// takes the second pair of names.
const char* style_res(const char* mv1_low, const char* mv1_high, const char* mv2_low, const char* mv2_high)
{
    return mv1() ? by_res(mv1_low, mv1_high) : by_res(mv2_low, mv2_high);
}

// The same choice for numbers. style_res(65, 104, 139, 222) gives 65 or 104 for the MV1 style and
// 139 or 222 otherwise, the second of each pair being for the 1024 x 768 layout.
int style_res(int mv1_low, int mv1_high, int mv2_low, int mv2_high)
{
    return mv1() ? by_res(mv1_low, mv1_high) : by_res(mv2_low, mv2_high);
}

// The result tells whether the key was there, not whether two numbers followed it. Numbers missing
// from the list keep their defaults: with 64 and 53 passed in, a list holding just 70 leaves 70
// and 53.
bool read_float_pair_key(const char* key, float* x, float* y)
{
    if (!accept_token(key)) {
        return false;
    }
    // Reading goes through a local pair so that the caller's values are replaced only for the
    // count that read_float_list reports.
    float pair[2] = {*x, *y};
    const int n = read_float_list(pair, 2);
    if (n >= 1) {
        *x = pair[0];
    }
    if (n >= 2) {
        *y = pair[1];
    }
    return true;
}

// The keys after the common ones that the standard and orb radars share.
template <class T>
void read_radar_keys(T* gauge, float low_centre_x)
{
    // The default centre differs between the radar classes in the small layout alone, which is why
    // low_centre_x is a parameter: 64 for the standard and polygon radars, 65 for the orb. The
    // large layout uses 104 for all of them.
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, by_res("radar1", "2_radar1"));
    float centre_x = by_res(low_centre_x, 104.0f), centre_y = by_res(53.0f, 85.0f);
    int w = by_res(120, 192), h = by_res(100, 160);
    int inf_x = by_res(111, 185), inf_y = by_res(92, 150);
    int long_x = by_res(107, 181), long_y = by_res(92, 150);
    int short_x = by_res(110, 184), short_y = by_res(92, 150);
    read_file_key("Filename:", filename);
    read_float_pair_key("Radar Center Offsets:", &centre_x, &centre_y);
    read_pair_key("Radar Size:", &w, &h);
    read_pair_key("Infinity Distance Offsets:", &inf_x, &inf_y);
    read_pair_key("Long Distance Offsets:", &long_x, &long_y);
    read_pair_key("Short Distance Offsets:", &short_x, &short_y);
    gauge->loadBackground(filename);
    gauge->setCenterOffsets(centre_x, centre_y);
    gauge->setRadarSize(w, h);
    gauge->setInfinityTextOffsets(inf_x, inf_y);
    gauge->setLongRangeTextOffsets(long_x, long_y);
    gauge->setShortRangeTextOffsets(short_x, short_y);
    // Blip sizes have no key. They follow the interface resolution, 2 and 5 in the small layout, 4
    // and 8 in the large one.
    gauge->setBlipRadius(by_res(2, 4), by_res(5, 8));
    gauge->initInfinityIcon();
}

// Builds either the round or the polygon radar, depending on the entry. The choice has to come
// before the common keys because the polygon class takes its side count and rotation as
// constructor arguments.
void load_standard_radar(gauge_load_settings* settings)
{
    place(settings, 0.5f, 1.0f, -63, -111, -101, -178, false);
    int sides = 0;
    float offset_degrees = 0.0f;
    bool polygon = false;
    // Tried ahead of the common keys, so in the table the polygon keys must precede placement,
    // colour and font. The offset key is looked for only after a side count.
    if (accept_token("Ngon Sides:")) {
        read_int_token(&sides);
        read_float_key("Ngon Offset:", &offset_degrees);
        // Three sides make the smallest polygon, so 3 is accepted and 2 is not. A smaller count is
        // reported and loading goes on with the round radar. The offset has already been consumed
        // by then, which leaves the parse position ready for the common keys.
        if (sides >= 3) {
            polygon = true;
        } else {
            report_parse_problem(0,
                "Invalid value for 'Ngon Sides'! Value must be greater than %i.\n Using standard radar instead.\n", 3);
        }
    }
    if (polygon) {
        // The lambda captures the side count and angle by reference. That holds because
        // hud_gauge_load_common calls it before returning, while both variables still exist.
        auto gauge = hud_gauge_load_common<HudGaugeRadarNgon>(
            settings, [&] { return std::make_unique<HudGaugeRadarNgon>(sides, offset_degrees); });
        read_radar_keys(gauge.get(), 64.0f);
        // With the orb radar selected the entry is still read to its end, which moves the parse
        // position past its keys. The gauge is then not filed and is destroyed when the pointer
        // goes out of scope.
        if (!Cmdline_orb_radar) {
            hud_gauge_add_to_lists(*settings, std::move(gauge));
        }
        return;
    }
    auto gauge = hud_gauge_load_common<HudGaugeRadarStd>(settings);
    read_radar_keys(gauge.get(), 64.0f);
    // The same rule as for the polygon radar: read every key, file the gauge only when the orb
    // radar is not selected.
    if (!Cmdline_orb_radar) {
        hud_gauge_add_to_lists(*settings, std::move(gauge));
    }
}

// Has the same built-in placement and keys as the standard radar, so that an entry written for one
// can be read by the other. load_target_gauge relies on this for type 25.
void load_orb_radar(gauge_load_settings* settings)
{
    place(settings, 0.5f, 1.0f, -63, -111, -101, -178, false);
    auto gauge = hud_gauge_load_common<HudGaugeRadarOrb>(settings);
    read_radar_keys(gauge.get(), 65.0f);
    // The reverse of the test in load_standard_radar. An orb entry read without the command line
    // option has its keys consumed, but the gauge is dropped on return.
    if (Cmdline_orb_radar) {
        hud_gauge_add_to_lists(*settings, std::move(gauge));
    }
}

void read_sound_key(const char* key, gamesnd_id* sound)
{
    // The key is handed on together with the destination, so unlike the other optional keys here
    // there is no accept_token call in front of it.
    gamesnd_parse_sound_reference(key, sound);
}

// Called twice by the swept-disc loader for two keys with the same name. Position alone tells them
// apart: the one after the arrival sounds sets the arrival delay, the one after the departure
// sounds the departure delay. Without the key the delay is 0.
float read_beep_delay()
{
    float delay = 0.0f;
    if (accept_token("Minimum Beep Delay:")) {
        read_float_token(&delay);
        // Zero is allowed and means no minimum. A negative value such as -0.5 is reported and
        // replaced by 0, and loading continues.
        if (delay < 0.0f) {
            report_parse_problem(0,
                "\"Minimum Beep Delay:\" value of \"%f\" is invalid! Must be more than or equal to zero! Resetting to "
                "default.",
                static_cast<double>(delay));
            delay = 0.0f;
        }
    }
    return delay;
}

// The swept-disc radar reads its own placement: no colour, chase-view or
// slew key, and its cockpit display after the bitmaps.
void load_swept_disc_radar(gauge_load_settings* settings)
{
    place(settings, 0.5f, 1.0f, -89, -148, -143, -237, false);
    // A base smaller than 640 x 480 in either dimension is replaced by the size of the current
    // interface layout. In this branch no placement key is tried, and the position comes from the
    // origin and offset already in the settings.
    if (settings->base_w < 640 || settings->base_h < 480) {
        settings->base_w = hi_res() ? 1024 : 640;
        settings->base_h = hi_res() ? 768 : 480;
        hud_gauge_adjust_base_resolution(settings, settings->force_scaling_above_w, settings->force_scaling_above_h,
            settings->scale_gauge);
        settings->coords_x = static_cast<int>(settings->base_w * settings->origin_x) + settings->offset_x;
        settings->coords_y = static_cast<int>(settings->base_h * settings->origin_y) + settings->offset_y;
    } else if (accept_token("Position:")) {
        // These are final coordinates. Origin, offset and the scaling keys play no part, and the
        // base resolution is left as it is.
        read_int_token(&settings->coords_x);
        read_int_token(&settings->coords_y);
    } else {
        // The scaling keys must be read before hud_gauge_adjust_base_resolution, which takes them
        // as arguments. The coordinates in turn are computed after that call, because it is given
        // the settings and may change the base size they depend on.
        read_bool_key("Scale Gauge:", &settings->scale_gauge);
        if (accept_token("Force Scaling Above:")) {
            read_int_token(&settings->force_scaling_above_w);
            read_int_token(&settings->force_scaling_above_h);
        }
        hud_gauge_adjust_base_resolution(settings, settings->force_scaling_above_w, settings->force_scaling_above_h,
            settings->scale_gauge);
        if (accept_token("Origin:")) {
            // The origin is a pair of fractions of the base size. It starts at zero, so a number
            // missing from the list counts as 0 and not as the built-in origin. An Offset key must
            // follow, as the pair replaces the built-in placement as a whole.
            float origin[2] = {0.0f, 0.0f};
            read_float_list(origin, 2);
            settings->origin_x = origin[0];
            settings->origin_y = origin[1];
            require_token("Offset:");
            read_int_token(&settings->offset_x);
            read_int_token(&settings->offset_y);
        }
        // An offset that belongs to an origin has been consumed above, so one found here stands
        // alone. The exception leaves the loader before a gauge exists, and nothing is filed for
        // the entry.
        if (accept_token("Offset:")) {
            report_error(LOCATION, "HUD gauges table: Offset must also have Origin defined");
            throw parse::ParseException("Offset without Origin");
        }
        // The cast drops the fraction before the offset is added. A base of 853 with origin 0.5
        // gives 426, and an offset of -143 then gives 283. For a 1024 x 768 base with origin 0.5
        // and 1.0 and offsets -143 and -237 the position is 369, 531.
        settings->coords_x = static_cast<int>(settings->base_w * settings->origin_x) + settings->offset_x;
        settings->coords_y = static_cast<int>(settings->base_h * settings->origin_y) + settings->offset_y;
    }
    if (accept_token("Font:")) {
        settings->font = font_parse_index();
    } else if (settings->font < 0) {
        settings->font = 0;
    }

    int w = 281, h = 233;
    char xy[MAX_FILENAME_LEN], xz[MAX_FILENAME_LEN], sweep[MAX_FILENAME_LEN], target[MAX_FILENAME_LEN];
    char unknown[MAX_FILENAME_LEN];
    copy_name(xy, "tarvex_xy");
    copy_name(xz, "tarvex_xz_yz");
    copy_name(sweep, "tarvex_sweep");
    copy_name(target, "tarvex_target");
    copy_name(unknown, "tarvex_unknown");
    read_pair_key("Size:", &w, &h);
    read_file_key("XY Disc Filename:", xy);
    read_file_key("XZ YZ Disc Filename:", xz);
    read_file_key("Sweep Disc Filename:", sweep);
    read_file_key("Default Contact Filename:", target);
    read_file_key("Unknown Contact Filename:", unknown);

    // Only the cockpit fields of this struct are used here. They are filled by hand because this
    // loader does not go through read_common_keys.
    common_keys keys;
    bool on_display = false;
    if (accept_token("Cockpit Target:")) {
        // A missing or empty class list, or a negative first class, means that the gauge is meant
        // for the default list. The cockpit display settings are read just for gauges that belong
        // to named ship classes.
        const bool default_list = settings->ship_classes == nullptr || settings->ship_classes->empty() ||
                                  (*settings->ship_classes)[0] < 0;
        if (!default_list) {
            stuff_string(keys.cockpit_target, F_NAME, HUD_GAUGE_NAME_LENGTH);
            if (accept_token("Canvas Size:")) {
                read_int_token(&keys.canvas_w);
                read_int_token(&keys.canvas_h);
            }
            if (accept_token("Display Offset:")) {
                read_int_token(&keys.display_offset_x);
                read_int_token(&keys.display_offset_y);
            }
            // The display size is mandatory once a target is named, while canvas and offset are
            // optional. It also serves as the canvas size further down when no usable canvas is
            // given.
            require_token("Display Size:");
            read_int_token(&keys.display_w);
            read_int_token(&keys.display_h);
            // An empty target name counts as no display, and the gauge is then handled like one
            // drawn directly on the screen.
            on_display = keys.cockpit_target[0] != '\0';
        }
    }
    if (!on_display) {
        // Applied just to a gauge that is not on a cockpit display, whose coordinates stay as
        // computed. It changes the coordinates in place, so it has to run after they are settled
        // and before setPosition.
        hud_gauge_scale_to_centre(settings, &settings->coords_x, &settings->coords_y);
    }

    gamesnd_id loop, arrival, stealth_arrival, departure, stealth_departure;
    read_sound_key("Loop Sound:", &loop);
    // The volume must be above zero, so unlike the beep delay a value of exactly 0 is refused. A
    // refused value is reported and replaced by 1.
    float volume = 1.0f;
    if (accept_token("Loop Volume:")) {
        read_float_token(&volume);
        if (volume <= 0.0f) {
            report_parse_problem(0,
                "\"Loop Volume:\" value of \"%f\" is invalid! Must be more than zero! Resetting to default.",
                static_cast<double>(volume));
            volume = 1.0f;
        }
    }
    read_sound_key("Arrival Beep Sound:", &arrival);
    read_sound_key("Stealth arrival Beep Sound:", &stealth_arrival);
    const float arrival_delay = read_beep_delay();
    read_sound_key("Departure Beep Sound:", &departure);
    read_sound_key("Stealth departure Beep Sound:", &stealth_departure);
    const float departure_delay = read_beep_delay();

    // The gauge is built once all keys have been read. Since apply_common_keys is not used, each
    // common setting that matters to this class has to be passed on by hand below.
    auto gauge = std::make_unique<HudGaugeRadarTarvex>();
    gauge->setBaseResolution(settings->base_w, settings->base_h);
    gauge->setPosition(settings->coords_x, settings->coords_y);
    gauge->setRadarSize(w, h);
    gauge->loadBitmaps(xy, xz, sweep, target, unknown);
    if (on_display) {
        // A canvas counts only when both of its sides are at least 1. A canvas of 512 x 0 with a
        // display of 256 x 128 therefore results in a canvas of 256 x 128, the display's own size.
        const bool canvas_given = keys.canvas_w >= 1 && keys.canvas_h >= 1;
        gauge->setCockpitTarget(keys.cockpit_target, keys.display_offset_x, keys.display_offset_y, keys.display_w,
            keys.display_h, canvas_given ? keys.canvas_w : keys.display_w,
            canvas_given ? keys.canvas_h : keys.display_h);
    }
    gauge->setFontIndex(settings->font);
    gauge->setChaseViewOnly(settings->chase_view_only);
    // The arguments are not in reading order: both normal sounds come before both stealth sounds,
    // while the table alternates them. All five share one type, so a swapped pair would compile
    // without complaint and play the wrong sound.
    gauge->initSounds(loop, arrival, departure, stealth_arrival, stealth_departure, volume, arrival_delay,
        departure_delay);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_target_monitor_gauge(gauge_load_settings* settings)
{
    place(settings, 0.0f, 1.0f, 5, -161, 5, -178, false);
    auto gauge = hud_gauge_load_common<HudGaugeTargetBox>(settings);
    char monitor[MAX_FILENAME_LEN], mask[MAX_FILENAME_LEN] = {}, integrity[MAX_FILENAME_LEN];
    copy_name(monitor, "targetview1");
    copy_name(integrity, "targetview2");
    int vp_x = 3, vp_y = 39, vp_w = 131, vp_h = 112, bar_x = 133, bar_y = 52, clip = 88;
    // Offsets are relative to the gauge, and the name's default y of -3 puts it slightly above the
    // gauge's own top edge.
    int status_x = 107, status_y = 53, name_x = 8, name_y = -3, class_x = 8, class_y = 7;
    int dist_x = 8, dist_y = 18, speed_x = 85, speed_y = 18, hull_x = 134, hull_y = 42;
    int cargo_x = 8, cargo_y = 30, scan_x = 2, scan_y = 45, scan_w = 130, scan_h = 109;
    int sub_name_x = 0, sub_name_y = 0, sub_int_x = 0, sub_int_y = 0, disabled_x = 0, disabled_y = 0;
    bool desaturate = false;
    read_file_key("Monitor Filename:", monitor);
    read_file_key("Monitor Alpha Mask Filename:", mask);
    read_file_key("Integrity Bar Filename:", integrity);
    read_pair_key("Viewport Offsets:", &vp_x, &vp_y);
    read_pair_key("Viewport Size:", &vp_w, &vp_h);
    read_pair_key("Integrity Bar Offsets:", &bar_x, &bar_y);
    read_int_key("Integrity Bar Foreground Clip Height:", &clip);
    read_pair_key("Status Offsets:", &status_x, &status_y);
    read_pair_key("Name Offsets:", &name_x, &name_y);
    read_pair_key("Class Offsets:", &class_x, &class_y);
    read_pair_key("Distance Offsets:", &dist_x, &dist_y);
    read_pair_key("Speed Offsets:", &speed_x, &speed_y);
    read_pair_key("Hull Offsets:", &hull_x, &hull_y);
    read_pair_key("Cargo Contents Offsets:", &cargo_x, &cargo_y);
    read_pair_key("Cargo Scan Start Offsets:", &scan_x, &scan_y);
    read_pair_key("Cargo Scan Size:", &scan_w, &scan_h);
    // These three pairs have no built-in position. Whether the key was present is kept and handed
    // to the setter along with the numbers, because 0, 0 is also a position that an entry may ask
    // for.
    const bool sub_name = read_pair_key("Subsystem Name Offsets:", &sub_name_x, &sub_name_y);
    const bool sub_int = read_pair_key("Subsystem Integrity Offsets:", &sub_int_x, &sub_int_y);
    const bool disabled = read_pair_key("Disabled Status Offsets:", &disabled_x, &disabled_y);
    read_bool_key("Desaturate:", &desaturate);
    // The static animation has a fixed name and no key, in contrast to the three file names before
    // it.
    gauge->loadBitmaps(monitor, mask, integrity, "TargetStatic");
    gauge->setViewportOffset(vp_x, vp_y);
    gauge->setViewportSize(vp_w, vp_h);
    gauge->setIntegrityBarOffset(bar_x, bar_y);
    gauge->setIntegrityBarClipHeight(clip);
    gauge->setStatusOffset(status_x, status_y);
    gauge->setNameOffset(name_x, name_y);
    gauge->setClassOffset(class_x, class_y);
    gauge->setDistanceOffset(dist_x, dist_y);
    gauge->setSpeedOffset(speed_x, speed_y);
    gauge->setHullOffset(hull_x, hull_y);
    gauge->setCargoOffset(cargo_x, cargo_y);
    gauge->setCargoScanStart(scan_x, scan_y);
    gauge->setCargoScanSize(scan_w, scan_h);
    gauge->setSubsysNameOffset(sub_name_x, sub_name_y, sub_name);
    gauge->setSubsysIntegrityOffset(sub_int_x, sub_int_y, sub_int);
    gauge->setDisabledStatusOffset(disabled_x, disabled_y, disabled);
    gauge->setDesaturate(desaturate);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_extra_target_data_gauge(gauge_load_settings* settings)
{
    place(settings, 0.0f, 1.0f, 5, -200, 5, -216, false);
    auto gauge = hud_gauge_load_common<HudGaugeExtraTargetData>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "targetview3");
    // The default heights of the dock and time lines are one pixel smaller in the large layout, 18
    // and 9 against 19 and 10. The widths limit the text and are the same in both.
    int bracket_x = 0, bracket_y = 3, dock_x = 8, dock_y = by_res(19, 18), dock_w = 173;
    int order_x = 8, order_y = 0, order_w = 162, time_x = 8, time_y = by_res(10, 9);
    read_file_key("Filename:", filename);
    read_pair_key("Bracket Offsets:", &bracket_x, &bracket_y);
    read_pair_key("Dock Offsets:", &dock_x, &dock_y);
    read_int_key("Dock Max Width:", &dock_w);
    read_pair_key("Order Offsets:", &order_x, &order_y);
    read_int_key("Order Max Width:", &order_w);
    read_pair_key("Time Offsets:", &time_x, &time_y);
    gauge->loadBitmap(filename);
    gauge->setBracketOffset(bracket_x, bracket_y);
    gauge->setDockOffset(dock_x, dock_y);
    gauge->setDockMaxWidth(dock_w);
    gauge->setOrderOffset(order_x, order_y);
    gauge->setOrderMaxWidth(order_w);
    gauge->setTimeOffset(time_x, time_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_center_reticle_gauge(gauge_load_settings* settings)
{
    // The style matters for one number only, the y offset in the large layout: -8 for MV1 and -14
    // otherwise. The small layout uses -5 for both.
    place(settings, 0.5f, 0.5f, -12, -5, -19, mv1() ? -8 : -14, true);
    auto gauge = hud_gauge_load_common<HudGaugeReticle>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, style_res("reticle1_mv1", "2_reticle1_mv1", "reticle1", "2_reticle1"));
    bool firepoints = false;
    int size = 5, x_mult = 15, y_mult = 10, autoaim = -1;
    read_file_key("Filename:", filename);
    read_bool_key("Firepoint display:", &firepoints);
    read_int_key("Firepoint size:", &size);
    read_int_key("Firepoint X coordinate multiplier:", &x_mult);
    read_int_key("Firepoint Y coordinate multiplier:", &y_mult);
    read_int_key("Autoaim Frame:", &autoaim);
    gauge->setBitmap(filename);
    // The size is read before the two multipliers but passed after them. All three are plain
    // integers, so the order has to be checked by eye when either side changes.
    gauge->setFirepointDisplay(firepoints, x_mult, y_mult, size);
    gauge->setAutoaimFrame(autoaim);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_throttle_gauge(gauge_load_settings* settings)
{
    // The two styles use differently shaped arcs, so the placement differs as well as the artwork
    // and most offsets. All of these are selected through mv1() and must agree for the labels to
    // fall on the arc.
    if (mv1()) {
        place(settings, 0.5f, 0.5f, -103, 4, -165, 6, true);
    } else {
        place(settings, 0.5f, 0.5f, -104, -72, -166, -115, true);
    }
    auto gauge = hud_gauge_load_common<HudGaugeThrottle>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, style_res("leftarc_mv1", "2_leftarc_mv1", "leftarc", "2_leftarc"));
    int bottom_y = style_res(65, 104, 139, 222), clip_w = by_res(49, 78), clip_h = by_res(50, 80);
    int ab_h = by_res(17, 27);
    // The background is shown by default in the MV1 style and hidden in the other; the key can
    // override either.
    bool show_background = mv1();
    int max_x = style_res(14, 22, 20, 31), max_y = style_res(14, 22, 86, 137);
    bool show_max = true;
    int min_x = style_res(33, 53, 36, 57), min_y = style_res(63, 101, 135, 216);
    bool show_min = true;
    int orbit_x = style_res(103, 165, 104, 166), orbit_y = style_res(-1, -1, 75, 118);
    int radius = by_res(104, 166);
    int target_x = 0, target_y = 0, glide_x = 0, glide_y = 0, match_x = 0, match_y = 0;
    bool percentage = false;
    read_file_key("Filename:", filename);
    read_int_key("Foreground Clip Bottom Y-offset:", &bottom_y);
    read_int_key("Foreground Clip Width:", &clip_w);
    read_int_key("Foreground Clip Height:", &clip_h);
    read_int_key("Afterburner Clip Height:", &ab_h);
    read_bool_key("Show Background:", &show_background);
    read_pair_key("Max Speed Label Offsets:", &max_x, &max_y);
    read_bool_key("Show Max Speed Label:", &show_max);
    read_pair_key("Min Speed Label Offsets:", &min_x, &min_y);
    read_bool_key("Show Min Speed Label:", &show_min);
    read_pair_key("Orbit Center Offsets:", &orbit_x, &orbit_y);
    read_int_key("Orbit Radius:", &radius);
    // Shares its variables with the orbit centre. When this key is present its position replaces
    // the centre, and the flag passed to setOrbitCenter turns false. For example, a default of
    // 104, 75 with an entry of 20, 30 ends up as 20, 30 and a speed figure that no longer orbits.
    const bool fixed_speed = read_pair_key("Current Speed Offsets:", &orbit_x, &orbit_y);
    // Target speed, glide and match speed have no default position. Each is passed with a flag
    // telling whether its key was given, so 0, 0 can still be chosen deliberately.
    const bool target_speed = read_pair_key("Target Speed Offsets:", &target_x, &target_y);
    read_bool_key("Show Percentage:", &percentage);
    const bool glide = read_pair_key("Glide Status Offsets:", &glide_x, &glide_y);
    const bool match = read_pair_key("Match Speed Status Offsets:", &match_x, &match_y);
    gauge->setBitmap(filename);
    gauge->setBottomOffsetY(bottom_y);
    gauge->setThrottleSize(clip_w, clip_h);
    gauge->setAfterburnerHeight(ab_h);
    gauge->setShowBackground(show_background);
    gauge->setMaxSpeedLabel(max_x, max_y, show_max);
    gauge->setMinSpeedLabel(min_x, min_y, show_min);
    gauge->setOrbitCenter(orbit_x, orbit_y, !fixed_speed);
    gauge->setOrbitRadius(radius);
    gauge->setTargetSpeed(target_x, target_y, target_speed, percentage);
    gauge->setGlideStatus(glide_x, glide_y, glide);
    gauge->setMatchSpeedStatus(match_x, match_y, match);
    gauge->setMatchSpeedIcon();
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_threat_indicator_gauge(gauge_load_settings* settings)
{
    // In the MV1 style the gauge is placed above the centre to the left, otherwise to the right of
    // it. The default artwork changes along with it, from a top arc to a right arc.
    if (mv1()) {
        place(settings, 0.5f, 0.5f, -79, -103, -126, -165, true);
    } else {
        place(settings, 0.5f, 0.5f, 39, -72, 62, -115, true);
    }
    auto gauge = hud_gauge_load_common<HudGaugeThreatIndicator>(settings);
    char arc[MAX_FILENAME_LEN], dumbfire[MAX_FILENAME_LEN], lock[MAX_FILENAME_LEN];
    copy_name(arc, style_res("toparc1_mv1", "2_toparc1_mv1", "rightarc1", "2_rightarc1"));
    copy_name(dumbfire, style_res("toparc2_mv1", "2_toparc2_mv1", "toparc2", "2_toparc2"));
    copy_name(lock, style_res("toparc3_mv1", "2_toparc3_mv1", "toparc3", "2_toparc3"));
    int dumb_x = style_res(59, 94, 41, 66), dumb_y = style_res(0, 0, 77, 124);
    int lock_x = style_res(79, 126, 35, 57), lock_y = style_res(0, 0, 93, 150);
    read_file_key("Arc Filename:", arc);
    read_file_key("Dumbfire Filename:", dumbfire);
    read_file_key("Lock Filename:", lock);
    read_pair_key("Dumbfire Offsets:", &dumb_x, &dumb_y);
    read_pair_key("Lock Offsets:", &lock_x, &lock_y);
    gauge->setBitmaps(arc, dumbfire, lock);
    gauge->setDumbfireOffsets(dumb_x, dumb_y);
    gauge->setLockOffsets(lock_x, lock_y);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_weapon_linking_gauge(gauge_load_settings* settings)
{
    place(settings, 0.5f, 0.5f, 54, 2, 86, 3, true);
    auto gauge = hud_gauge_load_common<HudGaugeWeaponLinking>(settings);
    char names[6][MAX_FILENAME_LEN];
    const char* const keys[6] = {"Arc Filename:", "Single Primary Filename:", "Double Primary Filename:",
        "Single Secondary Filename:", "Double Secondary Filename:", "Triple Secondary Filename:"};
    // Produces rightarc1_mv1 to rightarc6_mv1, with 2_ in front for the large layout. The style is
    // not consulted, so the same names are used for every reticle style. The index is that of the
    // keys array, with the plain arc at 0.
    for (int i = 0; i < 6; ++i) {
        char low[MAX_FILENAME_LEN];
        std::snprintf(low, sizeof(low), "%srightarc%d_mv1", hi_res() ? "2_" : "", i + 1);
        copy_name(names[i], low);
    }
    for (int i = 0; i < 6; ++i) {
        read_file_key(keys[i], names[i]);
    }
    int px = by_res(32, 52), py = by_res(11, 18), sx = by_res(17, 28), sy = by_res(34, 55);
    // The arc itself has no offset, so this array is one shorter than the names: offsets[i]
    // belongs to names[i + 1]. Primaries share one default position and secondaries another, until
    // an entry moves one of them.
    int offsets[5][2] = {{px, py}, {px, py}, {sx, sy}, {sx, sy}, {sx, sy}};
    const char* const offset_keys[5] = {"Single Primary Offsets:", "Double Primary Offsets:",
        "Single Secondary Offsets:", "Double Secondary Offsets:", "Triple Secondary Offsets:"};
    for (int i = 0; i < 5; ++i) {
        read_pair_key(offset_keys[i], &offsets[i][0], &offsets[i][1]);
    }
    gauge->setBitmaps(names[0], names[1], names[2], names[3], names[4], names[5]);
    gauge->setSinglePrimaryOffsets(offsets[0][0], offsets[0][1]);
    gauge->setDoublePrimaryOffsets(offsets[1][0], offsets[1][1]);
    gauge->setSingleSecondaryOffsets(offsets[2][0], offsets[2][1]);
    gauge->setDoubleSecondaryOffsets(offsets[3][0], offsets[3][1]);
    gauge->setTripleSecondaryOffsets(offsets[4][0], offsets[4][1]);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_lock_indicator_gauge(gauge_load_settings* settings)
{
    // Both flags have to be cleared before hud_gauge_load_common, which is given these settings.
    // For the same reason there is no call to place: the lock and bracket gauges get no built-in
    // position.
    settings->set_position = false;
    settings->set_colour = false;
    auto gauge = hud_gauge_load_common<HudGaugeLock>(settings);
    char lock[MAX_FILENAME_LEN], locked[MAX_FILENAME_LEN];
    copy_name(lock, style_res("lock1_mv1", "2_lock1_mv1", "lock1", "2_lock1"));
    copy_name(locked, style_res("lockspin_mv1", "2_lockspin_mv1", "lockspin", "2_lockspin"));
    int lock_x = style_res(15, 24, 17, 28), lock_y = style_res(15, 25, 15, 25);
    int locked_x = style_res(16, 26, 31, 50), locked_y = style_res(16, 26, 32, 52);
    read_file_key("Lock Filename:", lock);
    read_file_key("Locked Filename:", locked);
    read_pair_key("Lock Center Offsets:", &lock_x, &lock_y);
    read_pair_key("Locked Center Offsets:", &locked_x, &locked_y);
    gauge->setBitmaps(lock, locked);
    // Looping and blinking are opposites here: the MV1 style loops the locked animation, any other
    // style blinks it. Neither can be set from the table.
    gauge->setLoopLockedAnimation(mv1());
    gauge->setBlinkLockedAnimation(!mv1());
    gauge->setLockCenterOffset(lock_x, lock_y);
    gauge->setLockedCenterOffset(locked_x, locked_y);
    gauge->setTriangleHeight(by_res(4.0f, 6.5f));
    gauge->setTriangleBase(by_res(4.0f, 6.5f));
    gauge->setTargetBoxSize(19, 30);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_target_brackets_gauge(gauge_load_settings* settings)
{
    settings->set_position = false;
    settings->set_colour = false;
    auto gauge = hud_gauge_load_common<HudGaugeBrackets>(settings);
    char dot[MAX_FILENAME_LEN];
    copy_name(dot, "attacker");
    read_file_key("Dot Filename:", dot);
    gauge->loadDot(dot);
    // The minimum box sizes have no key and depend on the layout alone: 20 or 30 pixels a side for
    // a target, 12 or 24 for a subsystem.
    gauge->setMinTargetBoxSize(by_res(20, 30), by_res(20, 30));
    gauge->setMinSubTargetBoxSize(by_res(12, 24), by_res(12, 24));
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}

void load_flight_path_marker_gauge(gauge_load_settings* settings)
{
    // Only the position flag is cleared. Unlike the lock and bracket loaders, this one leaves the
    // colour flag as the caller set it.
    settings->set_position = false;
    auto gauge = hud_gauge_load_common<HudGaugeFlightPath>(settings);
    char filename[MAX_FILENAME_LEN];
    copy_name(filename, "flight_path");
    int half_w = 21, half_h = 21;
    read_file_key("Filename:", filename);
    // The offsets from the corner to the centre double as half the size of the picture, so 21, 21
    // describes a marker of about 42 x 42. An entry with other artwork should give the centre of
    // that picture.
    read_pair_key("Center Offsets:", &half_w, &half_h);
    gauge->initBitmap(filename);
    gauge->setHalfSize(half_w, half_h);
    hud_gauge_add_to_lists(*settings, std::move(gauge));
}
} // namespace

// Follows the same contract as load_status_gauge: true once an entry of this family has been read,
// false with nothing read for any other type.
bool load_target_gauge(int type, gauge_load_settings* settings)
{
    switch (type) {
    case 23:
        load_target_monitor_gauge(settings);
        return true;
    case 24:
        load_extra_target_data_gauge(settings);
        return true;
    case 25:
        // The standard radar entry becomes an orb radar when the command line asks for one, read
        // with the same keys. Type 26 below always goes to the orb loader, which files its gauge
        // only under that option.
        if (Cmdline_orb_radar) {
            load_orb_radar(settings);
        } else {
            load_standard_radar(settings);
        }
        return true;
    case 26:
        load_orb_radar(settings);
        return true;
    case 27:
        load_swept_disc_radar(settings);
        return true;
    case 31:
        load_center_reticle_gauge(settings);
        return true;
    case 32:
        load_throttle_gauge(settings);
        return true;
    case 33:
        load_threat_indicator_gauge(settings);
        return true;
    case 37:
        load_weapon_linking_gauge(settings);
        return true;
    case 36:
        load_lock_indicator_gauge(settings);
        return true;
    case 43:
        load_target_brackets_gauge(settings);
        return true;
    case 51:
        load_flight_path_marker_gauge(settings);
        return true;
    default:
        return false;
    }
}

} // namespace hudparse
