// An execution context that a script defines: a Lua function asked for the
// state every time the context is, answering with one of the CONTEXT_
// enumerations. Asked on the main thread only, since it calls into Lua.
#pragma once

#include "executor/ExecutionContext.h"
#include "scripting/lua/LuaFunction.h"

namespace scripting {
namespace api {

class LuaExecutionContext : public executor::IExecutionContext {
public:
    explicit LuaExecutionContext(luacpp::LuaFunction function);
    ~LuaExecutionContext() override;

    // Calls the function anew (nothing is cached). Anything but exactly one
    // CONTEXT_ enumeration, and a Lua error in the function, gives Invalid.
    State determineState() const override;

private:
    luacpp::LuaFunction stateFunction;
};

} // namespace api
} // namespace scripting
