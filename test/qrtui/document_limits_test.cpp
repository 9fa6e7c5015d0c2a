// The bounds a document and its style sheets are held to before litehtml
// reads them: inputs that litehtml would recurse on without end, or spend
// more than linear time and memory on, load with what comes before their cut
// and one logged error for each bound they pass, on the program's smallest
// thread stack and in bounded memory; imports follow no cycle and stay within
// a document's count and size; every bound keeps what lies just within it.
#include "qrtui_fixture.h"

#include "qrtui/DocumentParser.h"
#include "qrtui/LayoutLimits.h"
#include "qrtui/StyleLimits.h"

#include "qrtui/lua_values.h"
#include "scripting/scripting.h"

#include "forked_process.h"
#include "kest_testing.h"
#include "thread_stack.h"

#include <lua.hpp>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace {

using namespace qrtui_testing;
using qrtui::DocumentParser;
using qrtui::LayoutLimits;
using qrtui::StyleLimits;

// Built from the parser's own constant, so changing the bound changes the expected text with it.
const std::string Elements_error =
    "the document has more than " + std::to_string(DocumentParser::Max_elements) + " elements";
const std::string Cells_error =
    "the document's tables have more than " + std::to_string(static_cast<long>(LayoutLimits::Max_table_cells)) +
    " cells";
// Depth counts from 1 at the html element, so a document of html, body and one paragraph adds up
// to 1 + 2 + 3 = 6, plus whatever else the parser creates.
const std::string Depths_error =
    "the depths of the document's elements add up to more than " + std::to_string(DocumentParser::Max_total_depth);
const std::string Text_error =
    "the document's text has more than " + std::to_string(DocumentParser::Max_text_elements) + " words and blanks";

// A style rule and an element that come before every cut.
const std::string Before_rule = "#before{color:#010203}";
// The cases put this at the start of their document, so a cut further on must leave it in place.
const std::string Before_element = "<p id='before'>kept</p>";

// What a child process found out about one document. The numbers and flags travel to the parent as
// one line of text and the log as another, so a new field needs a place in both the writing and
// the reading in in_child.
struct Outcome {
    bool loaded = false;
    long deepest = 0;
    long elements = 0;
    // The element before the cut is there, and the rule before it applied.
    bool element_kept = false;
    bool rule_kept = false;
    // The child's peak memory less what it held at the start. It stays -1 when the child reported
    // nothing, and the tests refuse a negative value.
    long growth_kb = -1;
    std::string log;
};

// Declared ahead because load_in_child, in the class below, calls it.
void note_tree(qrtui::Document* document, Outcome& outcome);

// Runs each hostile document in a forked child. A crash or a stack overflow then ends that child
// and fails one case, the peak memory belongs to that case alone, and nothing a document leaves
// behind reaches the next one. The engine is started once in the parent, and each child works on
// its own copy of it.
class RocketDocumentLimits : public QrtuiTest {
protected:
    // Runs the work in a child process, on the smallest thread stack, and
    // reports what it found.
    Outcome in_child(const std::function<void(Outcome&)>& work)
    {
        kest::testing::ForkedMachine child;
        const bool started = child.start([&work](int report, int) {
            // Taken before the work, so that the memory the child has from its parent is not
            // counted against the document.
            const long start_kb = status_kb("VmRSS:");
            Outcome outcome;
            // The capture sits inside the function that runs on the small stack, so it covers the
            // work and its text is saved before it ends.
            kest::testing::run_on_thread_stack(kest::testing::smallest_thread_stack(), [&] {
                kest::testing::LogCapture capture;
                work(outcome);
                outcome.log = capture.text();
            });
            // Peak memory is reported, not the memory held at the end, so a document that took
            // gigabytes and gave them back is still found out. The order of the six fields is the
            // order in which the parent reads them.
            kest::testing::write_pipe_line(report,
                std::to_string(outcome.loaded) + " " + std::to_string(outcome.element_kept) + " " +
                    std::to_string(outcome.rule_kept) + " " + std::to_string(status_kb("VmHWM:") - start_kb) + " " +
                    std::to_string(outcome.deepest) + " " + std::to_string(outcome.elements));
            kest::testing::write_pipe_line(report, outcome.log);
            // Leaves at once, without running the exit handlers and static destructors that the
            // child has copied from the test program.
            _exit(0);
        });
        Outcome outcome;
        // Without a child the default outcome goes back, with loaded false, so the caller's checks
        // fail as well.
        if (!started) {
            ADD_FAILURE() << "no child process";
            return outcome;
        }
        // The first line comes after all the work is done and so gets the long time limit. The log
        // follows directly and needs less.
        std::istringstream first(kest::testing::read_pipe_line(child.report(), 120000));
        // The flags are written as 0 or 1 and read as numbers. If the line is empty, nothing is
        // read and the defaults stand: not loaded, with a growth of -1.
        int loaded = 0;
        int element_kept = 0;
        int rule_kept = 0;
        first >> loaded >> element_kept >> rule_kept >> outcome.growth_kb >> outcome.deepest >> outcome.elements;
        outcome.loaded = loaded != 0;
        outcome.element_kept = element_kept != 0;
        outcome.rule_kept = rule_kept != 0;
        outcome.log = kest::testing::read_pipe_line(child.report(), 10000);
        const int status = child.finish(10000);
        // A child stopped by a signal, as on a stack overflow, did not exit by itself and fails
        // here, even if it had already sent its report.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
        return outcome;
    }

    // Loads the document (a file, so that it can include and import itself)
    // in a child process, on the smallest thread stack, and shows a frame.
    Outcome load_in_child(const std::string& url)
    {
        return in_child([this, url](Outcome& outcome) {
            qrtui::Document* document = m_engine.context().LoadDocument(url);
            outcome.loaded = document != nullptr;
            if (document != nullptr) {
                document->Show();
                // Loading alone would not be enough: the frame runs the document through the
                // engine on the small stack as well, inside the measured memory.
                m_engine.frame();
                note_tree(document, outcome);
            }
        });
    }
};

// The tree litehtml built: its depth (the html element at 1) and elements;
// whether the element before every cut is there, with the rule before it.
void note_tree(qrtui::Document* document, Outcome& outcome)
{
    const litehtml::element::ptr before = document->GetElementById("before");
    outcome.element_kept = before != nullptr;
    // Asked for without inheritance, so the colour has to come from a rule on the element itself
    // and not from a parent.
    const char* colour = before ? before->get_style_property("color", false, nullptr) : nullptr;
    outcome.rule_kept = colour != nullptr && std::string(colour) == "#010203";
    // The walk keeps its own list in place of recursion, because it runs on the same small stack
    // as the document and must not be what overflows on a deep tree.
    std::vector<std::pair<litehtml::element::ptr, long>> pending {{document->GetRootElement(), 1}};
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        // Nodes without a tag name, such as text, are not elements: they are not counted, and the
        // walk does not go below them.
        if (element->get_tagName()[0] == '\0') {
            continue;
        }
        ++outcome.elements;
        outcome.deepest = std::max(outcome.deepest, depth);
        for (std::size_t i = 0; i < element->get_children_count(); ++i) {
            pending.emplace_back(element->get_child(static_cast<int>(i)), depth + 1);
        }
    }
}

// Replaces every "{name}" in the text.
std::string with(std::string text, const std::string& name, const std::string& value)
{
    const std::string key = "{" + name + "}";
    // The search goes on behind the inserted value, so a value that contains the placeholder
    // itself is not replaced again and the loop ends. For example, "{a}-{a}" with a set to "x"
    // becomes "x-x".
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

// The inputs found to crash litehtml, or to take it gigabytes or many
// seconds, and their kind: each is cut at the bound it passes. "{self}" is
// the document's own file, "{a}" and "{b}" sheets of the case.
TEST_F(RocketDocumentLimits, EachInputLoadsWithWhatComesBeforeItsCut)
{
    // Leaves the style element open: each case adds its own rules behind the harmless one and
    // closes the element itself.
    const std::string style = "<style>" + Before_rule;
    struct Case {
        const char* what;
        std::string document;
        // Further files of the case as path and content. Both may hold placeholders, which are
        // filled in with the case's number before the files are written.
        std::vector<std::pair<std::string, std::string>> files;
        // Each logged once.
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"a sheet that imports the document it is in",
            "@import url({self});" + Before_element + "<style>@import url({self});" + Before_rule + "</style>", {},
            {"style sheet {self} is already being imported"}},
        {"a linked sheet that imports itself", Before_element + "<link rel='stylesheet' href='{a}'/>",
            {{"{a}", Before_rule + "@import url({a});"}}, {"style sheet {a} is already being imported"}},
        {"two sheets that import each other", Before_element + style + "@import url({a});</style>",
            {{"{a}", "@import url({b});"}, {"{b}", "p{margin:0} @import url({a});"}},
            {"style sheet {a} is already being imported"}},
        {"6,000 nested @media all",
            Before_element + style + repeated("@media all{", 6000) + "p{color:red}" + repeated("}", 6000) + "</style>",
            {}, {"brackets nest more than 16 deep"}},
        {"10,000 nested @media screen, never closed",
            Before_element + style + repeated("@media screen{", 10000) + "p{color:red}</style>", {},
            {"brackets nest more than 16 deep"}},
        {"100,000 nested :not(", Before_element + style + "p" + repeated(":not(", 100000) + "{color:red}</style>", {},
            {"brackets nest more than 16 deep"}},
        {"304 kB of {", Before_element + style + repeated("{", 304000) + "</style>", {},
            {"brackets nest more than 16 deep"}},
        {"a selector of 10,000 compounds", Before_element + style + repeated("p ", 10000) + "{color:red}</style>", {},
            {"a selector has more than 32 compound selectors"}},
        {"a selector that tries every ancestor four times over",
            Before_element + style + "x * * * *{color:red}</style>" + repeated("<div>", 120) + "y", {},
            {"the rules take more styling work than a document may"}},
        {"60,000 rules in eight sheets over 2,000 elements",
            Before_element + style + "</style>" + repeated("<style>" + repeated("a{color:red}", 7500) + "</style>", 8) +
                repeated("<p></p>", 2000),
            {}, {"the rules take more styling work than a document may"}},
        {"12,000 rules that match 4,000 elements",
            Before_element + style + repeated("p{color:red}", 10000) + "</style>" + repeated("<p></p>", 4000), {},
            {"the rules take more styling work than a document may"}},
        {"the same, then 2,000 sheets more, each cut by the spent budget",
            Before_element + style + repeated("p{color:red}", 10000) + "</style>" +
                repeated("<style>p{color:blue}</style>", 2000) + repeated("<p></p>", 4000),
            {}, {"the rules take more styling work than a document may"}},
        {"a rule of 12,000 property names over 2,000 elements",
            [] {
                std::string names;
                for (int i = 0; i < 12000; ++i) {
                    // Each name is new, "--v0", "--v1" and so on. It is the number of different
                    // names that grows here, with every one of them set on each of the 2,000
                    // elements.
                    names += "--v" + std::to_string(i) + ":1;";
                }
                return Before_element + "<style>" + Before_rule + "*{" + names + "}</style>" +
                    repeated("<p></p>", 2000);
            }(),
            {}, {"the style sheets set more than 256 property names"}},
        {"a variable that names itself",
            Before_element + style + "</style><p style='--a:var(--a);color:var(--a)'>x</p>", {},
            {"var() is not supported"}},
        {"a 432 kB document that includes itself",
            Before_element + style + "</style>" + repeated("<p>x</p>", 53500) + "<include src='{self}'/>", {},
            {Elements_error}},
        {"90,000 misnested formatting tags", Before_element + style + "</style>" + repeated("<i><p></i>", 90000) + "x",
            {}, {Elements_error}},
        {"a cell spanning 3,000,000 columns, and 3,000 rows",
            Before_element + style + "</style><table><tr><td colspan='3000000'>x</td></tr>" +
                repeated("<tr><td>y</td></tr>", 3000) + "</table>",
            {}, {Cells_error}},
        {"a table the HTML parser fails an assertion of its own on",
            Before_element + style + "</style><table><svg><td id=5><foreignObject><template id=3></template></table>",
            {}, {"the HTML parser fails on the document"}},
        {"a script of 70,000 words", Before_element + style + "</style><script>" + repeated("x ", 70000) + "</script>",
            {}, {Text_error}},
        {"120,000 stray end tags under 120 open elements",
            Before_element + style + "</style>" + repeated("<div>", 120) + repeated("</x>", 120000), {},
            {"the HTML parser takes more than 64 MiB to read the document"}},
        {"a start tag of 50,000 attributes",
            [&style] {
                std::string attributes;
                for (int i = 0; i < 50000; ++i) {
                    // Attributes without values and with different names, "a0" to "a49999", since
                    // a name that is repeated in a tag is dropped by an HTML parser.
                    attributes += " a" + std::to_string(i);
                }
                return Before_element + style + "</style><p" + attributes + ">x</p>";
            }(),
            {}, {"a tag has more than 256 attributes"}},
    };
    // Gives each case files of its own. In case 2, "{self}" becomes
    // data/interface/markup/case2.rml and "{a}" becomes data/interface/css/a2.rcss, so no case
    // reads another's sheets. It is applied to expected errors too, since they name the files.
    auto name = [](std::size_t i, const std::string& value) {
        return with(with(with(value, "self", "data/interface/markup/case" + std::to_string(i) + ".rml"), "a",
                        "data/interface/css/a" + std::to_string(i) + ".rcss"),
            "b", "data/interface/css/b" + std::to_string(i) + ".rcss");
    };
    // All files are written before the engine starts, and the children that are forked later find
    // them in place.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        put(name(i, "{self}"), name(i, cases[i].document));
        for (const auto& file : cases[i].files) {
            put(name(i, file.first), name(i, file.second));
        }
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string self = name(i, "{self}");
        const Outcome outcome = load_in_child(self);
        EXPECT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.element_kept);
        EXPECT_TRUE(outcome.rule_kept);
        // An error has to appear exactly once. None would mean that the bound was missed or
        // silent, and several that one hostile input can flood the log.
        for (const std::string& error : c.errors) {
            EXPECT_EQ(count_of(outcome.log, name(i, error)), 1) << error << "\n" << outcome.log.substr(0, 4000);
        }
        // The total has to match as well, so an error that the case does not list fails it.
        EXPECT_EQ(count_of(outcome.log, "libRocket error"), static_cast<int>(c.errors.size()))
            << outcome.log.substr(0, 4000);
        // Zero or more means that the child did report. The upper bound then holds for the whole
        // load, whatever the input would have grown to.
        EXPECT_GE(outcome.growth_kb, 0);
        EXPECT_LT(outcome.growth_kb, Memory_bound_kb);
    }
}

} // namespace

namespace {

// Each bound admits what lies just within it, and cuts, with one error, what
// passes it by one: "{n}" is the bound, or one more, in the case's text.
TEST_F(RocketDocumentLimits, WhatLiesWithinEachBoundIsKept)
{
    // The document is a function of a number: the test builds it once with the bound itself and
    // once with one more, and expects the error in the second run alone.
    struct Case {
        const char* what;
        int bound;
        std::function<std::string(int)> document;
        const char* error;
    };
    // Makes a list of different names, with the separator between them and none at the end: prefix
    // "c", count 3 and a blank give "c0 c1 c2".
    auto numbered = [](const std::string& prefix, int count, const std::string& separator) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? separator : "") + prefix + std::to_string(i);
        }
        return text;
    };
    // The element and its rule stand behind whatever grows with the number, or take part in it.
    // Passing the bound then costs one of them, and the colour is missing in either case.
    const std::string after = "<p id='after'>after</p>";
    const std::string rule = "#after{color:#010203}";
    const std::vector<Case> cases = {
        {"nested brackets", StyleLimits::Max_bracket_nesting,
            [&](int n) {
                // The rule follows the nested brackets in the same sheet, so a sheet cut at the
                // bracket too many never reaches it.
                return "<style>" + repeated("@media all{", n) + repeated("}", n) + rule + "</style>" + after;
            },
            "brackets nest more than 16 deep"},
        {"compound selectors", StyleLimits::Max_compound_selectors,
            [&](int n) { return "<style>" + repeated("p ", n) + "{color:red}" + rule + "</style>" + after; },
            "a selector has more than 32 compound selectors"},
        {"property names", static_cast<int>(StyleLimits::Max_property_names),
            [&](int n) {
                // With color, n names.
                return "<style>*{" + numbered("--n", n - 1, ":1;") + ":1}" + rule + "</style>" + after;
            },
            "the style sheets set more than 256 property names"},
        {"the size of a sheet", static_cast<int>(StyleLimits::Max_sheet_size),
            [&](int n) {
                // Fills the sheet to exactly n bytes: 3 for the empty rule, 21 for the last rule
                // and blanks between them, 131,048 of them at 128 KiB. With one byte more, the
                // closing bracket of the last rule lies past the bound.
                return "<style>p{}" + std::string(static_cast<std::size_t>(n) - 3 - rule.size(), ' ') + rule +
                    "</style>" + after;
            },
            "the style sheet is larger than 128 KiB"},
        {"elements", DocumentParser::Max_elements,
            // html, head, style, body and p with the b elements.
            [&](int n) { return "<style>" + rule + "</style>" + repeated("<b></b>", n - 5) + after; },
            Elements_error.c_str()},
        {"the depths of elements", static_cast<int>(DocumentParser::Max_total_depth),
            // html 1, head 2, style 3, body 2 and 60 nested divs (3 to 62);
            // in the last a span (63) with i elements (64 each), b elements
            // (63 each) and the p (63): the i and b elements make up the
            // rest.
            [&](int n) {
                // The fixed part: html, head, style and body give 1 + 2 + 3 + 2 = 8, and the 60
                // nested divs at depths 3 to 62 give 1,950, together 1,958. The span and the last
                // paragraph add 63 each.
                const int rest = n - 1958 - 63 - 63;
                // The rest is made of 64s and 63s. A 64 leaves 1 when divided by 63, so taking as
                // many i elements as the remainder makes what is left a multiple of 63. A rest of
                // 5,000 leaves 23: 23 x 64 = 1,472, and the other 3,528 are 56 x 63. The rest has
                // to be at least 64 times the remainder, which large bounds ensure.
                const int is = rest % 63;
                const int bs = (rest - 64 * is) / 63;
                return "<style>" + rule + "</style>" + repeated("<div>", 60) + "<span>" + repeated("<i></i>", is) +
                    "</span>" + repeated("<b></b>", bs) + after;
            },
            Depths_error.c_str()},
        {"words and blanks", static_cast<int>(DocumentParser::Max_text_elements),
            // The rule is one word.
            [&](int n) {
                // Each "x " is a word and a blank, so two, and an odd rest gets one more word. For
                // n = 10 that is the rule, four pairs and a single x. The last paragraph is left
                // empty so that it adds nothing to the count.
                return "<style>" + rule + "</style>" + repeated("x ", (n - 1) / 2) + std::string((n - 1) % 2, 'x') +
                    "<p id='after'></p>";
            },
            Text_error.c_str()},
        {"attributes", static_cast<int>(DocumentParser::Max_attributes),
            [&](int n) {
                // The id comes last of the n attributes. One attribute too many costs the id, and
                // the paragraph is then not found by it.
                return "<style>" + rule + "</style><p " + numbered("a", n - 1, " ") + " id='after'>after</p>";
            },
            "'p' has more than 64 attributes"},
        {"class names", static_cast<int>(DocumentParser::Max_class_names),
            [&](int n) {
                // The class that the rule asks for is the last of the n names. Past the bound the
                // paragraph is still found but no longer matches, so its colour is missing.
                return "<style>.x{color:#010203}</style><p id='after' class='" + numbered("c", n - 1, " ") +
                    " x'>after</p>";
            },
            "'p' has more than 16 class names"},
        {"table cells", static_cast<int>(LayoutLimits::Max_table_cells),
            // 512 rows as wide as the first; one more cell there passes it.
            [&](int n) {
                // The table is a grid as wide as its widest row, so the first row sets the width
                // for all 512: 512 x 512 = 262,144 cells. One more cell there makes it 513 x 512 =
                // 262,656.
                return "<style>" + rule + "</style><table><tr><td colspan='512'>x</td>" +
                    (n > static_cast<int>(LayoutLimits::Max_table_cells) ? "<td>z</td>" : "") + "</tr>" +
                    repeated("<tr><td>y</td></tr>", 511) + "</table>" + after;
            },
            Cells_error.c_str()},
        {"the size of a document", static_cast<int>(DocumentParser::Max_document_size),
            [&](int n) {
                // Ends with the start tag: one byte more cuts its '>'.
                const std::string head = "<style>" + rule + "</style><!--";
                // The head, the blanks, the three bytes that close the comment and this tag add up
                // to exactly n, with the tag's last character as the final byte.
                const std::string tag = "<p id='after'>";
                // Blanks: every extra dash of a comment is an error the HTML
                // parser records.
                return head + std::string(static_cast<std::size_t>(n) - head.size() - 3 - tag.size(), ' ') + "-->" +
                    tag;
            },
            "the document is larger than 1024 KiB"},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Case& c : cases) {
        for (const int n : {c.bound, c.bound + 1}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(n));
            std::string log;
            // Loaded in the test's own process and not in a child, since these documents pass a
            // bound by one at most.
            qrtui::Document* document = m_engine.show_text(c.document(n), log);
            ASSERT_NE(document, nullptr);
            const litehtml::element::ptr element = document->GetElementById("after");
            const char* colour = element ? element->get_style_property("color", false, nullptr) : nullptr;
            const bool kept = colour != nullptr && std::string(colour) == "#010203";
            // Checks both directions at once: what lies at the bound must be kept, and one past it
            // must be lost. A bound that cuts too early fails in the same way as one that cuts too
            // late.
            EXPECT_EQ(kept, n == c.bound);
            EXPECT_EQ(count_of(log, c.error), n == c.bound ? 0 : 1) << log.substr(0, 2000);
            m_engine.context().UnloadDocument(document);
        }
    }
}

} // namespace

namespace {

// The colour a rule gave an element, empty when none did.
std::string colour_of(qrtui::Document* document, const std::string& id)
{
    const litehtml::element::ptr element = document->GetElementById(id);
    // Not inherited, so a colour set on a parent does not pass for one of the element's own. A
    // missing element also gives the empty string.
    const char* colour = element ? element->get_style_property("color", false, nullptr) : nullptr;
    return colour != nullptr ? colour : "";
}

// A sheet imported twice on different paths is no cycle; a document imports
// at most 32 sheets, of at most 256 KiB together, and the ones past either
// bound are empty, each with an error naming it.
TEST_F(RocketDocumentLimits, ImportsStayWithinTheDocumentsCountAndSize)
{
    // Both sheets import the same third one. That is two separate paths to it and no path that
    // leads back to itself, so it must load without an error.
    put("data/interface/css/left.rcss", "@import url(data/interface/css/shared.rcss); #left{color:#000001}");
    put("data/interface/css/right.rcss", "@import url(data/interface/css/shared.rcss); #right{color:#000002}");
    put("data/interface/css/shared.rcss", "#shared{color:#000003}");
    std::string links;
    std::string elements;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "e" + std::to_string(i);
        // Each sheet colours just the paragraph with its own id, so the colours show which of the
        // 40 sheets were taken in.
        put("data/interface/css/" + id + ".rcss", "#" + id + "{color:#0000ff}");
        links += "<link rel='stylesheet' href='data/interface/css/" + id + ".rcss'/>";
        elements += "<p id='" + id + "'>x</p>";
    }
    // Each sheet stays below the 128 KiB allowed for a single one, so the total is what decides:
    // two make a little over 200 KiB and fit, and a third would pass 300 KiB.
    const std::string big(100 * 1024, ' ');
    for (int i = 1; i <= 3; ++i) {
        // The rule stands behind the blanks, so its colour shows that the sheet was read to its
        // end.
        put("data/interface/css/big" + std::to_string(i) + ".rcss",
            big + "#big" + std::to_string(i) + "{color:#00000" + std::to_string(i) + "}");
    }
    ASSERT_NO_FATAL_FAILURE(start());

    std::string log;
    qrtui::Document* document = m_engine.show_text("<html><head><link rel='stylesheet' href='data/interface/css/left.rcss'/>"
                                      "<link rel='stylesheet' href='data/interface/css/right.rcss'/></head><body>"
                                      "<p id='left'>l</p><p id='right'>r</p><p id='shared'>s</p></body></html>", log);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(colour_of(document, "left"), "#000001");
    EXPECT_EQ(colour_of(document, "right"), "#000002");
    EXPECT_EQ(colour_of(document, "shared"), "#000003");
    EXPECT_EQ(count_of(log, "libRocket error"), 0) << log;
    m_engine.context().UnloadDocument(document);

    document = m_engine.show_text("<html><head>" + links + "</head><body>" + elements + "</body></html>", log);
    ASSERT_NE(document, nullptr);
    for (int i = 0; i < 40; ++i) {
        // Sheets e0 to e31 are within the count and e32 to e39 are past it. The refused ones are
        // empty, and the document still loads with their paragraphs uncoloured.
        EXPECT_EQ(colour_of(document, "e" + std::to_string(i)), i < StyleLimits::Max_imports ? "#0000ff" : "") << i;
    }
    // One error for the document's refused imports.
    EXPECT_EQ(count_of(log, "is past the 32 imports of a document"), 1) << log;
    // The one error names the first sheet that was refused. The seven after it add no line of
    // their own.
    EXPECT_EQ(count_of(log, "Style sheet data/interface/css/e32.rcss is past"), 1) << log;
    m_engine.context().UnloadDocument(document);

    document = m_engine.show_text("<html><head><link rel='stylesheet' href='data/interface/css/big1.rcss'/>"
                                      "<link rel='stylesheet' href='data/interface/css/big2.rcss'/>"
                                      "<link rel='stylesheet' href='data/interface/css/big3.rcss'/></head><body>"
                                      "<p id='big1'>1</p><p id='big2'>2</p><p id='big3'>3</p></body></html>", log);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(colour_of(document, "big1"), "#000001");
    EXPECT_EQ(colour_of(document, "big2"), "#000002");
    // The third sheet is refused whole and not cut where the 256 KiB end, and the first two keep
    // their rules.
    EXPECT_EQ(colour_of(document, "big3"), "");
    EXPECT_EQ(count_of(log, "Style sheet data/interface/css/big3.rcss is past the 256 KiB that a document imports"), 1)
        << log;
}

// Markup set into an element later is held to the bounds of the document
// around it, and a style set later to those of a written one.
TEST_F(RocketDocumentLimits, MarkupAndStylesSetLaterKeepTheBounds)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The target lies at depth 5, below html, body and two divs, and the page already has over
    // 1,000 elements. Markup set into it later has less room than the same markup would have as a
    // document.
    qrtui::Document* document = m_engine.show_text(
        "<html><body><div><div><div id='target'>old</div></div></div>" + repeated("<b></b>", 1000) + "</body></html>");
    ASSERT_NE(document, nullptr);
    litehtml::element* target = document->GetElementById("target").get();

    std::string log;
    {
        kest::testing::LogCapture capture;
        // 200 nested divs are never closed. From depth 5 they would reach depth 205.
        document->SetInnerRml(target, repeated("<div class='n'>", 200) + "deep");
        log = capture.text();
    }
    int deepest = 0;
    for (const litehtml::element::ptr& element : document->GetRootElement()->select_all("*")) {
        int depth = 0;
        // Counts from the element up to the root through the parents, so the limit is checked
        // against the finished tree and not against the markup.
        for (litehtml::element::ptr e = element; e; e = e->parent()) {
            ++depth;
        }
        deepest = std::max(deepest, depth);
    }
    EXPECT_LE(deepest, DocumentParser::Max_nesting + 1);
    EXPECT_EQ(count_of(log, "elements nested too deeply"), 1) << log;

    {
        kest::testing::LogCapture capture;
        // As many elements as a whole document may have. The thousand outside the target count
        // too, so some of these have to be left out, with one error for all of them.
        document->SetInnerRml(target, repeated("<i></i>", DocumentParser::Max_elements));
        log = capture.text();
    }
    std::size_t elements = 0;
    for (const litehtml::element::ptr& element : document->GetRootElement()->select_all("*")) {
        // The selector can also return nodes without a tag name, and these do not count as
        // elements.
        elements += element->get_tagName()[0] != '\0' ? 1 : 0;
    }
    EXPECT_LE(elements, static_cast<std::size_t>(DocumentParser::Max_elements));
    EXPECT_EQ(count_of(log, Elements_error), 1) << log;

    {
        kest::testing::LogCapture capture;
        // Attributes set one by one do not pass through the parser with the document, so the same
        // bounds have to be applied when they are set.
        document->SetAttribute(target, "style", "--a:var(--a);color:var(--a)");
        document->SetAttribute(target, "class", repeated("c ", 40));
        document->SetAttribute(target, "colspan", "-100000000");
        log = capture.text();
    }
    // A negative span is stored as 1, so the value read back is already the corrected one.
    EXPECT_EQ(std::string(target->get_attr("colspan", "")), "1");
    EXPECT_EQ(std::string(target->get_attr("style", "")).find("var("), std::string::npos);
    // Of the 40 class names 16 are kept. Sixteen times "c " is 32 characters, and without the
    // blank at the end 31.
    EXPECT_EQ(std::string(target->get_attr("class", "")), repeated("c ", 16).substr(0, 31));
    EXPECT_EQ(count_of(log, "var() is not supported"), 1) << log;
    // A restyle reads the style again.
    qrtui::enableInput(&m_engine.context());
    // Moving the pointer over the page changes what is hovered, and the frame after it works with
    // the stored attributes. There is nothing to check but that it comes back.
    qrtui::onMouseMotion(motion_event(2, 2));
    m_engine.frame();
}

} // namespace

namespace {

// Markup the HTML parser reads otherwise than a guess at it would: each form
// hides 20,000 nested elements (or makes that many of its own) from a reader
// that is not the parser. As a document, as markup set into an element
// later, and as markup a script sets, each loads on the smallest thread
// stack in bounded memory with what comes before its cut, and the tree
// litehtml builds keeps the bounds.
struct Form {
    // A short name for the failure message. The markup is the content of an element without a page
    // around it, so it can be written into a file as well as set into an element later.
    const char* what;
    std::string markup;
};

// Shared by the two tests below, which load the same forms as documents and set them into a loaded
// page.
std::vector<Form> hidden_forms()
{
    // The elements that most of the forms hide. They are never closed, so each lies one level
    // deeper than the one before it.
    const std::string spans = repeated("<span>", 20000) + "x";
    std::string reopened;
    std::string reopened_tables;
    for (int i = 0; i < 1365; ++i) {
        // The end tag of the b element comes inside the object and cannot close it there, so the
        // parser opens it again in the next block. The ids differ because the parser drops repeats
        // of equal elements. Block k then holds k of them, and 1,365 blocks ask for 1365 x 1366 /
        // 2 = 932,295 elements from a small file.
        reopened += "<div><b id=" + std::to_string(i) + "><object></b></object></div>";
        // The same growth with i elements that a table keeps from being closed, and with classes
        // in place of ids to make them differ.
        reopened_tables += "<p><i class=c" + std::to_string(i) + "><table></i></table></p>";
    }
    return {
        {"a comment the parser ends at once", "<!-->" + spans},
        {"a comment of one dash", "<!--->" + spans},
        {"a comment ended by --!>", "<!-- a --!>" + spans},
        {"a script tag in a text area", "<textarea><script></textarea>" + spans},
        {"a comment opener in a title", "<title><!--</title>" + spans},
        {"a style element written as empty", "<style/>" + spans},
        {"a style element after an ended comment",
            "<!--><style>" + repeated("@media all{", 6000) + "p{}" + repeated("}", 6000) + "</style>" + spans},
        {"a style end tag without its >", "<style>p{}</style!{}" + spans},
        {"foreign content in a style element", "<svg><style>" + repeated("<g>", 40000) + "</style></svg>"},
        {"a vertical tab before a quoted value", "<p title\v='x>" + spans + "'>y</p>"},
        {"object elements the end tags cannot close", repeated("<div><object></div></object>", 2000)},
        {"formatting elements reopened in every block", reopened},
        {"formatting elements reopened around tables", reopened_tables},
        {"200,000 end tags that make paragraphs", "x" + repeated("</p>", 200000)},
        {"340,000 CJK characters", "<p>" + repeated("\xe4\xb8\x80", 340000) + "</p>"},
        {"200,000 blanks written as references", "<p>" + repeated("&#32;", 200000) + "</p>"},
        {"text under a deep stack with a formatting element", repeated("<span>", 20000) + "<b>" +
                                                                   std::string(400000, 'x')},
        {"end tags under a deep stack", repeated("<span>", 40000) + repeated("</div>", 100000)},
        {"a variable named through a reference", "<p style='--a:var&#40;--a);color:var&#40;--a)'>x</p>"},
        {"a span written as a reference",
            "<table><tr><td colspan='&#51;000000'>x</td></tr>" + repeated("<tr><td>y</td></tr>", 100) + "</table>"},
        {"a span written twice",
            "<table><tr><td colspan=3000000 colspan=1>x</td></tr>" + repeated("<tr><td>y</td></tr>", 100) +
                "</table>"},
        {"spans outside the table",
            "<table><tr><td colspan='-100000000'>x</td><td rowspan='-100000000'>y</td><td rowspan=2>z</td></tr>"
            "<tr><td>a</td></tr><tr><td rowspan='2147483647'>b</td></tr></table>"},
        {"class names split by references, and a second class",
            "<p class='" + repeated("c&#32;", 40) + "' class='" + repeated("d ", 40) + "'>x</p>"},
    };
}

void expect_within_bounds(const Outcome& outcome)
{
    // Checks the tree that was built, whatever the markup looked like. A small allowance above
    // each bound is accepted, and anything that grows with the input is not.
    EXPECT_LE(outcome.deepest, DocumentParser::Max_nesting + 2);
    EXPECT_LE(outcome.elements, DocumentParser::Max_elements + 3);
    EXPECT_GE(outcome.growth_kb, 0);
    EXPECT_LT(outcome.growth_kb, Memory_bound_kb);
    // One error a bound.
    for (std::size_t at = outcome.log.find("libRocket error"); at != std::string::npos;
         at = outcome.log.find("libRocket error", at + 1)) {
        // Finds where the message of a log line starts: past the words searched for, then the next
        // colon, then the next colon that is followed by a blank.
        const std::size_t colon = outcome.log.find(": ", outcome.log.find(':', at + 20) + 1);
        // Forty characters are enough to tell the kinds of error apart while leaving out most of
        // what varies at the end of a message.
        const std::string message = outcome.log.substr(colon + 2, 40);
        // The same message a second time means that a bound reports for each thing it cuts and not
        // once for the document.
        EXPECT_EQ(count_of(outcome.log, message), 1) << message << "\n" << outcome.log.substr(0, 2000);
    }
}

TEST_F(RocketDocumentLimits, FormsThatHideElementsFromAGuessAreBoundedAsTheParserReadsThem)
{
    // Files that end inside a value, a tag and a comment, for what includes
    // them to go on in.
    put("data/interface/markup/open-value.rml", "<p title='");
    // Included twice, the second copy's opening quote closes the value that the first one left
    // open. The 1,000 divs behind it, hidden in a value the first time, are then read as elements.
    put("data/interface/markup/open-quoted.rml", "<p title='x>" + repeated("<div>", 1000));
    put("data/interface/markup/open-tag.rml", "<b ");
    put("data/interface/markup/open-comment.rml", "<!-- ");
    std::vector<Form> forms = hidden_forms();
    for (const char* open : {"value", "tag", "comment"}) {
        // What the included file leaves open decides how this text is read. After the open value,
        // the quote behind title ends that value and the 20,000 spans become elements. After the
        // open comment, the same spans are comment text.
        forms.push_back({open, "<include src='data/interface/markup/open-" + std::string(open) + ".rml'/><b title='" +
                                   repeated("<span>", 20000) + "'>x"});
    }
    forms.push_back({"a file that ends in a value included twice",
        "<include src='data/interface/markup/open-quoted.rml'/><include src='data/interface/markup/open-quoted.rml'/>" +
            std::string(5000, ' ')});
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // The element and the rule come first in each file, so they have to survive whatever the
        // form does to the rest.
        put("data/interface/markup/form" + std::to_string(i) + ".rml",
            Before_element + "<style>" + Before_rule + "</style>" + forms[i].markup);
    }
    ASSERT_NO_FATAL_FAILURE(start());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].what);
        const Outcome outcome = load_in_child("data/interface/markup/form" + std::to_string(i) + ".rml");
        EXPECT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.element_kept);
        EXPECT_TRUE(outcome.rule_kept);
        expect_within_bounds(outcome);
    }
}

TEST_F(RocketDocumentLimits, TheFormsSetLaterIntoAnElementAreBoundedToo)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    // The element and the rule that must survive are outside the target, so setting the markup
    // must not disturb them.
    const std::string page = "<html><body>" + Before_element + "<style>" + Before_rule +
                             "</style><div><div id='target'>old</div></div></body></html>";
    // Markup set from a script takes a way of its own into the document, so each form goes through
    // the call and through the script.
    for (const bool by_script : {false, true}) {
        for (const Form& form : hidden_forms()) {
            SCOPED_TRACE(std::string(form.what) + (by_script ? " (inner_rml)" : " (SetInnerRml)"));
            // Each form gets a newly loaded page in a process of its own, so neither the page nor
            // the script's globals carry over to the next form.
            const Outcome outcome = in_child([&](Outcome& out) {
                qrtui::Document* document = m_engine.context().LoadDocumentFromMemory(page);
                out.loaded = document != nullptr;
                if (document == nullptr) {
                    return;
                }
                document->Show();
                litehtml::element* target = document->GetElementById("target").get();
                if (by_script) {
                    lua_State* L = The_script_state.get_lua_state();
                    qrtui::pushElement(L, target);
                    lua_setglobal(L, "target");
                    // Handed over as a value with its length and not written into the script's
                    // source. Quotes, line breaks and other bytes in the markup then need no
                    // escaping.
                    lua_pushlstring(L, form.markup.data(), form.markup.size());
                    lua_setglobal(L, "markup");
                    EXPECT_EQ(luaL_dostring(L, "target.inner_rml = markup"), 0);
                } else {
                    document->SetInnerRml(target, form.markup);
                }
                // The frame comes after the change, so the new content is processed on the small
                // stack before its tree is measured.
                m_engine.frame();
                note_tree(document, out);
            });
            EXPECT_TRUE(outcome.loaded);
            EXPECT_TRUE(outcome.element_kept);
            EXPECT_TRUE(outcome.rule_kept);
            expect_within_bounds(outcome);
        }
    }
}

// Interface documents as a mod writes them, at the sizes they reach: credits
// of 3,000 entries (as blocks, as a list, and as a table the sheet makes),
// a tech database of 500 ships, campaign tables of 150 x 6 and 300 x 8, a
// briefing of 120 paragraphs, Cyrillic and CJK pages of 20,000 characters,
// each the first of a document's 40 screens (the others panels of their own
// classes), under sheets of 5 to 60 KiB whose rules of ordinary kinds
// (descendant, child, adjacent, :first-child, :nth-child, :hover) are scoped
// by a screen's class. Every rule matches an element of its screen (the
// test checks it, with litehtml's own matcher), and each document loads
// whole: every rule applies, every element is there, no error is logged.
TEST_F(RocketDocumentLimits, OrdinaryDocumentsAtTheirRealSizesLoadWhole)
{
    put("data/interface/ship.png", png_picture(8, 8));
    ASSERT_NO_FATAL_FAILURE(start());
    // A fixed seed, so a failure comes back with the same documents on the next run. Every draw
    // comes from this one generator, so adding or moving one changes all the texts after it.
    std::mt19937 random(20250520);
    // Both ends are included, so pick(0, 13) covers the 14 words of the list below.
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto words = [&](int count) {
        static const char* const Words[] = {"the", "fleet", "jumps", "to", "a", "nebula", "where", "pilots",
            "escort", "freighters", "past", "mines", "and", "turrets"};
        std::string text;
        for (int i = 0; i < count; ++i) {
            // The range has to follow the length of the list above: a longer list would leave
            // words unused, and a shorter one would be read past its end.
            text += std::string(i > 0 ? " " : "") + Words[pick(0, 13)];
        }
        return text;
    };
    auto cyrillic = [&](int count) {
        static const char* const Words[] = {"\xd1\x84\xd0\xbb\xd0\xbe\xd1\x82", "\xd0\xbf\xd1\x80\xd1\x8b\xd0\xb3",
            "\xd0\xb2", "\xd1\x82\xd1\x83\xd0\xbc\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xbe\xd1\x81\xd1\x82\xd1\x8c",
            "\xd0\xbf\xd0\xb8\xd0\xbb\xd0\xbe\xd1\x82\xd1\x8b"};
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += std::string(i > 0 ? " " : "") + Words[pick(0, 4)];
        }
        return text;
    };
    auto indent = [&](int depth) { return "\n" + std::string(static_cast<std::size_t>(depth) * 4, ' '); };
    // The rows from..to of a table of the columns.
    auto table = [&](int columns) {
        // Returns a function that makes the rows, in the form a screen needs. The number of
        // columns is copied into it because the parameter is gone when the function is called.
        // What it takes by reference belongs to the test and outlives it.
        return [&, columns](int from, int to) {
            std::string body = "<table class='table'>";
            for (int r = from; r < to; ++r) {
                body += indent(2) + "<tr>";
                for (int c = 0; c < columns; ++c) {
                    // The first cell of each row holds its text in bold, which the rules for b
                    // elements need in order to match something.
                    body += "<td>" + (c == 0 ? "<b>" + words(1) + "</b>" : words(pick(1, 3))) + "</td>";
                }
                body += "</tr>";
            }
            return body + indent(1) + "</table>";
        };
    };
    // Each of these has to match an element of the tables made above. The markup writes no tbody,
    // but an HTML parser adds one, so the rules that name it do match.
    const std::vector<std::string> table_kinds = {"tr:first-child td", "tr:nth-child(even) td", "td + td", "td b",
        "tr:hover td", "table > tbody > tr > td", "td:first-child", "table.table", "td", "tr:last-child td",
        "tbody > tr", "b", ".table td", "table td b", "td > b", "tr td", ".table tr", "tbody td", "b:hover",
        "table.table > tbody", "td:hover"};
    // For pages without a heading: the Cyrillic and CJK screens have paragraphs alone, so a rule
    // for h1 would match nothing there and fail the test.
    const std::vector<std::string> page_kinds = {".briefing p", "p + p", ".briefing p:hover", "p:nth-child(odd)",
        "div > p", ".briefing", "p:first-child", "p:last-child", "div.briefing", ".briefing > p", "div p",
        "p:hover", "div.briefing > p", ".briefing p + p", "p"};
    // A kind of screen: its markup for entries from..to, the display rules
    // it needs, and the rule kinds its sheet uses.
    struct Screen {
        const char* what;
        int entries;
        // Makes the entries from the first number up to, but not including, the second.
        std::function<std::string(int, int)> part;
        // Put at the start of the sheet and counted in its size. It is empty for all screens but
        // the one whose table is made of divs and spans by display rules.
        std::string base;
        std::vector<std::string> kinds;
    };
    // The order counts: the round number decides which screens get the largest sheet, and the
    // random texts are drawn in this order.
    const std::vector<Screen> screens = {
        {"credits of 3,000 entries", 3000,
            [&](int from, int to) {
                std::string body = "<div class='credits'>";
                for (int i = from; i < to; ++i) {
                    body += indent(2) + "<div class='entry'><span class='role'>" + words(pick(1, 3)) +
                            "</span> <span class='name'>" + words(2) + "</span></div>";
                }
                return body + indent(1) + "</div>";
            },
            "", {".credits .entry", ".entry + .entry", ".entry .name", "div > span.role", ".entry:hover",
                    ".entry:first-child .role", ".entry:nth-child(even)", ".credits", ".entry .role", "span.name",
                    ".credits > .entry", ".entry:last-child .name", "div.credits", ".credits .role", ".entry > .name",
                    "span.role + span.name", "div.entry span", ".credits span.name", ".role:hover", ".role:first-child",
                    "div.entry > span.role"},
            },
        {"credits of 3,000 entries as a list", 3000,
            [&](int from, int to) {
                std::string body = "<ul class='list'>";
                for (int i = from; i < to; ++i) {
                    body += indent(2) + "<li><span class='role'>" + words(pick(1, 3)) + "</span> <span class='name'>" +
                            words(2) + "</span></li>";
                }
                return body + indent(1) + "</ul>";
            },
            "", {".list li + li", "li:first-child", "li span.name", "ul > li", "li:hover", "li:nth-child(even) .role",
                    ".list", "li .role", ".list > li > span", "span.role", "li:last-child", "ul.list", ".list .name",
                    "li > .role", ".role + .name", "ul li span", ".list span.role", ".name:hover", "li .name",
                    ".list > li", "span.name"},
            },
        {"credits of 3,000 entries as a table the sheet makes", 3000,
            [&](int from, int to) {
                std::string body = "<div class='ctable'>";
                for (int i = from; i < to; ++i) {
                    // There is no table element here: rows and cells come from the display rules
                    // alone, so the bound on table cells must not hit an ordinary table made in
                    // this way either.
                    body += indent(2) + "<div class='crow'><span class='ccell'>" + words(pick(1, 3)) +
                            "</span><span class='ccell'>" + words(2) + "</span></div>";
                }
                return body + indent(1) + "</div>";
            },
            ".ctable{display:table}.crow{display:table-row}.ccell{display:table-cell}\n",
            {".crow + .crow", ".ccell", ".crow:hover .ccell", ".ccell + .ccell", ".ctable .crow", ".ctable",
                ".crow .ccell:first-child", "span.ccell", ".crow:nth-child(even) .ccell", "div.ctable", ".ctable .ccell",
                ".crow > .ccell", "div.crow", ".ctable > .crow", "div.crow span", ".ccell:hover", ".ctable span",
                ".crow span.ccell", "div.crow > span", "span.ccell + span"},
            },
        {"a tech database of 500 ships", 500,
            [&](int from, int to) {
                std::string body = "<ul class='list'>";
                for (int i = from; i < to; ++i) {
                    // The link, picture, bold name and description give each rule of the list an
                    // element, among them a b directly after an img.
                    body += indent(2) + "<li><a href='#s" + std::to_string(i) +
                            "'><img src='data/interface/ship.png'/> <b>" + words(2) + "</b></a> <span>" +
                            words(pick(2, 6)) + "</span>" + indent(3) + "<p class='desc'>" + words(pick(30, 60)) +
                            "</p></li>";
                }
                return body + indent(1) + "</ul>";
            },
            "", {".list li a", "li b", "a:hover", "li + li", "li p.desc", "img + b", ".list", "li span", "a > b",
                    "li:first-child p", "p.desc", "li:nth-child(odd) span", "ul.list", ".list a", "a img", "li > a",
                    ".list p.desc", "b:hover", "li > span", ".list b", "a > img"},
            },
        {"a campaign table of 150 x 6", 150, table(6), "", table_kinds},
        {"a campaign table of 300 x 8", 300, table(8), "", table_kinds},
        {"a briefing of 120 paragraphs", 120,
            [&](int from, int to) {
                std::string body = "<div class='briefing'><h1>" + words(3) + "</h1>";
                for (int i = from; i < to; ++i) {
                    body += indent(2) + "<p>" + words(pick(100, 250)) + "</p>";
                }
                return body + "</div>";
            },
            "", {".briefing p", "p + p", "h1", ".briefing p:hover", "p:nth-child(odd)", "div > p", "h1 + p",
                    ".briefing", "p:last-child", ".briefing > h1", "div.briefing", ".briefing > p", "h1:hover",
                    "div p", "p:hover", ".briefing h1", "div.briefing > h1", "h1 + p:hover", "p"},
            },
        {"a Cyrillic page", 200,
            [&](int from, int to) {
                std::string body = "<div class='briefing'>";
                for (int i = from; i < to; ++i) {
                    body += indent(2) + "<p>" + cyrillic(pick(20, 80)) + "</p>";
                }
                return body + "</div>";
            },
            "", page_kinds},
        {"a CJK page of 20,000 characters", 200,
            [&](int from, int to) {
                std::string body = "<div class='briefing'>";
                for (int i = from; i < to; ++i) {
                    body += "<p>";
                    for (int c = 0; c < 100; ++c) {
                        // Two fixed bytes and a third from 0x80 to 0xBF make one of 64 characters
                        // from U+4E00 to U+4E3F. 200 paragraphs of 100 give the 20,000.
                        body += "\xe4\xb8" + std::string(1, static_cast<char>(0x80 + pick(0, 63)));
                    }
                    body += "</p>";
                }
                return body + "</div>";
            },
            "", page_kinds},
    };
    // The other screens of the document: panels of their own classes.
    const int screens_of_a_document = 40;
    // A small screen with a title, a list of two items and a text. Two items are needed for the
    // rule about adjacent ones, and the list has to follow the title directly for the last of the
    // panel rules.
    auto panel = [&](const std::string& name) {
        return "<div class='" + name + "'><h2 class='" + name + "-title'>" + words(3) + "</h2><ul class='" + name +
               "-list'>" + indent(2) + "<li class='" + name + "-item'>" + words(2) + "</li>" + indent(2) +
               "<li class='" + name + "-item'>" + words(2) + "</li></ul><p class='" + name + "-text'>" + words(20) +
               "</p></div>";
    };
    // The placeholder becomes the panel's name: ".{p}-title" is ".p7-title" for panel 7. The rules
    // of one panel thus match nothing in the other 38.
    const std::vector<std::string> panel_kinds = {".{p}-title", ".{p}-list .{p}-item", ".{p}-item + .{p}-item",
        ".{p}-item:hover", ".{p}-item:first-child", ".{p} > .{p}-text", ".{p}-list > .{p}-item", ".{p}-title + ul"};
    for (std::size_t round = 0; round < screens.size(); ++round) {
        const Screen& screen = screens[round];
        // Rounds 0, 3 and 6, which are the credits, the tech database and the briefing, get the
        // full 60 KiB. The others get a random size from 5 KiB up.
        const std::size_t size = static_cast<std::size_t>(round % 3 == 0 ? 60 : pick(5, 60)) * 1024;
        SCOPED_TRACE(std::string(screen.what) + ", " + std::to_string(size / 1024) + " KiB of rules");
        std::string body;
        for (int part = 0; part < screens_of_a_document; ++part) {
            // Part 0 is the screen under test with all its entries, and parts 1 to 39 are panels.
            // The class serves the rules, and the id lets the check below find the screen.
            body += "<div class='screen" + std::to_string(part) + "' id='screen" + std::to_string(part) + "'>" +
                    (part == 0 ? screen.part(0, screen.entries) : panel("p" + std::to_string(part))) + "</div>";
        }
        // Each screen's rules of each of its kinds, with other declarations,
        // until the sheet has the size.
        std::string sheet = screen.base;
        std::vector<std::pair<int, std::string>> selectors;
        // Goes round the 40 screens and takes the next kind of rule after each round: n = 85 is
        // screen 5 with its kind 2. It stops once the size is reached, so the sheet is over it by
        // less than one rule.
        for (int n = 0; sheet.size() < size; ++n) {
            const int part = n % screens_of_a_document;
            const auto kind = static_cast<std::size_t>(n / screens_of_a_document);
            // Starting each selector with the screen's class keeps its rules to that screen, as
            // large mod sheets do to keep their screens apart.
            const std::string selector =
                ".screen" + std::to_string(part) + " " +
                (part == 0 ? screen.kinds[kind % screen.kinds.size()]
                           : with(panel_kinds[kind % panel_kinds.size()], "p", "p" + std::to_string(part)));
            selectors.emplace_back(part, selector);
            // The remainder plus 10 always has two digits, so the colour always has six: n = 95
            // gives #405015.
            sheet += selector + " { color: #4050" + std::to_string(10 + n % 90) + "; margin: " +
                     std::to_string(n % 4) + "px 4px; padding: 1px; }\n";
        }
        // The closing rule and the closing paragraph are the last things in the sheet and in the
        // body. If either was cut short, the paragraph has no colour.
        const std::string text = "<html><head><style>" + sheet + "#end { color: #010203; }\n</style></head><body>" +
                                 body + "<p id='end'>end</p></body></html>";
        std::string log;
        qrtui::Document* shown = m_engine.show_text(text, log);
        ASSERT_NE(shown, nullptr);
        // Every rule of the sheet matches an element of its screen (:hover
        // one while the pointer is on it).
        std::set<std::string> tried;
        // Taken by copy, because the hover part is removed from the selector for the check while
        // the list stays as it was.
        for (auto [part, selector] : selectors) {
            const std::size_t hover = selector.find(":hover");
            if (hover != std::string::npos) {
                // No pointer is on the element during the check, so the six characters of ":hover"
                // are removed: "tr:hover td" is tried as "tr td". No kind has more than one of
                // them.
                selector.erase(hover, 6);
            }
            // Long sheets repeat their selectors with other declarations once the kinds run out.
            // Trying each one once keeps the check short on the large pages.
            if (tried.insert(selector).second) {
                const litehtml::element::ptr own = shown->GetElementById("screen" + std::to_string(part));
                ASSERT_NE(own, nullptr);
                // Searched from the screen's own element down, so a match elsewhere in the
                // document does not count.
                EXPECT_NE(own->select_one(selector), nullptr) << selector;
            }
        }
        // Whole: the last rule applies to the last element, and nothing is
        // cut.
        EXPECT_EQ(count_of(log, "libRocket error"), 0) << log.substr(0, 2000);
        EXPECT_EQ(colour_of(shown, "end"), "#010203");
        m_engine.frame();
        // The page is unloaded before the next one is shown, so that each round has its document
        // alone in the context.
        m_engine.context().UnloadDocument(shown);
    }
}

} // namespace
