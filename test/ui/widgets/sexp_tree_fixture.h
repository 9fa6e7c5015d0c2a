// Set-up shared by the formula tree tests: a bound widget on a fresh engine
// pool, with the mission tables the tree reads emptied before and after each
// test, and small helpers that read formulas from text and fill the tables.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/switches.h"
#include "hud/hudartillery.h"
#include "iff_defs/iff_defs.h"
#include "kest_testing.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sexp_tree_test {

using mvo::kest::sexp_tree;

// Opens the widget's protected state to the tests.
class TestTree : public sexp_tree {
public:
    using sexp_tree::item_index;
    using sexp_tree::modify_variable_mode;
    using sexp_tree::pending_select_found;
    using sexp_tree::tree_nodes;
};

inline void clear_mission_tables()
{
    sexp_nodes_reinit();
    sexp_variables_reset();
    obj_init();
    for (ship& s : Ships) {
        s = ship();
    }
    for (wing& w : Wings) {
        w = wing();
    }
    Num_wings = 0;
    Ship_info.clear();
    Mission_waypoint_lists.clear();
    Num_iffs = 0;
    Num_goals = 0;
    Num_mission_events = 0;
    Messages.clear();
    Num_messages = 0;
    Num_builtin_messages = 0;
    Personas.clear();
    Num_personas = 0;
    Builtin_moods.clear();
    Snds.clear();
    Num_fireball_types = 0;
    for (fireball_class& f : Fireball_classes) {
        f = fireball_class();
    }
    Ssm_strike_types.clear();
    The_mission.name[0] = '\0';
}

class SexpTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_kest_running = Kest_running;
        Kest_running = true;
        clear_mission_tables();
        tree = std::make_unique<TestTree>();
        tree->initializeEditor(nullptr, nullptr);
    }

    void TearDown() override
    {
        // What a test copied stays in the engine's pool past the tree.
        if (Sexp_clipboard > -1) {
            sexp_clear_persistent_mark(Sexp_clipboard);
            sexp_free_formula(Sexp_clipboard);
            Sexp_clipboard = -1;
        }
        tree.reset();
        clear_mission_tables();
        Kest_running = m_kest_running;
    }

    // The engine formula read from text, -1 when it is none.
    static int read(const std::string& text)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
        return sexp_read_formula();
    }

    // A ship object named name.
    static int add_ship(const char* name, int type = OBJ_SHIP, int ship_class = -1)
    {
        int index = 0;
        while (index < MAX_SHIPS && Ships[index].objnum >= 0) {
            ++index;
        }
        std::strcpy(Ships[index].ship_name, name);
        Ships[index].ship_info_index = ship_class;
        const int objnum = obj_create(type, -1, index, nullptr, nullptr, 1.0f, {});
        Ships[index].objnum = objnum;
        obj_commit_created_objects();
        return objnum;
    }

    static void add_wing(const char* name)
    {
        std::strcpy(Wings[Num_wings].name, name);
        Wings[Num_wings].wave_count = 1;
        ++Num_wings;
    }

    static void add_team(const char* name)
    {
        std::strcpy(Iff_teams[Num_iffs].iff_name, name);
        ++Num_iffs;
    }

    static void add_message(const char* name, const char* text)
    {
        mission_message message;
        std::strcpy(message.name, name);
        std::strcpy(message.message, text);
        Messages.push_back(message);
        Num_messages = static_cast<int>(Messages.size());
    }

    // The texts of the node's arguments, in order.
    std::vector<std::string> arguments(int node) const
    {
        std::vector<std::string> texts;
        for (int i = tree->node(node).child; i != -1; i = tree->node(i).next) {
            texts.emplace_back(tree->node(i).text);
        }
        return texts;
    }

    // The texts of a list of choices; frees it.
    static std::vector<std::string> texts_of(mvo::kest::sexp_choice_item* list)
    {
        std::vector<std::string> texts;
        for (auto* entry = list; entry != nullptr; entry = entry->next) {
            texts.push_back(entry->text);
        }
        mvo::kest::sexp_choice_item::freeList(list);
        return texts;
    }

    static int op(const char* name) { return get_operator_index(name); }

    std::unique_ptr<TestTree> tree;

private:
    bool m_kest_running = false;
};

} // namespace sexp_tree_test
