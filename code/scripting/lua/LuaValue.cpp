/*
 * Binds engine-side handles to Lua values through a shared registry reference and moves values
 * between the two over the Lua stack. Binding looks at the value once and remembers its kind, so
 * asking for the kind later touches no stack. Each read pushes the referenced value, converts it
 * and pops it again, on failure as well as on success.
 */
#include "scripting/lua/LuaValue.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include "globalincs/pstypes.h"

#include <lua.hpp>

#include <utility>

namespace luacpp {

ValueType value_type_of(int lua_type_code)
{
    // Adding one to Lua's code would not do: LUA_TNUMBER is 3, and 3 + 1 is STRING here, so each
    // kind is mapped by name.
    switch (lua_type_code) {
    case LUA_TNIL:
        return ValueType::NIL;
    case LUA_TBOOLEAN:
        return ValueType::BOOLEAN;
    case LUA_TLIGHTUSERDATA:
        return ValueType::LIGHTUSERDATA;
    case LUA_TNUMBER:
        return ValueType::NUMBER;
    case LUA_TSTRING:
        return ValueType::STRING;
    case LUA_TTABLE:
        return ValueType::TABLE;
    case LUA_TFUNCTION:
        return ValueType::FUNCTION;
    case LUA_TUSERDATA:
        return ValueType::USERDATA;
    case LUA_TTHREAD:
        return ValueType::THREAD;
    default:
        return ValueType::NONE;
    }
}

LuaValue::LuaValue(lua_State* state) : m_state(state)
{
    Assertion(state != nullptr, "Lua state pointer is not valid!");
}

LuaValue::LuaValue(lua_State* state, std::shared_ptr<UniqueLuaReference> reference, ValueType type)
    : m_state(state), m_reference(std::move(reference)), m_value_type(type)
{
}

LuaValue::~LuaValue() = default;

void LuaValue::bind_reference(std::shared_ptr<UniqueLuaReference> reference)
{
    m_reference = std::move(reference);
    // The kind is reset first, so a handle bound to an invalid reference reports NONE rather than
    // the kind of its previous value, though it still takes that reference's state.
    m_value_type = ValueType::NONE;
    if (!m_reference) {
        m_state = nullptr;
        return;
    }
    m_state = m_reference->get_state();
    if (!m_reference->is_valid()) {
        return;
    }
    m_reference->push_onto(m_state);
    m_value_type = value_type_of(lua_type(m_state, -1));
    lua_pop(m_state, 1);
}

std::shared_ptr<UniqueLuaReference> LuaValue::get_reference() const
{
    return m_reference;
}

ValueType LuaValue::get_value_type() const
{
    return m_value_type;
}

bool LuaValue::has_reference() const
{
    return m_reference && m_reference->is_valid();
}

bool LuaValue::push_onto(lua_State* thread) const
{
    if (!has_reference()) {
        return false;
    }
    m_reference->push_onto(thread);
    return thread != nullptr;
}

void LuaValue::push_for_reading() const
{
    if (m_state == nullptr || !push_onto(m_state)) {
        throw LuaException("Failed to pop value");
    }
}

bool LuaValue::as_bool() const
{
    push_for_reading();
    bool value = false;
    // A successful conversion takes the value off the stack; a refused one leaves it there, hence
    // the pop before the throw. The string and number readers work alike.
    if (!convert_pop_bool(m_state, value)) {
        lua_pop(m_state, 1);
        throw LuaException("Failed to pop value");
    }
    return value;
}

QRT_string LuaValue::as_string() const
{
    push_for_reading();
    QRT_string value;
    if (!convert_pop_string(m_state, value)) {
        lua_pop(m_state, 1);
        throw LuaException("Failed to pop value");
    }
    return value;
}

double LuaValue::as_number() const
{
    push_for_reading();
    double value = 0.0;
    if (!convert_pop_double(m_state, value)) {
        lua_pop(m_state, 1);
        throw LuaException("Failed to pop value");
    }
    return value;
}

// The registry reference keeps the value alive once its stack slot is gone. The slot is popped
// before binding, and also when taking the reference throws, so the stack is level on either path.
void LuaValue::bind_top_and_pop()
{
    std::shared_ptr<UniqueLuaReference> reference;
    try {
        reference = UniqueLuaReference::from_stack(m_state, -1);
    } catch (...) {
        lua_pop(m_state, 1);
        throw;
    }
    lua_pop(m_state, 1);
    bind_reference(std::move(reference));
}

LuaValue LuaValue::make_nil(lua_State* state)
{
    LuaValue result(state);
    lua_pushnil(state);
    result.bind_top_and_pop();
    return result;
}

} // namespace luacpp
