/*
 * Bounds the work that style sheets can cause by vetting their text before litehtml reads it.
 * CheckSheet strips the comments, walks the rules in litehtml's order, prices them against the
 * document's shape and returns the text, cut before the first top-level rule that passes a bound.
 * The totals live in the StyleLimits object, so the sheets of a document draw on shared budgets.
 * ImportSheet works out which sheet asked for an import, fetches it and passes it through
 * CheckSheet. Admits prices later additions with the stored rules, while CheckDeclarations vets a
 * declaration list without charging the totals.
 */
#include "qrtui/StyleLimits.h"

#include "qrtui/DocumentParser.h"
#include "qrtui/TextureDatabase.h"
#include "qrtui/core.h"
#include "qrtui/style_work_local.h"
#include "qrtui/text_local.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace qrtui {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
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

// A piece of a string, with its place counted from the start of the whole string even when a part
// of it was split. It stays valid as long as edits keep the length.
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
        // A quoted or bracketed stretch stays inside the current piece, since start does not move:
        // splitting a;b";"c at ';' gives a and b";"c. Without a closing match stop becomes npos
        // and the piece runs to the end.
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
        // Two delimiters in a row leave nothing between them, and such empty pieces are dropped.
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
    // The three kinds are counted apart, so "([{" is one deep in each. Brackets inside strings
    // count too, and a surplus closing one is held at 0 so that it cannot make room for deeper
    // nesting later.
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

// The line is the one in the sheet as it was given, so callers convert their position with LineAt
// first.
void report(const std::string& name, int line, const std::string& message)
{
    core::Log(core::LT_ERROR, "%s:%d: %s", name.c_str(), line, message.c_str());
}

// The compound selectors of a selector, as litehtml's reader splits it: the
// pieces between combinators, outside brackets.
int compound_count(const std::string& text)
{
    // Combinators come back from split as pieces of one character and are not counted: "a > b c"
    // gives 3. A bracketed part such as ":not(a > b)" belongs to its compound and adds nothing.
    int compounds = 0;
    for (const Span& piece : split(text, "", " \t>+~", "([")) {
        if (piece.size != 1 || std::strchr(" \t>+~", text[piece.at]) == nullptr) {
            ++compounds;
        }
    }
    return compounds;
}

} // namespace

StyleLimits::StyleLimits() = default;
StyleLimits::~StyleLimits() = default;
StyleLimits::StyleLimits(const StyleLimits&) = default;
StyleLimits& StyleLimits::operator=(const StyleLimits&) = default;

// Set the shape before checking sheets. Without one, StyleRule neither prices a rule nor stores
// it, so Admits will not count that rule later either.
void StyleLimits::SetShape(std::shared_ptr<const ElementShape> shape)
{
    m_shape = std::move(shape);
}

namespace {

// What a document of the shape may take when the plain work of its rules is
// plain.
double budget_of(const ElementShape& shape, double plain)
{
    // The allowance grows with the number of elements and with the plain work of the rules,
    // starting from a fixed floor, and is capped at Max_styling_work however large the document
    // is.
    const double elements = static_cast<double>(shape.Styled()) * Element_work +
                            static_cast<double>(shape.text_elements) * Text_work;
    return std::min(StyleLimits::Max_styling_work,
        StyleLimits::Styling_floor + StyleLimits::Styling_factor * (elements + plain));
}

} // namespace

double StyleLimits::Budget(double plain) const
{
    return m_shape != nullptr ? budget_of(*m_shape, plain) : Max_styling_work;
}

// One pass over a sheet's text, without its comments, in litehtml's order.
// What a top-level rule adds is kept once the whole rule is within the
// bounds; the first one that is not is where the sheet is cut.
struct StyleLimits::Scan {
    StyleLimits& limits;
    const std::string& original;
    // Must stay declared before text: members are initialised in declaration order, and the
    // initialiser of text fills this vector. It maps a place in the stripped text to its place in
    // the original.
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

    // Gathers what the current top-level rule would add to the document's totals. Checks therefore
    // add these values to those in limits, and a rule that fails leaves the totals as they were.
    struct Pending {
        std::vector<std::shared_ptr<const Rule>> rules;
        std::set<std::string> names;
        double work = 0.0;
        double plain = 0.0;
        double words = 0.0;
        double tests = 0.0;
        double steps = 0.0;
        ContentState content;
        std::vector<std::string> imports;
    } pending;
    // The start of the top-level rule being read; the first failure and
    // where it was met.
    std::size_t top_rule = 0;
    std::string failure;
    std::size_t failure_at = 0;
    // The failure is the document's: its budget of styling work, of property
    // names or of words of content is spent, and later sheets may fail the
    // same way.
    bool budget_spent = false;

    Scan(StyleLimits& owner, const std::string& sheet, std::string sheet_name, int line)
        : limits(owner), original(sheet), text(without_comments(sheet, origin)), name(std::move(sheet_name)),
          first_line(line)
    {
    }

    // Counts the line breaks before the matching place in the original, so stripped comments do
    // not shift the result. With first_line 10 and two breaks before the place, the line is 12. A
    // place past the end maps to the end of the original.
    int LineAt(std::size_t pos) const
    {
        const std::size_t at = pos < origin.size() ? origin[pos] : original.size();
        return first_line +
            static_cast<int>(std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }

    // Returns false so that a caller can record the reason and stop in one statement.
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

    // hard is the first character out of bounds and rule_end is one past the rule, so a rule that
    // ends exactly at hard still passes.
    bool Within(std::size_t start, std::size_t rule_end)
    {
        return hard == std::string::npos || rule_end <= hard || Fail(start, hard_reason);
    }

    // Rules inside an @media block leave top_rule alone, so a failure in one of them cuts the
    // whole block and the returned text does not end in a half-open one.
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
                // An at-rule ends at its ';' or at the '}' matching its first '{', whichever
                // opener comes first; with neither it takes the rest of the range.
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
            // A style rule ends at the first '}' after its start, with no regard to nesting or
            // strings. A '}' that precedes the '{' would make the body's range run backwards,
            // hence the failure below.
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
        // The search runs backwards to find the '}' that closes the block rather than one of an
        // inner rule. If there is none, the contents run to the end of the at-rule.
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
        // 7 is the length of "@import". Only the first token counts, so a media list after the
        // address is ignored; brackets and double quotes keep an address with blanks in one piece.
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
        // The path includes the sheet being read if it was itself imported, so a sheet that
        // imports itself is caught as well as a longer cycle.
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
        // Kept in reading order, because ImportSheet later matches litehtml's requests against
        // this list one after another.
        pending.imports.push_back(path);
    }

    // The address of an @import as litehtml reads it: what the first
    // parentheses hold, without a quote at either end.
    static std::string css_url(const std::string& token)
    {
        // For url("a.css") the result is a.css. A token without both brackets gives an empty
        // result, and ImportRule then uses the token itself as the path.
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

    // Checks the selectors first, then the declarations, then the price, which needs both. Nothing
    // of the price reaches pending until the tests have passed.
    bool StyleRule(std::size_t pos, std::size_t open, std::size_t close)
    {
        auto rule = std::make_shared<Rule>();
        std::vector<std::string> selectors;
        const std::string prelude = trimmed(text.substr(pos, open - pos));
        // Double quotes protect a comma here but brackets do not, so ":not(a, b)" is split in two.
        for (const Span& piece : split(prelude, ",", "", "\"")) {
            const std::string selector = trimmed(prelude.substr(piece.at, piece.size));
            if (selector.empty()) {
                continue;
            }
            if (compound_count(selector) > Max_compound_selectors) {
                return Fail(pos,
                    "a selector has more than " + std::to_string(Max_compound_selectors) + " compound selectors");
            }
            selectors.push_back(selector);
        }
        if (!Declarations(open + 1, close, pos, *rule)) {
            return false;
        }
        for (const std::string& selector : selectors) {
            StyleChain chain;
            if (read_chain(selector, chain)) {
                rule->selectors.push_back(std::move(chain));
            }
        }
        // A rule without a readable selector costs nothing and is not stored. Its property names
        // have been counted by now all the same.
        if (rule->selectors.empty() || limits.m_shape == nullptr) {
            return true;
        }
        // Committed work and that of earlier rules in the same @media block are both spent
        // already; the remainder is passed on as the limit for this rule.
        const double spent = limits.m_work + pending.work;
        const double plain = limits.m_plain + pending.plain;
        const RuleCostResult cost =
            rule_cost(*rule, *limits.m_shape, Max_styling_work - spent, limits.m_content, pending.content);
        // The rule's own plain work raises the budget it is measured against, so a plain rule
        // partly pays for itself while a costly one does not.
        if (cost.over || spent + cost.work > limits.Budget(plain + cost.plain)) {
            return SpendsBudget(pos, "the rules take more styling work than a document may");
        }
        const double words = limits.m_words + pending.words + cost.words;
        // The document's own text elements and the words made by rules share one limit; reaching
        // it exactly is allowed.
        if (static_cast<double>(limits.m_shape->text_elements) + words >
            static_cast<double>(DocumentParser::Max_text_elements)) {
            return SpendsBudget(pos, "the content of the rules makes more than " +
                                         std::to_string(DocumentParser::Max_text_elements) +
                                         " words and blanks in the document");
        }
        pending.work += cost.work;
        pending.plain += cost.plain;
        pending.words += cost.words;
        pending.tests += cost.tests;
        pending.steps += cost.steps;
        pending.rules.push_back(std::move(rule));
        return true;
    }

    // The declarations of [from, to): new property names are counted and a
    // declaration that uses var() is blanked out.
    bool Declarations(std::size_t from, std::size_t to, std::size_t rule_start, Rule& rule)
    {
        // The spans are worked out before the loop, and blanking keeps the length, so they stay
        // right while text changes beneath them.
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
            // Comes before the name count, so a declaration that is left out does not use up a
            // property name. It is blanked each time but reported once per sheet.
            if (value.find("var(") != std::string::npos) {
                if (!var_reported) {
                    report(name, LineAt(piece.at),
                        "var() is not supported; the declaration of '" + property + "' is left out");
                    var_reported = true;
                }
                blank_out(text, piece.at, piece.at + piece.size);
                continue;
            }
            // A name is charged the first time the document sets it; repeats are free. The two
            // sets share no name, so the sum of their sizes is the true number of distinct names,
            // and Max_property_names itself is still allowed.
            if (limits.m_property_names.count(property) == 0 && pending.names.insert(property).second &&
                limits.m_property_names.size() + pending.names.size() > Max_property_names) {
                return SpendsBudget(rule_start,
                    "the style sheets set more than " + std::to_string(Max_property_names) + " property names");
            }
            rule.match_work += declaration_work(property, value);
            if (property == "content") {
                std::string shown = value;
                const std::size_t important = lowered(shown).rfind("!important");
                if (important != std::string::npos) {
                    shown = trimmed(shown.substr(0, important));
                }
                // A later content declaration in the same rule overwrites an earlier one.
                rule.content = read_content(shown);
                rule.has_content = true;
            }
        }
        return true;
    }

    // Does nothing inside an @media block: its rules pile up in pending and are taken over
    // together when the block itself is committed. Resetting pending afterwards keeps a rule from
    // being charged twice.
    void Commit(int level)
    {
        if (level != 0) {
            return;
        }
        limits.m_rules.insert(limits.m_rules.end(), pending.rules.begin(), pending.rules.end());
        limits.m_work += pending.work;
        limits.m_plain += pending.plain;
        limits.m_words += pending.words;
        limits.m_tests += pending.tests;
        limits.m_steps += pending.steps;
        for (auto& made : pending.content) {
            // Overwrites an existing entry, as the newer rule's result replaces the older one.
            limits.m_content[made.first] = made.second;
        }
        limits.m_property_names.insert(pending.names.begin(), pending.names.end());
        imports.insert(imports.end(), pending.imports.begin(), pending.imports.end());
        pending = Pending();
    }
};

// Returns the text without comments, with var() declarations blanked and with cyclic imports
// disarmed. The size limit applies after the comments are gone, so they do not count towards it.
std::string StyleLimits::CheckSheet(const std::string& sheet, const std::string& name, int first_line)
{
    Scan scan(*this, sheet, name, first_line);
    const std::string& text = scan.text;
    if (text.size() > Max_sheet_size) {
        scan.hard = Max_sheet_size;
        scan.hard_reason = "the style sheet is larger than " + std::to_string(Max_sheet_size / 1024) + " KiB";
    }
    // Searches only up to the size bound, so a nesting failure replaces hard only when it comes
    // first.
    const std::size_t nested = nesting_passed(text, 0, std::min(text.size(), scan.hard));
    if (nested != std::string::npos) {
        scan.hard = nested;
        scan.hard_reason = "brackets nest more than " + std::to_string(Max_bracket_nesting) + " deep";
    }
    const bool whole = scan.Rules(0, text.size(), 0);
    // True for the sheet that ImportSheet has just pushed. Its imports must be known before
    // litehtml asks for the first of them. A sheet that is cut lists just the imports of committed
    // rules, which match those left in the returned text.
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

// Splits the untouched argument and edits a copy of equal length, so the spans fit both. Comments
// stay in the text.
std::string StyleLimits::CheckDeclarations(const std::string& declarations, const std::string& where)
{
    std::string text = declarations;
    const std::size_t nested = nesting_passed(text, 0, text.size());
    bool reported = false;
    for (const Span& piece : split(declarations, ";", "", "\"'")) {
        // The first piece reaching past the bad bracket is dropped with what follows it. With the
        // bracket at 20 and a piece from 12 to 27, the first 12 characters are returned.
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

// Judges the added elements by themselves, against a budget of their own and the full text limit,
// and records nothing. Earlier additions therefore do not reduce what is admitted.
bool StyleLimits::Admits(const ElementShape& added) const
{
    // litehtml styles the added elements with every rule of the document.
    double work = 0.0;
    double plain = 0.0;
    double words = 0.0;
    // The added elements start without generated content, so the document's m_content is not used;
    // made carries results from one rule to the next.
    const ContentState none;
    ContentState made;
    for (const auto& rule : m_rules) {
        const RuleCostResult cost = rule_cost(*rule, added, Max_styling_work - work, none, made);
        work += cost.work;
        plain += cost.plain;
        words += cost.words;
        if (cost.over) {
            return false;
        }
    }
    if (work > budget_of(added, plain)) {
        return false;
    }
    return static_cast<double>(added.text_elements) + words <= static_cast<double>(DocumentParser::Max_text_elements);
}

// Lists the open imports from the outermost sheet to the innermost.
std::vector<std::string> StyleLimits::ImportPath() const
{
    std::vector<std::string> path;
    for (const Import& import : m_import_stack) {
        path.push_back(import.path);
    }
    return path;
}

// Suppose the document imports A, and A imports B and C. The request for A pushes it with children
// B and C. The request for B moves A's next to 1 and pushes B. On the request for C, B has no
// children left and is popped, and C matches A's next child. A later request for D pops C and A
// and counts as the document's own.
std::string StyleLimits::ImportSheet(const std::string& path)
{
    // litehtml reads an imported sheet's own imports before going on, so the
    // import asked for now is the next of the innermost one not done, or one
    // of a sheet of the document itself.
    while (!m_import_stack.empty() && m_import_stack.back().next >= m_import_stack.back().children.size()) {
        m_import_stack.pop_back();
    }
    if (!m_import_stack.empty() && m_import_stack.back().children[m_import_stack.back().next] == path) {
        // Moves on before the checks below, so a refused import is used up too and the following
        // request is compared with the next child.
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
    // Counted before the fetch, so failed loads also use up the allowance.
    ++m_imports;
    std::string text;
    if (!FetchStyleSheet(path, text)) {
        return refuse("Failed to load style sheet " + path + ".");
    }
    // Written as a subtraction so that no sum can overflow. The difference cannot wrap below zero,
    // because this test keeps m_imported_size within the maximum.
    if (text.size() > Max_imported_size - m_imported_size) {
        return refuse("Style sheet " + path + " is past the " + std::to_string(Max_imported_size / 1024) +
            " KiB that a document imports; it is left empty.");
    }
    m_imported_size += text.size();
    // Must come before CheckSheet, which stores the sheet's children in this entry and uses the
    // stack to detect a sheet importing itself.
    m_import_stack.push_back({path, {}, 0});
    return CheckSheet(text, path);
}

} // namespace qrtui
