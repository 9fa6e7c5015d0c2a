/*
 * Gives Lua scripts their vector and orientation values with the arithmetic on them. An
 * orientation holds a matrix and angles, with a state that says which of the two is out of date;
 * GetMatrix and GetAngles bring the wanted form up to date before it is used, and a write marks
 * the other one stale. Entries therefore read orientations in place, so the conversion is kept in
 * the value, while most vector operands are read as copies. Results go back through
 * push_vector_value and push_orientation_value, and the registrars bind the entries to the types
 * during static initialisation.
 */
#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"

#include "math/random.h"
#include "render/3d.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdio>

// Only the matrix is computed here; the state has GetAngles derive the angles when somebody first
// asks for them. Missing up or right vectors are passed on as null pointers.
orientation_handle::orientation_handle(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
    : state(ORIENT_ANGLES_STALE)
{
    vm_vector_2_matrix_normalizing(&matrix, fvec, uvec, rvec);
}

// Converts at most once per change: after an angle was written the matrix is rebuilt, and the
// state then says that both forms agree. The pointer refers to the handle's own storage, so it
// must not outlive the handle, and a later write shows through it.
const ::matrix* orientation_handle::GetMatrix()
{
    if (state == ORIENT_MATRIX_STALE) {
        vm_matrix_from_angles(&matrix, &angles);
        state = ORIENT_CURRENT;
    }
    return &matrix;
}

// The mirror image of GetMatrix. If the matrix is the stale form, the angles are already the valid
// ones and are returned untouched, which is what lets several angles be written in a row without a
// conversion between them.
const ::euler_angles* orientation_handle::GetAngles()
{
    if (state == ORIENT_ANGLES_STALE) {
        vm_matrix_to_angles(&angles, &matrix);
        state = ORIENT_CURRENT;
    }
    return &angles;
}

const ade_obj<vec3d>& l_Vector()
{
    // Built at the first call, so other code can use the type during static initialisation,
    // whatever order the files are initialised in.
    static const ade_obj<vec3d> type("vector", "Vector object");
    return type;
}

const ade_obj<orientation_handle>& l_Matrix()
{
    static const ade_obj<orientation_handle> type("orientation", "Orientation matrix object");
    return type;
}

namespace {

// "%f" of a float takes at most 47 characters (39 integer digits, the sign,
// the point and six decimals), so the texts below are never cut.
constexpr std::size_t FLOAT_TEXT_MAX = 47;

// Used by nearly all entries below that return a vector, and also handed to the service table at
// the end of the file.
int push_vector_value(lua_State* L, const vec3d& v)
{
    return ade_args_push(L, "o", l_Vector().wrap_value(v));
}

int push_orientation_value(lua_State* L, const orientation_handle& o)
{
    return ade_args_push(L, "o", l_Matrix().wrap_value(o));
}

// ---- vector ----

// The component a one-character key names: "x"/"1", "y"/"2", "z"/"3"; -1
// for any other key.
int vector_axis(const char* key)
{
    // The tests run from left to right so that key[1] is read only when key[0] is not the
    // terminator. Longer keys such as "10" or "xy" name no component.
    if (key == nullptr || key[0] == '\0' || key[1] != '\0') {
        return -1;
    }
    switch (key[0]) {
    case 'x':
    case '1':
        return 0;
    case 'y':
    case '2':
        return 1;
    case 'z':
    case '3':
        return 2;
    default:
        return -1;
    }
}

int vector_indexer(lua_State* L)
{
    // Read in place, because an assignment has to reach the vector that Lua holds; a copy would
    // take the write and be lost.
    vec3d* v = nullptr;
    const char* key = nullptr;
    float value = 0.0f;
    if (!ade_args_read(L, "os|f", l_Vector().pointer_target(&v), &key, &value) || v == nullptr) {
        return ade_args_push(L, "f", 0.0f);
    }
    // A number key arrives as text, so v[2] gives "2" and axis 1, the same component as v.y. An
    // unknown key gives 0 and, when assigning, writes nothing.
    const int axis = vector_axis(key);
    if (axis < 0) {
        return ade_args_push(L, "f", 0.0f);
    }
    if (ade_setting(L)) {
        v->a1d[axis] = value;
    }
    // Read back after the write, so an assignment returns the new value, not the one held before.
    return ade_args_push(L, "f", v->a1d[axis]);
}

// Tells the shared vector_operator which of the four metamethods called it.
enum class vector_op { add, sub, mul, div };

// The operators take their operands in source order; a number on either side
// combines with each component of the vector operand, so that 2 - v and v - 2
// are the same vector. The side holding the number is read as one, so that
// neither order reports the other.
int vector_operator(lua_State* L, vector_op op)
{
    vec3d v = vmd_zero_vector;
    // lua_isnumber also accepts a string that converts to a number, so "2" takes the scalar path
    // as well. The test comes first because the two-vector read below would refuse a number.
    if (lua_isnumber(L, 1) || lua_isnumber(L, 2)) {
        float number = 0.0f;
        // The position of the number decides the format string: "fo" for 2 * v, "of" for v * 2.
        // Both fill the same two variables, so the switch below need not know the order.
        const bool read = lua_isnumber(L, 1) ? ade_args_read(L, "fo", &number, l_Vector().value_target(&v)) != 0
                                             : ade_args_read(L, "of", l_Vector().value_target(&v), &number) != 0;
        if (!read) {
            return push_vector_value(L, vmd_zero_vector);
        }
        switch (op) {
        case vector_op::add:
            v.x += number;
            v.y += number;
            v.z += number;
            break;
        case vector_op::sub:
            v.x -= number;
            v.y -= number;
            v.z -= number;
            break;
        case vector_op::mul:
            vm_vec_scale(&v, number);
            break;
        case vector_op::div:
            // Scales by the reciprocal: dividing (2,4,6) by 2 scales it by 0.5 and gives (1,2,3).
            vm_vec_scale(&v, 1.0f / number);
            break;
        }
        return push_vector_value(L, v);
    }

    // Both operands start as the null vector, so one that the reader never stored counts as null
    // and not as an indeterminate value.
    vec3d other = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&other))) {
        // A sum or difference gives back the left vector when only the right
        // operand failed; a product or quotient gives the null vector.
        const bool keeps_left = op == vector_op::add || op == vector_op::sub;
        return push_vector_value(L, keeps_left ? v : vmd_zero_vector);
    }
    // Works component by component, products included: (2,3,4) * (5,6,7) gives the vector
    // (10,18,28). The dot and cross products have entries of their own.
    for (int i = 0; i < 3; ++i) {
        switch (op) {
        case vector_op::add:
            v.a1d[i] += other.a1d[i];
            break;
        case vector_op::sub:
            v.a1d[i] -= other.a1d[i];
            break;
        case vector_op::mul:
            v.a1d[i] *= other.a1d[i];
            break;
        case vector_op::div:
            v.a1d[i] /= other.a1d[i];
            break;
        }
    }
    return push_vector_value(L, v);
}

int vector_add(lua_State* L)
{
    return vector_operator(L, vector_op::add);
}

int vector_sub(lua_State* L)
{
    return vector_operator(L, vector_op::sub);
}

int vector_mul(lua_State* L)
{
    return vector_operator(L, vector_op::mul);
}

int vector_div(lua_State* L)
{
    return vector_operator(L, vector_op::div);
}

int vector_tostring(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "o", l_Vector().value_target(&v))) {
        return ade_args_push(L, "s", "");
    }
    // Three numbers take up to 141 characters; the brackets, the two commas and the terminator
    // need 5 of the 8 extra bytes. A longer format needs a larger margin.
    char text[3 * FLOAT_TEXT_MAX + 8];
    std::snprintf(text, sizeof(text), "(%f,%f,%f)", static_cast<double>(v.x), static_cast<double>(v.y),
        static_cast<double>(v.z));
    return ade_args_push(L, "s", text);
}

int vector_get_interpolated(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d final_v = vmd_zero_vector;
    float factor = 0.0f;
    if (!ade_args_read(L, "oof", l_Vector().value_target(&v), l_Vector().value_target(&final_v), &factor)) {
        return push_vector_value(L, vmd_zero_vector);
    }
    // The result is v + (final - v) * factor. From (0,0,0) to (10,0,0) a factor of 0.25 gives
    // (2.5,0,0). The factor is not clamped, so 2 goes past the end to (20,0,0).
    vec3d delta;
    vm_vec_sub(&delta, &final_v, &v);
    vec3d result;
    vm_vec_scale_add(&result, &v, &delta, factor);
    return push_vector_value(L, result);
}

int vector_get_orientation(lua_State* L)
{
    vec3d fvec = vmd_zero_vector;
    // Left null when not given (or given as nil).
    vec3d* uvec = nullptr;
    vec3d* rvec = nullptr;
    if (!ade_args_read(L, "o|oo", l_Vector().value_target(&fvec), l_Vector().pointer_target(&uvec),
            l_Vector().pointer_target(&rvec))) {
        return push_orientation_value(L, orientation_handle());
    }
    // The optional vectors travel as pointers so that one left out differs from one that is zero:
    // null is passed on as it is.
    return push_orientation_value(L, orientation_handle(&fvec, uvec, rvec));
}

int vector_get_magnitude(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "o", l_Vector().value_target(&v))) {
        return ade_args_push(L, "f", 0.0f);
    }
    return ade_args_push(L, "f", vm_vec_mag(&v));
}

int vector_get_distance(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d other = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&other))) {
        return ade_args_push(L, "f", 0.0f);
    }
    return ade_args_push(L, "f", vm_vec_dist(&v, &other));
}

// The square of what getDistance returns: for points 3 apart on x and 4 apart on y this gives 25
// where getDistance gives 5. Since neither value is negative, comparing squares orders distances
// the same way.
int vector_get_distance_squared(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d other = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&other))) {
        return ade_args_push(L, "f", 0.0f);
    }
    return ade_args_push(L, "f", vm_vec_dist_squared(&v, &other));
}

int vector_get_dot_product(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d other = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&other))) {
        return ade_args_push(L, "f", 0.0f);
    }
    return ade_args_push(L, "f", vm_vec_dot_product(&v, &other));
}

int vector_get_cross_product(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d other = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&other))) {
        return push_vector_value(L, vmd_zero_vector);
    }
    // Operand order counts: swapping the two vectors turns the sign of the cross product. A
    // separate result keeps the operands intact while it is computed.
    vec3d result;
    vm_vec_cross(&result, &v, &other);
    return push_vector_value(L, result);
}

// Uses the open 3D frame as it stands; without one, a frame of its own is
// opened on the last view and closed again before the entry returns.
int vector_get_screen_coords(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "o", l_Vector().value_target(&v))) {
        return 0;
    }
    // Decided once, before a frame is opened, and remembered: the same answer must govern the
    // closing below, or a caller's frame would be closed or this one left open.
    const bool own_frame = G3_count < 1;
    if (own_frame) {
        g3_begin_frame(true);
    }
    view_vertex vertex{};
    // The order is fixed: the world point is first brought into view space, and the projection to
    // the screen then works on that vertex.
    g3_vertex_from_world(&vertex, &v);
    g3_vertex_to_screen(&vertex);
    if (own_frame) {
        g3_finish_frame();
    }
    // Tested only after the frame has been closed, so that the early return cannot leave it open.
    // An overflow means the projection gave no usable coordinates; the script then gets the single
    // value false in place of two numbers.
    if ((vertex.flags & PF_OVERFLOW) != 0) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "ff", vertex.screen_x, vertex.screen_y);
}

int vector_get_normalized(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "o", l_Vector().value_target(&v))) {
        // A failed read returns nothing, so the script sees nil; the arithmetic entries give a
        // null vector in that case.
        return 0;
    }
    vec3d result;
    vm_vec_normalize_into(&result, &v);
    return push_vector_value(L, result);
}

// The normal comes from the script and is used as given: one not of unit
// length gives no projection, but no failure either.
int vector_project_onto_plane(lua_State* L)
{
    vec3d v = vmd_zero_vector;
    vec3d normal = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Vector().value_target(&v), l_Vector().value_target(&normal))) {
        return 0;
    }
    vec3d result;
    // Takes away the part of v that lies along the normal. For v = (1,2,3) and normal (0,1,0) the
    // dot product is 2 and the result (1,0,3). With (0,2,0) it is 4 and the result (1,-6,3), which
    // is why the length of the normal matters.
    vm_vec_scale_sub(&result, &v, &normal, vm_vec_dot_product(&v, &normal));
    return push_vector_value(L, result);
}

int vector_find_nearest_point_on_line(lua_State* L)
{
    vec3d point = vmd_zero_vector;
    vec3d p1 = vmd_zero_vector;
    vec3d p2 = vmd_zero_vector;
    if (!ade_args_read(L, "ooo", l_Vector().value_target(&point), l_Vector().value_target(&p1),
            l_Vector().value_target(&p2))) {
        return 0;
    }
    // Points too close together give no line; the parameter then says so.
    constexpr float no_line = 9999.9f;
    vec3d direction;
    vm_vec_sub(&direction, &p2, &p1);
    if (vm_vec_is_null(&direction)) {
        // Without a line the point itself is returned, so the script still gets two values; it has
        // to look at the second to notice the case.
        return ade_args_push(L, "of", l_Vector().wrap_value(point), no_line);
    }
    const float length = vm_vec_mag(&direction);
    // Catches points that differ but lie less than 0.01 apart, whose reciprocal length would
    // exceed 100 and magnify rounding errors in the direction.
    if (length < 0.01f) {
        return ade_args_push(L, "of", l_Vector().wrap_value(point), no_line);
    }
    // With a direction of unit length, the dot product below is directly the distance from p1
    // along the line, negative for a point before p1.
    vm_vec_scale(&direction, 1.0f / length);
    vec3d offset;
    vm_vec_sub(&offset, &point, &p1);
    const float along = vm_vec_dot_product(&direction, &offset);
    vec3d nearest;
    vm_vec_scale_add(&nearest, &p1, &direction, along);
    // Dividing by the length turns the distance into a share of the segment: 0 at p1, 1 at p2, and
    // not limited to that range.
    return ade_args_push(L, "of", l_Vector().wrap_value(nearest), along / length);
}

// The angles are degrees, whatever the documentation says: scripts rely on it.
int vector_perturb(lua_State* L)
{
    vec3d direction = vmd_zero_vector;
    float angle1 = 0.0f;
    float angle2 = 0.0f;
    // The count of values read tells the two call forms apart, so it is kept rather than tested as
    // true or false; angle2 alone could not tell a missing angle from a given 0.
    const int count = ade_args_read(L, "of|f", l_Vector().value_target(&direction), &angle1, &angle2);
    if (count < 2) {
        return 0;
    }
    vec3d result;
    // With one angle it is the cone's outer limit. With two, angle1 becomes the inner limit and
    // angle2 the outer one, so the meaning of angle1 depends on the count.
    if (count == 2) {
        vm_vec_random_in_cone(&result, &direction, angle1);
    } else {
        vm_vec_random_in_cone_range(&result, &direction, angle1, angle2);
    }
    return push_vector_value(L, result);
}

int vector_random_in_circle(lua_State* L)
{
    vec3d centre = vmd_zero_vector;
    // Held by pointer because GetMatrix may have to rebuild the matrix and then stores it in the
    // handle; the result is kept for the next call.
    orientation_handle* orient = nullptr;
    float radius = 0.0f;
    bool on_edge = false;
    if (!ade_args_read(L, "oofb", l_Vector().value_target(&centre), l_Matrix().pointer_target(&orient), &radius,
            &on_edge) ||
        orient == nullptr) {
        return 0;
    }
    vec3d result;
    // The orientation sets the plane of the circle, and on_edge asks for a point on the rim
    // instead of one inside it.
    vm_vec_random_offset(&result, &centre, radius, orient->GetMatrix(), on_edge);
    return push_vector_value(L, result);
}

int vector_random_in_sphere(lua_State* L)
{
    vec3d centre = vmd_zero_vector;
    float radius = 0.0f;
    bool on_surface = false;
    if (!ade_args_read(L, "ofb", l_Vector().value_target(&centre), &radius, &on_surface)) {
        return 0;
    }
    vec3d result;
    // No orientation is needed here, as a sphere looks alike from all directions; on_surface plays
    // the part that on_edge has for the circle.
    vm_vec_random_in_sphere(&result, &centre, radius, on_surface);
    return push_vector_value(L, result);
}

// The registrars are namespace-scope objects whose constructors bind names to the functions above.
// Their strings are what scripts and the documentation see, so renaming a member here changes the
// scripting interface.
const ade_indexer_registrar Vector_indexer(&vector_indexer, l_Vector(),
    ade_argument_overloads::from_list({"string axis /* x,y,z */", "number element /* 1-3 */"}), "Vector component",
    "number", "Value at index, or 0 if vector handle is invalid");
const ade_function_registrar Vector_add("__add", &vector_add, l_Vector(), "number/vector",
    "Adds vector by another vector, or adds all axes by value", "vector",
    "Final vector, or null vector if error occurs");
const ade_function_registrar Vector_sub("__sub", &vector_sub, l_Vector(), "number/vector",
    "Subtracts vector from another vector, or subtracts all axes by value", "vector",
    "Final vector, or null vector if error occurs");
const ade_function_registrar Vector_mul("__mul", &vector_mul, l_Vector(), "number/vector",
    "Scales vector object (Multiplies all axes by number), or multiplies each axes by the other vector's axes.",
    "vector", "Final vector, or null vector if error occurs");
const ade_function_registrar Vector_div("__div", &vector_div, l_Vector(), "number/vector",
    "Scales vector object (Divide all axes by number), or divides each axes by the dividing vector's axes.", "vector",
    "Final vector, or null vector if error occurs");
const ade_function_registrar Vector_tostring("__tostring", &vector_tostring, l_Vector(), nullptr,
    "Converts a vector to string with format \"(x,y,z)\"", "string",
    "Vector as string, or empty string if handle is invalid");
const ade_function_registrar Vector_get_interpolated("getInterpolated", &vector_get_interpolated, l_Vector(),
    "vector Final, number Factor", "Returns vector that has been interpolated to Final by Factor (0.0-1.0)", "vector",
    "Interpolated vector, or null vector on failure");
const ade_function_registrar Vector_get_orientation("getOrientation", &vector_get_orientation, l_Vector(), nullptr,
    "Returns orientation object representing the direction of the vector. Does not require vector to be "
    "normalized.  Note: the orientation is constructed with the vector as the forward vector (fvec).  You can also "
    "specify up (uvec) and right (rvec) vectors as optional arguments.",
    "orientation", "Orientation object, or null orientation object if handle is invalid");
const ade_function_registrar Vector_get_magnitude("getMagnitude", &vector_get_magnitude, l_Vector(), nullptr,
    "Returns the magnitude of a vector (Total regardless of direction)", "number",
    "Magnitude of vector, or 0 if handle is invalid");
const ade_function_registrar Vector_get_distance("getDistance", &vector_get_distance, l_Vector(), "vector otherPos",
    "Distance", "number", "Returns distance from another vector");
const ade_function_registrar Vector_get_distance_squared("getDistanceSquared", &vector_get_distance_squared,
    l_Vector(), "vector otherPos", "Distance squared", "number", "Returns distance squared from another vector");
const ade_function_registrar Vector_get_dot_product("getDotProduct", &vector_get_dot_product, l_Vector(),
    "vector OtherVector", "Returns dot product of vector object with vector argument", "number",
    "Dot product, or 0 if a handle is invalid");
const ade_function_registrar Vector_get_cross_product("getCrossProduct", &vector_get_cross_product, l_Vector(),
    "vector OtherVector", "Returns cross product of vector object with vector argument", "vector",
    "Cross product, or null vector if a handle is invalid");
const ade_function_registrar Vector_get_screen_coords("getScreenCoords", &vector_get_screen_coords, l_Vector(),
    nullptr, "Gets screen cordinates of a world vector", scripting::ade_type_info::from_tuple({"number", "number"}),
    "X (number), Y (number), or false if off-screen");
const ade_function_registrar Vector_get_normalized("getNormalized", &vector_get_normalized, l_Vector(), nullptr,
    "Returns a normalized version of the vector", "vector", "Normalized Vector, or NIL if invalid");
const ade_function_registrar Vector_project_onto_plane("projectOntoPlane", &vector_project_onto_plane, l_Vector(),
    "vector surfaceNormal",
    "Returns a projection of the vector onto a plane defined by a surface normal.  The surface normal MUST be "
    "normalized.",
    "vector", "The projected vector, or NIL if a handle is invalid");
const ade_function_registrar Vector_find_nearest_point_on_line("findNearestPointOnLine",
    &vector_find_nearest_point_on_line, l_Vector(), "vector point1, vector point2",
    "Finds the point on the line defined by point1 and point2 that is closest to this point.  (The line is assumed "
    "to extend infinitely in both directions; the closest point will not necessarily be between the two points.)",
    scripting::ade_type_info::from_tuple({"vector", "number"}),
    "Returns two arguments.  The first is the nearest point, and the second is a value indicating where on the line "
    "the point lies.  From the code: '0.0 means nearest_point is p1; 1.0 means it's p2; 2.0 means it's beyond p2 by "
    "2x; -1.0 means it's \"before\" p1 by 1x'.");
const ade_function_registrar Vector_perturb("perturb", &vector_perturb, l_Vector(), "number angle1, [number angle2]",
    "Create a new normalized vector, randomly perturbed around a given (normalized) vector.  Angles are in radians.  "
    "If only one angle is specified, it is the max angle.  If both are specified, the first is the minimum and the "
    "second is the maximum.",
    "vector", "A vector, somewhat perturbed from the experience");
const ade_function_registrar Vector_random_in_circle("randomInCircle", &vector_random_in_circle, l_Vector(),
    "orientation orient, number radius, boolean on_edge",
    "Given this vector (the origin point), an orientation, and a radius, generate a point on the plane of the "
    "circle.  If on_edge is true, the point will be on the edge of the circle.",
    "vector", "A point within the plane of the circle");
const ade_function_registrar Vector_random_in_sphere("randomInSphere", &vector_random_in_sphere, l_Vector(),
    "number radius, boolean on_surface",
    "Given this vector (the origin point) and a radius, generate a point in the volume of the sphere.  If on_surface "
    "is true, the point will be on the surface of the sphere.",
    "vector", "A point within the plane of the circle");

// ---- orientation ----

int orientation_indexer(lua_State* L)
{
    // In place for two reasons: an assignment must reach Lua's own orientation, and a conversion
    // made for a read stays stored in it.
    orientation_handle* o = nullptr;
    const char* key = nullptr;
    float value = 0.0f;
    if (!ade_args_read(L, "os|f", l_Matrix().pointer_target(&o), &key, &value) || o == nullptr || key == nullptr ||
        key[0] == '\0' || key[1] != '\0') {
        return ade_args_push(L, "f", 0.0f);
    }
    const bool setting = ade_setting(L);
    float* angle = nullptr;
    switch (key[0]) {
    case 'p':
        // Has to come before the angle is touched: with stale angles, a write to one of them would
        // otherwise be followed by a matrix built from two outdated others. The same holds for the
        // other two letters.
        o->GetAngles();
        angle = &o->angles.p;
        break;
    case 'b':
        o->GetAngles();
        angle = &o->angles.b;
        break;
    case 'h':
        o->GetAngles();
        angle = &o->angles.h;
        break;
    default:
        break;
    }
    if (angle != nullptr) {
        // An exact comparison: a NaN is never equal and is stored.
        if (setting && !(value == *angle)) {
            *angle = value;
            // From here on the angles are the valid form, and the next GetMatrix rebuilds the
            // matrix from all three. Writing an equal value skips this, so a current matrix is not
            // replaced by one that went through angles and back.
            o->state = ORIENT_MATRIX_STALE;
        }
        return ade_args_push(L, "f", *angle);
    }
    // Angle letters have returned above, so only the digits 1 to 9 are left to accept; "0" and
    // other characters give 0 and change nothing.
    if (key[0] < '1' || key[0] > '9') {
        return ade_args_push(L, "f", 0.0f);
    }
    // Brings in any pending change of an angle first. Without it, the write below would mark the
    // angles stale while the matrix still lacked that change, and the change would be lost.
    o->GetMatrix();
    // The digit counts from 1 along the rows: "1" is entry 0, "4" is entry 3, the start of the
    // second row, and "9" is entry 8.
    float& entry = o->matrix.a1d[key[0] - '1'];
    if (setting && !(value == entry)) {
        entry = value;
        // The angles are now derived from the edited matrix when next wanted. The entry is stored
        // as given, and the other eight are not adjusted to keep the matrix a rotation.
        o->state = ORIENT_ANGLES_STALE;
    }
    return ade_args_push(L, "f", entry);
}

int orientation_mul(lua_State* L)
{
    orientation_handle* a = nullptr;
    orientation_handle* b = nullptr;
    if (!ade_args_read(L, "oo", l_Matrix().pointer_target(&a), l_Matrix().pointer_target(&b)) || a == nullptr ||
        b == nullptr) {
        return push_orientation_value(L, orientation_handle());
    }
    // Rotating by the product rotates by this orientation, then by the other.
    const ::matrix first = *a->GetMatrix();
    // Each operand is brought up to date by its own GetMatrix call, which also works when both are
    // the same object, as in o * o. The copies leave the operands unchanged by the product.
    const ::matrix second = *b->GetMatrix();
    ::matrix product;
    vm_matrix_multiply(&product, &first, &second);
    // Built from a matrix, so the product's angles are not computed here.
    return push_orientation_value(L, orientation_handle(product));
}

int orientation_tostring(lua_State* L)
{
    orientation_handle* o = nullptr;
    if (!ade_args_read(L, "o", l_Matrix().pointer_target(&o)) || o == nullptr) {
        return ade_args_push(L, "s", "<NULL>");
    }
    // Fetched through GetMatrix so that an angle written just before shows in the text.
    const float* m = o->GetMatrix()->a1d;
    // Nine numbers take up to 423 characters; brackets, spaces, bars and the terminator need 15 of
    // the 24 extra bytes.
    char text[9 * FLOAT_TEXT_MAX + 24];
    std::snprintf(text, sizeof(text), "[%f %f %f | %f %f %f | %f %f %f]", static_cast<double>(m[0]),
        static_cast<double>(m[1]), static_cast<double>(m[2]), static_cast<double>(m[3]), static_cast<double>(m[4]),
        static_cast<double>(m[5]), static_cast<double>(m[6]), static_cast<double>(m[7]), static_cast<double>(m[8]));
    return ade_args_push(L, "s", text);
}

// Entry by entry, with neither clamping nor re-orthonormalising: between two
// different rotations the result is in general no rotation.
int orientation_get_interpolated(lua_State* L)
{
    orientation_handle* o = nullptr;
    orientation_handle* final_o = nullptr;
    float factor = 0.0f;
    if (!ade_args_read(L, "oof", l_Matrix().pointer_target(&o), l_Matrix().pointer_target(&final_o), &factor) ||
        o == nullptr || final_o == nullptr) {
        return push_orientation_value(L, orientation_handle());
    }
    const ::matrix from = *o->GetMatrix();
    const ::matrix to = *final_o->GetMatrix();
    ::matrix result;
    for (int i = 0; i < 9; ++i) {
        // An entry going from 1 to 0 with a factor of 0.25 becomes 0.75. A factor of 0 gives the
        // first matrix, and values outside 0 to 1 extrapolate.
        result.a1d[i] = from.a1d[i] + (to.a1d[i] - from.a1d[i]) * factor;
    }
    return push_orientation_value(L, orientation_handle(result));
}

int orientation_get_transpose(lua_State* L)
{
    orientation_handle* o = nullptr;
    if (!ade_args_read(L, "o", l_Matrix().pointer_target(&o)) || o == nullptr) {
        return push_orientation_value(L, orientation_handle());
    }
    ::matrix result;
    // For a pure rotation the transpose is also the inverse, so the result undoes the orientation.
    // That does not hold for a matrix whose entries a script has edited freely.
    vm_matrix_transposed_copy(&result, o->GetMatrix());
    return push_orientation_value(L, orientation_handle(result));
}

int orientation_rotate_vector(lua_State* L)
{
    orientation_handle* o = nullptr;
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Matrix().pointer_target(&o), l_Vector().value_target(&v)) || o == nullptr) {
        return push_vector_value(L, vmd_zero_vector);
    }
    vec3d result;
    // Turns the vector by the matrix as it stands; unrotateVector uses the transposed matrix, so
    // for a pure rotation the two undo each other up to rounding.
    vm_vec_rotate_by(&result, &v, o->GetMatrix());
    return push_vector_value(L, result);
}

int orientation_unrotate_vector(lua_State* L)
{
    orientation_handle* o = nullptr;
    vec3d v = vmd_zero_vector;
    if (!ade_args_read(L, "oo", l_Matrix().pointer_target(&o), l_Vector().value_target(&v)) || o == nullptr) {
        return push_vector_value(L, vmd_zero_vector);
    }
    vec3d result;
    // The transposition is part of this call, so the handle's matrix is passed as it is. Passing
    // the result of getTranspose would turn the vector the other way.
    vm_vec_rotate_transposed(&result, &v, o->GetMatrix());
    return push_vector_value(L, result);
}

// Shared by the three direction getters: row 0 points right, row 1 up and row 2 forward. The row
// index is not tested, so callers must stay within 0 to 2.
int orientation_row(lua_State* L, int row)
{
    orientation_handle* o = nullptr;
    if (!ade_args_read(L, "o", l_Matrix().pointer_target(&o)) || o == nullptr) {
        return push_vector_value(L, vmd_zero_vector);
    }
    return push_vector_value(L, o->GetMatrix()->vec[row]);
}

int orientation_get_uvec(lua_State* L)
{
    return orientation_row(L, 1);
}

int orientation_get_fvec(lua_State* L)
{
    return orientation_row(L, 2);
}

int orientation_get_rvec(lua_State* L)
{
    return orientation_row(L, 0);
}

// The cone's axis is the forward row; the angles are degrees, as for vectors.
int orientation_perturb(lua_State* L)
{
    orientation_handle* o = nullptr;
    float angle1 = 0.0f;
    float angle2 = 0.0f;
    const int count = ade_args_read(L, "of|f", l_Matrix().pointer_target(&o), &angle1, &angle2);
    // The count covers a missing angle, and the pointer is tested separately before GetMatrix is
    // called on it.
    if (count < 2 || o == nullptr) {
        return 0;
    }
    const ::matrix* frame = o->GetMatrix();
    vec3d result;
    if (count == 2) {
        // No direction is given, so the random vector is spread around the frame that comes as the
        // last argument. As with vectors, one angle is the outer limit and two are the inner and
        // outer ones.
        vm_vec_random_in_cone(&result, nullptr, angle1, frame);
    } else {
        vm_vec_random_in_cone_range(&result, nullptr, angle1, angle2, frame);
    }
    return push_vector_value(L, result);
}

// One indexer serves both key forms, the angle letters and the matrix digits, which is why two
// overloads are listed for it.
const ade_indexer_registrar Orientation_indexer(&orientation_indexer, l_Matrix(),
    ade_argument_overloads::from_list({"string axis /* p, b, h */", "number element /* 1-9 */"}),
    "Orientation component - pitch, bank, heading, or index into 3x3 matrix (1-9)", "number",
    "Number at the specified index, or 0 if index is invalid.");
const ade_function_registrar Orientation_mul("__mul", &orientation_mul, l_Matrix(), "orientation",
    "Multiplies two matrix objects)", "orientation", "matrix, or empty matrix if unsuccessful");
const ade_function_registrar Orientation_tostring("__tostring", &orientation_tostring, l_Matrix(), nullptr,
    "Converts a matrix to a string with format \"[r1c1 r2c1 r3c1 | r1c2 r2c2 r3c2| r1c3 r2c3 r3c3]\"", "string",
    "Formatted string or \"<NULL\"");
const ade_function_registrar Orientation_get_interpolated("getInterpolated", &orientation_get_interpolated,
    l_Matrix(), "orientation Final, number Factor",
    "Returns orientation that has been interpolated to Final by Factor (0.0-1.0)", "orientation",
    "Interpolated orientation, or null orientation on failure");
const ade_function_registrar Orientation_get_transpose("getTranspose", &orientation_get_transpose, l_Matrix(),
    nullptr, "Returns a transpose version of the specified orientation", "orientation",
    "Transpose matrix, or null orientation on failure");
const ade_function_registrar Orientation_rotate_vector("rotateVector", &orientation_rotate_vector, l_Matrix(),
    "vector Input", "Returns rotated version of given vector", "vector", "Rotated vector, or empty vector on error");
const ade_function_registrar Orientation_unrotate_vector("unrotateVector", &orientation_unrotate_vector,
    l_Matrix(), "vector Input", "Returns unrotated version of given vector", "vector",
    "Unrotated vector, or empty vector on error");
const ade_function_registrar Orientation_get_uvec("getUvec", &orientation_get_uvec, l_Matrix(), nullptr,
    "Returns the vector that points up (0,1,0 unrotated by this matrix)", "vector", "Vector or null vector on error");
const ade_function_registrar Orientation_get_fvec("getFvec", &orientation_get_fvec, l_Matrix(), nullptr,
    "Returns the vector that points to the front (0,0,1 unrotated by this matrix)", "vector",
    "Vector or null vector on error");
const ade_function_registrar Orientation_get_rvec("getRvec", &orientation_get_rvec, l_Matrix(), nullptr,
    "Returns the vector that points to the right (1,0,0 unrotated by this matrix)", "vector",
    "Vector or null vector on error");
const ade_function_registrar Orientation_perturb("perturb", &orientation_perturb, l_Matrix(),
    "number angle1, [number angle2]",
    "Create a new normalized vector, randomly perturbed around a cone in the given orientation.  Angles are in "
    "radians.  If only one angle is specified, it is the max angle.  If both are specified, the first is the "
    "minimum and the second is the maximum.",
    "vector", "A vector, somewhat perturbed from the experience");

// Exists for its constructor: creating the one object during static initialisation puts
// push_vector_value into the service table, through which other code can push a vector although
// the function is local to this file.
struct vector_services {
    vector_services() { Ade_services.push_vector = &push_vector_value; }
} Vector_services;

} // namespace
