// Lua values as JSON: the conversion of a value into a jansson value, and the
// byte form scripts save values in, one kind byte (0: JSON text) followed by
// the value as compact JSON text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct json_t;
struct lua_State;

namespace luacpp {

class LuaValue;
class LuaTable;

// Values nest at most this many levels deep (the top value is level 1, what a
// table holds one level below it): as deep as the JSON reader reads back.
constexpr int LUA_JSON_MAX_DEPTH = 2048;

// A new JSON value owned by the caller, or null for a value without a JSON
// form (a number that is not finite, a string that is not UTF-8). nil is
// null, a table an array when its element 1 is not nil and an object
// otherwise. Throws std::runtime_error "Unsupported value type!" for a
// function, userdata, thread or a value without a reference, anywhere inside;
// LuaException for a table that contains itself or a value nested deeper than
// LUA_JSON_MAX_DEPTH. The stack of the value's state is left as it was.
json_t* to_json(const LuaValue& value);

// The table case of to_json.
json_t* table_to_json(const LuaTable& table);
// The members under string keys; other keys are skipped, and a member or key
// without a JSON form (not UTF-8, or holding a zero byte) is left out.
json_t* table_to_json_object(const LuaTable& table);
// Elements 1 to the table's length; an element that cannot be read is null,
// one without a JSON form is left out.
json_t* table_to_json_array(const LuaTable& table);

// The byte form: 0, then the JSON text (nothing for a value without a JSON
// form). Throws as to_json does.
std::vector<std::uint8_t> serialize_value(const LuaValue& value);

// The value a byte form stands for, made in the state L: objects become
// tables with string keys, arrays tables indexed from 1 (a null element
// leaves its index empty), every number a Lua number. Throws
// std::runtime_error "Not enough data" for no bytes and "Unknown
// serialization type." for a kind byte other than 0, json_exception for text
// that does not parse, and LuaException for nesting past
// LUA_JSON_MAX_DEPTH. The stack of L is left as it was either way.
LuaValue deserialize_value(lua_State* L, const std::vector<std::uint8_t>& bytes);

// The same for JSON text without the kind byte.
LuaValue deserialize_json_text(lua_State* L, const char* text, std::size_t length);

} // namespace luacpp
