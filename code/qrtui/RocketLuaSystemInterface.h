// The Lua side of the HTML/CSS interface: each document's scripts and inline
// handlers run in an environment table of that document, whose unknown names
// fall through to the globals, and script errors are reported through the
// engine's Lua error report. Main thread only.
#pragma once

#include "qrtui/core.h"

#include "scripting/lua/LuaTable.h"

namespace qrtui {

// A Lua table kept in a document's value store.
class LuaTableReference : public core::ValueReference {
public:
    explicit LuaTableReference(luacpp::LuaTable table) : m_table(std::move(table)) {}
    ~LuaTableReference() override = default;

    const luacpp::LuaTable& GetTable() const { return m_table; }

private:
    luacpp::LuaTable m_table;
};

class RocketLuaSystemInterface : public core::LuaSystemInterface {
public:
    // The key of the environment in a document's value store.
    static constexpr const char* Environment_key = "document_lua_environment";

    // Makes the document's environment on first use (a new table whose
    // metatable's __index is the global "_G"); nothing for a null element.
    // The stack is left as it was.
    void applyDocumentEnvironment(lua_State* L, int funcIndex, litehtml::element* element) override;
    // Reports the error on top of the stack, with the location when given.
    void reportError(lua_State* L, const std::string& location) override;
    // Reports the error; leaves the message as the result.
    int errorHandler(lua_State* L) override;
};

// Runs the function below its nargs arguments on top of the stack in a
// protected call whose message handler is the Lua system interface's; pops
// the function and its arguments. False when it raised an error (reported).
bool call_document_function(lua_State* L, int nargs);

} // namespace qrtui
