// A handle to a Lua function held from engine code; binding refuses any other
// kind of value.
#pragma once

#include "scripting/lua/LuaValue.h"

namespace luacpp {

class LuaFunction : public LuaValue {
public:
    LuaFunction() = default;

    // An empty reference binds as nothing; a reference to anything but a
    // function throws LuaException.
    void bind_reference(std::shared_ptr<UniqueLuaReference> reference) override;
};

} // namespace luacpp
