// The HTML/CSS interface's values in Lua: context and element handles, of
// the types "Context" and "Element" (capitalised: types and libraries share
// one set of names, and a script library is called "context"). A handle is a
// full userdata whose payload begins with a slot holding the object's
// address; a light userdata pointing at the slot of a live handle is taken
// as well. A handle keeps its object alive (an element with its subtree, a
// context by one reference). Main thread only.
#pragma once

#include "qrtui/core.h"

struct lua_State;

namespace qrtui {

// Pushes a handle, or nil for a null object.
void pushContext(lua_State* L, Context* context);
void pushElement(lua_State* L, litehtml::element* element);

// The object a Lua value holds; null for any other value or a slot holding
// null. No report is made.
Context* contextFromLua(lua_State* L, int index);
litehtml::element* elementFromLua(lua_State* L, int index);

} // namespace qrtui
