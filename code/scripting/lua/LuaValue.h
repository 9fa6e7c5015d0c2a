// A typed handle to one Lua value held from engine code. Copies share one
// registry reference; the value lives as long as any copy does.
#pragma once

#include <memory>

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

// Maps a Lua type code (lua_type) to a ValueType.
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

protected:
    lua_State* m_state = nullptr;
    std::shared_ptr<UniqueLuaReference> m_reference;
    ValueType m_value_type = ValueType::NONE;
};

} // namespace luacpp
