/*
 * Checks how the table of script variables is read from mission text, searched, put into other
 * text, changed, sorted and kept apart from the table of blocks that describe special explosions.
 * The tests feed text to the parser or add variables by slot, then look straight into the global
 * Sexp_variables and Block_variables arrays. These arrays and Ships are shared state, so a test
 * that needs an empty table midway calls sexp_variables_reset. Bad input is mostly tried twice:
 * once for the words of the report and, after keep_going_past_reports, once for the values left
 * behind.
 */
#include "sexp_fixture.h"

#include "mission/missionmessage.h"
#include "osapi/dialogs.h"
#include "parse/parse_services.h"
#include "ship/ship_instance.h"

#include <cstring>
#include <string>

namespace {

class SexpVariables : public sexp_test::PoolTest {
protected:
    // Ships is a global array that special_ship writes to in place. Its slots go back to default
    // values here, since a leftover with use_special_explosion set would add a block to a later
    // count.
    void TearDown() override
    {
        for (ship& shipp : Ships) {
            shipp = ship();
        }
        sexp_test::PoolTest::TearDown();
    }

    // Returns the reader's own count, which takes in variables but not block entries. The parser
    // is left just behind the list, so a test can go on to check the next token.
    static int read_list(const std::string& text)
    {
        use_text(text);
        return sexp_read_variables();
    }

    // Passes the reader itself, not its result, because the read has to happen inside
    // reported_error for the report to be caught as text.
    static std::string read_error(const std::string& text) { return reported_error(text, sexp_read_variables); }

    // Fills a slot directly, with no mission loaded. The six values from inner to speed are the
    // ones a block stores. The reference returned lets a caller change one more field, as is done
    // for the ship named Unused. The name must fit ship_name, as it is copied without a length.
    static ship& special_ship(int index, const char* name, int inner, int outer, int damage, int blast, bool shockwave,
                              int speed)
    {
        ship& shipp = Ships[index];
        shipp.objnum = index;
        std::strcpy(shipp.ship_name, name);
        shipp.use_special_explosion = true;
        shipp.special_exp_inner = inner;
        shipp.special_exp_outer = outer;
        shipp.special_exp_damage = damage;
        shipp.special_exp_blast = blast;
        shipp.use_shockwave = shockwave;
        shipp.special_exp_shockwave_speed = speed;
        return shipp;
    }
};

} // namespace

TEST_F(SexpVariables, TheWritersLayoutReadsBackToTheSameTable)
{
    const std::string list =
        "$Variables:\n"
        "(\n"
        "\t\t0\t\t\"Score\"\t\t\"10\"\t\t\"number\"\t\t\"network-variable\"\t\t\"save-on-mission-close\"\n"
        "\t\t1\t\t\"Leader\"\t\t\"Alpha 1\"\t\t\"string\"\n"
        "\t\t2\t\t\"Kills\"\t\t\"0\"\t\t\"number\"\t\t\"save-on-mission-progress\"\n"
        "\t\t244\t\t\"Hauler\"\t\t\"50\"\t\t\"block\"\n"
        "\t\t245\t\t\"Hauler\"\t\t\"100\"\t\t\"block\"\n"
        ")\n"
        "#End";
    // Five entries are read but the two blocks are left out of the count, so the result is 3.
    EXPECT_EQ(read_list(list), 3);
    // The reader must consume the closing bracket and nothing after it, or the section end would
    // not be the next token.
    EXPECT_TRUE(check_token("#End"));

    struct slot_case {
        int index;
        const char* name;
        const char* value;
        int type;
    };
    // The two save words map to different flags: closing the mission gives the player-persistent
    // one, progress gives the campaign-persistent one. Leader has no option word and so gets its
    // type alone.
    const slot_case variables[] = {
        {0, "Score", "10", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NETWORK | SEXP_VARIABLE_PLAYER_PERSISTENT},
        {1, "Leader", "Alpha 1", SEXP_VARIABLE_STRING},
        {2, "Kills", "0", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_CAMPAIGN_PERSISTENT},
    };
    for (const slot_case& c : variables) {
        EXPECT_STREQ(Sexp_variables[c.index].variable_name, c.name);
        EXPECT_STREQ(Sexp_variables[c.index].text, c.value);
        // Reading adds SEXP_VARIABLE_SET to the flags from the words; a slot without that bit does
        // not count as a variable.
        EXPECT_EQ(Sexp_variables[c.index].type, c.type | SEXP_VARIABLE_SET) << c.name;
    }
    EXPECT_EQ(sexp_variable_count(), 3);
    EXPECT_EQ(Sexp_variables[3].type, SEXP_VARIABLE_NOT_USED);

    // Block entries go to their own table and are not variables.
    EXPECT_STREQ(Block_variables[245].text, "100");
    EXPECT_STREQ(Block_variables[244].variable_name, "Hauler");
    EXPECT_EQ(Block_variables[244].type, SEXP_VARIABLE_BLOCK | SEXP_VARIABLE_SET);
    EXPECT_EQ(Sexp_variables[244].type, SEXP_VARIABLE_NOT_USED);
    // A name lookup does not look among the blocks, so a block may carry a ship's name without
    // hiding or matching a variable.
    EXPECT_EQ(get_index_sexp_variable_name("Hauler"), -1);
}

TEST_F(SexpVariables, TypeAndOptionWords)
{
    struct word_case {
        const char* words;
        int type;
    };
    // Capitals do not matter in these words, and a line break between them is plain space. The
    // options come in a fixed order after the type: network, then eternal, then the persistence
    // word, and each may be left out.
    const word_case cases[] = {
        {"\"NUMBER\"", SEXP_VARIABLE_NUMBER},
        {"\"String\"", SEXP_VARIABLE_STRING},
        {"\"number\" \"Network-Variable\"\n\"CAMPAIGN-persistent\"",
         SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NETWORK | SEXP_VARIABLE_CAMPAIGN_PERSISTENT},
        {"\"number\" \"network-variable\" \"eternal\" \"player-persistent\"",
         SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NETWORK | SEXP_VARIABLE_ETERNAL | SEXP_VARIABLE_PLAYER_PERSISTENT},
        {"\"string\" \"eternal\"", SEXP_VARIABLE_STRING | SEXP_VARIABLE_ETERNAL},
    };
    for (const word_case& c : cases) {
        // The cases all declare V in slot 4, so the table is emptied first to keep one case from
        // being a second declaration of the last.
        sexp_variables_reset();
        EXPECT_EQ(read_list(std::string("$Variables: ( 4 \"V\" \"1\" ") + c.words + " )"), 1) << c.words;
        EXPECT_EQ(Sexp_variables[4].type, c.type | SEXP_VARIABLE_SET) << c.words;
    }

    // Out of order, the network word is taken for an unknown persistence word.
    sexp_variables_reset();
    EXPECT_TRUE(contains(
        read_error("$Variables: ( 4 \"V\" \"1\" \"number\" \"eternal\" \"network-variable\" )"),
        "Error parsing sexp variables - unknown persistence type encountered.  You can continue from here without "
        "trouble."));
    keep_going_past_reports();
    sexp_variables_reset();
    // The unknown word is consumed and skipped, so the reader is still in step at the 5 and reads
    // W as a full entry. Otherwise the count would not be 2.
    EXPECT_EQ(read_list("$Variables: ( 4 \"V\" \"1\" \"number\" \"eternal\" \"network-variable\" 5 \"W\" \"2\" "
                        "\"number\" )"),
              2);
    // The misplaced network word sets no flag, while the eternal flag read before it stays.
    EXPECT_EQ(Sexp_variables[4].type, SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_ETERNAL | SEXP_VARIABLE_SET);
    EXPECT_STREQ(Sexp_variables[5].variable_name, "W");
}

TEST_F(SexpVariables, ListsThatCannotBeRead)
{
    EXPECT_TRUE(
        contains(read_error("$Variables: ( 0 \"V\" \"1\" \"float\" )"), "SEXP variable 'V' is an unknown type!"));
    EXPECT_TRUE(contains(read_error("$Variables: 0 \"V\" \"1\" \"number\" )"),
                         "Reading sexp variable list.  Found [0].  Expecting '('.\n"));

    keep_going_past_reports();
    // A missing opening bracket is not something to continue from: even with reports passed over,
    // the read ends in an exception.
    use_text("$Variables: 0 \"V\" \"1\" \"number\" )");
    // Written out instead of using EXPECT_THROW because the exception's text is compared too.
    try {
        sexp_read_variables();
        FAIL() << "no exception";
    } catch (const parse::ParseException& e) {
        EXPECT_STREQ(e.what(), "Syntax error");
    }
    // A list without its end stops at the end of the text.
    EXPECT_THROW(read_list("$Variables: ( 0 \"V\" \"1\" \"number\""), parse::ParseException);

    sexp_variables_reset();
    // An unknown type does not drop the entry. It takes its slot and is counted, marked with the
    // invalid type in place of number or string.
    EXPECT_EQ(read_list("$Variables: ( 0 \"V\" \"1\" \"float\" )"), 1);
    EXPECT_EQ(Sexp_variables[0].type, SEXP_VARIABLE_INVALID_TYPE | SEXP_VARIABLE_SET);
}

TEST_F(SexpVariables, EntriesThatWouldLandOutsideTheTablesAreDropped)
{
    // The tables hold 250 slots, so 250 is the first index past the end. The next check shows that
    // blocks obey the same range from below.
    EXPECT_TRUE(contains(read_error("$Variables: ( 250 \"V\" \"1\" \"number\" )"),
                         "SEXP variable 'V' has the index 250; it must be 0 to 249."));
    EXPECT_TRUE(contains(read_error("$Variables: ( -1 \"B\" \"1\" \"block\" )"),
                         "SEXP variable 'B' has the index -1; it must be 0 to 249."));
    // A repeat is found by name: the two entries differ in slot, value and type and still clash.
    EXPECT_TRUE(contains(read_error("$Variables: ( 1 \"V\" \"1\" \"number\" 2 \"V\" \"2\" \"string\" )"),
                         "SEXP variable 'V' is declared twice; the second one is dropped."));

    keep_going_past_reports();
    sexp_variables_reset();
    // Of the four entries one survives: 250 and 300 are out of range, and the second W repeats a
    // name, so W in slot 3 with the value 5 is left.
    EXPECT_EQ(read_list("$Variables: ( 250 \"V\" \"1\" \"number\" 3 \"W\" \"5\" \"number\" 4 \"W\" \"6\" \"number\" "
                        "300 \"B\" \"1\" \"block\" )"),
              1);
    EXPECT_EQ(sexp_variable_count(), 1);
    EXPECT_STREQ(Sexp_variables[3].text, "5");
    EXPECT_EQ(Sexp_variables[4].type, SEXP_VARIABLE_NOT_USED);

    // Entries past the table's size, whatever their indices.
    sexp_variables_reset();
    std::string list = "$Variables: (";
    // The index i % 250 stays in range and the names all differ, so neither check above applies.
    // Entry 250 would go to slot 250 % 250 = 0, and it is the limit on the number of entries that
    // stops it.
    for (int i = 0; i < 251; ++i) {
        list += " " + std::to_string(i % 250) + " \"V" + std::to_string(i) + "\" \"0\" \"number\"";
    }
    EXPECT_EQ(read_list(list + " )"), 250);
    // V250 must not be found; had it been stored, it would have replaced V0 in slot 0.
    EXPECT_EQ(get_index_sexp_variable_name("V250"), -1);
    EXPECT_EQ(get_index_sexp_variable_name("V249"), 249);
}

TEST_F(SexpVariables, LongNamesAndValuesAreCutTo31Characters)
{
    keep_going_past_reports();
    const std::string name(40, 'n');
    const std::string value(35, 'v');
    // The counter runs on across reads, so the test compares with its value before this one.
    const int warnings = warning_count;
    EXPECT_EQ(read_list("$Variables: ( 0 \"" + name + "\" \"" + value + "\" \"string\" )"), 1);
    // The name of 40 characters and the value of 35 are cut separately, with one warning for each.
    EXPECT_EQ(warning_count, warnings + 2);
    EXPECT_EQ(Sexp_variables[0].variable_name, name.substr(0, 31));
    EXPECT_EQ(Sexp_variables[0].text, value.substr(0, 31));
}

TEST_F(SexpVariables, LookupsAndAdding)
{
    // With no slot given, the lowest free one is taken. Count gets 0, Label asks for 9, and Second
    // then gets 1, not 10.
    EXPECT_EQ(sexp_add_variable("1", "Count", SEXP_VARIABLE_NUMBER), 0);
    EXPECT_EQ(sexp_add_variable("x", "Label", SEXP_VARIABLE_STRING, 9), 9);
    EXPECT_EQ(sexp_add_variable("2", "Second", SEXP_VARIABLE_NUMBER), 1);
    EXPECT_EQ(Sexp_variables[9].type, SEXP_VARIABLE_STRING | SEXP_VARIABLE_SET);

    EXPECT_EQ(get_index_sexp_variable_name("Label"), 9);
    // Lookup by name tells capitals apart, unlike the type and option words of a list.
    EXPECT_EQ(get_index_sexp_variable_name("label"), -1);
    // A reference may be the bare name or the form with an @ in front and a value in brackets
    // behind; both lead to the slot of the name.
    EXPECT_EQ(sexp_variable_index_from_reference("Count"), 0);
    EXPECT_EQ(sexp_variable_index_from_reference("@Label[x]"), 9);
    EXPECT_EQ(sexp_variable_index_from_reference("@Nothing[x]"), -1);
    EXPECT_EQ(sexp_variable_count(), 3);

    // The parser reaches them through its services.
    EXPECT_EQ(Parse_services.get_index_sexp_variable_name("Second"), 1);
    EXPECT_EQ(Parse_services.sexp_variable_type(9), SEXP_VARIABLE_STRING | SEXP_VARIABLE_SET);
    EXPECT_STREQ(Parse_services.sexp_variable_text(0), "1");
    // Slot 250 is outside the table, and the service answers 0 for it, which carries no flags.
    EXPECT_EQ(Parse_services.sexp_variable_type(250), 0);

    // Giving the slot writes over whatever is there, including Count, Second and Label, so the
    // table ends up full and the next add finds no free slot.
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        sexp_add_variable("0", ("V" + std::to_string(i)).c_str(), SEXP_VARIABLE_NUMBER, i);
    }
    EXPECT_EQ(sexp_add_variable("0", "One more", SEXP_VARIABLE_NUMBER), -1);
}

TEST_F(SexpVariables, DollarNamesAreReplacedByValues)
{
    sexp_add_variable("A", "a", SEXP_VARIABLE_STRING, 7);
    sexp_add_variable("AB", "ab", SEXP_VARIABLE_STRING, 3);
    sexp_add_variable("$a", "cost", SEXP_VARIABLE_STRING, 20);
    sexp_add_variable("12", "Count", SEXP_VARIABLE_NUMBER, 30);
    // Slot 40 is named but not set: it never matches.
    std::strcpy(Sexp_variables[40].variable_name, "abc");

    // In the fifth case the first dollar sign has no name behind it and stays, the second starts
    // $Count and becomes 12, and the last stays: $12$. Capitals matter here, so $count is left
    // alone, and the flag is false when nothing was replaced.
    const struct {
        const char* text;
        const char* result;
        bool replaced;
    } cases[] = {
        // Higher slots are tried first: "a" (7) wins over "ab" (3).
        {"$ab", "Ab", true},
        {"x$Count!", "x12!", true},
        // An inserted value with a '$' stays as it is.
        {"$cost and $a", "$a and A", true},
        {"$count $ $", "$count $ $", false},
        {"$$Count$", "$12$", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The replacement changes the string in place, so each case works on a copy.
        std::string text = c.text;
        EXPECT_EQ(replace_variable_names_with_values(text), c.replaced) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }

    std::string text = "Count: $Count";
    // The service is a function pointer, so a null one must end the test before the call below.
    ASSERT_NE(Parse_services.replace_variable_names_with_values, nullptr);
    EXPECT_TRUE(Parse_services.replace_variable_names_with_values(text));
    EXPECT_EQ(text, "Count: 12");
}

TEST_F(SexpVariables, ReferencesInMessagesAreExpanded)
{
    sexp_add_variable("$Self", "Self", SEXP_VARIABLE_STRING, 5);
    sexp_add_variable("A", "a", SEXP_VARIABLE_STRING, 7);
    sexp_add_variable("AB", "ab", SEXP_VARIABLE_STRING, 3);
    sexp_add_variable("0123456789xxxxx", "long", SEXP_VARIABLE_STRING, 9);

    // 505 dots and the 5 characters of $long make 510. Putting in the 15-character value would
    // give 510 - 5 + 15 = 520, over the limit of 512.
    const std::string long_text = std::string(505, '.') + "$long";
    const struct {
        std::string text;
        std::string result;
        bool found;
    } cases[] = {
        // A value that is its own reference is inserted once.
        {"$Self!", "$Self!", true},
        // Of names prefixing the text the higher slot wins.
        {"$ab", "Ab", true},
        // The first occurrence in any capitals is the one replaced, and the
        // scan never goes back before the '$' it found.
        {"$SELF x $Self", "$Self x $Self", true},
        {"no $ref", "no $ref", false},
        // Growing past 512 characters leaves the reference in place.
        {long_text, long_text, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[SEXP_EXPANDED_TEXT_LENGTH + 1] = {};
        std::strcpy(buffer, c.text.c_str());
        // The result says that a reference was found, not that the text changed: the text too long
        // to grow still gives true.
        EXPECT_EQ(sexp_variable_expand_references(buffer, sizeof(buffer)), c.found);
        EXPECT_EQ(std::string(buffer), c.result);
    }
    // Both a (slot 7) and ab (slot 3) begin this text, and the higher slot is returned even though
    // its name is shorter.
    EXPECT_EQ(sexp_variable_find_prefix("abc"), 7);
    EXPECT_EQ(sexp_variable_find_prefix("b"), -1);
    // The position is that of the name itself; one earlier is the space, where no name begins.
    EXPECT_EQ(sexp_variable_find_at("x ab", 2), 7);
    EXPECT_EQ(sexp_variable_find_at("x ab", 1), -1);

    // Queued messages expand their references the same way: the first
    // occurrence, in any capitals, is the one replaced.
    Messages.clear();
    Num_messages = 0;
    message_add("Lesson", "$SELF x $Self", -1);
    training_message_queue_clear();
    training_message_enqueue("Lesson", 1, 5);
    // Stops the test if nothing was queued, as the lines below read the first entry.
    ASSERT_EQ(Training_message_queue_count, 1);
    EXPECT_TRUE(Training_message_queue[0].has_special_message);
    EXPECT_EQ(Training_message_queue[0].special_message, "$Self x $Self");
    training_message_queue_clear();
    Messages.clear();
    Num_messages = 0;
}

TEST_F(SexpVariables, StoredValuesAreCutTo31Characters)
{
    sexp_add_variable("0", "Name", SEXP_VARIABLE_STRING, 4);
    // One dollar sign and 39 letters make 40 characters; the first 31 are kept, which is the sign
    // and 30 letters.
    sexp_variable_set_value(4, ("$" + std::string(39, 'x')).c_str());
    EXPECT_EQ(std::string(Sexp_variables[4].text), "$" + std::string(30, 'x'));
    // The overlong value must not run into the name held in the same entry.
    EXPECT_STREQ(Sexp_variables[4].variable_name, "Name");
    EXPECT_TRUE(Sexp_variables[4].type & SEXP_VARIABLE_MODIFIED);
    // Without a reference a long value is cut as well, with a warning.
    keep_going_past_reports();
    const int warnings = warning_count;
    sexp_variable_set_value(4, std::string(40, 'y').c_str());
    EXPECT_EQ(std::string(Sexp_variables[4].text), std::string(31, 'y'));
    EXPECT_EQ(warning_count, warnings + 1);

    // Creating an array slot needs no name or value: the true argument makes it a number variable
    // that is already set.
    sexp_variable_array_block_create(6, true);
    EXPECT_EQ(Sexp_variables[6].type, SEXP_VARIABLE_SET | SEXP_VARIABLE_NUMBER);
    sexp_variable_delete(6);
    EXPECT_EQ(Sexp_variables[6].type, SEXP_VARIABLE_NOT_USED);
}

TEST_F(SexpVariables, SortingPutsSetVariablesFirstByName)
{
    // The slots are scattered and out of name order, so the sort has to move entries both ways and
    // close the gaps between them.
    sexp_add_variable("1", "delta", SEXP_VARIABLE_NUMBER, 200);
    sexp_add_variable("2", "Alpha", SEXP_VARIABLE_NUMBER, 17);
    sexp_add_variable("3", "charlie", SEXP_VARIABLE_STRING, 3);
    sexp_add_variable("4", "Bravo", SEXP_VARIABLE_NUMBER, 249);
    sexp_sort_variables();
    const char* const names[] = {"Alpha", "Bravo", "charlie", "delta"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(Sexp_variables[i].variable_name, names[i]);
        EXPECT_TRUE(Sexp_variables[i].type & SEXP_VARIABLE_SET);
    }
    // The whole entry moves, not just the name: charlie brings its value 3 from slot 3 to slot 2.
    EXPECT_STREQ(Sexp_variables[2].text, "3");
    // The old slots 17, 200 and 249 must come out unused, or a variable would exist twice.
    for (int i = 4; i < MAX_SEXP_VARIABLES; ++i) {
        EXPECT_EQ(Sexp_variables[i].type, SEXP_VARIABLE_NOT_USED) << i;
    }
}

TEST_F(SexpVariables, ShipsWithEqualSpecialExplosionsShareABlock)
{
    sexp_add_variable("1", "Count", SEXP_VARIABLE_NUMBER);
    special_ship(0, "Hauler", 10, 50, 200, 30, true, 40);
    special_ship(3, "Hauler 2", 10, 50, 200, 30, true, 40);
    special_ship(5, "Station", 100, 500, 1000, 300, false, 0);
    // This ship has its own values but the flag switched off, so it must not produce a block.
    special_ship(6, "Unused", 1, 2, 3, 4, false, 0).use_special_explosion = false;

    EXPECT_TRUE(sexp_fill_block_variables());
    EXPECT_EQ(Num_block_variables, 2);
    // A block takes six slots, so two blocks use 12.
    EXPECT_EQ(sexp_block_slots_used(), 12);
    const char* const hauler[] = {"10", "50", "200", "30", "1", "40"};
    const char* const station[] = {"100", "500", "1000", "300", "0", "0"};
    // Blocks are laid down from the top of the table: the first fills 244 to 249, the second 238
    // to 243. Within a block the order is inner, outer, damage, blast, shockwave as 0 or 1, and
    // speed. The name comes from the first ship that has the values.
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(Block_variables[244 + i].text, hauler[i]);
        EXPECT_STREQ(Block_variables[244 + i].variable_name, "Hauler");
        EXPECT_STREQ(Block_variables[238 + i].text, station[i]);
        EXPECT_STREQ(Block_variables[238 + i].variable_name, "Station");
    }
    EXPECT_EQ(Block_variables[237].type, SEXP_VARIABLE_NOT_USED);

    int slot = -1;
    // Hauler 2 is matched by its values, as the block carries the name Hauler.
    EXPECT_TRUE(sexp_find_block_for_ship(Ships[3], &slot));
    EXPECT_EQ(slot, 244);
    EXPECT_TRUE(sexp_find_block_for_ship(Ships[5], &slot));
    EXPECT_EQ(slot, 238);
    ship other = Ships[5];
    other.special_exp_shockwave_speed = 1;
    // One differing value is enough for no match. The slot then gives where a new block would
    // start: 238 - 6 = 232.
    EXPECT_FALSE(sexp_find_block_for_ship(other, &slot));
    EXPECT_EQ(slot, 232);
}

TEST_F(SexpVariables, BlocksStayAboveTheVariablesInUse)
{
    // Variables fill slots 0 to 244. The topmost block would need 244 to 249, so slot 244 alone
    // keeps it out, yet the call still returns true.
    for (int i = 0; i < 245; ++i) {
        sexp_add_variable("0", ("V" + std::to_string(i)).c_str(), SEXP_VARIABLE_NUMBER, i);
    }
    special_ship(0, "First", 1, 2, 3, 4, false, 0);
    special_ship(1, "Second", 5, 6, 7, 8, false, 0);
    EXPECT_TRUE(sexp_fill_block_variables());
    EXPECT_EQ(Num_block_variables, 0);

    sexp_variables_reset();
    // With slots 0 to 239 taken, the block at 244 fits. The next would start at 238 and cover two
    // variables, so the second ship gets none.
    for (int i = 0; i < 240; ++i) {
        sexp_add_variable("0", ("V" + std::to_string(i)).c_str(), SEXP_VARIABLE_NUMBER, i);
    }
    EXPECT_TRUE(sexp_fill_block_variables());
    EXPECT_EQ(Num_block_variables, 1);
    EXPECT_STREQ(Block_variables[244].variable_name, "First");
}
