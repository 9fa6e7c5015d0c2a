#include "qrtui/DocumentParser.h"

#include "qrtui/IncludeNodeHandler.h"
#include "qrtui/SoundPlugin.h"
#include "qrtui/text_local.h"
#include "qrtui/core.h"

#include "localization/localize.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace qrtui {

namespace {

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool is_tag_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' || c == '.';
}

// The position of "</name" (any case) at or after pos; npos when none.
std::size_t find_end_tag(const std::string& text, std::size_t pos, const std::string& name)
{
    while ((pos = text.find("</", pos)) != std::string::npos) {
        std::size_t i = 0;
        while (i < name.size() && pos + 2 + i < text.size() &&
               std::tolower(static_cast<unsigned char>(text[pos + 2 + i])) == name[i]) {
            ++i;
        }
        const std::size_t after = pos + 2 + i;
        if (i == name.size() && (after >= text.size() || !is_tag_name_char(text[after]))) {
            return pos;
        }
        pos += 2;
    }
    return std::string::npos;
}

struct TagAttribute {
    std::string name;
    std::string value;
    std::size_t value_begin = std::string::npos; // span of the value in the text
    std::size_t value_end = std::string::npos;
    std::size_t end = std::string::npos; // just after the attribute
};

struct StartTag {
    std::string name;
    std::vector<TagAttribute> attributes;
    bool self_closing = false;
    std::size_t end = std::string::npos; // just after '>'; npos when unterminated
};

// Reads the start tag whose name begins at pos (just after '<').
StartTag read_start_tag(const std::string& text, std::size_t pos)
{
    StartTag tag;
    const std::size_t name_begin = pos;
    while (pos < text.size() && is_tag_name_char(text[pos])) {
        ++pos;
    }
    tag.name = lowered(text.substr(name_begin, pos - name_begin));
    while (pos < text.size()) {
        while (pos < text.size() && is_space(text[pos])) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        if (text[pos] == '>') {
            tag.end = pos + 1;
            return tag;
        }
        if (text[pos] == '/') {
            if (pos + 1 < text.size() && text[pos + 1] == '>') {
                tag.self_closing = true;
                tag.end = pos + 2;
                return tag;
            }
            ++pos;
            continue;
        }
        TagAttribute attribute;
        const std::size_t attr_begin = pos;
        while (pos < text.size() && !is_space(text[pos]) && text[pos] != '=' && text[pos] != '>' &&
               text[pos] != '/') {
            ++pos;
        }
        if (pos == attr_begin) {
            // A stray '=': skip it.
            ++pos;
            continue;
        }
        attribute.name = lowered(text.substr(attr_begin, pos - attr_begin));
        std::size_t look = pos;
        while (look < text.size() && is_space(text[look])) {
            ++look;
        }
        if (look < text.size() && text[look] == '=') {
            pos = look + 1;
            while (pos < text.size() && is_space(text[pos])) {
                ++pos;
            }
            if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
                const char quote = text[pos];
                const std::size_t close = text.find(quote, pos + 1);
                attribute.value_begin = pos + 1;
                attribute.value_end = close == std::string::npos ? text.size() : close;
                pos = close == std::string::npos ? text.size() : close + 1;
            } else {
                attribute.value_begin = pos;
                while (pos < text.size() && !is_space(text[pos]) && text[pos] != '>') {
                    ++pos;
                }
                attribute.value_end = pos;
            }
            attribute.value = text.substr(attribute.value_begin, attribute.value_end - attribute.value_begin);
        }
        attribute.end = pos;
        tag.attributes.push_back(std::move(attribute));
    }
    return tag;
}

bool contains_sound_property(const std::string& text)
{
    return lowered(text).find("-sound") != std::string::npos;
}

// The names of a class attribute, up to limit; *end is where the first limit
// of them end.
std::size_t class_names(const std::string& value, std::size_t limit, std::size_t* end)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while ((pos = value.find_first_not_of(" \t\r\n", pos)) != std::string::npos) {
        if (count == limit) {
            return count + 1;
        }
        ++count;
        pos = value.find_first_of(" \t\r\n", pos);
        if (end != nullptr) {
            *end = pos == std::string::npos ? value.size() : pos;
        }
    }
    return count;
}

// The columns a colspan value spans as litehtml reads it (its leading
// number, 1 when there is none), held below what any bound admits.
std::size_t column_span(const std::string& value)
{
    std::size_t pos = value.find_first_not_of(" \t\r\n");
    if (pos != std::string::npos && (value[pos] == '+' || value[pos] == '-')) {
        if (value[pos] == '-') {
            return 1;
        }
        ++pos;
    }
    std::size_t span = 0;
    for (; pos < value.size() && std::isdigit(static_cast<unsigned char>(value[pos])) != 0; ++pos) {
        span = std::min<std::size_t>(span * 10 + static_cast<std::size_t>(value[pos] - '0'), std::size_t {1} << 32);
    }
    return std::max<std::size_t>(span, 1);
}

// The elements litehtml makes of a text, one for each word and each blank,
// up to limit; *end is where the text making the first limit of them ends.
std::size_t text_elements(const std::string& text, std::size_t limit, std::size_t* end)
{
    std::size_t count = 0;
    bool in_word = false;
    *end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool blank = is_space(text[i]);
        if (blank || !in_word) {
            if (count == limit) {
                *end = i;
                return count + 1;
            }
            ++count;
        }
        in_word = !blank;
    }
    return count;
}

} // namespace

DocumentParser::DocumentParser(std::string source_url, StyleLimits* styles)
    : m_source_url(std::move(source_url)), m_depth(0), m_styles(styles), m_shared(std::make_shared<Shared>())
{
}

DocumentParser::DocumentParser(std::string source_url, const DocumentParser& includer)
    : m_source_url(std::move(source_url)), m_depth(includer.m_depth + 1), m_shared(includer.m_shared)
{
}

std::string DocumentParser::LimitClassNames(const std::string& value)
{
    std::size_t end = 0;
    return class_names(value, Max_class_names, &end) > Max_class_names ? value.substr(0, end) : value;
}

void DocumentParser::SetPlace(std::size_t depth, std::size_t elements)
{
    m_shared->base_depth = depth;
    m_shared->in_document = true;
    m_shared->elements_left = elements < Max_elements ? Max_elements - elements : 0;
}

bool DocumentParser::TakeIncludeBudget(std::size_t size)
{
    if (size > m_shared->size_left || m_shared->includes_left <= 0) {
        return false;
    }
    --m_shared->includes_left;
    return true;
}

void DocumentParser::Cut(const std::string& why)
{
    if (!m_shared->cut) {
        ReportError(why + "; what follows is left out");
        m_shared->cut = true;
    }
}

bool DocumentParser::Emit(const std::string& text, std::size_t pos, std::size_t count)
{
    if (m_shared->cut) {
        return false;
    }
    if (count > m_shared->size_left) {
        m_out.append(text, pos, m_shared->size_left);
        m_shared->size_left = 0;
        Cut("the document is larger than " + std::to_string(Max_document_size / 1024) + " KiB");
        return false;
    }
    m_out.append(text, pos, count);
    m_shared->size_left -= count;
    return true;
}

void DocumentParser::AddChildren(std::size_t count)
{
    std::size_t& children =
        m_shared->open_elements.empty() ? m_shared->top_children : m_shared->open_elements.back().children;
    children += count;
    m_shared->shape.AddChildren(children);
}

bool DocumentParser::OpenElement(const std::string& name, std::size_t classes, std::size_t span)
{
    if (m_shared->elements_left == 0) {
        Cut("the document has more than " + std::to_string(Max_elements) + " elements");
        return false;
    }
    // Elements that have no end tag. An HTML parser ignores the slash of
    // "<div/>": only these close themselves.
    static const char* const Void_elements[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
        "meta", "param", "source", "track", "wbr"};
    bool is_void = false;
    for (const char* element : Void_elements) {
        is_void = is_void || name == element;
    }
    std::vector<OpenElementEntry>& open = m_shared->open_elements;
    if (!is_void && m_shared->base_depth + open.size() >= static_cast<std::size_t>(Max_nesting)) {
        if (!m_shared->nesting_reported) {
            ReportError("elements nested too deeply; '" + name + "' and the elements below it are left out");
            m_shared->nesting_reported = true;
        }
        return false;
    }
    if (!AddToTable(name, span)) {
        return false;
    }
    --m_shared->elements_left;
    // Its place as litehtml has it: below the html and body elements that
    // litehtml adds when the text has none. Each class name is looked up in
    // the element's list by every class selector that tests it, and a cell
    // spanning columns is that many places of a grid.
    const std::size_t position = open.empty() ? m_shared->top_children : open.back().children;
    AddChildren(span);
    m_shared->shape.AddElement(m_shared->base_depth + open.size() + 2, position,
        1.0 + static_cast<double>(classes) / 8.0);
    if (!is_void) {
        std::size_t table = std::string::npos;
        if (name == "table") {
            table = m_shared->tables.size();
            m_shared->tables.emplace_back();
        }
        open.push_back({name, 0, table});
    }
    return true;
}

bool DocumentParser::AddToTable(const std::string& name, std::size_t span)
{
    if (name != "tr" && name != "td" && name != "th") {
        return true;
    }
    const std::vector<OpenElementEntry>& open = m_shared->open_elements;
    auto entry = std::find_if(open.rbegin(), open.rend(),
        [](const OpenElementEntry& e) { return e.table != std::string::npos; });
    if (entry == open.rend()) {
        return true;
    }
    Table& table = m_shared->tables[entry->table];
    const double before = table.rows * table.width;
    if (name == "tr") {
        table.rows += 1.0;
        table.row_width = 0.0;
    } else {
        table.rows = std::max(table.rows, 1.0);
        table.row_width += static_cast<double>(span);
        table.width = std::max(table.width, table.row_width);
    }
    m_shared->table_cells += table.rows * table.width - before;
    if (m_shared->table_cells > StyleLimits::Max_table_cells) {
        Cut("the document's tables have more than " + std::to_string(static_cast<long>(StyleLimits::Max_table_cells)) +
            " cells");
        return false;
    }
    return true;
}

void DocumentParser::CloseElement(const std::string& name)
{
    // Only an end tag of an open element closes one, and only that one: the
    // HTML parser ignores the others, and where it closes the elements inside
    // too it can open copies of them again (misnested formatting tags), so a
    // count that dropped them could let the tree grow past the bound.
    std::vector<OpenElementEntry>& open = m_shared->open_elements;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->name == name) {
            open.erase(std::next(it).base());
            return;
        }
    }
}

void DocumentParser::AppendIncluded(DocumentParser& included, const std::string& text)
{
    const std::string out = included.Parse(text);
    for (const StyleBlock& block : included.m_style_blocks) {
        m_style_blocks.push_back({block.begin + m_out.size(), block.end + m_out.size(), block.line});
    }
    for (const StyleBlock& block : included.m_table_styles) {
        m_table_styles.push_back({block.begin + m_out.size(), block.end + m_out.size(), block.line});
    }
    // Counted against the document's size as the included parser wrote it.
    m_out += out;
}

std::string DocumentParser::Parse(const std::string& text)
{
    m_out.clear();
    m_style_blocks.clear();
    m_table_styles.clear();
    m_line = 1;
    m_counted = 0;
    std::size_t pos = 0;
    while (pos < text.size() && !m_shared->cut) {
        const std::size_t lt = text.find('<', pos);
        if (lt == std::string::npos) {
            break;
        }
        AppendText(text.substr(pos, lt - pos));
        pos = HandleTag(text, lt);
    }
    if (pos < text.size()) {
        AppendText(text.substr(pos));
    }
    if (m_styles == nullptr) {
        return m_out;
    }
    return CheckStyleBlocks(m_out);
}

std::string DocumentParser::CheckStyleBlocks(const std::string& out)
{
    if (!m_shared->in_document) {
        m_styles->SetShape(m_shared->shape);
    }
    if (m_style_blocks.empty() && m_table_styles.empty()) {
        return out;
    }
    // Both lists are in the order of the output; neither holds the other.
    std::string checked;
    checked.reserve(out.size());
    std::size_t copied = 0;
    std::size_t block = 0;
    std::size_t style = 0;
    while (block < m_style_blocks.size() || style < m_table_styles.size()) {
        const bool is_block = style == m_table_styles.size() ||
            (block < m_style_blocks.size() && m_style_blocks[block].begin < m_table_styles[style].begin);
        const StyleBlock& span = is_block ? m_style_blocks[block++] : m_table_styles[style++];
        checked.append(out, copied, span.begin - copied);
        const std::string text = out.substr(span.begin, span.end - span.begin);
        checked += is_block ? m_styles->CheckSheet(text, m_source_url, span.line)
                            : m_styles->CheckTables(text, m_source_url + ":" + std::to_string(span.line));
        copied = span.end;
    }
    checked.append(out, copied, std::string::npos);
    return checked;
}

void DocumentParser::ReportError(const std::string& message) const
{
    core::Log(core::LT_ERROR, "%s:%d: %s", m_source_url.c_str(), m_line, message.c_str());
}

void DocumentParser::CountLines(const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++m_line;
        }
    }
}

void DocumentParser::AppendText(const std::string& text)
{
    if (m_shared->cut || text.empty()) {
        return;
    }
    std::size_t end = 0;
    const std::size_t count = text_elements(text, m_shared->text_elements_left, &end);
    if (count > m_shared->text_elements_left) {
        AddChildren(m_shared->text_elements_left);
        m_shared->text_elements_left = 0;
        Emit(translate_document_text(text.substr(0, end)));
        Cut("the document's text has more than " + std::to_string(Max_text_elements) + " words and blanks");
        return;
    }
    m_shared->text_elements_left -= count;
    AddChildren(count);
    Emit(translate_document_text(text));
}

std::size_t DocumentParser::HandleTag(const std::string& text, std::size_t pos)
{
    CountLines(text, m_counted, pos);
    m_counted = pos;

    auto pass_through = [&](std::size_t end) {
        Emit(text, pos, end - pos);
        return end;
    };
    if (text.compare(pos, 4, "<!--") == 0) {
        const std::size_t close = text.find("-->", pos + 4);
        return pass_through(close == std::string::npos ? text.size() : close + 3);
    }
    if (pos + 1 >= text.size()) {
        return pass_through(text.size());
    }
    const char next = text[pos + 1];
    if (next == '!' || next == '?' || next == '/') {
        if (next == '/') {
            std::size_t name_end = pos + 2;
            while (name_end < text.size() && is_tag_name_char(text[name_end])) {
                ++name_end;
            }
            if (name_end > pos + 2) {
                const std::string name = lowered(text.substr(pos + 2, name_end - pos - 2));
                CloseElement(name);
                // The HTML parser reads the attributes of an end tag, each
                // compared with those before it, and then drops them.
                const std::size_t close = text.find('>', name_end);
                const std::size_t rest = text.find_first_not_of(" \t\r\n", name_end);
                if (close != std::string::npos && rest < close) {
                    CountLines(text, pos, close);
                    m_counted = close;
                    Emit("</" + name + ">");
                    return close + 1;
                }
            }
        }
        const std::size_t close = text.find('>', pos + 1);
        return pass_through(close == std::string::npos ? text.size() : close + 1);
    }
    if (std::isalpha(static_cast<unsigned char>(next)) == 0) {
        // A '<' that opens no tag is text.
        AddChildren(1);
        Emit("<");
        return pos + 1;
    }

    StartTag tag = read_start_tag(text, pos + 1);
    if (tag.end == std::string::npos) {
        return pass_through(text.size());
    }

    if (tag.name == "include") {
        std::map<std::string, std::string> attributes;
        for (const TagAttribute& attribute : tag.attributes) {
            attributes.emplace(attribute.name, attribute.value);
        }
        IncludeNodeHandler handler;
        handler.ElementStart(*this, tag.name, attributes);
        std::size_t end = tag.end;
        if (!tag.self_closing) {
            // What the tag holds is not part of the document.
            const std::size_t close = find_end_tag(text, tag.end, "include");
            if (close != std::string::npos) {
                handler.ElementData(*this, text.substr(tag.end, close - tag.end));
                const std::size_t gt = text.find('>', close);
                end = gt == std::string::npos ? text.size() : gt + 1;
            }
        }
        handler.ElementEnd(*this, tag.name);
        CountLines(text, m_counted, end);
        m_counted = end;
        return end;
    }

    std::size_t classes = 0;
    std::size_t span = 1;
    for (const TagAttribute& attribute : tag.attributes) {
        if (attribute.name == "class") {
            classes = class_names(attribute.value, std::string::npos, nullptr);
        } else if (attribute.name == "colspan") {
            span = column_span(attribute.value);
        }
    }
    if (!OpenElement(tag.name, std::min(classes, Max_class_names), span)) {
        // Left out, with what a raw-text element holds.
        if (tag.name == "script" || tag.name == "style") {
            const std::size_t close = find_end_tag(text, tag.end, tag.name);
            return close == std::string::npos ? text.size() : close;
        }
        return tag.end;
    }

    // The tag as written, with checked style attributes, and the attributes
    // past the bound left out.
    std::size_t copied = pos;
    std::size_t kept_end = tag.end;
    if (tag.attributes.size() > Max_attributes) {
        kept_end = tag.attributes[Max_attributes - 1].end;
        if (!m_shared->attributes_reported) {
            ReportError("'" + tag.name + "' has more than " + std::to_string(Max_attributes) +
                " attributes; the others are left out");
            m_shared->attributes_reported = true;
        }
    }
    for (std::size_t i = 0; i < tag.attributes.size() && i < Max_attributes; ++i) {
        const TagAttribute& attribute = tag.attributes[i];
        if (attribute.value_begin == std::string::npos) {
            continue;
        }
        std::string value = attribute.value;
        if (attribute.name == "style") {
            if (contains_sound_property(value)) {
                value = check_sound_properties(value);
            }
            value = StyleLimits::CheckDeclarations(value,
                m_source_url + ":" + std::to_string(m_line) + ": the style of '" + tag.name + "'");
        } else if (attribute.name == "class") {
            value = LimitClassNames(value);
            if (value != attribute.value && !m_shared->classes_reported) {
                ReportError("'" + tag.name + "' has more than " + std::to_string(Max_class_names) +
                    " class names; the others are left out");
                m_shared->classes_reported = true;
            }
        }
        if (value != attribute.value || (attribute.name == "style" && StyleLimits::DeclaresTable(value))) {
            Emit(text, copied, attribute.value_begin - copied);
            const std::size_t begin = m_out.size();
            Emit(value);
            if (attribute.name == "style" && StyleLimits::DeclaresTable(value)) {
                m_table_styles.push_back({begin, m_out.size(), m_line});
            }
            copied = attribute.value_end;
        }
    }
    Emit(text, copied, kept_end - copied);
    if (kept_end != tag.end) {
        Emit(tag.self_closing ? "/>" : ">");
    }

    if (!tag.self_closing && (tag.name == "script" || tag.name == "style")) {
        std::size_t close = find_end_tag(text, tag.end, tag.name);
        if (close == std::string::npos) {
            close = text.size();
        }
        const std::string body = text.substr(tag.end, close - tag.end);
        AddChildren(1);
        if (tag.name == "script") {
            Emit(body);
            return close;
        }
        CountLines(text, m_counted, tag.end);
        m_counted = tag.end;
        const std::size_t begin = m_out.size();
        Emit(check_sound_properties(body));
        m_style_blocks.push_back({begin, m_out.size(), m_line});
        return close;
    }
    return tag.end;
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
