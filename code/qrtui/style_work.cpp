/*
 * Estimates, in nanoseconds, what a style rule costs litehtml to apply, by running its selectors
 * over a light model of the element tree. Selector text is parsed by litehtml and compiled into
 * chains of compounds, while elements enter the model through Add, which indexes them by tag,
 * class and id. rule_cost takes candidates from that index and follows them with a Matcher, which
 * adds up work until a limit is passed. State handed in by the caller carries generated content
 * from rule to rule. The matching copies litehtml's behaviour, so changes here have to follow the
 * library rather than the CSS standard.
 */
#include "qrtui/style_work_local.h"

#include "qrtui/text_local.h"

#include <litehtml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace qrtui {

// Nanoseconds of litehtml's work (fast-debug build), measured over documents
// of thousands of elements under rules of each kind.
// Building an element, its master styles and computed style, besides the
// rules of its sheets; a word, blank or comment.
const double Element_work = 10000.0;
const double Text_work = 1500.0;

namespace {

// Testing a compound selector on an element, each of its conditions, and
// each byte a condition compares.
constexpr double Test_work = 25.0;
constexpr double Condition_work = 5.0;
constexpr double Byte_work = 1.0;
// Reading a pseudo-class's name and argument, each time it is tested; and
// the compound a :not holds, which litehtml reads again each time.
constexpr double Pseudo_work = 60.0;
constexpr double Not_work = 300.0;
// Passing over a child in a pass over the siblings (a word or blank, or
// another), and comparing its tag for the pseudo-classes that count an
// element's type.
constexpr double Text_step_work = 3.5;
constexpr double Step_work = 5.5;
constexpr double Type_step_work = 8.0;
// Recording a selector that an element matches before its pseudo-classes.
constexpr double Used_work = 100.0;
// Recording a match and parsing empty declarations; each declaration, and
// each byte of it.
constexpr double Match_work = 125.0;
constexpr double Declaration_work = 450.0;
constexpr double Declaration_byte_work = 8.0;
// An element that content makes.
constexpr double Made_work = 500.0;

// The index is not checked: it must be below the number of elements, so callers compare with None
// before following a parent or previous link.
const ElementShape::Element& at(const ElementShape& shape, std::uint32_t index)
{
    return shape.elements[index];
}

// litehtml's reading of an nth pseudo-class's argument.
struct NthReader : litehtml::html_tag {
    // Deriving from html_tag brings the library's own parser into reach, so num and off mean here
    // what they mean to litehtml. No element is created.
    static void Read(const std::string& param, int& num, int& off) { parse_nth_child_params(param, num, off); }
};

bool same_text(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Declared ahead because pseudo_class compiles the compound inside a :not, and compile in turn
// calls pseudo_class.
std::shared_ptr<const StyleCompound> compile(const litehtml::css_element_selector& selector);

// Turns a pseudo-class's text into a test. The kind starts as Never, so a name missing from the
// table, such as "hover", fails when it is tested, though it still costs a first match and a
// second pass.
StyleCompound::Test pseudo_class(const std::string& value)
{
    using Kind = StyleCompound::Test::Kind;
    StyleCompound::Test test;
    test.kind = Kind::Never;
    std::string name = value;
    std::string param;
    const std::size_t open = value.find('(');
    if (open != std::string::npos) {
        // For "nth-child(2n+1)" the name becomes "nth-child" and the argument "2n+1". Without a
        // closing bracket the argument stays empty, which makes the nth kinds Never.
        const std::size_t close = close_bracket(value, open, value.size(), '(', ')');
        if (close != std::string::npos) {
            param = value.substr(open + 1, close - open - 1);
        }
        name = trimmed(value.substr(0, open));
    }
    struct Named {
        const char* name;
        Kind kind;
        bool of_type;
        bool with_param;
    };
    static const Named Kinds[] = {
        {"first-child", Kind::Nth, false, false},
        {"first-of-type", Kind::Nth, true, false},
        {"last-child", Kind::NthLast, false, false},
        {"last-of-type", Kind::NthLast, true, false},
        {"only-child", Kind::Only, false, false},
        {"only-of-type", Kind::Only, true, false},
        {"nth-child", Kind::Nth, false, true},
        {"nth-of-type", Kind::Nth, true, true},
        {"nth-last-child", Kind::NthLast, false, true},
        {"nth-last-of-type", Kind::NthLast, true, true},
        {"root", Kind::Root, false, false},
        {"link", Kind::Link, false, false},
        {"not", Kind::Not, false, true},
    };
    for (const Named& named : Kinds) {
        if (name != named.name) {
            continue;
        }
        test.kind = named.kind;
        test.of_type = named.of_type;
        if (!named.with_param) {
            // The kinds without an argument reuse the nth formula: num 0 and off 1 accept position
            // 1 alone, counted from the front for Nth and from the back for NthLast.
            test.num = 0;
            test.off = 1;
        } else if (named.kind == Kind::Not) {
            litehtml::css_element_selector inner;
            inner.parse(param);
            test.inner = compile(inner);
        } else if (param.empty()) {
            test.kind = Kind::Never;
        } else {
            NthReader::Read(param, test.num, test.off);
            // Positions count from 1, so "0n+0" can match nothing.
            if (test.num == 0 && test.off == 0) {
                test.kind = Kind::Never;
            }
        }
        break;
    }
    return test;
}

// Besides the tests, collects keys in the form ElementShape::Add files elements under: "div",
// ".note", "#top". A key may be added only for a condition that a matching element must meet,
// because candidates() skips elements that lack one. The keys of a :not's inner compound therefore
// stay in that inner compound.
std::shared_ptr<const StyleCompound> compile(const litehtml::css_element_selector& selector)
{
    using Kind = StyleCompound::Test::Kind;
    auto compound = std::make_shared<StyleCompound>();
    // An empty tag stands for "any" and gives no key.
    if (selector.m_tag != "*") {
        compound->tag = lowered(selector.m_tag);
    }
    if (!compound->tag.empty()) {
        compound->keys.push_back(compound->tag);
    }
    for (const litehtml::css_attribute_selector& attribute : selector.m_attrs) {
        StyleCompound::Test test;
        test.attribute = attribute.attribute;
        test.value = attribute.val;
        switch (attribute.condition) {
        case litehtml::select_exists:
            test.kind = Kind::Exists;
            break;
        case litehtml::select_equal:
            if (attribute.attribute == "class") {
                test.kind = Kind::Classes;
                for (const std::string& name : attribute.class_val) {
                    test.classes.push_back(lowered(name));
                    // Lowered to agree with AddClasses, which lowers the element's names; Compound
                    // compares the two exactly.
                    compound->keys.push_back("." + lowered(name));
                }
            } else {
                test.kind = Kind::Equal;
                if (attribute.attribute == "id") {
                    compound->keys.push_back("#" + lowered(attribute.val));
                }
            }
            break;
        case litehtml::select_contain_str:
            test.kind = Kind::Contains;
            break;
        case litehtml::select_start_str:
        case litehtml::select_end_str:
            // litehtml compares both from the start.
            test.kind = Kind::Prefix;
            break;
        case litehtml::select_pseudo_element:
            test.kind = attribute.val == "before" ? Kind::Before
                        : attribute.val == "after" ? Kind::After
                                                   : Kind::NoElement;
            break;
        case litehtml::select_pseudo_class:
            test = pseudo_class(attribute.val);
            // The assignment above replaced the whole test, so the text is put back. Its length is
            // what Compound charges for reading the pseudo-class again.
            test.value = attribute.val;
            break;
        }
        compound->tests.push_back(std::move(test));
    }
    return compound;
}

// Builds the chain from the right: for "ul > li a", right is "a", the combinator is descendant,
// and left is the chain of "ul > li". A null left ends the chain.
std::shared_ptr<const StyleChain> compile(const litehtml::css_selector& selector)
{
    auto chain = std::make_shared<StyleChain>();
    chain->right = *compile(selector.m_right);
    chain->combinator = static_cast<int>(selector.m_combinator);
    if (selector.m_left) {
        chain->left = compile(*selector.m_left);
    }
    return chain;
}

// The words and blanks litehtml makes of a text of content.
double text_elements_of(const std::string& text)
{
    // A run of other characters counts once, but blanks and tabs count singly: "two words" gives
    // 3, "a  b" with two blanks gives 4, and an empty text 0.
    double count = 0.0;
    bool in_word = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            count += 1.0;
            in_word = false;
        } else if (!in_word) {
            count += 1.0;
            in_word = true;
        }
    }
    return count;
}

// litehtml's matcher over the shape, counting its work as it goes.
class Matcher {
public:
    Matcher(const ElementShape& shape, double limit) : m_shape(shape), m_limit(limit) {}

    // A pass over the children of the element's parent, from the first to
    // the element (before the children that are not text, and the element).
    void Pass(double steps, double counted)
    {
        m_steps += steps;
        // steps includes the counted children, which are the dearer ones. Five children of which
        // three are elements cost 2 * 3.5 + 3 * 5.5 = 23.5.
        Charge((steps - counted) * Text_step_work + counted * Step_work);
    }
    double Tests() const { return m_tests; }
    double Steps() const { return m_steps; }
    // Accounts in bulk for tests that were not carried out, at the price of a bare compound test.
    void Untried(double tests)
    {
        m_tests += tests;
        Charge(tests * Test_work);
    }

    int Select(const StyleChain& selector, std::uint32_t element, bool pseudo);
    double Work() const { return m_work; }
    bool Over() const { return m_over; }
    void Charge(double work)
    {
        m_work += work;
        // Once set, m_over stays set. Work equal to the limit is still within it.
        m_over = m_over || m_work > m_limit;
    }

private:
    int Compound(const StyleCompound& compound, std::uint32_t element, bool pseudo);
    bool PseudoClass(const StyleCompound::Test& test, std::uint32_t element);

    const ElementShape& m_shape;
    double m_limit;
    double m_work = 0.0;
    double m_tests = 0.0;
    double m_steps = 0.0;
    bool m_over = false;
};

// Tests one compound on one element and returns litehtml's match flags. With pseudo false,
// pseudo-classes are not evaluated but raise select_match_pseudo_class, which tells the caller
// that a second call with pseudo true has to confirm the match. Conditions run in selector order
// and stop at the first failure, so work after it is not charged.
int Matcher::Compound(const StyleCompound& compound, std::uint32_t index, bool pseudo)
{
    using Kind = StyleCompound::Test::Kind;
    const ElementShape::Element& element = at(m_shape, index);
    if (!element.selectable) {
        return litehtml::select_no_match;
    }
    m_tests += 1.0;
    Charge(Test_work);
    // Exact comparison: compile lowered the selector's tag, so the element's tag must be stored in
    // lower case.
    if (!compound.tag.empty() && compound.tag != element.tag) {
        return litehtml::select_no_match;
    }
    int result = litehtml::select_match;
    for (const StyleCompound::Test& test : compound.tests) {
        Charge(Condition_work);
        const std::string* value = nullptr;
        // Depends on the order of the enum: the kinds that read an attribute must stand at or
        // before Classes, and the others after it. The cases up to Classes use value without a
        // null check because of this.
        if (test.kind <= Kind::Classes) {
            value = element.Attribute(test.attribute);
            if (value == nullptr) {
                return litehtml::select_no_match;
            }
        }
        switch (test.kind) {
        case Kind::Exists:
            break;
        case Kind::Equal:
            Charge(Byte_work * static_cast<double>(std::min(value->size(), test.value.size())));
            if (!same_text(test.value, *value)) {
                return litehtml::select_no_match;
            }
            break;
        case Kind::Contains:
            Charge(Byte_work * static_cast<double>(value->size() + test.value.size()));
            if (value->find(test.value) == std::string::npos) {
                return litehtml::select_no_match;
            }
            break;
        case Kind::Prefix:
            Charge(Byte_work * static_cast<double>(test.value.size()));
            // A value shorter than the prefix compares unequal, so it needs no length check.
            if (value->compare(0, test.value.size(), test.value) != 0) {
                return litehtml::select_no_match;
            }
            break;
        case Kind::Classes:
            // Charged as if all names were compared with all the element's classes, even when the
            // search ends early: 2 names against 5 classes cost 10 conditions.
            Charge(Condition_work * static_cast<double>(test.classes.size() * element.classes.size()));
            for (const std::string& name : test.classes) {
                if (std::find(element.classes.begin(), element.classes.end(), name) == element.classes.end()) {
                    return litehtml::select_no_match;
                }
            }
            break;
        case Kind::Before:
            result |= litehtml::select_match_with_before;
            break;
        case Kind::After:
            result |= litehtml::select_match_with_after;
            break;
        case Kind::NoElement:
            return litehtml::select_no_match;
        default:
            // Pseudo-classes: taken as matching on the first pass, tested on
            // the second (their text read each time).
            if (!pseudo) {
                result |= litehtml::select_match_pseudo_class;
                break;
            }
            Charge(Byte_work * static_cast<double>(test.value.size()));
            if (!PseudoClass(test, index)) {
                return litehtml::select_no_match;
            }
            break;
        }
    }
    return result;
}

// Evaluates a pseudo-class on the second pass and charges the walk over siblings it takes.
// Position counts all children from 0, index counts elements from 1, and type_index does so among
// elements of the same tag.
bool Matcher::PseudoClass(const StyleCompound::Test& test, std::uint32_t index)
{
    using Kind = StyleCompound::Test::Kind;
    const ElementShape::Element& element = at(m_shape, index);
    Charge(Pseudo_work);
    if (test.kind == Kind::Root) {
        return element.parent == ElementShape::None;
    }
    // The ones that count siblings need a parent.
    if (element.parent == ElementShape::None && test.kind <= Kind::Only) {
        return false;
    }
    const double position = element.position;
    const double after = static_cast<double>(element.siblings) - position;
    const double type_steps = test.of_type ? Type_step_work : 0.0;
    auto nth = [&](double idx) {
        const int i = static_cast<int>(idx);
        // For "2n+1" (num 2, off 1) position 3 passes, as 3 - 1 = 2 divides by 2, and position 4
        // fails. With num 0 the position must equal off, which also avoids a division by zero.
        return test.num != 0 ? (i - test.off) >= 0 && (i - test.off) % test.num == 0 : i == test.off;
    };
    switch (test.kind) {
    case Kind::Nth:
        // A pass over the children up to the element.
        Pass(position + 1.0, element.index);
        Charge(element.index * type_steps);
        return nth(test.of_type ? element.type_index : element.index);
    case Kind::NthLast:
        // ... and from the last one back to it.
        Pass(after, element.count - element.index + 1.0);
        Charge((element.count - element.index + 1.0) * type_steps);
        return nth(test.of_type ? element.types - element.type_index + 1.0 : element.count - element.index + 1.0);
    case Kind::Only:
        Pass(element.siblings, element.count);
        Charge(element.count * type_steps);
        return (test.of_type ? element.types : element.count) == 1;
    case Kind::Link:
        return element.tag == "a" && element.Attribute("href") != nullptr;
    case Kind::Not:
        Charge(Not_work);
        // The inner compound is tested with pseudo true even though the outer call has two passes:
        // a mere "to be confirmed" flag would count as a match here and make the :not fail.
        return test.inner == nullptr || Compound(*test.inner, index, true) == litehtml::select_no_match;
    default:
        return false;
    }
}

// Matches from the right end of the chain leftwards, calling itself for the left part. The result
// holds the flags of the right compound plus what the left part passes on. After the limit is
// passed it returns select_no_match, which unwinds the loops quickly but says nothing about the
// element, so callers must look at Over().
int Matcher::Select(const StyleChain& selector, std::uint32_t index, bool pseudo)
{
    int result = Compound(selector.right, index, pseudo);
    if (result == litehtml::select_no_match || m_over || !selector.left) {
        return m_over ? litehtml::select_no_match : result;
    }
    const ElementShape::Element& element = at(m_shape, index);
    if (element.parent == ElementShape::None) {
        return litehtml::select_no_match;
    }
    const StyleChain& left = *selector.left;
    // Passes on just the pseudo-class flag from the left part, so that a pseudo-class on an
    // ancestor or sibling also brings about the second pass.
    auto joined = [&result](int found) {
        if ((found & litehtml::select_match_pseudo_class) != 0) {
            result |= litehtml::select_match_pseudo_class;
        }
        return result;
    };
    switch (selector.combinator) {
    case litehtml::combinator_descendant:
        // Every ancestor, from the parent up, until one matches.
        for (std::uint32_t above = element.parent; above != ElementShape::None; above = at(m_shape, above).parent) {
            // The call covers the rest of the chain, so for "a b c" a nearer b without an a above
            // it does not end the search; the loop goes on to the next b.
            const int found = Select(left, above, pseudo);
            if (m_over) {
                return litehtml::select_no_match;
            }
            if (found != litehtml::select_no_match) {
                return joined(found);
            }
        }
        return litehtml::select_no_match;
    case litehtml::combinator_child: {
        const int found = Select(left, element.parent, pseudo);
        if (found == litehtml::select_no_match) {
            return litehtml::select_no_match;
        }
        // Unlike joined(), this takes over all of the parent's flags.
        return result | found;
    }
    case litehtml::combinator_adjacent_sibling: {
        // A pass over the siblings up to the element.
        Pass(element.position + 1.0, element.index);
        if (!element.adjacent || element.previous == ElementShape::None) {
            return litehtml::select_no_match;
        }
        const int found = Select(left, element.previous, pseudo);
        return found == litehtml::select_no_match ? litehtml::select_no_match : joined(found);
    }
    case litehtml::combinator_general_sibling: {
        // The same pass, testing each earlier sibling from the first until
        // one matches.
        Pass(element.position + 1.0, element.index);
        // Links lead backwards only, so the siblings are collected and then walked in reverse. The
        // order changes the number of tests charged before the first match.
        std::vector<std::uint32_t> earlier;
        for (std::uint32_t at_index = element.previous; at_index != ElementShape::None;
             at_index = at(m_shape, at_index).previous) {
            earlier.push_back(at_index);
        }
        for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
            const int found = Select(left, *it, pseudo);
            if (m_over) {
                return litehtml::select_no_match;
            }
            if (found != litehtml::select_no_match) {
                return joined(found);
            }
        }
        return litehtml::select_no_match;
    }
    default:
        return litehtml::select_no_match;
    }
}

// The elements the compound can match: those of its narrowest key.
const std::vector<std::uint32_t>* candidates(const StyleCompound& compound, const ElementShape& shape, bool& none)
{
    none = false;
    const std::vector<std::uint32_t>* narrowest = nullptr;
    for (const std::string& key : compound.keys) {
        const std::vector<std::uint32_t>* found = shape.WithKey(key);
        if (found == nullptr) {
            none = true;
            return nullptr;
        }
        if (narrowest == nullptr || found->size() < narrowest->size()) {
            narrowest = found;
        }
    }
    return narrowest;
}

} // namespace

// The name is compared exactly and the first of several equal names wins. The pointer is into the
// element; null means the attribute is absent, while an empty value gives an empty string.
const std::string* ElementShape::Element::Attribute(const std::string& name) const
{
    for (const auto& attribute : attributes) {
        if (attribute.first == name) {
            return &attribute.second;
        }
    }
    return nullptr;
}

// Appends to the classes already there and splits at spaces only, so "Big  note" gives "big" and
// "note" and the double space nothing. Call it before Add, which files the element under the
// classes it has at that moment.
void ElementShape::Element::AddClasses(const std::string& value)
{
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t next = std::min(value.find(' ', at), value.size());
        if (next > at) {
            classes.push_back(lowered(value.substr(at, next - at)));
        }
        at = next + 1;
    }
}

std::uint32_t ElementShape::Add(Element element)
{
    const auto index = static_cast<std::uint32_t>(elements.size());
    m_keys[element.tag].push_back(index);
    for (const std::string& name : element.classes) {
        std::vector<std::uint32_t>& list = m_keys["." + name];
        // A repeated class, as in "a a", must not list the element twice. rule_cost would try it
        // twice, charge it twice and could count more tries than there are styled elements.
        if (list.empty() || list.back() != index) {
            list.push_back(index);
        }
    }
    if (const std::string* id = element.Attribute("id")) {
        m_keys["#" + lowered(*id)].push_back(index);
    }
    m_styled += element.styled ? 1 : 0;
    elements.push_back(std::move(element));
    return index;
}

const std::vector<std::uint32_t>* ElementShape::WithKey(const std::string& key) const
{
    const auto found = m_keys.find(key);
    return found != m_keys.end() ? &found->second : nullptr;
}

// Adds the words and blanks of the attributes as this element has them; a missing attribute adds
// nothing.
double ContentValue::On(const ElementShape::Element& element) const
{
    double count = fixed;
    for (const std::string& name : attributes) {
        if (const std::string* value = element.Attribute(name)) {
            count += text_elements_of(*value);
        }
    }
    return count;
}

// On a selector that litehtml cannot parse, returns false and leaves chain as it was.
bool read_chain(const std::string& text, StyleChain& chain)
{
    litehtml::css_selector selector(nullptr, "");
    if (!selector.parse(text)) {
        return false;
    }
    chain = *compile(selector);
    return true;
}

ContentValue read_content(const std::string& value)
{
    // As litehtml reads it: texts in double quotes, functions (attr() gives
    // an attribute's text, url() a picture).
    ContentValue content;
    std::string function;
    std::size_t i = 0;
    // For the value "Note " attr(title) url(x), with the first part quoted, the text adds 2 (a
    // word and a blank), attr records "title" and url adds 1. An element with the title "a b" then
    // gets 3 + 3 = 6. An unclosed quote or bracket runs to the end of the value.
    while (i < value.size()) {
        const char c = value[i];
        if (c == '"') {
            const std::size_t end = value.find('"', i + 1);
            const std::size_t stop = end == std::string::npos ? value.size() : end;
            content.fixed += text_elements_of(value.substr(i + 1, stop - i - 1));
            // Drops what stood before the quote, so that it does not become part of the next
            // function's name.
            function.clear();
            i = end == std::string::npos ? value.size() : end + 1;
        } else if (c == '(') {
            const std::size_t end = value.find(')', i + 1);
            const std::size_t stop = end == std::string::npos ? value.size() : end;
            const std::string name = lowered(trimmed(function));
            if (name == "attr") {
                content.attributes.push_back(lowered(trimmed(value.substr(i + 1, stop - i - 1))));
            } else {
                content.fixed += 1.0;
            }
            function.clear();
            i = end == std::string::npos ? value.size() : end + 1;
        } else {
            function += c;
            ++i;
        }
    }
    return content;
}

double declaration_work(const std::string& property, const std::string& value)
{
    // Shorthands set several properties, each read on its own.
    double factor = 1.0;
    if (property.compare(0, 6, "border") == 0 || property.compare(0, 7, "outline") == 0) {
        factor = property.find("radius") != std::string::npos ? 2.5 : 6.0;
    } else if (property == "margin" || property == "padding" || property == "font" || property == "background" ||
               property == "list-style" || property.compare(0, 4, "flex") == 0) {
        factor = 2.5;
    }
    // "color" with "red" costs 450 + 8 * 8 = 514; "margin" with "0 auto" costs 2.5 * (450 + 8 *
    // 12) = 1365.
    return factor * (Declaration_work + Declaration_byte_work * static_cast<double>(property.size() + value.size()));
}

// The floor for a rule: one failing compound test for each selector on each styled element. Two
// selectors over 1000 styled elements cost 50,000.
double plain_cost(const StyleLimits::Rule& rule, const ElementShape& shape)
{
    return static_cast<double>(rule.selectors.size()) * static_cast<double>(shape.Styled()) * Test_work;
}

// Adds up what the rule really takes (work) and what it would take with simple selectors and
// content (plain). The state of earlier rules is read but not changed; new values go into pending,
// which is looked up first, so that later selectors of this rule build on earlier ones. When over
// is set the totals are partial, because the run stopped early.
RuleCostResult rule_cost(const StyleLimits::Rule& rule, const ElementShape& shape, double limit,
    const ContentState& state, ContentState& pending)
{
    RuleCostResult cost;
    Matcher matcher(shape, limit);
    const double styled = static_cast<double>(shape.Styled());
    for (const StyleChain& selector : rule.selectors) {
        bool none = false;
        const std::vector<std::uint32_t>* chosen = candidates(selector.right, shape, none);
        std::size_t tried = 0;
        auto each = [&](std::uint32_t index) {
            const ElementShape::Element& element = shape.elements[index];
            // Elements without styles are not targets, but Select may still pass through them as
            // parents or siblings.
            if (!element.styled || matcher.Over()) {
                return;
            }
            ++tried;
            const int first = matcher.Select(selector, index, false);
            if (first == litehtml::select_no_match) {
                return;
            }
            matcher.Charge(Used_work);
            cost.plain += Used_work;
            // The second pass is needed only where the first one met a pseudo-class; it repeats
            // the whole walk and is charged again.
            if ((first & litehtml::select_match_pseudo_class) != 0 &&
                matcher.Select(selector, index, true) == litehtml::select_no_match) {
                return;
            }
            matcher.Charge(Match_work + rule.match_work);
            cost.plain += Match_work + rule.match_work;
            // When both flags are set, before wins.
            const int made_on = (first & litehtml::select_match_with_before) != 0  ? 0
                                : (first & litehtml::select_match_with_after) != 0 ? 1
                                                                                    : -1;
            if (made_on < 0) {
                return;
            }
            // The pseudo-element, and again the content of the strongest
            // rule applied to it so far.
            const std::uint64_t key = static_cast<std::uint64_t>(index) << 1 | static_cast<std::uint64_t>(made_on);
            std::pair<double, double> applied {0.0, 0.0};
            if (const auto found = pending.find(key); found != pending.end()) {
                applied = found->second;
            } else if (const auto kept = state.find(key); kept != state.end()) {
                applied = kept->second;
            }
            const double own = rule.has_content ? rule.content.On(element) : 0.0;
            const double most = std::max(applied.second, own);
            // The pair holds the number of applications and the largest content so far. The total
            // after n applications is 1 + n * most, and this is the increase. Content of 3 makes 1
            // + 3 = 4 elements at first; a second rule with 5 adds 2 * 5 - 1 * 3 = 7, giving 11 in
            // all.
            const double made = (applied.first + 1.0) * most - applied.first * applied.second + (applied.first == 0.0 ? 1.0 : 0.0);
            pending[key] = {applied.first + 1.0, most};
            cost.words += made;
            matcher.Charge(made * Made_work);
            // One element a match is what plain content makes.
            cost.plain += Made_work;
        };
        if (none) {
            // No element has one of its keys.
        } else if (chosen != nullptr) {
            for (const std::uint32_t index : *chosen) {
                each(index);
            }
        } else {
            for (std::uint32_t index = 0; index < shape.elements.size(); ++index) {
                each(index);
            }
        }
        // The elements it was not followed on fail its last compound.
        matcher.Untried(styled - static_cast<double>(tried));
        if (matcher.Over()) {
            break;
        }
    }
    cost.plain += plain_cost(rule, shape);
    cost.work = matcher.Work();
    cost.tests = matcher.Tests();
    cost.steps = matcher.Steps();
    cost.over = matcher.Over();
    return cost;
}

} // namespace qrtui
