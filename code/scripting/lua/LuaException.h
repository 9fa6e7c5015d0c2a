// The exception through which the Lua value classes report failures.
#pragma once

#include <stdexcept>
#include <string>

namespace luacpp {

class LuaException : public std::runtime_error {
public:
    explicit LuaException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace luacpp
