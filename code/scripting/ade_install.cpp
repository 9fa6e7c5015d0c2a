// Installing the registry into a Lua state, member access at run time, and the
// services the Lua error reports use (message handler, stack dump).
#include "scripting/ade.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char Unnamed_function[] = "<UNNAMED FUNCTION>";

// A stack index that stays right while values are pushed.
int absolute_index(lua_State* L, int idx)
{
    return (idx < 0 && idx > LUA_REGISTRYINDEX) ? lua_gettop(L) + idx + 1 : idx;
}

// The entry named by the "__adeid" field of the table at `meta`, or null.
const ade_table_entry* entry_of_metatable(lua_State* L, int meta)
{
    lua_pushstring(L, "__adeid");
    lua_rawget(L, meta);
    const ade_table_entry* entry = nullptr;
    if (lua_isnumber(L, -1)) {
        const lua_Number id = lua_tonumber(L, -1);
        ade_entry_registry& registry = ade_entry_registry::instance();
        if (id >= 0 && std::floor(id) == id && id < static_cast<lua_Number>(registry.entry_count())) {
            entry = &registry.entry(static_cast<std::size_t>(id));
        }
    }
    lua_pop(L, 1);
    return entry;
}

bool deprecated_for_target(const ade_table_entry& entry)
{
    const version_record& v = entry.deprecation_version;
    return version_is_valid(v) && settings_target_at_least(v.major, v.minor, v.build);
}

// Copies meta_from[key] (raw) into meta_to[key]; false when there was nothing.
bool copy_field(lua_State* L, int from, int to, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, from);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, to);
    return true;
}

// Puts the base type's installed value of `child` into the derived type's
// tables, so that both metatables hold the same function: Lua calls one "__eq"
// for values of the two types only when it is the same. False when the base's
// metatable does not hold it.
bool share_base_member(lua_State* L, const ade_table_entry& child, int base_meta, int members, int meta)
{
    const char* key = child.display_name();
    if (key == nullptr) {
        return false;
    }
    if (child.kind == 'v') {
        lua_pushstring(L, "__virtvars");
        lua_rawget(L, base_meta);
        lua_pushstring(L, "__virtvars");
        lua_rawget(L, meta);
        const bool copied = lua_istable(L, -2) && lua_istable(L, -1) &&
            copy_field(L, absolute_index(L, -2), absolute_index(L, -1), key);
        lua_pop(L, 2);
        return copied;
    }
    if (strnicmp_ascii(key, "__", 2) == 0) {
        return copy_field(L, base_meta, meta, key);
    }
    lua_pushstring(L, "__ademembers");
    lua_rawget(L, base_meta);
    bool copied = false;
    if (lua_istable(L, -1)) {
        const int base_members = lua_gettop(L);
        if (child.name != nullptr) {
            copied = copy_field(L, base_members, members, child.name);
        }
        if (child.short_name != nullptr) {
            copied = copy_field(L, base_members, members, child.short_name) || copied;
        }
    }
    lua_pop(L, 1);
    return copied;
}

void set_handler(lua_State* L, int meta, const char* key, const char* label, bool setting)
{
    lua_pushstring(L, key);
    lua_pushstring(L, label);
    lua_pushboolean(L, setting ? 1 : 0);
    lua_pushcclosure(L, &ade_index_handler, 2);
    lua_rawset(L, meta);
}

// The entry's own value, pushed: an empty object of its type, or its function
// (a stub that reports the deprecation, where the mod targets a version past
// it). Its stack index, or 0 when it has none.
int push_entry_value(lua_State* L, const ade_table_entry& entry)
{
    if (!entry.instanced) {
        return 0;
    }
    const char* display = entry.display_name();
    switch (entry.kind) {
    case 'o':
        lua_newuserdata(L, 0);
        lua_getfield(L, LUA_REGISTRYINDEX, display != nullptr ? display : "");
        lua_setmetatable(L, -2);
        return lua_gettop(L);
    case 'u':
    case 'v':
        if (deprecated_for_target(entry)) {
            lua_pushstring(L, display != nullptr ? display : Unnamed_function);
            lua_pushcclosure(L, &ade_deprecated_function_stub, 1);
        } else {
            lua_pushstring(L, Unnamed_function);
            lua_pushboolean(L, 0);
            lua_pushcclosure(L, entry.function, 2);
        }
        return lua_gettop(L);
    default:
        report_error(LOCATION, "Unhandled value type '%c'!", entry.kind);
        report_lua_error(L, "ade_table_entry::SetTable - Could not set data for '%s' (%zu)", display,
            static_cast<std::size_t>(entry.index));
        return 0;
    }
}

// Stores the value at `data` under the entry's names: virtual variables into
// "__virtvars", metamethods (and everything without a member table) into the
// metatable, the rest into the member table. A function learns its name.
void store_entry_value(lua_State* L, const ade_table_entry& entry, int data, int members, int meta)
{
    const char* display = entry.display_name();
    const std::size_t report_index = entry.index;
    int target = 0;
    if (entry.kind == 'v') {
        lua_pushstring(L, "__virtvars");
        lua_rawget(L, meta);
        if (lua_istable(L, -1)) {
            target = lua_gettop(L);
        }
    } else {
        const bool metamethod = display != nullptr && strnicmp_ascii(display, "__", 2) == 0;
        target = (metamethod || !lua_istable(L, members)) ? meta : members;
        if (!lua_istable(L, target)) {
            target = 0;
        }
    }
    if (target == 0) {
        report_lua_error(L, "ade_table_entry::SetTable - Could not instance '%s' (%zu)", display, report_index);
        return;
    }
    if (lua_isfunction(L, data)) {
        lua_pushstring(L, display);
        if (lua_setupvalue(L, data, 1) == nullptr) {
            lua_pop(L, 1);
            report_lua_error(L, "ade_table_entry::SetTable - Could not set upvalue for '%s' (%zu)", display,
                report_index);
        }
    }
    if (entry.name != nullptr) {
        lua_pushstring(L, entry.name);
        lua_pushvalue(L, data);
        lua_rawset(L, target);
    }
    if (entry.short_name != nullptr) {
        lua_pushstring(L, entry.short_name);
        lua_pushvalue(L, data);
        lua_rawset(L, target);
    }
}

// Fills the entry's new metatable at `mt`: the index handlers, the destructor,
// the virtual variables' table, the member table and the type's ids. Pushes
// the member table and returns its stack index.
int fill_entry_metatable(lua_State* L, const ade_table_entry& entry, int mt)
{
    const char* display = entry.display_name();
    set_handler(L, mt, "__index", "ade_index_handler(get)", false);
    set_handler(L, mt, "__newindex", "ade_index_handler(set)", true);
    if (entry.destructor != nullptr) {
        char label[512];
        std::snprintf(label, sizeof(label), "%s Destructor", display != nullptr ? display : "");
        lua_pushstring(L, "__gc");
        lua_pushstring(L, label);
        lua_pushboolean(L, 0);
        lua_pushlightuserdata(L, entry.destructor_data);
        lua_pushcclosure(L, entry.destructor, 3);
        lua_rawset(L, mt);
    }
    lua_pushstring(L, "__virtvars");
    lua_newtable(L);
    lua_rawset(L, mt);
    lua_createtable(L, 0, static_cast<int>(entry.child_indices.size()));
    const int member_table = lua_gettop(L);
    lua_pushstring(L, "__ademembers");
    lua_pushvalue(L, member_table);
    lua_rawset(L, mt);
    lua_pushstring(L, "__adeid");
    lua_pushnumber(L, static_cast<lua_Number>(entry.index));
    lua_rawset(L, mt);
    if (entry.base_type_index != ADE_NO_INDEX) {
        lua_pushstring(L, "__adederivid");
        lua_pushnumber(L, static_cast<lua_Number>(entry.base_type_index));
        lua_rawset(L, mt);
    }
    return member_table;
}

} // namespace

// Values one level of installation pushes at most; children push theirs above.
constexpr int Set_table_stack_room = 16;

int ade_table_entry::SetTable(lua_State* L, int members, int meta)
{
    if (!lua_checkstack(L, Set_table_stack_room)) {
        report_lua_error(L, "ade_table_entry::SetTable - Could not instance '%s' (%zu)", display_name(),
            static_cast<std::size_t>(index));
        return 0;
    }
    members = absolute_index(L, members);
    meta = absolute_index(L, meta);
    const int start_top = lua_gettop(L);
    const char* display = display_name();
    ade_entry_registry& registry = ade_entry_registry::instance();

    // 1. The entry's own value, 2. stored where it goes.
    const int data = push_entry_value(L, *this);
    if (data != 0) {
        store_entry_value(L, *this, data, members, meta);
    }

    // 3. Only entries with members get a metatable, and types whose values
    // need releasing: their "__gc" lives there.
    const bool has_base = base_type_index != ADE_NO_INDEX;
    if (child_indices.empty() && destructor == nullptr &&
        (!has_base || registry.entry(base_type_index).child_count() == 0)) {
        lua_settop(L, start_top);
        return 1;
    }

    // 4. Libraries and types share the Lua registry's names.
    if (luaL_newmetatable(L, display != nullptr ? display : "") == 0) {
        report_lua_error(L,
            "ade_table_entry::SetTable - Couldn't create metatable for table entry '%s' - does a Lua object already "
            "exist with this name?",
            display);
        lua_settop(L, start_top);
        return 0;
    }
    const int mt = lua_gettop(L);

    // 5. The entry's value takes the metatable.
    if (data != 0) {
        lua_pushvalue(L, mt);
        lua_setmetatable(L, data);
    }

    // 6. The metatable's handlers, tables and ids.
    const int member_table = fill_entry_metatable(L, *this, mt);

    // 7. The base type's members first (the very values installed for the
    // base, where it has them), then the entry's own, which replace them.
    if (has_base) {
        const ade_table_entry& base = registry.entry(base_type_index);
        lua_getfield(L, LUA_REGISTRYINDEX, base.display_name() != nullptr ? base.display_name() : "");
        const int base_meta = lua_istable(L, -1) ? lua_gettop(L) : 0;
        for (std::uint32_t child : base.child_indices) {
            ade_table_entry& entry = registry.entry(child);
            if (base_meta == 0 || !share_base_member(L, entry, base_meta, member_table, mt)) {
                entry.SetTable(L, member_table, mt);
            }
        }
        lua_pop(L, 1);
    }
    for (std::uint32_t child : child_indices) {
        registry.entry(child).SetTable(L, member_table, mt);
    }

    // 8. The stack as it was.
    lua_settop(L, start_top);
    return 1;
}

void ade_install_entries(lua_State* L)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        if (registry.entry(i).parent_index == ADE_NO_INDEX) {
            registry.entry(i).SetTable(L, LUA_GLOBALSINDEX, LUA_GLOBALSINDEX);
        }
    }
}

// ---- Member access ----

namespace {

// The index handler's own values on the stack beside the copied arguments:
// the metatable, the message handler, a member table, a member.
constexpr int Index_handler_room = 8;

// Calls the function on top of the stack in protected mode with the values at
// first..last, under the message handler at `handler`; returns the number of
// values it left (its results, or its error object).
int call_member(lua_State* L, int handler, int first, int last)
{
    const int function = lua_gettop(L);
    for (int i = first; i <= last; ++i) {
        lua_pushvalue(L, i);
    }
    lua_pcall(L, last - first + 1, LUA_MULTRET, handler);
    return lua_gettop(L) - function + 1;
}

bool set_setting_upvalue(lua_State* L, bool setting)
{
    lua_pushboolean(L, setting ? 1 : 0);
    if (lua_setupvalue(L, -2, 2) == nullptr) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

} // namespace

int ade_index_handler(lua_State* L)
{
    Assertion(L != nullptr, "Lua state is null!");
    const bool setting = lua_toboolean(L, lua_upvalueindex(2)) != 0;
    const int last = lua_gettop(L);
    // A member gets copies of the arguments above the handler's own values,
    // and a script may call the handler with any number of them.
    if (!lua_checkstack(L, last + Index_handler_room)) {
        report_lua_error(L, "Too many arguments (%d) for the index handler.", last);
        return 0;
    }

    // 1. A script's own table keeps its fields.
    if (lua_istable(L, 1) && !setting) {
        lua_pushvalue(L, 2);
        lua_rawget(L, 1);
        if (!lua_isnil(L, -1)) {
            return 1;
        }
        lua_pop(L, 1);
    }

    // 2.
    const char* type_name = nullptr;
    if (lua_getmetatable(L, 1) != 0) {
        const int mt = lua_gettop(L);
        lua_pushcfunction(L, &ade_lua_error_handler);
        const int handler = lua_gettop(L);

        const ade_table_entry* entry = entry_of_metatable(L, mt);
        if (entry != nullptr) {
            type_name = entry->name;
        }

        lua_pushstring(L, "__ademembers");
        lua_rawget(L, mt);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            // Assigning to a member's name changes nothing.
            if (!lua_isnil(L, -1)) {
                return 1;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);

        lua_pushstring(L, "__virtvars");
        lua_rawget(L, mt);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_isfunction(L, -1)) {
                if (!set_setting_upvalue(L, setting)) {
                    report_lua_error(L, "Unable to set upvalue for virtual variable");
                }
                // The object, then (for an assignment) the value; not the key.
                const int function = lua_gettop(L);
                lua_pushvalue(L, 1);
                for (int i = 3; i <= last; ++i) {
                    lua_pushvalue(L, i);
                }
                lua_pcall(L, last >= 3 ? last - 1 : 1, LUA_MULTRET, handler);
                return lua_gettop(L) - function + 1;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);

        lua_pushstring(L, "__indexer");
        lua_rawget(L, mt);
        if (lua_isfunction(L, -1)) {
            if (!set_setting_upvalue(L, setting)) {
                report_lua_error(L, "Unable to set upvalue for indexer");
            }
            return call_member(L, handler, 1, last);
        }
        lua_pop(L, 3);
    }

    // 3.
    if (setting && lua_istable(L, 1)) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_rawset(L, 1);
        lua_pushvalue(L, 3);
        return 1;
    }

    // 4. The key is converted on a copy: a number key must stay a number.
    lua_pushvalue(L, 2);
    const char* key = lua_tostring(L, -1);
    if (key == nullptr) {
        key = ade_type_name_at(L, 2);
    }
    if (type_name != nullptr) {
        report_lua_error(L, "Could not find index '%s' in type '%s'", key, type_name);
    } else {
        report_lua_error(L, "Could not find index '%s'", key);
    }
    return 0;
}

int ade_lua_error_handler(lua_State* L)
{
    // The reporter empties the stack; the error object is kept aside so that
    // it can be handed back as the failed call's result.
    lua_pushvalue(L, 1);
    const int kept = luaL_ref(L, LUA_REGISTRYINDEX);
    report_lua_error(L);
    lua_settop(L, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, kept);
    luaL_unref(L, LUA_REGISTRYINDEX, kept);
    return 1;
}

int ade_deprecated_function_stub(lua_State* L)
{
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    report_lua_error(L,
        "Deprecated function '%s' has been called that is not available in the targetted engine version. Check the "
        "documentation for a possible replacement.",
        name != nullptr ? name : Unnamed_function);
    return 0;
}

// ---- Stack dump ----

namespace {

// Values the dump pushes at most at once: metatable, "__adeid" value, first
// key and its value.
constexpr int Ade_dump_stack_room = 4;

void append_format_int(QRT_string& out, const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    out += text;
}

void describe_typed(lua_State* L, int index, const char* kind, QRT_string& out)
{
    if (lua_getmetatable(L, index) == 0) {
        out += kind;
        out += " w/ no metatable";
        return;
    }
    const ade_table_entry* entry = entry_of_metatable(L, lua_gettop(L));
    lua_pop(L, 1);
    if (entry != nullptr && entry->display_name() != nullptr) {
        out += kind;
        out += " [";
        out += entry->display_name();
        out += "]";
    } else {
        out += "non-default ";
        out += kind;
    }
}

void describe_first_key(lua_State* L, int index, QRT_string& out)
{
    lua_pushnil(L);
    if (lua_next(L, index) == 0) {
        // lua_next took the nil and pushed nothing.
        return;
    }
    // Converted on a copy: a number key would otherwise change in place.
    lua_pushvalue(L, -2);
    const char* key = lua_tostring(L, -1);
    if (key != nullptr) {
        out += ", First key: [";
        out += key;
        out += "]";
    }
    lua_pop(L, 3);
}

} // namespace

void ade_dump_lua_stack(lua_State* L, QRT_string& out)
{
    if (L == nullptr || !lua_checkstack(L, Ade_dump_stack_room)) {
        return;
    }

    const int top = lua_gettop(L);
    for (int i = 1; i <= top; ++i) {
        append_format_int(out, "\r\n%d: ", i);
        switch (lua_type(L, i)) {
        case LUA_TNIL:
            out += "NIL";
            break;
        case LUA_TBOOLEAN:
            append_format_int(out, "Boolean [%d]", lua_toboolean(L, i) ? 1 : 0);
            break;
        case LUA_TLIGHTUSERDATA:
            out += "Light userdata";
            break;
        case LUA_TNUMBER: {
            char text[512];
            std::snprintf(text, sizeof(text), "Number [%f]", static_cast<double>(lua_tonumber(L, i)));
            out += text;
            break;
        }
        case LUA_TSTRING:
            out += "String [";
            out += lua_tostring(L, i);
            out += "]";
            break;
        case LUA_TTABLE:
            describe_typed(L, i, "Table", out);
            describe_first_key(L, i, out);
            break;
        case LUA_TFUNCTION:
            out += "Function";
            if (lua_getupvalue(L, i, 1) != nullptr) {
                const char* name = lua_isstring(L, -1) ? lua_tostring(L, -1) : nullptr;
                if (name != nullptr) {
                    out += " ";
                    out += name;
                    out += "()";
                }
                lua_pop(L, 1);
            }
            break;
        case LUA_TUSERDATA:
            describe_typed(L, i, "Userdata", out);
            break;
        case LUA_TTHREAD:
            out += "Thread";
            break;
        default:
            break;
        }
    }
}

void script_install_report_hooks()
{
    dialogs_set_lua_stack_dump(&ade_dump_lua_stack);
}
