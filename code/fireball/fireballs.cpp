/*
 * Turns the fireball tables into types and keeps the records of live fireballs. The tables must be
 * read first, since a spawn refuses a type index at or above Num_fireball_types. A spawn loads the
 * type's art if needed, claims a record, creates the object and links the two: the object's
 * instance is the record's index, the record's objnum the object's number. Deleting the object
 * comes back through the release hook, which frees the record and lowers Num_fireballs. When
 * records or objects run out, a spawn deletes an expendable fireball to make room.
 */
#include "fireball/fireballs.h"

#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "math/random.h"
#include "model/model.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "render/view_vertex.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"
#include "ship/shiptype.h"
#include "sound/sound.h"
#include "systemvars/systemvars.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

fireball_class Fireball_classes[MAX_FIREBALL_TYPES];
int Num_fireball_types = 0;
fireball Fireballs[MAX_FIREBALLS];
int Num_fireballs = 0;
void (*Fireball_warp_sound_observer)(int game_sound, float range_factor) = nullptr;
bool Fireball_tables_read = false;

namespace {

// The texture detail setting at which levels are chosen most finely.
constexpr int HIGHEST_TEXTURE_DETAIL = 4;
// Warp effects live at least this long.
constexpr float MIN_WARP_LIFETIME = 4.0f;

// Counted for the performance traces: fireballs drawn in a frame, and alive.
const tracing_category Fireballs_rendered_counter{"NumFireballsRend", false};
const tracing_category Fireballs_alive_counter{"NumFireballs", false};

const auto Fireball_3d_warp_option =
    options::OptionSpec<bool>("Graphics.3dWarp", "3D Warp", "Use a 3D model for warp effects")
        .category("Graphics")
        .default_value(true)
        .bind_variable(&Cmdline_3dwarp)
        .finish();

struct fireball_slot_default {
    const char* unique_id;
    const char* tag;
    float light[3];
    bool warp;
};
// Indexed by slot, so the order must follow the slot constants of the header: entry 1 is
// FIREBALL_WARP, entry 3 FIREBALL_ASTEROID.
const fireball_slot_default Fireball_slot_defaults[NUM_DEFAULT_FIREBALLS] = {
    {"Medium Explosion", "+Explosion_Medium", {1.0f, 0.5f, 0.125f}, false},
    {"Warp Effect", "+Warp_Effect", {0.75f, 0.75f, 1.0f}, true},
    {"Aurest Effect", "+Aurest_Effect", {0.75f, 1.0f, 0.75f}, true},
    {"Asteroid Explosion", "+Asteroid", {1.0f, 0.5f, 0.125f}, false},
    {"Large Explosion 1", "+Explosion_Large1", {1.0f, 0.5f, 0.125f}, false},
    {"Large Explosion 2", "+Explosion_Large2", {1.0f, 0.5f, 0.125f}, false},
};

// At most size - 1 characters of src.
void fireball_copy_name(char* dest, std::size_t size, const char* src)
{
    // size must be at least 1, as size - 1 would wrap at 0. With size 4, "warp" is cut to "war"
    // and still terminated.
    const std::size_t length = strnlen(src, size - 1);
    std::memcpy(dest, src, length);
    dest[length] = '\0';
}

// A fresh record for a new slot: cleared, with the slot's default name,
// light colour and warp art.
void fireball_class_defaults(fireball_class& fd, int slot)
{
    fd = fireball_class();
    if (slot < NUM_DEFAULT_FIREBALLS) {
        const fireball_slot_default& def = Fireball_slot_defaults[slot];
        fireball_copy_name(fd.unique_id, sizeof(fd.unique_id), def.unique_id);
        std::copy(std::begin(def.light), std::end(def.light), fd.light_color);
        if (def.warp) {
            fireball_copy_name(fd.warp_glow, sizeof(fd.warp_glow), "warpglow01");
            fireball_copy_name(fd.warp_ball, sizeof(fd.warp_ball), "warpball01");
            fireball_copy_name(fd.warp_model, sizeof(fd.warp_model), "warp.pof");
        }
    } else {
        // Numbers count from 1 after the fixed slots: slot 6 gives 6 - 5, "Custom Fireball 1".
        std::snprintf(fd.unique_id, sizeof(fd.unique_id), "Custom Fireball %d", slot - (NUM_DEFAULT_FIREBALLS - 1));
        std::fill(std::begin(fd.light_color), std::end(fd.light_color), 1.0f);
    }
}

// The slot a modular entry's tag selects; -1 without a tag or for a custom
// number outside the table.
int fireball_read_slot_tag()
{
    for (int slot = 0; slot < NUM_DEFAULT_FIREBALLS; ++slot) {
        if (accept_token(Fireball_slot_defaults[slot].tag)) {
            return slot;
        }
    }
    if (accept_token("+Custom_Fireball")) {
        // Starts out of range, so if no number gets stored the entry ends in the warning below and
        // not in slot 0.
        int slot = -1;
        read_int_token(&slot);
        if (slot < 0 || slot >= MAX_FIREBALL_TYPES) {
            report_warning(LOCATION, "Fireball slot %d is not one of 0 to %d; the entry is read as untagged.", slot,
                MAX_FIREBALL_TYPES - 1);
            return -1;
        }
        return slot;
    }
    return -1;
}

// One entry; false when the table is full and the rest of the file is to be
// skipped.
bool fireball_read_entry()
{
    char unique_id[NAME_LENGTH] = {};
    const bool has_unique_id = accept_token("$Unique ID:") != 0;
    if (has_unique_id) {
        stuff_string(unique_id, F_NAME, NAME_LENGTH);
    }
    char name[NAME_LENGTH] = {};
    require_token("$Name:");
    stuff_string(name, F_NAME, NAME_LENGTH);

    int slot = -1;
    // Entries of the main table always take a new record, even when they repeat an ID;
    // fireball_type_lookup then finds the lower of the two.
    if (Parsing_modular_table) {
        slot = fireball_read_slot_tag();
        // An ID that names a known type wins over the tag. An unknown ID leaves the tag's slot in
        // place, and that slot takes the new ID below.
        if (has_unique_id) {
            const int existing = fireball_type_lookup(unique_id);
            if (existing >= 0) {
                slot = existing;
            }
        }
    }
    if (slot < 0) {
        // Reached just by entries that need a new slot, so a modular entry can still change an
        // existing type when the table is full.
        if (Num_fireball_types >= MAX_FIREBALL_TYPES) {
            report_warning(LOCATION, "Too many fireball entries!  Max is %d", MAX_FIREBALL_TYPES);
            return false;
        }
        slot = Num_fireball_types++;
        fireball_class_defaults(Fireball_classes[slot], slot);
    }

    fireball_class& fd = Fireball_classes[slot];
    if (has_unique_id) {
        fireball_copy_name(fd.unique_id, sizeof(fd.unique_id), unique_id);
    }
    // Names level 0 alone; fireball_tables_init derives the names of the other levels from it.
    fireball_copy_name(fd.lod[0].filename, sizeof(fd.lod[0].filename), name);

    // Fields from here on are optional and keep their present value when absent, so a modular
    // entry can change a single one. The count is clamped because it bounds the walks over lod: 9
    // becomes 4, -2 becomes 0.
    if (accept_token("$LOD:")) {
        read_int_token(&fd.lod_count);
        fd.lod_count = std::min(fd.lod_count, MAX_FIREBALL_LOD);
        fd.lod_count = std::max(fd.lod_count, 0);
    }
    if (accept_token("$Light color:")) {
        for (float& channel : fd.light_color) {
            int value = 0;
            read_int_token(&value);
            // Tables give 0 to 255: 51 becomes 0.2, and 300 is clamped to 1.0.
            channel = static_cast<float>(std::clamp(value, 0, 255)) / 255.0f;
        }
    }
    if (accept_token("$Warp glow:")) {
        stuff_string(fd.warp_glow, F_NAME, NAME_LENGTH);
    }
    if (accept_token("$Warp ball:")) {
        stuff_string(fd.warp_ball, F_NAME, NAME_LENGTH);
    }
    if (accept_token("$Warp model:")) {
        stuff_string(fd.warp_model, F_NAME, NAME_LENGTH);
    }
    return true;
}

// Loads what a type draws with, once; false when a level of detail is
// missing.
bool fireball_load_type(fireball_class& fd)
{
    // An id below 0 means not loaded. Loaded levels are therefore skipped, while one that failed
    // is tried again at the next spawn.
    bool complete = true;
    for (int i = 0; i < fd.lod_count; ++i) {
        fireball_lod& level = fd.lod[i];
        if (level.bitmap_id < 0) {
            level.bitmap_id = bm_load_animation(level.filename, &level.num_frames, &level.fps);
        }
        if (level.bitmap_id < 0) {
            complete = false;
        }
    }
    // Warp art does not affect the result: a type whose glow, ball or model fails to load can
    // still spawn.
    if (fd.warp_glow_bitmap < 0 && fd.warp_glow[0] != '\0') {
        fd.warp_glow_bitmap = bm_load(fd.warp_glow);
    }
    if (fd.warp_ball_bitmap < 0 && fd.warp_ball[0] != '\0') {
        fd.warp_ball_bitmap = bm_load(fd.warp_ball);
    }
    if (fd.warp_model_id < 0 && fd.warp_model[0] != '\0' && cfile_exists(fd.warp_model, CF_TYPE_MODELS)) {
        fd.warp_model_id = model_load_file(fd.warp_model, 0, nullptr, -1);
    }
    return complete;
}

// Goes from an object to its record and asserts the link in both directions, so it must not be
// called on a fireball whose objnum is not set yet.
fireball* fireball_of(const object* objp)
{
    Assertion(objp != nullptr && objp->type == OBJ_FIREBALL, "objp->type == OBJ_FIREBALL");
    Assertion(objp->instance >= 0 && objp->instance < MAX_FIREBALLS, "objp->instance in range");
    fireball* fb = &Fireballs[objp->instance];
    Assertion(fb->objnum == OBJ_INDEX(objp), "fb->objnum == OBJ_INDEX(obj)");
    return fb;
}

// The fireball part of deleting a fireball object.
void fireball_release(object* objp)
{
    if (objp->instance < 0 || objp->instance >= MAX_FIREBALLS) {
        return;
    }
    fireball& fb = Fireballs[objp->instance];
    Assertion(fb.objnum == OBJ_INDEX(objp), "Fireballs[num].objnum == objnum");
    // A record that is already free must not lower the count a second time.
    if (fb.objnum < 0) {
        return;
    }
    // Puts objnum back to -1, which is what the search for a free slot in fireball_spawn looks
    // for.
    fb = fireball();
    --Num_fireballs;
    Assertion(Num_fireballs >= 0, "Num_fireballs >= 0");
    trace_counter_value(Fireballs_alive_counter, static_cast<float>(Num_fireballs));
}

bool fireball_hook_reclaimable(const object* objp)
{
    return fireball_is_expendable(objp);
}

// Exists for its constructor's side effect: the hooks are registered during static initialisation,
// without an init call.
struct fireball_object_hookup {
    fireball_object_hookup()
    {
        Object_kind_hooks[OBJ_FIREBALL].release = fireball_release;
        Object_kind_hooks[OBJ_FIREBALL].reclaimable = fireball_hook_reclaimable;
    }
};
const fireball_object_hookup Fireball_object_hookup;

// A random entry of the list, -1 for an empty one.
int random_entry(const std::vector<int>& list)
{
    if (list.empty()) {
        return -1;
    }
    // The remainder keeps the index in range: a draw of 7 on a list of 3 picks entry 1. An empty
    // list has to return earlier, as the remainder by 0 is undefined.
    return list[static_cast<std::size_t>(kest_rand()) % list.size()];
}

} // namespace

void fireball_table_read(const char* filename)
{
    try {
        // Throwing here sends a null name to the handler below, so it is logged like a parse
        // failure.
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Start");
        for (;;) {
            // Finds out which token comes next but leaves it in the text: fireball_read_entry and
            // the require_token after the loop read it again. Two tokens can start an entry
            // because the ID is optional.
            const int found = required_string_one_of(3, "#End", "$Name:", "$Unique ID:");
            if (found == 0) {
                break;
            }
            if (!fireball_read_entry()) {
                return;
            }
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void fireball_tables_init()
{
    if (Fireball_tables_read) {
        return;
    }
    // Set before reading, so a table that fails to parse is not tried again by the next call.
    Fireball_tables_read = true;
    Num_fireball_types = 0;
    if (cfile_exists("fireball.tbl", CF_TYPE_TABLES)) {
        fireball_table_read("fireball.tbl");
    }
    parse_modular_table("*-fbl.tbm", fireball_table_read);

    // Has to follow the last table, since a modular entry may still change the base name or the
    // level count. With base "exp" and 3 levels, levels 1 and 2 become "exp_1" and "exp_2".
    for (fireball_class& fd : Fireball_classes) {
        for (int i = 1; i < fd.lod_count; ++i) {
            std::snprintf(fd.lod[i].filename, sizeof(fd.lod[i].filename), "%s_%d", fd.lod[0].filename, i);
        }
    }
}

int fireball_type_lookup(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    const int count = std::min(Num_fireball_types, MAX_FIREBALL_TYPES);
    for (int i = 0; i < count; ++i) {
        if (stricmp_ascii(Fireball_classes[i].unique_id, name) == 0) {
            return i;
        }
    }
    return -1;
}

void fireball_level_init()
{
    // Resets records without deleting objects. Fireball objects must be gone by then, or
    // fireball_of would fail its assertion on them.
    for (fireball& fb : Fireballs) {
        fb = fireball();
    }
    Num_fireballs = 0;
}

float fireball_time_left(const object* objp)
{
    const fireball* fb = fireball_of(objp);
    // Not clamped: the result is negative once time_elapsed has gone past total_time.
    return fb->total_time - fb->time_elapsed;
}

bool fireball_is_warp_effect(const object* objp)
{
    return fireball_of(objp)->render_type == FIREBALL_WARP_EFFECT;
}

bool fireball_is_expendable(const object* objp)
{
    const fireball* fb = fireball_of(objp);
    switch (fb->render_type) {
    case FIREBALL_MEDIUM_EXPLOSION:
        return true;
    case FIREBALL_LARGE_EXPLOSION:
        return !objp->flags[Object::Object_Flags::Was_drawn];
    default:
        return false;
    }
}

int fireball_reclaim_slot()
{
    // Picks by index, not by age, so the fireball given up is not necessarily the oldest.
    for (int i = 0; i < MAX_FIREBALLS; ++i) {
        const fireball& fb = Fireballs[i];
        if (fb.objnum < 0) {
            continue;
        }
        if (fireball_is_expendable(&Objects[fb.objnum])) {
            // fireball_spawn reuses the returned slot at once and relies on this deletion having
            // freed the record through fireball_release.
            obj_delete(fb.objnum);
            return i;
        }
    }
    return -1;
}

void fireball_play_warp_open_sound(int ship_class, fireball* fb)
{
    Assertion(fb != nullptr, "fb != nullptr");
    int sound = fb->warp_open_sound;
    float range_factor = 1.0f;
    // A sound given explicitly skips the class check, so no ship flag is set and the range factor
    // stays 1. Large is tested before big, so a class that is both gets sound 69.
    if (sound == -1) {
        sound = 45;
        if (ship_class >= 0 && ship_class < ship_info_size()) {
            const ship_info* sip = &Ship_info[static_cast<std::size_t>(ship_class)];
            if (ship_class_is_large(sip)) {
                sound = 69;
                fb->flags |= FB_FLAG_LARGE_SHIP_WARP;
            } else if (ship_class_is_big(sip)) {
                sound = 45;
                range_factor = 6.0f;
                fb->flags |= FB_FLAG_BIG_SHIP_WARP;
            }
        }
    }
    // Called ahead of the checks below, so the observer is also told of a sound that then stays
    // silent because the handle is not valid or fb has no object.
    if (Fireball_warp_sound_observer != nullptr) {
        Fireball_warp_sound_observer(sound, range_factor);
    }
    const gamesnd_id handle(sound);
    if (fb->objnum < 0 || !gamesnd_game_sound_valid(handle)) {
        return;
    }
    const object* objp = &Objects[fb->objnum];
    snd_play_positional(gamesnd_entry_for_handle(handle), &objp->pos, &Eye_position, objp->radius, 1.0f, 2,
        range_factor);
}

int fireball_choose_lod(const vec3d* pos, const fireball_class* fd, float size)
{
    if (fd == nullptr) {
        return 1;
    }
    const bool finest = Detail_settings.hardware_textures == HIGHEST_TEXTURE_DETAIL;
    const int level = g3_billboard_detail_level(fd->lod[0].bitmap_id, pos, size, finest, finest ? 1.56f : 1.2f);
    // Caps the level at the type's last one: level 3 of a type with 2 levels gives 1. There is no
    // lower bound here; fireball_spawn applies its own.
    return std::min(level, fd->lod_count - 1);
}

void fireball_update_frame(int num)
{
    Assertion(num >= 0 && num < MAX_FIREBALLS, "num in range");
    fireball& fb = Fireballs[num];
    // Each early return leaves frame_bitmap as it was, which is -1 for a fireball that never got a
    // frame. time_elapsed is only read here, so it has to be advanced before the call.
    if (fb.fireball_type < 0 || fb.fireball_type >= Num_fireball_types) {
        return;
    }
    const fireball_class& fd = Fireball_classes[fb.fireball_type];
    if (fb.lod < 0 || fb.lod >= fd.lod_count) {
        return;
    }
    const fireball_lod& level = fd.lod[fb.lod];
    if (level.bitmap_id < 0) {
        return;
    }
    if (fb.render_type == FIREBALL_WARP_EFFECT) {
        // A warp effect's total_time is a lifetime that does not come from its animation, so it is
        // not passed on as it is for explosions.
        const int frame = bm_anim_frame_at_time(level.bitmap_id, fb.time_elapsed, 0.0f, true);
        // Frames are consecutive ids starting at bitmap_id, and variant 1 counts from the end:
        // with id 100 and 10 frames, frame 0 shows 109 and frame 9 shows 100.
        fb.frame_bitmap = fb.variant == 1 ? level.bitmap_id + level.num_frames - frame - 1 : level.bitmap_id + frame;
    } else {
        const int frame = bm_anim_frame_at_time(level.bitmap_id, fb.time_elapsed, fb.total_time, false);
        fb.frame_bitmap = level.bitmap_id + frame;
    }
}

int fireball_spawn(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
    const vec3d* velocity, float warp_lifetime, int ship_class, const matrix* orient_override, int flags,
    int warp_open_sound, int warp_close_sound, float warp_open_duration, float warp_close_duration)
{
    // The types come from the tables, which may hold fewer than a caller asks for.
    if (fireball_type < 0 || fireball_type >= Num_fireball_types) {
        return -1;
    }
    fireball_class& fd = Fireball_classes[fireball_type];
    if (fd.lod_count <= 0) {
        return -1;
    }
    // Exempts by type, not by render type: with the detail flag off, a warp effect drawn with a
    // custom type is refused too.
    if (!(detail_flags & DETAIL_FLAG_FIREBALLS) && fireball_type != FIREBALL_WARP && fireball_type != FIREBALL_AUREST) {
        return -1;
    }
    if (render_type != FIREBALL_MEDIUM_EXPLOSION && render_type != FIREBALL_LARGE_EXPLOSION &&
        render_type != FIREBALL_WARP_EFFECT) {
        Int3();
        return -1;
    }
    // Comes before the level choice, which measures with level 0's bitmap, and before the reclaim,
    // so that missing art does not cost a live fireball.
    if (!fireball_load_type(fd)) {
        return -1;
    }

    int slot = -1;
    // Deleting one fireball frees both a record and an object, so the same step serves either
    // limit.
    if (Num_fireballs >= MAX_FIREBALLS || Num_objects >= MAX_OBJECTS) {
        slot = fireball_reclaim_slot();
        if (slot < 0) {
            return -1;
        }
    } else {
        for (int i = 0; i < MAX_FIREBALLS; ++i) {
            if (Fireballs[i].objnum < 0) {
                slot = i;
                break;
            }
        }
        if (slot < 0) {
            return -1;
        }
    }

    // FIREBALL_WARP stays at level 0 whatever its distance. For the others the lower bound matters
    // because the level indexes fd.lod further down.
    const int lod = fireball_type == FIREBALL_WARP ? 0 : std::max(0, fireball_choose_lod(pos, &fd, size));
    fireball& fb = Fireballs[slot];
    fb = fireball();
    fb.lod = static_cast<sbyte>(lod);
    fb.flags = flags;
    fb.warp_open_sound = warp_open_sound;
    fb.warp_close_sound = warp_close_sound;
    fb.warp_open_duration = warp_open_duration < 0.0f ? FIREBALL_DEFAULT_WARP_DURATION : warp_open_duration;
    fb.warp_close_duration = warp_close_duration < 0.0f ? FIREBALL_DEFAULT_WARP_DURATION : warp_close_duration;

    matrix orient = vmd_identity_matrix;
    if (orient_override != nullptr) {
        orient = *orient_override;
    } else if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
        orient = Objects[parent_obj].orient;
    }
    object_flags obj_flags;
    obj_flags.set(Object::Object_Flags::Renders);
    const int objnum = obj_create(OBJ_FIREBALL, parent_obj, slot, &orient, pos, size, obj_flags);
    if (objnum < 0) {
        // The count has not been raised yet, so clearing the record is all there is to undo.
        fb = fireball();
        return -1;
    }
    object* objp = &Objects[objnum];
    fb.fireball_type = fireball_type;
    fb.render_type = render_type;
    fb.time_elapsed = 0.0f;
    // Must be set before the opening sound is played, which takes its position and radius from
    // this object.
    fb.objnum = objnum;
    fb.frame_bitmap = -1;
    switch (render_type) {
    case FIREBALL_MEDIUM_EXPLOSION:
        // Drops the low 8 bits and keeps the next 3: a draw of 5000 gives 19, and 19 & 7 is
        // variant 3.
        fb.variant = (kest_rand() >> 8) & 7;
        break;
    case FIREBALL_LARGE_EXPLOSION:
        // A draw of 100000 gives 390 after the shift, which wraps to 30 degrees.
        fb.variant = (kest_rand() >> 8) % 360;
        break;
    default:
        // Warp effects alone get here, since other kinds were refused at the top. The sound call
        // may add a ship size flag to the flags passed in.
        fireball_play_warp_open_sound(ship_class, &fb);
        if (reverse) {
            // Negating two axes is a half turn about the up vector. Negating just one would mirror
            // the matrix.
            vm_vec_scale(&objp->orient.fvec, -1.0f);
            vm_vec_scale(&objp->orient.rvec, -1.0f);
            fb.variant = 1;
        } else {
            fb.variant = 0;
        }
        break;
    }

    if (render_type == FIREBALL_WARP_EFFECT) {
        fb.total_time = std::max(warp_lifetime, MIN_WARP_LIFETIME);
    } else {
        const fireball_lod& level = fd.lod[lod];
        // An explosion lives for one run of its animation: 30 frames at 15 per second last 2 s. A
        // rate of 0 gives 0 s and avoids the division.
        fb.total_time = level.fps > 0 ? static_cast<float>(level.num_frames) / static_cast<float>(level.fps) : 0.0f;
    }
    // Reads the type, level, variant and total_time, so it has to come after all of them are set.
    fireball_update_frame(slot);

    if (velocity != nullptr) {
        // Current, desired and maximum velocity are the same vector, so these settings ask for a
        // steady drift.
        objp->flags.set(Object::Object_Flags::Physics);
        physics_record& pi = objp->phys_info;
        pi.mass = 1.0f;
        pi.side_slip_time_const = 0.0f;
        pi.rotdamp = 0.0f;
        pi.max_vel = *velocity;
        pi.desired_vel = *velocity;
        pi.vel = *velocity;
        pi.speed = vm_vec_mag(velocity);
        pi.max_rotvel = vmd_zero_vector;
    }
    // Raised once nothing can fail any more; fireball_release takes it back.
    ++Num_fireballs;
    trace_counter_value(Fireballs_alive_counter, static_cast<float>(Num_fireballs));
    return objnum;
}

int fireball_type_for_ship(int ship_class)
{
    if (ship_class < 0 || ship_class >= ship_info_size()) {
        return -1;
    }
    const ship_info& sip = Ship_info[static_cast<std::size_t>(ship_class)];
    // An empty class list yields -1 and falls through to the ship type's list, as would a negative
    // entry. fireball_spawn refuses a final -1, so the result can be handed straight to it.
    const int from_class = random_entry(sip.explosion_animations);
    if (from_class >= 0) {
        return from_class;
    }
    if (sip.ship_type_index >= 0 && sip.ship_type_index < static_cast<int>(Ship_types.size())) {
        return random_entry(Ship_types[static_cast<std::size_t>(sip.ship_type_index)].explosion_animations);
    }
    return -1;
}

int fireball_type_for_asteroid(int asteroid_type)
{
    // An index outside Asteroid_info gives the same -1 as an empty list, so a caller cannot tell
    // the two apart.
    if (asteroid_type < 0 || asteroid_type >= static_cast<int>(Asteroid_info.size())) {
        return -1;
    }
    return random_entry(Asteroid_info[static_cast<std::size_t>(asteroid_type)].explosion_fireballs);
}
