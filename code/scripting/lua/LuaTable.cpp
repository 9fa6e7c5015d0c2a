/*
 * Reads, measures and walks Lua tables through their registry references. Lookups push the table,
 * work on the stack and restore its height, whereas a LuaTableIterator keeps the table and the
 * current key on the stack until it is destroyed. begin makes that walker, operator++ steps it
 * with lua_next, and end carries only a flag. While a walk lives, code on the same thread must
 * leave the stack as it found it, or the next step ends the walk.
 */
#include "scripting/lua/LuaTable.h"

#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

#include <utility>

namespace luacpp {

// With 5 slots in use, the table goes to 6 and the nil that starts lua_next to 7; between steps
// the current key stays in slot 7.
LuaTableIterator::LuaTableIterator(const LuaTable& table)
    : m_state(table.get_state()), m_stack_top(lua_gettop(table.get_state()))
{
    table.push_onto(m_state);
    lua_pushnil(m_state);
    to_next_element();
}

LuaTableIterator::~LuaTableIterator()
{
    lua_settop(m_state, m_stack_top);
}

void LuaTableIterator::to_next_element()
{
    // Once lua_next has reported the end the key is gone; stepping again
    // would read the table itself as a key.
    if (lua_gettop(m_state) != m_stack_top + 2) {
        m_at_element = false;
        return;
    }
    // lua_next pops the key, then pushes the next key and its value, or nothing at the end.
    m_at_element = lua_next(m_state, -2) != 0;
    if (!m_at_element) {
        return;
    }
    LuaValue key;
    LuaValue value;
    key.bind_reference(UniqueLuaReference::from_stack(m_state, -2));
    value.bind_reference(UniqueLuaReference::from_stack(m_state, -1));
    m_current = std::make_pair(std::move(key), std::move(value));
    lua_pop(m_state, 1);
}

LuaTable::iterator& LuaTable::iterator::operator++()
{
    m_walker->to_next_element();
    m_at_end = !m_walker->has_element();
    return *this;
}

LuaTable LuaTable::create_empty(lua_State* state)
{
    LuaTable table;
    lua_newtable(state);
    try {
        table.bind_reference(UniqueLuaReference::from_stack(state, -1));
    } catch (...) {
        lua_pop(state, 1);
        throw;
    }
    lua_pop(state, 1);
    return table;
}

void LuaTable::bind_reference(std::shared_ptr<UniqueLuaReference> reference)
{
    if (reference && reference->is_valid()) {
        lua_State* L = reference->get_state();
        reference->push_onto(L);
        const bool is_table = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!is_table) {
            throw LuaException("Reference does not refere to a table!");
        }
    }
    LuaValue::bind_reference(std::move(reference));
}

bool LuaTable::set_metatable(const LuaTable& table)
{
    if (!table.has_reference()) {
        throw LuaException("Meta table reference is not valid!");
    }
    push_self();
    table.push_onto(m_state);
    lua_setmetatable(m_state, -2);
    lua_pop(m_state, 1);
    return true;
}

std::size_t LuaTable::get_length() const
{
    push_self();
    // lua_objlen ignores metamethods, and for a table with nil gaps the length may stop at one of
    // them.
    const std::size_t length = lua_objlen(m_state, -1);
    lua_pop(m_state, 1);
    return length;
}

namespace {

bool table_get(const LuaTable& table, lua_State* L, lua_Number key, LuaValue& target)
{
    table.push_onto(L);
    lua_pushnumber(L, key);
    // Honours "__index". A missing key yields nil, which still binds, so it does not count as a
    // failed read.
    lua_gettable(L, -2);
    bool read = false;
    try {
        read = convert_pop_value(L, target);
    } catch (...) {
        // The value is still on the stack when the binding throws, so it goes together with the
        // table.
        lua_pop(L, 2);
        throw;
    }
    if (!read) {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return read;
}

} // namespace

bool LuaTable::try_get_value(int key, LuaValue& target) const
{
    return table_get(*this, m_state, static_cast<lua_Number>(key), target);
}

bool LuaTable::try_get_value(std::uint32_t key, LuaValue& target) const
{
    // A double holds every 32-bit value exactly, so a key such as 3000000000 stays positive.
    return table_get(*this, m_state, static_cast<lua_Number>(key), target);
}

LuaValue LuaTable::get_value(int key) const
{
    LuaValue value;
    if (!try_get_value(key, value)) {
        throw LuaException("Failed to get lua value!");
    }
    return value;
}

LuaTable::iterator LuaTable::begin() const
{
    auto walker = std::make_shared<LuaTableIterator>(*this);
    const bool at_end = !walker->has_element();
    return iterator(std::move(walker), at_end);
}

LuaTable::iterator LuaTable::end() const
{
    return iterator(nullptr, true);
}

void LuaTable::push_self() const
{
    if (!push_onto(m_state)) {
        throw LuaException("Table reference is not valid!");
    }
}

void LuaTable::settable_and_pop() const
{
    // Expects the table, the key and the value on the stack in that order; lua_settable removes
    // the last two.
    lua_settable(m_state, -3);
    lua_pop(m_state, 1);
}

} // namespace luacpp
