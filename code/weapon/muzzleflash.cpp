/*
 * Reads named muzzle flashes from table files into Mflash_info and turns one into particles when a
 * gun fires. An entry is built in a local record first, then appended, written over the entry of
 * the same name, or dropped. Callers hold indices from mflash_lookup and pass them to the use
 * counter and to mflash_create, so positions must not shift: the code here only appends or
 * overwrites in place.
 */
#include "weapon/muzzleflash.h"

#include "cfile/cfile.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "particle/particle.h"
#include "physics/physics.h"

#include <cstring>

std::vector<mflash_info> Mflash_info;

namespace {

void mflash_read_name(char* buffer)
{
    stuff_string(buffer, F_NAME, NAME_LENGTH);
}

void mflash_parse_entry()
{
    mflash_info flash;
    require_token("+name:");
    mflash_read_name(flash.name);
    const bool override_existing = accept_token("+override") != 0;

    while (accept_token("+blob_name:")) {
        mflash_blob_info blob;
        mflash_read_name(blob.name);
        require_token("+blob_offset:");
        read_float_token(&blob.offset);
        require_token("+blob_radius:");
        read_float_token(&blob.radius);
        flash.blobs.push_back(blob);
    }

    // The lookup waits until the whole entry is read, so a duplicate that gets dropped has still
    // had its blobs consumed and the next "$Mflash:" can be found.
    const int existing = mflash_lookup(flash.name);
    if (existing < 0) {
        Mflash_info.push_back(std::move(flash));
    } else if (override_existing) {
        // The index stays valid for whoever holds it; the use count starts again at 0 with the new
        // record.
        Mflash_info[static_cast<std::size_t>(existing)] = std::move(flash);
    } else {
        report_warning(LOCATION, "Muzzle flash \"%s\" already exists!  Using existing entry instead.", flash.name);
    }
}

} // namespace

void mflash_tbl_parse(const char* filename)
{
    // A null filename is thrown into the same handler as a parse failure, so both end as one log
    // line. Entries stored before a failure stay in the table.
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Muzzle flash types");
        while (accept_token("$Mflash:")) {
            mflash_parse_entry();
        }
        require_token("#end");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

int mflash_lookup(const char* name)
{
    return find_index_by_name(Mflash_info, name, [](const mflash_info& flash) { return flash.name; });
}

void mflash_mark_as_used(int index)
{
    if (index < 0) {
        return;
    }
    Assertion(index < static_cast<int>(Mflash_info.size()), "index < (int)Mflash_info.size()");
    if (index >= static_cast<int>(Mflash_info.size())) {
        return;
    }
    ++Mflash_info[static_cast<std::size_t>(index)].used_this_level;
}

void mflash_create(const vec3d* pos, const vec3d* dir, const physics_record* pip, int index,
    const object* attached_object)
{
    if (Game_mode & GM_STANDALONE_SERVER) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(Mflash_info.size())) {
        return;
    }
    const mflash_info& flash = Mflash_info[static_cast<std::size_t>(index)];
    for (const mflash_blob_info& blob : flash.blobs) {
        if (blob.anim_id < 0) {
            continue;
        }
        particle_spawn_info info;
        particle_spawn_info_defaults(&info);
        info.type = PARTICLE_BITMAP;
        info.optional_data = blob.anim_id;
        info.rad = blob.radius;
        // The offset is a true distance only when dir has length 1: pos (0,0,10), dir (0,0,1) and
        // offset 2 give (0,0,12).
        vm_vec_scale_add(&info.pos, pos, dir, blob.offset);
        // An attached particle gets no velocity of its own, and the signature goes along with the
        // object number to tell which object was meant.
        if (attached_object != nullptr) {
            info.vel = vmd_zero_vector;
            info.attached_objnum = OBJ_INDEX(attached_object);
            info.attached_sig = attached_object->signature;
        } else {
            vm_vec_add(&info.vel, &pip->vel, &pip->rotvel);
        }
        particle_spawn(info);
    }
}
