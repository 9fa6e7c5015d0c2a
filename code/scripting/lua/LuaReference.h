// One slot of a Lua state's registry that keeps a value alive for engine code.
// Never copied: holders share it through a shared pointer, and the last holder
// releases the slot. The state must outlive every reference into it.
#pragma once

#include <memory>

struct lua_State;

namespace luacpp {

class UniqueLuaReference {
public:
    // Throws LuaException for a null state or a number below -1 (-1 is a
    // reference to nil, which occupies no slot).
    UniqueLuaReference(lua_State* state, int reference);
    ~UniqueLuaReference();
    UniqueLuaReference(const UniqueLuaReference&) = delete;
    UniqueLuaReference& operator=(const UniqueLuaReference&) = delete;

    // References the value at the stack index of L; the stack is unchanged.
    static std::shared_ptr<UniqueLuaReference> from_stack(lua_State* L, int index);

    // Pushes the value onto a thread of the same state; nothing when invalid.
    void push_onto(lua_State* thread) const;

    bool is_valid() const;
    int get_ref() const { return m_ref; }
    lua_State* get_state() const { return m_state; }

    // Frees the registry slot: true when there was one to free.
    bool release();

private:
    lua_State* m_state;
    int m_ref;
};

} // namespace luacpp
