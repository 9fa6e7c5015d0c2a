/*
 * Gives a document's Lua functions their own environment and turns script errors into engine
 * reports. The environment table is created when a document first needs it and then kept in the
 * document's value store, so all its functions share one set of names. Calls go through a
 * protected call whose handler asks the library for the current Lua interface and ends in
 * errorHandler.
 */
#include "qrtui/RocketLuaSystemInterface.h"

#include "qrtui/Document.h"

#include "osapi/dialogs.h"
#include "scripting/lua/LuaReference.h"

#include <lua.hpp>

namespace qrtui {

namespace {

std::string error_text_at_top(lua_State* L)
{
    if (lua_gettop(L) > 0) {
        const char* text = lua_tostring(L, -1);
        if (text != nullptr) {
            return text;
        }
    }
    return std::string();
}

// A plain C function, as Lua requires, so the interface is looked up at each error. Without one,
// the original error value is returned unreported.
int document_error_handler(lua_State* L)
{
    core::LuaSystemInterface* lua_interface = core::GetLuaSystemInterface();
    if (lua_interface == nullptr) {
        return 1;
    }
    return lua_interface->errorHandler(L);
}

} // namespace

void RocketLuaSystemInterface::applyDocumentEnvironment(lua_State* L, int funcIndex, litehtml::element* element)
{
    if (element == nullptr) {
        return;
    }
    Document* document = Document::FromElement(element);
    if (document == nullptr) {
        return;
    }
    const int top = lua_gettop(L);
    // Pushing moves what a relative index points at, so it is made absolute: with 3 values on the
    // stack, -1 becomes 3. Pseudo-indices stay as they are.
    if (funcIndex < 0 && funcIndex > LUA_REGISTRYINDEX) {
        funcIndex = top + funcIndex + 1;
    }
    lua_pushvalue(L, funcIndex);

    auto* environment = dynamic_cast<LuaTableReference*>(document->GetValue(Environment_key));
    if (environment == nullptr) {
        luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
        luacpp::LuaTable metatable = luacpp::LuaTable::create_empty(L);
        lua_getglobal(L, "_G");
        luacpp::LuaValue globals;
        globals.bind_reference(luacpp::UniqueLuaReference::from_stack(L, -1));
        lua_pop(L, 1);
        metatable.add_value("__index", globals);
        table.set_metatable(metatable);
        auto reference = std::make_unique<LuaTableReference>(table);
        // The pointer is taken before the move, which leaves the local owner empty.
        environment = reference.get();
        document->SetValue(Environment_key, std::move(reference));
    }
    environment->GetTable().push_onto(L);
    lua_setfenv(L, -2);
    lua_settop(L, top);
}

void RocketLuaSystemInterface::reportError(lua_State* L, const std::string& location)
{
    // A text of our own, so that the report leaves the stack alone.
    const std::string message = error_text_at_top(L);
    if (!location.empty()) {
        report_lua_error(L, "LUA ERROR: %s\n\nLocation: %s", message.c_str(), location.c_str());
    } else {
        report_lua_error(L, "LUA ERROR: %s", message.c_str());
    }
}

int RocketLuaSystemInterface::errorHandler(lua_State* L)
{
    const std::string message = error_text_at_top(L);
    report_lua_error(L, "LUA ERROR: %s", message.c_str());
    // An empty stack gets a nil, so that there is a value to copy and return.
    if (lua_gettop(L) == 0) {
        lua_pushnil(L);
    }
    // Two results with the message first: the protected call keeps the first.
    lua_pushvalue(L, -1);
    return 2;
}

bool call_document_function(lua_State* L, int nargs)
{
    // With 5 values on the stack and 2 arguments the function is at 3. The handler is inserted
    // there and moves the function to 4, so the handler's index holds during the call and for its
    // removal afterwards.
    const int function = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &document_error_handler);
    lua_insert(L, function);
    const int result = lua_pcall(L, nargs, 0, function);
    if (result != 0) {
        lua_pop(L, 1);
    }
    lua_remove(L, function);
    return result == 0;
}

} // namespace qrtui
