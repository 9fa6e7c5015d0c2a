// A typed handle to one Lua value held from engine code. Copies share one
// registry reference; the value lives as long as any copy does. Every holder
// must be gone before its Lua state is closed.
#pragma once

#include "scripting/lua/LuaConvert.h"

#include "globalincs/pstypes.h"

#include <memory>
#include <utility>

struct lua_State;

namespace luacpp {

class UniqueLuaReference;

// The kind of a referenced value (string and number are swapped against Lua's
// own type codes).
enum class ValueType {
    NONE = 0,
    NIL = 1,
    BOOLEAN = 2,
    LIGHTUSERDATA = 3,
    STRING = 4,
    NUMBER = 5,
    TABLE = 6,
    FUNCTION = 7,
    USERDATA = 8,
    THREAD = 9,
};

// Maps a Lua type code (lua_type) to a ValueType; NONE for any other code.
ValueType value_type_of(int lua_type_code);

class LuaValue {
public:
    LuaValue() = default;
    explicit LuaValue(lua_State* state);
    LuaValue(lua_State* state, std::shared_ptr<UniqueLuaReference> reference, ValueType type);
    virtual ~LuaValue();

    LuaValue(const LuaValue&) = default;
    LuaValue& operator=(const LuaValue&) = default;
    LuaValue(LuaValue&&) noexcept = default;
    LuaValue& operator=(LuaValue&&) noexcept = default;

    // Takes the reference and records the kind of the value it refers to.
    virtual void bind_reference(std::shared_ptr<UniqueLuaReference> reference);
    virtual std::shared_ptr<UniqueLuaReference> get_reference() const;
    virtual ValueType get_value_type() const;

    lua_State* get_state() const { return m_state; }
    bool has_reference() const;

    // Pushes the value onto a thread of its state; false (nothing pushed)
    // without a valid reference.
    bool push_onto(lua_State* thread) const;

    // The value read as an engine value; LuaException "Failed to pop value"
    // when it is of another kind. as_string also takes a number (in its string
    // form), as_number a string that converts to a number.
    bool as_bool() const;
    QRT_string as_string() const;
    double as_number() const;

    // A new value holding the engine value, pushed as convert_push pushes it.
    // The stack is left as it was.
    template <typename T>
    static LuaValue create_value(lua_State* state, T&& value)
    {
        LuaValue result(state);
        convert_push(state, std::forward<T>(value));
        result.bind_top_and_pop();
        return result;
    }
    // A reference to nil (reference number -1, kind NIL).
    static LuaValue make_nil(lua_State* state);

protected:
    lua_State* m_state = nullptr;
    std::shared_ptr<UniqueLuaReference> m_reference;
    ValueType m_value_type = ValueType::NONE;

private:
    // Binds the value on top of m_state's stack, then pops it.
    void bind_top_and_pop();
    // Pushes the value onto m_state; throws "Failed to pop value" without one.
    void push_for_reading() const;
};

} // namespace luacpp
