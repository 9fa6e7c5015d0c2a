// Lists of choices for every argument kind, on small tables filled by the test.
#include "sexp_tree_fixture.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "alphacolors/alphacolors.h"
#include "gamesnd/eventmusic.h"
#include "graphics/post_processing.h"
#include "hud/hudsquadmsg.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "model/model_subsystem.h"
#include "nebula/neb2.h"
#include "sexp/sexp_operator_types.h"
#include "ship/armor.h"
#include "ship/shiptype.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <csignal>
#include <deque>

namespace sexp_tree_test {
namespace {

using mvo::kest::sexp_choice_item;
using list = std::vector<std::string>;

// These tables are global and outlive a test, so the fixture empties them before and after each
// one. Storm_types, Ai_class_names, Comm_orders and the nebula counts are not among them: a test
// that changes those has to put them back itself.
void clear_game_tables()
{
    Ship_types.clear();
    Weapon_info.clear();
    // The pointers go first, as the loop needs the old count. With the count zeroed before it, the
    // loop would do nothing and the old pointers would remain.
    for (int i = 0; i < Cargo_name_count; ++i) {
        Cargo_names[i] = nullptr;
    }
    Cargo_name_count = 0;
    Intel_entries.clear();
    Medals.clear();
    Num_medals = 0;
    Starfield_bitmap_defs.clear();
    Sun_defs.clear();
    Ai_tp_list.clear();
    Armor_types.clear();
    Damage_type_names.clear();
    EFX_presets.clear();
    Ship_effects.clear();
    Team_colors.clear();
    Species_info.clear();
    Num_soundtracks = 0;
    // Without a manager the list of post effects consists of "lightshafts" alone, which the first
    // test below expects.
    Post_processing_manager.reset();
}

class SexpTreeListing : public SexpTreeTest
{
protected:
    void SetUp() override
    {
        SexpTreeTest::SetUp();
        // Runs after the base class, so that table entries made by its SetUp are gone as well and
        // the lists hold just what a test puts in.
        clear_game_tables();
    }

    void TearDown() override
    {
        SexpTreeTest::TearDown();
        clear_game_tables();
    }

    void add_cargo(const char* name)
    {
        // Cargo_names holds pointers, so the text is first copied into the buffer of the same
        // index. The count must go up last, as it selects the slot in both arrays.
        std::strcpy(Cargo_names_buf[Cargo_name_count], name);
        Cargo_names[Cargo_name_count] = Cargo_names_buf[Cargo_name_count];
        ++Cargo_name_count;
    }

    // Links a subsystem named name into the ship's list.
    void add_subsystem(int objnum, const char* name, int type = SUBSYSTEM_NONE, bool rotates = false,
                       bool awacs = false)
    {
        definitions.emplace_back();
        subsystem_definition& def = definitions.back();
        def.type = type;
        def.flags.set(Model::Subsystem_Flags::Rotates, rotates);
        // This flag is what the list of SEXP_ARG_AWACS_SUBSYSTEM goes by.
        def.flags.set(Model::Subsystem_Flags::Model_reserved_5, awacs);
        subsystems.emplace_back();
        ship_subsys& ss = subsystems.back();
        ss.system_info = &def;
        std::strcpy(ss.sub_name, name);
        // The list is a ring with the ship's subsys_list as its head, and inserting before the
        // head means appending. The subsystems are therefore listed in the order in which they
        // were added.
        ship_subsys& head = Ships[Objects[objnum].instance].subsys_list;
        ss.next = &head;
        // head.prev is needed here and in the next line and may be overwritten only after both. In
        // an empty ring it is the head itself, so the new entry ends up on both sides of it.
        ss.prev = head.prev;
        head.prev->next = &ss;
        head.prev = &ss;
    }

    // The list of kind at argnum of the root operator of formula.
    list listing_in(const char* formula, int kind, int argnum)
    {
        const int root = read(formula);
        EXPECT_GE(root, 0) << formula;
        tree->loadFormula(root, "true");
        // Some lists depend on what the other arguments say, so the formula is loaded first. Node
        // 0 is the operator asked about, and argnum counts its arguments from 0.
        return texts_of(tree->getListing(kind, 0, argnum));
    }

    // Deques, because the ships' lists and system_info keep the addresses of these elements. A
    // deque doesn't move its elements when it grows at the end, as a vector would.
    std::deque<subsystem_definition> definitions;
    std::deque<ship_subsys> subsystems;
};

TEST_F(SexpTreeListing, TablesOfTheGameInTheirOrderWithTheirFilters)
{
    Ship_types.resize(2);
    std::strcpy(Ship_types[0].name, "Fighter");
    std::strcpy(Ship_types[1].name, "Cruiser");
    for (const char* name : {"Laser", "Torpedo", "Cannon"}) {
        Weapon_info.emplace_back();
        std::strcpy(Weapon_info.back().name, name);
    }
    // Of the three weapons just "Torpedo" is flagged, so the list of huge weapons must contain it
    // and nothing else. "Tender" below plays the same part for support ships.
    Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Huge);
    for (const char* name : {"Viper", "Tender", "Hauler"}) {
        Ship_info.emplace_back();
        std::strcpy(Ship_info.back().name, name);
    }
    Ship_info[1].flags.set(Ship::Class_Flags::Support);
    add_cargo("Nothing");
    add_cargo("Fuel");
    // Differs from the first entry in case alone. The cargo list is expected to name it once, in
    // the spelling that came first.
    add_cargo("NOTHING");
    add_cargo("Medicine");
    Intel_entries.resize(2);
    std::strcpy(Intel_entries[0].name, "Drones");
    std::strcpy(Intel_entries[1].name, "Raiders");
    // The rank insignia and the badges are no medals a mission grants.
    Medals.resize(4);
    std::strcpy(Medals[0].name, "Star");
    std::strcpy(Medals[1].name, "RANK");
    std::strcpy(Medals[2].name, "Wings");
    // A medal with kills_needed above zero counts as a badge. "RANK" is left out by its name, so
    // "Star" and "Cross" remain.
    Medals[2].kills_needed = 10;
    std::strcpy(Medals[3].name, "Cross");
    Num_medals = 4;
    // Names beginning with "sun" go to the table of suns, the others to that of the backgrounds,
    // as the two lists are read from separate tables.
    for (const char* name : {"nebula01", "planet02", "sunwhite"}) {
        starfield_bitmap_def def;
        starfield_def_init(&def);
        std::strcpy(def.filename, name);
        (std::strncmp(name, "sun", 3) == 0 ? Sun_defs : Starfield_bitmap_defs).push_back(def);
    }
    Ai_tp_list.resize(2);
    std::strcpy(Ai_tp_list[0].name, "Bombers");
    std::strcpy(Ai_tp_list[1].name, "Capitals");
    Armor_types.resize(2);
    std::strcpy(Armor_types[0].name, "Light");
    std::strcpy(Armor_types[1].name, "Heavy");
    Damage_type_names = {"Energy", "Kinetic"};
    EFX_presets.push_back({"Hangar", {}});
    EFX_presets.push_back({"Cave", {}});
    Ship_effects.resize(1);
    Ship_effects[0].name = "Fade";
    // "Red" is put in before "Blue", but the list has "Blue" first: the colors come in the order
    // of their names and not in that of insertion.
    Team_colors["Red"] = {};
    Team_colors["Blue"] = {};
    Species_info.resize(2);
    std::strcpy(Species_info[0].species_name, "Humans");
    std::strcpy(Species_info[1].species_name, "Aliens");
    Num_soundtracks = 1;
    std::strcpy(Soundtracks[0].name, "Battle");
    // A real table of the engine, which clear_game_tables leaves alone. It is put back right after
    // the loop and before the first ASSERT, as a failing ASSERT would leave the test and skip the
    // restoring.
    const std::vector<QRT_string> savedAiClasses = Ai_class_names;
    Ai_class_names = {"Rookie", "Veteran"};

    const struct {
        int kind;
        list texts;
    } cases[] = {
        {SEXP_ARG_SHIP_TYPE, {"Fighter", "Cruiser"}},
        {SEXP_ARG_SKILL_LEVEL, {"Very Easy", "Easy", "Medium", "Hard", "Insane"}},
        {SEXP_ARG_AI_CLASS, {"Rookie", "Veteran"}},
        {SEXP_ARG_WEAPON_NAME, {"Laser", "Torpedo", "Cannon"}},
        {SEXP_ARG_HUGE_WEAPON, {"Torpedo"}},
        {SEXP_ARG_SHIP_CLASS_NAME, {"Viper", "Tender", "Hauler"}},
        {SEXP_ARG_SUPPORT_SHIP_CLASS, {"<species support ship class>", "Tender"}},
        {SEXP_ARG_CARGO, {"Nothing", "Fuel", "Medicine"}},
        {SEXP_ARG_INTEL_NAME, {"Drones", "Raiders"}},
        {SEXP_ARG_MEDAL_NAME, {"Star", "Cross"}},
        {SEXP_ARG_BACKGROUND_BITMAP, {"nebula01", "planet02"}},
        {SEXP_ARG_SUN_BITMAP, {"sunwhite"}},
        {SEXP_ARG_TARGET_PRIORITIES, {"Bombers", "Capitals"}},
        {SEXP_ARG_ARMOR_TYPE, {"<none>", "Light", "Heavy"}},
        {SEXP_ARG_DAMAGE_TYPE, {"<none>", "Energy", "Kinetic"}},
        {SEXP_ARG_SOUND_ENVIRONMENT, {"<none>", "Hangar", "Cave"}},
        {SEXP_ARG_SHIP_EFFECT, {"Fade"}},
        {SEXP_ARG_TEAM_COLOR, {"None", "Blue", "Red"}},
        {SEXP_ARG_SPECIES, {"Humans", "Aliens"}},
        {SEXP_ARG_SOUNDTRACK_NAME, {"<No Music>", "Battle"}},
        {SEXP_ARG_POST_EFFECT, {"lightshafts"}},
        {SEXP_ARG_SHIP_WITH_BAY, {"<no anchor>"}},
        {SEXP_ARG_ARGUMENT_VALUE, {}},
        {SEXP_ARG_SKYBOX_MODEL, {"default"}},
        {SEXP_ARG_TURRET_TARGET_ORDER, {"Bombs", "Ships", "Asteroids"}},
    };
    for (const auto& c : cases) {
        // -1 as the operator's node: these lists are asked for without any formula loaded.
        EXPECT_EQ(texts_of(tree->getListing(c.kind, -1, 0)), c.texts) << c.kind;
    }
    Ai_class_names = savedAiClasses;

    // The gauge and flag tables are spelt as the HUD and the flag operators
    // match them.
    const list gauges = texts_of(tree->getListing(SEXP_ARG_BUILTIN_HUD_GAUGE, -1, 0));
    // A fatal check, since the lines after it index into the list and take its last entry. The
    // sizes of the other lists below are checked first for the same reason.
    ASSERT_EQ(gauges.size(), 39u);
    // The odd spelling is part of the table. Correcting it would break the match with the gauge's
    // name.
    EXPECT_EQ(gauges[23], "TARGER_MINI_ICON");
    EXPECT_EQ(gauges.back(), "LAG GUAGE");
    const list builtin = texts_of(tree->getListing(SEXP_ARG_HUD_GAUGE, -1, 0));
    ASSERT_EQ(builtin.size(), 50u);
    EXPECT_EQ(builtin.front(), "Messages");
    EXPECT_EQ(builtin.back(), "Ets retail");
    const list flags = texts_of(tree->getListing(SEXP_ARG_SHIP_FLAG, -1, 0));
    ASSERT_EQ(flags.size(), 31u);
    EXPECT_EQ(flags[9], "collides");
    EXPECT_EQ(flags[10], "vaporize");
    EXPECT_EQ(flags.back(), "free-afterburner-use");

    // The sixteen squad orders, in table order.
    for (int i = 0; i < NUM_COMM_ORDER_ITEMS; ++i) {
        Comm_orders[i].name = "Order " + std::to_string(i);
    }
    const list orders = texts_of(tree->getListing(SEXP_ARG_AI_ORDER, -1, 0));
    // Reset as soon as the list has been copied into strings, ahead of the assertion that could
    // leave the test.
    for (comm_order& order : Comm_orders) {
        order = comm_order();
    }
    ASSERT_EQ(orders.size(), 16u);
    EXPECT_EQ(orders.front(), "Order 0");
    EXPECT_EQ(orders.back(), "Order 15");

    // Post-processing effects come before the light shafts.
    Post_processing_manager = std::make_unique<post_processing_manager>();
    Post_processing_manager->effects.resize(1);
    Post_processing_manager->effects[0].name = "bloom";
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_POST_EFFECT, -1, 0)), (list{"bloom", "lightshafts"}));
}

TEST_F(SexpTreeListing, NebulaStormsPoofsAndPatterns)
{
    Storm_types.resize(2);
    std::strcpy(Storm_types[0].name, "s_light");
    std::strcpy(Storm_types[1].name, "s_heavy");
    // Just the counts are saved: they decide how many of the names are in use.
    const int savedPoofs = Neb2_poof_count;
    const int savedBitmaps = Neb2_bitmap_count;
    Neb2_poof_count = 6;
    for (int i = 0; i < 6; ++i) {
        std::snprintf(Neb2_poof_filenames[i], NEB2_NAME_LENGTH, "poof0%d", i + 1);
    }
    Neb2_bitmap_count = 3;
    std::strcpy(Neb2_bitmap_filenames[0], "neb01");
    // An unused slot between two used ones. The pattern list has to skip it and go on, not stop
    // there or show an empty choice.
    Neb2_bitmap_filenames[1][0] = '\0';
    std::strcpy(Neb2_bitmap_filenames[2], "neb02");

    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_NEBULA_STORM_TYPE, -1, 0)), (list{"<none>", "s_light", "s_heavy"}));
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_NEBULA_POOF, -1, 0)),
        (list{"poof01", "poof02", "poof03", "poof04", "poof05", "poof06"}));
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_NEBULA_PATTERN, -1, 0)), (list{"<none>", "neb01", "neb02"}));

    Storm_types.clear();
    Neb2_poof_count = savedPoofs;
    Neb2_bitmap_count = savedBitmaps;
}

TEST_F(SexpTreeListing, KindsWithoutAListAreTraps)
{
    // EXPECT_EXIT runs the call in a child process, so the trap ends that process and the loop can
    // go on with the next kind. The empty pattern accepts any output. The cast gives the braces a
    // single element type, without which the loop would not compile.
    for (int kind : {0, static_cast<int>(SEXP_ARG_TEXT_52), 91, -3}) {
        EXPECT_EXIT(tree->getListing(kind, -1, 0), ::testing::KilledBySignal(SIGTRAP), "") << kind;
    }
}

TEST_F(SexpTreeListing, WithoutWingsOnlyShips)
{
    add_ship("Alpha 1");
    // A list without entries is a valid answer here and no trap, since the kind is known and just
    // the table is empty.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_WING, -1, 0)), list{});
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP_WING, -1, 0)), list{"Alpha 1"});
}

TEST_F(SexpTreeListing, SubsystemsOfTheShipTheOperatorNames)
{
    const int alpha = add_ship("Alpha 1");
    // "Engine" has the awacs flag, "Turret01" rotates and "Turret02" does neither, so each filter
    // below has one subsystem to keep and two to drop.
    add_subsystem(alpha, "Engine", SUBSYSTEM_ENGINE, false, true);
    add_subsystem(alpha, "Turret01", SUBSYSTEM_TURRET, true, false);
    add_subsystem(alpha, "Turret02", SUBSYSTEM_TURRET, false, false);
    add_ship("Beta 1");

    // The operator decides which argument names the ship and which extra entries follow the
    // subsystems: set-armor-type adds "Hull" and "Shields", repair-subsystem "Hull" and "Simulated
    // Hull", set-cargo none. Group and type entries appear once per type, so two turrets give a
    // single "<all turrets>". A name that fits no ship, such as "Alpah 1", gives an empty list.
    const struct {
        const char* formula;
        int kind;
        int argnum;
        list texts;
    } cases[] = {
        {"( set-armor-type \"Alpha 1\" ( true ) \"Light\" \"Engine\" )",
         SEXP_ARG_SUBSYSTEM,
         3,
         {"Engine", "Turret01", "Turret02", "Hull", "Shields"}},
        {"( repair-subsystem \"Alpha 1\" \"Engine\" )",
         SEXP_ARG_SUBSYSTEM,
         1,
         {"Engine", "Turret01", "Turret02", "Hull", "Simulated Hull"}},
        {"( set-cargo \"Fuel\" \"Alpha 1\" \"Engine\" )", SEXP_ARG_SUBSYSTEM, 2, {"Engine", "Turret01", "Turret02"}},
        // The ship is the second argument: "Beta 1" has no subsystems.
        {"( set-cargo \"Alpha 1\" \"Beta 1\" )", SEXP_ARG_SUBSYSTEM, 2, {}},
        {"( repair-subsystem \"Alpah 1\" \"Engine\" )", SEXP_ARG_SUBSYSTEM, 1, {}},
        {"( set-cargo \"Fuel\" \"Alpha 1\" \"Engine\" )", SEXP_ARG_AWACS_SUBSYSTEM, 2, {"Engine"}},
        {"( set-cargo \"Fuel\" \"Alpha 1\" \"Engine\" )", SEXP_ARG_ROTATING_SUBSYSTEM, 2, {"Turret01"}},
        {"( set-cargo \"Fuel\" \"Alpha 1\" \"Engine\" )",
         SEXP_ARG_SUBSYSTEM_OR_GROUP,
         2,
         {"<all engines>", "<all turrets>", "Engine", "Turret01", "Turret02"}},
        {"( repair-subsystem \"Alpha 1\" \"Engine\" )",
         SEXP_ARG_SUBSYSTEM_OR_NONE,
         1,
         {"<none>", "Engine", "Turret01", "Turret02", "Hull", "Simulated Hull"}},
        {"( repair-subsystem \"Alpha 1\" \"Engine\" )", SEXP_ARG_SUBSYSTEM_TYPE, 1, {"Engines", "Turrets"}},
        {"( repair-subsystem \"Beta 1\" \"Engine\" )", SEXP_ARG_SUBSYSTEM_TYPE, 1, {"None"}},
        {"( repair-subsystem \"Nobody\" \"Engine\" )", SEXP_ARG_AI_GOAL, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listing_in(c.formula, c.kind, c.argnum), c.texts) << c.formula << " " << c.kind;
    }
}

TEST_F(SexpTreeListing, ShipsForDockingAndSubsystemScanning)
{
    Ship_info.resize(2);
    Ship_info[1].flags.set(Ship::Class_Flags::Capital);
    add_ship("Fighter", OBJ_SHIP, 0);
    add_ship("Toggled fighter", OBJ_SHIP, 0);
    add_ship("Cruiser", OBJ_SHIP, 1);
    add_ship("Toggled cruiser", OBJ_SHIP, 1);
    // Ships are numbered in the order they were added, so 1 and 3 are the two named "Toggled".
    Ships[1].flags.set(Ship::Ship_Flags::Toggle_subsystem_scanning);
    Ships[3].flags.set(Ship::Ship_Flags::Toggle_subsystem_scanning);

    // The flag reverses what the class gives: capital ships can be scanned by default and others
    // can't. A toggled fighter is therefore in the list, and a toggled cruiser is out.
    EXPECT_EQ(listing_in("( cap-subsys-cargo-known-delay 1 \"Cruiser\" \"Engine\" )", SEXP_ARG_SHIP, 1),
              (list{"Toggled fighter", "Cruiser"}));

    const int root = read("( add-ship-goal \"Fighter\" ( ai-dock \"Cruiser\" \"a\" \"b\" 50 ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    // ai-dock is the second argument of add-ship-goal. Its own node is handed to getListing, so
    // the ship has to be found from the operator around it.
    const int dock = tree->node(tree->node(0).child).next;
    // "Fighter" is missing because it is the ship that receives the goal and can't dock with
    // itself. The scanning flags play no part in this list.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP, dock, 0)),
              (list{"Toggled fighter", "Cruiser", "Toggled cruiser"}));
    // Ships without models have no docking points.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_DOCKER_POINT, dock, 1)), list{});
}

TEST_F(SexpTreeListing, AiGoalsForAShipAWingOrTheArgument)
{
    // The ship's type allows attacking anything and leaving, nothing else.
    Ship_types.resize(1);
    // The goals are found from the ship by way of its class and the ship_type_index of that class,
    // so all three tables have to be filled and linked.
    Ship_types[0].valid_goals = AI_GOAL_CHASE_ANY | AI_GOAL_WARP;
    Ship_info.resize(1);
    Ship_info[0].ship_type_index = 0;
    add_ship("Alpha 1", OBJ_SHIP, 0);
    const list goals = listing_in("( add-ship-goal \"Alpha 1\" ( ai-chase-any 50 ) )", SEXP_ARG_AI_GOAL, 1);
    ASSERT_FALSE(goals.empty());
    EXPECT_NE(std::find(goals.begin(), goals.end(), "ai-chase-any"), goals.end());
    EXPECT_NE(std::find(goals.begin(), goals.end(), "ai-warp-out"), goals.end());
    // The list must also leave out what the type does not allow; finding the two allowed goals
    // alone would not show that a filter is at work.
    EXPECT_EQ(std::find(goals.begin(), goals.end(), "ai-chase"), goals.end());
    EXPECT_EQ(std::find(goals.begin(), goals.end(), "ai-dock"), goals.end());
    EXPECT_EQ(listing_in("( add-ship-goal \"Alpah 1\" ( ai-chase-any 50 ) )", SEXP_ARG_AI_GOAL, 1), list{});
    // "<argument>" stands for a ship that is not known while editing, so no type can narrow the
    // list and goals such as "ai-chase" appear again. A misspelt name, in contrast, gives nothing.
    const list all = listing_in("( add-ship-goal \"<argument>\" ( ai-chase-any 50 ) )", SEXP_ARG_AI_GOAL, 1);
    EXPECT_GT(all.size(), goals.size());
    EXPECT_NE(std::find(all.begin(), all.end(), "ai-chase"), all.end());
    for (const std::string& goal : all) {
        // Even the unfiltered list may hold just operators that return an AI goal.
        EXPECT_EQ(query_operator_return_type(op(goal.c_str())), SEXP_RET_AI_GOAL) << goal;
    }
}

} // namespace
} // namespace sexp_tree_test
