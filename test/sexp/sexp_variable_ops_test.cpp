// Variable and text operators in the game harness: what they store in the
// fixture's number variable "Counter" (slot 0) and string variable "Leader"
// (slot 1), the bounds they keep, and names that are no variable at all.
#include "sexp_game_fixture.h"
#include "sent_packets.h"

#include "sexp/sexp_variables.h"

#include "network/multi.h"
#include "network/multi_sent.h"
#include "network/multi_sexp.h"
#include "sexp/operator_codes.h"
#include "utils/unicode.h"

#include <cstring>
#include <string>

using kest::testing::FormulaEvaluation;
using sexp_game_test::SharedGame;

namespace {

// SetUp restores only the text and the modified bit of slots 0 and 1. A test that fills another
// slot, or sets another type bit such as SEXP_VARIABLE_NETWORK, has to undo that itself before it
// ends.
class VariableOps : public SharedGame
{
protected:
    void SetUp() override
    {
        SharedGame::SetUp();
        // Number variables keep their value as text too, so the counter starts as the characters
        // "0".
        std::strcpy(Sexp_variables[0].text, "0");
        std::strcpy(Sexp_variables[1].text, "Alpha 1");
        // The bit is cleared so that finding it set later proves that an operator set it.
        Sexp_variables[0].type &= ~SEXP_VARIABLE_MODIFIED;
        Sexp_variables[1].type &= ~SEXP_VARIABLE_MODIFIED;
    }

    // Returning a std::string makes the comparisons look at the characters and not at the address
    // of the array.
    static std::string counter() { return Sexp_variables[0].text; }
    static std::string leader() { return Sexp_variables[1].text; }
};

TEST_F(VariableOps, ModifyVariableStoresNumbersAndTexts)
{
    EXPECT_EQ(eval("( modify-variable @Counter[0] ( + 2 3 ) )").stored, SEXP_TRUE);
    // The sum is calculated first and its result written out as text: 2 + 3 gives "5".
    EXPECT_EQ(counter(), "5");
    EXPECT_TRUE(Sexp_variables[0].type & SEXP_VARIABLE_MODIFIED);
    // A special value is stored as the truth value it stands for.
    eval("( modify-variable @Counter[0] ( hits-left \"Raider\" ) )");
    // The hits of a ship that is not there yet are no number, and modify-variable writes them as
    // "0". The operator int-to-string writes "NaN" for the same argument.
    EXPECT_EQ(counter(), "0");
    // This variable is quoted because the value in its brackets contains a space; @Counter[0]
    // needs no quotes.
    eval("( modify-variable \"@Leader[Alpha 1]\" \"Courier\" )");
    EXPECT_EQ(leader(), "Courier");
    // A value naming a variable with '$' gets that variable's value.
    eval("( modify-variable \"@Leader[Alpha 1]\" \"x$Counter\" )");
    EXPECT_EQ(leader(), "x0");
    eval("( modify-variable-xstr \"@Leader[Alpha 1]\" \"Gunship\" -1 )");
    EXPECT_EQ(leader(), "Gunship");
    EXPECT_TRUE(eval("( modify-variable-xstr @Counter[0] \"Gunship\" -1 )")
                    .warned("Variable for modify-variable-xstr has to be a string variable!"));
    // The refused call leaves the number as it was.
    EXPECT_EQ(counter(), "0");
}

TEST_F(VariableOps, OnAClientOnlyTheHostChangesVariables)
{
    // Multiplayer mode without a host role makes the game act as a client here.
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    Net_player = nullptr;
    for (const char* text : {"( modify-variable @Counter[0] 9 )", "( int-to-string 9 \"@Leader[Alpha 1]\" )",
                             "( string-concatenate \"a\" \"b\" \"@Leader[Alpha 1]\" )"}) {
        SCOPED_TRACE(text);
        // A client's operator still reports true, so the mission's events go on as on the host.
        // Only the variables, checked after the loop, show that nothing was written.
        EXPECT_EQ(eval(text).stored, SEXP_TRUE);
    }
    // The mode is global, so it goes back to single player as soon as the loop is done.
    Game_mode = GM_NORMAL | GM_IN_MISSION;
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(leader(), "Alpha 1");
}

TEST_F(VariableOps, TextsAreBoundedAndNumbersWrittenOut)
{
    const std::string twenty_a(20, 'a');
    const std::string twenty_b(20, 'b');
    const FormulaEvaluation joined =
        eval("( string-concatenate \"" + twenty_a + "\" \"" + twenty_b + "\" \"@Leader[Alpha 1]\" )");
    // 20 + 20 characters make 40, and 31 fit: all 20 of the first text and 11 of the second.
    EXPECT_EQ(leader(), twenty_a + std::string(11, 'b'));
    // Fatal on purpose, since the next check reads the first warning and there must be one to
    // read.
    ASSERT_EQ(joined.warnings.size(), 1u);
    EXPECT_EQ(joined.warnings[0], "Concatenated string '" + twenty_a + twenty_b +
                                      "' has 40 characters, but the maximum is 31.  The string will be truncated.");

    // The negative number is made by a subtraction, 0 - 12, and its sign is kept in the text.
    eval("( int-to-string ( - 0 12 ) \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "-12");
    eval("( int-to-string ( hits-left \"Raider\" ) \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "NaN");
    EXPECT_TRUE(
        eval("( int-to-string 4 @Counter[0] )").warned("Cannot assign a string to a non-string variable Counter!"));
    EXPECT_EQ(counter(), "0");

    EXPECT_EQ(eval("( string-get-length \"Gunship\" )").returned, 7);
    // The variable still holds "NaN" from the earlier call, so the length is 3: it is the value
    // that is measured, not the name.
    EXPECT_EQ(eval("( string-get-length \"@Leader[Alpha 1]\" )").returned, 3);
}

TEST_F(VariableOps, VariablesByIndex)
{
    std::strcpy(Sexp_variables[0].text, "17");
    // The text "17" is read back as a number.
    EXPECT_EQ(eval("( get-variable-by-index 0 )").returned, 17);
    // 250 is the first index past the end, as valid slots run from 0 to 249. The answer falls back
    // to 0 and a plain false.
    const FormulaEvaluation outside = eval("( get-variable-by-index 250 )");
    EXPECT_EQ(outside.returned, 0);
    EXPECT_EQ(outside.stored, SEXP_FALSE);
    ASSERT_EQ(outside.warnings.size(), 1u);
    EXPECT_EQ(outside.warnings[0],
              "get-variable-by-index: sexp variable index 250 out of range!  min is 0; max is 249");
    const FormulaEvaluation text = eval("( get-variable-by-index 1 )");
    // The slot holds a text, which this operator cannot return as a number, so the stored value is
    // SEXP_NAN_FOREVER.
    EXPECT_EQ(text.stored, SEXP_NAN_FOREVER);
    EXPECT_TRUE(text.logged("warning: variable 1 is a string but it is not possible to return a string value through "
                            "a sexp!\n"));
    // Slot 200 is in range but free, which is only noted in the log; an index out of range gives a
    // warning. This needs slot 200 to be empty, so SetAndCopyByIndex clears it when done.
    EXPECT_TRUE(eval("( get-variable-by-index 200 )")
                    .logged("warning: retrieving a value from a sexp variable which is not in use!\n"));
    // An index not known yet stores SEXP_NAN, which unlike the string case is not final.
    EXPECT_EQ(eval("( get-variable-by-index ( hits-left \"Raider\" ) )").stored, SEXP_NAN);
}

// A supplied argument may put any name where a variable belongs: nothing is
// stored and the name is warned about.
TEST_F(VariableOps, NamesThatAreNoVariableStoreNothing)
{
    // These are four operators that write to a variable, each with "<argument>" in the variable's
    // place.
    for (const char* action :
         {"( modify-variable \"<argument>\" 5 )", "( int-to-string 5 \"<argument>\" )",
          "( string-concatenate \"a\" \"b\" \"<argument>\" )", "( modify-variable-xstr \"<argument>\" \"a\" -1 )"}) {
        SCOPED_TRACE(action);
        // The condition is true and any-of has a single entry, so the action runs with "Nothing"
        // put in for "<argument>".
        const FormulaEvaluation e =
            eval(std::string("( when-argument ( any-of \"Nothing\" ) ( true ) ") + action + " )");
        // The bad name must not stop the evaluation; it shows up only as a warning.
        EXPECT_TRUE(e.error.empty()) << e.error;
        EXPECT_TRUE(e.warned("'Nothing' is not a mission variable; nothing was stored.")) << e.log;
    }
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(leader(), "Alpha 1");
}

TEST_F(VariableOps, DebugReportsTheTextWithVariableValues)
{
    // With "ab" in slot 3 and "a" in slot 7, "$ab" is a's value then "b".
    sexp_add_variable("A", "a", SEXP_VARIABLE_STRING, 7);
    // The arguments are text, name, type and slot. This variable is the longer match for "$ab",
    // yet the result starts with "Ab" and not "AB", so the slot order decides and not the length
    // of the name.
    sexp_add_variable("AB", "ab", SEXP_VARIABLE_STRING, 3);
    // The value of this variable itself looks like a variable. The result ends in "$a" and not
    // "A", so text that has been put in is not searched again.
    sexp_add_variable("$a", "cost", SEXP_VARIABLE_STRING, 9);
    const FormulaEvaluation e = eval("( debug ( true ) \"$ab costs $cost\" )");
    EXPECT_EQ(e.stored, SEXP_TRUE);
    ASSERT_EQ(e.warnings.size(), 1u);
    EXPECT_EQ(e.warnings[0], "Ab costs $a");
    // A mission message of that name gives its text.
    EXPECT_TRUE(eval("( debug ( false ) \"welcome\" )").warned("Welcome, Alpha 1."));
    // These names are short and would change '$' texts in later tests. Slot 7 must also be free
    // for NetworkVariablesReachTheClients, which asserts it.
    for (int slot : {3, 7, 9}) {
        Sexp_variables[slot] = sexp_variable();
    }
}

TEST_F(VariableOps, SetAndCopyByIndex)
{
    // A free slot becomes an unnamed block of the value's kind.
    EXPECT_EQ(eval("( set-variable-by-index 200 12 )").stored, SEXP_TRUE);
    // The whole type is compared, so an extra bit would fail the check as well as a missing one.
    EXPECT_EQ(Sexp_variables[200].type, SEXP_VARIABLE_SET | SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_MODIFIED);
    EXPECT_STREQ(Sexp_variables[200].variable_name, "variable array block");
    EXPECT_STREQ(Sexp_variables[200].text, "12");
    eval("( set-variable-by-index 201 \"abc\" )");
    // The modified bit is masked out, which leaves the comparison to the set bit and the kind.
    EXPECT_EQ(Sexp_variables[201].type & ~SEXP_VARIABLE_MODIFIED, SEXP_VARIABLE_SET | SEXP_VARIABLE_STRING);
    EXPECT_STREQ(Sexp_variables[201].text, "abc");
    // A calculation makes a number block; a value not known yet is "NaN".
    eval("( set-variable-by-index 202 ( hits-left \"Raider\" ) )");
    EXPECT_TRUE(Sexp_variables[202].type & SEXP_VARIABLE_NUMBER);
    // The missing value is kept as the text "NaN" even though the block is a number block. In
    // modify-variable the same argument became "0".
    EXPECT_STREQ(Sexp_variables[202].text, "NaN");
    EXPECT_TRUE(eval("( set-variable-by-index 250 1 )")
                    .warned("set-variable-by-index: sexp variable index 250 out of range!  min is 0; max is 249"));

    // Between slots of one kind the value is copied; a free destination takes
    // the source's kind.
    eval("( copy-variable-between-indexes 200 0 )");
    // Slot 200 and the counter are both numbers, so "12" is copied across.
    EXPECT_EQ(counter(), "12");
    eval("( copy-variable-between-indexes 201 203 )");
    EXPECT_TRUE(Sexp_variables[203].type & SEXP_VARIABLE_STRING);
    EXPECT_STREQ(Sexp_variables[203].text, "abc");
    // Leader is a string and Counter a number. The copy is refused before anything is written, so
    // the counter keeps its "12".
    const FormulaEvaluation mixed = eval("( copy-variable-between-indexes 1 0 )");
    EXPECT_TRUE(mixed.warned("copy-variable-between-indexes: cannot copy variables of different types!  source = "
                             "'Leader', destination = 'Counter'"));
    EXPECT_EQ(counter(), "12");
    // The source index 0 is valid, so this shows that the destination is checked too, and below
    // the range as well as above it.
    EXPECT_TRUE(eval("( copy-variable-between-indexes 0 -1 )")
                    .warned("copy-variable-between-indexes: sexp variable index -1 out of range!"));

    eval("( copy-variable-from-index 201 \"@Leader[Alpha 1]\" )");
    EXPECT_EQ(leader(), "abc");
    // Slot 200 is a number block. The warning calls it by the name that blocks receive when they
    // are made, not by its index.
    EXPECT_TRUE(eval("( copy-variable-from-index 200 \"@Leader[Alpha 1]\" )")
                    .warned("copy-variable-from-index: cannot copy variables of different types!  source = "
                            "'variable array block', destination = 'Leader'"));
    EXPECT_EQ(leader(), "abc");
    // A supplied name that is no variable changes nothing.
    EXPECT_TRUE(eval("( when-argument ( any-of \"Nothing\" ) ( true ) ( copy-variable-from-index 200 "
                     "\"<argument>\" ) )")
                    .warned("'Nothing' is not a mission variable; nothing was stored."));
    // The first steps of this test need these slots free, as does the check of slot 200 in
    // VariablesByIndex.
    for (int slot : {200, 201, 202, 203}) {
        Sexp_variables[slot] = sexp_variable();
    }
}

// A slot the mission file left without a number or text kind gets nothing
// and the mission goes on.
TEST_F(VariableOps, SetByIndexOnAVariableWithoutKindWarns)
{
    // Type 0 names neither kind, so the operator cannot tell how to store the 5.
    sexp_add_variable("x", "Odd", 0, 204);
    const FormulaEvaluation e = eval("( set-variable-by-index 204 5 )");
    EXPECT_TRUE(e.error.empty()) << e.error;
    EXPECT_TRUE(e.warned("set-variable-by-index: variable 204 has no valid type; nothing was stored."));
    // The old text staying in place shows that the refusal comes before the write.
    EXPECT_STREQ(Sexp_variables[204].text, "x");
    Sexp_variables[204] = sexp_variable();
}

TEST_F(VariableOps, StringToInt)
{
    // Characters that are not digits are skipped, so "5-3" gives 53. A minus counts only before
    // the first digit, even after letters: "a-5" is -5. A decimal point ends the number, or
    // "-12.7" would be -127. Values too large for an int stop at its limits. The lowest int is
    // written as a subtraction because 2147483648 does not fit in an int.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"turret31", 31}, {"-12.7", -12},     {"a-5", -5},
                 {"5-3", 53},      {"", 0},            {"+7", 7},
                 {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eval(std::string("( string-to-int \"") + c.text + "\" )").returned, c.number);
    }
    std::strcpy(Sexp_variables[1].text, "x42");
    // The value is converted and not the name, so "x42" gives 42.
    EXPECT_EQ(eval("( string-to-int \"@Leader[Alpha 1]\" )").returned, 42);
}

TEST_F(VariableOps, Substrings)
{
    // After the text come start, length, any replacement and the destination. A length past the
    // end stops at the end: 2 and 10 on "abcdef" give "cdef". Length 0 inserts without removing.
    // Counter holds -3 here: as a start it works like 0, giving "Zbcdef", and as a length it gives
    // an empty text. An unknown start also gives an empty text.
    const struct {
        const char* formula;
        const char* stored;
    } cases[] = {
        {"( string-get-substring \"abcdef\" 2 10 \"@Leader[Alpha 1]\" )", "cdef"},
        {"( string-get-substring \"abcdef\" 0 3 \"@Leader[Alpha 1]\" )", "abc"},
        {"( string-get-substring \"abcdef\" ( hits-left \"Raider\" ) 3 \"@Leader[Alpha 1]\" )", ""},
        {"( string-get-substring \"abcdef\" @Counter[0] @Counter[0] \"@Leader[Alpha 1]\" )", ""},
        {"( string-set-substring \"abcdef\" 1 2 \"XYZ\" \"@Leader[Alpha 1]\" )", "aXYZdef"},
        {"( string-set-substring \"abcdef\" 4 2 \"Q\" \"@Leader[Alpha 1]\" )", "abcdQ"},
        {"( string-set-substring \"abcdef\" 2 0 \"-\" \"@Leader[Alpha 1]\" )", "ab-cdef"},
        {"( string-set-substring \"abcdef\" @Counter[0] 1 \"Z\" \"@Leader[Alpha 1]\" )", "Zbcdef"},
        {"( string-concatenate-block \"@Leader[Alpha 1]\" \"ab\" \"cd\" \"ef\" )", "abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // A variable can hold a negative position or length.
        std::strcpy(Sexp_variables[0].text, "-3");
        // Each row starts from "old", so the rows that expect an empty text prove that it was
        // written and not that the call did nothing.
        std::strcpy(Sexp_variables[1].text, "old");
        const FormulaEvaluation e = eval(c.formula);
        EXPECT_EQ(e.stored, SEXP_TRUE);
        // Lengths past the end and negative values are adjusted silently; only a start beyond the
        // text is warned about, as shown below.
        EXPECT_TRUE(e.warnings.empty()) << (e.warnings.empty() ? "" : e.warnings[0]);
        EXPECT_EQ(leader(), c.stored);
    }

    std::strcpy(Sexp_variables[0].text, "0");
    std::strcpy(Sexp_variables[1].text, "old");
    // Positions count from 0, so the six characters of "abcdef" end at 5, and a start of 6 is
    // already too large.
    EXPECT_TRUE(eval("( string-get-substring \"abcdef\" 6 1 \"@Leader[Alpha 1]\" )")
                    .warned("( string-get-substring abcdef 6 1 ) failed: starting position is larger than the string "
                            "length!"));
    // The same limit holds for replacing, so this operator cannot append at the very end of a
    // text.
    EXPECT_TRUE(eval("( string-set-substring \"abcdef\" 6 1 \"Q\" \"@Leader[Alpha 1]\" )")
                    .warned("( string-set-substring abcdef 6 1 Q ) failed: starting position is larger than the "
                            "string length!"));
    EXPECT_TRUE(eval("( string-concatenate-block @Counter[0] \"a\" \"b\" )")
                    .warned("Cannot assign a string to a non-string variable Counter!"));
    // All three refused calls leave both variables as they were set before them.
    EXPECT_EQ(leader(), "old");
    EXPECT_EQ(counter(), "0");
}

// A replaced text past 31 bytes is cut without leaving half a character.
TEST_F(VariableOps, SetSubstringCutsWholeCharacters)
{
    // The mode is global, so the old value is kept and put back right after the evaluation, before
    // any check.
    const bool was_unicode = unicode_text_mode;
    unicode_text_mode = true;
    // 30 ASCII bytes and then a two-byte character: 32 bytes before the tail.
    const std::string replacement = std::string(29, 'x') + "\xc3\xa9";
    const FormulaEvaluation e =
        eval("( string-set-substring \"abcdef\" 1 2 \"" + replacement + "\" \"@Leader[Alpha 1]\" )");
    unicode_text_mode = was_unicode;
    EXPECT_TRUE(e.warned("Concatenated string is too long and will be truncated."));
    // The full text would be 1 + 29 + 2 + 3 = 35 bytes. A cut at 31 would keep only the first byte
    // of the last character, so that character is dropped whole and 30 bytes remain.
    EXPECT_EQ(leader(), "a" + std::string(29, 'x'));
}

TEST_F(VariableOps, NetworkVariablesReachTheClients)
{
    // Only a host sends changes, so the test takes that role first and gives it up again to play
    // the client.
    Game->set_multiplayer_host(true);
    Sexp_variables[1].type |= SEXP_VARIABLE_NETWORK;
    kest::testing::SentPacketWatch client;
    // An operator's change goes out in its record: index and text.
    const FormulaEvaluation e = eval("( modify-variable \"@Leader[Alpha 1]\" \"Courier\" )");
    ASSERT_EQ(e.records.size(), 1u);
    EXPECT_EQ(e.records[0].op_code, OP_MODIFY_VARIABLE);
    // The index takes 4 bytes, the text's length 2, and "Courier" 7.
    EXPECT_EQ(e.records[0].items.size(), 4u + 2u + 7u);
    // The change waits in the operator's record and is not also sent as a packet of its own.
    EXPECT_TRUE(client.reliable().empty());
    // Without the send flag the variable-update packet carries it.
    sexp_variable_set_value(1, "Gunship", false);
    const std::vector<ubyte> sent = client.reliable();
    // This packet has a different layout: 1 byte for the type, 4 for the index, 1 for the length
    // and 7 for "Gunship". The length is therefore at position 5 and the text starts at 6.
    ASSERT_EQ(sent.size(), 1u + 4u + 1u + 7u);
    EXPECT_EQ(sent[0], PKT_VARIABLE_UPDATE);
    EXPECT_EQ(kest::testing::sent_u32(sent, 1), 1u);
    EXPECT_EQ(std::string(sent.begin() + 6, sent.end()), "Gunship");
    EXPECT_EQ(sent[5], 7);
    client.clear();
    // A variable that is not a network variable sends nothing.
    EXPECT_TRUE(eval("( modify-variable @Counter[0] 3 )").records.empty());
    // SetUp does not clear this bit, so it has to be removed by hand.
    Sexp_variables[1].type &= ~SEXP_VARIABLE_NETWORK;
    Game->set_multiplayer_host(false);

    // A client stores what a record holds, making a block of a free slot.
    Game->set_multiplayer_host(true);
    // Emptied first, so that the bytes copied below hold only the record of the next formula.
    Current_sexp_network_packet.reset();
    Sexp_variables[1].type |= SEXP_VARIABLE_NETWORK;
    eval("( modify-variable \"@Leader[Alpha 1]\" \"Raider\" )");
    Sexp_variables[1].type &= ~SEXP_VARIABLE_NETWORK;
    Game->set_multiplayer_host(false);
    // A separate copy is needed, because the same global packet is loaded from it twice below, the
    // second time with a changed index.
    std::vector<ubyte> packet = std::vector<ubyte>(Current_sexp_network_packet.data, Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
    // The index item comes first, after the record's code and byte count.
    const std::size_t index_at = packet.size() - (4u + 2u + 6u) - 1u;
    // The host's own change has already stored "Raider", so the old text is put back. Otherwise
    // the check below would pass even if the replay did nothing.
    std::strcpy(Sexp_variables[1].text, "Alpha 1");
    Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
    // The operator code has to be read before the replay, which goes on from there with the
    // record's items.
    EXPECT_EQ(Current_sexp_network_packet.get_next_operator(), OP_MODIFY_VARIABLE);
    multi_sexp_modify_variable_replay();
    EXPECT_EQ(leader(), "Raider");

    // The index position is counted back from the end: 4 index bytes, 2 for the length, 6 for
    // "Raider" and 1 closing byte. The low byte of the index comes first, so writing 7 there turns
    // index 1 into 7.
    packet[index_at] = 7;
    // Unless the slot is free, the replay would overwrite a variable and not show that it makes a
    // new one.
    ASSERT_FALSE(Sexp_variables[7].type & SEXP_VARIABLE_SET);
    Current_sexp_network_packet.new_packet(packet.data(), static_cast<int>(packet.size()));
    Current_sexp_network_packet.get_next_operator();
    multi_sexp_modify_variable_replay();
    // The kind comes from the record holding a text. The exact comparison also shows that a
    // replayed change leaves the modified bit off.
    EXPECT_EQ(Sexp_variables[7].type, SEXP_VARIABLE_SET | SEXP_VARIABLE_STRING);
    EXPECT_STREQ(Sexp_variables[7].text, "Raider");
    Sexp_variables[7] = sexp_variable();
    Current_sexp_network_packet.reset();
}

} // namespace
