/*
 * Checks the readers that take a parenthesised list at Mp and store its entries in a caller's
 * array, vector or flag set. The fixture replaces the lookup hooks with small tables, so a name in
 * a test text turns into a known index. A test loads its text from memory, runs one reader and
 * compares the returned count, the stored values, the position after the list and the reports.
 * Reports are merely logged by default; where a test wants a thrown report, it clears the switches
 * for that and opens an exception scope.
 */
#include "parse/parselo_lists.h"

#include "parse_fixture.h"

#include "math/vecmat.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <strings.h>

namespace {

using parse_testing::LogCapture;
using parse_testing::ParseTest;
using parse_testing::rest_of_line;

// Classes and mission data the readers look names up in.
const char* const Test_ship_classes[] = {"Fighter", "Bomber", "Cruiser"};
// The hooks below use bare indices into these arrays, Cruiser and Flak being 2 and Missile 1, so
// reordering the names changes what the tests mean.
const char* const Test_weapon_classes[] = {"Laser", "Missile", "Flak"};
const char* const Test_mission_ships[] = {"Alpha 1", "Alpha 2"};

// A value is held as text even for a number variable; turning it into a number is left to the
// reader under test.
struct TestVariable {
    const char* name;
    int type;
    const char* text;
};
const TestVariable Test_variables[] = {
    {"Wings", SEXP_VARIABLE_NUMBER, "-5"},
    {"Pair", SEXP_VARIABLE_NUMBER, "2"},
    {"ShipVar", SEXP_VARIABLE_STRING, "Bomber"},
};

int Test_unknown_loadout_classes = 0;
bool Test_multiplayer = false;

// Takes N from the array itself, so no length has to be passed along. Case is ignored, which is
// why "fighter" finds index 0; a name that is not in the array gives -1.
template <std::size_t N>
int index_in(const char* const (&names)[N], const char* name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (strcasecmp(names[i], name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Swaps in the test hooks before a test and puts the previous ones back after it. The base class
// does the same for Parse_services, so its SetUp() must run before that table is changed here.
class ListReaders : public ParseTest {
protected:
    void SetUp() override
    {
        ParseTest::SetUp();
        m_services = List_reader_services;
        // These are globals shared by the tests, so they are cleared here to keep one test's
        // result out of the next.
        Test_unknown_loadout_classes = 0;
        Test_multiplayer = false;

        Parse_services.ship_info_lookup = [](const char* name) { return index_in(Test_ship_classes, name); };
        // Variable names must match in case, unlike the class names above.
        Parse_services.get_index_sexp_variable_name = [](const char* name) {
            for (int i = 0; i < static_cast<int>(array_size(Test_variables)); ++i) {
                if (std::strcmp(Test_variables[i].name, name) == 0) {
                    return i;
                }
            }
            return -1;
        };
        // The index is used unchecked, so a reader must have got it from the name lookup and ruled
        // out -1 first.
        Parse_services.sexp_variable_type = [](int index) { return Test_variables[index].type; };
        Parse_services.sexp_variable_text = [](int index) { return Test_variables[index].text; };

        List_reader_services.ship_name_lookup = [](const char* name) { return index_in(Test_mission_ships, name); };
        // Cruisers are not for players.
        List_reader_services.ship_class_is_player_ship = [](int ship_class) { return ship_class != 2; };
        List_reader_services.weapon_class_count = [] { return static_cast<int>(array_size(Test_weapon_classes)); };
        List_reader_services.weapon_class_name = [](int weapon_class) { return Test_weapon_classes[weapon_class]; };
        // Flak is not for players; missiles spawn a lot.
        List_reader_services.weapon_class_player_allowed = [](int weapon_class) { return weapon_class != 2; };
        // 301 is the smallest total above the 300 named in the spawn warning, so Missile just
        // triggers it.
        List_reader_services.weapon_class_spawn_total = [](int weapon_class) { return weapon_class == 1 ? 301 : 0; };
        // The variable is read at the call, so a test may change the mode after SetUp() has run.
        List_reader_services.game_mode_multiplayer = [] { return Test_multiplayer; };
        List_reader_services.loadout_class_not_found = [](int) { ++Test_unknown_loadout_classes; };
        keep_going_past_reports();
    }

    void TearDown() override
    {
        List_reader_services = m_services;
        ParseTest::TearDown();
    }

private:
    // Separate from the base class's private member of the same name; the two hold different
    // service tables.
    list_reader_services m_services;
};

TEST_F(ListReaders, IntegerListCountsWhatDoesNotFit)
{
    use_text("( 1 2 3 ) next");
    int values[2] = {0, 0};
    LogCapture log;
    const int warnings = warning_count;
    // The result counts the entries found, not those stored: 3 for an array that received 2. A
    // caller has to compare it with its capacity before using it as a length.
    EXPECT_EQ(stuff_int_list(values, 2, RAW_INTEGER_TYPE), 3);
    const std::string text = log.text();
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    // The global counter runs on across tests, so a difference is checked and not its value.
    EXPECT_EQ(warning_count - warnings, 1);
    EXPECT_NE(text.find("Too many entries in integer list. Expected 2, found 3.\nList type was Untyped integer list"),
        std::string::npos)
        << text;
    EXPECT_EQ(rest_of_line(), " next");

    // Names are numbers here; a list that fits is quiet.
    use_text("(\"7\" -8)");
    // With the raw kind a quoted entry is converted as a number instead of being looked up.
    EXPECT_EQ(stuff_int_list(values, 2, RAW_INTEGER_TYPE), 2);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[1], -8);
    EXPECT_EQ(Parse_warning_count, 0);
}

TEST_F(ListReaders, IntegerListNamesByLookupKind)
{
    struct Case {
        const char* text;
        int kind;
        int count;
        std::vector<int> values;
        int warnings; // reports of any level: errors are warnings here
    };
    // In the first row "Bomber" gives 1, "Nope" is dropped together with 5 and 6, "fighter" gives
    // 0 and its 7 stays, which makes 1, 0, 7. The weapon and ship lists keep a place for an
    // unknown name, so their counts include it.
    const Case cases[] = {
        // Unknown ship classes are dropped silently, with the numbers after them.
        {"( \"Bomber\" \"Nope\" 5 6 \"fighter\" 7 )", SHIP_INFO_TYPE, 3, {1, 0, 7}, 0},
        {"( \"Missile\" \"Nope\" 3 \"Laser\" )", WEAPON_POOL_TYPE, 2, {1, 0}, 0},
        // Unknown weapons are stored as -1 with a warning, but not for an empty name.
        {"( \"Flak\" \"\" \"Nope\" )", WEAPON_LIST_TYPE, 3, {2, -1, -1}, 1},
        // Unknown mission ships are an error (a warning with -noparseerrors).
        {"( \"Alpha 2\" \"Beta 1\" 4 )", SHIP_TYPE, 3, {1, -1, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        use_text(c.text);
        int values[8];
        // 99 marks untouched slots; the check after the read shows that nothing was written behind
        // the counted values.
        std::fill(std::begin(values), std::end(values), 99);
        const int warnings = warning_count;
        // This has to be an assertion that ends the test, because the next line uses the count as
        // the length of the values.
        ASSERT_EQ(stuff_int_list(values, 8, c.kind), c.count);
        EXPECT_EQ(std::vector<int>(values, values + c.count), c.values);
        EXPECT_EQ(values[c.count], 99);
        EXPECT_EQ(warning_count - warnings, c.warnings);
    }
    EXPECT_STREQ(lookup_kind_name(SHIP_INFO_TYPE), "Ship Classes");

    // An unknown kind is a fatal error.
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    use_text("( \"12\" 13 )");
    int values[2];
    // The quoted entry needs a lookup, and 9 is no known kind. Asking for the name of an unknown
    // kind, as below, just returns a fallback text.
    EXPECT_THROW(stuff_int_list(values, 2, 9), os::dialogs::ErrorException);
    EXPECT_STREQ(lookup_kind_name(7), "Unknown lookup type, tell a coder!");
}

TEST_F(ListReaders, MissingParenthesesEndTheRead)
{
    int ints[4];
    float floats[4];
    bool bools[4];
    char strings[4][NAME_LENGTH];
    std::vector<std::string> vector_of_strings;
    std::vector<vec3d> vectors;
    int loadout[MAX_LOADOUT_LIST_INTS];

    struct Case {
        const char* message;
        const char* unclosed; // a list the text ends in
        // Wraps readers with different parameters in one callable; the lambdas write into the
        // buffers declared above, whose contents are not examined.
        std::function<void()> read;
    };
    const Case cases[] = {
        {"Reading integer list.  Found [x].", "( 1 2", [&] { stuff_int_list(ints, 4, RAW_INTEGER_TYPE); }},
        {"Reading loadout list.  Found [x].", "( \"Fighter\" 2",
            [&] { stuff_loadout_list(loadout, CAMPAIGN_LOADOUT_SHIP_LIST); }},
        {"Reading float list.  Found [x].", "( 1 2", [&] { read_float_list(floats, 4); }},
        {"Reading boolean list.  Found [x].", "( yes no", [&] { read_bool_list(bools, 4); }},
        {"Reading string list.  Found [x].", "( \"a\" \"b\"", [&] { read_string_array(strings, 4); }},
        {"Reading string list.  Found [x].", "( \"a\" \"b", [&] { read_string_vector(vector_of_strings); }},
        {"Reading vec3d list.  Found [x].", "( (1 2 3)", [&] { read_vector3_list(vectors); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Two texts per reader: one starts with "x" where "(" belongs, the other stops before its
        // ")". One of the string lists even stops inside a quoted name.
        for (const char* text : {"x 1 2 )", c.unclosed}) {
            use_text(text);
            LogCapture log;
            try {
                c.read();
                // Records the failure without leaving the function, so the remaining readers are
                // still tried.
                ADD_FAILURE() << "no exception for " << text;
            } catch (const parse::ParseException& e) {
                EXPECT_STREQ(e.what(), "Syntax error");
            }
            const std::string logged = log.text();
            // The exception says "Syntax error" in both cases, so the log is what tells a missing
            // opening from a missing end.
            if (text[0] == 'x') {
                EXPECT_NE(logged.find(std::string(c.message) + "  Expecting '('."), std::string::npos) << logged;
            } else {
                EXPECT_NE(logged.find("Reached the end of the text.  Expecting ')'."), std::string::npos) << logged;
            }
        }
    }

    // Without -noparseerrors the missing parenthesis is a fatal error.
    Cmdline_noparseerrors = false;
    // With both switches off the report itself is thrown, as an ErrorException, before the reader
    // gets to its own ParseException.
    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    use_text("1 2 3");
    EXPECT_THROW(stuff_int_list(ints, 4, RAW_INTEGER_TYPE), os::dialogs::ErrorException);
}

TEST_F(ListReaders, BooleanAndFloatListsWarnOnceAndConsumeTheRest)
{
    use_text("( yes no yes 1 ) after");
    // Start values are the opposite of the expected ones, so a slot that was never written would
    // fail the test.
    bool values[2] = {false, true};
    // Here the result is the number stored, 2 of the 4 entries, where the integer list would
    // return the number found.
    EXPECT_EQ(read_bool_list(values, 2), 2);
    EXPECT_TRUE(values[0]);
    EXPECT_FALSE(values[1]);
    EXPECT_EQ(Parse_warning_count, 1);
    EXPECT_EQ(rest_of_line(), " after");

    // A table's three-number field given four and five numbers.
    use_text("( 89, -45, 1, 2 ) after ( 1 2 3 4 5 )");
    float angles[3] = {};
    {
        LogCapture log;
        EXPECT_EQ(read_float_list(angles, 3), 3);
        EXPECT_NE(log.text().find("Float list has more than allowed arguments; max is 3. Arguments over max will be "
                                  "ignored."),
                  std::string::npos)
            << log.text();
    }
    EXPECT_FLOAT_EQ(angles[0], 89.0f);
    EXPECT_FLOAT_EQ(angles[1], -45.0f);
    EXPECT_FLOAT_EQ(angles[2], 1.0f);
    // One again, not two: loading a new text starts this count afresh.
    EXPECT_EQ(Parse_warning_count, 1);
    EXPECT_EQ(rest_of_line(), " after ( 1 2 3 4 5 )");
    // Steps over " after ", seven characters, to put Mp on the second opening parenthesis.
    Mp += 7;
    EXPECT_EQ(read_float_list(angles, 3), 3);
    // The second list adds one warning of its own, though both 4 and 5 were dropped.
    EXPECT_EQ(Parse_warning_count, 2);
    EXPECT_EQ(*Mp, '\0');

    // A comma after blanks separates; one written against the word is part of it.
    use_text("( true , false,  yes )");
    bool three[3] = {false, true, false};
    // The comma standing alone is skipped as a separator, so the list has three entries and not
    // four.
    EXPECT_EQ(read_bool_list(three, 3), 3);
    EXPECT_TRUE(three[0]);
    EXPECT_FALSE(three[1]); // "false," is no boolean word: false, with a warning
    EXPECT_TRUE(three[2]);
    EXPECT_EQ(Parse_warning_count, 1);
}

TEST_F(ListReaders, FloatStringAndVectorLists)
{
    use_text("( 1.5, -2 3e1 )");
    float floats[3] = {};
    // A comma directly after a number is no part of it, and exponents are understood: 3e1 is 30.
    EXPECT_EQ(read_float_list(floats, 3), 3);
    EXPECT_FLOAT_EQ(floats[0], 1.5f);
    EXPECT_FLOAT_EQ(floats[1], -2.0f);
    EXPECT_FLOAT_EQ(floats[2], 30.0f);

    use_text("( \"one\" \"a name that is much longer than thirty-one characters\" two\" \"three\" )");
    char strings[4][NAME_LENGTH];
    EXPECT_EQ(read_string_array(strings, 4), 4);
    EXPECT_STREQ(strings[0], "one");
    // Names in a fixed array are cut without a warning, here to 31 characters; the single warning
    // below comes from the missing quotation mark.
    EXPECT_STREQ(strings[1], "a name that is much longer than");
    EXPECT_STREQ(strings[2], "wo"); // the unquoted start is skipped all the same
    EXPECT_STREQ(strings[3], "three");
    EXPECT_EQ(Parse_warning_count, 1); // missing quotation marks

    // The old entry shows that the vector is replaced and not appended to: list[0] must be the new
    // name.
    std::vector<std::string> list = {"old"};
    use_text("( \"a name that is much longer than thirty-one characters\" \"\" )");
    EXPECT_EQ(read_string_vector(list), 2);
    // Strings in a vector are not cut to the name length, and an empty name counts as an entry.
    EXPECT_EQ(list[0], "a name that is much longer than thirty-one characters");
    EXPECT_EQ(list[1], "");

    std::vector<vec3d> vectors;
    use_text("( (1 2 3) ( 4, 5, 6 ) )");
    // Commas between the three numbers of a vector are optional.
    EXPECT_EQ(read_vector3_list(vectors), 2);
    EXPECT_FLOAT_EQ(vectors[1].y, 5.0f);
    EXPECT_FLOAT_EQ(vectors[0].z, 3.0f);
}

TEST_F(ListReaders, StringArrayPastItsCapacityWarnsAndDropsTheRest)
{
    keep_going_past_reports();
    char strings[2][NAME_LENGTH];
    bool overflow = false;

    use_text("( \"a\" \"b\" \"c\" \"d\" ) after");
    LogCapture log;
    // The third argument reports the loss, since a result of 2 looks the same as for a list that
    // just fits.
    EXPECT_EQ(read_string_array(strings, 2, &overflow), 2);
    EXPECT_TRUE(overflow);
    EXPECT_STREQ(strings[0], "a");
    EXPECT_STREQ(strings[1], "b");
    EXPECT_EQ(rest_of_line(), " after");
    EXPECT_EQ(Parse_warning_count, 1); // once, whatever the number dropped
    EXPECT_NE(log.text().find("max is 2. Arguments over max will be ignored."), std::string::npos);

    use_text("( \"a\" \"b\" )");
    EXPECT_EQ(read_string_array(strings, 2, &overflow), 2);
    // The flag is written on a good read as well, so the true from the list before does not
    // linger.
    EXPECT_FALSE(overflow);
    EXPECT_EQ(Parse_warning_count, 0);
}

enum class TestFlag {
    Alpha,
    Beta,
    Special,
    // Gives the flag set its size, and in the table below fills the flag column of a name that has
    // no flag any more.
    NUM_VALUES
};
using TestFlags = flagset<TestFlag, static_cast<std::size_t>(TestFlag::NUM_VALUES)>;

const flag_def_list<TestFlag> Test_flag_defs[] = {
    {"alpha", TestFlag::Alpha, true, false},
    {"beta", TestFlag::Beta, true, false},
    {"special", TestFlag::Special, true, true},
    {"retired", TestFlag::NUM_VALUES, false, false},
};

TEST_F(ListReaders, FlagNamesBecomeFlagBits)
{
    use_text("( \"ALPHA\" \"special\" \"retired\" \"unknown\" )");
    TestFlags flags;
    std::vector<std::string> unparsed;
    // All four names are counted. "ALPHA" matches without regard to case; "special" sets its bit
    // and is handed back as well, for the caller to deal with; "retired" is accepted without a bit
    // or a mention; "unknown" is just handed back.
    EXPECT_EQ(read_flag_list_into_set(flags, Test_flag_defs, array_size(Test_flag_defs), &unparsed), 4);
    EXPECT_TRUE(flags[TestFlag::Alpha]);
    EXPECT_FALSE(flags[TestFlag::Beta]);
    EXPECT_TRUE(flags[TestFlag::Special]);
    EXPECT_EQ(unparsed, (std::vector<std::string>{"special", "unknown"}));

    // Without a list for them, unknown names are simply ignored.
    use_text("( \"beta\" \"nothing\" )");
    TestFlags more;
    EXPECT_EQ(read_flag_list_into_set(more, Test_flag_defs, array_size(Test_flag_defs), nullptr), 2);
    EXPECT_TRUE(more[TestFlag::Beta]);

    const flag_name_bits old_style[] = {{"one", 1, 0}, {"two", 2, 0}, {"four", 4, 0}};
    use_text("( \"Two\" \"four\" \"eight\" )");
    // The bit set beforehand must survive: 0x100 with 2 for "Two" and 4 for "four" gives 0x106.
    // "eight" adds no bit but is counted.
    int bits = 0x100;
    EXPECT_EQ(read_flag_names(&bits, old_style, 3), 3);
    EXPECT_EQ(bits, 0x106);
}

TEST_F(ListReaders, ShipLoadoutSkipsUnusableClassesWithTheirCounts)
{
    // A count given by a variable runs to the end of its line, as in mission files.
    use_text("(\n\"Fighter\" 4\n\"Cruiser\" @Pair\n\"Ghost\" 3\n@ShipVar @Wings\n\"Bomber\" @Pair\n)");
    std::vector<int> values(MAX_LOADOUT_LIST_INTS, 99);
    LogCapture log;
    // An entry takes four numbers: class, index of the variable naming the class, count, index of
    // the variable giving the count, with -1 for no variable. Three of the five entries are kept,
    // which makes 12. "@ShipVar @Wings" becomes 1, 2, 0, 0: Bomber by variable 2, and -5 raised to
    // 0 by variable 0.
    EXPECT_EQ(stuff_loadout_list(values.data(), MISSION_LOADOUT_SHIP_LIST), 12);
    const std::string text = log.text();
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 13),
        (std::vector<int>{0, -1, 4, -1, /* ShipVar names the class, Wings is -5 */ 1, 2, 0, 0, 1, -1, 2, 1, 99}));
    // Just "Ghost" is reported through this hook; Cruiser is a known class that players may not
    // use.
    EXPECT_EQ(Test_unknown_loadout_classes, 1);
    EXPECT_NE(text.find("Ship type \"Cruiser\" found in loadout"), std::string::npos);
    EXPECT_NE(text.find("Invalid type \"Ghost\" found in loadout"), std::string::npos);
}

// An "@" without a name is an empty name at its line: a class skips its entry
// (the number after it is the entry's count), a count skips its entry and
// leaves the next line's entry for the list.
TEST_F(ListReaders, AnAtSignWithoutANameSkipsItsEntry)
{
    use_text("(\n\"Fighter\" 4\n@ 2\n\"Bomber\" @\n\"Fighter\" 1\n)");
    std::vector<int> values(MAX_LOADOUT_LIST_INTS, 99);
    LogCapture log;
    EXPECT_EQ(stuff_loadout_list(values.data(), MISSION_LOADOUT_SHIP_LIST), 8);
    const std::string text = log.text();
    // The two Fighter entries remain, with counts 4 and 1. Had the "@" after "Bomber" run on into
    // the next line, the last entry would be lost.
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 8), (std::vector<int>{0, -1, 4, -1, 0, -1, 1, -1}));
    for (int line : {3, 4}) {
        EXPECT_NE(text.find("(line " + std::to_string(line) +
                            "): Warning: The variable name after \"@\" is empty; the entry is skipped."),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(text.find("Invalid"), std::string::npos) << text;
}

TEST_F(ListReaders, WeaponLoadoutChecksPlayerWeaponsAndVariables)
{
    Test_multiplayer = true;
    use_text("( \"Missile\" 2 \"Flak\" 5\n\"Laser\" @Nope\n\"Laser\" @ShipVar\n)");
    int values[16];
    LogCapture log;
    const int warnings = warning_count;
    EXPECT_EQ(stuff_loadout_list(values, MISSION_LOADOUT_WEAPON_LIST), 12);
    const std::string text = log.text();
    // Flak is left out, but both Laser entries stay with count 0 and variable -1: a count variable
    // that is unknown or of the wrong type does not cost the entry, whereas a bare "@" does.
    EXPECT_EQ(std::vector<int>(values, values + 12), (std::vector<int>{1, -1, 2, -1, 0, -1, 0, -1, 0, -1, 0, -1}));
    // Spawn warning, Flak skipped, unknown variable, variable of the wrong type.
    EXPECT_EQ(warning_count - warnings, 4);
    EXPECT_NE(text.find("Weapon 'Missile' has more than 300 possible spawned weapons"), std::string::npos);
    EXPECT_NE(text.find("Warning: Weapon type Flak found in loadout of mission file. This class is not marked as a "
                        "player allowed weapon...skipping"),
        std::string::npos);
    EXPECT_NE(text.find("Invalid variable name \"Nope\" found."), std::string::npos) << text;
    EXPECT_NE(text.find("Variable must be a number variable!"), std::string::npos);

    // Pools take any class and keep unknown ones as -1.
    use_text("( \"Flak\" 1 \"Nope\" 2 )");
    // Flak keeps its place here although the hook says players may not use it, so both entries are
    // stored, four numbers each.
    EXPECT_EQ(stuff_loadout_list(values, CAMPAIGN_LOADOUT_WEAPON_LIST), 8);
    EXPECT_EQ(std::vector<int>(values, values + 8), (std::vector<int>{2, -1, 1, -1, -1, -1, 2, -1}));
}

} // namespace
