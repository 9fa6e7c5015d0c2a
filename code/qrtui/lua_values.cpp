/*
 * Wraps contexts and elements in Lua userdata and reads them back out of script values. The push
 * functions take a share in the object, build a payload inside a block Lua allocates and enter the
 * block's address in a set kept per type. Reading goes through payload_at, which accepts a full
 * userdata by its type number or a light userdata by its presence in that set. The property and
 * method callbacks start from the same check and answer an invalid handle with an empty string,
 * nil or false. The registrars at the end tie those callbacks to the two types.
 */
#include "qrtui/lua_values.h"

#include "qrtui/Context.h"
#include "qrtui/Document.h"

#include "osapi/dialogs.h"
#include "scripting/ade.h"
#include "scripting/ade_args.h"

#include <lua.hpp>

#include <set>

namespace qrtui {

namespace {

// The payloads. The object's address comes first: that is the slot other
// code reads.
struct context_h {
    Context* context = nullptr;
    std::shared_ptr<void> reference; // releases the context's reference

    context_h() = default;
    context_h(const context_h&) = default;
    // Declaring the destructor suppresses the implicit move, so it is asked for here; without it
    // std::move in pushContext would copy the share instead of handing it over.
    context_h(context_h&&) = default;
    ~context_h();
};

struct element_h {
    litehtml::element* element = nullptr;
    // Shares ownership of the element, so the raw pointer beside it stays valid after the element
    // leaves its document.
    std::shared_ptr<litehtml::element> hold;

    element_h() = default;
    element_h(const element_h&) = default;
    element_h(element_h&&) = default;
    ~element_h();
};

// Slots of the live handles: a light userdata is taken only when it points
// at one of these, so that no other pointer a script holds is read.
std::set<const void*>& live_context_slots()
{
    static std::set<const void*> slots;
    return slots;
}

std::set<const void*>& live_element_slots()
{
    static std::set<const void*> slots;
    return slots;
}

context_h::~context_h()
{
    // A payload that was never pushed, such as the local in pushContext, ends here too; its
    // address is not in the set and erasing it does nothing.
    live_context_slots().erase(this);
}

element_h::~element_h()
{
    live_element_slots().erase(this);
}

const ade_obj<context_h>& l_Context()
{
    // Built on first use: the registrars below are globals that call this while they are
    // constructed, so the type exists before members are added to it.
    static const ade_obj<context_h> type("Context", "A context of the HTML/CSS interface");
    return type;
}

const ade_obj<element_h>& l_Element()
{
    static const ade_obj<element_h> type("Element", "An element of an HTML/CSS interface document");
    return type;
}

// The payload of a full userdata of the type, or of a live slot a light
// userdata points at.
template <typename Payload>
Payload* payload_at(lua_State* L, int index, const ade_obj<Payload>& type, std::set<const void*>& live)
{
    if (L == nullptr) {
        return nullptr;
    }
    const int kind = lua_type(L, index);
    if (kind == LUA_TLIGHTUSERDATA) {
        void* slot = lua_touserdata(L, index);
        // The lookup compares the address without reading through it. Each type has its own set,
        // so an element's slot is refused where a context is wanted.
        return live.count(slot) != 0 ? static_cast<Payload*>(slot) : nullptr;
    }
    // The order matters: lua_getmetatable pushes only when there is a metatable and is tried last,
    // so this return leaves the stack as it was. The size test keeps a smaller block from being
    // read as a payload.
    if (kind != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(Payload) || lua_getmetatable(L, index) == 0) {
        return nullptr;
    }
    lua_pushstring(L, "__adeid");
    lua_rawget(L, -2);
    const bool matches = lua_isnumber(L, -1) && lua_tonumber(L, -1) == static_cast<lua_Number>(type.index());
    // Takes off the metatable and the field, so that a negative index means the same value again
    // below.
    lua_pop(L, 2);
    return matches ? static_cast<Payload*>(lua_touserdata(L, index)) : nullptr;
}

element_h* element_arg(lua_State* L)
{
    element_h* handle = payload_at(L, 1, l_Element(), live_element_slots());
    // A handle that is returned has a non-null element as well, so callers test the handle alone.
    if (handle == nullptr || handle->element == nullptr) {
        return nullptr;
    }
    return handle;
}

int context_name(lua_State* L)
{
    const context_h* handle = payload_at(L, 1, l_Context(), live_context_slots());
    if (handle == nullptr || handle->context == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read only.");
    }
    return ade_args_push(L, "s", handle->context->GetName());
}

int element_tag_name(lua_State* L)
{
    element_h* handle = element_arg(L);
    if (handle == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L)) {
        report_lua_error(L, "This property is read only.");
    }
    const char* tag = handle->element->get_tagName();
    return ade_args_push(L, "s", tag != nullptr ? tag : "");
}

int element_id(lua_State* L)
{
    element_h* handle = element_arg(L);
    if (handle == nullptr) {
        return ade_args_push(L, "s", "");
    }
    // An assignment falls through to the read below and answers with the id as it then stands. A
    // value that is neither string nor number changes nothing.
    if (ade_setting(L)) {
        const char* id = lua_tostring(L, 2);
        Document* document = Document::FromElement(handle->element);
        if (id != nullptr && document != nullptr) {
            document->SetAttribute(handle->element, "id", id);
        }
    }
    const char* id = handle->element->get_attr("id", "");
    return ade_args_push(L, "s", id != nullptr ? id : "");
}

int element_inner_rml(lua_State* L)
{
    element_h* handle = element_arg(L);
    if (handle == nullptr) {
        return ade_args_push(L, "s", "");
    }
    if (ade_setting(L)) {
        const char* rml = lua_tostring(L, 2);
        Document* document = Document::FromElement(handle->element);
        if (rml != nullptr && document != nullptr) {
            document->SetInnerRml(handle->element, rml);
        }
    }
    // What is read back is the text get_text gathers, not the markup that was assigned.
    litehtml::tstring text;
    handle->element->get_text(text);
    return ade_args_push(L, "s", text);
}

int element_get_attribute(lua_State* L)
{
    element_h* handle = element_arg(L);
    const char* name = lua_tostring(L, 2);
    if (handle == nullptr || name == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // The null default tells an unset attribute from an empty one: the first gives nil, the second
    // an empty string.
    const char* value = handle->element->get_attr(name, nullptr);
    if (value == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return ade_args_push(L, "s", value);
}

int element_set_attribute(lua_State* L)
{
    element_h* handle = element_arg(L);
    const char* name = lua_tostring(L, 2);
    // lua_tostring converts numbers, so a value of 10 is set as "10"; nil, a boolean or a missing
    // argument gives null and the answer false.
    const char* value = lua_tostring(L, 3);
    Document* document = handle != nullptr ? Document::FromElement(handle->element) : nullptr;
    if (document == nullptr || name == nullptr || value == nullptr) {
        return ade_args_push(L, "b", false);
    }
    document->SetAttribute(handle->element, name, value);
    return ade_args_push(L, "b", true);
}

// The null fourth argument goes with a callback that refuses assignment; the two properties that
// can be set pass "string" there.
const ade_virtvar_registrar Context_name("name", &context_name, l_Context(), nullptr, "The context's name",
    "string", "The name, or an empty string for an invalid handle");

const ade_virtvar_registrar Element_tag_name("tag_name", &element_tag_name, l_Element(), nullptr,
    "The element's tag name", "string", "The tag name, or an empty string for an invalid handle");
const ade_virtvar_registrar Element_id("id", &element_id, l_Element(), "string", "The element's id attribute",
    "string", "The id, or an empty string");
const ade_virtvar_registrar Element_inner_rml("inner_rml", &element_inner_rml, l_Element(), "string",
    "The element's text; assigning markup replaces the element's children", "string", "The element's text");
const ade_function_registrar Element_get_attribute("GetAttribute", &element_get_attribute, l_Element(),
    "string name", "The value of one of the element's attributes", "string", "The value, or nil when unset");
const ade_function_registrar Element_set_attribute("SetAttribute", &element_set_attribute, l_Element(),
    "string name, string value", "Sets one of the element's attributes", "boolean",
    "true when it was set, false for an invalid handle or arguments");

} // namespace

void pushContext(lua_State* L, Context* context)
{
    if (context == nullptr) {
        lua_pushnil(L);
        return;
    }
    context->AddReference();
    context_h payload;
    payload.context = context;
    // A shared_ptr made with a deleter runs it even for a null pointer, and once for all its
    // copies, so the reference added above is given back exactly once.
    payload.reference = std::shared_ptr<void>(nullptr, [context](void*) { context->RemoveReference(); });
    void* block = ade_args_new_object(L, 'o', l_Context().index(), sizeof(context_h));
    auto* slot = new (block) context_h(std::move(payload));
    live_context_slots().insert(slot);
}

void pushElement(lua_State* L, litehtml::element* element)
{
    if (element == nullptr) {
        lua_pushnil(L);
        return;
    }
    element_h payload;
    payload.element = element;
    // Joins the ownership the element already has, so the element must be held by a shared_ptr
    // before it is pushed.
    payload.hold = element->shared_from_this();
    void* block = ade_args_new_object(L, 'o', l_Element().index(), sizeof(element_h));
    auto* slot = new (block) element_h(std::move(payload));
    live_element_slots().insert(slot);
}

Context* contextFromLua(lua_State* L, int index)
{
    const context_h* handle = payload_at(L, index, l_Context(), live_context_slots());
    return handle != nullptr ? handle->context : nullptr;
}

litehtml::element* elementFromLua(lua_State* L, int index)
{
    const element_h* handle = payload_at(L, index, l_Element(), live_element_slots());
    return handle != nullptr ? handle->element : nullptr;
}

} // namespace qrtui
