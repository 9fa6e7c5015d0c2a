// The document reader's metered parse: the depths it keeps while the HTML
// parser builds its tree are those a walk from the top finds, however the
// parser moves nodes about (misnested formatting elements, tables, templates,
// foreign content), and a parse it stops leaves a place to cut before which
// the text parses within the limits.
#include "qrtui/html_tree_local.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using qrtui::HtmlTree;
using qrtui::ParseLimits;

// Tag soup: formatting elements the parser reopens and moves, elements that
// close them early or foster their content, foreign content, text and
// comments, in random order and nesting, after a random nesting of divs.
std::string tag_soup(std::mt19937& random, int tokens)
{
    static const char* const formatting[] = {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
        "strike", "strong", "tt", "u"};
    static const char* const others[] = {"div", "p", "table", "tr", "td", "th", "tbody", "caption", "object",
        "applet", "marquee", "template", "select", "option", "li", "ul", "dd", "h1", "form", "button", "svg",
        "math", "frameset", "body", "html", "head", "title", "style", "textarea", "span", "br", "hr", "img", "col",
        "foreignObject", "desc", "mi", "annotation-xml"};
    static const char* const texts[] = {"x", "  ", "y z", "<!--c-->", "&amp;"};
    auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    std::string text;
    for (int i = pick(4) == 0 ? 100 + pick(27) : 0; i > 0; --i) {
        text += "<div>";
    }
    for (int i = 0; i < tokens; ++i) {
        const bool format = pick(2) == 0;
        const std::string name = format ? formatting[pick(14)] : others[pick(38)];
        const int kind = pick(20);
        if (kind < 9) {
            text += "<" + name + (pick(3) == 0 ? " id=" + std::to_string(pick(6)) : std::string()) + ">";
        } else if (kind < 17) {
            text += "</" + name + ">";
        } else {
            text += texts[pick(5)];
        }
    }
    return text;
}

ParseLimits limits(std::size_t depth, std::size_t elements, std::size_t nodes)
{
    ParseLimits limits;
    limits.depth = depth;
    limits.elements = elements;
    limits.nodes = nodes;
    limits.attributes = 256;
    limits.bytes = 64u * 1024u * 1024u;
    limits.check_depths = true;
    return limits;
}

TEST(HtmlTree, TheDepthsItKeepsAreThoseOfAWalkFromTheTop)
{
    std::mt19937 random(20240611);
    std::size_t checked = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = tag_soup(random, 50 + static_cast<int>(random() % 4000));
        const HtmlTree tree(text, limits(128, 16384, 147456));
        SCOPED_TRACE(text.substr(0, 400));
        EXPECT_EQ(tree.GetDepthsDiffering(), 0u);
        checked += tree.GetDepthsChecked();
    }
    EXPECT_GT(checked, 100000u);
}

// The packaged parser keeps its assertions, and fails some on documents: the
// parse stops instead of the program, at the last token it read whole.
TEST(HtmlTree, AnAssertionOfTheParsersStopsTheParse)
{
    const std::string before = "<p>kept</p><table><svg><td id=5><foreignObject><template id=3>";
    const std::string text = before + "</template></table><p>after</p>";
    const HtmlTree tree(text, limits(128, 16384, 147456));
    EXPECT_EQ(tree.GetStop(), HtmlTree::Stop::Failed);
    EXPECT_EQ(tree.GetOutput(), nullptr);
    EXPECT_LE(tree.GetStopOffset(), before.size());
    EXPECT_GE(tree.GetStopOffset(), std::string("<p>kept</p>").size());
    const HtmlTree cut(text.substr(0, tree.GetStopOffset()), limits(128, 16384, 147456));
    EXPECT_EQ(cut.GetStop(), HtmlTree::Stop::None);
    // And a parse after it is caught again.
    const HtmlTree again(text, limits(128, 16384, 147456));
    EXPECT_EQ(again.GetStop(), HtmlTree::Stop::Failed);
}

// The parser records every error it meets with a copy of its stack of open
// elements (litehtml parses with the parser's default options, which keep
// them all): stray end tags under a deep stack take it past 64 MiB unless the
// parse is stopped there.
TEST(HtmlTree, TheParseStopsWhereItsMemoryPassesTheBound)
{
    std::string text;
    for (int i = 0; i < 120; ++i) {
        text += "<div>";
    }
    for (int i = 0; i < 120000; ++i) {
        text += "</x>";
    }
    ParseLimits unbounded = limits(128, 16384, 147456);
    unbounded.check_depths = false;
    unbounded.bytes = static_cast<std::size_t>(-1) / 2;
    const std::size_t bound = 64u * 1024u * 1024u;
    {
        const HtmlTree whole(text, unbounded);
        EXPECT_EQ(whole.GetStop(), HtmlTree::Stop::None);
        EXPECT_GT(whole.GetPeakBytes(), bound);
    }
    ParseLimits bounded = unbounded;
    bounded.bytes = bound;
    const HtmlTree tree(text, bounded);
    EXPECT_EQ(tree.GetStop(), HtmlTree::Stop::Memory);
    EXPECT_LE(tree.GetPeakBytes(), bound);
    EXPECT_GT(tree.GetSafeStopOffset(), 0u);
    const HtmlTree before(text.substr(0, tree.GetSafeStopOffset()), bounded);
    EXPECT_EQ(before.GetStop(), HtmlTree::Stop::None);
}

TEST(HtmlTree, WhatComesBeforeTheSafeCutOfAStoppedParseParsesWithinTheLimits)
{
    struct Case {
        const char* what;
        std::string text;
    };
    std::vector<Case> cases = {
        // The parser makes html, head and body at the end: what comes before
        // the stop offset is stopped again.
        {"comments before any element", [] {
             std::string text;
             for (int i = 0; i < 3000; ++i) {
                 text += "<!---->";
             }
             return text;
         }()},
        {"elements", [] {
             std::string text;
             for (int i = 0; i < 3000; ++i) {
                 text += "<p>x</p>";
             }
             return text;
         }()},
    };
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        cases.push_back({"tag soup", tag_soup(random, 500 + static_cast<int>(random() % 3000))});
    }
    int stopped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.text.substr(0, 400));
        const ParseLimits small = limits(48, 1024, 2048);
        const HtmlTree tree(c.text, small);
        if (tree.GetStop() == HtmlTree::Stop::None) {
            continue;
        }
        ++stopped;
        EXPECT_EQ(tree.GetOutput(), nullptr);
        EXPECT_LE(tree.GetSafeStopOffset(), tree.GetStopOffset());
        const HtmlTree before(c.text.substr(0, tree.GetSafeStopOffset()), small);
        EXPECT_EQ(before.GetStop(), HtmlTree::Stop::None);
        EXPECT_NE(before.GetOutput(), nullptr);
    }
    EXPECT_GT(stopped, 50);
}

} // namespace
