/*
 * Checks the operators' help texts against the operator table and exercises the lookup of single
 * argument hints. Texts and table entries are joined by operator code: a few texts are compared
 * character for character, the others go through layout_problems, which derives the expected
 * argument sentence from the entry's counts and returns the deviations as text. An empty report
 * means the text passes, so a failing comparison prints the reasons. The layout check is itself
 * tried on good and broken samples. The test that adds a text does so inside run_in_child, as
 * others count the table's entries exactly.
 */
#include "sexp/operator_codes.h"
#include "sexp/sexp_help.h"
#include "sexp/sexp_operators.h"

#include "sexp_test_util.h"

#include "globalincs/switches.h"

#include "kest_testing.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using sexp_test::op;
using sexp_test::run_in_child;

namespace {

// The texts that are quoted whole; every other text follows the layout below.
const std::map<int, std::string> Quoted_texts = {
    {0x700, "Plus (Arithmetic operator)\r\n\tAdds numbers and returns results.\r\n\r\nReturns a number.  Takes 2 or "
            "more numeric arguments."},
    {0x2c00, "Ai-chase (Ship goal)\r\n\tCauses the specified ship to chase and attack the specified target.\r\n\r\n"
             "Takes 2 or 3 arguments...\r\n\t1:\tName of ship to chase.\r\n\t2:\tGoal priority (number between 0 and "
             "200. Player orders have a priority of 90-100).\r\n\t3 (optional):\tWhether to attack the target even if "
             "it is on the same team; defaults to false."},
    {0x2a26, "hud-set-custom-gauge-active\r\n\tActivates or deactivates a custom hud gauge defined in "
             "hud_gauges.tbl.Takes 2 Arguments...\r\n\t1:\tBoolean, whether or not to display this gauge\r\n\tRest:\t"
             "HUD Gauge name\r\n"},
    {0x29f0, "enable-ets\r\n\tSwitches a ships' ETS system on\r\n\r\nTakes at least 1 argument...\r\n\tAll:\tList of "
             "ships this sexp applies to\r\n"},
    {0x2a05, "get-collision-group\r\n\tReturns an objects' collision group ID. Note that this ID is a bitfield.\r\n"
             "Takes 1 Argument...\r\n\t1:\tObject name\r\n"},
};

// Operators without a built-in help text.
const std::set<std::string> Without_help = {
    "is-event-true", "is-event-false", "is-destroyed",   "is-subsystem-destroyed", "is-disabled",
    "is-disarmed",   "has-docked",     "has-undocked",   "has-arrived",            "has-departed",
    "are-waypoints-done", "add-ship-goal", "add-wing-goal", "clear-ship-goals",    "clear-wing-goals",
    "ship-untag",    "end-of-campaign", "ai-warp",       "goals"};

// Splits at \r\n only, so a lone \n or \r stays inside its line. The result holds at least one
// element, which lets callers use front() and back() even for an empty text. A closing line break
// yields a last empty line: "a\r\nb\r\n" gives "a", "b" and "".
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        // Without a further break end is npos; end - start is then larger than what remains, and
        // substr cuts it down to the rest of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

// The sentence that states an operator's argument counts.
std::string takes_sentence(int min_args, int max_args)
{
    const std::string min = std::to_string(min_args);
    // INT_MAX means no upper limit and must be caught before a maximum is printed, or 1 to INT_MAX
    // would read "Takes 1 to 2147483647 arguments...".
    if (max_args == INT_MAX) {
        return "Takes " + min + " or more arguments...";
    }
    // Has to precede the test for equal counts, which would turn 0 and 0 into "Takes 0
    // arguments...".
    if (max_args == 0) {
        return "Takes no arguments.";
    }
    if (min_args == max_args) {
        return "Takes " + min + (min_args == 1 ? " argument..." : " arguments...");
    }
    const std::string max = std::to_string(max_args);
    // Neighbouring counts are joined by "or", wider ranges by "to": 2 and 3 give "Takes 2 or 3
    // arguments...", 2 and 5 give "Takes 2 to 5 arguments...".
    return "Takes " + min + (max_args == min_args + 1 ? " or " : " to ") + max + " arguments...";
}

// Accepts a tab, a label made of digits, Rest or All, then a colon directly followed by a tab.
// "\t12:\tText" yields the label 12, while "\t3 (optional):\tText" is refused because its label is
// more than digits. The label is written only on success.
bool is_argument_line(const std::string& line, std::string* label = nullptr)
{
    if (line.size() < 3 || line[0] != '\t') {
        return false;
    }
    const std::size_t colon = line.find(":\t");
    if (colon == std::string::npos) {
        return false;
    }
    // The line starts with a tab, so colon is at least 1 and the length cannot wrap around. A
    // colon right after the tab leaves an empty label, which is refused below.
    const std::string text = line.substr(1, colon - 1);
    const bool numbered = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (!numbered && text != "Rest" && text != "All") {
        return false;
    }
    if (label != nullptr) {
        *label = text;
    }
    return true;
}

// Everything wrong with a text's layout, one problem per line; empty when the
// text follows it.
std::string layout_problems(const sexp_operator_entry& entry, const std::string& text)
{
    std::ostringstream problems;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Catches either half of a pair standing alone, including one at the very start or end of
        // the text. The first find ends the loop, so the problem is listed once.
        if ((text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ||
            (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            problems << "a line break other than \\r\\n\n";
            break;
        }
    }
    const std::vector<std::string> lines = split_lines(text);
    if (lines.back().empty()) {
        problems << "ends with a line break\n";
    }

    const std::string& heading = lines.front();
    // rfind with position 0 is a prefix test. The name may stand alone or be followed by a kind in
    // brackets, and the comparison is case-sensitive.
    if (heading != entry.name && heading.rfind(entry.name + " (", 0) != 0) {
        problems << "heading is not the operator's name: " << heading << "\n";
    }

    const std::string takes = takes_sentence(entry.min_args, entry.max_args);
    bool described = false;
    bool returns = false;
    bool tail = false;
    // Stays -1 until the Takes sentence is met, and so divides the description above it from the
    // argument lines below.
    int takes_line = -1;
    int last_number = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string label;
        // The order of these branches matters: a tab line starting with Returns or with an
        // argument label would otherwise be taken for plain description by the later tab branch.
        if (line.rfind("Takes ", 0) == 0) {
            if (line != takes) {
                problems << "\"" << line << "\" instead of \"" << takes << "\"\n";
            }
            // Set even when the sentence is wrong, so that one bad sentence does not also make
            // each argument line count as misplaced.
            takes_line = static_cast<int>(i);
        } else if (line.rfind("Returns ", 0) == 0 || line.rfind("\tReturns ", 0) == 0) {
            returns = true;
            // On a tab line the Returns sentence describes the operator too.
            described = described || (line[0] == '\t' && takes_line < 0);
        } else if (is_argument_line(line, &label)) {
            if (takes_line < 0) {
                problems << "argument line before the Takes sentence: " << line << "\n";
            }
            // A tab, the label, a colon and a tab make label.size() + 3 characters; a line no
            // longer than that has nothing after the label.
            if (line.size() <= label.size() + 3) {
                problems << "argument " << label << " has no description\n";
            }
            // Rest and All leave the counter alone. Numbered lines must run 1, 2, 3: after 1, a
            // line labelled 3 meets the counter at 2 and is reported.
            if (label == "Rest" || label == "All") {
                tail = true;
            } else if (std::stoi(label) != ++last_number) {
                problems << "argument " << label << " out of order\n";
            }
        } else if (!line.empty() && line[0] == '\t') {
            // After the Takes sentence an unlabelled tab line is accepted without counting as
            // description. Blank lines match no branch and are ignored.
            described = described || takes_line < 0;
        } else if (!line.empty()) {
            problems << "line neither heading, description, Returns, Takes nor argument: " << line << "\n";
        }
    }
    if (!described) {
        problems << "no description line before the Takes sentence\n";
    }
    if (takes_line < 0) {
        problems << "no \"" << takes << "\"\n";
    }
    // Entries of these three kinds must state what they return; for other kinds the sentence is
    // optional.
    if (entry.kind == 8 || entry.kind == 16 || entry.kind == 32) {
        if (!returns) {
            problems << "no Returns sentence\n";
        }
    }
    if (entry.max_args == INT_MAX) {
        if (!tail) {
            problems << "open argument list without a Rest: or All: line\n";
        }
    } else if (last_number > entry.max_args) {
        problems << "describes " << last_number << " arguments of at most " << entry.max_args << "\n";
    }
    // An open list needs hints only for its required arguments, as counting up to INT_MAX is out
    // of the question. A limited list needs them up to the maximum, which also exposes missing
    // argument lines.
    const int described_up_to = entry.max_args == INT_MAX ? entry.min_args : entry.max_args;
    for (int n = 1; n <= described_up_to; ++n) {
        const std::string bare = std::to_string(n) + ":";
        const std::string hint = sexp_help_argument_hint(text.c_str(), n);
        // The lookup answers with the bare label, such as "3:", when it finds nothing. The length
        // test also rejects a label followed by a single character, such as its tab.
        if (hint == bare || hint.size() <= bare.size() + 1) {
            problems << "argument " << n << " has no hint\n";
        }
    }
    return problems.str();
}

} // namespace

TEST(OperatorHelp, QuotedTextsAreExact)
{
    for (const auto& [code, text] : Quoted_texts) {
        // The null check must stop the test, since comparing a null pointer with a std::string is
        // undefined.
        const char* help = sexp_help_text(code);
        ASSERT_NE(help, nullptr) << std::hex << code;
        EXPECT_EQ(help, text) << std::hex << code;
    }
}

TEST(OperatorHelp, EntriesBelongToOperatorsOnceEach)
{
    // Every operator but the 19 without help has exactly one text.
    EXPECT_EQ(Operator_help.size(), 556u);
    std::set<int> codes;
    for (const sexp_help_entry& entry : Operator_help) {
        // insert reports false in second when the code was already there, which reveals a
        // duplicate. Together with the exact size and the lookup below, this ties 556 distinct
        // codes to operators.
        EXPECT_TRUE(codes.insert(entry.code).second) << std::hex << entry.code << " has two texts";
        bool known = false;
        // Inside this loop op is the table entry and hides the function sexp_test::op, which the
        // last loop of this test calls.
        for (const sexp_operator_entry& op : Operators) {
            known = known || op.code == entry.code;
        }
        EXPECT_TRUE(known) << std::hex << entry.code;
    }
    for (const std::string& name : Without_help) {
        EXPECT_EQ(sexp_help_text(op(name).code), nullptr) << name;
    }
}

TEST(OperatorHelp, RetiredOperatorsKeepTheirHelp)
{
    int retired = 0;
    for (const sexp_operator_entry& entry : Operators) {
        if (sexp_operator_is_retired(entry.code)) {
            EXPECT_NE(sexp_help_text(entry.code), nullptr) << entry.name;
            ++retired;
        }
    }
    // Pins the number as well, so the loop cannot pass by finding no retired operator.
    EXPECT_EQ(retired, 13);
}

TEST(OperatorHelp, OwnTextsFollowTheLayout)
{
    int checked = 0;
    for (const sexp_operator_entry& entry : Operators) {
        const char* help = sexp_help_text(entry.code);
        if (help == nullptr || Quoted_texts.count(entry.code) != 0) {
            continue;
        }
        EXPECT_EQ(layout_problems(entry, help), "") << entry.name << ":\n" << help;
        ++checked;
    }
    // 556 texts less the 5 quoted ones; a lost text or a wrongly skipped one changes this count.
    EXPECT_EQ(checked, 551);
}

TEST(OperatorHelp, TheLayoutCheckFindsBrokenTexts)
{
    // Invented entries suffice here because layout_problems reads only the entry and the text it
    // is given, not the operator table.
    const sexp_operator_entry two_or_three = {"test-op", 0x2fff, 2, 3, SEXP_KIND_BOOLEAN};
    const sexp_operator_entry open = {"test-op", 0x2fff, 1, INT_MAX, SEXP_KIND_ACTION};
    const std::string good = "test-op\r\n\tDoes things.\r\n\r\nReturns true when it did.\r\nTakes 2 or 3 "
                             "arguments...\r\n\t1:\tFirst.\r\n\t2:\tSecond.\r\n\t3:\tThird, optional.";
    EXPECT_EQ(layout_problems(two_or_three, good), "");
    EXPECT_EQ(layout_problems(open, "test-op\r\n\tDoes things.\r\n\r\nTakes 1 or more arguments...\r\n\tAll:\tShips."),
              "");
    // A tab line beginning with Returns serves as description and Returns sentence at once, so
    // this text needs no other description.
    EXPECT_EQ(layout_problems(two_or_three, "test-op (Boolean operator)\r\n\tReturns true when it did.\r\n\r\nTakes 2 "
                                            "or 3 arguments...\r\n\t1:\tFirst.\r\n\t2:\tSecond.\r\n\t3:\tThird."),
              "");

    // Each sample departs from the layout in one respect, though that may raise several reports: a
    // lone \n also glues the description to the heading. The "3 (optional):" label passes as a
    // plain tab line and is caught only by the hint lookup.
    const std::string broken[] = {
        "other-op\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t3:\tC.",
        "test-op\r\n\tDoes things.\r\n\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\n\tDoes things. Returns true.\r\n\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\nReturns true.\r\n\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "Test-op (Boolean operator)\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA."
        "\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC.",
        "test-op\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3 "
        "(optional):\tC.",
        "test-op\r\n\tDoes things.\r\n\r\nReturns true.\r\nTakes 2 or 3 arguments...\r\n\t1:\tA.\r\n\t2:\tB.\r\n\t3:\tC."
        "\r\n",
    };
    for (const std::string& text : broken) {
        EXPECT_NE(layout_problems(two_or_three, text), "") << text;
    }
    // Argument 1 has its hint, but an open list must also have a Rest: or All: line.
    EXPECT_NE(layout_problems(open, "test-op\r\n\tDoes things.\r\n\r\nTakes 1 or more arguments...\r\n\t1:\tShips."),
              "");
}

TEST(OperatorHelp, ALaterTextShadowsTheBuiltInOne)
{
    run_in_child([] {
        const std::size_t size = Operator_help.size();
        // The new text is appended, not swapped in, as the size shows; the lookup then has to
        // prefer it to the earlier one for the same code.
        sexp_add_help(OP_PLUS, "+\r\n\tAdds.");
        EXPECT_EQ(Operator_help.size(), size + 1);
        EXPECT_STREQ(sexp_help_text(OP_PLUS), "+\r\n\tAdds.");
        EXPECT_EQ(sexp_help_text(0x3fff), nullptr);
    });
}

TEST(OperatorHelp, ArgumentHints)
{
    const std::string ai_chase = sexp_help_text(OP_AI_CHASE);
    const std::string enable_ets = sexp_help_text(OP_ENABLE_ETS);
    const std::string custom_gauge = sexp_help_text(OP_HUD_SET_CUSTOM_GAUGE_ACTIVE);
    // The cases cover where a label may be found (after a tab, line feed or space, or even as the
    // tail of 12:), the fallback to Rest: or All:, and the bare label when nothing fits or the
    // text is null. "3 (optional):" does not count as "3:". The hint stops before the line break.
    struct {
        const char* text;
        int n;
        std::string hint;
    } const cases[] = {
        {ai_chase.c_str(), 1, "1:\tName of ship to chase."},
        {ai_chase.c_str(), 2, "2:\tGoal priority (number between 0 and 200. Player orders have a priority of 90-100)."},
        {ai_chase.c_str(), 3, "3:"},
        {enable_ets.c_str(), 5, "All:\tList of ships this sexp applies to"},
        {custom_gauge.c_str(), 4, "Rest:\tHUD Gauge name"},
        {nullptr, 3, "3:"},
        {"x\n2: after a line feed\r\n\t2:\ttab", 2, "2: after a line feed"},
        {"x 2: after a space", 2, "2: after a space"},
        {"x12:\tbare\r\n", 2, "2:\tbare"},
        {"x\r\n\t12:\ttwelve\r\n\t2:\ttwo", 12, "12:\ttwelve"},
        {"nothing numbered", 1, "1:"},
    };
    for (const auto& c : cases) {
        // A null text is replaced for the message, since streaming a null char pointer is
        // undefined.
        EXPECT_EQ(sexp_help_argument_hint(c.text, c.n), c.hint) << (c.text ? c.text : "(null)") << " / " << c.n;
    }

    // The line has 20003 characters from its label on, and the hint is cut to 10240.
    const std::string long_line = "x\r\n\t1:\t" + std::string(20000, 'a');
    EXPECT_EQ(sexp_help_argument_hint(long_line.c_str(), 1).size(), 10240u);
}

TEST(OperatorHelp, OperatorsWithoutHelpAreReminded)
{
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = true;
    kest::testing::LogCapture log;
    const std::vector<int> missing = sexp_operators_without_help();
    const std::string text = log.text();
    // Restored before the first assertion, because a failing ASSERT_EQ leaves the test at once and
    // the flag would stay set for later tests.
    Cmdline_noninteractive = noninteractive;

    ASSERT_EQ(missing.size(), 1u);
    bool untag = false;
    for (int index : missing) {
        const sexp_operator_entry& entry = Operators[index];
        // The mask keeps the category digit of a code: 0x2a26 gives 0xa00. Operators in group
        // 0xe00 must not be reported.
        EXPECT_NE(entry.code & 0xf00, 0xe00) << entry.name << ": no menu offers it";
        EXPECT_EQ(sexp_help_text(entry.code), nullptr) << entry.name;
        // The quotes around the name keep a longer operator name in the log from matching.
        EXPECT_NE(text.find("'" + entry.name + "'"), std::string::npos) << entry.name;
        untag = untag || entry.name == "ship-untag";
    }
    EXPECT_TRUE(untag);
}
