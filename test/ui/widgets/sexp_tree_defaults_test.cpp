// Choice entries, the lists of choices, argument availability and the default
// arguments of new operators.
#include "sexp_tree_fixture.h"

#include "io/controlsconfig.h"
#include "io/key.h"
#include "sexp/sexp_operator_types.h"

#include <algorithm>
#include <functional>

namespace sexp_tree_test {
namespace {

using mvo::kest::sexp_choice_item;

// Fixture for questions about defaults and choice lists. The helpers read the mission tables as
// each test has filled them, so tables must be set up before a formula is added or a default is
// asked for.
class SexpTreeDefaults : public SexpTreeTest {
protected:
    // Adds the operator as a new formula with its default arguments.
    int add_formula(const char* name)
    {
        // With no node current there is nothing to add under, so the operator starts a formula of
        // its own. The false asks for an addition rather than a replacement, and the new operator
        // is expected to be current afterwards, which is how its node is returned.
        tree->selectNode(-1);
        tree->applyOperatorChoice(op(name), false);
        return tree->currentNode();
    }

    // The types in argument order, found by following the sibling links from the first child until
    // -1. An operator without arguments gives an empty vector.
    std::vector<int> argument_types(int node) const
    {
        std::vector<int> types;
        for (int i = tree->node(node).child; i != -1; i = tree->node(i).next) {
            types.push_back(tree->node(i).type);
        }
        return types;
    }

    // Names count from 0 on each call, so "Sound 7" stands at index 7 only when the table was
    // empty before.
    static void add_sounds(int count)
    {
        for (int i = 0; i < count; ++i) {
            game_snd sound;
            sound.name = "Sound " + std::to_string(i);
            Snds.push_back(sound);
        }
    }

    // The first operator with the argument kind at a position (a required one
    // when there is such an operator), and that position; -1 when none.
    static int operator_taking(int kind, int* position = nullptr)
    {
        // The first pass looks only at required positions, the second at all positions up to a cap
        // of 16, which keeps operators with a very high argument limit from stretching the search.
        // When nothing is found, position keeps the caller's value.
        for (bool required : {true, false}) {
            for (std::size_t i = 0; i < Operators.size(); ++i) {
                const int positions = required ? Operators[i].min_args : std::min(Operators[i].max_args, 16);
                for (int j = 0; j < positions; ++j) {
                    if (query_operator_argument_type(static_cast<int>(i), j) == kind) {
                        if (position != nullptr) {
                            *position = j;
                        }
                        return static_cast<int>(i);
                    }
                }
            }
        }
        return -1;
    }

    // Asks for the default at a position counted from 0 and expects the call to succeed. Only the
    // operator and position are passed, so a test that cares about the place in the formula
    // selects a node first.
    std::string default_of(int op_index, int argnum, int* type = nullptr)
    {
        sexp_choice_item item;
        EXPECT_EQ(tree->defaultValue(item, op_index, argnum), 0);
        if (type != nullptr) {
            *type = item.type;
        }
        return item.text;
    }
};

TEST_F(SexpTreeDefaults, ExplosionEffectGetsItsDocumentedDefaults)
{
    // Eight sounds make index 7 the last valid one; that entry supplies the sound default of this
    // operator. Renaming it shows that the text comes from the table and is not fixed.
    add_sounds(8);
    Snds[7].name = "Explosion 7";
    std::strcpy(Fireball_classes[0].unique_id, "Medium Explosion");
    Num_fireball_types = 2;

    const int node = add_formula("explosion-effect");
    // Positions 0 to 8 are fixed numbers, position 9 is the unique id of fireball type 0 and
    // position 10 the name of sound 7.
    EXPECT_EQ(arguments(node), (std::vector<std::string>{"0", "0", "0", "10", "10", "100", "10", "100", "0",
                                                           "Medium Explosion", "Explosion 7"}));
    const std::vector<int> types = argument_types(node);
    EXPECT_EQ(types[0], 0x1020);
    EXPECT_EQ(types[8], 0x1020);
    EXPECT_EQ(types[9], 0x1040);
    EXPECT_EQ(types[10], 0x1040);
    // Only the eleven required arguments are created. The optional positions from 11 on have
    // defaults too, but those are used only when asked for.
    EXPECT_EQ(tree->node(node).handle->childCount(), 11);
    EXPECT_EQ(tree->node(node).flags, mvo::kest::OPERAND);

    // Optional positions past the required ones.
    EXPECT_EQ(default_of(op("explosion-effect"), 11), "300");
    EXPECT_EQ(default_of(op("explosion-effect"), 12), "10");
    EXPECT_EQ(default_of(op("explosion-effect"), 13), "0");
}

TEST_F(SexpTreeDefaults, SoundAndFireballDefaultsFollowWhatTheTablesHold)
{
    const int explosion = op("explosion-effect");
    const int warp = op("warp-effect");
    int type = 0;

    // A fireball type without unique id gives its number; a sound named by a
    // number stays a number.
    Num_fireball_types = 2;
    // Indices 0 to 70 are needed, because the warp effect takes its two sounds from entries 69 and
    // 70.
    add_sounds(71);
    Snds[7].name = "12";
    Snds[69].name = "Warp in";
    Snds[70].name = "Warp out";
    EXPECT_EQ(default_of(explosion, 9, &type), "0");
    EXPECT_EQ(type, 0x1020);
    // The warp effect defaults to fireball type 1 where the explosion uses type 0. Without a
    // unique id the index itself becomes the text, and the type is that of a number.
    EXPECT_EQ(default_of(warp, 10, &type), "1");
    EXPECT_EQ(type, 0x1020);
    EXPECT_EQ(default_of(explosion, 10, &type), "12");
    EXPECT_EQ(type, 0x1020);
    EXPECT_EQ(default_of(warp, 8), "Warp in");
    EXPECT_EQ(default_of(warp, 9), "Warp out");
    // Once type 1 has an id, the same position gives the name and its type changes from 0x1020 to
    // 0x1040.
    std::strcpy(Fireball_classes[1].unique_id, "Warp Effect");
    EXPECT_EQ(default_of(warp, 10, &type), "Warp Effect");
    EXPECT_EQ(type, 0x1040);

    // Tables shorter than the fixed entries are never read past their end:
    // the defaults come from the lists, as for other operators.
    Snds.resize(8);
    // Entry 69 is gone after the cut to eight sounds, so the first entry of the sound list is
    // used. Entry 7 is still there, so the explosion keeps its own default.
    EXPECT_EQ(default_of(warp, 8), "<none>");
    EXPECT_EQ(default_of(explosion, 10), "12");
    Snds.clear();
    Num_fireball_types = 0;
    EXPECT_EQ(default_of(explosion, 10), "<none>");
    // With no fireball types the list is empty as well, and only this marker text is left to
    // return.
    EXPECT_EQ(default_of(explosion, 9), "<new default required!>");
    std::strcpy(Fireball_classes[0].unique_id, "Medium Explosion");
    Num_fireball_types = 1;
    // Index 1 is out of range with a single type, so the default falls back to the list, whose
    // first entry is type 0.
    EXPECT_EQ(default_of(warp, 10), "Medium Explosion");
}

TEST_F(SexpTreeDefaults, AiGoalPriorityAndShipPlaceholder)
{
    int node = add_formula("ai-chase");
    // Without a ship the placeholder still fills the position with the type of a name, so the new
    // operator has both its arguments.
    EXPECT_EQ(arguments(node), (std::vector<std::string>{"<name of ship here>", "89"}));
    EXPECT_EQ(argument_types(node), (std::vector<int>{0x1040, 0x1020}));

    add_ship("Alpha 1");
    node = add_formula("ai-chase");
    EXPECT_EQ(arguments(node), (std::vector<std::string>{"Alpha 1", "89"}));
}

TEST_F(SexpTreeDefaults, ModifyVariableFollowsTheFirstVariableOffered)
{
    // The value comes first and the name second. The tree shows such a variable as Name(Alpha),
    // name first and value in parentheses.
    ASSERT_EQ(sexp_add_variable("Alpha", "Name", SEXP_VARIABLE_STRING), 0);
    ASSERT_EQ(sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER), 1);
    int node = add_formula("modify-variable");
    // The second argument depends on the first: a string variable gets any data with type 0x1040,
    // a number variable gets 0 with type 0x1020. The reference itself has that same type plus
    // 0x80, giving 0x10C0 or 0x10A0.
    EXPECT_EQ(arguments(node), (std::vector<std::string>{"Name(Alpha)", "<any data>"}));
    EXPECT_EQ(argument_types(node), (std::vector<int>{0x10C0, 0x1040}));
    const int reference = tree->node(node).child;
    // A variable reference carries neither the operand nor the editable flag, so its label cannot
    // be typed over.
    EXPECT_EQ(tree->node(reference).flags, 0);
    EXPECT_FALSE(tree->node(reference).handle->flags() & Qt::ItemIsEditable);

    // The variables are cleared so that Count takes index 0 and becomes the first one offered.
    sexp_variables_reset();
    ASSERT_EQ(sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER), 0);
    node = add_formula("modify-variable");
    EXPECT_EQ(arguments(node), (std::vector<std::string>{"Count(3)", "0"}));
    EXPECT_EQ(argument_types(node), (std::vector<int>{0x10A0, 0x1020}));
    EXPECT_EQ(tree->modifiedVariableKind(node), SEXP_ARG_NUMBER);
}

// The first argument may be an index or name a variable. Index 1 is Count, a number, with or
// without a plus sign; the lower case "count" finds it too, so names match regardless of case.
TEST_F(SexpTreeDefaults, VariableKindOfSetVariableByIndex)
{
    ASSERT_EQ(sexp_add_variable("Alpha", "Name", SEXP_VARIABLE_STRING), 0);
    ASSERT_EQ(sexp_add_variable("3", "Count", SEXP_VARIABLE_NUMBER), 1);
    const struct {
        const char* first;
        int kind;
    } cases[] = {{"0", SEXP_ARG_ANY_VALUE}, {"1", SEXP_ARG_NUMBER}, {"+1", SEXP_ARG_NUMBER},
                 {"Name(Alpha)", SEXP_ARG_ANY_VALUE}, {"count", SEXP_ARG_NUMBER}};
    for (const auto& c : cases) {
        tree->resetTree("set-variable-by-index");
        tree->selectNode(0);
        // Every text is added with the number type, even the names, so the kind has to be worked
        // out from the text.
        tree->addData(c.first, 0x1020);
        EXPECT_EQ(tree->modifiedVariableKind(0), c.kind) << c.first;
    }
}

TEST_F(SexpTreeDefaults, WingArgumentWithoutWings)
{
    const int wing_op = operator_taking(SEXP_ARG_WING);
    ASSERT_GE(wing_op, 0);
    EXPECT_FALSE(tree->argumentDataAvailable(wing_op, 0));
    // One required argument without data is enough to make the whole operator unavailable.
    EXPECT_FALSE(tree->operatorDataAvailable(wing_op));
    EXPECT_EQ(default_of(wing_op, 0), "<name of wing here>");

    add_wing("Alpha");
    EXPECT_TRUE(tree->argumentDataAvailable(wing_op, 0));
    EXPECT_EQ(default_of(wing_op, 0), "Alpha");
}

TEST_F(SexpTreeDefaults, ArgumentPlaceholderLeadsListsInsideLaterArgumentsOfWhenArgument)
{
    const int root = read("( when-argument ( any-of \"a\" ) ( true ) ( self-destruct \"x\" ) )");
    ASSERT_GE(root, 0);
    tree->loadFormula(root, "true");
    // The root's arguments are any-of, true and self-destruct, so two steps along the sibling
    // links lead from the first to the third.
    const int any_of = tree->node(0).child;
    const int destruct = tree->node(tree->node(any_of).next).next;

    // Only the placeholder: the default falls back to the kind's placeholder.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP, destruct, 0)), (std::vector<std::string>{"<argument>"}));
    // Makes the self-destruct call current, so that the default is asked for from inside a later
    // argument of when-argument.
    tree->selectNode(destruct);
    EXPECT_EQ(default_of(op("self-destruct"), 1), "<name of ship here>");

    add_ship("Alpha 1");
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP, destruct, 0)),
              (std::vector<std::string>{"<argument>", "Alpha 1"}));
    // The placeholder leads the list but is not taken as the default; the first real ship is.
    EXPECT_EQ(default_of(op("self-destruct"), 1), "Alpha 1");
    // The first argument supplies the values, so the placeholder is not offered inside it.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP, any_of, 0)), (std::vector<std::string>{"Alpha 1"}));

    // Never before numbers, actions or operators of a number kind.
    for (int kind : {SEXP_ARG_NUMBER, SEXP_ARG_POSITIVE, SEXP_ARG_ACTION}) {
        const std::vector<std::string> texts = texts_of(tree->getListing(kind, destruct, 0));
        ASSERT_FALSE(texts.empty()) << kind;
        EXPECT_NE(texts.front(), "<argument>") << kind;
    }
}

TEST_F(SexpTreeDefaults, ListsOfTheMissionsObjectsAndFixedTexts)
{
    add_team("Friendly");
    add_team("Hostile");
    add_ship("Alpha 1");
    add_ship("Player Start", OBJ_START);
    add_wing("Beta");
    // A wing slot with a name but no waves counts as unused and must stay out of every wing list
    // below.
    Wings[5].wave_count = 0;
    std::strcpy(Wings[5].name, "Unused");
    waypoint_list path("Path");
    vec3d origin{};
    // Two points are added because points are listed singly, as path name and number counted from
    // 1, while the path kind lists the name once.
    path.get_waypoints().emplace_back(&origin, nullptr);
    path.get_waypoints().emplace_back(&origin, nullptr);
    Mission_waypoint_lists.push_back(path);
    ASSERT_GE(sexp_add_variable("1", "Score", SEXP_VARIABLE_NUMBER), 0);

    using list = std::vector<std::string>;
    const struct {
        int kind;
        list texts;
    } cases[] = {
        {SEXP_ARG_SHIP, {"Alpha 1", "Player Start"}},
        {SEXP_ARG_SHIP_NOT_PLAYER, {"Alpha 1"}},
        {SEXP_ARG_WING, {"Beta"}},
        {SEXP_ARG_POINT, {"Path:1", "Path:2"}},
        {SEXP_ARG_WAYPOINT_PATH, {"Path"}},
        {SEXP_ARG_TEAM, {"Friendly", "Hostile"}},
        {SEXP_ARG_SHIP_WING_TEAM, {"Friendly", "Hostile", "Alpha 1", "Player Start", "Beta"}},
        {SEXP_ARG_SHIP_WING_ANY_TEAM_POINT,
         {"<any friendly>", "<any hostile>", "Alpha 1", "Player Start", "Beta", "Path:1", "Path:2"}},
        {SEXP_ARG_SHIP_WING_POINT_OR_NONE, {"<none>", "Alpha 1", "Player Start", "Beta", "Path:1", "Path:2"}},
        {SEXP_ARG_ARRIVAL_ANCHOR,
         {"<any friendly>", "<any hostile>", "<any friendly player>", "<any hostile player>", "Alpha 1",
          "Player Start"}},
        {SEXP_ARG_ORDER_RECIPIENT, {"<all fighters>", "Alpha 1", "Player Start", "Beta"}},
        {SEXP_ARG_MESSAGE_SENDER, {"#Command", "<any wingman>", "<none>", "Alpha 1", "Player Start"}},
        {SEXP_ARG_VARIABLE_NAME, {"Score"}},
        {SEXP_ARG_PRIORITY, {"High", "Normal", "Low"}},
        {SEXP_ARG_DEPARTURE_LOCATION, {"Hyperspace", "Docking Bay"}},
        {SEXP_ARG_AUDIO_VOLUME_OPTION, {"Music", "Voice", "Effects"}},
        {SEXP_ARG_STRING, {"<any string>"}},
        {SEXP_ARG_NONE, {}},
        {SEXP_ARG_ANY_VALUE, {}},
    };
    // The parent of -1 stands for no place in a formula, so these lists depend on the mission
    // alone. The combined kinds keep a fixed order: special entries or teams, then ships, wings
    // and waypoints.
    for (const auto& c : cases) {
        EXPECT_EQ(texts_of(tree->getListing(c.kind, -1, 0)), c.texts) << c.kind;
    }

    // Operators by return kind, in table order.
    sexp_choice_item* actions = tree->getListing(SEXP_ARG_ACTION, -1, 0);
    ASSERT_NE(actions, nullptr);
    // The op of an entry is an index into the operator table, not an operator code, which is why
    // it can index Operators directly.
    for (auto* entry = actions; entry != nullptr; entry = entry->next) {
        EXPECT_EQ(entry->type, 0x1010);
        EXPECT_EQ(query_operator_return_type(entry->op), SEXP_RET_NONE) << entry->text;
        EXPECT_EQ(Operators[entry->op].name, entry->text);
    }
    // This list is walked by hand, so the test has to free it.
    sexp_choice_item::freeList(actions);

    // The previous-goal operators take only the two truth values.
    const int previous = read("( is-previous-goal-true \"m\" \"g\" ( true ) )");
    tree->loadFormula(previous, "true");
    // Argument 2, counted from 0, is the truth value after the mission and goal names. Other
    // operators with a truth argument are not limited this way.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_BOOL, 0, 2)), (list{"true", "false"}));
}

TEST_F(SexpTreeDefaults, KeysOfTheEnabledControlsAreListed)
{
    control_defaults_build();
    std::vector<std::string> keys = texts_of(tree->getListing(SEXP_ARG_KEY, -1, 0));
    // 124 actions: the 14 disabled ones and the 5 without a default key give
    // no key.
    ASSERT_EQ(keys.size(), 105u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3),
              (std::vector<std::string>{"T", "Shift-T", "H"}));
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Alt-Shift-E"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "Alt-A"), keys.end()); // the autopilot starts disabled

    // The action gets a valid key and is disabled, which shows that the disabled state alone keeps
    // a key off the list. With the next change both Shift-T and H disappear, leaving Shift-H
    // second.
    Control_actions[TARGET_PREV].key = KEY_F2;
    Control_actions[TARGET_PREV].disabled = true;
    Control_actions[TARGET_NEXT_CLOSEST_HOSTILE].key = -1; // a button alone gives no key
    keys = texts_of(tree->getListing(SEXP_ARG_KEY, -1, 0));
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 2),
              (std::vector<std::string>{"T", "Shift-H"}));
    // The control table is global, so the defaults are built again to keep these changes from
    // later tests.
    control_defaults_build();
}

TEST_F(SexpTreeDefaults, CargoBuoysAndSentriesSendNoMessages)
{
    const struct {
        Ship::Class_Flags flag;
        const char* name;
    } silent[] = {{Ship::Class_Flags::Cargo, "Crate"},
                  {Ship::Class_Flags::Navbuoy, "Buoy"},
                  {Ship::Class_Flags::Sentrygun, "Sentry"}};
    // Class 0 has no flags and serves the ordinary ship and the player start. Each silent ship
    // gets a class of its own, whose index is the table's new size less one.
    Ship_info.emplace_back();
    add_ship("Alpha 1", OBJ_SHIP, 0);
    for (const auto& s : silent) {
        Ship_info.emplace_back();
        Ship_info.back().flags.set(s.flag);
        add_ship(s.name, OBJ_SHIP, static_cast<int>(Ship_info.size()) - 1);
    }
    add_ship("Start", OBJ_START, 0);
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_MESSAGE_SENDER, -1, 0)),
              (std::vector<std::string>{"#Command", "<any wingman>", "<none>", "Alpha 1", "Start"}));
    // The same ships remain available as plain ship arguments; only the sender list leaves them
    // out.
    EXPECT_EQ(texts_of(tree->getListing(SEXP_ARG_SHIP, -1, 0)),
              (std::vector<std::string>{"Alpha 1", "Crate", "Buoy", "Sentry", "Start"}));
}

TEST_F(SexpTreeDefaults, AvailabilityAsksTheMissionAndTheHost)
{
    const struct {
        int kind;
        std::function<void()> supply;
    } cases[] = {
        {SEXP_ARG_SHIP, [] { add_ship("Start", OBJ_START); }},
        {SEXP_ARG_ORDER_RECIPIENT, [] { add_ship("Alpha 1"); }},
        {SEXP_ARG_WAYPOINT_PATH, [] { Mission_waypoint_lists.emplace_back("Path"); }},
        {SEXP_ARG_MESSAGE, [] { add_message("Hello", "Hi."); }},
        {SEXP_ARG_MISSION_NAME, [] { std::strcpy(The_mission.name, "Patrol"); }},
        {SEXP_ARG_VARIABLE_NAME, [] { sexp_add_variable("0", "v", SEXP_VARIABLE_NUMBER); }},
        {SEXP_ARG_SSM_CLASS, [] { Ssm_strike_types.emplace_back(); }},
        {SEXP_ARG_PERSONA, [] { Personas.emplace_back(); Num_personas = 1; }},
        {SEXP_ARG_MISSION_MOOD, [] { Builtin_moods.push_back("Default"); }},
    };
    // What a case supplies stays for the following ones, so order matters: the player start from
    // the first case is present when the order recipient is tested, and must not be enough for it.
    for (const auto& c : cases) {
        int position = 0;
        const int taker = operator_taking(c.kind, &position);
        ASSERT_GE(taker, 0) << c.kind;
        EXPECT_FALSE(tree->argumentDataAvailable(taker, position)) << Operators[taker].name;
        // Missing data blocks the operator only at a required position. With two required
        // arguments, for example, a lack at position 2 is at an optional one and the operator
        // stays available.
        EXPECT_EQ(tree->operatorDataAvailable(taker), position >= Operators[taker].min_args) << Operators[taker].name;
        c.supply();
        EXPECT_TRUE(tree->argumentDataAvailable(taker, position)) << Operators[taker].name;
    }
    // A ship kind without a ship object: player starts count only where the
    // kind allows them.
    clear_mission_tables();
    add_ship("Start", OBJ_START);
    int position = 0;
    const int present_ship_op = operator_taking(SEXP_ARG_ORDER_RECIPIENT, &position);
    EXPECT_FALSE(tree->argumentDataAvailable(present_ship_op, position));

    // Goal names ask with the operator's code.
    EXPECT_TRUE(tree->argumentDataAvailable(op("is-previous-goal-true"), 1));
    // No goals exist here, yet the previous-goal operator accepts its goal argument while this one
    // does not.
    EXPECT_FALSE(tree->argumentDataAvailable(op("is-goal-true-delay"), 0));
    EXPECT_TRUE(tree->operatorDataAvailable(op("true")));
    // Position 1 is the priority, a number, which needs nothing from the mission.
    EXPECT_TRUE(tree->argumentDataAvailable(op("ai-chase"), 1));
}

TEST_F(SexpTreeDefaults, ChoiceEntries)
{
    sexp_choice_item head;
    // Both an operator code and a table index are accepted, and both end up stored as the index.
    // The head is only an anchor; the entries begin at its next.
    head.appendOperator(OP_TRUE); // a code
    head.appendOperator(op("false"));
    head.appendText("Alpha");
    head.appendTextCopy("Beta");
    sexp_choice_item* entry = head.next;
    EXPECT_EQ(entry->op, op("true"));
    EXPECT_EQ(entry->text, "true");
    EXPECT_EQ(entry->type, 0x1010);
    entry = entry->next;
    EXPECT_EQ(entry->text, "false");
    entry = entry->next;
    EXPECT_EQ(entry->op, -1);
    EXPECT_EQ(entry->type, 0x1040);
    EXPECT_EQ(entry->flags, 0);
    entry = entry->next;
    // Flag 1 marks an entry made from a copied text; the entry before it, added without a copy,
    // has 0.
    EXPECT_EQ(entry->flags, 1);
    EXPECT_EQ(entry->next, nullptr);
    // The head lives on the stack and must not be freed with the list, so freeing starts at the
    // entry after it, and the link is then cleared.
    sexp_choice_item::freeList(head.next);
    head.next = nullptr;

    sexp_choice_item number;
    // Fills this item itself instead of appending an entry behind it.
    number.setNumberCopy("42");
    EXPECT_EQ(number.type, 0x1020);
    EXPECT_EQ(number.flags, 1);
    EXPECT_EQ(number.op, -1);

    // A number kind reports no choice list even though getListing still returns entries for it.
    EXPECT_FALSE(sexp_tree::kindHasChoiceList(SEXP_ARG_NUMBER));
    EXPECT_FALSE(sexp_tree::kindHasChoiceList(SEXP_ARG_ARGUMENT_VALUE));
    EXPECT_TRUE(sexp_tree::kindHasChoiceList(SEXP_ARG_SHIP));
}

} // namespace
} // namespace sexp_tree_test
