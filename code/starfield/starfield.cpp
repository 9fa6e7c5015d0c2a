/*
 * The sky is assembled here: star tables give definitions of bitmaps and suns, a background's
 * entries become placed instances of them, and each level also gets stars, a sky model, an
 * environment map and motion debris. An instance refers to its definition by list position, so the
 * definition lists must keep their order while instances exist; -1 marks a removed instance whose
 * slot stays. Images are loaded on first use into the definition and shared by its instances. The
 * tables come first, then a background is loaded, then the level is initialised, and closing the
 * level undoes the last two. While Kest_running is set, all definitions' images are loaded once
 * and kept across levels.
 */
#include "starfield/starfield.h"

#include "bmpman/bmpman.h"
#include "globalincs/switches.h"
#include "hud/hud.h"
#include "math/floating.h"
#include "math/random.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "model/modelrender.h"
#include "nebula/neb2.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

std::vector<starfield_bitmap_def> Starfield_bitmap_defs;
std::vector<starfield_bitmap_def> Sun_defs;
std::vector<starfield_instance> Starfield_instances;
std::vector<starfield_instance> Suns;
std::vector<starfield_background> Starfield_backgrounds;
int Starfield_current_background = -1;
std::vector<int> Starfield_preload_list;
// Makes the level start with the nebula debris even if the mission is not a full nebula.
bool Nebula_may_switch_on = false;
int Num_stars = 500;

int Skybox_model = -1;
int Skybox_texture = -1;
// Stays -1 unless the sky model has parts that rotate by themselves.
int Skybox_instance = -1;
matrix Skybox_orientation = vmd_identity_matrix;
int Skybox_flags = DEFAULT_SKYBOX_FLAGS;
fix Skybox_timestamp = 0;

int Environment_map = -1;
int Environment_map_target = -1;
bool Dynamic_environment = false;

motion_debris_image Motion_debris_normal[MAX_MOTION_DEBRIS_BITMAPS] = {
    {-1, -1, "debris01"}, {-1, -1, "debris02"}, {-1, -1, "debris03"}, {-1, -1, "debris04"}};
motion_debris_image Motion_debris_nebula[MAX_MOTION_DEBRIS_BITMAPS] = {
    {-1, -1, "nebdeb01"}, {-1, -1, "nebdeb02"}, {-1, -1, "nebdeb03"}, {-1, -1, "nebdeb04"}};
int Motion_debris_normal_count = 0;
int Motion_debris_nebula_count = 0;
motion_debris_image* Motion_debris_current = nullptr;
// 0 none loaded, 1 the normal set, 2 the nebula set. motion_debris_select compares against it to
// avoid reloading.
int Motion_debris_current_set = 0;
motion_debris_particle Motion_debris[MAX_MOTION_DEBRIS];
int Motion_debris_first_frame = 1;
bool Motion_debris_override = false;

star Stars[MAX_STARS];
bool Star_positions_valid = false;

namespace {

// Distance of every bitmap mesh vertex from the origin.
constexpr float MESH_RADIUS = 1000.0f;
// Caps an instance's vertical divisions and sizes the vertex grid, so a mesh holds at most 6 x 5 =
// 30 vertices.
constexpr int MAX_MESH_DIVISIONS = 5;
constexpr int ENVMAP_SIZE = 512;
constexpr int ENVMAP_STATIC_FLAGS = 13;
constexpr int ENVMAP_DYNAMIC_FLAGS = 14;
constexpr float DEFAULT_SUN_HEADING = 1.0471976f; // 60 degrees

// Bitmaps of every definition are loaded once per editor run.
bool Starfield_all_bitmaps_loaded = false;

// The definition's list position of that name, -1 for none.
int def_lookup(const std::vector<starfield_bitmap_def>& defs, const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    // The first match wins, compared without regard to case.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (stricmp_ascii(defs[i].filename, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Loads a still image, else an animation (its frames and rate into the
// outputs). The handle or -1.
int load_image_or_animation(const char* name, int* frames, int* fps)
{
    // For a still image the frame and rate outputs are left untouched, so they keep the values the
    // caller put there.
    int handle = bm_load(name);
    if (handle >= 0) {
        return handle;
    }
    handle = bm_load_animation(name, frames, fps);
    return handle;
}

void release_handle(int& handle)
{
    // The handle is forgotten only when bm_release answers non-zero. Otherwise it stays, and the
    // load functions go on treating the image as loaded.
    if (handle >= 0 && bm_release(handle) != 0) {
        handle = -1;
    }
}

// ---- Table ----

void parse_bitmaps()
{
    bool read_any = false;
    for (;;) {
        // The answer is the position of the matched token: 0 for "$Bitmap:", 1 for "$BitmapX:",
        // below 0 for neither, which ends the section.
        const int which = accept_either_token("$Bitmap:", "$BitmapX:");
        if (which < 0) {
            break;
        }
        read_any = true;
        starfield_bitmap_def def;
        starfield_def_init(&def);
        stuff_string(def.filename, F_NAME, MAX_FILENAME_LEN);
        def.xparent = which == 1 ? 1 : 0;

        const int existing = def_lookup(Starfield_bitmap_defs, def.filename);
        if (existing < 0) {
            Starfield_bitmap_defs.push_back(def);
        } else if (Starfield_bitmap_defs[static_cast<std::size_t>(existing)].xparent == def.xparent) {
            // A modular table may repeat a bitmap without a warning; the earlier entry stays in
            // use.
            if (!Parsing_modular_table) {
                report_warning(LOCATION, "Starfield bitmap '%s' listed more than once!!  Only using the first entry!",
                    def.filename);
            }
        } else {
            report_warning(LOCATION, "Starfield bitmap '%s' already listed as a %s bitmap!!  Only using the xparent version!",
                def.filename, def.xparent ? "xparent" : "non-xparent");
        }
    }
    // The section's end marker is demanded only if an entry was read, so a call that finds nothing
    // consumes nothing.
    if (read_any) {
        require_token("#end");
    }
}

void parse_flare_glow(starfield_bitmap_def& def)
{
    // The count so far is also the next free slot. parse_suns calls this at most MAX_FLARE_COUNT
    // times per sun, which keeps it inside the array.
    flare_info& glow = def.flare_glows[def.flare_glow_count];
    require_token("+FlareTexture:");
    read_int_token(&glow.tex_num);
    require_token("+FlarePos:");
    read_float_token(&glow.pos);
    require_token("+FlareScale:");
    read_float_token(&glow.scale);
    ++def.flare_glow_count;
}

void parse_suns()
{
    bool read_any = false;
    while (accept_token("$Sun:")) {
        read_any = true;
        starfield_bitmap_def def;
        starfield_def_init(&def);
        stuff_string(def.filename, F_NAME, MAX_FILENAME_LEN);
        require_token("$Sunglow:");
        stuff_string(def.glow_filename, F_NAME, MAX_FILENAME_LEN);
        require_token("$SunRGBI:");
        read_float_token(&def.r);
        read_float_token(&def.g);
        read_float_token(&def.b);
        read_float_token(&def.i);
        if (accept_token("$SunSpecularRGB:")) {
            read_float_token(&def.spec_r);
            read_float_token(&def.spec_g);
            read_float_token(&def.spec_b);
        } else {
            // Without a specular colour of its own the sun reuses its light colour, with the
            // intensity left out.
            def.spec_r = def.r;
            def.spec_g = def.g;
            def.spec_b = def.b;
        }
        if (accept_token("$Flare:")) {
            def.flare = 1;
            require_token("+FlareCount:");
            int count = 0;
            // How many textures and glows the sun gets is decided by the numbered tokens that
            // follow, not by this count.
            read_int_token(&count);
            require_token("$FlareTexture1:");
            stuff_string(def.flare_textures[0].filename, F_NAME, MAX_FILENAME_LEN);
            def.flare_texture_count = 1;
            // The numbers must follow each other without a gap. With textures 1, 2 and 4 the loop
            // stops looking at 3, and the "$FlareGlow1:" required next meets "$FlareTexture4:"
            // instead.
            for (int n = 2; n <= MAX_FLARE_BMP; ++n) {
                char token[32];
                std::snprintf(token, sizeof(token), "$FlareTexture%d:", n);
                if (!accept_token(token)) {
                    break;
                }
                stuff_string(def.flare_textures[def.flare_texture_count].filename, F_NAME, MAX_FILENAME_LEN);
                ++def.flare_texture_count;
            }
            require_token("$FlareGlow1:");
            parse_flare_glow(def);
            for (int n = 2; n <= MAX_FLARE_COUNT; ++n) {
                char token[32];
                std::snprintf(token, sizeof(token), "$FlareGlow%d:", n);
                if (!accept_token(token)) {
                    break;
                }
                parse_flare_glow(def);
            }
        }
        def.glare = accept_token("$NoGlare:") ? 0 : 1;
        def.xparent = 1;

        const int existing = def_lookup(Sun_defs, def.filename);
        if (existing < 0) {
            // In a modular table a repeated sun replaces the whole definition, so what it omits
            // returns to the defaults. It keeps its list position, so indices to it still hold.
            // Bitmaps differ: there the first entry stays.
            Sun_defs.push_back(def);
        } else if (Parsing_modular_table) {
            Sun_defs[static_cast<std::size_t>(existing)] = def;
        } else {
            report_warning(LOCATION, "Sun bitmap '%s' listed more than once!!  Only using the first entry!",
                def.filename);
        }
    }
    if (read_any) {
        require_token("#end");
    }
}

bool parse_motion_debris(const char* token, motion_debris_image* set, int& count, const char* kind)
{
    bool read_any = false;
    while (accept_token(token)) {
        read_any = true;
        char name[MAX_FILENAME_LEN];
        stuff_string(name, F_NAME, MAX_FILENAME_LEN);
        // The count runs on from one table to the next, so a modular table adds to the main
        // table's names until the set is full. A surplus name is still read, which keeps the
        // parser in step.
        if (count < MAX_MOTION_DEBRIS_BITMAPS) {
            std::strcpy(set[count].name, name);
            ++count;
        } else {
            report_warning(LOCATION, "Could not load %s motion debris '%s'; maximum of %d exceeded.", kind, name,
                MAX_MOTION_DEBRIS_BITMAPS);
        }
    }
    if (read_any) {
        require_token("#end");
    }
    return read_any;
}

// ---- Placing ----

// The still image or, failing that, the animation of a definition's main
// bitmap; false when neither loads.
bool load_def_bitmap(starfield_bitmap_def& def)
{
    // One load serves every instance of the definition. A failed load leaves -1, so the next
    // placement tries again.
    if (def.bitmap >= 0) {
        return true;
    }
    def.bitmap = load_image_or_animation(def.filename, &def.frames, &def.fps);
    return def.bitmap >= 0;
}

void load_sun_extras(starfield_bitmap_def& def)
{
    // A missing glow or flare image is only reported; the sun itself can still be placed.
    if (def.glow_bitmap < 0) {
        def.glow_bitmap = load_image_or_animation(def.glow_filename, &def.glow_frames, &def.glow_fps);
        if (def.glow_bitmap < 0) {
            report_warning(LOCATION, "Unable to load sun glow bitmap: '%s'!\n", def.glow_filename);
        }
    }
    if (def.flare) {
        for (flare_bitmap& flare : def.flare_textures) {
            // Unnamed slots and images already loaded are passed over, so calling this again for
            // the same sun loads only what is still absent.
            if (flare.filename[0] == '\0' || flare.bitmap_id >= 0) {
                continue;
            }
            flare.bitmap_id = bm_load(flare.filename);
            if (flare.bitmap_id < 0) {
                report_warning(LOCATION, "Unable to load sun flare bitmap: '%s'!\n", flare.filename);
            }
        }
    }
}

starfield_instance instance_from_entry(const starfield_entry* entry)
{
    // The definition index is not set here: the caller looks it up by name before storing the
    // instance.
    starfield_instance inst;
    inst.scale_x = entry->scale_x;
    inst.scale_y = entry->scale_y;
    inst.div_x = entry->div_x;
    inst.div_y = entry->div_y;
    inst.ang = entry->ang;
    return inst;
}

void mark_used(std::vector<starfield_bitmap_def>& defs, const char* name)
{
    const int idx = def_lookup(defs, name);
    // A name without a definition is passed over silently, since starfield_add_sun and
    // starfield_add_bitmap report it when the entry is placed.
    if (idx >= 0) {
        defs[static_cast<std::size_t>(idx)].used_in_mission = 1;
    }
}

// ---- Stars ----

void stars_generate()
{
    for (star& s : Stars) {
        vec3d v;
        // Each coordinate lies in -8192 to 8191, and points outside the sphere of radius 8192
        // (8192 squared is 67108864) are drawn again. Normalising points from the whole cube
        // instead would crowd the stars towards its corners.
        for (;;) {
            v.x = static_cast<float>((kest_rand() & 0x3FFF) - 8192);
            v.y = static_cast<float>((kest_rand() & 0x3FFF) - 8192);
            v.z = static_cast<float>((kest_rand() & 0x3FFF) - 8192);
            if (vm_vec_mag_squared(&v) < 67108864.0f) {
                break;
            }
        }
        vm_vec_normalize_into(&s.pos, &v);
        // For a draw that is not negative, each colour channel falls in 192 to 254 and alpha in 24
        // to 215, so stars are near white and differ mostly in opacity.
        const int red = kest_rand() % 63 + 192;
        const int green = kest_rand() % 63 + 192;
        const int blue = kest_rand() % 63 + 192;
        const int alpha = kest_rand() % 192 + 24;
        gr_color_init_alpha(&s.col, red, green, blue, alpha, 2);
        s.last_star_pos = vmd_zero_vector;
    }
}

// The missing names of one background's sun or bitmap entries, a line each.
QRT_string missing_names(const std::vector<starfield_entry>& entries, const std::vector<starfield_bitmap_def>& defs)
{
    QRT_string names;
    for (const starfield_entry& entry : entries) {
        // Only the names are checked against the definitions; an image that failed to load is not
        // listed here.
        if (def_lookup(defs, entry.name) < 0) {
            names += entry.name;
            names += "\n";
        }
    }
    return names;
}

int skybox_model_hook()
{
    return Skybox_model;
}

int skybox_instance_hook()
{
    return Skybox_instance;
}

fix skybox_animation_start_hook()
{
    return Skybox_timestamp;
}

// The model renderer asks which model is the sky and which instance it uses.
struct skybox_hookup {
    skybox_hookup()
    {
        // Registered by a static object before main. The hooks read the globals on each call, so
        // changing the sky needs no new registration.
        Model_render_hooks.skybox_model = skybox_model_hook;
        Model_render_hooks.skybox_instance = skybox_instance_hook;
        Model_render_hooks.skybox_animation_start = skybox_animation_start_hook;
    }
};
const skybox_hookup Skybox_hookup;

void skybox_release()
{
    // Each handle is tested and then reset, so this may run without a sky or twice in a row. The
    // orientation and flags are left for the caller.
    if (Skybox_texture >= 0) {
        bm_release(Skybox_texture);
        Skybox_texture = -1;
    }
    if (Skybox_model >= 0) {
        model_unload_slot(Skybox_model);
        Skybox_model = -1;
    }
    if (Skybox_instance >= 0) {
        model_instance_delete(Skybox_instance);
        Skybox_instance = -1;
    }
}

} // namespace

// ---- Definitions and table ----

void starfield_def_init(starfield_bitmap_def* def)
{
    // Value-initialised: every field without a default of its own is zero.
    *def = starfield_bitmap_def();
    // Zero would pass for a loaded image, because the load functions treat any handle of 0 or more
    // as loaded.
    def->bitmap = -1;
    def->glow_bitmap = -1;
    def->glow_frames = 1;
    for (flare_bitmap& flare : def->flare_textures) {
        flare.bitmap_id = -1;
    }
    // As with the handles, 0 is a real flare texture number, so unused glows are marked with -1.
    for (flare_info& glow : def->flare_glows) {
        glow.tex_num = -1;
    }
}

void starfield_parse_table(const char* filename)
{
    try {
        // Thrown inside the try block, so a null name ends in the same log line as any other parse
        // failure.
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        // Counts passes in a row that matched nothing. The seventh drops a line, so unknown text
        // cannot hold the loop forever.
        int idle_passes = 0;
        while (!skip_blanks_to_text_end()) {
            bool read_any = false;
            // check_token only looks ahead; the section parser then consumes the token itself.
            if (check_token("$Bitmap:") || check_token("$BitmapX:")) {
                parse_bitmaps();
                read_any = true;
            }
            if (check_token("$Sun:")) {
                parse_suns();
                read_any = true;
            }
            // The |= operator does not short-circuit, so both debris sections are tried even after
            // an earlier section was read.
            read_any |= parse_motion_debris("$Debris:", Motion_debris_normal, Motion_debris_normal_count, "normal");
            read_any |= parse_motion_debris("$DebrisNeb:", Motion_debris_nebula, Motion_debris_nebula_count, "nebula");

            // Takes an end marker that no section parser consumed, such as that of a section
            // without entries.
            if (accept_token("#end")) {
                skip_to_line_end();
                idle_passes = 0;
                continue;
            }
            if (read_any) {
                idle_passes = 0;
                continue;
            }
            // Unknown text is skipped a line at a time.
            if (++idle_passes >= 7) {
                skip_to_line_end();
                skip_blanks();
                idle_passes = 0;
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void starfield_init()
{
    // Table names overwrite the built-in ones from slot 0: two "$Debris:" entries replace debris01
    // and debris02 and leave the remaining names.
    Motion_debris_normal_count = 0;
    Motion_debris_nebula_count = 0;
    // The main table has to come first, because a modular sun replaces an earlier definition of
    // the same name.
    starfield_parse_table("stars.tbl");
    parse_modular_table("*-str.tbm", starfield_parse_table);
    if (Cmdline_env) {
        Environment_map = bm_load("cubemap");
    }
}

// ---- Lookups ----

int starfield_sun_lookup(const char* name)
{
    return def_lookup(Sun_defs, name);
}

int starfield_bitmap_lookup(const char* name)
{
    return def_lookup(Starfield_bitmap_defs, name);
}

int starfield_entry_count(bool is_sun, bool from_table)
{
    // The second pair of counts covers instance slots, including those of removed instances.
    if (from_table) {
        return static_cast<int>(is_sun ? Sun_defs.size() : Starfield_bitmap_defs.size());
    }
    return static_cast<int>(is_sun ? Suns.size() : Starfield_instances.size());
}

const char* starfield_get_name(int index, bool is_sun)
{
    // Names are given out only while Kest_running is set; otherwise even a valid index yields
    // null.
    if (!Kest_running) {
        return nullptr;
    }
    const std::vector<starfield_bitmap_def>& defs = is_sun ? Sun_defs : Starfield_bitmap_defs;
    const int max_index = static_cast<int>(defs.size());
    Assertion((index >= 0) && (index < max_index), "(index >= 0) && (index < max_index)");
    if (index < 0 || index >= max_index) {
        return nullptr;
    }
    return defs[static_cast<std::size_t>(index)].filename;
}

bool starfield_background_is_empty(const starfield_background& background)
{
    return background.bitmaps.empty() && background.suns.empty();
}

const starfield_bitmap_def* starfield_get_sun_def(int sun_n)
{
    if (sun_n < 0 || sun_n >= static_cast<int>(Suns.size())) {
        return nullptr;
    }
    const int def = Suns[static_cast<std::size_t>(sun_n)].def_index;
    // This also catches a removed sun, whose index is -1.
    if (def < 0 || def >= static_cast<int>(Sun_defs.size())) {
        return nullptr;
    }
    // Points into Sun_defs, so it holds only until that list grows or is replaced.
    return &Sun_defs[static_cast<std::size_t>(def)];
}

bool starfield_sun_has_glare(int sun_n)
{
    const starfield_bitmap_def* def = starfield_get_sun_def(sun_n);
    return def != nullptr && def->glare == 1;
}

void starfield_get_sun_direction(vec3d* out, int sun_n)
{
    Assertion(sun_n < static_cast<int>(Suns.size()), "sun_n < (int)Suns.size()");
    // With a bad index the output keeps its old value, so the caller should not rely on it being
    // written.
    if (out == nullptr || sun_n < 0 || sun_n >= static_cast<int>(Suns.size())) {
        return;
    }
    matrix m;
    vm_matrix_from_angles(&m, &Suns[static_cast<std::size_t>(sun_n)].ang);
    // These are the dot products of (0, 0, 1) with the matrix's three axis vectors. The axes are
    // orthonormal, so the result has unit length without normalising; with all angles zero it is
    // (0, 0, 1).
    out->x = m.rvec.z;
    out->y = m.uvec.z;
    out->z = m.fvec.z;
}

// ---- Backgrounds ----

int starfield_choose_background()
{
    const int count = static_cast<int>(Starfield_backgrounds.size());
    if (count == 0) {
        return -1;
    }
    // The last background is not tested, since nothing is left to fall back to. Of three, if the
    // first has an unknown sun and the second an unknown bitmap, the answer is 2. Only names are
    // checked here, no image is loaded, and the log counts backgrounds from 1.
    for (int i = 0; i < count - 1; ++i) {
        const starfield_background& background = Starfield_backgrounds[static_cast<std::size_t>(i)];
        bool valid = true;
        for (const starfield_entry& sun : background.suns) {
            if (starfield_sun_lookup(sun.name) < 0) {
                log_printf("Failed to load sun %s for background %d, falling back to background %d\n", sun.name, i + 1,
                    i + 2);
                valid = false;
                break;
            }
        }
        if (valid) {
            for (const starfield_entry& bitmap : background.bitmaps) {
                if (starfield_bitmap_lookup(bitmap.name) < 0) {
                    log_printf("Failed to load bitmap %s for background %d, falling back to background %d\n",
                        bitmap.name, i + 1, i + 2);
                    valid = false;
                    break;
                }
            }
        }
        if (valid) {
            return i;
        }
    }
    return count - 1;
}

void starfield_load_background(int index)
{
    // The old instances go first, so an index out of range, including the -1 for no backgrounds,
    // leaves an empty sky.
    starfield_clear_instances();
    Starfield_current_background = index;
    if (index < 0 || index >= static_cast<int>(Starfield_backgrounds.size())) {
        return;
    }
    // Copied: placing may not change the list, but a caller's list could.
    const starfield_background background = Starfield_backgrounds[static_cast<std::size_t>(index)];

    int failed = 0;
    for (const starfield_entry& sun : background.suns) {
        // An entry that cannot be placed does not stop the rest; failures are counted only while
        // Kest_running is clear.
        if (starfield_add_sun(&sun) < 0 && !Kest_running) {
            log_printf_category("General", "Failed to add sun '%s' to the mission!", sun.name);
            ++failed;
        }
    }
    if (failed > 0) {
        report_warning(LOCATION, "Failed to add %d sun bitmaps to the mission!", failed);
    }

    // Restarted so that the bitmap warning does not include the failed suns.
    failed = 0;
    for (const starfield_entry& bitmap : background.bitmaps) {
        if (starfield_add_bitmap(&bitmap) < 0 && !Kest_running) {
            log_printf_category("General", "Failed to add starfield bitmap '%s' to the mission!", bitmap.name);
            ++failed;
        }
    }
    if (failed > 0) {
        report_warning(LOCATION, "Failed to add %d starfield bitmaps to the mission!", failed);
    }
}

void starfield_load_first_valid_background()
{
    starfield_load_background(starfield_choose_background());
}

void starfield_add_empty_background()
{
    Starfield_backgrounds.emplace_back();
}

void starfield_background_clear(starfield_background& background)
{
    background.bitmaps.clear();
    background.suns.clear();
}

void starfield_preload_background(const char* text)
{
    if (text == nullptr || *text == '\0') {
        return;
    }
    const char* p = text;
    // One leading sign is allowed, and the rest must be digits: "+3" is taken, while "3x" and a
    // lone "-" are ignored.
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (*p == '\0') {
        return;
    }
    for (const char* q = p; *q != '\0'; ++q) {
        if (*q < '0' || *q > '9') {
            return;
        }
    }
    // The number comes from a formula: held to the integers before it turns
    // into an index (one out of range is ignored when the list is used).
    const long long number = std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN + 1LL, INT_MAX);
    // Backgrounds are numbered from 1 in the text and from 0 in the list, so "3" stores 2. The
    // lower bound of INT_MIN + 1 leaves room for this subtraction.
    Starfield_preload_list.push_back(static_cast<int>(number - 1));
}

void starfield_mark_background_used(int index)
{
    // This is where preload numbers that match no background are dropped.
    if (index < 0 || index >= static_cast<int>(Starfield_backgrounds.size())) {
        return;
    }
    const starfield_background& background = Starfield_backgrounds[static_cast<std::size_t>(index)];
    for (const starfield_entry& sun : background.suns) {
        mark_used(Sun_defs, sun.name);
    }
    for (const starfield_entry& bitmap : background.bitmaps) {
        mark_used(Starfield_bitmap_defs, bitmap.name);
    }
}

void starfield_mark_sun_used(const char* name)
{
    mark_used(Sun_defs, name);
}

void starfield_mark_bitmap_used(const char* name)
{
    mark_used(Starfield_bitmap_defs, name);
}

// ---- Placing and removing ----

int starfield_add_sun(const starfield_entry* entry)
{
    if (entry == nullptr) {
        return -1;
    }
    starfield_instance inst = instance_from_entry(entry);
    inst.def_index = starfield_sun_lookup(entry->name);
    if (inst.def_index < 0) {
        if (!Kest_running) {
            report_warning(LOCATION, "Trying to add a sun '%s' that does not exist in stars.tbl!", entry->name);
        }
        return -1;
    }
    // The image is loaded before the instance is stored, so a failed load leaves the list of suns
    // unchanged.
    starfield_bitmap_def& def = Sun_defs[static_cast<std::size_t>(inst.def_index)];
    if (def.bitmap < 0) {
        if (!load_def_bitmap(def)) {
            return -1;
        }
        // Glow and flares are fetched only along with the first load of the main image, not for
        // each further sun of this definition.
        load_sun_extras(def);
    }

    // A removed sun's slot is reused only while Kest_running is clear; otherwise a new sun goes to
    // the end. The returned index may therefore lie in the middle of the list.
    if (!Kest_running) {
        for (std::size_t i = 0; i < Suns.size(); ++i) {
            if (Suns[i].def_index < 0) {
                Suns[i] = std::move(inst);
                return static_cast<int>(i);
            }
        }
    }
    Suns.push_back(std::move(inst));
    return static_cast<int>(Suns.size()) - 1;
}

int starfield_add_bitmap(const starfield_entry* entry)
{
    if (entry == nullptr) {
        return -1;
    }
    starfield_instance inst = instance_from_entry(entry);
    inst.def_index = starfield_bitmap_lookup(entry->name);
    if (inst.def_index < 0) {
        if (!Kest_running) {
            report_warning(LOCATION, "Trying to add a bitmap '%s' that does not exist in stars.tbl!", entry->name);
        }
        return -1;
    }
    if (!load_def_bitmap(Starfield_bitmap_defs[static_cast<std::size_t>(inst.def_index)])) {
        return -1;
    }

    int index = -1;
    // Unlike suns, bitmaps take the first free slot whether or not Kest_running is set. The other
    // instances keep their indices.
    for (std::size_t i = 0; i < Starfield_instances.size(); ++i) {
        if (Starfield_instances[i].def_index < 0) {
            Starfield_instances[i] = std::move(inst);
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        Starfield_instances.push_back(std::move(inst));
        index = static_cast<int>(Starfield_instances.size()) - 1;
    }
    // The mesh is built from the stored instance by its index, so this has to follow the placing.
    starfield_build_mesh(index);
    return index;
}

void starfield_remove_entry(int index, bool is_sun)
{
    std::vector<starfield_instance>& list = is_sun ? Suns : Starfield_instances;
    const int max_index = static_cast<int>(list.size());
    Assertion((index >= 0) && (index < max_index), "(index >= 0) && (index < max_index)");
    if (index < 0 || index >= max_index) {
        return;
    }
    starfield_instance& inst = list[static_cast<std::size_t>(index)];
    // The slot is marked free instead of erased, which keeps the indices of all later instances
    // valid.
    inst.def_index = -1;
    if (!is_sun) {
        inst.verts.clear();
        // Clearing alone would keep the vertex memory reserved for as long as the slot is empty.
        inst.verts.shrink_to_fit();
        inst.n_verts = 0;
    }
}

void starfield_clear_instances()
{
    // Only the placements go. The images stay loaded in their definitions, ready for the next
    // background.
    Starfield_instances.clear();
    Suns.clear();
}

void starfield_build_mesh(int index)
{
    if (index < 0 || index >= static_cast<int>(Starfield_instances.size())) {
        return;
    }
    starfield_instance& inst = Starfield_instances[static_cast<std::size_t>(index)];
    // A division count below 1 (a mission may give any) makes no mesh.
    const int d = std::clamp(inst.div_y, 0, MAX_MESH_DIVISIONS);
    inst.verts.clear();
    inst.n_verts = 0;
    try {
        // Each division is a quad of two triangles with no shared vertices, so 3 divisions need
        // 18.
        inst.verts.assign(static_cast<std::size_t>(6 * d), view_vertex{});
    } catch (const std::bad_alloc&) {
        inst.verts.clear();
        // Without memory for the mesh the instance is given up and its slot becomes free.
        inst.def_index = -1;
        return;
    }
    inst.n_verts = 6 * d;
    // Leaving here also avoids the divisions by d further down.
    if (d == 0) {
        return;
    }

    // The width is in half turns and the height in full turns, to suit the formulas below. At
    // scale 1 the height is 10/360 of a turn, 10 degrees, and the width about 0.0523 of a half
    // turn, 9.4 degrees.
    const float a = inst.scale_x * 1.883333f * 10.0f / 360.0f;
    const float b = inst.scale_y * 10.0f / 360.0f;

    // Bank is applied separately and first, while the patch is still centred on the z axis, so it
    // spins about its own middle. Pitch and heading then carry it to its place in the sky.
    // Applying them the other way round would swing it about a different axis.
    angles bank_only = {0.0f, inst.ang.b, 0.0f};
    angles pitch_heading = {inst.ang.p, 0.0f, inst.ang.h};
    matrix m_bank;
    matrix m_rest;
    vm_matrix_from_angles(&m_bank, &bank_only);
    vm_matrix_from_angles(&m_rest, &pitch_heading);

    vec3d grid[2][MAX_MESH_DIVISIONS + 1];
    for (int r = 0; r < 2; ++r) {
        // One more column than divisions, because each division needs an edge on both sides. Row 0
        // is the left edge and row 1 the right; column 0 is the top.
        for (int c = 0; c <= d; ++c) {
            const float phi = 0.5f + a / 2.0f - static_cast<float>(r) * a;
            const float theta = b / 2.0f - static_cast<float>(c) * b / static_cast<float>(d);
            vec3d p;
            // A point on the sphere: the middle of the patch, phi 0.5 and theta 0, comes out as
            // (0, 0, 1000), straight ahead before the rotations.
            p.x = MESH_RADIUS * std::cos(PI * phi);
            p.y = MESH_RADIUS * std::sin(PI * phi) * std::sin(2.0f * PI * theta);
            p.z = MESH_RADIUS * std::sin(PI * phi) * std::cos(2.0f * PI * theta);
            vec3d banked;
            vm_vec_rotate_by(&banked, &p, &m_bank);
            vm_vec_rotate_by(&grid[r][c], &banked, &m_rest);
        }
    }

    int j = 0;
    // Writes the next vertex and advances j, so the order of these calls is the triangle order.
    auto put = [&](int r, int c, float u, float v) {
        view_vertex& vert = inst.verts[static_cast<std::size_t>(j++)];
        vert.world = grid[r][c];
        vert.u = u;
        vert.v = v;
    };
    for (int c = 0; c < d; ++c) {
        const float v0 = static_cast<float>(c) / static_cast<float>(d);
        const float v1 = static_cast<float>(c + 1) / static_cast<float>(d);
        // The two triangles share the diagonal from top left to bottom right and wind the same
        // way. With 2 divisions the texture's v runs 0, 0.5, 1 down the patch.
        put(0, c, 0.0f, v0);
        put(1, c, 1.0f, v0);
        put(1, c + 1, 1.0f, v1);
        put(0, c, 0.0f, v0);
        put(1, c + 1, 1.0f, v1);
        put(0, c + 1, 0.0f, v1);
    }
    Assertion(j == inst.n_verts, "j == sbi->n_verts");
}

void starfield_rebuild_meshes()
{
    for (int i = 0; i < static_cast<int>(Starfield_instances.size()); ++i) {
        // Removed slots are skipped, since building one would give it vertices again.
        if (Starfield_instances[static_cast<std::size_t>(i)].def_index >= 0) {
            starfield_build_mesh(i);
        }
    }
}

// ---- Level ----

void starfield_level_close()
{
    for (starfield_background& background : Starfield_backgrounds) {
        starfield_background_clear(background);
    }
    Starfield_backgrounds.clear();
    starfield_clear_instances();

    skybox_release();
    Skybox_orientation = vmd_identity_matrix;
    Skybox_flags = DEFAULT_SKYBOX_FLAGS;

    // With Kest_running set the handles survive, which fits the load-once flag in
    // starfield_load_all_bitmaps: released images would not be loaded again there.
    if (!Kest_running) {
        for (starfield_bitmap_def& def : Starfield_bitmap_defs) {
            release_handle(def.bitmap);
            def.level_flag = 0;
            def.used_in_mission = 0;
        }
        for (starfield_bitmap_def& def : Sun_defs) {
            release_handle(def.bitmap);
            release_handle(def.glow_bitmap);
            // Every flare slot is passed on, used or not, because release_handle leaves negative
            // handles alone.
            for (flare_bitmap& flare : def.flare_textures) {
                release_handle(flare.bitmap_id);
            }
            def.level_flag = 0;
            def.used_in_mission = 0;
        }
    }

    // Preload requests therefore have to arrive after the previous level is closed and before the
    // next one is initialised.
    Starfield_preload_list.clear();
    Dynamic_environment = false;
    Motion_debris_override = false;
}

void starfield_level_init()
{
    if (Kest_running) {
        // While Kest_running is set there is at least one background to work on after this.
        if (Starfield_backgrounds.empty()) {
            starfield_add_empty_background();
        }
    } else {
        for (int index : Starfield_preload_list) {
            starfield_mark_background_used(index);
        }
    }

    starfield_set_skybox_model(The_mission.skybox_model_file, nullptr, The_mission.skybox_render_flags);
    Skybox_orientation = The_mission.skybox_matrix;

    // If the wanted set is already loaded from the previous level, this call changes nothing.
    motion_debris_select(The_mission.flags[Mission::Spec_Flags::Full_nebula] || Nebula_may_switch_on);

    stars_generate();
    std::memset(Motion_debris, 0, sizeof(Motion_debris));
    // New stars have no previous position yet, so the positions stored with them must not be taken
    // as valid.
    Star_positions_valid = false;

    // A background has to be loaded before this point for its suns to count. Loading one
    // afterwards would clear the default sun again, because that empties both instance lists.
    if (Suns.empty()) {
        if (!Sun_defs.empty() && Sun_defs[0].filename[0] != '\0') {
            log_printf("Adding default sun.\n");
            starfield_instance sun;
            sun.ang.h = DEFAULT_SUN_HEADING;
            sun.def_index = 0;
            Suns.push_back(std::move(sun));
        } else {
            log_printf("Trying to add default sun but no default exists!!\n");
        }
    }

    // Names missing from the tables are gathered into one warning per background and kind, instead
    // of one per entry.
    if (Kest_running) {
        starfield_load_all_bitmaps();
        for (std::size_t n = 0; n < Starfield_backgrounds.size(); ++n) {
            const starfield_background& background = Starfield_backgrounds[n];
            const QRT_string suns = missing_names(background.suns, Sun_defs);
            if (!suns.empty()) {
                report_warning(LOCATION, "In Background %d, failed to load the following suns:\n%s",
                    static_cast<int>(n + 1), suns.c_str());
            }
            const QRT_string bitmaps = missing_names(background.bitmaps, Starfield_bitmap_defs);
            if (!bitmaps.empty()) {
                report_warning(LOCATION, "In Background %d, failed to load the following bitmaps:\n%s",
                    static_cast<int>(n + 1), bitmaps.c_str());
            }
        }
    }

    starfield_rebuild_meshes();
    starfield_setup_environment_map();
}

void starfield_load_all_bitmaps()
{
    // One pass is enough as long as the handles are kept, which starfield_level_close does while
    // Kest_running is set.
    if (Starfield_all_bitmaps_loaded) {
        return;
    }
    int failed = 0;
    for (starfield_bitmap_def& def : Starfield_bitmap_defs) {
        // Each missing bitmap goes to the log, and a single warning then gives the total; suns get
        // a warning each.
        if (def.bitmap < 0 && !load_def_bitmap(def)) {
            log_printf("Unable to load starfield bitmap: '%s'!\n", def.filename);
            ++failed;
        }
    }
    if (failed > 0) {
        report_warning(LOCATION, "Unable to load %d starfield bitmap(s)!\n", failed);
    }
    for (starfield_bitmap_def& def : Sun_defs) {
        if (def.bitmap < 0 && !load_def_bitmap(def)) {
            report_warning(LOCATION, "Unable to load sun bitmap: '%s'!\n", def.filename);
        }
        // The glow and flares are loaded even if the sun's main image was not found.
        load_sun_extras(def);
    }
    Starfield_all_bitmaps_loaded = true;
}

// ---- Sky model and nebula ----

void starfield_set_skybox_model(const char* model_name, const char* texture_name, int flags)
{
    // The old sky goes first, so a null or empty name simply means no sky. The flags are stored
    // even then.
    skybox_release();
    Skybox_flags = flags;
    if (model_name == nullptr || *model_name == '\0') {
        return;
    }
    Skybox_model = model_load_file(model_name);
    Skybox_texture = texture_name != nullptr && *texture_name != '\0' ? bm_load(texture_name) : -1;
    if (Skybox_model >= 0) {
        model_mark_textures_for_page_in(Skybox_model);
        const polygon_model* pm = model_get_by_id(Skybox_model);
        // Only a model with self-rotating parts needs an instance to hold their state; for any
        // other the instance stays -1.
        if (pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_ROTATE)) {
            Skybox_instance = model_instance_create(false, Skybox_model);
        }
    }
}

void starfield_set_skybox_orientation(const matrix* orient)
{
    Skybox_orientation = orient != nullptr ? *orient : vmd_identity_matrix;
}

void starfield_set_nebula(bool on)
{
    if (on) {
        The_mission.flags.set(Mission::Spec_Flags::Full_nebula);
        Hud_high_contrast = 1;
        if (Kest_running) {
            Neb2_render_mode = NEB2_RENDER_POF;
            starfield_set_skybox_model("spherec.pof", Neb2_texture_name, DEFAULT_SKYBOX_FLAGS);
            // Setting the model does not touch the orientation, so the previous sky's rotation is
            // cleared here.
            Skybox_orientation = vmd_identity_matrix;
        } else {
            Neb2_render_mode = NEB2_RENDER_HTL;
        }
    } else {
        The_mission.flags.set(Mission::Spec_Flags::Full_nebula, false);
        Neb2_render_mode = NEB2_RENDER_NONE;
        Hud_high_contrast = 0;
    }
    // Swaps the debris to match, and does nothing if that set is already in use.
    motion_debris_select(on);
}

void starfield_set_dynamic_environment(bool on)
{
    Dynamic_environment = on;
}

void starfield_setup_environment_map()
{
    if (!Cmdline_env) {
        return;
    }
    // The old target is given back before a new one is made, and is forgotten even if the release
    // fails.
    if (Environment_map_target >= 0) {
        if (!bm_release_rendertarget(Environment_map_target)) {
            report_warning(LOCATION, "Unable to release environment map render target.");
        }
        Environment_map_target = -1;
    }
    // Subspace forces the dynamic mode and takes precedence over the mission's own map. The flag
    // then stays set until the level closes or the setter clears it.
    if (Dynamic_environment || The_mission.flags[Mission::Spec_Flags::Inside_subspace]) {
        Dynamic_environment = true;
        Environment_map_target = bm_new_render_target(ENVMAP_SIZE, ENVMAP_SIZE, ENVMAP_DYNAMIC_FLAGS);
    } else if (The_mission.environment_map[0] != '\0') {
        bm_load(The_mission.environment_map);
    } else {
        Environment_map_target = bm_new_render_target(ENVMAP_SIZE, ENVMAP_SIZE, ENVMAP_STATIC_FLAGS);
    }
}

// ---- Motion debris ----

void motion_debris_select(bool nebula)
{
    // While motion debris is disabled nothing is loaded, and a set loaded earlier stays as it is.
    if (!Motion_debris_enabled) {
        return;
    }
    const int wanted = nebula ? 2 : 1;
    if (Motion_debris_current_set == wanted) {
        return;
    }
    // Unloading clears the current set and its number, so the number is stored only after the new
    // set has been loaded.
    motion_debris_unload();
    motion_debris_load(nebula ? Motion_debris_nebula : Motion_debris_normal);
    Motion_debris_current_set = wanted;
}

void motion_debris_load(motion_debris_image* set)
{
    if (set == nullptr) {
        return;
    }
    for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
        motion_debris_image& image = set[i];
        // Here the animation is tried first and the still image second, the reverse of
        // load_image_or_animation. A still image counts as one frame.
        image.bitmap = bm_load_animation(image.name, &image.frames);
        if (image.bitmap < 0) {
            image.bitmap = bm_load(image.name);
            image.frames = 1;
        }
        if (image.bitmap < 0) {
            // A missing image leaves its particles undrawn; the rest still show.
            report_warning(LOCATION, "Couldn't load animation/bitmap '%s'\n", image.name);
            image.frames = -1;
        }
    }
    // Set even when some images are missing, so that motion_debris_unload can find and release the
    // others.
    Motion_debris_current = set;
}

void motion_debris_unload()
{
    if (Motion_debris_current != nullptr) {
        for (int i = 0; i < MAX_MOTION_DEBRIS_BITMAPS; ++i) {
            motion_debris_image& image = Motion_debris_current[i];
            // An image whose release is refused keeps its handle and frame count; the set is
            // dropped as current all the same.
            if (image.bitmap >= 0 && bm_release(image.bitmap) != 0) {
                image.bitmap = -1;
                image.frames = -1;
            }
        }
    }
    Motion_debris_current = nullptr;
    Motion_debris_current_set = 0;
}

// ---- Names ----

bool strip_extension(QRT_string& name)
{
    // The last dot counts: "a.b.pcx" becomes "a.b", and ".pof" becomes empty. Directory separators
    // are not considered, so "dir.x/file" is cut to "dir".
    const auto dot = name.rfind('.');
    if (dot == QRT_string::npos) {
        return false;
    }
    name.erase(dot);
    return true;
}

bool strip_extension(char* name)
{
    // Shortens the caller's text in place, so it must be writable and not null. A name without a
    // dot is left as it is.
    char* dot = std::strrchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    *dot = '\0';
    return true;
}
