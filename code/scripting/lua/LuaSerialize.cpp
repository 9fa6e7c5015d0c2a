#include "scripting/lua/LuaSerialize.h"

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

} // namespace luacpp
