// The styling work of a rule as litehtml's matcher does it: the selectors as
// litehtml's own reader reads them, followed over a document's elements the
// way the matcher follows them, each test, pass over siblings, match and
// element of content counted. The module's own header.
#pragma once

#include "qrtui/StyleLimits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qrtui {

// A compound selector as the matcher tests it.
struct StyleCompound {
    struct Test {
        enum class Kind {
            Exists,
            Equal,
            Contains,
            Prefix,
            Classes,
            // Pseudo-classes: counted among siblings, of the root, of a link,
            // :not, or one that matches no element while a document loads.
            Nth,
            NthLast,
            Only,
            Root,
            Link,
            Not,
            Never,
            Before,
            After,
            NoElement,
        };
        Kind kind = Kind::Exists;
        std::string attribute;
        std::string value;
        std::vector<std::string> classes;
        bool of_type = false;
        int num = 0;
        int off = 0;
        std::shared_ptr<const StyleCompound> inner;
        bool IsPseudoClass() const { return kind >= Kind::Nth && kind <= Kind::Never; }
    };
    // Empty for any tag.
    std::string tag;
    std::vector<Test> tests;
    // The key of the elements it can match (tag, ".class" or "#id", lower
    // case); empty when any element can.
    std::vector<std::string> keys;
};

// A selector: its last compound, and the combinator and selector before it.
struct StyleChain {
    StyleCompound right;
    int combinator = 0;
    std::shared_ptr<const StyleChain> left;
};

// The elements a content value makes on an element: words and blanks of its
// strings, and of the attributes it names.
struct ContentValue {
    double fixed = 0.0;
    std::vector<std::string> attributes;
    double On(const ElementShape::Element& element) const;
};

struct StyleLimits::Rule {
    std::vector<StyleChain> selectors;
    // What a match costs: recording it, parsing the declarations.
    double match_work = 0.0;
    bool has_content = false;
    ContentValue content;
};

// The elements content has made on each element so far, by element and
// pseudo-element: the rules applied and the most words of their content
// (each rule applied makes the content of the strongest rule so far again).
using ContentState = std::unordered_map<std::uint64_t, std::pair<double, double>>;

// The selector as litehtml reads it; false when litehtml keeps none.
bool read_chain(const std::string& text, StyleChain& chain);
// A content value as litehtml reads it.
ContentValue read_content(const std::string& value);
// What parsing one declaration costs every element a rule matches.
double declaration_work(const std::string& property, const std::string& value);

struct RuleCostResult {
    double work = 0.0;
    // The part of it that is plain: trying each selector's last compound on
    // every element, recording and applying each match, one element of
    // content a match.
    double plain = 0.0;
    double words = 0.0;
    // The compound selectors tested and the siblings passed over.
    double tests = 0.0;
    double steps = 0.0;
    bool over = false;
};

// The rule's cost over the shape's styled elements; over (the rest not
// counted) once the work passes limit. Content made is read from state and
// pending and noted in pending.
RuleCostResult rule_cost(const StyleLimits::Rule& rule, const ElementShape& shape, double limit,
    const ContentState& state, ContentState& pending);

// The plain work of the rule's selectors over the shape's styled elements.
double plain_cost(const StyleLimits::Rule& rule, const ElementShape& shape);

// What building an element, and a word, blank or comment, costs litehtml
// besides matching.
extern const double Element_work;
extern const double Text_work;

} // namespace qrtui
