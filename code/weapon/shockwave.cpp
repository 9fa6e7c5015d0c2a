/*
 * Keeps a table of shockwave classes, loaded by name on demand, and a fixed pool of live
 * shockwaves that refer to those classes by index. Spawning takes a free record, picks a class,
 * fills the record, creates its object and only then links it into the circular live list. The
 * object's instance is the record's pool index, which is also what the accessors take. Deleting
 * the object comes back through a release hook that frees the record. Class entries are only
 * appended or reloaded in place, so class indices stay good.
 */
#include "weapon/shockwave.h"

#include "weapon/weapon.h"

#include "bmpman/bmpman.h"
#include "model/model.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <cstring>

std::vector<shockwave_info> Shockwave_info;
bool Use_3D_shockwaves = true;

shockwave Shockwaves[MAX_SHOCKWAVES];
// Serves only as the list's head and is not a pool record. Because an empty list links the head to
// itself, adding and removing need no special case for the first or last record.
shockwave Shockwave_list;

namespace {

const auto Use_3D_shockwaves_option =
    options::OptionSpec<bool>("Graphics.3DShockwaves", "Shockwaves", "The way shockwaves are displayed.")
        .category("Graphics")
        .default_value(true)
        .display_map({{true, "3D"}, {false, "2D"}})
        .option_level(1)
        .importance(66)
        .bind_variable(&Use_3D_shockwaves)
        .finish();

// The live list is empty from the start.
struct shockwave_list_start {
    shockwave_list_start() { Shockwave_list.next = Shockwave_list.prev = &Shockwave_list; }
};
const shockwave_list_start Shockwave_list_start;

// Null links mark a record that is not in the list, so unlinking it again leaves its former
// neighbours alone.
void shockwave_unlink(shockwave* sw)
{
    if (sw->next != nullptr && sw->prev != nullptr) {
        sw->prev->next = sw->next;
        sw->next->prev = sw->prev;
    }
    sw->next = sw->prev = nullptr;
}

bool shockwave_class_loaded(const shockwave_info& info)
{
    return info.bitmap_id >= 0 || info.model_id >= 0;
}

// Loads the class's animation or model; false when it cannot be loaded.
bool shockwave_class_load_media(shockwave_info& info, bool shock_3D)
{
    // A load sets only the id of its own kind; the other keeps its value, and either one is enough
    // for the class to count as loaded.
    if (shock_3D) {
        info.model_id = model_load_file(info.name);
        return info.model_id >= 0;
    }
    info.bitmap_id = bm_load_animation(info.name, &info.num_frames, &info.fps);
    return info.bitmap_id >= 0;
}

// The class of a new shockwave: by name flat, else by model 3D, else the
// default class when it holds something; -1 when nothing can serve.
int shockwave_spawn_class(const shockwave_settings* settings)
{
    int index = -1;
    if (settings->name[0] != '\0') {
        index = shockwave_class_load(settings->name, false);
    }
    if (index < 0 && settings->pof_name[0] != '\0') {
        index = shockwave_class_load(settings->pof_name, true);
    }
    // Class 0 has to be checked as well, since an entry can be in the table without its media.
    if (index < 0 && !Shockwave_info.empty() && shockwave_class_loaded(Shockwave_info[0])) {
        index = 0;
    }
    return index;
}

// The live record behind an accessor's index, or null (after the accessor's
// assertion) for an index outside the pool.
const shockwave* shockwave_at(int index, const char* accessor)
{
    Assertion((index >= 0) && (index < MAX_SHOCKWAVES),
        "%s() called on an index of %d (should be 0-%d); get a coder!\n", accessor, index, MAX_SHOCKWAVES - 1);
    if (index < 0 || index >= MAX_SHOCKWAVES) {
        return nullptr;
    }
    return &Shockwaves[index];
}

void shockwave_release_object(object* objp)
{
    shockwave_delete(objp);
}

// Registers the release function during static initialisation, so that deleting an object of this
// kind also frees its pool record.
struct shockwave_object_hookup {
    shockwave_object_hookup() { Object_kind_hooks[OBJ_SHOCKWAVE].release = shockwave_release_object; }
};
const shockwave_object_hookup Shockwave_object_hookup;

} // namespace

int shockwave_class_load(const char* name, bool shock_3D)
{
    Assertion(name != nullptr, "s_name");
    if (name == nullptr || name[0] == '\0' || stricmp_ascii(name, "none") == 0 || stricmp_ascii(name, "<none>") == 0) {
        return -1;
    }

    for (std::size_t i = 0; i < Shockwave_info.size(); ++i) {
        shockwave_info& info = Shockwave_info[i];
        if (stricmp_ascii(info.name, name) != 0) {
            continue;
        }
        // A loaded class is returned whichever way it was loaded: shock_3D matters only when media
        // must be read.
        if (shockwave_class_loaded(info)) {
            return static_cast<int>(i);
        }
        // Loaded again in place. A failure leaves the other classes alone:
        // the entries after this one keep their indices.
        return shockwave_class_load_media(info, shock_3D) ? static_cast<int>(i) : -1;
    }

    // The media is loaded into a local record first, so a name that fails to load leaves no entry
    // behind.
    shockwave_info info;
    safe_string_copy(LOCATION, info.name, sizeof(info.name), name);
    if (!shockwave_class_load_media(info, shock_3D)) {
        return -1;
    }
    Shockwave_info.push_back(info);
    return static_cast<int>(Shockwave_info.size()) - 1;
}

int shockwave_settings_load(const shockwave_settings* settings)
{
    int index = shockwave_class_load(settings->name, false);
    if (index < 0) {
        index = shockwave_class_load(settings->pof_name, true);
    }
    // The result is never negative. Class 0 is returned here without a test that it exists or is
    // loaded, unlike in shockwave_spawn_class.
    return index >= 0 ? index : 0;
}

// Resets the records and the list head together, since a head still linked to cleared records
// would break the list. The objects bound to the records are not touched.
void shockwave_level_init()
{
    for (shockwave& sw : Shockwaves) {
        sw = shockwave();
    }
    Shockwave_list.next = Shockwave_list.prev = &Shockwave_list;
}

int shockwave_spawn(int parent_objnum, const vec3d* pos, const shockwave_settings* settings, int flags)
{
    int n = 0;
    // Takes the lowest free record. Nothing is written to it until a class has been found, so both
    // early returns leave the pool as it was.
    while (n < MAX_SHOCKWAVES && (Shockwaves[n].flags & SW_USED)) {
        ++n;
    }
    if (n == MAX_SHOCKWAVES) {
        return -1;
    }
    const int class_index = shockwave_spawn_class(settings);
    if (class_index < 0) {
        return -1;
    }

    // A weapon's shockwave belongs to the ship that fired the weapon.
    int owner = parent_objnum;
    int weapon_class = -1;
    if (parent_objnum >= 0 && parent_objnum < MAX_OBJECTS && Objects[parent_objnum].type == OBJ_WEAPON) {
        const object& weapon_obj = Objects[parent_objnum];
        // If object 40 is a weapon fired by object 7, the shockwave's object gets owner 7, while
        // the damage source is remembered through the weapon's class.
        owner = weapon_obj.parent;
        if (weapon_obj.instance >= 0 && weapon_obj.instance < MAX_WEAPONS) {
            weapon_class = Weapons[weapon_obj.instance].weapon_info_index;
        }
    }

    shockwave& sw = Shockwaves[n];
    // Deletion clears only the flags, object number and links, so this assignment is what drops
    // the previous user's hit list and other state.
    sw = shockwave();
    sw.flags = SW_USED | flags;
    sw.speed = settings->speed;
    sw.radius = 1.0f;
    sw.inner_radius = settings->inner_rad;
    sw.outer_radius = settings->outer_rad;
    sw.damage = settings->damage;
    sw.weapon_info_index = weapon_class;
    sw.damage_type_idx = settings->damage_type_idx;
    sw.pos = *pos;
    sw.blast = settings->blast;
    sw.shockwave_info_index = class_index;
    sw.current_bitmap = -1;
    sw.time_elapsed = 0.0f;
    // Time to reach full size: an outer radius of 300 at speed 100 gives 3 seconds.
    sw.total_time = sw.outer_radius / sw.speed;
    sw.delay_stamp = -1;
    sw.rot_angles = settings->rot_angles;
    sw.model_id = Shockwave_info[static_cast<std::size_t>(class_index)].model_id;

    matrix orient;
    vm_matrix_from_angles(&orient, &sw.rot_angles);
    object_flags object_flags_used;
    object_flags_used.set(Object::Object_Flags::Renders);
    // Passing n as the instance ties the object to this record; shockwave_delete finds the record
    // again through it. The object has the outer radius from the start, although sw.radius begins
    // at 1.
    const int objnum = obj_create(OBJ_SHOCKWAVE, owner, n, &orient, pos, sw.outer_radius, object_flags_used);
    if (objnum < 0) {
        // Gives the record back by clearing SW_USED. It is not in the list yet, so there is
        // nothing to unlink.
        sw = shockwave();
        return -1;
    }
    sw.objnum = objnum;

    // Inserts just before the head, which is the end of the ring, so following next from the head
    // visits shockwaves in creation order.
    sw.prev = Shockwave_list.prev;
    sw.next = &Shockwave_list;
    Shockwave_list.prev->next = &sw;
    Shockwave_list.prev = &sw;
    return objnum;
}

void shockwave_delete(object* objp)
{
    Assertion(objp->type == OBJ_SHOCKWAVE,
        "shockwave_delete() called on an object with a type of %d instead of OBJ_SHOCKWAVE (%d); get a coder!\n",
        objp->type, OBJ_SHOCKWAVE);
    Assertion(objp->instance >= 0 && objp->instance < MAX_SHOCKWAVES,
        "shockwave_delete() called on an object with an invalid instance of %d (should be 0-%d); get a coder!\n",
        objp->instance, MAX_SHOCKWAVES - 1);
    if (objp->type != OBJ_SHOCKWAVE || objp->instance < 0 || objp->instance >= MAX_SHOCKWAVES) {
        return;
    }
    shockwave& sw = Shockwaves[objp->instance];
    // Clearing the flags makes the record free for the next spawn. The object itself is not
    // deleted here.
    sw.flags = 0;
    sw.objnum = -1;
    shockwave_unlink(&sw);
}

int shockwave_get_flags(int index)
{
    // The accessors check only the range, not SW_USED, so a free record yields whatever values it
    // still holds.
    const shockwave* sw = shockwave_at(index, "shockwave_get_flags");
    return sw != nullptr ? sw->flags : 0;
}

int shockwave_get_damage_type_idx(int index)
{
    const shockwave* sw = shockwave_at(index, "shockwave_get_damage_type_idx");
    return sw != nullptr ? sw->damage_type_idx : -1;
}

float shockwave_get_damage(int index)
{
    const shockwave* sw = shockwave_at(index, "shockwave_get_damage");
    return sw != nullptr ? sw->damage : 0.0f;
}

float shockwave_get_min_radius(int index)
{
    const shockwave* sw = shockwave_at(index, "shockwave_get_min_radius");
    return sw != nullptr ? sw->inner_radius : 0.0f;
}

float shockwave_get_max_radius(int index)
{
    const shockwave* sw = shockwave_at(index, "shockwave_get_max_radius");
    return sw != nullptr ? sw->outer_radius : 0.0f;
}

int shockwave_get_weapon_index(int index)
{
    const shockwave* sw = shockwave_at(index, "shockwave_get_weapon_index");
    return sw != nullptr ? sw->weapon_info_index : -1;
}

void shockwave_object_frame(const object* objp, vec3d* pos, matrix* orient)
{
    *pos = objp->pos;
    *orient = objp->orient;
}

int shockwave_anim_frame(int index, int bitmap)
{
    Assertion(index >= 0 && index < MAX_SHOCKWAVES, "shockwave_anim_frame() called on an index of %d", index);
    if (index < 0 || index >= MAX_SHOCKWAVES) {
        // A bad index falls back to the bitmap passed in, so the caller still has something to
        // draw.
        return bitmap;
    }
    const shockwave& sw = Shockwaves[index];
    return bm_anim_frame_at_time(bitmap, sw.time_elapsed, sw.total_time);
}
