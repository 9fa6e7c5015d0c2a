// The bounds a document's style sheets are held to before litehtml reads
// them. litehtml's CSS reader recurses once per nested at-rule, bracket and
// compound selector and copies the rest of the text at each level; its
// matcher tries every ancestor (and every earlier sibling) again for each
// further descendant (sibling) combinator of a selector, and every element
// that a rule matches parses the rule's declarations again and keeps every
// property name they set. So a sheet is cut (the rules before the cut are
// kept, one error is logged) where it passes the size of a sheet, the nesting
// of brackets, the compound selectors of a selector, the property names of a
// document, or the styling work that the document's elements and the sheets
// before it leave (the end of those two budgets is logged once, with the
// first sheet it cuts). A declaration that uses var() is left out: litehtml
// substitutes a variable's value as long as it finds one, so a variable that
// names itself, directly or through others, never ends. Imports are followed
// by the same rules, without a cycle and within a document's budget of
// imports. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qrtui {

// What the styling work of a selector depends on in a document's elements,
// gathered by the pass over the document's text. Depths and sibling positions
// count what litehtml makes of the text: the elements html and body it adds
// and one element for each word and each blank of the text.
struct ElementShape {
    // Per number of combinators k (0 to Max_compound_selectors - 1), the sum
    // over the elements of (depth + k choose k), and of (position among the
    // siblings + k choose k): how often litehtml's matcher looks at an element
    // for a selector with k descendant (general sibling) combinators.
    static constexpr int Orders = 32;
    std::array<double, Orders> by_depth {};
    std::array<double, Orders> by_position {};
    // Elements (those of the parser's tree, with html, head and body).
    double elements = 0.0;
    // The most children (elements, words and blanks) of one element.
    double widest = 1.0;

    // The elements a compound selector's tag, id or class names
    // (".name", "#id", the tag in lower case): a selector's combinators and
    // pseudo-classes are only followed from elements its last compound
    // matches.
    struct Key {
        double count = 0.0;
        double deepest = 0.0;
        double furthest = 0.0;
        // The siblings of its elements, added up.
        double siblings = 0.0;
    };
    std::map<std::string, Key> keys;
    Key all;

    // Counts an element at depth (ancestors) and position (earlier
    // siblings) among siblings; weight is what one look at it costs (1 for
    // an element without classes); names are its keys.
    void AddElement(std::size_t depth, std::size_t position, double weight, std::size_t siblings = 1,
        const std::vector<std::string>& names = {});
    void AddChildren(std::size_t count);
    // The key of the names that the fewest elements have; all when none.
    const Key& Narrowest(const std::vector<std::string>& names) const;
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
    static constexpr int Max_compound_selectors = ElementShape::Orders;
    // The sheets of a document set at most this many property names: every
    // element keeps each name that the rules matching it set.
    static constexpr std::size_t Max_property_names = 256;
    // A document imports at most this many sheets (links and @import), of at
    // most this many bytes together.
    static constexpr int Max_imports = 32;
    static constexpr std::size_t Max_imported_size = 256u * 1024u;
    // The tables of a document have at most this many cells together, each
    // table counted as its rows times its widest row: litehtml keeps a cell
    // for every place of a table's grid (about 75 bytes each). Elements made tables by a sheet or a
    // style are counted as if every element were a row as wide as the widest.
    static constexpr double Max_table_cells = 512.0 * 512.0;
    // The styling work of a document: for every rule, how often the matcher
    // looks at an element for its selectors (weighed by their length, the
    // classes of the element, and the number of siblings for the
    // pseudo-classes and combinators that count them) and, for every element
    // as if the rule matched it, the match and the bytes of its declarations.
    // A unit is one test of a compound selector on an element, 15-30 ns of
    // litehtml's work (measured over rules times elements), five times that
    // in the sanitizer build: the bound is a quarter to half a second of it,
    // eight times the most that ordinary documents of the largest sizes
    // take under sheets of 40 KiB.
    static constexpr double Max_styling_work = 16.0 * 1024.0 * 1024.0;

    // A selector as the matcher sees it.
    struct Selector {
        int compounds = 0;
        int descendant = 0;
        int general_sibling = 0;
        // Adjacent sibling combinators and sibling-counting pseudo-classes.
        int sibling_counts = 0;
        std::size_t length = 0;
        // The keys of the last compound (tag, id, class names).
        std::vector<std::string> keys;
    };

    StyleLimits() = default;

    // The shape of the document the sheets are for. Call before the checks.
    void SetShape(const ElementShape& shape) { m_shape = shape; }

    // The sheet (a style element's text or an imported file) cut to the
    // bounds, for litehtml. name and first_line place it in errors.
    std::string CheckSheet(const std::string& text, const std::string& name, int first_line = 1);
    // A style attribute's declarations, brackets bounded and var() left out.
    static std::string CheckDeclarations(const std::string& text, const std::string& where);
    // Whether declarations set a display that makes a table or a part of one.
    static bool DeclaresTable(const std::string& declarations);
    // The declarations with such displays left out when the document's
    // shape admits no tables of any shape.
    std::string CheckTables(const std::string& declarations, const std::string& where);
    // What litehtml is given for a sheet it imports (a link or an @import):
    // the sheet checked, or an empty sheet with a logged error when it is
    // being imported already, cannot be read, or passes the imports of the
    // document.
    std::string ImportSheet(const std::string& path);

    // The styling work of elements added later (markup set into an element)
    // under the sheets checked so far.
    double WorkFor(const ElementShape& added) const;

private:
    struct Scan;
    // A rule litehtml keeps: its selectors and the size of its declarations.
    struct Rule {
        std::vector<Selector> selectors;
        std::size_t declarations = 0;
    };
    struct Import {
        std::string path;
        std::vector<std::string> children;
        std::size_t next = 0;
    };

    bool TablesFit() const;
    double SelectorWork(const Selector& selector, const ElementShape& shape) const;
    double RuleWork(const std::vector<Selector>& selectors, std::size_t declarations, const ElementShape& shape) const;
    void Keep(const std::vector<Selector>& selectors, std::size_t declarations);
    std::vector<std::string> ImportPath() const;

    ElementShape m_shape;
    double m_work = 0.0;
    std::vector<Rule> m_rules;
    std::set<std::string> m_property_names;
    bool m_tables_reported = false;
    // The document's budgets (styling work, property names) whose end was
    // reported: once each.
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
