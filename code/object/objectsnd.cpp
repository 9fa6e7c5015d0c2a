/*
 * Keeps the table that links sounds to objects. An attached sound takes a free record in Objsnds,
 * and a slot of the object's objsnd_num holds that record's number; callers work with the slot
 * index, not the record number. Records in use are also chained in Objsnd_used_list, which the
 * console listing walks. Stopping a sound gives up its channel but keeps the link, while deleting
 * stops it and then frees both record and slot. The level init must precede the first attach,
 * which runs it if needed.
 */
#include "object/objectsnd.h"

#include "object/object.h"

#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "sound/sound.h"

#include <cstring>

namespace {
// Every record starts free: no sound, no channel.
struct obj_snd_table_init {
    obj_snd_table_init()
    {
        for (obj_snd& osp : Objsnds) {
            osp.objnum = -1;
            osp.id = -1;
            osp.instance = -1;
        }
    }
};

// Sentinel head of the records in use, in attach order.
obj_snd Objsnd_used_list;
} // namespace

obj_snd Objsnds[MAX_OBJ_SOUNDS];
int Num_obj_sounds_playing = 0;
bool Obj_snd_enabled = true;
bool Obj_snd_level_inited = false;
int Max_obj_sounds_playing = -1;
bool Doppler_enabled = true;

namespace {
// Defined after Objsnds so that its constructor marks the records free once the table exists,
// during static initialization.
const obj_snd_table_init Objsnd_table_init;

bool valid_objnum(int objnum)
{
    return objnum >= 0 && objnum < MAX_OBJECTS;
}

void used_list_init()
{
    Objsnd_used_list.next = &Objsnd_used_list;
    Objsnd_used_list.prev = &Objsnd_used_list;
}

// The list is circular, so the head's prev is the tail and an append needs no walk. A null next
// means the head was never set up, which is done here on first use.
void used_list_append(obj_snd* osp)
{
    if (Objsnd_used_list.next == nullptr) {
        used_list_init();
    }
    osp->prev = Objsnd_used_list.prev;
    osp->next = &Objsnd_used_list;
    Objsnd_used_list.prev->next = osp;
    Objsnd_used_list.prev = osp;
}

void used_list_remove(obj_snd* osp)
{
    // Null links mark a record that is in no list. Clearing them afterwards makes a second removal
    // harmless.
    if (osp->next != nullptr && osp->prev != nullptr) {
        osp->prev->next = osp->next;
        osp->next->prev = osp->prev;
    }
    osp->next = osp->prev = nullptr;
}
} // namespace

// Empties the table for a level by resetting the list and the flags. It stops no channel and does
// not touch any object's objsnd_num, so sounds of the previous level must be stopped and their
// slots dropped beforehand.
void object_sound_level_init()
{
    // The limit is chosen once; a value set earlier survives later calls.
    if (Max_obj_sounds_playing < 0) {
        Max_obj_sounds_playing = Enhanced_sound_off ? 5 : 12;
    }
    used_list_init();
    for (obj_snd& osp : Objsnds) {
        osp.flags = 0;
    }
    Num_obj_sounds_playing = 0;
    if (snd_is_inited()) {
        Obj_snd_level_inited = true;
    } else {
        // Without a running sound system, object sounds are switched off, and attaching then
        // returns -1 at once until they are enabled again.
        Obj_snd_enabled = false;
    }
}

int object_sound_attach(int objnum, const vec3d* offset, int sndnum, bool main, int flags, ship_subsys* associated_sub)
{
    if (!valid_objnum(objnum) || sndnum == -1 || !Obj_snd_enabled) {
        return -1;
    }
    if (!Obj_snd_level_inited) {
        object_sound_level_init();
    }

    object* objp = &Objects[objnum];
    // A slot freed by a deletion is reused before the array grows, so the indices of the object's
    // other sounds stay as they are. With slots {4, -1, 9} and record 2 free, the slots become {4,
    // 2, 9} and 1 is returned.
    int entry = -1;
    for (int i = 0; i < static_cast<int>(objp->objsnd_num.size()); ++i) {
        if (objp->objsnd_num[i] == -1) {
            entry = i;
            break;
        }
    }
    if (entry == -1) {
        objp->objsnd_num.push_back(-1);
        entry = static_cast<int>(objp->objsnd_num.size()) - 1;
    }

    int record = -1;
    for (int i = 0; i < MAX_OBJ_SOUNDS; ++i) {
        // OS_USED alone decides whether a record is free, so it must be set on attach and cleared
        // on deletion.
        if (!(Objsnds[i].flags & OS_USED)) {
            record = i;
            break;
        }
    }
    // When the table is full, the slot found or added above still holds -1, which reads as empty
    // and serves the next attach.
    if (record == -1) {
        log_printf_category("Sound", "SOUND ==> No free object-linked sounds left\n");
        return -1;
    }
    objp->objsnd_num[entry] = record;

    obj_snd* osp = &Objsnds[record];
    osp->flags = OS_USED | (main ? OS_MAIN : 0) | flags;
    osp->id = sndnum;
    // Attaching starts no playback: the record has no channel until something gives it an
    // instance.
    osp->instance = -1;
    osp->vol = 0.0f;
    osp->next_update = 1;
    osp->objnum = objnum;
    osp->offset = offset != nullptr ? *offset : vmd_zero_vector;
    osp->ss = associated_sub;
    used_list_append(osp);
    return entry;
}

void object_sound_stop(object* objp, int index)
{
    const int size = static_cast<int>(objp->objsnd_num.size());
    if (index >= size) {
        report_error(LOCATION, "Object sound index %d is bigger than the actual size %d!", index, size);
        return;
    }
    // Index -1 covers every slot. For an object without slots this makes the range 0 to -1, so the
    // loop does not run.
    const int first = index == -1 ? 0 : index;
    const int last = index == -1 ? size - 1 : index;
    for (int i = first; i <= last; ++i) {
        const int record = objp->objsnd_num[i];
        // Empty slots and silent records are passed over, so the playing count drops once for each
        // channel actually stopped.
        if (record < 0 || record >= MAX_OBJ_SOUNDS || Objsnds[record].instance == -1) {
            continue;
        }
        snd_stop_instance(sound_instance_id(Objsnds[record].instance));
        Objsnds[record].instance = -1;
        // The count is lowered only for the object kinds listed. Code that starts a channel must
        // raise it, since stopping only takes away.
        switch (objp->type) {
        case OBJ_SHIP:
        case OBJ_DEBRIS:
        case OBJ_GHOST:
        case OBJ_ASTEROID:
            --Num_obj_sounds_playing;
            Assert(Num_obj_sounds_playing >= 0);
            break;
        default:
            Int3();
            break;
        }
    }
}

void object_sound_delete(int objnum, int index)
{
    Assertion(objnum > -1 && objnum < MAX_OBJECTS, "objnum > -1 && objnum < MAX_OBJECTS");
    if (!valid_objnum(objnum)) {
        return;
    }
    object* objp = &Objects[objnum];
    Assertion(index > -1 && index < static_cast<int>(objp->objsnd_num.size()),
        "index > -1 && index < (int) objp->objsnd_num.size()");
    if (index < 0 || index >= static_cast<int>(objp->objsnd_num.size())) {
        return;
    }
    const int record = objp->objsnd_num[index];
    if (record < 0 || record >= MAX_OBJ_SOUNDS) {
        return;
    }

    // Stopping comes first because it finds the channel through the slot and the record, both of
    // which are cleared below.
    object_sound_stop(objp, index);
    obj_snd* osp = &Objsnds[record];
    used_list_remove(osp);
    osp->objnum = -1;
    osp->flags = 0;
    // The slot is emptied rather than erased, so indices held for the object's other sounds stay
    // valid and object_sound_detach can delete while it loops.
    objp->objsnd_num[index] = -1;
}

void object_sound_detach(int objnum, ship_subsys* ss, int sndnum)
{
    if (!valid_objnum(objnum)) {
        return;
    }
    object* objp = &Objects[objnum];
    for (int i = 0; i < static_cast<int>(objp->objsnd_num.size()); ++i) {
        const int record = objp->objsnd_num[i];
        if (record == -1) {
            continue;
        }
        const obj_snd& osp = Objsnds[record];
        // Both conditions must hold, and the wildcard values -1 and null satisfy theirs. Passing
        // an id with a null subsystem removes that sound from every subsystem of the object.
        if ((sndnum == -1 || osp.id == sndnum) && (ss == nullptr || osp.ss == ss)) {
            object_sound_delete(objnum, i);
        }
    }
}

// Only channels are stopped; the records and slots remain, so the sounds are still attached
// afterwards.
void object_sound_stop_all()
{
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!objp->objsnd_num.empty()) {
            object_sound_stop(objp, -1);
        }
    }
}

void object_sound_world_position(vec3d* out, const obj_snd* osp)
{
    const object* objp = &Objects[osp->objnum];
    vec3d offset_world;
    // The transposed rotation takes the offset from the object's frame to the world. For an object
    // at (100, 0, 0) facing along +x, an offset of (0, 0, -10) lies 10 behind it, at (90, 0, 0).
    // The record must be in use, since a free one has objnum -1.
    vm_vec_rotate_transposed(&offset_world, &osp->offset, &objp->orient);
    vm_vec_add(out, &objp->pos, &offset_world);
}

namespace {

void objsnd_dc_objsnd()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: objsnd [-list]\n");
        console_printf("[-list] --  displays status of all objects with linked sounds\n");
        console_printf("with no parameters, object sounds are toggled on/off\n");
        return;
    }
    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("Object sounds are: %s\n", Obj_snd_enabled ? "ON" : "OFF");
        return;
    }
    if (console_accept_token("-list")) {
        // A null next means the list was never set up, so there is nothing to walk. Attached but
        // silent sounds are left out of the listing.
        if (Objsnd_used_list.next != nullptr) {
            for (obj_snd* osp = Objsnd_used_list.next; osp != &Objsnd_used_list; osp = osp->next) {
                Assert(osp != nullptr);
                if (osp->instance == -1) {
                    continue;
                }
                const object* objp = &Objects[osp->objnum];
                const char* name = "Unknown";
                if (objp->type == OBJ_SHIP && Object_ship_hooks.ship_name != nullptr) {
                    name = Object_ship_hooks.ship_name(objp);
                } else if (objp->type == OBJ_DEBRIS) {
                    name = "Debris";
                }
                vec3d source;
                object_sound_world_position(&source, osp);
                console_printf("Object %d => name: %s vol: %.2f pan: %.2f dist: %.2f status: %s\n", osp->objnum, name,
                    static_cast<double>(osp->vol), static_cast<double>(osp->pan),
                    static_cast<double>(vm_vec_dist(&source, &Eye_position)), "ON");
            }
        }
        console_printf("Number object-linked sounds playing: %d\n", Num_obj_sounds_playing);
        return;
    }
    QRT_string argument;
    // A leftover word is reported instead of ignored, so a mistyped option does not toggle the
    // sounds.
    if (console_maybe_read_string(argument)) {
        console_printf("Unknown argument '%s'\n", argument.c_str());
        return;
    }
    if (Obj_snd_enabled) {
        // The channels are stopped before the flag goes off. Switching back on sets only the flag
        // and restarts nothing here, but the attached records are still in place.
        object_sound_stop_all();
        Obj_snd_enabled = false;
    } else {
        Obj_snd_enabled = true;
    }
}

void objsnd_dc_doppler()
{
    console_bool_command("doppler", "Doppler_enabled", Doppler_enabled);
}

console_command Objsnd_dc_objsnd("objsnd", "Persistent sound stuff", objsnd_dc_objsnd);
console_command Objsnd_dc_doppler("doppler", "Sets or toggles the boolean: Doppler_enabled", objsnd_dc_doppler);

} // namespace
