// A program that links the scripting API but names none of its files still
// has every registration of it, and every argument list the registrations
// document reads as the documentation language with known type names.
#include "scripting/ade.h"
#include "scripting/arglist_parser.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

TEST(ScriptRegistrations, TheApiRegistersWithoutBeingNamed)
{
    const auto& names = ade_entry_registry::instance().type_names();
    for (const char* type : {"object", "ship", "weapon", "beam", "wing", "team", "waypointlist",
             "HudGaugeDrawFunctions"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
    }

    lua_State* L = luaL_newstate();
    ade_install_entries(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "wing");
    EXPECT_TRUE(lua_istable(L, -1)) << "the wing type has members";
    lua_close(L);
}

// Run by every change that registers functions: the documentation would show
// a failing text as plain text and report it at start-up.
TEST(ScriptRegistrations, EveryArgumentListParsesWithKnownTypeNames)
{
    ade_entry_registry& registry = ade_entry_registry::instance();
    std::string failures;
    std::size_t checked = 0;
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        if (entry.kind != 'u') {
            continue;
        }
        for (const char* text : entry.argument_overloads.overloads()) {
            arglist_parser parser(registry.type_names());
            ++checked;
            if (!parser.parse(text)) {
                const ade_table_entry* parent =
                    entry.parent_index != ADE_NO_INDEX ? &registry.entry(entry.parent_index) : nullptr;
                failures += std::string(parent != nullptr ? parent->display_name() : "") + "." +
                            entry.display_name() + ":\n" + parser.error_text() + "\n";
            }
        }
    }
    EXPECT_GT(checked, 0u);
    EXPECT_TRUE(failures.empty()) << failures;
}
