// The bounds a document's style sheets are held to before litehtml reads
// them. litehtml's CSS reader recurses once per nested at-rule, bracket and
// compound selector and copies the rest of the text at each level; its
// matcher tries every selector on every element, follows a selector's
// combinators from each element its last compound matches (every ancestor
// for a descendant combinator until one matches, a pass over the earlier
// siblings for a sibling combinator, over the siblings for the
// pseudo-classes that count them), and every element that a rule matches
// parses the rule's declarations again, keeps every property name they set
// and, for a ::before or ::after rule, makes two elements a word of its
// content. So a sheet is cut (the rules before the cut are kept, one error is
// logged) where it passes the size of a sheet, the nesting of brackets, the
// compound selectors of a selector, the property names of a document, the
// words that content makes in a document, or the styling work that the
// document's elements allow (the end of those three budgets is logged once,
// with the first sheet it cuts). The styling work is what litehtml's matcher
// does, found by following each rule over the parser's tree of the document
// as litehtml's matcher follows it. A declaration that uses var() is left
// out: litehtml substitutes a variable's value as long as it finds one, so a
// variable that names itself, directly or through others, never ends. Imports
// are followed by the same rules, without a cycle and within a document's
// budget of imports. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qrtui {

// The elements of a document as litehtml's matcher sees them, gathered by the
// pass over the document's text: the parser's tree with the places litehtml
// gives them among their siblings (every word, blank and comment of the text
// is a child too).
struct ElementShape {
    static constexpr std::uint32_t None = 0xffffffffu;
    struct Element {
        std::uint32_t parent = None;
        // The element sibling before it; adjacent when nothing but text
        // stands between them (a comment does).
        std::uint32_t previous = None;
        bool adjacent = false;
        // Styled by the sheets (the ancestors of markup set later are not:
        // they stand only for the matcher to look at).
        bool styled = true;
        // Tested by the matcher at all (litehtml's style and script elements
        // are not).
        bool selectable = true;
        // Its place among the parent's children and the number of those
        // children, as litehtml keeps them.
        std::uint32_t position = 0;
        std::uint32_t siblings = 1;
        // Its place (from 1) among the parent's children that are not text
        // (elements and comments), and their number.
        std::uint32_t index = 1;
        std::uint32_t count = 1;
        // The same among the parent's elements of its tag.
        std::uint32_t type_index = 1;
        std::uint32_t types = 1;
        // The tag (lower case), the id and class names, and the attributes
        // as litehtml is given them.
        std::string tag;
        std::vector<std::string> classes;
        std::vector<std::pair<std::string, std::string>> attributes;
        const std::string* Attribute(const std::string& name) const;
        // Adds the names of a class attribute's value, split at spaces as
        // litehtml splits them.
        void AddClasses(const std::string& value);
    };
    std::vector<Element> elements;
    // The words, blanks and comments of the text.
    std::size_t text_elements = 0;

    // Adds the element (its parent added before it); its number.
    std::uint32_t Add(Element element);
    // The elements styled by the sheets.
    std::size_t Styled() const { return m_styled; }
    // The elements that have the tag (lower case), the class name or the id
    // (".name", "#id", both lower case); null when none has.
    const std::vector<std::uint32_t>* WithKey(const std::string& key) const;

private:
    std::map<std::string, std::vector<std::uint32_t>> m_keys;
    std::size_t m_styled = 0;
};

class StyleLimits {
public:
    // A sheet (as written, after its comments are taken out) is at most this
    // large: litehtml copies what follows at every level of nesting.
    static constexpr std::size_t Max_sheet_size = 128u * 1024u;
    // Brackets of each kind ({, ( and [) nest at most this deep: at-rules,
    // functions and the arguments of pseudo-classes are read recursively.
    static constexpr int Max_bracket_nesting = 16;
    // A selector has at most this many compound selectors.
    static constexpr int Max_compound_selectors = 32;
    // The sheets of a document set at most this many property names: every
    // element keeps each name that the rules matching it set.
    static constexpr std::size_t Max_property_names = 256;
    // A document imports at most this many sheets (links and @import), of at
    // most this many bytes together.
    static constexpr int Max_imports = 32;
    static constexpr std::size_t Max_imported_size = 256u * 1024u;
    // The styling work of a document, in nanoseconds of litehtml's work
    // (fast-debug build, measured over rules and elements of every kind the
    // matcher follows): what the matcher does for every rule, every match
    // recording itself and parsing the rule's declarations, and the elements
    // a rule's content makes. A document may take this much plus
    // Styling_factor times its plain work (building its elements, trying each
    // selector's last compound on every element, applying each match and
    // one element of content a match), at most Max_styling_work: what
    // multiplies the work (ancestors tried again for each further
    // combinator, passes over long lists of siblings, words of content on
    // many elements) is held to about ten times what the document holds; a
    // document of a few elements takes some milliseconds, the largest about
    // a second and a half.
    static constexpr double Styling_floor = 5.0e6;
    static constexpr double Styling_factor = 10.0;
    static constexpr double Max_styling_work = 1.5e9;

    StyleLimits();
    ~StyleLimits();
    StyleLimits(const StyleLimits&);
    StyleLimits& operator=(const StyleLimits&);

    // The shape of the document the sheets are for. Call before the checks.
    void SetShape(std::shared_ptr<const ElementShape> shape);

    // The sheet (a style element's text or an imported file) cut to the
    // bounds, for litehtml. name and first_line place it in errors.
    std::string CheckSheet(const std::string& text, const std::string& name, int first_line = 1);
    // A style attribute's declarations, brackets bounded and var() left out.
    static std::string CheckDeclarations(const std::string& text, const std::string& where);
    // What litehtml is given for a sheet it imports (a link or an @import):
    // the sheet checked, or an empty sheet with a logged error when it is
    // being imported already, cannot be read, or passes the imports of the
    // document.
    std::string ImportSheet(const std::string& path);

    // Whether elements added later (markup set into an element, whose
    // ancestors stand unstyled in the shape) fit the styling work and the
    // words of content that the sheets checked so far allow them; logs
    // nothing.
    bool Admits(const ElementShape& added) const;

    // The styling work of the rules kept so far, what the document may
    // take, and the compound selectors litehtml's matcher tests and the
    // siblings it passes over for those rules (for tests and benchmarks).
    double GetWork() const { return m_work; }
    double GetBudget() const { return Budget(m_plain); }
    double GetTests() const { return m_tests; }
    double GetSteps() const { return m_steps; }

    struct Rule;

private:
    struct Scan;
    struct Import {
        std::string path;
        std::vector<std::string> children;
        std::size_t next = 0;
    };
    // What the document may take when its selectors' plain work is plain.
    double Budget(double plain) const;
    std::vector<std::string> ImportPath() const;

    std::shared_ptr<const ElementShape> m_shape;
    double m_work = 0.0;
    double m_plain = 0.0;
    double m_tests = 0.0;
    double m_steps = 0.0;
    // The words and blanks that the content of the rules kept makes, and
    // by element and pseudo-element the rules applied and their most words.
    double m_words = 0.0;
    std::unordered_map<std::uint64_t, std::pair<double, double>> m_content;
    std::vector<std::shared_ptr<const Rule>> m_rules;
    std::set<std::string> m_property_names;
    // The document's budgets (styling work, property names, words of
    // content) whose end was reported: once each.
    std::set<std::string> m_budgets_reported;
    int m_imports = 0;
    // The sheets (by the name of the one importing, empty for the
    // document's own) whose refused imports were reported: once each.
    std::set<std::string> m_refusals_reported;
    std::size_t m_imported_size = 0;
    // The imports litehtml is reading, outermost first, each with the imports
    // its text holds: litehtml reads them depth first, in order.
    std::vector<Import> m_import_stack;
};

} // namespace qrtui
