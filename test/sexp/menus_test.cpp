/*
 * These tests check how the operator menus are described and filled. Two tables, op_menu and
 * op_submenu, give names and ids, and sexp_operator_menu_layout combines them with Operators into
 * menus that hold operator indices directly and through submenus. sexp_add_submenu extends the
 * submenu table at run time, so its tests run inside run_in_child and leave the shared tables as
 * they were for the others.
 */
#include "sexp/sexp_menus.h"
#include "sexp/sexp_operators.h"

#include "sexp_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using sexp_test::op;
using sexp_test::run_in_child;

namespace {

// Plain pairs can be compared and printed by the test macros, and the vector keeps the table's
// order, which is part of what is checked.
std::vector<std::pair<std::string, int>> entries(const std::vector<op_menu_entry>& table)
{
    std::vector<std::pair<std::string, int>> result;
    for (const op_menu_entry& entry : table) {
        result.emplace_back(entry.name, entry.id);
    }
    return result;
}

// The layout stores indices into Operators, not codes, so each value is used directly as a
// subscript.
std::vector<std::string> names(const std::vector<int>& indices)
{
    std::vector<std::string> result;
    for (int index : indices) {
        result.push_back(Operators[index].name);
    }
    return result;
}

// The result refers into the caller's vector, which must therefore be non-empty and outlive it. A
// missing id is reported as a failure and the first menu is returned so that the test can go on;
// an ASSERT macro cannot be used in a function that returns a value.
const sexp_menu_layout& menu(const std::vector<sexp_menu_layout>& menus, int id)
{
    const auto it = std::find_if(menus.begin(), menus.end(), [id](const sexp_menu_layout& m) { return m.id == id; });
    EXPECT_NE(it, menus.end()) << std::hex << id;
    return it == menus.end() ? menus.front() : *it;
}

// The pointer refers into the given menu and is null when no submenu has that id.
const sexp_submenu_layout* submenu(const sexp_menu_layout& m, int id)
{
    for (const sexp_submenu_layout& sub : m.submenus) {
        if (sub.id == id) {
            return &sub;
        }
    }
    return nullptr;
}

} // namespace

TEST(OperatorMenus, TablesHoldTheMenusInMenuOrder)
{
    // The order is not that of the ids: 0xf00 comes before 0xd00. Categories 0xa00 and 0xe00 have
    // no menu of their own.
    const std::vector<std::pair<std::string, int>> expected_menus = {
        {"Objectives", 0x400}, {"Time", 0x500},         {"Logical", 0x600}, {"Arithmetic", 0x700},
        {"Status", 0x800},     {"Change", 0x900},       {"Conditionals", 0xb00}, {"Ai goals", 0xc00},
        {"Event/Goals", 0xf00}, {"Training", 0xd00}};
    EXPECT_EQ(entries(op_menu), expected_menus);

    // The high digit of an id names the menu and the low byte counts within it. Names repeat
    // between the two groups, as "Ship Status" does for 0x902 and 0x803, so only the id identifies
    // a submenu.
    const std::vector<std::pair<std::string, int>> expected_submenus = {
        {"Messages and Personas", 0x900},   {"AI Control", 0x901},
        {"Ship Status", 0x902},             {"Weapons, Shields, and Engines", 0x903},
        {"Subsystems and Health", 0x904},   {"Cargo", 0x905},
        {"Armor and Damage Types", 0x906},  {"Beams and Turrets", 0x907},
        {"Models and Textures", 0x908},     {"Coordinate Manipulation", 0x909},
        {"Mission and Campaign", 0x90a},    {"Music and Sound", 0x90b},
        {"HUD", 0x90c},                     {"Nav Points", 0x90d},
        {"Cutscenes", 0x90e},               {"Backgrounds and Nebulae", 0x90f},
        {"Jump Nodes", 0x910},              {"Special Effects", 0x911},
        {"Variables", 0x912},               {"Other", 0x913},
        {"Mission", 0x800},                 {"Player", 0x801},
        {"Multiplayer", 0x802},             {"Ship Status", 0x803},
        {"Weapons, Shields, and Engines", 0x804}, {"Cargo", 0x805},
        {"Damage", 0x806},                  {"Distance and Coordinates", 0x807},
        {"Variables", 0x808},               {"Other", 0x809}};
    EXPECT_EQ(entries(op_submenu), expected_submenus);
    EXPECT_LT((int)op_menu.size(), MAX_OP_MENUS);
    EXPECT_LT((int)op_submenu.size(), MAX_SUBMENUS);
}

TEST(OperatorMenus, LayoutPlacesOperatorsBySubmenu)
{
    const std::vector<sexp_menu_layout> menus = sexp_operator_menu_layout();
    ASSERT_EQ(menus.size(), 10u);
    EXPECT_EQ(menus[8].name, "Event/Goals");
    EXPECT_EQ(menus[9].name, "Training");

    const sexp_menu_layout& change = menu(menus, 0x900);
    ASSERT_EQ(change.submenus.size(), 20u);
    EXPECT_EQ(change.submenus.front().name, "Messages and Personas");
    EXPECT_EQ(change.submenus.back().id, 0x913);
    // Operators without a submenu are listed on the menu itself. "debug" has code 0x2a17, so this
    // also shows that the second Change range lands in menu 0x900.
    EXPECT_EQ(names(change.operators), (std::vector<std::string>{"debug", "do-nothing"}));

    const sexp_menu_layout& status = menu(menus, 0x800);
    EXPECT_EQ(status.submenus.size(), 10u);
    EXPECT_TRUE(status.operators.empty());

    // An operator of one of the two menus can sit in a submenu of the other.
    const std::vector<std::string> cutscenes = names(submenu(change, 0x90e)->operators);
    EXPECT_NE(std::find(cutscenes.begin(), cutscenes.end(), "get-fov"), cutscenes.end());
    EXPECT_EQ(std::find(cutscenes.begin(), cutscenes.end(), "show-subtitle"), cutscenes.end()) << "retired";
    const std::vector<std::string> player = names(submenu(status, 0x801)->operators);
    // This operator has the Change code 0x2a1e but sits in a Status submenu. The reverse holds for
    // "script-eval-string" below, with code 0x282b in a Change submenu.
    EXPECT_EQ(player.back(), "player-is-cheating");
    EXPECT_EQ(names(submenu(change, 0x913)->operators),
              (std::vector<std::string>{"script-eval-string", "damaged-escort-priority", "damaged-escort-priority-all",
                                        "set-support-ship", "script-eval", "script-eval-block", "multi-eval"}));
    EXPECT_EQ(names(menu(menus, 0xd00).operators).size(), 22u) << "Training without the retired order";

    // Every operator is offered once, except the retired ones and category 0xe00.
    std::multiset<std::string> offered;
    // Names are collected with their duplicates, so an operator placed in two spots counts twice
    // instead of vanishing into a set.
    for (const sexp_menu_layout& m : menus) {
        for (int index : m.operators) {
            offered.insert(Operators[index].name);
        }
        for (const sexp_submenu_layout& sub : m.submenus) {
            for (int index : sub.operators) {
                offered.insert(Operators[index].name);
            }
        }
    }
    // The 13 retired operators and the 25 codes from 0xe00 to 0xe18 do not overlap, so both can be
    // subtracted, which leaves 537.
    EXPECT_EQ(offered.size(), 575u - 13u - 25u);
    for (const sexp_operator_entry& entry : Operators) {
        const bool hidden = sexp_operator_is_retired(entry.code) || (entry.code & 0xf00) == 0xe00;
        // The total alone would miss one operator left out while another is offered twice, so each
        // one is counted here.
        EXPECT_EQ(offered.count(entry.name), hidden ? 0u : 1u) << entry.name;
    }
}

TEST(OperatorMenus, NewSubmenusNumberAboveTheHighestOfTheirCategory)
{
    run_in_child([] {
        // The highest built-in Change submenu is 0x913, so the first addition becomes 0x914. A
        // category that has no submenu yet starts at 1 and not 0, which gives Logical 0x601.
        EXPECT_EQ(sexp_add_submenu(0x900, "Lua Change"), 0x914);
        EXPECT_EQ(sexp_add_submenu(0xa00, "Lua Change 2"), 0x915) << "0xa00 counts as Change";
        EXPECT_EQ(sexp_add_submenu(0x800, "Lua Status"), 0x80a);
        EXPECT_EQ(sexp_add_submenu(0x600, "Lua Logical"), 0x601);
        EXPECT_EQ(op_submenu.back().name, "Lua Logical");
        EXPECT_EQ(op_submenu.back().id, 0x601);

        const std::vector<sexp_menu_layout> layout = sexp_operator_menu_layout();
        const sexp_menu_layout& change = menu(layout, 0x900);
        ASSERT_EQ(change.submenus.size(), 22u);
        EXPECT_EQ(change.submenus[21].name, "Lua Change 2");
    });
    // A new child starts from the built-in table again, so 0x914 is free once more, this time
    // asked for through 0xa00.
    run_in_child([] { EXPECT_EQ(sexp_add_submenu(0xa00, "Lua Change"), 0x914); });
}

TEST(OperatorMenus, ACategoryWithoutNumbersLeftGetsNoSubmenu)
{
    run_in_child([] {
        // Arithmetic has no submenus at first, so all 255 numbers from 0x701 to 0x7ff are handed
        // out. The same name is accepted each time, since nothing requires submenu names to
        // differ.
        for (int number = 1; number <= 0xff; ++number) {
            ASSERT_EQ(sexp_add_submenu(0x700, "Lua Arithmetic"), 0x700 | number);
        }
        const std::size_t size = op_submenu.size();
        // The next number would be 0x800, which is already the id of the Status submenu "Mission".
        EXPECT_EQ(sexp_add_submenu(0x700, "One too many"), -1);
        EXPECT_EQ(op_submenu.size(), size);
    });
}
