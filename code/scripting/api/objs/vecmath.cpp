#include "scripting/api/objs/vecmath.h"

#include "scripting/ade_args.h"
#include "scripting/ade_services.h"

#include <cstdio>

const ade_obj<vec3d>& l_Vector()
{
    static const ade_obj<vec3d> type("vector", "Vector object");
    return type;
}

namespace {

int vector_tostring(lua_State* L)
{
    vec3d v{};
    if (!ade_args_read(L, "o", l_Vector().value_target(&v))) {
        return ade_args_push(L, "s", "");
    }
    char text[256];
    std::snprintf(text, sizeof(text), "(%f,%f,%f)", static_cast<double>(v.x), static_cast<double>(v.y),
        static_cast<double>(v.z));
    return ade_args_push(L, "s", text);
}

const ade_function_registrar Vector_tostring("__tostring", &vector_tostring, l_Vector(), nullptr,
    "Converts a vector to string with format \"(x,y,z)\"", "string",
    "Vector as string, or empty string if handle is invalid");

int push_vector(lua_State* L, const vec3d& position)
{
    return ade_args_push(L, "o", l_Vector().wrap_value(position));
}

struct vector_services {
    vector_services() { Ade_services.push_vector = &push_vector; }
} Vector_services;

} // namespace
