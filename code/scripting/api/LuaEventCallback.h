// Engine events with an object handed to a Lua function: the adapter that the
// move lists of objects hold for the functions scripts attach to them.
#pragma once

#include "scripting/lua/LuaFunction.h"

#include <utility>

class object;

namespace scripting {
namespace api {

template <typename Result, typename... Args> class LuaEventCallback;

// Called with an object, calls the function with that object's handle (typed
// by the object's kind) and drops its results. The function runs on the main
// thread of its state (where its reference lives, so a function handed over
// on a coroutine since ended still runs). A Lua error in it has been reported
// by the function's message handler and ends only this call. Main thread only.
template <> class LuaEventCallback<void, object*>
{
public:
    explicit LuaEventCallback(luacpp::LuaFunction function) : m_function(std::move(function)) {}

    void operator()(object* objp) const;

private:
    luacpp::LuaFunction m_function;
};

} // namespace api
} // namespace scripting
