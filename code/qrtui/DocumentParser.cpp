#include "qrtui/DocumentParser.h"

#include "qrtui/IncludeNodeHandler.h"
#include "qrtui/LayoutLimits.h"
#include "qrtui/SoundPlugin.h"
#include "qrtui/blank_container_local.h"
#include "qrtui/core.h"
#include "qrtui/html_tree_local.h"
#include "qrtui/table_grid_local.h"
#include "qrtui/text_local.h"

#include "localization/localize.h"

#include <litehtml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace qrtui {

namespace {

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// litehtml's container splits text into words and blanks; this one only
// splits.
class TextSplitter final : public BlankContainer {};

// The element's tag name as litehtml takes it: the parser's name of a known
// tag, else the name as written, in lower case.
std::string tag_name(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return gumbo_normalized_tagname(element.tag);
    }
    GumboStringPiece piece = element.original_tag;
    if (piece.data == nullptr || piece.length == 0) {
        return std::string();
    }
    gumbo_tag_from_original_text(&piece);
    return lowered(std::string(piece.data, piece.length));
}

bool is_element(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const char* attribute_value(const GumboNode* node, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute != nullptr ? attribute->value : nullptr;
}

// A source span inside the text, or false.
bool span_in(const std::string& text, const GumboStringPiece& piece, std::size_t& begin, std::size_t& end)
{
    if (piece.data == nullptr || piece.data < text.data() || piece.data + piece.length > text.data() + text.size()) {
        return false;
    }
    begin = static_cast<std::size_t>(piece.data - text.data());
    end = begin + piece.length;
    return true;
}

// An attribute value written so that the HTML parser reads it back as it is.
std::string quoted(const std::string& value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Text the HTML parser reads back as it is in foreign content (where a style
// element holds markup).
std::string escaped_text(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else {
            out += c;
        }
    }
    return out;
}

// A style element's text with no end tag in it: the sheet checks may take
// out comments that kept one apart.
std::string raw_text(std::string text)
{
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at)) {
        text.insert(at + 1, " ");
    }
    return text;
}

// The names of a class attribute, up to limit; *end is where the first limit
// of them end.
std::size_t class_names(const std::string& value, std::size_t limit, std::size_t* end)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while ((pos = value.find_first_not_of(" \t\r\n\f", pos)) != std::string::npos) {
        if (count == limit) {
            return count + 1;
        }
        ++count;
        pos = value.find_first_of(" \t\r\n\f", pos);
        if (end != nullptr) {
            *end = pos == std::string::npos ? value.size() : pos;
        }
    }
    return count;
}

// A span as litehtml reads it: the C library's leading number, 0 when
// there is none.
long span_value(const std::string& value)
{
    std::size_t pos = 0;
    while (pos < value.size() && is_space(value[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        negative = value[pos] == '-';
        ++pos;
    }
    long span = 0;
    for (; pos < value.size() && std::isdigit(static_cast<unsigned char>(value[pos])) != 0; ++pos) {
        span = std::min<long>(span * 10 + (value[pos] - '0'), LONG_MAX / 16);
    }
    return negative ? -span : span;
}

long clamped_span(const char* value)
{
    if (value == nullptr) {
        return 1;
    }
    return std::clamp<long>(span_value(value), 1, DocumentParser::Max_span);
}

std::string stop_reason(HtmlTree::Stop stop)
{
    switch (stop) {
    case HtmlTree::Stop::Depth:
        return "elements nested too deeply (more than " + std::to_string(DocumentParser::Max_nesting) + ")";
    case HtmlTree::Stop::Elements:
        return "the document has more than " + std::to_string(DocumentParser::Max_elements) + " elements";
    case HtmlTree::Stop::Nodes:
        return "the document's text has more than " + std::to_string(DocumentParser::Max_text_elements) +
            " words and blanks";
    case HtmlTree::Stop::Attributes:
        return "a tag has more than " + std::to_string(DocumentParser::Max_parse_attributes) + " attributes";
    case HtmlTree::Stop::Memory:
        return "the HTML parser takes more than " + std::to_string(DocumentParser::Max_parse_memory >> 20) +
            " MiB to read the document";
    case HtmlTree::Stop::Failed:
        return "the HTML parser fails on the document";
    case HtmlTree::Stop::None:
        break;
    }
    return std::string();
}

} // namespace

std::size_t count_text_elements(const char* text, std::size_t limit, std::size_t* end)
{
    static TextSplitter splitter;
    std::size_t count = 0;
    std::size_t length = 0;
    bool stopped = false;
    if (end != nullptr) {
        *end = std::strlen(text);
    }
    auto piece = [&](const litehtml::tchar_t* part) {
        if (stopped) {
            return;
        }
        if (count == limit) {
            stopped = true;
            if (end != nullptr) {
                *end = length;
            }
            ++count;
            return;
        }
        ++count;
        length += std::strlen(part);
    };
    splitter.split_text(text, piece, piece);
    return count;
}

DocumentParser::DocumentParser(std::string source_url, StyleLimits* styles)
    : m_source_url(std::move(source_url)), m_depth(0), m_styles(styles), m_shared(std::make_shared<Shared>())
{
}

DocumentParser::DocumentParser(std::string source_url, const DocumentParser& includer)
    : m_source_url(std::move(source_url)), m_depth(includer.m_depth + 1), m_shared(includer.m_shared)
{
}

DocumentParser::~DocumentParser() = default;

std::string DocumentParser::LimitClassNames(const std::string& value)
{
    std::size_t end = 0;
    return class_names(value, Max_class_names, &end) > Max_class_names ? value.substr(0, end) : value;
}

std::string DocumentParser::LimitSpan(const std::string& value)
{
    return std::to_string(clamped_span(value.c_str()));
}

void DocumentParser::SetPlace(std::size_t depth, std::size_t elements, std::size_t text_elements, std::size_t depths)
{
    m_shared->kept_depths = depths;
    m_shared->base_depth = depth;
    m_shared->in_document = true;
    m_shared->kept_elements = elements;
    m_shared->kept_text_elements = text_elements;
}

void DocumentParser::SetAncestors(std::vector<ElementShape::Element> ancestors)
{
    m_shared->ancestors = std::move(ancestors);
}

bool DocumentParser::TakeIncludeBudget(std::size_t size)
{
    if (size > m_shared->size_left || m_shared->includes_left <= 0) {
        return false;
    }
    --m_shared->includes_left;
    return true;
}

void DocumentParser::ReportOnce(const std::string& message)
{
    if (m_shared->reported.insert(message).second) {
        ReportError(message);
    }
}

bool DocumentParser::Emit(const std::string& text, std::size_t pos, std::size_t count)
{
    if (m_shared->size_cut) {
        return false;
    }
    if (count > m_shared->size_left) {
        m_out.append(text, pos, m_shared->size_left);
        m_shared->size_left = 0;
        m_shared->size_cut = true;
        ReportOnce("the document is larger than " + std::to_string(Max_document_size / 1024) +
            " KiB; what follows is left out");
        return false;
    }
    m_out.append(text, pos, count);
    m_shared->size_left -= count;
    return true;
}

namespace {

ParseLimits parse_limits()
{
    ParseLimits limits;
    limits.depth = DocumentParser::Max_nesting;
    limits.elements = DocumentParser::Max_elements;
    limits.nodes = DocumentParser::Max_elements + DocumentParser::Max_text_elements;
    limits.attributes = DocumentParser::Max_parse_attributes;
    limits.bytes = DocumentParser::Max_parse_memory;
    return limits;
}

int line_at(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(offset, text.size())),
                   '\n'));
}

// The lines of a text, for the lines of many places in it.
class LineIndex {
public:
    explicit LineIndex(const std::string& text)
    {
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
            m_breaks.push_back(at);
        }
    }
    // As line_at.
    int At(std::size_t offset) const
    {
        return 1 + static_cast<int>(std::lower_bound(m_breaks.begin(), m_breaks.end(), offset) - m_breaks.begin());
    }

private:
    std::vector<std::size_t> m_breaks;
};

// The tree's nodes in document order, each with its depth (elements from
// the top, the html element at 1) and where the token that made it begins. A
// copy the parser makes of an element takes the place of what it was made
// for: the next node of the text.
struct Visit {
    const GumboNode* node;
    std::size_t depth;
    std::size_t offset;
};

std::vector<Visit> document_order(const GumboOutput* tree, std::size_t text_size)
{
    std::vector<Visit> order;
    std::vector<std::pair<const GumboNode*, std::size_t>> stack {{tree->document, 0}};
    while (!stack.empty()) {
        const auto [node, above] = stack.back();
        stack.pop_back();
        const std::size_t depth = above + (is_element(node) ? 1 : 0);
        order.push_back({node, depth, node_offset(node)});
        if (const GumboVector* children = node_children(node)) {
            for (unsigned int i = children->length; i-- > 0;) {
                stack.emplace_back(static_cast<const GumboNode*>(children->data[i]), depth);
            }
        }
    }
    std::size_t next = text_size;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (is_element(it->node) && is_parser_copy(it->node)) {
            it->offset = next;
        } else if (it->node->type != GUMBO_NODE_DOCUMENT) {
            next = it->offset;
        }
    }
    return order;
}

bool in_script(const GumboNode* node)
{
    return node->parent != nullptr && node->parent->type == GUMBO_NODE_ELEMENT &&
           node->parent->v.element.tag == GUMBO_TAG_SCRIPT;
}

// The elements litehtml makes of a node that is not an element, all at once:
// also of a script's text, which it then gives the script element as its
// code.
std::size_t text_elements_of(const GumboNode* node, std::size_t limit, std::size_t* end)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        return count_text_elements(node->v.text.text, limit, end);
    }
    if (end != nullptr) {
        *end = 0;
    }
    return limit == 0 ? 1 : 1;
}

// Those it keeps among the children of the node's parent.
std::size_t kept_text_elements_of(const GumboNode* node)
{
    return in_script(node) ? 1 : text_elements_of(node, static_cast<std::size_t>(-1), nullptr);
}

const GumboNode* owning_table(const GumboNode* node)
{
    for (const GumboNode* at = node->parent; at != nullptr && is_element(at); at = at->parent) {
        if (at->v.element.tag == GUMBO_TAG_TABLE) {
            return at;
        }
    }
    return nullptr;
}

} // namespace

// What the assembly puts in place of a stretch of a plan's text: the file an
// include names, or the translation of a text.
struct DocumentParser::Plan {
    struct Piece {
        std::size_t begin;
        std::size_t end;
        bool include;
        // Of an include: its line and attributes.
        int line;
        std::map<std::string, std::string> attributes;
        std::string with;
    };
    // The whole text the plan was made of; the parser reads the first
    // length bytes within its limits.
    std::shared_ptr<const std::string> source;
    std::size_t length = 0;
    // By where they begin.
    std::vector<Piece> pieces;
};

std::shared_ptr<const DocumentParser::Plan> DocumentParser::PlanOf(const std::string& text,
    std::shared_ptr<const std::string> shared)
{
    const auto found = m_shared->plans.find(std::string_view(text));
    if (found != m_shared->plans.end()) {
        return found->second;
    }
    auto plan = std::make_shared<Plan>();
    plan->source = shared != nullptr ? std::move(shared) : std::make_shared<const std::string>(text);
    std::unique_ptr<HtmlTree> tree = ReadWithin(*plan->source);
    const std::string& read = tree->GetText();
    plan->length = read.size();
    for (const Visit& visit : document_order(tree->GetOutput(), read.size())) {
        const GumboNode* node = visit.node;
        std::size_t begin = 0;
        std::size_t end = 0;
        if (is_element(node)) {
            // An include is a tag the parser does not know.
            if (node->v.element.tag != GUMBO_TAG_UNKNOWN || is_parser_copy(node) ||
                node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML || tag_name(node) != "include" ||
                !span_in(read, node->v.element.original_tag, begin, end)) {
                continue;
            }
            const bool closed = end - begin >= 2 && read.compare(end - 2, 2, "/>") == 0;
            std::size_t end_tag_begin = 0;
            std::size_t end_tag_end = 0;
            // What the tag holds is not part of the document.
            if (!closed && span_in(read, node->v.element.original_end_tag, end_tag_begin, end_tag_end) &&
                end_tag_begin >= end) {
                end = end_tag_end;
            }
            Plan::Piece piece {begin, end, true, 0, {}, std::string()};
            const GumboVector& list = node->v.element.attributes;
            for (unsigned int i = 0; i < list.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(list.data[i]);
                piece.attributes.emplace(attribute->name, attribute->value);
            }
            plan->pieces.push_back(std::move(piece));
        } else if (node->type == GUMBO_NODE_TEXT && node->parent != nullptr && is_element(node->parent) &&
                   node->parent->v.element.tag != GUMBO_TAG_STYLE && node->parent->v.element.tag != GUMBO_TAG_SCRIPT &&
                   span_in(read, node->v.text.original_text, begin, end)) {
            const std::string original = read.substr(begin, end - begin);
            if (original.find("XSTR(") != std::string::npos || original.find('$') != std::string::npos) {
                plan->pieces.push_back({begin, end, false, 0, {}, translate_document_text(original)});
            }
        }
    }
    std::stable_sort(plan->pieces.begin(), plan->pieces.end(),
        [](const Plan::Piece& a, const Plan::Piece& b) { return a.begin < b.begin; });
    if (!plan->pieces.empty()) {
        const LineIndex lines(read);
        for (Plan::Piece& piece : plan->pieces) {
            piece.line = lines.At(piece.begin);
        }
    }
    m_shared->plans.emplace(std::string_view(*plan->source), plan);
    // A document's own text that includes and translates nothing is read as
    // it stands: its reading is kept for the bounds (and no other is held
    // while included files are read).
    if (m_depth == 0 && plan->pieces.empty()) {
        m_tree = std::move(tree);
    }
    return plan;
}

void DocumentParser::Assemble(const Plan& plan)
{
    const std::string& text = *plan.source;
    // An include that added nothing adds nothing again: the file it names
    // could not be read or taken, and the document's budget only shrinks.
    // Its error was reported.
    const unsigned char refusal = m_depth >= Max_include_depth ? 2 : 1;
    std::vector<unsigned char>& refused = m_shared->refused_includes[&plan];
    refused.resize(plan.pieces.size());
    std::size_t pos = 0;
    for (std::size_t i = 0; i < plan.pieces.size(); ++i) {
        const Plan::Piece& piece = plan.pieces[i];
        if (piece.begin < pos) {
            continue; // inside an include's content
        }
        Emit(text, pos, piece.begin - pos);
        pos = piece.end;
        if (!piece.include) {
            Emit(piece.with);
            continue;
        }
        if ((refused[i] & refusal) != 0) {
            continue;
        }
        m_line = piece.line;
        const int includes_left = m_shared->includes_left;
        IncludeNodeHandler handler;
        handler.ElementStart(*this, "include", piece.attributes);
        handler.ElementEnd(*this, "include");
        if (m_shared->includes_left == includes_left) {
            refused[i] |= refusal;
        }
    }
    Emit(text, pos, plan.length - pos);
}

const DocumentParser::IncludedFile& DocumentParser::ReadIncluded(const std::string& src)
{
    const auto found = m_shared->files.find(src);
    if (found != m_shared->files.end()) {
        return found->second;
    }
    IncludedFile file;
    std::string text;
    // A file that cannot be taken is not read.
    const std::size_t room = m_shared->includes_left > 0 ? m_shared->size_left : 0;
    file.opened = core::ReadFileWithin(src, room, text, file.size);
    if (file.opened && file.size <= room) {
        file.text = std::make_shared<const std::string>(std::move(text));
    }
    return m_shared->files.emplace(src, std::move(file)).first->second;
}

void DocumentParser::AppendIncluded(DocumentParser& included, const std::shared_ptr<const std::string>& text)
{
    if (text == nullptr) {
        return;
    }
    // Counted against the document's size as the included parser wrote it.
    m_out += included.Parse(*text, text);
}

std::size_t DocumentParser::FirstPastBound(const HtmlTree& reading, std::string& why)
{
    const std::string& text = reading.GetText();
    const GumboOutput* tree = reading.GetOutput();
    std::size_t cut = std::string::npos;
    auto note = [&](std::size_t at, const std::string& reason) {
        if (at < cut) {
            cut = at;
            why = reason;
        }
    };
    const std::vector<Visit> order = document_order(tree, text.size());
    const std::size_t base = m_shared->base_depth;
    // Where each element begins, and its depth.
    std::vector<std::pair<std::size_t, std::size_t>> elements;
    std::vector<std::pair<std::size_t, const GumboNode*>> texts;
    std::map<const GumboNode*, TableGrid> tables;
    double cells = 0.0;
    for (const Visit& visit : order) {
        const GumboNode* node = visit.node;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            continue;
        }
        if (!is_element(node)) {
            texts.emplace_back(visit.offset, node);
            continue;
        }
        elements.emplace_back(visit.offset, base + visit.depth);
        if (base + visit.depth > static_cast<std::size_t>(Max_nesting)) {
            note(visit.offset, stop_reason(HtmlTree::Stop::Depth));
        }
        const GumboTag tag = node->v.element.tag;
        if (tag != GUMBO_TAG_TR && tag != GUMBO_TAG_TD && tag != GUMBO_TAG_TH) {
            continue;
        }
        const GumboNode* owner = owning_table(node);
        if (owner == nullptr) {
            continue;
        }
        TableGrid& grid = tables[owner];
        if (tag == GUMBO_TAG_TR) {
            cells += grid.Row();
        } else {
            cells += grid.Cell(clamped_span(attribute_value(node, "colspan")), clamped_span(attribute_value(node, "rowspan")));
        }
        if (cells > LayoutLimits::Max_table_cells) {
            note(visit.offset, "the document's tables have more than " +
                                   std::to_string(static_cast<long>(LayoutLimits::Max_table_cells)) + " cells");
        }
    }
    std::stable_sort(elements.begin(), elements.end(),
        [](const std::pair<std::size_t, std::size_t>& a, const std::pair<std::size_t, std::size_t>& b) {
            return a.first < b.first;
        });
    const std::size_t kept = m_shared->kept_elements;
    const std::size_t elements_left = kept < static_cast<std::size_t>(Max_elements) ? Max_elements - kept : 0;
    if (elements.size() > elements_left) {
        note(elements[elements_left].first, stop_reason(HtmlTree::Stop::Elements));
    }
    std::size_t depths = m_shared->kept_depths;
    for (const auto& [offset, depth] : elements) {
        depths += depth;
        if (depths > Max_total_depth) {
            note(offset, "the depths of the document's elements add up to more than " +
                             std::to_string(Max_total_depth));
            break;
        }
    }
    std::stable_sort(texts.begin(), texts.end(),
        [](const std::pair<std::size_t, const GumboNode*>& a, const std::pair<std::size_t, const GumboNode*>& b) {
            return a.first < b.first;
        });
    const std::size_t kept_texts = m_shared->kept_text_elements;
    std::size_t left = kept_texts < Max_text_elements ? Max_text_elements - kept_texts : 0;
    for (const auto& [offset, node] : texts) {
        std::size_t end = 0;
        const std::size_t count = text_elements_of(node, left, &end);
        if (count <= left) {
            left -= count;
            continue;
        }
        // Inside the node where its text stands in the source as the parser
        // reads it, else before it.
        std::size_t at = offset;
        std::size_t begin = 0;
        std::size_t source_end = 0;
        if (end > 0 && span_in(text, node->v.text.original_text, begin, source_end) && begin == offset) {
            const char* decoded = node->v.text.text;
            std::size_t same = 0;
            while (same < end && begin + same < source_end && text[begin + same] == decoded[same] &&
                   text[begin + same] != '&' && text[begin + same] != '\r' && text[begin + same] != '\0') {
                ++same;
            }
            at = begin + same;
        }
        note(at, stop_reason(HtmlTree::Stop::Nodes));
        break;
    }
    return cut;
}

std::unique_ptr<HtmlTree> DocumentParser::ReadWithin(std::string text)
{
    for (int round = 0;; ++round) {
        auto tree = std::make_unique<HtmlTree>(std::move(text), parse_limits());
        if (tree->GetStop() == HtmlTree::Stop::None) {
            return tree;
        }
        const std::string& read = tree->GetText();
        // Where the nodes kept the limits; should what comes before it stop
        // the parser too, where they were a margin within them; then at most
        // half of what is left. The parser's limits of nodes and memory are
        // its own, past the document's bounds (of elements and text
        // elements): a text that passes them is cut again on its tree.
        const HtmlTree::Stop stop = tree->GetStop();
        const bool own_limit = stop == HtmlTree::Stop::Nodes || stop == HtmlTree::Stop::Memory;
        std::size_t cut = round == 0 && !own_limit ? tree->GetStopOffset() : tree->GetSafeStopOffset();
        if (round >= 2) {
            cut = std::min(cut, read.size() / 2);
        }
        cut = std::min(cut, read.empty() ? 0 : read.size() - 1);
        m_line = line_at(read, cut);
        ReportOnce(stop_reason(tree->GetStop()) + "; what follows is left out");
        text = read.substr(0, cut);
    }
}

std::unique_ptr<HtmlTree> DocumentParser::Bound(std::unique_ptr<HtmlTree> tree)
{
    for (int round = 0;; ++round) {
        std::string why;
        std::size_t cut = FirstPastBound(*tree, why);
        if (cut == std::string::npos) {
            return tree;
        }
        const std::string& text = tree->GetText();
        if (text.empty()) {
            // Markup set into a document that has no room left.
            m_line = 1;
            ReportOnce(why + "; what follows is left out");
            return tree;
        }
        // Every round reads less than the one before, and from the ninth on
        // at most half of it.
        cut = std::min(cut, text.size() - 1);
        if (round >= 8) {
            cut = std::min(cut, text.size() / 2);
        }
        m_line = line_at(text, cut);
        ReportOnce(why + "; what follows is left out");
        // One tree at a time.
        std::string kept = text.substr(0, cut);
        tree.reset();
        tree = ReadWithin(std::move(kept));
    }
}

std::string DocumentParser::Mend(const HtmlTree& reading)
{
    const std::string& text = reading.GetText();
    const GumboOutput* tree = reading.GetOutput();
    const LineIndex lines(text);
    struct Edit {
        std::size_t end;
        std::string with;
    };
    // By where they begin; a copy of an element shares its source.
    std::map<std::size_t, Edit> edits;
    auto edit = [&edits](std::size_t begin, std::size_t end, std::string with) {
        edits.emplace(begin, Edit {end, std::move(with)});
    };
    // The style elements, for the style sheet limits to check once the
    // shape is known, in document order.
    std::vector<const GumboNode*> styles;
    auto shape = std::make_shared<ElementShape>();
    shape->text_elements = m_shared->kept_text_elements;
    // The elements of the document around markup set later stand above it.
    std::uint32_t above = ElementShape::None;
    for (ElementShape::Element ancestor : m_shared->ancestors) {
        ancestor.parent = above;
        ancestor.styled = false;
        above = shape->Add(std::move(ancestor));
    }

    // Each node with its place as litehtml's matcher sees it: its parent's
    // element in the shape and its place among the siblings.
    struct Place {
        const GumboNode* node;
        ElementShape::Element element;
        // The element sibling before it.
        const GumboNode* previous;
    };
    std::unordered_map<const GumboNode*, std::uint32_t> numbers;
    std::vector<Place> stack;
    {
        Place top {tree->root, {}, nullptr};
        top.element.parent = above;
        stack.push_back(std::move(top));
    }
    while (!stack.empty()) {
        Place place = std::move(stack.back());
        stack.pop_back();
        const GumboNode* node = place.node;
        if (!is_element(node)) {
            continue;
        }
        ElementShape::Element& element = place.element;
        if (const auto found = numbers.find(place.previous); found != numbers.end()) {
            element.previous = found->second;
        }
        const GumboVector& attributes = node->v.element.attributes;
        const std::string name = tag_name(node);
        element.tag = name;
        // litehtml's style and script elements take no styles.
        element.selectable = name != "style" && name != "script";
        element.styled = element.selectable;
        for (unsigned int i = 0; i < attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            std::size_t name_begin = 0;
            std::size_t name_end = 0;
            if (!span_in(text, attribute->original_name, name_begin, name_end)) {
                continue;
            }
            std::size_t value_begin = name_end;
            std::size_t value_end = name_end;
            const bool has_value = span_in(text, attribute->original_value, value_begin, value_end) &&
                                   value_end > value_begin && value_begin >= name_end;
            if (i == Max_attributes) {
                const auto* last = static_cast<const GumboAttribute*>(attributes.data[attributes.length - 1]);
                std::size_t last_begin = 0;
                std::size_t last_end = 0;
                std::size_t end = 0;
                if (span_in(text, last->original_name, last_begin, last_end)) {
                    end = last_end;
                }
                if (span_in(text, last->original_value, last_begin, last_end) && last_end > end) {
                    end = last_end;
                }
                if (end > name_begin) {
                    edit(name_begin, end, std::string());
                }
                ReportOnce("'" + name + "' has more than " + std::to_string(Max_attributes) +
                    " attributes; the others are left out");
                break;
            }
            const std::string key = attribute->name;
            const std::string value = attribute->value;
            std::string bounded = value;
            if (key == "class") {
                bounded = LimitClassNames(value);
                element.AddClasses(bounded);
                if (bounded != value) {
                    ReportOnce("'" + name + "' has more than " + std::to_string(Max_class_names) +
                        " class names; the others are left out");
                }
            } else if (key == "colspan" || key == "rowspan") {
                bounded = LimitSpan(value);
            } else if (key == "style") {
                if (lowered(value).find("-sound") != std::string::npos) {
                    bounded = check_sound_properties(bounded);
                }
                m_line = lines.At(name_begin);
                bounded = StyleLimits::CheckDeclarations(bounded,
                    m_source_url + ":" + std::to_string(m_line) + ": the style of '" + name + "'");
            }
            element.attributes.emplace_back(key, bounded);
            if (bounded != value) {
                if (has_value) {
                    edit(value_begin, value_end, quoted(bounded));
                } else {
                    edit(name_end, name_end, "=" + quoted(bounded));
                }
            }
        }
        const std::uint32_t number = shape->Add(std::move(place.element));
        numbers.emplace(node, number);
        if (name == "style") {
            styles.push_back(node);
        }
        const GumboVector* children = node_children(node);
        if (children == nullptr) {
            continue;
        }
        if (node->v.element.tag == GUMBO_TAG_SCRIPT) {
            // litehtml gives the script its text and keeps no children.
            for (unsigned int i = 0; i < children->length; ++i) {
                shape->text_elements += kept_text_elements_of(static_cast<const GumboNode*>(children->data[i]));
            }
            continue;
        }
        // Places among the children as litehtml has them: every word, blank
        // and comment is one, and all but the words and blanks are counted
        // by the pseudo-classes that count siblings.
        std::vector<Place> below;
        std::uint32_t position = 0;
        std::uint32_t counted = 0;
        std::map<std::string, std::uint32_t> of_tag;
        const GumboNode* previous = nullptr;
        bool adjacent = false;
        for (unsigned int i = 0; i < children->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            if (!is_element(child)) {
                const std::size_t pieces = kept_text_elements_of(child);
                shape->text_elements += pieces;
                position += static_cast<std::uint32_t>(pieces);
                if (child->type == GUMBO_NODE_COMMENT) {
                    ++counted;
                    adjacent = false;
                }
                continue;
            }
            Place place_below {child, {}, previous};
            ElementShape::Element& at = place_below.element;
            at.parent = number;
            at.adjacent = adjacent;
            at.position = position++;
            at.index = ++counted;
            at.tag = tag_name(child);
            at.type_index = ++of_tag[at.tag];
            below.push_back(std::move(place_below));
            previous = child;
            adjacent = true;
        }
        for (Place& child : below) {
            child.element.siblings = position;
            child.element.count = counted;
            child.element.types = of_tag[child.element.tag];
        }
        for (auto it = below.rbegin(); it != below.rend(); ++it) {
            stack.push_back(std::move(*it));
        }
    }

    m_shared->shape = shape;
    if (m_styles != nullptr && !m_shared->in_document) {
        m_styles->SetShape(shape);
    }
    for (const GumboNode* node : styles) {
        // The sheet is the text of what the element holds, as litehtml reads
        // it.
        std::string sheet;
        std::vector<const GumboNode*> parts;
        bool only_text = true;
        std::vector<const GumboNode*> inside {node};
        while (!inside.empty()) {
            const GumboNode* at = inside.back();
            inside.pop_back();
            if (const GumboVector* children = node_children(at)) {
                for (unsigned int i = children->length; i-- > 0;) {
                    inside.push_back(static_cast<const GumboNode*>(children->data[i]));
                }
                only_text = only_text && at == node;
            } else if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE ||
                       at->type == GUMBO_NODE_CDATA) {
                sheet += at->v.text.text;
                parts.push_back(at);
            } else {
                only_text = false;
            }
        }
        if (sheet.empty()) {
            continue;
        }
        const int line = lines.At(node_offset(node));
        std::string checked = check_sound_properties(sheet);
        if (m_styles != nullptr) {
            checked = m_styles->CheckSheet(checked, m_source_url, line);
        }
        if (checked == sheet) {
            continue;
        }
        const bool html = node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t last_begin = 0;
        if (only_text && parts.size() == 1 && span_in(text, parts.front()->v.text.original_text, begin, end)) {
            edit(begin, end, html ? raw_text(checked) : escaped_text(checked));
        } else if (span_in(text, node->v.element.original_tag, last_begin, begin) &&
                   span_in(text, node->v.element.original_end_tag, end, last_begin) && end >= begin) {
            edit(begin, end, html ? raw_text(checked) : escaped_text(checked));
        } else if (span_in(text, node->v.element.original_tag, begin, end)) {
            // No end tag: what the element holds runs on to the end.
            edit(begin, text.size(), std::string());
        }
    }

    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (const auto& [begin, change] : edits) {
        if (begin < pos) {
            continue;
        }
        out.append(text, pos, begin - pos);
        out += change.with;
        pos = change.end;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string DocumentParser::Parse(const std::string& text)
{
    return Parse(text, nullptr);
}

std::string DocumentParser::Parse(const std::string& text, std::shared_ptr<const std::string> shared)
{
    m_out.clear();
    m_line = 1;
    Assemble(*PlanOf(text, std::move(shared)));
    if (m_depth > 0) {
        return std::move(m_out);
    }
    // litehtml reads the text up to its first NUL.
    m_out.resize(std::strlen(m_out.c_str()));
    // A document that includes and translates nothing is what its plan read.
    std::unique_ptr<HtmlTree> tree = std::move(m_tree);
    if (tree == nullptr || tree->GetText() != m_out) {
        tree.reset();
        tree = ReadWithin(std::move(m_out));
    }
    m_out.clear();
    tree = Bound(std::move(tree));
    std::string mended = Mend(*tree);
    if (mended == tree->GetText()) {
        return mended;
    }
    // The mended values change no element; what they give is read again.
    tree.reset();
    tree = Bound(ReadWithin(std::move(mended)));
    return tree->GetText();
}

void DocumentParser::ReportError(const std::string& message) const
{
    core::Log(core::LT_ERROR, "%s:%d: %s", m_source_url.c_str(), m_line, message.c_str());
}

std::string translate_document_text(const std::string& text)
{
    if (text.find("XSTR(") == std::string::npos && text.find('$') == std::string::npos) {
        return text;
    }
    std::string out;
    std::size_t pos = 0;
    auto plain = [&out](std::string piece) {
        lcl_unescape_text(piece, false);
        out += piece;
    };
    while (pos < text.size()) {
        const std::size_t start = text.find("XSTR(", pos);
        if (start == std::string::npos) {
            break;
        }
        // XSTR ( "text" , number )
        std::size_t i = start + 5;
        while (i < text.size() && is_space(text[i])) {
            ++i;
        }
        bool ok = i < text.size() && text[i] == '"';
        std::size_t end = std::string::npos;
        if (ok) {
            const std::size_t close = text.find('"', i + 1);
            ok = close != std::string::npos;
            i = ok ? close + 1 : i;
        }
        if (ok) {
            while (i < text.size() && is_space(text[i])) {
                ++i;
            }
            ok = i < text.size() && text[i] == ',';
            ++i;
        }
        if (ok) {
            while (i < text.size() && is_space(text[i])) {
                ++i;
            }
            if (i < text.size() && text[i] == '-') {
                ++i;
            }
            const std::size_t digits = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
                ++i;
            }
            ok = i > digits;
        }
        if (ok) {
            while (i < text.size() && is_space(text[i])) {
                ++i;
            }
            ok = i < text.size() && text[i] == ')';
            end = i + 1;
        }
        if (!ok) {
            plain(text.substr(pos, start + 5 - pos));
            pos = start + 5;
            continue;
        }
        plain(text.substr(pos, start - pos));
        std::string translated;
        const std::string form = text.substr(start, end - start);
        if (core::SystemInterface* system = core::GetSystemInterface()) {
            system->TranslateString(translated, form);
        } else {
            localize_xstr_string(form, translated);
        }
        out += translated;
        pos = end;
    }
    if (pos < text.size()) {
        plain(text.substr(pos));
    }
    return out;
}

} // namespace qrtui
