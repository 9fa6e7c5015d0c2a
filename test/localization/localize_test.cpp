/*
 * Checks how localisation tags resolve to a wording and an id, how escape words are expanded and
 * written back, and how the string hash remembers ids. No string table is loaded, so a tag
 * resolves to its own text. Tags go through two forms: localize_xstr_text fills a buffer of
 * limited size, and localize_xstr_string fills a std::string. Kest_running selects between editor
 * and game behaviour, and the hash records tags only after fhash_init and fhash_activate.
 */
#include "localization/localize.h"

#include "globalincs/switches.h"
#include "kest_testing.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Saves the global switches the tests change and puts them back afterwards. The provider of the
// player's words is not among them, so a test that sets it must clear it itself.
class Localize : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_noninteractive = Cmdline_noninteractive;
        m_noparseerrors = Cmdline_noparseerrors;
        m_kest_running = Kest_running;
        // Malformed tags are parser warnings: logged, and reading goes on.
        Cmdline_noninteractive = true;
        use_text("");
    }
    void TearDown() override
    {
        Cmdline_noninteractive = m_noninteractive;
        Cmdline_noparseerrors = m_noparseerrors;
        Kest_running = m_kest_running;
        // Empties the hash so that ids recorded by one test are not found by the next.
        fhash_flush();
    }

    // Makes the given text the parser's input and starts reading at its beginning. Parser messages
    // then name the source as "internal default file" and count lines within this text.
    static void use_text(const std::string& text)
    {
        load_default_file_text(text.data(), text.size());
        reset_parse_position();
    }

private:
    bool m_noninteractive = false;
    bool m_noparseerrors = false;
    bool m_kest_running = true;
};

// The result is 1 only when a tag was resolved. The id tells the other cases apart: -2 means the
// text is no tag, -1 a malformed tag or one that carries -1 itself.
TEST_F(Localize, TagsResolveToTheirText)
{
    const struct {
        const char* in;
        const char* out;
        int id;
        int result;
    } cases[] = {
        {"XSTR(\"Alpha\", 1234)", "Alpha", 1234, 1},
        {"xstr(\"Own text\", -1)", "Own text", -1, 1},
        {"Plain text", "Plain text", -2, 0},
        {"XSTR(\"\")", "XSTR(\"\")", -2, 0},       // too short to be a tag
        {"XSTR no quote", "XSTR no quote", -1, 0}, // malformed
        {"XSTR(\"a\\\"b\", 5)", "a\\", 5, 1},       // the text ends at the escaped quote, the id search skips it
    };
    for (const auto& c : cases) {
        char out[64];
        // Starting from 99, a value no case expects, proves that the id is written even when
        // nothing is resolved.
        int id = 99;
        EXPECT_EQ(localize_xstr_text(c.in, out, sizeof(out) - 1, &id), c.result) << c.in;
        EXPECT_STREQ(out, c.out);
        EXPECT_EQ(id, c.id) << c.in;

        std::string s;
        id = 99;
        EXPECT_EQ(localize_xstr_string(c.in, s, &id), c.result) << c.in;
        EXPECT_EQ(s, c.out);
        EXPECT_EQ(id, c.id);
    }
}

// The buffer form accepts 1234 in the test above but rejects the five digits here: it copies the
// whole tag, sets the id to -1 and warns once. The string form has no such limit and also skips
// the line break and spaces around the number.
TEST_F(Localize, LongIdsFitOnlyTheStringForm)
{
    char out[64];
    int id = 0;
    const char* tag = "XSTR(\"Beta\", 12345)";
    EXPECT_EQ(localize_xstr_text(tag, out, sizeof(out) - 1, &id), 0);
    EXPECT_STREQ(out, tag);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Parse_warning_count, 1);

    std::string s;
    EXPECT_EQ(localize_xstr_string(std::string("XSTR(\"Beta\",\n 12345 )"), s, &id), 1);
    EXPECT_EQ(s, "Beta");
    EXPECT_EQ(id, 12345);
}

TEST_F(Localize, TextLongerThanTheBufferIsCutWithAWarning)
{
    char out[6];
    int id = 0;
    // The size passed is 5, one less than the buffer, which leaves room for the terminator; "A
    // long text" is therefore cut to "A lon".
    EXPECT_EQ(localize_xstr_text("XSTR(\"A long text\", 7)", out, sizeof(out) - 1, &id), 1);
    EXPECT_STREQ(out, "A lon");
    EXPECT_EQ(Parse_warning_count, 1);

    Cmdline_noninteractive = false;
    kest::testing::ScopedExceptionMode exceptions;
    try {
        // Plain text is held to the same limit as a tag's text.
        localize_xstr_text("Twelve chars", out, sizeof(out) - 1, &id);
        FAIL() << "no report";
    } catch (const os::dialogs::WarningException& e) {
        EXPECT_EQ(std::string(e.what()),
            "internal default file(line 1):\nWarning: Token too long: [Twelve chars].  Length = 12.  Max is 5.\n");
    }
}

TEST_F(Localize, ReadersResolveTagsAndRecordThemInTheStringHash)
{
    fhash_init();
    // The hash must be active before the text is read, as the readers record tags while they
    // resolve them.
    fhash_activate();
    use_text("$Name: XSTR(\"Alpha\", 1234)\n$Text: XSTR(\"Bravo\", -1)\n$Raw: XSTR(\"Charlie\", 5)\n"
             "$Plain: Delta\n");
    char buffer[32];
    require_token("$Name:");
    stuff_string(buffer, F_NAME, sizeof(buffer));
    EXPECT_STREQ(buffer, "Alpha");
    std::string text;
    require_token("$Text:");
    stuff_string(text, F_NAME);
    EXPECT_EQ(text, "Bravo");
    require_token("$Raw:");
    // Reading a raw line neither resolves the tag nor records it, which is why "Charlie" is not
    // found below.
    stuff_string(buffer, F_RAW_LINE, sizeof(buffer));
    EXPECT_STREQ(buffer, "XSTR(\"Charlie\", 5)");
    require_token("$Plain:");
    stuff_string(buffer, F_NAME, sizeof(buffer));

    EXPECT_EQ(fhash_find("Alpha"), 1234);
    // A recorded id of -1 differs from -2, the answer for a text that is not in the hash.
    EXPECT_EQ(fhash_find("Bravo"), -1);
    EXPECT_EQ(fhash_find("Charlie"), -2);
    EXPECT_EQ(fhash_find("Delta"), -2); // no tag: not recorded
}

// An escape word needs no separator after it: "$quotehi" gives a quote followed by "hi".
TEST_F(Localize, EscapeWordsOnlyOutsideTheEditorOrWhenForced)
{
    std::string text = "say $quotehi$quote$semicolon a$slashb$backslash";
    std::string copy = text;
    lcl_unescape_text(copy, false);
    EXPECT_EQ(copy, text);
    lcl_unescape_text(copy, true);
    EXPECT_EQ(copy, "say \"hi\"; a/b\\");

    char buffer[8] = "$quote!";
    // The limit of 7 leaves out the terminator.
    lcl_unescape_text(buffer, 7, true);
    EXPECT_STREQ(buffer, "\"!");

    Kest_running = false;
    char out[32];
    // Outside the editor, resolving a tag also expands the escape words in its text, with no
    // separate call.
    localize_xstr_text("XSTR(\"$quoteq$quote\", 3)", out, sizeof(out) - 1);
    EXPECT_STREQ(out, "\"q\"");
}

// Returning true tells the caller that a player exists and that both strings are filled.
bool test_player_texts(std::string& callsign, std::string& rank_name)
{
    callsign = "Maverick";
    rank_name = "Captain";
    return true;
}

TEST_F(Localize, EscapingForSavingAndThePlayersWords)
{
    // The editor keeps escape words as read and writes reserved characters back as words.
    char out[64];
    localize_xstr_text("XSTR(\"a$slashb\", 9)", out, sizeof(out) - 1);
    EXPECT_STREQ(out, "a$slashb");
    std::string text = "say \"a/b\"; c\\d";
    lcl_escape_text(text);
    EXPECT_EQ(text, "say $quotea$slashb$quote$semicolon c$backslashd");
    char buffer[12] = "x/y";
    lcl_escape_text(buffer, sizeof(buffer) - 1);
    EXPECT_STREQ(buffer, "x$slashy");

    // Outside the editor saving leaves texts alone, and the player's words are
    // filled in once a player exists.
    Kest_running = false;
    text = "a/b";
    lcl_escape_text(text);
    EXPECT_EQ(text, "a/b");
    text = "$callsign, $rank";
    lcl_unescape_text(text, false);
    EXPECT_EQ(text, "$callsign, $rank");
    lcl_set_player_texts_provider(test_player_texts);
    lcl_unescape_text(text, false);
    // Cleared at once, because TearDown does not do it and later tests would get these names.
    lcl_set_player_texts_provider(nullptr);
    EXPECT_EQ(text, "Maverick, Captain");
}

TEST_F(Localize, StringHashBuckets)
{
    fhash_init();
    // The lookup runs only if the hash is already active; in that case it must be empty.
    EXPECT_FALSE(fhash_is_active() && fhash_find("x") != -2);
    fhash_activate();
    // "ab" and "ba" have the same byte sum and share a bucket.
    fhash_add("ab", 1);
    // The byte values 97 and 98 add up to 195 in either order, so a lookup has to compare the
    // strings within the bucket to return 1 for one and 2 for the other.
    fhash_add("ba", 2);
    EXPECT_EQ(fhash_find("ab"), 1);
    EXPECT_EQ(fhash_find("ba"), 2);
    EXPECT_EQ(fhash_find("never added"), -2);
    fhash_flush();
    EXPECT_EQ(fhash_find("ab"), -2);
}

} // namespace
