/*
 * Keeps the full nebula's state and works out its fog. nebula_parse_table reads the texture and
 * poof names and registers the detail and model-render callbacks; nebula_level_init needs those
 * poof names, so the table comes before the mission. It leaves a fog colour, poof bitmap handles
 * and a render mode in globals that the fog functions and console commands share. Fog distances
 * are found per object and then scaled by the mission's multipliers, and culling compares depth
 * with limits scaled the same way. Console edits go straight into these globals or the current
 * detail record.
 */
#include "nebula/neb2.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "pcxutils/pcxutils.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "starfield/starfield.h"
#include "systemvars/systemvars.h"

#include <cstdio>
#include <cstring>

// Only the first Neb2_bitmap_count entries count as filled; the poof names follow the same rule
// with their own counter.
char Neb2_bitmap_filenames[MAX_NEB2_BITMAPS][NEB2_NAME_LENGTH] = {};
int Neb2_bitmap_count = 0;
char Neb2_poof_filenames[MAX_NEB2_POOFS][NEB2_NAME_LENGTH] = {};
int Neb2_poof_count = 0;

float Neb2_awacs = -1.0f;
int Neb2_render_mode = NEB2_RENDER_NONE;
char Neb2_storm_name[NAME_LENGTH] = "none";
float Neb2_fog_near_mult = 1.0f;
float Neb2_fog_far_mult = 1.0f;
char Neb2_texture_name[MAX_FILENAME_LEN] = "Eraseme3";
// The six low bits are set (63), so each kind of poof starts switched on; bit i belongs to poof i.
int Neb2_poof_flags = (1 << 6) - 1;
int Neb2_poof_bitmaps[MAX_NEB2_POOFS] = {-1, -1, -1, -1, -1, -1};
ubyte Neb2_fog_color[3] = {0, 0, 0};
bool Neb2_object_skipping = false;
int Neb2_background_color[3] = {0, 0, 255};
int Neb2_slices = 5;
float Neb2_max_rotation = 3.75f;
float Neb2_flash_fade = 0.3f;

// Rows run from the lowest detail to the highest and are indexed by level. The values are
// positional, so a new member of neb2_detail needs its value at the same place in each row.
neb2_detail Neb2_detail[NEB2_DETAIL_LEVELS] = {
    {0.575f, 0.71f, 0.13f, 150.0f, 112.5028f, 510.0f, 50.0f, 250.0f, 120.0f, 1.0f, 1.0f, 1.0f},
    {0.575f, 0.71f, 0.125f, 300.0f, 225.0056f, 550.0f, 100.0f, 250.0f, 125.0f, 1.0f, 1.0f, 1.0f},
    {0.575f, 0.71f, 0.1f, 300.0f, 225.0056f, 550.0f, 150.0f, 250.0f, 125.0f, 1.0f, 1.0f, 1.0f},
    {0.475f, 0.575f, 0.05f, 200.0f, 150.0038f, 750.0f, 200.0f, 360.0f, 150.0f, 1.0f, 1.0f, 1.0f},
};
// Points at a row instead of copying it, so a console change stays in that row after another level
// is selected.
neb2_detail* Neb2_current_detail = &Neb2_detail[2];
int Neb2_detail_level = 4;

namespace {

// The fog colour of a nebula whose texture gives none.
constexpr ubyte DEFAULT_FOG_COLOR[3] = {30, 52, 157};

// Five choices share four detail records: High (3) and Ultra (4) both end on row 3 once
// nebula_set_detail has clamped them.
const auto Nebula_detail_option =
    options::OptionSpec<int>("Graphics.NebulaDetail", "Nebula Detail", "Detail level of nebulas")
        .category("Graphics")
        .importance(7)
        .display_map({{0, "Minimum"}, {1, "Low"}, {2, "Medium"}, {3, "High"}, {4, "Ultra"}})
        .default_value(4)
        .change_listener([](const int& value, bool initial) {
            Neb2_detail_level = value;
            // The initial call only records the value; the current record moves on later changes,
            // or when the selector registered in nebula_parse_table is called.
            if (!initial) {
                nebula_set_detail(value);
            }
            return true;
        })
        .finish();

// Reads one list of names up to "#end": stores at most max of them.
void read_name_list(const char* token, char (*names)[NEB2_NAME_LENGTH], int max, int& count, const char* what)
{
    // This is the caller's global counter and grows with each stored name, so names read before a
    // parse error stay usable.
    count = 0;
    while (!check_token("#end")) {
        require_token(token);
        char name[MAX_FILENAME_LEN];
        // The limit is the size of a table entry, not of this larger use of a file name, so what
        // is read also fits where it is copied.
        stuff_string(name, F_NAME, NEB2_NAME_LENGTH);
        if (count < max) {
            std::snprintf(names[count], NEB2_NAME_LENGTH, "%s", name);
            ++count;
        } else {
            // The surplus name has already been read, so parsing goes on with the next entry and
            // the list is merely cut short.
            report_extra_warning(LOCATION, "nebula.tbl\nExceeded maximum number of %s (%d)!\nSkipping %s.", what, max,
                name);
        }
    }
    // The check in the loop leaves "#end" unread, so it has to be stepped over here before the
    // next list can start.
    require_token("#end");
}

// The average of the palette entries that are not black, channel by channel;
// false when the texture's palette cannot be read.
bool fog_color_from_palette(const char* texture, ubyte out[3])
{
    ubyte palette[768];
    if (pcx_read_header(texture, nullptr, nullptr, nullptr, nullptr, palette) != PCX_ERROR_NONE) {
        return false;
    }
    int sums[3] = {0, 0, 0};
    int count = 0;
    for (int i = 0; i < 256; ++i) {
        const ubyte* entry = &palette[i * 3];
        // Black entries would drag the average down: one entry of (60, 80, 100) among 255 black
        // ones would come out as (0, 0, 0) instead of itself.
        if (entry[0] == 0 && entry[1] == 0 && entry[2] == 0) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            sums[c] += entry[c];
        }
        ++count;
    }
    for (int c = 0; c < 3; ++c) {
        // The division drops fractions: sums of 41, 60 and 81 over two entries give 20, 30 and 40.
        // A wholly black palette has a count of 0 and gives black, still reported as success.
        out[c] = count > 0 ? static_cast<ubyte>(sums[c] / count) : 0;
    }
    return true;
}

} // namespace

void nebula_parse_table()
{
    // Both registrations come before the file is read, so they hold even when the table cannot be
    // parsed.
    nebula_install_render_hooks();
    detail_set_nebula_selector(nebula_set_detail);
    Neb2_bitmap_count = 0;
    try {
        read_text_file("nebula.tbl", CF_TYPE_TABLES);
        reset_parse_position();
        // The order is fixed by the file: the texture list with its own "#end" first, then the
        // poof list.
        read_name_list("+Nebula:", Neb2_bitmap_filenames, MAX_NEB2_BITMAPS, Neb2_bitmap_count, "nebulas");
        read_name_list("+Poof:", Neb2_poof_filenames, MAX_NEB2_POOFS, Neb2_poof_count, "nebula poofs");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "nebula.tbl", e.what());
    }
}

void nebula_level_init()
{
    // On a standalone server the colour, mode and poof handles stay as they were.
    if (Game_mode & GM_STANDALONE_SERVER) {
        return;
    }
    if (Kest_running) {
        Neb2_render_mode = NEB2_RENDER_NONE;
        return;
    }
    const bool full = The_mission.flags[Mission::Spec_Flags::Full_nebula];
    // When only Nebula_may_switch_on is set, the colour and poof images are prepared as well, but
    // the code then falls through to the end, where the mode goes back to none.
    if (full || Nebula_may_switch_on) {
        // The default goes in first, so it stands when the texture has no name or its palette
        // cannot be read.
        std::memcpy(Neb2_fog_color, DEFAULT_FOG_COLOR, sizeof(Neb2_fog_color));
        if (Neb2_texture_name[0] != '\0') {
            ubyte color[3];
            if (fog_color_from_palette(Neb2_texture_name, color)) {
                std::memcpy(Neb2_fog_color, color, sizeof(Neb2_fog_color));
            }
        }
        Neb2_render_mode = NEB2_RENDER_HTL;
        for (int i = 0; i < Neb2_poof_count; ++i) {
            // A handle loaded for an earlier mission is kept, while a slot that is still negative
            // is tried again.
            if (Neb2_poof_bitmaps[i] < 0) {
                Neb2_poof_bitmaps[i] = bm_load(Neb2_poof_filenames[i]);
            }
        }
        if (full) {
            return;
        }
    }
    // Reached only without a full nebula; with one, the value already in Neb2_awacs is left alone.
    Neb2_awacs = -1.0f;
    Neb2_render_mode = NEB2_RENDER_NONE;
}

void nebula_set_detail(int level)
{
    // Clamping keeps the pointer inside the table: -1 becomes 0 and 4 becomes 3.
    if (level < 0) {
        level = 0;
    } else if (level >= NEB2_DETAIL_LEVELS) {
        level = NEB2_DETAIL_LEVELS - 1;
    }
    Neb2_current_detail = &Neb2_detail[level];
}

// Starts from 10 and 750 and replaces them only when the object leads to better values. A null
// object, other object types and ships with an index out of range keep the defaults. Either output
// may be null.
void nebula_get_fog_values(float* fnear, float* ffar, const object* objp)
{
    float n = 10.0f;
    float f = 750.0f;
    if (objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
        const int cls = Ships[objp->instance].ship_info_index;
        if (cls >= 0 && cls < static_cast<int>(Ship_info.size())) {
            const int type = Ship_info[static_cast<std::size_t>(cls)].ship_type_index;
            // Type 0 is passed over like a negative one, so such a ship also keeps 10 and 750.
            if (type > 0 && type < static_cast<int>(Ship_types.size())) {
                n = Ship_types[static_cast<std::size_t>(type)].fog_start_dist;
                f = Ship_types[static_cast<std::size_t>(type)].fog_complete_dist;
            }
        }
    } else if (objp != nullptr && objp->type == OBJ_FIREBALL) {
        // The far distance grows with the square of the radius: radius 10 gives near 20 and far
        // 20000 + 2000 = 22000.
        const float r = objp->radius;
        n = 2.0f * r;
        f = 200.0f * r * r + 200.0f * r;
    }
    if (fnear != nullptr) {
        *fnear = n;
    }
    if (ffar != nullptr) {
        *ffar = f;
    }
}

void nebula_get_adjusted_fog_values(float* fnear, float* ffar, const object* objp)
{
    float n = 0.0f;
    float f = 0.0f;
    nebula_get_fog_values(&n, &f, objp);
    n *= Neb2_fog_near_mult;
    f *= Neb2_fog_far_mult;
    // Equal distances would leave the fog no width to build up in. A fireball of radius 0 gives 0
    // and 0, which becomes 0 and 1.
    if (n == f) {
        f = n + 1.0f;
    }
    if (fnear != nullptr) {
        *fnear = n;
    }
    if (ffar != nullptr) {
        *ffar = f;
    }
}

// The limit rises with the size class, so larger ships stay visible deeper in the fog. With a far
// distance of 750, small ships go at 1125, big ones at 1500 and large ones at 2250. The first
// class that matches decides, and a ship that matches none is drawn at any depth.
bool nebula_skip_render(const object* objp, float depth)
{
    if (!Neb2_object_skipping || objp == nullptr) {
        return false;
    }
    float fog_far = 0.0f;
    nebula_get_adjusted_fog_values(nullptr, &fog_far, objp);
    switch (objp->type) {
    case OBJ_SHIP: {
        // An index that leads nowhere returns false, so in doubt the ship is drawn.
        if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
            return false;
        }
        const int cls = Ships[objp->instance].ship_info_index;
        if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
            return false;
        }
        const ship_info* sip = &Ship_info[static_cast<std::size_t>(cls)];
        if (ship_class_is_small(sip)) {
            return depth >= 1.5f * fog_far;
        }
        if (ship_class_is_big(sip)) {
            return depth >= 2.0f * fog_far;
        }
        if (ship_class_is_large(sip)) {
            return depth >= 3.0f * fog_far;
        }
        return false;
    }
    case OBJ_WEAPON:
        // Weapons use a fixed base of 500 instead of fog_far, but the mission's multiplier still
        // counts: at 2 the limit is 1000.
        return depth >= 500.0f * Neb2_fog_far_mult;
    case OBJ_ASTEROID:
        return depth >= 1.5f * fog_far;
    // These types are drawn at any depth. Naming them leaves the default case for types the switch
    // does not know, which trip Int3.
    case OBJ_NONE:
    case OBJ_FIREBALL:
    case OBJ_WAYPOINT:
    case OBJ_DEBRIS:
    case OBJ_GHOST:
    case OBJ_SHOCKWAVE:
    case OBJ_JUMP_NODE:
    case OBJ_BEAM:
        return false;
    default:
        Int3();
        return false;
    }
}

void nebula_get_fog_color(int* r, int* g, int* b)
{
    if (r != nullptr) {
        *r = Neb2_fog_color[0];
    }
    if (g != nullptr) {
        *g = Neb2_fog_color[1];
    }
    if (b != nullptr) {
        *b = Neb2_fog_color[2];
    }
}

float nebula_fog_factor(const vec3d* pos)
{
    // The fog band has no width: every point away from the viewer is wholly
    // fogged, the viewer's own position not at all.
    return vm_vec_dist(pos, &Eye_position) > 0.0f ? 1.0f : 0.0f;
}

// ---- Console commands ----

namespace {

void dc_neb2_list()
{
    console_printf("neb2_max_alpha   : max alpha value (0.0 to 1.0) for cloud poofs. 0.0 is completely transparent\n");
    console_printf("neb2_break_alpha : alpha value (0.0 to 1.0) at which faded polygons are not drawn. higher values "
                   "generally equals higher framerate, with more visual cloud popping\n");
    console_printf("neb2_break_off   : how many pixels offscreen (left, right, top, bottom) when a cloud poof becomes "
                   "fully transparent. Lower values cause quicker fading\n");
    console_printf("neb2_smooth      : magic fog smoothing modes (0 - 3)\n");
    console_printf("neb2_select      : <int> <int>  where the first # is the bitmap to be adjusting (0 through 5), and "
                   "the second int is a 0 or 1, to turn off and on\n");
    console_printf("neb2_rot         : set max rotation speed for poofs\n");
    console_printf("neb2_prad        : set cloud poof radius\n");
    console_printf("neb2_cdim        : poof cube dimension\n");
    console_printf("neb2_cinner      : poof cube inner dimension\n");
    console_printf("neb2_couter      : poof cube outer dimension\n");
    console_printf("neb2_jitter      : poof jitter\n");
    console_printf("neb2_mode        : switch between no nebula, polygon background, pof background, lame, or HTL "
                   "rendering (0, 1, 2, 3 and 4 respectively)\n\n");
    console_printf("neb2_ff          : flash fade/sec\n");
    console_printf("neb2_background\t: rgb background color\n");
    console_printf("neb2_fog_color   : rgb fog color\n");
}

// Like the other commands that go through Neb2_current_detail, this changes only the row of the
// detail level selected at the time.
void dc_neb2_max_alpha() { Neb2_current_detail->max_alpha = console_read_float(); }
void dc_neb2_break_alpha() { Neb2_current_detail->break_alpha = console_read_float(); }

void dc_neb2_break_off()
{
    const int n = console_read_int();
    // The number is the vertical margin, and the horizontal one follows the screen's aspect: 100
    // with a clip_aspect of 1.5 gives y 100 and x 150.
    Neb2_current_detail->break_off_y = static_cast<float>(n);
    Neb2_current_detail->break_off_x = static_cast<float>(n) * gr_screen.clip_aspect;
}

void dc_neb2_smooth()
{
    const int mode = console_read_int();
    if (mode < 0 || mode > 3) {
        console_printf("Invalid smooth mode %i", mode);
    }
}

void dc_neb2_select()
{
    const int index = console_read_int();
    const bool on = console_read_bool();
    // Both arguments are read before this check, so a bad index still uses up its on/off value.
    // With all bits set, turning poof 2 off takes 63 to 59.
    if (index >= 0 && index < Neb2_poof_count) {
        if (on) {
            Neb2_poof_flags |= (1 << index);
        } else {
            Neb2_poof_flags &= ~(1 << index);
        }
    }
}

// This value is one global and not part of a detail record, so it does not change with the detail
// level.
void dc_neb2_rot() { Neb2_max_rotation = console_read_float(); }
void dc_neb2_prad() { Neb2_current_detail->poof_radius = console_read_float(); }
void dc_neb2_cdim() { Neb2_current_detail->cube_dim = console_read_float(); }
void dc_neb2_cinner() { Neb2_current_detail->cube_inner = console_read_float(); }
void dc_neb2_couter() { Neb2_current_detail->cube_outer = console_read_float(); }

void dc_neb2_jitter()
{
    const float value = console_read_float();
    Neb2_current_detail->jitter_x = value;
    Neb2_current_detail->jitter_y = value;
    Neb2_current_detail->jitter_z = value;
}

void dc_neb2_mode()
{
    const int mode = console_read_int();
    // None and fog need only the mode number, while the sky model must also be put in place. Other
    // numbers change nothing.
    switch (mode) {
    case NEB2_RENDER_NONE:
    case NEB2_RENDER_HTL:
        Neb2_render_mode = mode;
        break;
    case NEB2_RENDER_POF:
        Neb2_render_mode = NEB2_RENDER_POF;
        starfield_set_skybox_model("spherec.pof", "Eraseme3", DEFAULT_SKYBOX_FLAGS);
        // Keeps the model from taking over the orientation of an earlier skybox.
        Skybox_orientation = vmd_identity_matrix;
        break;
    default:
        break;
    }
}

void dc_neb2_ff() { Neb2_flash_fade = console_read_float(); }

void dc_neb2_background()
{
    for (int& channel : Neb2_background_color) {
        channel = console_read_int();
    }
}

void dc_neb2_fog_color()
{
    // Values are taken as red, green, blue. They last until nebula_level_init next prepares a
    // nebula and sets the colour anew.
    for (ubyte& channel : Neb2_fog_color) {
        channel = console_read_ubyte();
    }
}

void dc_neb_skip()
{
    // nebula_skip_render culls nothing until this flag, which starts false, is turned on.
    Neb2_object_skipping = !Neb2_object_skipping;
    console_printf(Neb2_object_skipping ? "Using neb object skipping!\n" : "Not using neb object skipping!\n");
}

} // namespace

// Each object below ties a command name and its help text to one of the handlers above.
console_command Neb2_dc_list("neb2", "list nebula console commands", dc_neb2_list);
console_command Neb2_dc_max_alpha("neb2_max_alpha", "max alpha value (0.0 to 1.0) for cloud poofs.", dc_neb2_max_alpha);
console_command Neb2_dc_break_alpha("neb2_break_alpha", "alpha value (0.0 to 1.0) at which faded polygons are not drawn.",
    dc_neb2_break_alpha);
console_command Neb2_dc_break_off("neb2_break_off",
    "how many pixels offscreen (left, right, top, bottom) when a cloud poof becomes fully transparent.",
    dc_neb2_break_off);
console_command Neb2_dc_smooth("neb2_smooth", "magic fog smoothing modes (0 - 3)", dc_neb2_smooth);
console_command Neb2_dc_select("neb2_select", "Enables/disables a poof bitmap", dc_neb2_select);
console_command Neb2_dc_rot("neb2_rot", "set max rotation speed for poofs", dc_neb2_rot);
console_command Neb2_dc_prad("neb2_prad", "set cloud poof radius", dc_neb2_prad);
console_command Neb2_dc_cdim("neb2_cdim", "poof cube dimension", dc_neb2_cdim);
console_command Neb2_dc_cinner("neb2_cinner", "poof cube inner dimension", dc_neb2_cinner);
console_command Neb2_dc_couter("neb2_couter", "poof cube outer dimension", dc_neb2_couter);
console_command Neb2_dc_jitter("neb2_jitter", "poof jitter", dc_neb2_jitter);
console_command Neb2_dc_mode("neb2_mode", "Switches nebula render modes", dc_neb2_mode);
console_command Neb2_dc_ff("neb2_ff", "flash fade/sec", dc_neb2_ff);
console_command Neb2_dc_background("neb2_background", "Sets the RGB background color (lame rendering)",
    dc_neb2_background);
console_command Neb2_dc_fog_color("neb2_fog_color", "Sets the RGB fog color (HTL)", dc_neb2_fog_color);
console_command Neb2_dc_skip("neb_skip", "Toggles culling of objects obscured by nebula", dc_neb_skip);
