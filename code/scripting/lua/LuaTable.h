// A Lua table held from engine code: made, read, written and walked. Every
// operation leaves the stack of the table's state as it found it, except a
// walk, which keeps the table and the current key on that stack until its
// last iterator goes.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace luacpp {

class LuaTable;

// The position of a walk over a table (lua_next). While it lives the table and
// the current key stay on the state's stack above stack_top; between steps the
// walker's owner must pop whatever it pushes.
class LuaTableIterator {
public:
    explicit LuaTableIterator(const LuaTable& table);
    ~LuaTableIterator();
    LuaTableIterator(const LuaTableIterator&) = delete;
    LuaTableIterator& operator=(const LuaTableIterator&) = delete;

    bool has_element() const { return m_at_element; }
    // The current key and value; after the end the last pair stays.
    std::pair<LuaValue, LuaValue> get_element() const { return m_current; }
    void to_next_element();

private:
    lua_State* m_state;
    int m_stack_top;
    bool m_at_element = false;
    std::pair<LuaValue, LuaValue> m_current;
};

class LuaTable : public LuaValue {
public:
    // Copies share one walker: advancing one copy moves the others' pair, while
    // each keeps its own end flag. Iterators compare by that flag alone.
    class iterator {
    public:
        iterator() = default;
        iterator(std::shared_ptr<LuaTableIterator> walker, bool at_end)
            : m_walker(std::move(walker)), m_at_end(at_end)
        {
        }

        std::pair<LuaValue, LuaValue> operator*() const { return m_walker->get_element(); }
        iterator& operator++();
        bool operator==(const iterator& other) const { return m_at_end == other.m_at_end; }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        std::shared_ptr<LuaTableIterator> m_walker;
        bool m_at_end = true;
    };

    LuaTable() = default;

    // A new empty table of the state.
    static LuaTable create_empty(lua_State* state);

    // Refuses a reference to anything but a table (LuaException "Reference
    // does not refere to a table!"); an empty or invalid reference binds as
    // nothing.
    void bind_reference(std::shared_ptr<UniqueLuaReference> reference) override;

    // Throws "Meta table reference is not valid!" for a table without one.
    bool set_metatable(const LuaTable& table);

    // The length operator's raw answer (lua_objlen).
    std::size_t get_length() const;

    // Reads the element (metamethods apply) into the target, whose own binding
    // rules hold; a missing key gives nil and true.
    bool try_get_value(int key, LuaValue& target) const;
    bool try_get_value(std::uint32_t key, LuaValue& target) const;
    // As try_get_value; "Failed to get lua value!" when it fails.
    LuaValue get_value(int key) const;

    // Sets table[key] = value (metamethods apply); key and value are pushed as
    // convert_push pushes them.
    template <typename K, typename V>
    void add_value(K&& key, V&& value)
    {
        push_self();
        convert_push(m_state, std::forward<K>(key));
        convert_push(m_state, std::forward<V>(value));
        settable_and_pop();
    }

    iterator begin() const;
    iterator end() const;

private:
    void push_self() const;
    // lua_settable at -3, then pops the table.
    void settable_and_pop() const;
};

} // namespace luacpp
