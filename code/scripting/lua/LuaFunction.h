// A handle to a Lua function held from engine code; binding refuses any other
// kind of value.
#pragma once

#include "scripting/lua/LuaValue.h"

#include <string>
#include <vector>

namespace luacpp {

class LuaFunction : public LuaValue {
public:
    LuaFunction() = default;

    // An empty reference binds as nothing; a reference to anything but a
    // function throws LuaException.
    void bind_reference(std::shared_ptr<UniqueLuaReference> reference) override;

    // Calls the function on a thread of its state with the values as
    // arguments and returns its results. A function that raises an error
    // throws LuaException with the error's text; so does calling without a
    // function.
    std::vector<LuaValue> call(lua_State* thread, const std::vector<LuaValue>& args = {}) const;
    // The same on the state's main thread.
    std::vector<LuaValue> call(const std::vector<LuaValue>& args = {}) const;
};

} // namespace luacpp
