// Property texts of model files, the submodel properties they set, and the
// matching of model subsystems with a ship class's subsystem definitions.
#include "model/model_subsystem.h"

#include "model/model.h"
#include "model/model_local.h"

#include "parse/string_utils.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Set once the missing-list line or the missing-definition warning was given:
// both appear at most once per run.
bool Model_subsystems_reported = false;

// Different ids can share a slot through the modulo, so the id stored there is compared as well.
// The result is never a null pointer and can go straight into a message; an unknown model gives an
// empty text.
const char* model_file_name(int model_id)
{
    if (model_id < 0) {
        return "";
    }
    const auto& slot = Polygon_models[model_id % MAX_POLYGON_MODELS];
    return slot != nullptr && slot->id == model_id ? slot->filename : "";
}

// Just past a key and its separator, but never past the end of the text.
const char* past_key(const char* found, const char* key)
{
    const char* position = found + std::strlen(key);
    return *position != '\0' ? position + 1 : position;
}

// The value of a key (past its separator) into dest; false when absent.
bool prop_value_of(const char* props, const char* key, char* dest, int capacity)
{
    // A plain, case-sensitive search: the first place where the key's text occurs counts, even if
    // a longer key merely begins with it.
    const char* found = std::strstr(props, key);
    if (found == nullptr) {
        return false;
    }
    model_prop_value(past_key(found, key), dest, capacity);
    return true;
}

// One number of a property vector; false when none starts here.
bool read_prop_float(const char*& position, float* out)
{
    // Line breaks are skipped as well, so the numbers of one vector may be spread over several
    // lines.
    while (is_space_or_tab(*position) || *position == '\n' || *position == '\r') {
        ++position;
    }
    char* end = nullptr;
    const float value = std::strtof(position, &end);
    // strtof leaves the end at the start when it could read no number, which tells a missing
    // number from a real 0.
    if (end == position) {
        return false;
    }
    position = end;
    log_printf("Stuffed float: %f\n", value);
    *out = value;
    return true;
}

// Steps over blanks, line breaks and exactly one comma. Anything else in that place makes the
// vector malformed.
bool skip_to_comma(const char*& position)
{
    while (is_space_or_tab(*position) || *position == '\n' || *position == '\r') {
        ++position;
    }
    if (*position != ',') {
        return false;
    }
    ++position;
    return true;
}

bool matrix_is_identity(const matrix& m)
{
    return vm_vec_same(&m.rvec, &vmd_x_vector) && vm_vec_same(&m.uvec, &vmd_y_vector) &&
           vm_vec_same(&m.fvec, &vmd_z_vector);
}

// An axis in a submodel's own frame carried into its parent's frame.
void axis_to_parent_frame(submodel_def* sm)
{
    vec3d axis;
    // Rotating by the transposed orientation goes from the submodel's frame to its parent's. The
    // result need not be a main axis any more, hence the change of id.
    vm_vec_rotate_transposed(&axis, &sm->movement_axis, &sm->orientation);
    sm->movement_axis = axis;
    sm->movement_axis_id = MOVEMENT_AXIS_OTHER;
}

// The fixed axis of one part of a turret: the base turns about Y, the gun
// about X.
void set_turret_part_axis(submodel_def* sm, int axis_id, const vec3d& axis)
{
    const bool identity = matrix_is_identity(sm->orientation);
    // An unrotated part with an axis of its own from $rotation_axis keeps that axis.
    if (identity && sm->movement_axis_id == MOVEMENT_AXIS_OTHER) {
        return;
    }
    sm->movement_axis_id = axis_id;
    // The axis is set afresh before it is carried over, so repeated calls for a base with several
    // children do not rotate it again and again.
    sm->movement_axis = axis;
    if (!identity && sm->movement_type != MOVEMENT_TYPE_NONE) {
        axis_to_parent_frame(sm);
    }
}

void read_orientation(polygon_model* pm, submodel_def* sm, const char* props)
{
    const char* uvec_key = std::strstr(props, "$uvec");
    if (uvec_key == nullptr) {
        // Without $uvec the parent's orientation is inherited, so the parent's properties must
        // have been applied before this submodel's.
        sm->orientation = sm->parent >= 0 ? pm->submodel[sm->parent].orientation : vmd_identity_matrix;
        return;
    }
    // Set first, so each early return below leaves the identity and not a half-read matrix.
    sm->orientation = vmd_identity_matrix;
    const char* fvec_key = std::strstr(props, "$fvec");
    if (fvec_key == nullptr) {
        report_warning(LOCATION,
            "Improper custom orientation matrix for subsystem %s; you must define both an up vector and a forward "
            "vector",
            sm->name);
        return;
    }
    vec3d uvec;
    vec3d fvec;
    // Both vectors are read before giving up, so one load reports the errors of both.
    const bool have_uvec = model_prop_vector(uvec_key + std::strlen("$uvec"), &uvec, false);
    if (!have_uvec) {
        report_warning(LOCATION,
            "Submodel '%s' of model '%s' has an improperly formatted $uvec declaration in its properties.\n\n$uvec "
            "should be followed by 3 numbers separated with commas.",
            sm->name, pm->filename);
    }
    const bool have_fvec = model_prop_vector(fvec_key + std::strlen("$fvec"), &fvec, false);
    if (!have_fvec) {
        report_warning(LOCATION,
            "Submodel '%s' of model '%s' has an improperly formatted $fvec declaration in its properties.\n\n$fvec "
            "should be followed by 3 numbers separated with commas.",
            sm->name, pm->filename);
    }
    if (!have_uvec || !have_fvec) {
        return;
    }
    vm_vec_normalize_in_place(&uvec);
    vm_vec_normalize_in_place(&fvec);
    // The up vector is kept and the forward vector is bent to fit it. With up (0,1,0) and forward
    // along (0,1,1), up x forward gives right (1,0,0), and right x up gives forward (0,0,1).
    matrix m;
    m.uvec = uvec;
    vm_vec_cross(&m.rvec, &uvec, &fvec);
    vm_vec_normalize_in_place(&m.rvec);
    vm_vec_cross(&m.fvec, &m.rvec, &uvec);
    vm_vec_normalize_in_place(&m.fvec);
    vm_matrix_orthonormalize(&m);
    sm->orientation = m;
}

void read_movement_axis(polygon_model* pm, submodel_def* sm, const char* props)
{
    switch (sm->movement_axis_id) {
    case MOVEMENT_AXIS_X:
        sm->movement_axis = vmd_x_vector;
        break;
    case MOVEMENT_AXIS_Z:
        sm->movement_axis = vmd_z_vector;
        break;
    case MOVEMENT_AXIS_Y:
        sm->movement_axis = vmd_y_vector;
        break;
    case MOVEMENT_AXIS_OTHER: {
        const char* key = std::strstr(props, "$rotation_axis");
        vec3d axis;
        if (key == nullptr) {
            report_warning(LOCATION, "A $rotation_axis was not specified for subsystem '%s' on ship %s!", sm->name,
                pm->filename);
            // Without a usable axis the submodel is not to turn; this is why the caller settles
            // the movement type before it reads the axis.
            sm->movement_type = MOVEMENT_TYPE_NONE;
        } else if (!model_prop_vector(key + std::strlen("$rotation_axis"), &axis, true)) {
            report_warning(LOCATION, "Failed to parse $rotation_axis on subsystem '%s' on ship %s!", sm->name,
                pm->filename);
            sm->movement_type = MOVEMENT_TYPE_NONE;
        } else {
            // The caller stops movement when the axis is not of unit length, so {0,0,2} has to
            // become (0,0,1) here.
            vm_vec_normalize_in_place(&axis);
            sm->movement_axis = axis;
        }
        break;
    }
    default:
        // The zero axis fails the caller's length test, which then sets the movement type to none.
        sm->movement_axis = vmd_zero_vector;
        break;
    }
}

void read_intrinsic_rotation(polygon_model* pm, submodel_def* sm, const char* props)
{
    const char* position = nullptr;
    // The plain key is the beginning of the other two and must be tried last, or it would match in
    // their place. Index 0 is a time, 1 and 2 are rates.
    const int key = model_prop_find_first(props, &position, "$dumb_rotate_time", "$dumb_rotate_rate", "$dumb_rotate");
    if (key < 0) {
        sm->intrinsic_turn_rate = 0.0f;
        return;
    }
    // Replaces whatever type was chosen earlier, turret and look-at included.
    sm->movement_type = MOVEMENT_TYPE_INTRINSIC_ROTATE;
    pm->flags |= PM_FLAG_HAS_INTRINSIC_ROTATE;
    char value[MAX_PROP_LEN];
    model_prop_value(position, value, MAX_PROP_LEN);
    const float v = static_cast<float>(std::atof(value));
    if (key != 0) {
        sm->intrinsic_turn_rate = v;
    } else if (v == 0.0f) {
        report_warning(LOCATION, "Dumb-Rotation has a turn time of 0 for subsystem '%s' on ship %s!", sm->name,
            pm->filename);
        sm->intrinsic_turn_rate = 1.0f;
    } else {
        // A time is that of one full turn: 4 gives PI2 / 4. A time of 0 has no such rate and was
        // replaced by a rate of 1 above.
        sm->intrinsic_turn_rate = PI2 / v;
    }
}

// An integer right after a key, blanks skipped.
int prop_int_after(const char* found, const char* key)
{
    return std::atoi(found + std::strlen(key));
}

void read_detail_box_and_sphere(submodel_def* sm, const char* props)
{
    // The offset, the corners and the scaling switch matter only together with this key; without
    // it they are not looked at here.
    if (const char* key = std::strstr(props, "$detail_box:"); key != nullptr) {
        sm->detail_box = prop_int_after(key, "$detail_box:");
        if (const char* offset = std::strstr(props, "$box_offset:"); offset != nullptr) {
            sm->has_detail_box_offset =
                model_prop_vector(offset + std::strlen("$box_offset:"), &sm->detail_box_offset, false);
        }
        const char* box_min = std::strstr(props, "$box_min:");
        // A missing or malformed corner falls back to the submodel's own box, so sm->min and
        // sm->max must be set before the properties are applied.
        if (box_min == nullptr || !model_prop_vector(box_min + std::strlen("$box_min:"), &sm->detail_box_min, false)) {
            sm->detail_box_min = sm->min;
        }
        const char* box_max = std::strstr(props, "$box_max:");
        if (box_max == nullptr || !model_prop_vector(box_max + std::strlen("$box_max:"), &sm->detail_box_max, false)) {
            sm->detail_box_max = sm->max;
        }
        if (std::strstr(props, "$do_not_scale_distances") != nullptr) {
            sm->do_not_scale_distances = true;
        }
    }
    if (const char* key = std::strstr(props, "$detail_sphere:"); key != nullptr) {
        sm->detail_sphere = prop_int_after(key, "$detail_sphere:");
        char value[MAX_PROP_LEN];
        // Without $radius: the submodel's own radius serves.
        if (prop_value_of(props, "$radius:", value, MAX_PROP_LEN)) {
            sm->detail_sphere_radius = static_cast<float>(std::atof(value));
        } else {
            sm->detail_sphere_radius = sm->radius;
        }
        const char* offset = std::strstr(props, "$offset:");
        // Here a missing or bad offset clears the flag and the vector, whereas a detail box
        // without $box_offset: leaves its flag as it was.
        sm->has_detail_sphere_offset =
            offset != nullptr && model_prop_vector(offset + std::strlen("$offset:"), &sm->detail_sphere_offset, false);
        if (!sm->has_detail_sphere_offset) {
            sm->detail_sphere_offset = vmd_zero_vector;
        }
        if (std::strstr(props, "$do_not_scale_distances") != nullptr) {
            sm->do_not_scale_distances = true;
        }
    }
}

} // namespace

// ---- Property texts ----

void model_prop_value(const char* position, char* dest, int capacity)
{
    // With no room even for the terminator nothing is written, so dest then keeps its old content.
    if (dest == nullptr || capacity <= 0) {
        return;
    }
    while (is_space_or_tab(*position) || *position == '=') {
        ++position;
    }
    int length = 0;
    // The value runs to the first control character, such as a line break or the final zero, or
    // until the buffer is full; longer text is cut. Blanks inside and at its end are kept. The
    // unsigned cast stops bytes from 0x80 up from looking negative and ending the value early.
    while (length < capacity - 1 && static_cast<unsigned char>(position[length]) >= 0x20) {
        dest[length] = position[length];
        ++length;
    }
    dest[length] = '\0';
}

// Returns the index of the key found, or -1, in which case out_position is left alone. The
// arguments after count must be exactly that many C strings, since va_arg cannot check them.
int model_prop_find_first(const char* props, const char** out_position, int count, ...)
{
    va_list keys;
    va_start(keys, count);
    int result = -1;
    for (int i = 0; i < count; ++i) {
        const char* key = va_arg(keys, const char*);
        // The order of the arguments decides, not the order in the text. A key that begins another
        // one must therefore be passed after it.
        const char* found = std::strstr(props, key);
        if (found != nullptr) {
            if (out_position != nullptr) {
                *out_position = past_key(found, key);
            }
            result = i;
            // Leaves the loop and not the function, because va_end has to run.
            break;
        }
    }
    va_end(keys);
    return result;
}

// With a single key the answer is 0 when it is present and -1 when not.
int model_prop_find_first(const char* props, const char* key)
{
    return model_prop_find_first(props, nullptr, 1, key);
}

int model_prop_find_first(const char* props, const char** out_position, const char* key1, const char* key2,
    const char* key3)
{
    return model_prop_find_first(props, out_position, 3, key1, key2, key3);
}

bool model_prop_vector(const char* position, vec3d* out, bool bracketed)
{
    // The separator may be = or : or just blanks, so callers can pass the position directly behind
    // the key.
    while (is_space_or_tab(*position) || *position == '\n' || *position == '\r' || *position == '=' ||
           *position == ':') {
        ++position;
    }
    char closing = '\0';
    if (bracketed) {
        // The kind of opening bracket fixes the closing one: {0, 1, 0} is accepted and {0, 1, 0]
        // is not.
        if (*position == '{') {
            closing = '}';
        } else if (*position == '[') {
            closing = ']';
        } else {
            return false;
        }
        ++position;
    }
    vec3d value;
    // The numbers go into a local first and reach out only on success, so a caller's default
    // survives a malformed vector.
    if (!read_prop_float(position, &value.x) || !skip_to_comma(position) || !read_prop_float(position, &value.y) ||
        !skip_to_comma(position) || !read_prop_float(position, &value.z)) {
        return false;
    }
    if (bracketed) {
        while (is_space_or_tab(*position) || *position == '\n' || *position == '\r') {
            ++position;
        }
        if (*position != closing) {
            return false;
        }
    }
    *out = value;
    return true;
}

// ---- Submodel properties ----

bool model_apply_submodel_properties(polygon_model* pm, int n, const char* props, int n_subsystems,
    subsystem_definition* subsystems)
{
    submodel_def* sm = &pm->submodel[n];
    // The parent's movement type, orientation and can_move are used below, so parents have to be
    // handled before their children.
    submodel_def* parent = sm->parent >= 0 ? &pm->submodel[sm->parent] : nullptr;

    // The type passes from a turret to its children, so a gun below the base becomes a turret part
    // whatever its own name is.
    if (find_substring_nocase(sm->name, "turret") != nullptr ||
        (parent != nullptr && parent->movement_type == MOVEMENT_TYPE_TURRET)) {
        sm->movement_type = MOVEMENT_TYPE_TURRET;
    } else if (sm->movement_type == MOVEMENT_TYPE_ROT) {
        if (find_substring_nocase(sm->name, "thruster") != nullptr) {
            sm->movement_type = MOVEMENT_TYPE_NONE;
        } else if (std::strstr(props, "$triggered") != nullptr) {
            sm->movement_type = MOVEMENT_TYPE_TRIGGERED;
        }
    }

    // Has to follow the choice of type, since a bad custom axis sets the type back to none.
    read_movement_axis(pm, sm, props);

    if (std::strstr(props, "$look_at") != nullptr) {
        sm->movement_type = MOVEMENT_TYPE_LOOK_AT;
        // The target is not read here: -2 only tells a submodel with $look_at from one without,
        // which gets -1.
        sm->look_at_submodel = -2;
    } else {
        sm->look_at_submodel = -1;
    }

    read_intrinsic_rotation(pm, sm, props);

    // The name is filled in before the subsystem match, which compares and stores it.
    if (sm->name[0] == '\0') {
        std::strcpy(sm->name, "unknown object name");
    }

    if (const char* special = std::strstr(props, "$special"); special != nullptr) {
        char value[MAX_PROP_LEN];
        model_prop_value(past_key(special, "$special"), value, MAX_PROP_LEN);
        // The whole value has to match, so further text on the same line makes it a different
        // value. Letter case is ignored for subsystem but not for no_rotate.
        if (stricmp_ascii(value, "subsystem") == 0) {
            // False means that the subsystem's properties were unusable. A subsystem merely absent
            // from the definitions does not end up here.
            if (!model_subsystem_match(n_subsystems, subsystems, sm->radius, n, &sm->offset, props, sm->name,
                    pm->id)) {
                return false;
            }
        } else if (std::strcmp(value, "no_rotate") == 0) {
            sm->movement_type = MOVEMENT_TYPE_NONE;
        } else if (sm->movement_type == MOVEMENT_TYPE_ROT) {
            report_warning(LOCATION,
                "Submodel '%s' of model '%s' rotates but has the $special value '%s', which is neither subsystem "
                "nor no_rotate; the model is not loaded.\n",
                sm->name, pm->filename, value);
            return false;
        }
    }

    // These keys only switch something on; when one is absent the field keeps the value it had.
    if (std::strstr(props, "$no_collisions") != nullptr) {
        sm->no_collisions = true;
    }
    if (std::strstr(props, "$nocollide_this_only") != nullptr) {
        sm->nocollide_this_only = true;
    }
    if (std::strstr(props, "$collide_invisible") != nullptr) {
        sm->collide_invisible = true;
    }
    if (std::strstr(props, "$gun_rotation") != nullptr) {
        sm->gun_rotation = true;
        sm->can_move = true;
    }
    if (const char* lod0 = std::strstr(props, "$lod0_name"); lod0 != nullptr) {
        model_prop_value(lod0 + std::strlen("$lod0_name"), sm->lod0_name, NAME_LENGTH);
    }
    if (std::strstr(props, "$attach_thrusters") != nullptr) {
        sm->attach_thrusters = true;
    }

    read_detail_box_and_sphere(sm, props);
    read_orientation(pm, sm, props);

    const float axis_length = vm_vec_mag(&sm->movement_axis);
    // Catches the zero axis of an unknown axis id. The negated form also catches a length that is
    // not a number, for which both comparisons are false.
    if (!(axis_length >= 0.999f && axis_length <= 1.001f)) {
        sm->movement_type = MOVEMENT_TYPE_NONE;
    }

    // Needs the orientation read just above. Submodels with an identity orientation keep their
    // axis and its id, as both frames agree.
    if (!matrix_is_identity(sm->orientation) && sm->movement_type != MOVEMENT_TYPE_NONE &&
        sm->movement_axis_id != MOVEMENT_AXIS_NONE) {
        axis_to_parent_frame(sm);
    }

    // Comes after the general conversion and starts again from the fixed axis, so a turret part's
    // axis is not converted twice.
    if (parent != nullptr && find_substring_nocase(parent->name, "turret") != nullptr) {
        set_turret_part_axis(parent, MOVEMENT_AXIS_Y, vmd_y_vector);
        set_turret_part_axis(sm, MOVEMENT_AXIS_X, vmd_x_vector);
    }

    // Last of the axis steps, because the turret step above sets an axis even on a part that does
    // not move.
    if (sm->movement_type == MOVEMENT_TYPE_NONE) {
        sm->movement_axis_id = MOVEMENT_AXIS_NONE;
        sm->movement_axis = vmd_zero_vector;
    }

    // Movement is handed down: whatever hangs on a moving parent counts as able to move, even with
    // no movement of its own.
    if (sm->movement_type != MOVEMENT_TYPE_NONE || (parent != nullptr && parent->can_move)) {
        sm->can_move = true;
    }
    return true;
}

// ---- Subsystems ----

int model_subsystem_type_of_name(const char* name)
{
    static const struct {
        const char* part;
        int type;
    } kinds[] = {
        {"engine", SUBSYSTEM_ENGINE},
        {"radar", SUBSYSTEM_RADAR},
        {"turret", SUBSYSTEM_TURRET},
        {"navigation", SUBSYSTEM_NAVIGATION},
        {"communication", SUBSYSTEM_COMMUNICATION},
        {"weapon", SUBSYSTEM_WEAPONS},
        {"sensor", SUBSYSTEM_SENSORS},
        {"solar", SUBSYSTEM_SOLAR},
        {"gas", SUBSYSTEM_GAS_COLLECT},
        {"activator", SUBSYSTEM_ACTIVATION},
    };
    // The first entry contained in the name wins, so the order of the table matters: "weapon
    // turret" is a turret because that entry stands before "weapon".
    for (const auto& kind : kinds) {
        if (find_substring_nocase(name, kind.part) != nullptr) {
            return kind.type;
        }
    }
    return SUBSYSTEM_UNKNOWN;
}

// Fills the first definition whose name fits the submodel. It returns false only when that
// definition's properties are rejected; a missing list or definition is reported and counts as
// success, so the model still loads.
bool model_subsystem_match(int n_subsystems, subsystem_definition* subsystems, float radius, int subobj_num,
    const vec3d* pnt, const char* props, const char* name, int model_id)
{
    const char* filename = model_file_name(model_id);
    if (n_subsystems <= 0 || subsystems == nullptr) {
        if (!Model_subsystems_reported) {
            log_printf("No subsystems found for model \"%s\".\n", filename);
            Model_subsystems_reported = true;
        }
        return true;
    }

    for (int i = 0; i < n_subsystems; ++i) {
        subsystem_definition* def = &subsystems[i];
        // This comparison is looser than the exact one below it, which only serves to log a
        // difference in spelling.
        if (compare_ignoring_plural(def->subobj_name, name) != 0) {
            continue;
        }
        if (stricmp_ascii(def->subobj_name, name) != 0) {
            log_printf_category("Model",
                "NOTE: Subsystem \"%s\" in model \"%s\" is represented as \"%s\" in ships.tbl.  This works fine in "
                "MVO v3.6 and up, but is not compatible with MV2 retail.\n",
                name, filename, def->subobj_name);
        }
        def->subobj_num = subobj_num;
        // Starts at -1, so a gun submodel left from an earlier match does not remain.
        def->turret_gun_submodel = -1;
        def->model_num = model_id;
        def->pnt = *pnt;
        def->radius = radius;
        if (!model_subsystem_parse_props(def, model_id, props, name)) {
            return false;
        }
        // The model's spelling replaces the definition's, and only now, since the note above still
        // needed the old one. strncpy adds no terminator to a name that fills the buffer, hence
        // the line after it.
        std::strncpy(def->subobj_name, name, NAME_LENGTH - 1);
        def->subobj_name[NAME_LENGTH - 1] = '\0';
        return true;
    }

    // The warning comes once, while the log line below is written for each subsystem not found.
    if (!Model_subsystems_reported) {
        report_warning(LOCATION,
            "Not all subsystems in model \"%s\" have a record in ships.tbl.\nThis can cause game to crash.\n\nList of "
            "subsystems not found from table is in log file.\n",
            filename);
        Model_subsystems_reported = true;
    }
    log_printf("Subsystem %s in model %s was not found in ships.tbl!\n", name, filename);
    return true;
}

bool model_subsystem_parse_props(subsystem_definition* def, int model_id, const char* props, const char* name)
{
    const char* filename = model_file_name(model_id);
    char value[MAX_PROP_LEN];

    // $name gives the name to store; without it the submodel's name is used, cut to the buffer.
    if (!prop_value_of(props, "$name", def->name, NAME_LENGTH)) {
        std::strncpy(def->name, name, NAME_LENGTH - 1);
        def->name[NAME_LENGTH - 1] = '\0';
    }

    // The type comes from the submodel's name, so a $name text has no influence on it.
    def->type = model_subsystem_type_of_name(name);
    if (def->type == SUBSYSTEM_TURRET) {
        if (!prop_value_of(props, "$fov", value, MAX_PROP_LEN)) {
            std::strcpy(value, "180");
        }
        const int fov = std::atoi(value);
        // Stored as the cosine of half the angle: 180 gives about 0, 90 gives about 0.707, and a
        // wider field gives a smaller value. Being read as an integer, 90.5 counts as 90.
        def->turret_fov = std::cos(static_cast<float>(fov) * PI / 180.0f / 2.0f);
        def->turret_num_firing_points = 0;
        if (prop_value_of(props, "$crewspot", def->crewspot, NAME_LENGTH)) {
            def->flags.set(Model::Subsystem_Flags::Crewspot);
        }
    } else if (def->type == SUBSYSTEM_UNKNOWN) {
        log_printf("Subsystem '%s' on ship %s is not recognized as a common subsystem type\n", name, filename);
    }

    if (std::strstr(props, "$triggered") != nullptr) {
        // A triggered subsystem counts as rotating even when no $rotate key follows.
        def->flags.set(Model::Subsystem_Flags::Rotates);
        def->flags.set(Model::Subsystem_Flags::Triggered);
    }

    if (std::strstr(props, "$dumb_rotate") != nullptr) {
        // The $ in the key keeps this search from matching inside $dumb_rotate, so it finds only a
        // real second key.
        if (std::strstr(props, "$rotate") != nullptr) {
            report_warning(LOCATION, "Subsystem '%s' on ship %s cannot have both rotation and dumb-rotation!", name,
                filename);
        }
        // The turn rate of a dumb rotation is kept on the submodel by read_intrinsic_rotation, so
        // none is set here.
        return true;
    }

    const char* position = nullptr;
    // The longer keys come first because $rotate is the beginning of both.
    const int key = model_prop_find_first(props, &position, "$rotate_time", "$rotate_rate", "$rotate");
    if (key < 0) {
        return true;
    }
    def->flags.set(Model::Subsystem_Flags::Rotates);
    model_prop_value(position, value, MAX_PROP_LEN);
    const float v = static_cast<float>(std::atof(value));
    float rate = v;
    // Only $rotate_rate holds a rate. Plain $rotate is a time, unlike plain $dumb_rotate: a value
    // of 8 becomes PI2 / 8 here.
    if (key != 1) {
        if (v == 0.0f) {
            report_warning(LOCATION, "Rotation has a turn time of 0 for subsystem '%s' on ship %s!", name, filename);
            rate = 1.0f;
        } else {
            rate = PI2 / v;
        }
    }

    if (prop_value_of(props, "$pbank", value, MAX_PROP_LEN)) {
        def->flags.set(Model::Subsystem_Flags::Pbank_rotate);
        def->pbank = std::atoi(value);
    }

    // Plain rotation ends here with its rate. Stepped rotation leaves turn_rate alone and stores a
    // record of its own instead.
    if (std::strstr(props, "$stepped") == nullptr) {
        def->turn_rate = rate;
        return true;
    }
    def->flags.set(Model::Subsystem_Flags::Stepped_rotate);
    stepped_rotation_record stepped;
    // Each missing value has a default: 8 steps, a pause of 2, a transit of 2 and an acceleration
    // share of 0.3.
    stepped.num_steps = prop_value_of(props, "$steps", value, MAX_PROP_LEN) ? std::atoi(value) : 8;
    stepped.t_pause = prop_value_of(props, "$t_paused", value, MAX_PROP_LEN) ? static_cast<float>(std::atof(value))
                                                                             : 2.0f;
    stepped.t_transit = prop_value_of(props, "$t_transit", value, MAX_PROP_LEN)
                            ? static_cast<float>(std::atof(value))
                            : 2.0f;
    stepped.fraction = prop_value_of(props, "$fraction_accel", value, MAX_PROP_LEN)
                           ? static_cast<float>(std::atof(value))
                           : 0.3f;
    // The share applies once to speeding up and once to slowing down, so it has to stay below half
    // of the transit. Zero would be a divisor in the acceleration below, and a value that is not a
    // number fails this form of the test too.
    if (!(stepped.fraction > 0.0f && stepped.fraction < 0.5f)) {
        report_warning(LOCATION,
            "Subsystem '%s' on ship %s has a $fraction_accel of %f; it must lie between 0 and 0.5. The model is not "
            "loaded.\n",
            name, filename, stepped.fraction);
        return false;
    }
    const float steps = static_cast<float>(stepped.num_steps);
    // One step turns PI2 / steps. Ramping up and down costs one share of the transit, so the top
    // rate covers that angle in (1 - fraction) * t_transit. The defaults give PI2 / (8 * 0.7 * 2)
    // = PI2 / 11.2. The acceleration is that rate divided by the ramp time of 0.3 * 2, which is
    // PI2 / 6.72.
    stepped.max_turn_rate = PI2 / (steps * (1.0f - stepped.fraction) * stepped.t_transit);
    stepped.max_turn_accel =
        PI2 / ((1.0f - stepped.fraction) * stepped.fraction * steps * stepped.t_transit * stepped.t_transit);
    def->stepped_rotation = stepped;
    return true;
}

// Assigns a newly built default, so names and flags go as well, and a member added to the type
// later is covered without a change here.
void model_subsystem_reset(subsystem_definition* definition)
{
    *definition = subsystem_definition{};
}

// Both arrays must hold count entries, but their order may differ, since entries are paired by
// subobj_name and the first fitting one is taken.
void model_subsystem_copy(int count, subsystem_definition* dest_definitions,
    const subsystem_definition* source_definitions)
{
    // Flags outside this list stay as they are in the destination.
    static const Model::Subsystem_Flags copyable[] = {Model::Subsystem_Flags::Crewspot,
        Model::Subsystem_Flags::Rotates, Model::Subsystem_Flags::Triggered, Model::Subsystem_Flags::Pbank_rotate,
        Model::Subsystem_Flags::Stepped_rotate};

    for (int i = 0; i < count; ++i) {
        const subsystem_definition* source = &source_definitions[i];
        subsystem_definition* dest = nullptr;
        for (int j = 0; j < count; ++j) {
            if (compare_ignoring_plural(dest_definitions[j].subobj_name, source->subobj_name) == 0) {
                dest = &dest_definitions[j];
                break;
            }
        }
        if (dest == nullptr) {
            // A source entry without a partner is skipped after the debug break, and the remaining
            // ones are still copied.
            Int3();
            continue;
        }
        for (Model::Subsystem_Flags flag : copyable) {
            // Flags are only added: one set in the destination but not in the source remains set.
            if (source->flags[flag]) {
                dest->flags.set(flag);
            }
        }
        dest->subobj_num = source->subobj_num;
        dest->model_num = source->model_num;
        dest->pnt = source->pnt;
        dest->radius = source->radius;
        dest->type = source->type;
        dest->turn_rate = source->turn_rate;
        dest->turret_gun_submodel = source->turret_gun_submodel;
        std::memcpy(dest->name, source->name, sizeof(dest->name));
        // For other types the turret fields of the destination keep their old values.
        if (source->type == SUBSYSTEM_TURRET) {
            dest->turret_fov = source->turret_fov;
            dest->turret_num_firing_points = source->turret_num_firing_points;
            dest->turret_norm = source->turret_norm;
            dest->turret_matrix = source->turret_matrix;
            // The whole array is copied, including slots beyond turret_num_firing_points.
            for (int k = 0; k < MAX_TFP; ++k) {
                dest->turret_firing_points[k] = source->turret_firing_points[k];
            }
        }
        // The name is taken over only along with its flag, so a source without a crew spot does
        // not overwrite the destination's text.
        if (source->flags[Model::Subsystem_Flags::Crewspot]) {
            std::memcpy(dest->crewspot, source->crewspot, sizeof(dest->crewspot));
        }
    }
}
