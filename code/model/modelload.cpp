// The model slot table: loading a file into a slot with everything derived
// from it after the read (damaged versions, live debris, the submodel tree,
// detail versions, the inner radius, subsystem and docking-bay paths),
// unloading, lookup by id and the small accessors other subsystems call.
#include "model/model.h"

#include "model/model_collide.h"
#include "model/model_instance.h"
#include "model/model_local.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "systemvars/systemvars.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The table owns the models. A model's id is its slot plus the signature at load time, so id
// modulo MAX_POLYGON_MODELS gives the slot back.
std::unique_ptr<polygon_model> Polygon_models[MAX_POLYGON_MODELS];
// Stays a multiple of MAX_POLYGON_MODELS, otherwise the modulo that turns an id into a slot would
// give the wrong one.
int Model_signature = 0;
uint Model_checksum = 0;
// Set to zero before each file is read, so model_derive sees the count for that model alone.
int Model_normals_capped = 0;

namespace {

bool Model_table_inited = false;
// Called with the model's id while it is being unloaded, so that other code can drop what it keeps
// for it.
std::vector<model_unload_hook_fn> Model_unload_hooks;

// Resets the slots directly, without hooks or the release of textures and trees. Loaded models
// have to go through model_unload_slot instead.
void model_clear_slots()
{
    for (auto& slot : Polygon_models) {
        slot.reset();
    }
    Model_table_inited = true;
}

void model_advance_signature()
{
    // The sum is made in 64 bits so it cannot overflow, and restarts at 0 when it no longer fits
    // an int. With a table of 100 slots, slot 7 could hold id 307 and, after a reload, 407. The
    // old 307 then fails the check in model_get_by_id.
    const long long next = static_cast<long long>(Model_signature) + MAX_POLYGON_MODELS;
    Model_signature = next > 0x7FFFFFFF ? 0 : static_cast<int>(next);
    Assert((Model_signature % MAX_POLYGON_MODELS) == 0);
}

// Gives back the collision trees and octant lists of a model.
void model_free_collision_data(polygon_model* pm)
{
    model_octants_free(pm);
    for (submodel_def& sm : pm->submodel) {
        // An index of -1 marks a submodel without a tree. Setting it back after the release makes
        // a second call harmless.
        if (sm.collision_tree_index >= 0) {
            model_collision_tree_release(sm.collision_tree_index);
            sm.collision_tree_index = -1;
        }
    }
}

// Empties a slot whose model is refused or failed, with the bitmaps its
// textures took.
void model_discard_slot(int slot)
{
    // The release calls need the model's data, so they come before the reset. No unload hooks run
    // here, unlike in model_unload_slot, as the id has not been returned to a caller.
    if (Polygon_models[slot] != nullptr) {
        model_release_textures(Polygon_models[slot].get());
        model_free_render_buffers(Polygon_models[slot].get());
        model_free_collision_data(Polygon_models[slot].get());
        Polygon_models[slot].reset();
    }
}

// Every submodel that collides gets its collision tree.
void model_build_collision_trees(polygon_model* pm)
{
    trace_scope_guard trace(tracing::ParseAllBSPTrees);
    for (submodel_def& sm : pm->submodel) {
        if (sm.no_collisions || sm.nocollide_this_only) {
            continue;
        }
        // The submodel keeps only an index. The tree itself is looked up by it and released by it
        // in model_free_collision_data.
        sm.collision_tree_index = model_collision_tree_alloc();
        model_collision_tree_build(model_collision_tree_get(sm.collision_tree_index), sm.bsp_data.data(),
            sm.bsp_data_size, pm->version);
    }
}

// Child lists: each submodel is pushed at the front of its parent's list, so
// a list runs from the highest index down.
void model_build_tree(polygon_model* pm)
{
    // All links are cleared first, because the second loop builds on first_child and num_children
    // as it goes.
    for (submodel_def& sm : pm->submodel) {
        sm.num_children = 0;
        sm.first_child = -1;
        sm.next_sibling = -1;
    }
    for (int i = 0; i < pm->n_models; ++i) {
        const int parent = pm->submodel[i].parent;
        if (parent < 0) {
            continue;
        }
        submodel_def& p = pm->submodel[parent];
        // The old head of the list becomes the new child's sibling before the child takes its
        // place. Children 1, 2 and 3 end up linked as 3, 2, 1.
        pm->submodel[i].next_sibling = p.first_child;
        p.first_child = i;
        ++p.num_children;
    }
}

// Half the smallest extent of the detail-0 root, or farther where an eye of
// that root lies farther out.
void model_compute_inner_radius(polygon_model* pm)
{
    const int root = pm->detail[0];
    const submodel_def& sm = pm->submodel[root];
    // A box of 40 by 20 by 100 gives an inner radius of 10. An eye 12 away from the origin raises
    // it to 12.1, the extra 0.1 keeping the eye strictly inside.
    const float extent = std::min({sm.max.x - sm.min.x, sm.max.y - sm.min.y, sm.max.z - sm.min.z});
    pm->inner_radius = extent / 2.0f;
    for (int k = 0; k < pm->num_eyes; ++k) {
        if (pm->eyes[k].parent != root) {
            continue;
        }
        const float distance = vm_vec_mag(&pm->eyes[k].pnt) + 0.1f;
        if (distance > pm->inner_radius) {
            pm->inner_radius = distance;
        }
    }
}

// A subsystem's path: its first point must lie well out from the second.
bool model_fix_subsystem_path(polygon_model* pm, model_path* path)
{
    // The repair below reads two points, so a shorter path is reported and the whole model
    // refused.
    if (path->nverts < 2) {
        report_warning(LOCATION, "Subsystem Path (%s) Parent (%s) in model (%s) has less than 2 vertices/points!",
            path->name, path->parent_name, pm->filename);
        return false;
    }
    vec3d& first = path->verts[0].pos;
    const vec3d& second = path->verts[1].pos;
    vec3d direction;
    const float distance = vm_vec_unit_direction(&direction, &first, &second);
    // A first point 100 away from the second is moved out along the same line to 500. Since
    // anything from 490 up is accepted, a path shared by two subsystems is not moved again because
    // of rounding.
    if (distance < 490.0f) {
        // Coinciding points give no direction, so the x axis is used.
        if (distance == 0.0f) {
            direction = vmd_x_vector;
        }
        vm_vec_scale_add(&first, &second, &direction, 500.0f);
    }
    return true;
}

bool model_find_subsystem_paths(polygon_model* pm, int n_subsystems, subsystem_definition* subsystems)
{
    if (subsystems == nullptr) {
        return true;
    }
    for (int i = 0; i < n_subsystems; ++i) {
        subsystems[i].path_num = -1;
    }
    for (int i = 0; i < n_subsystems; ++i) {
        subsystem_definition& def = subsystems[i];
        for (int k = 0; k < pm->n_paths; ++k) {
            model_path& path = pm->paths[k];
            // A path matches by submodel number or by parent name, singular and plural counting as
            // equal. The first match wins.
            if ((def.subobj_num != -1 && def.subobj_num == path.parent_submodel) ||
                compare_ignoring_plural(def.subobj_name, path.parent_name) == 0) {
                def.path_num = k;
                if (!model_fix_subsystem_path(pm, &path)) {
                    return false;
                }
                break;
            }
        }
        // -2 records that the search was made and found nothing, which keeps it apart from the -1
        // set at the start.
        if (def.path_num == -1) {
            def.path_num = -2;
        }
    }
    return true;
}

// "$bay01", "$bay02", ...: the paths ships fly into and out of the bay.
void model_find_bay_paths(polygon_model* pm)
{
    pm->ship_bay = std::make_unique<ship_bay>();
    ship_bay* bay = pm->ship_bay.get();
    bool too_many = false;
    for (int k = 0; k < pm->n_paths; ++k) {
        const char* name = pm->paths[k].name;
        if (strnicmp_ascii(name, "$bay", 4) != 0) {
            continue;
        }
        // Takes at most two characters after the prefix and does not read past the end of a name
        // of exactly four. "$bay01" gives 1, stored at index 0.
        char digits[3] = {name[4], name[4] != '\0' ? name[5] : '\0', '\0'};
        const int number = std::atoi(digits);
        // atoi returns 0 for text that is not a number, so such names are caught here too.
        if (number < 1) {
            report_warning(LOCATION, "Model '%s' bay path '%s' index '%d' has an invalid bay number of %d",
                pm->filename, name, k, number);
        } else if (number > MAX_SHIP_BAY_PATHS) {
            too_many = true;
        } else {
            bay->path_indexes[number - 1] = k;
            ++bay->num_paths;
        }
    }
    if (too_many) {
        report_warning(LOCATION, "Model '%s' has too many bay paths - max is %d", pm->filename, MAX_SHIP_BAY_PATHS);
    }
    // Paths named twice count twice; the count never reaches past the table.
    bay->num_paths = std::min(bay->num_paths, MAX_SHIP_BAY_PATHS);
    // With only "$bay01" and "$bay03" the count is 2 and index 1 is empty. It is reported and
    // pointed at path 0, so that every entry below the count is a valid path index.
    for (int i = 0; i < bay->num_paths; ++i) {
        if (bay->path_indexes[i] == -1) {
            report_warning(LOCATION,
                "Model '%s' does not have a '$bay%.2d' path specified!  A total of %d bay paths were counted.  Either "
                "there is a gap in the path sequence, or a path has a duplicate name.",
                pm->filename, i + 1, bay->num_paths);
            bay->path_indexes[i] = 0;
        }
    }
}

// Everything derived from a model once its file is read; false when the
// model is refused (reported).
bool model_derive(polygon_model* pm, int n_subsystems, subsystem_definition* subsystems)
{
    // model_load_file sets the count to 0, so a fresh model leaves here with one use.
    ++pm->used_this_mission;
    if (Kest_running && Model_normals_capped >= 1) {
        std::string text;
        format_into_string(text, "Serious problem loading model %s, %d normals capped to zero", pm->filename,
            Model_normals_capped);
        show_message_box(os::dialogs::MESSAGEBOX_ERROR, text.c_str());
    }

    model_find_replacements(pm);
    if (!model_find_live_debris(pm)) {
        return false;
    }
    model_build_tree(pm);
    model_build_render_buffers(pm);
    model_find_detail_versions(pm);
    model_octants_build(pm);
    model_build_collision_trees(pm);
    model_compute_inner_radius(pm);
    // Buffers, octants and collision trees already exist at this point. A refusal relies on
    // model_discard_slot to give them back.
    if (!model_find_subsystem_paths(pm, n_subsystems, subsystems)) {
        return false;
    }
    model_find_bay_paths(pm);
    return true;
}

} // namespace

void model_table_init()
{
    // A second call stops in the debugger and keeps the loaded models. Clearing the slots again
    // would drop them without releasing their resources.
    if (Model_table_inited) {
        Int3();
        return;
    }
    model_clear_slots();
}

// Returns the model's id, or -1 when nothing was loaded. A file that is already loaded gains one
// use and its existing id is returned, so each successful load should be matched by one
// model_unload_slot.
int model_load_file(const char* filename, int n_subsystems, subsystem_definition* subsystems, int error_mode)
{
    if (!Model_table_inited) {
        model_clear_slots();
    }
    // A class or table entry without a model file name has nothing to load.
    if (filename == nullptr || filename[0] == '\0') {
        return -1;
    }
    // The limit includes the terminating zero, so the longest accepted name has FILESPEC_LENGTH -
    // 1 characters.
    if (std::strlen(filename) >= static_cast<std::size_t>(FILESPEC_LENGTH)) {
        report_warning(LOCATION, "Model file name '%s' is longer than %d characters; the model is not loaded.\n",
            filename, FILESPEC_LENGTH - 1);
        return -1;
    }

    int slot = -1;
    // The scan goes on after a free slot is found, because the same file may be loaded in a later
    // one. Names are compared without regard to case.
    for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
        polygon_model* pm = Polygon_models[i].get();
        if (pm == nullptr) {
            if (slot < 0) {
                slot = i;
            }
            continue;
        }
        if (stricmp_ascii(pm->filename, filename) == 0) {
            ++pm->used_this_mission;
            return pm->id;
        }
    }
    if (slot < 0) {
        report_error(LOCATION, "Too many models");
        return -1;
    }

    trace_scope_guard trace(tracing::LoadModelFile);
    log_printf("Loading model '%s' into slot '%i'\n", filename, slot);

    Polygon_models[slot] = std::make_unique<polygon_model>();
    polygon_model* pm = Polygon_models[slot].get();
    // The signature has to advance before the id is formed. Otherwise a reused slot could give out
    // the id of the model that was there before.
    model_advance_signature();
    pm->id = slot + Model_signature;
    Assert((pm->id % MAX_POLYGON_MODELS) == slot);
    Model_normals_capped = 0;
    pm->used_this_mission = 0;

    busy_tick((std::string("** ModelLoad: ") + filename + " **").c_str());

    try {
        // The order matters: geometry is checked only after a successful read, and derived data is
        // built only from geometry that passed.
        if (read_model_file(pm, filename, n_subsystems, subsystems, error_mode) != 1 ||
            !model_geometry_check(pm) || !model_derive(pm, n_subsystems, subsystems)) {
            model_discard_slot(slot);
            return -1;
        }
    } catch (...) {
        // A report turned into an exception leaves no half-read model behind.
        model_discard_slot(slot);
        throw;
    }
    return pm->id;
}

void model_unload_slot(int id_or_slot, bool force)
{
    if (id_or_slot < 0) {
        return;
    }
    // Accepts an id or a bare slot number, since a number below MAX_POLYGON_MODELS maps to itself.
    // model_unload_all depends on this.
    const int slot = id_or_slot % MAX_POLYGON_MODELS;
    polygon_model* pm = Polygon_models[slot].get();
    if (pm == nullptr) {
        return;
    }
    Assert(pm->used_this_mission >= 0);
    // Without force, one use is given back and the model goes with the last: after two loads the
    // first call leaves a count of 1 and returns, and the second frees it.
    if (!force) {
        --pm->used_this_mission;
        if (pm->used_this_mission > 0) {
            return;
        }
    }

    log_printf("Unloading model '%s' from slot '%i'\n", pm->filename, slot);
    pm->used_this_mission = 0;
    model_release_textures(pm);
    model_free_render_buffers(pm);
    model_free_collision_data(pm);
    const int id = pm->id;
    // The hooks run while the model is still in the table, but after its textures, render buffers
    // and collision data were released, so a hook must not use those.
    for (model_unload_hook_fn hook : Model_unload_hooks) {
        hook(id);
    }
    pm->id = 0;
    Polygon_models[slot].reset();
}

void model_unload_all()
{
    if (!Model_table_inited) {
        model_clear_slots();
        return;
    }
    log_printf("Freeing all existing models...\n");
    // Instances refer to their models by number, so they go before the models do.
    model_instance_delete_all();
    for (int i = 0; i < MAX_POLYGON_MODELS; ++i) {
        model_unload_slot(i, true);
    }
}

// Returns null for a negative id, an empty slot or a slot that now holds another model. The table
// keeps ownership, and the pointer ends with the unloading of the model.
polygon_model* model_get_by_id(int model_num)
{
    if (model_num < 0) {
        report_warning(LOCATION,
            "Invalid model number %d requested. Please post the call stack where an QRT coder can see it.\n",
            model_num);
        return nullptr;
    }
    const int num = model_num % MAX_POLYGON_MODELS;
    Assertion(Polygon_models[num], "No model with id %d found. Please backtrace and investigate.\n", num);
    if (Polygon_models[num] == nullptr) {
        return nullptr;
    }
    Assertion(Polygon_models[num]->id == model_num,
        "Index collision between model %s and requested model %d. Please backtrace and investigate.\n",
        Polygon_models[num]->filename, model_num);
    return Polygon_models[num]->id == model_num ? Polygon_models[num].get() : nullptr;
}

void model_register_unload_hook(model_unload_hook_fn hook)
{
    // A hook registered twice is kept once, so it runs once per unload.
    if (std::find(Model_unload_hooks.begin(), Model_unload_hooks.end(), hook) == Model_unload_hooks.end()) {
        Model_unload_hooks.push_back(hook);
    }
}

// ---- Accessors ----

float model_get_radius(int id)
{
    const polygon_model* pm = model_get_by_id(id);
    return pm != nullptr ? pm->radius : 0.0f;
}

float model_get_inner_radius(int id)
{
    const polygon_model* pm = model_get_by_id(id);
    return pm != nullptr ? pm->inner_radius : 0.0f;
}

float model_get_submodel_radius(int id, int submodel)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
        return 0.0f;
    }
    return pm->submodel[submodel].radius;
}

int model_dock_count(int id)
{
    const polygon_model* pm = model_get_by_id(id);
    return pm != nullptr ? pm->n_docks : 0;
}

// An unknown model or index gives an empty string, not null. A real name belongs to the model and
// must not be kept after it is unloaded.
const char* model_dock_name(int id, int index)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr) {
        return "";
    }
    Assert((index >= 0) && (index < pm->n_docks));
    if (index < 0 || index >= pm->n_docks) {
        return "";
    }
    return pm->docking_bays[index].name;
}

int model_dock_type_mask(int id, int index)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr || index < 0 || index >= pm->n_docks) {
        return 0;
    }
    return pm->docking_bays[index].type_flags;
}

// Returns the first bay from start on that shares at least one bit with mask. Passing the last
// result plus one continues the search, and a negative start counts as 0.
int model_dock_index_by_type(int id, int mask, int start)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr) {
        return -1;
    }
    for (int i = std::max(start, 0); i < pm->n_docks; ++i) {
        if ((pm->docking_bays[i].type_flags & mask) != 0) {
            return i;
        }
    }
    return -1;
}

int model_dock_index_by_name(int id, const char* name)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr || pm->n_docks <= 0) {
        return -1;
    }
    static const struct {
        const char* name;
        int bit;
    } types[] = {{"cargo", DOCK_TYPE_CARGO}, {"rearm", DOCK_TYPE_REARM}, {"generic", DOCK_TYPE_GENERIC}};
    // The three type words are tried before bay names. A bay that is itself named "cargo" is
    // therefore not looked up by name, even if no bay has that type.
    for (const auto& type : types) {
        if (stricmp_ascii(name, type.name) == 0) {
            return model_dock_index_by_type(id, type.bit, 0);
        }
    }
    for (int i = 0; i < pm->n_docks; ++i) {
        if (stricmp_ascii(pm->docking_bays[i].name, name) == 0) {
            return i;
        }
    }
    // The prefix is 13 characters long, so the letter is at index 13. "<unnamed bay B>" gives 'B'
    // - 'A' = 1, and the test against 64 keeps the result from going negative.
    if (strnicmp_ascii(name, "<unnamed bay ", 13) == 0 && std::strlen(name) > 13) {
        const int c = static_cast<unsigned char>(name[13]);
        if (c > 64 && c - 'A' < pm->n_docks) {
            return c - 'A';
        }
    }
    return -1;
}

// Returns the position in the bay table, not the index of the path in the model: a match on
// "$bay02" gives 1.
int model_bay_path_index_by_name(int id, const char* name)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr || pm->ship_bay == nullptr) {
        return -1;
    }
    for (int i = 0; i < pm->ship_bay->num_paths; ++i) {
        const int path = pm->ship_bay->path_indexes[i];
        if (path >= 0 && path < pm->n_paths && stricmp_ascii(pm->paths[path].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int model_live_debris_parent(int id, int submodel)
{
    const polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
        return -1;
    }
    Assert(pm->submodel[submodel].is_live_debris);
    // Only direct children of the detail-0 root are searched, and the result is the child whose
    // live debris list names the submodel.
    for (int child = pm->submodel[pm->detail[0]].first_child; child > 0; child = pm->submodel[child].next_sibling) {
        const submodel_def& sm = pm->submodel[child];
        for (int k = 0; k < sm.num_live_debris; ++k) {
            if (sm.live_debris[k] == submodel) {
                return child;
            }
        }
    }
    // The model's tree, not the program, decides this: a warning, not an end.
    report_warning(LOCATION, "Could not find parent submodel for live debris");
    return -1;
}

void model_refresh_texture_frames(int id)
{
    polygon_model* pm = model_get_by_id(id);
    if (pm == nullptr) {
        return;
    }
    for (int i = 0; i < pm->n_textures; ++i) {
        pm->texture_maps[i].reset_to_loaded();
    }
}

void model_bbox_corners(vec3d corners[8], const vec3d* min, const vec3d* max)
{
    for (int i = 0; i < 8; ++i) {
        // Corners 1, 2, 5, 6 take the maximum x; 2, 3, 6, 7 the maximum y;
        // 4 to 7 the maximum z.
        const bool hi_x = i == 1 || i == 2 || i == 5 || i == 6;
        // The lower two bits walk around one face and the third picks the face. Corner 0 is min,
        // and corner 6 has the maximum on every axis, so it is max.
        const bool hi_y = (i & 3) >= 2;
        const bool hi_z = i >= 4;
        corners[i].x = hi_x ? max->x : min->x;
        corners[i].y = hi_y ? max->y : min->y;
        corners[i].z = hi_z ? max->z : min->z;
    }
}

bool model_fix_inverted_box(vec3d* min, vec3d* max)
{
    bool swapped = false;
    for (int k = 0; k < 3; ++k) {
        // Each axis is put right on its own. Min (1,5,0) with max (3,2,4) becomes (1,2,0) and
        // (3,5,4), and the function returns true.
        if (min->a1d[k] > max->a1d[k]) {
            std::swap(min->a1d[k], max->a1d[k]);
            swapped = true;
        }
    }
    return swapped;
}
