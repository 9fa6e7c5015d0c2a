#include "scripting/lua/LuaSerialize.h"

#include "scripting/lua/LuaConvert.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/lua/LuaValue.h"

#include "libs/jansson/json.h"

#include <jansson.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace luacpp {

namespace {

// The serialised form's kind byte of JSON text.
constexpr std::uint8_t SERIALIZATION_KIND_JSON = 0;

const char* const Nested_too_deep = "Cannot serialize values nested deeper than 2048 levels!";
const char* const Read_too_deep = "Cannot deserialize values nested deeper than 2048 levels!";

// jansson's reader: any value at the top, every number a real, zero bytes
// allowed inside strings.
constexpr std::size_t JSON_READ_FLAGS = JSON_DECODE_ANY | JSON_DECODE_INT_AS_REAL | JSON_ALLOW_NUL;

struct json_releaser {
    void operator()(json_t* value) const { json_decref(value); }
};
using json_ptr = std::unique_ptr<json_t, json_releaser>;

// One conversion: the tables on the way from the top value down to the one
// being converted, so that a table met again on its own path (which would
// recurse without end) and nesting past the bound are refused.
class json_converter {
public:
    json_ptr value(const LuaValue& value);
    json_ptr table(const LuaTable& table);
    json_ptr object(const LuaTable& table);
    json_ptr array(const LuaTable& table);

    // Enters the table on the path for the scope's lifetime.
    class path_entry {
    public:
        path_entry(json_converter& converter, const LuaTable& table);
        ~path_entry() { m_converter.m_path.pop_back(); }
        path_entry(const path_entry&) = delete;
        path_entry& operator=(const path_entry&) = delete;

    private:
        json_converter& m_converter;
    };

private:
    std::vector<const void*> m_path;
};

json_converter::path_entry::path_entry(json_converter& converter, const LuaTable& table) : m_converter(converter)
{
    lua_State* L = table.get_state();
    if (L == nullptr || !table.push_onto(L)) {
        throw LuaException("Table reference is not valid!");
    }
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);

    std::vector<const void*>& path = converter.m_path;
    if (std::find(path.begin(), path.end(), identity) != path.end()) {
        throw LuaException("Cannot serialize a table that contains itself!");
    }
    // Every table on the path keeps its walk (the table and a key) on the
    // stack until its conversion ends.
    if (!lua_checkstack(L, LUA_MINSTACK)) {
        throw LuaException(Nested_too_deep);
    }
    path.push_back(identity);
}

json_ptr json_converter::value(const LuaValue& value)
{
    // The reader counts every value, scalars too, as a level.
    if (m_path.size() >= static_cast<std::size_t>(LUA_JSON_MAX_DEPTH)) {
        throw LuaException(Nested_too_deep);
    }
    switch (value.get_value_type()) {
    case ValueType::NIL:
        return json_ptr(json_null());
    case ValueType::BOOLEAN:
        return json_ptr(json_boolean(value.as_bool()));
    case ValueType::NUMBER:
        // Null (no JSON form) for a number that is not finite.
        return json_ptr(json_real(value.as_number()));
    case ValueType::STRING: {
        // Null (no JSON form) for a string that is not valid UTF-8.
        const QRT_string text = value.as_string();
        return json_ptr(json_stringn(text.data(), text.size()));
    }
    case ValueType::TABLE: {
        LuaTable table;
        table.bind_reference(value.get_reference());
        return this->table(table);
    }
    case ValueType::NONE:
    case ValueType::LIGHTUSERDATA:
    case ValueType::FUNCTION:
    case ValueType::USERDATA:
    case ValueType::THREAD:
        break;
    }
    throw std::runtime_error("Unsupported value type!");
}

json_ptr json_converter::table(const LuaTable& table)
{
    path_entry entry(*this, table);
    if (table.get_value(1).get_value_type() == ValueType::NIL) {
        return object(table);
    }
    return array(table);
}

json_ptr json_converter::object(const LuaTable& table)
{
    json_ptr result(json_object());
    for (const auto& pair : table) {
        if (pair.first.get_value_type() != ValueType::STRING) {
            continue;
        }
        const QRT_string key = pair.first.as_string();
        // JSON readers refuse a zero byte in a key: such a key has no JSON
        // form, and cutting it short could overwrite another member.
        if (key.find('\0') != QRT_string::npos) {
            continue;
        }
        json_ptr member = value(pair.second);
        if (!member) {
            continue;
        }
        // Takes the member over; a key that is not UTF-8 leaves it out.
        json_object_setn_new(result.get(), key.data(), key.size(), member.release());
    }
    return result;
}

json_ptr json_converter::array(const LuaTable& table)
{
    json_ptr result(json_array());
    const std::size_t length = table.get_length();
    for (std::size_t i = 1; i <= length; ++i) {
        LuaValue element;
        if (!table.try_get_value(static_cast<std::uint32_t>(i), element)) {
            json_array_append_new(result.get(), json_null());
            continue;
        }
        json_ptr converted = value(element);
        if (converted) {
            json_array_append_new(result.get(), converted.release());
        }
    }
    return result;
}

// Pushes the Lua value of a JSON value. depth counts the arrays and objects
// around it; the reader bounds it too, so the check only guards a reader with
// a deeper bound. Each level keeps its table and a key on the stack.
void push_json_value(lua_State* L, const json_t* value, int depth)
{
    if (depth > LUA_JSON_MAX_DEPTH || !lua_checkstack(L, 4)) {
        throw LuaException(Read_too_deep);
    }
    switch (json_typeof(value)) {
    case JSON_OBJECT: {
        lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(json_object_size(value), 1024)));
        for (void* it = json_object_iter(const_cast<json_t*>(value)); it != nullptr;
             it = json_object_iter_next(const_cast<json_t*>(value), it)) {
            lua_pushlstring(L, json_object_iter_key(it), json_object_iter_key_len(it));
            push_json_value(L, json_object_iter_value(it), depth + 1);
            lua_rawset(L, -3);
        }
        return;
    }
    case JSON_ARRAY: {
        const std::size_t count = json_array_size(value);
        lua_createtable(L, static_cast<int>(std::min<std::size_t>(count, 1024)), 0);
        for (std::size_t i = 0; i < count; ++i) {
            const json_t* element = json_array_get(value, i);
            if (json_is_null(element)) {
                continue;
            }
            push_json_value(L, element, depth + 1);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return;
    }
    case JSON_STRING:
        lua_pushlstring(L, json_string_value(value), json_string_length(value));
        return;
    case JSON_INTEGER:
        lua_pushnumber(L, static_cast<double>(json_integer_value(value)));
        return;
    case JSON_REAL:
        lua_pushnumber(L, json_real_value(value));
        return;
    case JSON_TRUE:
        lua_pushboolean(L, 1);
        return;
    case JSON_FALSE:
        lua_pushboolean(L, 0);
        return;
    case JSON_NULL:
        break;
    }
    lua_pushnil(L);
}

} // namespace

json_t* to_json(const LuaValue& value)
{
    return json_converter().value(value).release();
}

json_t* table_to_json(const LuaTable& table)
{
    return json_converter().table(table).release();
}

json_t* table_to_json_object(const LuaTable& table)
{
    json_converter converter;
    const json_converter::path_entry entry(converter, table);
    return converter.object(table).release();
}

json_t* table_to_json_array(const LuaTable& table)
{
    json_converter converter;
    const json_converter::path_entry entry(converter, table);
    return converter.array(table).release();
}

std::vector<std::uint8_t> serialize_value(const LuaValue& value)
{
    const json_ptr json(to_json(value));
    const std::string text = json_dump_string(json.get(), JSON_COMPACT | JSON_ENCODE_ANY);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() + 1);
    bytes.push_back(SERIALIZATION_KIND_JSON);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

LuaValue deserialize_json_text(lua_State* L, const char* text, std::size_t length)
{
    json_error_t error;
    const json_ptr json(json_loadb(text, length, JSON_READ_FLAGS, &error));
    if (!json) {
        throw json_exception(error);
    }
    const int top = lua_gettop(L);
    try {
        push_json_value(L, json.get(), 0);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    LuaValue result;
    convert_pop_value(L, result);
    return result;
}

LuaValue deserialize_value(lua_State* L, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        throw std::runtime_error("Not enough data");
    }
    if (bytes[0] != SERIALIZATION_KIND_JSON) {
        throw std::runtime_error("Unknown serialization type.");
    }
    return deserialize_json_text(L, reinterpret_cast<const char*>(bytes.data() + 1), bytes.size() - 1);
}

} // namespace luacpp
