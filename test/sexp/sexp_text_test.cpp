#include "sexp_fixture.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "osapi/dialogs.h"
#include "small_stack.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A formula of depth levels: calls of open ... close around the innermost
// call, each level on a line of its own when lines is set.
std::string nested_formula(int depth, const std::string& open = "( not ", const std::string& innermost = "( true )",
                           const std::string& close = " )", bool lines = false)
{
    std::string text;
    for (int level = 1; level < depth; ++level) {
        text += open;
        if (lines) {
            text += "\n";
        }
    }
    text += innermost;
    for (int level = 1; level < depth; ++level) {
        text += close;
    }
    return text;
}

class SexpText : public sexp_test::PoolTest {
protected:
    static std::string read_error(const std::string& text) { return reported_error(text, sexp_read_formula); }
};

// The game's view of the same texts: indices for variables, preloading.
class SexpTextInGame : public SexpText {
protected:
    void SetUp() override
    {
        SexpText::SetUp();
        Kest_running = false;
    }

    void TearDown() override
    {
        Starfield_preload_list.clear();
        Nebula_may_switch_on = false;
        Sun_defs.clear();
        Starfield_bitmap_defs.clear();
        Weapon_info.clear();
        Weapons_used.clear();
        SexpText::TearDown();
    }
};

} // namespace

TEST_F(SexpText, ElementsBecomeNodes)
{
    const int root = read("( when\n\t( is-destroyed \"Alpha 1\" )\n\t( do-nothing ) \n)");
    ASSERT_GE(root, 0);
    EXPECT_EQ(Sexp_nodes[root].type, SEXP_ATOM);
    EXPECT_EQ(Sexp_nodes[root].subtype, SEXP_ATOM_OPERATOR);
    EXPECT_STREQ(Sexp_nodes[root].text, "when");

    const int condition = argument(root, 0);
    EXPECT_EQ(Sexp_nodes[condition].type, SEXP_LIST);
    EXPECT_EQ(Sexp_nodes[condition].subtype, SEXP_ATOM_LIST);
    const int name = argument(Sexp_nodes[condition].first, 0);
    EXPECT_EQ(Sexp_nodes[name].subtype, SEXP_ATOM_STRING);
    EXPECT_STREQ(Sexp_nodes[name].text, "Alpha 1");
    EXPECT_EQ(*Mp, '\0');

    // An unquoted word that names no operator is a number atom, whatever it is.
    const int mixed = read("( + 12 -3 word )");
    EXPECT_EQ(Sexp_nodes[argument(mixed, 0)].subtype, SEXP_ATOM_NUMBER);
    EXPECT_EQ(Sexp_nodes[argument(mixed, 2)].subtype, SEXP_ATOM_NUMBER);
    EXPECT_STREQ(Sexp_nodes[argument(mixed, 2)].text, "word");

    // An empty list is no formula.
    EXPECT_EQ(read("( )"), -1);
}

TEST_F(SexpText, OlderOperatorNamesAreReadAsTheirNewNames)
{
    const char* const cases[][2] = {
        {"change-ship-model", "change-ship-class"},      {"CHANGE-SHIP-MODEL", "change-ship-class"},
        {"Set-Ship-Position", "set-object-position"},    {"remove-weapons", "clear-weapons"},
        {"variable-array-get", "get-variable-by-index"}, {"ship-subsys-vanished", "ship-subsys-vanish"},
    };
    for (const auto& c : cases) {
        const int root = read(std::string("( ") + c[0] + " \"Viper\" \"Alpha 1\" )");
        ASSERT_GE(root, 0) << c[0];
        EXPECT_STREQ(Sexp_nodes[root].text, c[1]);
        EXPECT_EQ(Sexp_nodes[root].subtype, SEXP_ATOM_OPERATOR);
    }
}

TEST_F(SexpText, ChasingAnyShipKeepsOnlyItsFirstArgument)
{
    for (const char* name : {"ai-chase-any-except", "ai-chase-any"}) {
        const int root = read(std::string("( ") + name + " 80 \"Alpha 1\" ( true ) )");
        ASSERT_GE(root, 0);
        EXPECT_STREQ(Sexp_nodes[root].text, "ai-chase-any");
        EXPECT_EQ(write(root), "( ai-chase-any 80 ) ");
    }
}

TEST_F(SexpText, TokensLongerThan31CharactersAreRefused)
{
    const std::string longest(31, 'x');
    const int root = read("( + " + longest + " \"" + longest + "\" )");
    ASSERT_GE(root, 0);
    EXPECT_EQ(Sexp_nodes[argument(root, 0)].text, longest);
    EXPECT_EQ(Sexp_nodes[argument(root, 1)].text, longest);

    EXPECT_TRUE(contains(read_error("( + " + longest + "yz 2 )"),
                         "Token " + longest + " is too long. Needs to be 31 characters or shorter."));
    EXPECT_TRUE(contains(read_error("( + \"" + longest + "y\" )"),
                         "Token \"" + longest + "y\" is too long. Needs to be 31 characters or shorter."));
}

TEST_F(SexpText, TextsThatAreNoFormula)
{
    struct error_case {
        std::string text;
        std::string error;
    };
    const std::string long_text(600, 'z');
    const error_case cases[] = {
        {"  when ( true )", "Expected to find an open parenthesis in the following sexp:\nwhen ( true )"},
        {long_text,
         "Expected to find an open parenthesis in the following sexp:\n" + long_text.substr(0, 506) + "[...]\nFile:"},
        {std::string(511, 'z'),
         "Expected to find an open parenthesis in the following sexp:\n" + std::string(511, 'z') + "\nFile:"},
        {"( + 1 2", "Unexpected end of sexp!"},
        {"( + 1 abc", "Unexpected end of sexp!"},
        {"( + 1 2 ( ", "Unexpected end of sexp!"},
        {"( string-equals \"open", "Unexpected end of quoted string embedded in sexp!"},
        // An "@" without a name is an empty name, at its line.
        {"( < @ 5 )", "(line 1):\nError: The variable name after \"@\" is empty."},
        {"( < 5\n@)", "(line 2):\nError: The variable name after \"@\" is empty."},
        {"( string-equals\n\n\"@\" \"x\" )", "(line 3):\nError: The variable name after \"@\" is empty."},
    };
    for (const error_case& c : cases) {
        EXPECT_TRUE(contains(read_error(c.text), c.error)) << read_error(c.text);
    }
}

TEST_F(SexpText, TrueAndFalseStayShared)
{
    // "( true 1 )" is no valid call, but reading it must not give the shared
    // "true" atom an argument that every other "( true )" would then carry.
    const int root = read("( and ( true 1 ) ( true ) true )");
    ASSERT_GE(root, 0);
    const int odd = Sexp_nodes[argument(root, 0)].first;
    EXPECT_NE(odd, Locked_sexp_true);
    EXPECT_STREQ(Sexp_nodes[odd].text, "true");
    EXPECT_EQ(Sexp_nodes[argument(root, 1)].first, Locked_sexp_true);
    EXPECT_NE(argument(root, 2), Locked_sexp_true);
    EXPECT_EQ(Sexp_nodes[Locked_sexp_true].rest, -1);
    EXPECT_EQ(write(root), "( and ( true 1 ) ( true ) true ) ");
    EXPECT_EQ(write(read("( true )")), "( true ) ");
    EXPECT_EQ(sexp_free_formula(root), 6);
}

TEST_F(SexpText, OneLineUpTo40CharactersThenOneElementPerLine)
{
    // "( string-equals \"" + 15 characters + "\" \"b\" ) " is 40 characters.
    const std::string fits = "( string-equals \"" + std::string(15, 'a') + "\" \"b\" ) ";
    ASSERT_EQ(fits.size(), 40u);
    EXPECT_EQ(write(read(fits)), fits);

    const std::string wide(16, 'a');
    EXPECT_EQ(write(read("( string-equals \"" + wide + "\" \"b\" )")),
              "( string-equals \n   \"" + wide + "\" \n   \"b\" \n)");

    // Nested lists try one line first, at their own depth.
    EXPECT_EQ(write(read("( when ( is-destroyed \"Alpha 1\" \"Alpha 2\" \"Alpha 3\" ) ( do-nothing ) )")),
              "( when \n"
              "   ( is-destroyed \n"
              "      \"Alpha 1\" \n"
              "      \"Alpha 2\" \n"
              "      \"Alpha 3\" \n"
              "   )\n"
              "   ( do-nothing ) \n"
              ")");
}

TEST_F(SexpText, DeepFormulasAreWrittenWithoutRetrying)
{
    // Trying every level on one line first and writing it again below would
    // take twice as long per level: 80 levels must come back at once.
    std::string text = "( true )";
    for (int i = 0; i < 80; ++i) {
        text = "( not " + text + " )";
    }
    const int root = read(text);
    ASSERT_GE(root, 0);
    const std::string written = write(root);
    EXPECT_EQ(written.substr(0, 16), "( not \n   ( not ");
    EXPECT_NE(written.find("( not ( not ( not ( true ) ) ) ) \n"), std::string::npos);
    EXPECT_EQ(write(read(written)), written);
}

TEST_F(SexpText, FormulasNestedDeeperThanTheBoundAreRefusedAtTheirLine)
{
    EXPECT_EQ(sexp_formula_depth(read(nested_formula(SEXP_MAX_DEPTH))), SEXP_MAX_DEPTH);
    EXPECT_EQ(sexp_formula_depth(read(nested_formula(SEXP_MAX_DEPTH, "( ", "( )", " )"))), SEXP_MAX_DEPTH);

    const std::string too_deep = "Error: A formula nests more than " + std::to_string(SEXP_MAX_DEPTH) + " levels of lists.";
    struct refused_case {
        std::string text;
        int line; // of the list one level too deep
    };
    const refused_case cases[] = {
        {nested_formula(SEXP_MAX_DEPTH + 1), 1},
        // A nested list with nothing in it counts as a level too.
        {nested_formula(SEXP_MAX_DEPTH + 1, "( ", "( )", " )"), 1},
        {"\n\n" + nested_formula(SEXP_MAX_DEPTH + 1, "( not ", "( true )", " )", true), 3 + SEXP_MAX_DEPTH},
        // 200,000 levels once ended the reader's stack.
        {std::string(200000, '(') + " true " + std::string(200000, ')'), 1},
    };
    for (const refused_case& c : cases) {
        const std::string error = read_error(c.text);
        EXPECT_TRUE(contains(error, "(line " + std::to_string(c.line) + "):\n" + too_deep)) << error.substr(0, 200);
    }

    // A text handed to the reader apart from the file (a script's formula)
    // is refused at the line of the formula.
    const std::string text = "\n" + nested_formula(SEXP_MAX_DEPTH + 1);
    std::vector<char> formula(text.begin(), text.end());
    formula.push_back('\0');
    use_text("");
    EXPECT_TRUE(contains(reported_error("", [&] {
                             Mp = formula.data();
                             sexp_read_formula();
                         }),
                         "Line 2 of the formula:\n" + too_deep));
}

TEST_F(SexpText, TheDeepestFormulasAreReadCheckedEvaluatedWrittenAndCopiedOnTheSmallestStack)
{
    Kest_running = false; // the evaluator reads numbers through caches the editor does not keep
    struct deep_case {
        std::string text;
        int value;
    };
    const deep_case cases[] = {
        // An odd number of nots around true.
        {nested_formula(SEXP_MAX_DEPTH), SEXP_MAX_DEPTH % 2},
        // 2 in the innermost sum, one more at each level above it but the outer.
        {"( = " + std::to_string(SEXP_MAX_DEPTH) + " " + nested_formula(SEXP_MAX_DEPTH - 1, "( + 1 ", "( + 1 1 )") + " )",
         1},
    };
    for (const deep_case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
            const int root = read(c.text);
            ASSERT_GE(root, 0);
            ASSERT_EQ(sexp_formula_depth(root), SEXP_MAX_DEPTH);
            int bad_node = -1;
            EXPECT_EQ(sexp_validate_tree(root, SEXP_RET_BOOL, &bad_node), 0) << bad_node;
            EXPECT_EQ(eval_sexp(root), c.value);

            const std::string written = write(root);
            const int again = read(written);
            ASSERT_GE(again, 0);
            EXPECT_TRUE(sexp_trees_equal(root, again));
            EXPECT_EQ(write(again), written);
            EXPECT_FALSE(write(root, SEXP_DISPLAY_MODE).empty());

            const int copy = sexp_copy_tree(root);
            EXPECT_TRUE(sexp_trees_equal(root, copy));
            EXPECT_GT(sexp_free_formula(copy), 0);
            EXPECT_GT(sexp_free_formula(again), 0);
            EXPECT_GT(sexp_free_formula(root), 0);
        }));
    }
}

// A list's elements are walked one after the other, not one call deeper each:
// the length of a list, which nothing bounds, takes no stack.
TEST_F(SexpText, LongListsTakeNoStackOfTheirOwn)
{
    Kest_running = false;
    const int elements = 10000;
    std::string text = "( = " + std::to_string(elements) + " ( +";
    for (int i = 0; i < elements; ++i) {
        text += " 1";
    }
    text += " ) )";
    const int root = read(text);
    ASSERT_GE(root, 0);
    // Walked a call per element, 10,000 elements take several times this.
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(128 << 10, [&] {
        const int copy = sexp_copy_tree(root);
        EXPECT_TRUE(sexp_trees_equal(root, copy));
        EXPECT_EQ(eval_sexp(copy), 1);
        EXPECT_EQ(eval_sexp(root), 1);
    }));
}

TEST_F(SexpText, NumbersAreSavedOnlyAsIntegers)
{
    const int root = read("( + 12 -7 1.5 abc )");
    ASSERT_GE(root, 0);
    SexpLog log;
    EXPECT_EQ(write(root), "( + 12 -7 0 0 ) ");
    EXPECT_TRUE(log.contains("SEXP: '1.5' is not a number; using '0' instead\n"));
    EXPECT_TRUE(log.contains("SEXP: 'abc' is not a number; using '0' instead\n"));
    EXPECT_EQ(write(root, SEXP_DISPLAY_MODE), "( + 12 -7 1.5 abc ) ");
    EXPECT_EQ(write(-1), "( )");
}

TEST_F(SexpText, WriteReadWriteGivesTheSameText)
{
    sexp_add_variable("3", "Waves", SEXP_VARIABLE_NUMBER);
    sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
    const std::string text = "( when \n"
                             "   ( and \n"
                             "      ( > @Waves[3] -2 ) \n"
                             "      ( is-destroyed \n"
                             "         \"@Leader[Alpha 1]\" \n"
                             "         \"with (parens)\" \n"
                             "      )\n"
                             "      ( true ) \n"
                             "      ( false ) \n"
                             "   )\n"
                             "   ( ( ) ) \n"
                             "   ( modify-variable \n"
                             "      @Waves[3] \n"
                             "      ( + @Waves[3] 1 ) \n"
                             "   )\n"
                             "   ( send-message \"#Command\" \"High\" \"\" ) \n"
                             ")";
    const int first = read(text);
    ASSERT_GE(first, 0);
    const std::string written = write(first);
    EXPECT_EQ(written, text);
    EXPECT_EQ(write(read(written)), text);

    const int waves = argument(Sexp_nodes[argument(Sexp_nodes[argument(first, 0)].first, 0)].first, 0);
    EXPECT_EQ(Sexp_nodes[waves].type, SEXP_ATOM | SEXP_FLAG_VARIABLE_REF);
    EXPECT_EQ(Sexp_nodes[waves].subtype, SEXP_ATOM_NUMBER);
    EXPECT_STREQ(Sexp_nodes[waves].text, "Waves");
}

TEST_F(SexpText, VariableReferencesWithLongNames)
{
    const std::string name(30, 'v');
    sexp_add_variable("123456", name.c_str(), SEXP_VARIABLE_NUMBER);
    sexp_add_variable(std::string(31, 's').c_str(), name.substr(1).c_str(), SEXP_VARIABLE_STRING);

    // A 30-character name with its value is longer than a plain token, and is
    // read back as written.
    const int root = read("( + @" + name + "[123456] 1 )");
    ASSERT_GE(root, 0);
    EXPECT_EQ(Sexp_nodes[argument(root, 0)].text, name);
    const std::string written = write(root);
    EXPECT_EQ(written, "( + \n   @" + name + "[123456] \n   1 \n)");
    EXPECT_EQ(write(read(written)), written);
    const int quoted = read("( string-equals \"@" + name.substr(1) + "[" + std::string(31, 's') + "]\" \"x\" )");
    ASSERT_GE(quoted, 0);
    EXPECT_EQ(write(read(write(quoted))), write(quoted));

    EXPECT_TRUE(contains(read_error("( + @" + name + "v[1] 1 )"), "must have 1 to 30 characters"));
    EXPECT_TRUE(contains(read_error("( + @[1] 1 )"), "must have 1 to 30 characters"));
    EXPECT_TRUE(
        contains(read_error("( + @" + std::string(66, 'w') + " 1 )"),
                 "Variable token " + std::string(65, 'w') + " is too long. Needs to be 65 characters or shorter."));
    EXPECT_TRUE(contains(read_error("( string-equals \"@" + std::string(66, 'w') + "\" )"),
                         "Variable token \"@" + std::string(66, 'w') +
                             "\" is too long. Needs to be 65 characters or shorter."));
}

TEST_F(SexpText, StringsWithADoubleQuoteAreNotSaved)
{
    const int root = read("( string-equals \"plain\" \"x\" )");
    std::strcpy(Sexp_nodes[argument(root, 0)].text, "say \"hi\"");
    std::string out = "old";
    SexpLog log;
    EXPECT_FALSE(sexp_formula_to_text(out, root, SEXP_SAVE_MODE));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(sexp_formula_to_text(out, root, SEXP_DISPLAY_MODE));
    EXPECT_EQ(out, "( string-equals \"say \"hi\"\" \"x\" ) ");
}

TEST_F(SexpText, DanglingVariableReferencesAreKeptAsReferences)
{
    Cmdline_noninteractive = true;
    sexp_add_variable("5", "Count", SEXP_VARIABLE_NUMBER);
    const int root = read("( + @Count[5] \"@Label[x]\" )");
    ASSERT_GE(root, 0);
    const int warnings = warning_count;
    EXPECT_EQ(write(root), "( + @Count[5] \"@Label[]\" ) ");
    EXPECT_EQ(warning_count, warnings + 1);

    // A name that is a number stays a name in the editor, in both forms: it
    // is not the index of whatever variable stands there now.
    sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
    ASSERT_EQ(get_index_sexp_variable_name("Leader"), 1);
    const int numbered = read("( + @1[4] 2 )");
    ASSERT_GE(numbered, 0);
    EXPECT_EQ(write(numbered), "( + @1[] 2 ) ");
    EXPECT_EQ(write(numbered, SEXP_DISPLAY_MODE), "( + @1[] 2 ) ");
}

// A reference comes back from the form it is written in as it was read:
// the same variable, the same kind (the reader takes a bare reference for a
// number reference and a quoted one for a string reference, which operators
// take apart) and the same elements around it, whatever its variable's value
// holds: blanks, a tab, what opens a comment, what ends an element.
TEST_F(SexpText, EveryReferenceComesBackFromItsWrittenForm)
{
    const std::string values[] = {"Alpha 1", " lead", "trail ", "a\tb", "x;y", "x/*y", "x!*y", "x)y", "x(y",
                                  "x]y z[", "*/", "@x", "", "-12", "caf\xc3\xa9", std::string(31, 'v')};
    for (int kind : {SEXP_VARIABLE_STRING, SEXP_VARIABLE_NUMBER}) {
        for (const std::string& value : values) {
            for (const char* form : {"@Ref", "\"@Ref\"", "@Ref[old]", "\"@Ref[old one]\""}) {
                SCOPED_TRACE(std::string(form) + " of \"" + value + "\", kind " + std::to_string(kind));
                sexp_variables_reset();
                sexp_add_variable(value.c_str(), "Ref", kind);
                const int root = read(std::string("( is-destroyed-delay ") + form + " 1 )");
                ASSERT_GE(root, 0);
                const int subtype = Sexp_nodes[argument(root, 0)].subtype;
                const std::string text = write(root);
                const int again = read(text);
                ASSERT_GE(again, 0) << text;
                const int reference = argument(again, 0);
                ASSERT_GE(reference, 0) << text;
                EXPECT_TRUE(Sexp_nodes[reference].type & SEXP_FLAG_VARIABLE_REF) << text;
                EXPECT_STREQ(Sexp_nodes[reference].text, "Ref") << text;
                EXPECT_EQ(Sexp_nodes[reference].subtype, subtype) << text;
                ASSERT_GE(argument(again, 1), 0) << text;
                EXPECT_STREQ(Sexp_nodes[argument(again, 1)].text, "1") << text;
                EXPECT_EQ(argument(again, 2), -1) << text;
                EXPECT_EQ(write(again), text);
            }
        }
    }
    // A bare reference whose value it can carry keeps it in its brackets.
    sexp_variables_reset();
    sexp_add_variable("3", "Waves", SEXP_VARIABLE_NUMBER);
    EXPECT_EQ(write(read("( + @Waves 1 )")), "( + @Waves[3] 1 ) ");
    sexp_add_variable("Alpha 1", "Leader", SEXP_VARIABLE_STRING);
    EXPECT_EQ(write(read("( + @Leader 1 )")), "( + @Leader[] 1 ) ");
    EXPECT_EQ(write(read("( + \"@Leader\" 1 )")), "( + \"@Leader[Alpha 1]\" 1 ) ");
}

// A word that names no operator stands in an operator's place as the file
// gave it; one the reader would not give back from its bare form (a double
// quote in it, or what a chunk's end kept from opening a comment) is not
// written, and the writer names it.
TEST_F(SexpText, AnOperatorWordTheBareFormCannotCarryIsNotWritten)
{
    const int root = read("( and ( nonsense 1 ) ( true ) )");
    ASSERT_GE(root, 0);
    const int word = Sexp_nodes[argument(root, 0)].first;
    ASSERT_TRUE(sexp_is_unknown_operator(word));
    EXPECT_EQ(sexp_unwritable_element(root), -1);
    EXPECT_EQ(write(root), "( and ( nonsense 1 ) ( true ) ) ");
    for (const char* text : {"non\"sense", "non/*sense", "non!*sense", "non;sense"}) {
        SCOPED_TRACE(text);
        std::strcpy(Sexp_nodes[word].text, text);
        EXPECT_EQ(sexp_unwritable_element(root), word);
        std::string out = "old";
        SexpLog log;
        EXPECT_FALSE(sexp_formula_to_text(out, root, SEXP_SAVE_MODE));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(sexp_formula_to_text(out, root, SEXP_DISPLAY_MODE));
    }
}

// A word holding double quotes in pairs, not at its start, reads back bare as
// it was read (a debriefing's "ai-guard("Bar"" once refused the save, in a
// place no dialog changes): the reader takes them as part of the word, and
// reads the comments after it as before.
TEST_F(SexpText, AWordHoldingPairedQuotesIsWrittenBareAndReadBack)
{
    for (const char* text : {"ai-guard(\"Bar\"", "a\"b\"c\"\"d"}) {
        SCOPED_TRACE(text);
        const int root = read("( and ( nonsense 1 ) ( true ) )");
        ASSERT_GE(root, 0);
        const int word = Sexp_nodes[argument(root, 0)].first;
        std::strcpy(Sexp_nodes[word].text, text);
        EXPECT_EQ(sexp_unwritable_element(root), -1);
        const std::string written = write(root);
        EXPECT_EQ(written, std::string("( and ( ") + text + " 1 ) ( true ) ) ");
        const int again = read(written.c_str());
        ASSERT_GE(again, 0);
        EXPECT_STREQ(Sexp_nodes[Sexp_nodes[argument(again, 0)].first].text, text);
    }
    // One at the start opens a quoted string, and an odd number leaves the
    // rest of the line's comments unread: those still refuse.
    for (const char* text : {"\"nonsense\"", "non\"sense\"s\""}) {
        SCOPED_TRACE(text);
        const int root = read("( and ( nonsense 1 ) ( true ) )");
        ASSERT_GE(root, 0);
        const int word = Sexp_nodes[argument(root, 0)].first;
        std::strcpy(Sexp_nodes[word].text, text);
        EXPECT_EQ(sexp_unwritable_element(root), word);
    }
}

TEST_F(SexpTextInGame, VariablesAreReadAsIndices)
{
    sexp_add_variable("3", "Waves", SEXP_VARIABLE_NUMBER, 7);
    const int root = read("( + @Waves[3] 1 )");
    ASSERT_GE(root, 0);
    EXPECT_STREQ(Sexp_nodes[argument(root, 0)].text, "7");
    EXPECT_STREQ(CTEXT(argument(root, 0)), "3");
    EXPECT_EQ(write(root, SEXP_DISPLAY_MODE), "( + @Waves[3] 1 ) ");

    EXPECT_TRUE(contains(read_error("( + @Unknown[3] 1 )"), "SEXP variable 'Unknown' is used but not declared!"));
    EXPECT_TRUE(
        contains(read_error("( no-such-operator 1 )"), "Can't find operator no-such-operator in operator list!"));
    EXPECT_EQ(read("( )"), -1);
}

TEST_F(SexpTextInGame, ListsMarkWhatTheirOperatorsWillNeed)
{
    for (const char* name : {"SunYellow", "SunRed"}) {
        starfield_bitmap_def def;
        starfield_def_init(&def);
        std::strcpy(def.filename, name);
        Sun_defs.push_back(def);
    }
    starfield_bitmap_def bitmap;
    starfield_def_init(&bitmap);
    std::strcpy(bitmap.filename, "Nebula01");
    Starfield_bitmap_defs.push_back(bitmap);

    read("( when ( true ) ( mission-set-nebula 1 ) ( change-background 3 ) ( change-background x ) "
         "( add-sun-bitmap \"sunred\" 0 0 0 100 ) ( add-background-bitmap \"Nebula01\" 0 0 0 100 100 1 1 ) "
         "( add-sun-bitmap \"unknown\" 0 0 0 100 ) )");
    EXPECT_TRUE(Nebula_may_switch_on);
    EXPECT_EQ(Starfield_preload_list, std::vector<int>{2});
    EXPECT_FALSE(Sun_defs[0].used_in_mission);
    EXPECT_TRUE(Sun_defs[1].used_in_mission);
    EXPECT_TRUE(Starfield_bitmap_defs[0].used_in_mission);

    // Weapon classes a turret will change to are marked used.
    Weapon_info.resize(2);
    std::strcpy(Weapon_info[0].name, "Laser");
    std::strcpy(Weapon_info[1].name, "Flak");
    Weapons_used.assign(2, 0);
    read("( when ( true ) ( turret-change-weapon \"Cruiser\" \"turret01\" \"FLAK\" 1 0 ) "
         "( turret-change-weapon \"Cruiser\" \"turret02\" \"Unknown\" 1 0 ) )");
    EXPECT_EQ(Weapons_used[0], 0);
    EXPECT_GT(Weapons_used[1], 0);

    // The placeholder stands for nothing yet.
    Sun_defs[1].used_in_mission = 0;
    read("( when-argument ( any-of \"SunRed\" ) ( true ) ( add-sun-bitmap \"<argument>\" 0 0 0 100 ) )");
    EXPECT_FALSE(Sun_defs[1].used_in_mission);

    // The editor loads nothing ahead.
    Kest_running = true;
    read("( when ( true ) ( mission-set-nebula 1 ) ( change-background 5 ) ( add-sun-bitmap \"SunRed\" 0 0 0 1 ) )");
    EXPECT_EQ(Starfield_preload_list, std::vector<int>{2});
    EXPECT_FALSE(Sun_defs[1].used_in_mission);
}

TEST_F(SexpTextInGame, IntelligenceTextsAreTranslatedWhenRead)
{
    Parse_services.translate_text = [](const char* in, char* out, std::size_t max_len, int* id) {
        const std::string text = std::string("T:") + in;
        std::strncpy(out, text.c_str(), max_len);
        out[max_len] = '\0';
        if (id != nullptr) {
            *id = 0;
        }
        return 0;
    };
    const int root = read("( tech-add-intel-xstr \"Ship A\" 12 \"Ship B\" 13 \"Ship C\" )");
    ASSERT_GE(root, 0);
    EXPECT_STREQ(Sexp_nodes[argument(root, 0)].text, "T:XSTR(\"Ship A\", 12)");
    EXPECT_STREQ(Sexp_nodes[argument(root, 2)].text, "T:XSTR(\"Ship B\", 13)");
    EXPECT_STREQ(Sexp_nodes[argument(root, 4)].text, "Ship C");

    sexp_add_variable("x", "V", SEXP_VARIABLE_STRING);
    const int declared = read("( modify-variable-xstr \"@V[x]\" \"Hello\" 4 )");
    ASSERT_GE(declared, 0);
    EXPECT_STREQ(Sexp_nodes[argument(declared, 1)].text, "T:XSTR(\"Hello\", 4)");
}
