// The Options library ("opt"): every user option, in the order an options
// screen lists them, and persisting or discarding all pending changes at
// once. The single options and their values are the option handles'.
#include "scripting/ade.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/option.h"
#include "scripting/lua/LuaTable.h"

#include "options/Option.h"
#include "options/OptionRegistry.h"

namespace {

const ade_library_registrar& l_Options()
{
    static const ade_library_registrar library("Options", nullptr, "opt", "Options library");
    return library;
}

int push_option_table(lua_State* L, const std::vector<const options::OptionBase*>& list)
{
    luacpp::LuaTable table = luacpp::LuaTable::create_empty(L);
    int key = 1;
    for (const options::OptionBase* option : list) {
        table.add_value(key++, l_Option().wrap_value(option_h{option}));
    }
    return ade_args_push(L, "t", table);
}

// The registry sorts its list on the first request (category by bytes, then
// the larger weight first) and keeps it so.
int l_Options_Options_f(lua_State* L)
{
    std::vector<const options::OptionBase*> list;
    for (const auto& option : options::OptionRegistry::instance()->getOptions()) {
        list.push_back(option.get());
    }
    return push_option_table(L, list);
}

int l_Options_persistChanges_f(lua_State* L)
{
    return push_option_table(L, options::OptionRegistry::instance()->persistChanges());
}

int l_Options_discardChanges_f(lua_State* L)
{
    options::OptionRegistry::instance()->discardChanges();
    return ade_args_push(L, "b", true);
}

const ade_virtvar_registrar Options_Options("Options", &l_Options_Options_f, l_Options(), nullptr,
    "The available options.", scripting::ade_type_info::from_array({"option"}), "A table of all the options.");
const ade_function_registrar Options_persistChanges("persistChanges", &l_Options_persistChanges_f, l_Options(),
    nullptr,
    "Persist any changes made to the options system. Options can be incapable of applying changes immediately in "
    "which case they are returned here.",
    scripting::ade_type_info::from_array({"option"}), "The options that did not support changing their value");
const ade_function_registrar Options_discardChanges("discardChanges", &l_Options_discardChanges_f, l_Options(),
    nullptr, "Discard any changes made to the options system.", "boolean", "True on success, false otherwise");

} // namespace
