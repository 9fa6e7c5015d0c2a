// Values between native scripting functions and Lua by format strings: one
// character per Lua value. ade_args_read turns the arguments (or the results a
// Lua call left) into engine variables, reporting every mismatch to the
// script; ade_args_push pushes results. Characters:
//   b boolean, i integer, x 16.16 fixed point (an int), f and d float,
//   s text, t table, u function, a any value, o an object handle of a type,
//   * a value skipped (read) or a nil (push), | the rest is optional (read).
// The destination's (or value's) type picks the reader (writer); a character
// it does not take is a program error. Main thread only.
#pragma once

#include "scripting/ade.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

struct lua_State;

// One-shot settings for reading the results of a Lua call: set both just
// before the ade_args_read that reads them (the skip count to the stack height
// before the call); every reading resets them.
extern int Ade_args_skip_count;
extern bool Ade_args_reading_results;

// The state of one reading.
struct ade_args_read_state {
    // Stack index of the next value, and positions consumed so far.
    int index = 1;
    int count = 0;
    // Format characters before the first '|'.
    int required = 0;
    // Stack index of the last value.
    int last = 0;
    bool optional = false;
    // The scripting function's name, for the messages.
    char function_name[128] = {};
};

namespace luacpp {
// Whether the value at the index is an object of the type or of a type derived
// from it; reports the wrong-type message otherwise. The stack is unchanged.
bool convert_is_userdata_type(lua_State* L, int index, std::uint32_t type_index);
} // namespace luacpp

// ---- Reading ----

bool ade_args_read_bool_value(lua_State* L, ade_args_read_state& state, char fmt, bool* dest);
bool ade_args_read_int_value(lua_State* L, ade_args_read_state& state, char fmt, int* dest);
bool ade_args_read_float_value(lua_State* L, ade_args_read_state& state, char fmt, float* dest);
// The text stays valid while its value is on the stack.
bool ade_args_read_cstr_value(lua_State* L, ade_args_read_state& state, char fmt, const char** dest);
bool ade_args_read_table_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaTable* dest);
bool ade_args_read_function_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaFunction* dest);
bool ade_args_read_any_value(lua_State* L, ade_args_read_state& state, char fmt, luacpp::LuaValue* dest);

// The payload of an object argument of the type: its address inside the Lua
// value, or null. `ok` is false after a report, true also for a nil left out
// at an optional position (null payload).
void* ade_args_object_payload(lua_State* L, const ade_args_read_state& state, char fmt, std::uint32_t type_index,
    std::size_t payload_size, bool& ok);

template <typename Payload>
bool ade_args_read_object_value(lua_State* L, ade_args_read_state& state, char fmt,
    const ade_object_target<Payload>& target)
{
    bool ok = false;
    void* payload = ade_args_object_payload(L, state, fmt, target.index, sizeof(Payload), ok);
    if (payload != nullptr) {
        if (target.pointer != nullptr) {
            *target.pointer = static_cast<Payload*>(payload);
        } else if constexpr (std::is_copy_assignable<Payload>::value) {
            // A payload that owns what it holds (a file, a pilot) is never
            // copied: value_target refuses it.
            if (target.value != nullptr) {
                *target.value = *static_cast<const Payload*>(payload);
            }
        }
    }
    return ok;
}

inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, bool* dest)
{
    return ade_args_read_bool_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, int* dest)
{
    return ade_args_read_int_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, float* dest)
{
    return ade_args_read_float_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, const char** dest)
{
    return ade_args_read_cstr_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, luacpp::LuaTable* dest)
{
    return ade_args_read_table_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, luacpp::LuaFunction* dest)
{
    return ade_args_read_function_value(L, s, fmt, dest);
}
inline bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, luacpp::LuaValue* dest)
{
    return ade_args_read_any_value(L, s, fmt, dest);
}
template <typename Payload>
bool ade_args_read_value(lua_State* L, ade_args_read_state& s, char fmt, const ade_object_target<Payload>& target)
{
    return ade_args_read_object_value(L, s, fmt, target);
}

// Takes the one-shot settings, names the function and checks the count;
// false after the not-enough-arguments report.
bool ade_args_read_begin(lua_State* L, const char* fmt, ade_args_read_state& state);
// Moves past the '*' and '|' before the next destination and returns its
// character: 0 when no value is left (the reading succeeds), -1 when the
// format is used up (a program error).
int ade_args_read_next(ade_args_read_state& state, const char*& fmt);
// Walks what the format holds after the last destination.
bool ade_args_read_end(ade_args_read_state& state, const char* fmt);

inline bool ade_args_read_step(lua_State*, ade_args_read_state& state, const char* fmt)
{
    return ade_args_read_end(state, fmt);
}

template <typename Dest, typename... Rest>
bool ade_args_read_step(lua_State* L, ade_args_read_state& state, const char* fmt, Dest&& dest, Rest&&... rest)
{
    const int type = ade_args_read_next(state, fmt);
    if (type <= 0) {
        return type == 0;
    }
    // A failure at an optional position has been reported; the destination
    // keeps its value and the reading goes on.
    if (!ade_args_read_value(L, state, static_cast<char>(type), std::forward<Dest>(dest)) && !state.optional) {
        return false;
    }
    ++state.index;
    ++state.count;
    return ade_args_read_step(L, state, fmt, std::forward<Rest>(rest)...);
}

// Reads by the format into the destinations (addresses, or the targets of
// ade_obj::value_target and pointer_target). Returns the positions consumed,
// 0 when the reading failed (after a report to the script). Destinations the
// reading does not get to keep their values, so give each its default first.
template <typename... Dests>
int ade_args_read(lua_State* L, const char* fmt, Dests&&... destinations)
{
    ade_args_read_state state;
    if (!ade_args_read_begin(L, fmt, state)) {
        return 0;
    }
    return ade_args_read_step(L, state, fmt, std::forward<Dests>(destinations)...) ? state.count : 0;
}

// ---- Pushing ----

void ade_args_push_bool_value(lua_State* L, char fmt, bool value);
void ade_args_push_int_value(lua_State* L, char fmt, long long value);
void ade_args_push_float_value(lua_State* L, char fmt, double value);
// A null text pushes nil.
void ade_args_push_cstr_value(lua_State* L, char fmt, const char* value);
void ade_args_push_string_value(lua_State* L, char fmt, const QRT_string& value);
// A wrapper without a reference pushes nil.
void ade_args_push_table_value(lua_State* L, char fmt, const luacpp::LuaTable& value);
void ade_args_push_function_value(lua_State* L, char fmt, const luacpp::LuaFunction& value);
void ade_args_push_any_value(lua_State* L, char fmt, const luacpp::LuaValue& value);

// A new userdata of the payload's size with the type's metatable, on top of
// the stack; the caller constructs the payload in it.
void* ade_args_new_object(lua_State* L, char fmt, std::uint32_t type_index, std::size_t payload_size);

template <typename Payload>
void ade_args_push_object_value(lua_State* L, char fmt, ade_object_value<Payload>&& value)
{
    void* block = ade_args_new_object(L, fmt, value.index, sizeof(Payload));
    new (block) Payload(std::move(value.value));
}
template <typename Payload>
void ade_args_push_object_value(lua_State* L, char fmt, const ade_object_value<Payload>& value)
{
    void* block = ade_args_new_object(L, fmt, value.index, sizeof(Payload));
    new (block) Payload(value.value);
}

inline void ade_args_push_value(lua_State* L, char fmt, bool value)
{
    ade_args_push_bool_value(L, fmt, value);
}
template <typename Int, std::enable_if_t<std::is_integral<Int>::value && !std::is_same<Int, bool>::value, int> = 0>
void ade_args_push_value(lua_State* L, char fmt, Int value)
{
    ade_args_push_int_value(L, fmt, static_cast<long long>(value));
}
template <typename Real, std::enable_if_t<std::is_floating_point<Real>::value, int> = 0>
void ade_args_push_value(lua_State* L, char fmt, Real value)
{
    ade_args_push_float_value(L, fmt, static_cast<double>(value));
}
inline void ade_args_push_value(lua_State* L, char fmt, const char* value)
{
    ade_args_push_cstr_value(L, fmt, value);
}
inline void ade_args_push_value(lua_State* L, char fmt, const QRT_string& value)
{
    ade_args_push_string_value(L, fmt, value);
}
inline void ade_args_push_value(lua_State* L, char fmt, const luacpp::LuaTable& value)
{
    ade_args_push_table_value(L, fmt, value);
}
inline void ade_args_push_value(lua_State* L, char fmt, const luacpp::LuaFunction& value)
{
    ade_args_push_function_value(L, fmt, value);
}
inline void ade_args_push_value(lua_State* L, char fmt, const luacpp::LuaValue& value)
{
    ade_args_push_any_value(L, fmt, value);
}
template <typename Payload>
void ade_args_push_value(lua_State* L, char fmt, ade_object_value<Payload>&& value)
{
    ade_args_push_object_value(L, fmt, std::move(value));
}
template <typename Payload>
void ade_args_push_value(lua_State* L, char fmt, const ade_object_value<Payload>& value)
{
    ade_args_push_object_value(L, fmt, value);
}

// Pushes the nils of the '*' before the next value and returns the value's
// character; 0 when the format is used up (a program error).
char ade_args_push_next(lua_State* L, int& count, const char*& fmt);
// Checks that nothing is left of the format.
void ade_args_push_end(const char* fmt);

inline int ade_args_push_step(lua_State*, int count, const char* fmt)
{
    ade_args_push_end(fmt);
    return count;
}

template <typename Value, typename... Rest>
int ade_args_push_step(lua_State* L, int count, const char* fmt, Value&& value, Rest&&... rest)
{
    const char type = ade_args_push_next(L, count, fmt);
    if (type == '\0') {
        return count;
    }
    ade_args_push_value(L, type, std::forward<Value>(value));
    return ade_args_push_step(L, count + 1, fmt, std::forward<Rest>(rest)...);
}

// Pushes the values by the format and returns how many Lua values it pushed
// (the nils of '*' included), which a native function returns to Lua.
template <typename... Values>
int ade_args_push(lua_State* L, const char* fmt, Values&&... values)
{
    return ade_args_push_step(L, 0, fmt, std::forward<Values>(values)...);
}

// An object value as the Lua value makers push it (LuaValue::create_value,
// LuaTable::add_value).
template <typename Payload>
void convert_push(lua_State* L, ade_object_value<Payload>&& value)
{
    ade_args_push_object_value(L, 'o', std::move(value));
}
template <typename Payload>
void convert_push(lua_State* L, const ade_object_value<Payload>& value)
{
    ade_args_push_object_value(L, 'o', value);
}
