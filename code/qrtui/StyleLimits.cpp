#include "qrtui/StyleLimits.h"

#include "qrtui/TextureDatabase.h"
#include "qrtui/core.h"
#include "qrtui/text_local.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace qrtui {

namespace {

// What an element that a selector matches costs besides the declarations'
// bytes: the record of the match and the parse of its declarations.
constexpr double Match_work = 32.0;

bool is_blank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The position of the bracket that closes the one at pos, counting brackets
// of that kind only, as litehtml does; npos when it is not closed before end.
std::size_t close_bracket(const std::string& text, std::size_t pos, std::size_t end, char open, char close)
{
    int depth = 0;
    for (std::size_t i = pos; i < end; ++i) {
        if (text[i] == open) {
            ++depth;
        } else if (text[i] == close) {
            if (--depth == 0) {
                return i;
            }
        }
    }
    return std::string::npos;
}

// The first of the characters in [from, end); npos when none is.
std::size_t find_in(const std::string& text, const char* chars, std::size_t from, std::size_t end)
{
    for (std::size_t i = from; i < end; ++i) {
        if (std::strchr(chars, text[i]) != nullptr) {
            return i;
        }
    }
    return std::string::npos;
}

std::size_t first_not_blank(const std::string& text, std::size_t from, std::size_t end)
{
    for (std::size_t i = from; i < end; ++i) {
        if (!is_blank(text[i])) {
            return i;
        }
    }
    return std::string::npos;
}

struct Span {
    std::size_t at;
    std::size_t size;
};

// litehtml's string splitting of text[from, end): the pieces between the
// delimiters (the kept delimiters become pieces of their own), where a quote
// char skips to its match and an opening bracket to its closing one.
std::vector<Span> split(const std::string& text, std::size_t from, std::size_t end, const std::string& delims,
    const std::string& kept, const std::string& quotes)
{
    std::vector<Span> pieces;
    if (from >= end || (delims.empty() && kept.empty())) {
        return pieces;
    }
    const std::string all = delims + kept + quotes;
    auto next_of = [&](std::size_t pos) { return find_in(text, all.c_str(), pos, end); };
    std::size_t start = from;
    std::size_t stop = next_of(start);
    while (true) {
        while (stop != std::string::npos && quotes.find(text[stop]) != std::string::npos) {
            if (text[stop] == '(') {
                stop = close_bracket(text, stop, end, '(', ')');
            } else if (text[stop] == '[') {
                stop = close_bracket(text, stop, end, '[', ']');
            } else {
                const char quote[2] = {text[stop], '\0'};
                stop = find_in(text, quote, stop + 1, end);
            }
            if (stop != std::string::npos) {
                stop = next_of(stop + 1);
            }
        }
        const std::size_t piece_end = stop == std::string::npos ? end : stop;
        if (piece_end > start) {
            pieces.push_back({start, piece_end - start});
        }
        if (stop != std::string::npos && kept.find(text[stop]) != std::string::npos) {
            pieces.push_back({stop, 1});
        }
        if (stop == std::string::npos || stop + 1 >= end) {
            break;
        }
        start = stop + 1;
        stop = next_of(start);
    }
    return pieces;
}

std::vector<Span> split(const std::string& text, const std::string& delims, const std::string& kept,
    const std::string& quotes)
{
    return split(text, 0, text.size(), delims, kept, quotes);
}

// The text without its comments (an unclosed one runs to the end, and a
// "/" and a "*" that meet where a comment was start another, as in
// litehtml), and for each character kept its place in the text.
std::string without_comments(const std::string& text, std::vector<std::size_t>& origin)
{
    std::string out;
    out.reserve(text.size());
    origin.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t body = std::string::npos;
        if (text[pos] == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
            body = pos + 2;
        } else if (text[pos] == '*' && !out.empty() && out.back() == '/') {
            out.pop_back();
            origin.pop_back();
            body = pos + 1;
        }
        if (body == std::string::npos) {
            out.push_back(text[pos]);
            origin.push_back(pos);
            ++pos;
            continue;
        }
        const std::size_t close = text.find("*/", body);
        pos = close == std::string::npos ? text.size() : close + 2;
    }
    return out;
}

// The first place where brackets of one kind nest deeper than the bound;
// npos when none does.
std::size_t nesting_passed(const std::string& text, std::size_t from, std::size_t end)
{
    int curly = 0;
    int round = 0;
    int square = 0;
    for (std::size_t i = from; i < end; ++i) {
        int* depth = nullptr;
        int step = 1;
        switch (text[i]) {
        case '{':
            depth = &curly;
            break;
        case '}':
            depth = &curly;
            step = -1;
            break;
        case '(':
            depth = &round;
            break;
        case ')':
            depth = &round;
            step = -1;
            break;
        case '[':
            depth = &square;
            break;
        case ']':
            depth = &square;
            step = -1;
            break;
        default:
            continue;
        }
        *depth = std::max(*depth + step, 0);
        if (*depth > StyleLimits::Max_bracket_nesting) {
            return i;
        }
    }
    return std::string::npos;
}

// weight times (n + k choose k) for k from 0 up, added to sums.
void add_binomials(std::array<double, ElementShape::Orders>& sums, double n, double weight)
{
    double value = weight;
    for (int k = 0; k < ElementShape::Orders; ++k) {
        sums[static_cast<std::size_t>(k)] += value;
        value = value * (n + k + 1.0) / (k + 1.0);
    }
}

double binomial(double n, int k)
{
    double value = 1.0;
    for (int i = 0; i < k; ++i) {
        value = value * (n + i + 1.0) / (i + 1.0);
    }
    return value;
}

// Pseudo-classes for which litehtml counts the element's siblings (or
// children) each time it tests them.
int sibling_scans(const std::string& selector)
{
    static const char* const Names[] = {":nth-", "-of-type", ":first-child", ":last-child", ":only-child", ":empty"};
    const std::string text = lowered(selector);
    int count = 0;
    for (const char* name : Names) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            ++count;
        }
    }
    return count;
}

// Blanks out a declaration in place: every character but those that give
// the sheet its structure, so that litehtml splits the rest as before.
void blank_out(std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c != '{' && c != '}' && c != ';' && c != '"' && c != '\'') {
            text[i] = ' ';
        }
    }
}

// A display that makes a table or a part of one.
bool is_table_display(const std::string& property, const std::string& value)
{
    if (property != "display") {
        return false;
    }
    const std::string shown = lowered(trimmed(value));
    return shown.compare(0, 5, "table") == 0 || shown.compare(0, 12, "inline-table") == 0;
}

void report(const std::string& name, int line, const std::string& message)
{
    core::Log(core::LT_ERROR, "%s:%d: %s", name.c_str(), line, message.c_str());
}

const char* const TablesMessage =
    "tables in a document of this many elements could pass the cells a document may have; the display is left out";

} // namespace

void ElementShape::AddElement(std::size_t depth, std::size_t position, double weight, std::size_t siblings,
    const std::vector<std::string>& names)
{
    elements += 1.0;
    add_binomials(by_depth, static_cast<double>(depth), weight);
    add_binomials(by_position, static_cast<double>(position), weight);
    auto add = [&](Key& key) {
        key.count += weight;
        key.deepest = std::max(key.deepest, static_cast<double>(depth));
        key.furthest = std::max(key.furthest, static_cast<double>(position));
        key.siblings += weight * static_cast<double>(siblings);
    };
    add(all);
    for (const std::string& name : names) {
        add(keys[name]);
    }
}

const ElementShape::Key& ElementShape::Narrowest(const std::vector<std::string>& names) const
{
    const Key* narrowest = &all;
    static const Key none;
    for (const std::string& name : names) {
        const auto found = keys.find(name);
        const Key* key = found != keys.end() ? &found->second : &none;
        if (key->count < narrowest->count) {
            narrowest = key;
        }
    }
    return *narrowest;
}

void ElementShape::AddChildren(std::size_t count)
{
    widest = std::max(widest, static_cast<double>(count));
}

namespace {

bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The tag, id and class names of a compound selector, as ElementShape keys
// them; what is inside brackets (pseudo-class arguments, attribute tests)
// names none.
std::vector<std::string> compound_keys(const std::string& compound)
{
    std::vector<std::string> keys;
    std::size_t pos = 0;
    auto name_at = [&](std::size_t from) {
        std::size_t end = from;
        while (end < compound.size() && is_name_char(compound[end])) {
            ++end;
        }
        return end;
    };
    if (pos < compound.size() && is_name_char(compound[pos])) {
        const std::size_t end = name_at(pos);
        keys.push_back(lowered(compound.substr(pos, end - pos)));
        pos = end;
    }
    int depth = 0;
    for (; pos < compound.size(); ++pos) {
        const char c = compound[pos];
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            depth = std::max(depth - 1, 0);
        } else if (depth == 0 && (c == '.' || c == '#')) {
            const std::size_t end = name_at(pos + 1);
            if (end > pos + 1) {
                keys.push_back(compound.substr(pos, end - pos));
            }
            pos = end - 1;
        }
    }
    return keys;
}

StyleLimits::Selector read_selector(const std::string& text)
{
    StyleLimits::Selector selector;
    selector.length = text.size();
    selector.sibling_counts = sibling_scans(text);
    // Between two compounds litehtml takes the rightmost combinator that is
    // not a space, or a space when all are.
    char combinator = 0;
    for (const Span& piece : split(text, "", " \t>+~", "([")) {
        const char c = text[piece.at];
        if (piece.size == 1 && std::strchr(" \t>+~", c) != nullptr) {
            combinator = c != ' ' ? c : (combinator == 0 ? ' ' : combinator);
            continue;
        }
        if (selector.compounds > 0) {
            if (combinator == '+') {
                ++selector.sibling_counts;
            } else if (combinator == '~') {
                ++selector.general_sibling;
            } else if (combinator != '>') {
                ++selector.descendant;
            }
        }
        combinator = 0;
        ++selector.compounds;
        selector.keys = compound_keys(text.substr(piece.at, piece.size));
    }
    return selector;
}

} // namespace

// One pass over a sheet's text, without its comments, in litehtml's order.
// What a top-level rule adds is kept once the whole rule is within the
// bounds; the first one that is not is where the sheet is cut.
struct StyleLimits::Scan {
    StyleLimits& limits;
    const std::string& original;
    std::vector<std::size_t> origin;
    std::string text;
    std::string name;
    int first_line;
    // The first place past the size or nesting bound, and why.
    std::size_t hard = std::string::npos;
    std::string hard_reason;
    // The imports of the rules kept, in order.
    std::vector<std::string> imports;
    bool var_reported = false;
    bool cycle_reported = false;

    struct Pending {
        std::vector<std::pair<std::vector<Selector>, std::size_t>> rules;
        std::set<std::string> names;
        double work = 0.0;
        std::vector<std::string> imports;
    } pending;
    // The start of the top-level rule being read; the first failure and
    // where it was met.
    std::size_t top_rule = 0;
    std::string failure;
    std::size_t failure_at = 0;
    // The failure is the document's: its budget of styling work or of
    // property names is spent, and every later sheet fails the same way.
    bool budget_spent = false;

    Scan(StyleLimits& owner, const std::string& sheet, std::string sheet_name, int line)
        : limits(owner), original(sheet), text(without_comments(sheet, origin)), name(std::move(sheet_name)),
          first_line(line)
    {
    }

    int LineAt(std::size_t pos) const
    {
        const std::size_t at = pos < origin.size() ? origin[pos] : original.size();
        return first_line +
            static_cast<int>(std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }

    bool Fail(std::size_t pos, std::string why)
    {
        failure = std::move(why);
        failure_at = pos;
        return false;
    }

    bool SpendsBudget(std::size_t pos, std::string why)
    {
        budget_spent = true;
        return Fail(pos, std::move(why));
    }

    bool Within(std::size_t start, std::size_t rule_end)
    {
        return hard == std::string::npos || rule_end <= hard || Fail(start, hard_reason);
    }

    void Begin(std::size_t start, int level)
    {
        if (level == 0) {
            top_rule = start;
        }
    }

    // Reads the rules of [from, end) as litehtml's sheet reader does; false
    // at the first one past a bound.
    bool Rules(std::size_t from, std::size_t end, int level)
    {
        std::size_t pos = first_not_blank(text, from, end);
        while (pos != std::string::npos) {
            while (pos != std::string::npos && text[pos] == '@') {
                const std::size_t start = pos;
                std::size_t stop = find_in(text, "{;", pos, end);
                if (stop != std::string::npos && text[stop] == '{') {
                    stop = close_bracket(text, stop, end, '{', '}');
                }
                const std::size_t rule_end = stop == std::string::npos ? end : stop + 1;
                Begin(start, level);
                if (!Within(start, rule_end) || !AtRule(start, rule_end, level)) {
                    return false;
                }
                Commit(level);
                pos = stop == std::string::npos ? std::string::npos : first_not_blank(text, stop + 1, end);
            }
            if (pos == std::string::npos) {
                break;
            }
            Begin(pos, level);
            const std::size_t open = find_in(text, "{", pos, end);
            const std::size_t close = find_in(text, "}", pos, end);
            if (open == std::string::npos || close == std::string::npos) {
                // litehtml reads no further.
                return Within(pos, end);
            }
            if (close < open) {
                return Fail(pos, "a '}' comes before its '{'");
            }
            if (!Within(pos, close + 1) || !StyleRule(pos, open, close)) {
                return false;
            }
            Commit(level);
            pos = first_not_blank(text, close + 1, end);
        }
        return true;
    }

    bool AtRule(std::size_t start, std::size_t rule_end, int level)
    {
        if (text.compare(start, 7, "@import") == 0) {
            ImportRule(start, rule_end);
            return true;
        }
        if (text.compare(start, 6, "@media") != 0) {
            // litehtml skips other at-rules whole.
            return true;
        }
        const std::size_t open = find_in(text, "{", start, rule_end);
        if (open == std::string::npos) {
            return true;
        }
        std::size_t close = rule_end;
        for (std::size_t i = rule_end; i > open + 1; --i) {
            if (text[i - 1] == '}') {
                close = i - 1;
                break;
            }
        }
        return Rules(open + 1, close, level + 1);
    }

    void ImportRule(std::size_t start, std::size_t rule_end)
    {
        std::size_t last = rule_end;
        if (last > start + 7 && text[last - 1] == ';') {
            --last;
        }
        const std::string rest = trimmed(text.substr(start + 7, last - start - 7));
        const std::vector<Span> tokens = split(rest, " ", "", "(\"");
        if (tokens.empty()) {
            return;
        }
        const std::string token = rest.substr(tokens.front().at, tokens.front().size);
        std::string path = css_url(token);
        if (path.empty()) {
            path = token;
        }
        const std::vector<std::string> importing = limits.ImportPath();
        if (std::find(importing.begin(), importing.end(), path) != importing.end()) {
            if (!cycle_reported) {
                report(name, LineAt(start), "style sheet " + path + " is already being imported; it is left empty");
                cycle_reported = true;
            }
            // Another at-rule, which litehtml skips.
            text.replace(start, 7, "@cycle ");
            return;
        }
        pending.imports.push_back(path);
    }

    // The address of an @import as litehtml reads it: what the first
    // parentheses hold, without a quote at either end.
    static std::string css_url(const std::string& token)
    {
        const std::size_t open = token.find('(');
        const std::size_t close = token.find(')');
        if (open == std::string::npos || close == std::string::npos) {
            return std::string();
        }
        std::string url = close > open ? token.substr(open + 1, close - open - 1) : token.substr(open + 1);
        if (!url.empty() && (url.front() == '"' || url.front() == '\'')) {
            url.erase(0, 1);
        }
        if (!url.empty() && (url.back() == '"' || url.back() == '\'')) {
            url.pop_back();
        }
        return url;
    }

    bool StyleRule(std::size_t pos, std::size_t open, std::size_t close)
    {
        std::vector<Selector> selectors;
        const std::string prelude = trimmed(text.substr(pos, open - pos));
        for (const Span& piece : split(prelude, ",", "", "\"")) {
            const std::string selector = trimmed(prelude.substr(piece.at, piece.size));
            if (selector.empty()) {
                continue;
            }
            selectors.push_back(read_selector(selector));
            if (selectors.back().compounds > Max_compound_selectors) {
                return Fail(pos,
                    "a selector has more than " + std::to_string(Max_compound_selectors) + " compound selectors");
            }
        }
        if (!Declarations(open + 1, close, pos)) {
            return false;
        }
        if (selectors.empty()) {
            return true;
        }
        const double work = limits.RuleWork(selectors, close - open - 1, limits.m_shape);
        if (limits.m_work + pending.work + work > Max_styling_work) {
            return SpendsBudget(pos, "the rules take more styling work than a document may");
        }
        pending.work += work;
        pending.rules.emplace_back(std::move(selectors), close - open - 1);
        return true;
    }

    // The declarations of [from, to): new property names are counted and a
    // declaration that uses var() is blanked out.
    bool Declarations(std::size_t from, std::size_t to, std::size_t rule_start)
    {
        for (const Span& piece : split(text, from, to, ";", "", "\"'")) {
            const std::size_t colon = find_in(text, ":", piece.at, piece.at + piece.size);
            if (colon == std::string::npos) {
                continue;
            }
            const std::string property = lowered(trimmed(text.substr(piece.at, colon - piece.at)));
            const std::string value = trimmed(text.substr(colon + 1, piece.at + piece.size - colon - 1));
            if (property.empty() || value.empty()) {
                continue;
            }
            if (is_table_display(property, value) && !limits.TablesFit()) {
                if (!limits.m_tables_reported) {
                    report(name, LineAt(piece.at), TablesMessage);
                    limits.m_tables_reported = true;
                }
                blank_out(text, piece.at, piece.at + piece.size);
                continue;
            }
            if (value.find("var(") != std::string::npos) {
                if (!var_reported) {
                    report(name, LineAt(piece.at),
                        "var() is not supported; the declaration of '" + property + "' is left out");
                    var_reported = true;
                }
                blank_out(text, piece.at, piece.at + piece.size);
                continue;
            }
            if (limits.m_property_names.count(property) == 0 && pending.names.insert(property).second &&
                limits.m_property_names.size() + pending.names.size() > Max_property_names) {
                return SpendsBudget(rule_start,
                    "the style sheets set more than " + std::to_string(Max_property_names) + " property names");
            }
        }
        return true;
    }

    void Commit(int level)
    {
        if (level != 0) {
            return;
        }
        for (const auto& rule : pending.rules) {
            limits.Keep(rule.first, rule.second);
        }
        limits.m_property_names.insert(pending.names.begin(), pending.names.end());
        imports.insert(imports.end(), pending.imports.begin(), pending.imports.end());
        pending = Pending();
    }
};

double StyleLimits::SelectorWork(const Selector& selector, const ElementShape& shape) const
{
    // litehtml tries every selector's last compound on every element; from
    // those it matches it follows the combinators: every chain of ancestors
    // for the descendant ones, every earlier sibling for the general sibling
    // ones, and it counts the siblings for the adjacent ones and the
    // pseudo-classes that count them.
    const ElementShape::Key& key = shape.Narrowest(selector.keys);
    const int down = std::min(selector.descendant, ElementShape::Orders - 1);
    const int across = std::min(selector.general_sibling, ElementShape::Orders - 1);
    const double chains = binomial(key.deepest, down) * binomial(key.furthest, across);
    const double weight = 1.0 + static_cast<double>(selector.length) / 16.0;
    return shape.elements * weight + key.count * chains * weight +
           selector.sibling_counts * key.siblings * chains;
}

double StyleLimits::RuleWork(const std::vector<Selector>& selectors, std::size_t declarations,
    const ElementShape& shape) const
{
    double work = 0.0;
    for (const Selector& selector : selectors) {
        // Every element the selector could match records the match and takes
        // the rule's declarations.
        work += SelectorWork(selector, shape) +
                shape.Narrowest(selector.keys).count * (Match_work + static_cast<double>(declarations) / 16.0);
    }
    return work;
}

void StyleLimits::Keep(const std::vector<Selector>& selectors, std::size_t declarations)
{
    m_work += RuleWork(selectors, declarations, m_shape);
    m_rules.push_back({selectors, declarations});
}

double StyleLimits::WorkFor(const ElementShape& added) const
{
    double work = 0.0;
    for (const Rule& rule : m_rules) {
        work += RuleWork(rule.selectors, rule.declarations, added);
    }
    return work;
}

std::string StyleLimits::CheckSheet(const std::string& sheet, const std::string& name, int first_line)
{
    Scan scan(*this, sheet, name, first_line);
    const std::string& text = scan.text;
    if (text.size() > Max_sheet_size) {
        scan.hard = Max_sheet_size;
        scan.hard_reason = "the style sheet is larger than " + std::to_string(Max_sheet_size / 1024) + " KiB";
    }
    const std::size_t nested = nesting_passed(text, 0, std::min(text.size(), scan.hard));
    if (nested != std::string::npos) {
        scan.hard = nested;
        scan.hard_reason = "brackets nest more than " + std::to_string(Max_bracket_nesting) + " deep";
    }
    const bool whole = scan.Rules(0, text.size(), 0);
    if (!m_import_stack.empty() && m_import_stack.back().path == name) {
        m_import_stack.back().children = scan.imports;
    }
    if (whole) {
        return scan.text;
    }
    // A spent budget is reported with the first sheet it cuts.
    if (!scan.budget_spent || m_budgets_reported.insert(scan.failure).second) {
        report(name, scan.LineAt(scan.failure_at), scan.failure + "; the style sheet is cut there");
    }
    return scan.text.substr(0, scan.top_rule);
}

std::string StyleLimits::CheckDeclarations(const std::string& declarations, const std::string& where)
{
    std::string text = declarations;
    const std::size_t nested = nesting_passed(text, 0, text.size());
    bool reported = false;
    for (const Span& piece : split(declarations, ";", "", "\"'")) {
        if (nested != std::string::npos && piece.at + piece.size > nested) {
            core::Log(core::LT_ERROR, "%s: brackets nest more than %d deep; the declarations from there are left out",
                where.c_str(), Max_bracket_nesting);
            return text.substr(0, piece.at);
        }
        const std::size_t colon = find_in(text, ":", piece.at, piece.at + piece.size);
        if (colon != std::string::npos &&
            text.substr(colon, piece.at + piece.size - colon).find("var(") != std::string::npos) {
            if (!reported) {
                core::Log(core::LT_ERROR, "%s: var() is not supported; the declaration is left out", where.c_str());
                reported = true;
            }
            blank_out(text, piece.at, piece.at + piece.size);
        }
    }
    return text;
}

bool StyleLimits::TablesFit() const
{
    return m_shape.elements * m_shape.widest <= Max_table_cells;
}

bool StyleLimits::DeclaresTable(const std::string& declarations)
{
    for (const Span& piece : split(declarations, ";", "", "\"'")) {
        const std::size_t colon = find_in(declarations, ":", piece.at, piece.at + piece.size);
        if (colon != std::string::npos &&
            is_table_display(lowered(trimmed(declarations.substr(piece.at, colon - piece.at))),
                             declarations.substr(colon + 1, piece.at + piece.size - colon - 1))) {
            return true;
        }
    }
    return false;
}

std::string StyleLimits::CheckTables(const std::string& declarations, const std::string& where)
{
    if (TablesFit() || !DeclaresTable(declarations)) {
        return declarations;
    }
    std::string text = declarations;
    for (const Span& piece : split(declarations, ";", "", "\"'")) {
        const std::size_t colon = find_in(text, ":", piece.at, piece.at + piece.size);
        if (colon != std::string::npos && is_table_display(lowered(trimmed(text.substr(piece.at, colon - piece.at))),
                                                           text.substr(colon + 1, piece.at + piece.size - colon - 1))) {
            blank_out(text, piece.at, piece.at + piece.size);
        }
    }
    if (!m_tables_reported) {
        core::Log(core::LT_ERROR, "%s: %s", where.c_str(), TablesMessage);
        m_tables_reported = true;
    }
    return text;
}

std::vector<std::string> StyleLimits::ImportPath() const
{
    std::vector<std::string> path;
    for (const Import& import : m_import_stack) {
        path.push_back(import.path);
    }
    return path;
}

std::string StyleLimits::ImportSheet(const std::string& path)
{
    // litehtml reads an imported sheet's own imports before going on, so the
    // import asked for now is the next of the innermost one not done, or one
    // of a sheet of the document itself.
    while (!m_import_stack.empty() && m_import_stack.back().next >= m_import_stack.back().children.size()) {
        m_import_stack.pop_back();
    }
    if (!m_import_stack.empty() && m_import_stack.back().children[m_import_stack.back().next] == path) {
        ++m_import_stack.back().next;
    } else {
        m_import_stack.clear();
    }
    // One error for each sheet whose imports are refused, however many are.
    const std::string importer = m_import_stack.empty() ? std::string() : m_import_stack.back().path;
    auto refuse = [&](const std::string& message) {
        if (m_refusals_reported.insert(importer).second) {
            core::Log(core::LT_ERROR, "%s", message.c_str());
        }
        return std::string();
    };
    const std::vector<std::string> importing = ImportPath();
    if (std::find(importing.begin(), importing.end(), path) != importing.end()) {
        return refuse("Style sheet " + path + " is already being imported; it is left empty.");
    }
    if (m_imports >= Max_imports) {
        return refuse("Style sheet " + path + " is past the " + std::to_string(Max_imports) +
            " imports of a document; it is left empty.");
    }
    ++m_imports;
    std::string text;
    if (!FetchStyleSheet(path, text)) {
        return refuse("Failed to load style sheet " + path + ".");
    }
    if (text.size() > Max_imported_size - m_imported_size) {
        return refuse("Style sheet " + path + " is past the " + std::to_string(Max_imported_size / 1024) +
            " KiB that a document imports; it is left empty.");
    }
    m_imported_size += text.size();
    m_import_stack.push_back({path, {}, 0});
    return CheckSheet(text, path);
}

} // namespace qrtui
