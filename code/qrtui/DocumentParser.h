// The pass over a document's text before litehtml reads it: the "include"
// tag is replaced by the file it names (itself prepared the same way), XSTR
// forms in the text are translated and its text variables expanded, and the
// "-sound" declarations of style blocks and style attributes are checked.
// What litehtml would recurse on, or spend more than linear time and memory
// on, is bounded here: the size of the document with its includes, its
// elements, their nesting and their attributes; its style blocks and style
// attributes go through the style sheet limits, with the shape of the
// document's elements. Comments and script blocks pass through untouched.
// Main thread only.
#pragma once

#include "qrtui/StyleLimits.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qrtui {

class DocumentParser {
public:
    // Includes nest at most this deep; a deeper one is a parse error and
    // adds nothing (a file that includes itself ends there).
    static constexpr int Max_include_depth = 8;
    // A document with everything it includes is at most this large, as
    // litehtml reads it: what passes it is cut off (an include that does not
    // fit adds nothing).
    static constexpr std::size_t Max_document_size = 1024u * 1024u;
    // At most this many files are included into one document.
    static constexpr int Max_includes = 32;
    // Elements nest at most this deep: a start tag past it is left out. The
    // layout recurses once a level, and included files can stack up the
    // unclosed tags of a document without end.
    static constexpr int Max_nesting = 128;
    // A document has at most this many elements (start tags, with those of
    // the files it includes): the document is cut at the next one. Laying out
    // floats takes litehtml time that grows faster than their number, and
    // every element is matched against every rule of the sheets.
    static constexpr int Max_elements = 4096;
    // A document's text makes at most this many elements: litehtml makes one
    // of every word and every blank, a few hundred bytes each. The document
    // is cut where its text passes it.
    static constexpr std::size_t Max_text_elements = 65536;
    // A start tag keeps at most this many attributes: litehtml's HTML reader
    // compares each attribute with those before it.
    static constexpr std::size_t Max_attributes = 64;
    // The tables of a document have at most StyleLimits::Max_table_cells
    // cells, the bound the style sheets' tables share: the document is cut at
    // the cell that passes it.

    // A class attribute keeps at most this many names: every class selector
    // looks for its name in the element's list.
    static constexpr std::size_t Max_class_names = 16;

    // source_url names the text in parse errors. styles, when given, checks
    // the style blocks with the shape of the document's elements, at the end
    // of Parse.
    explicit DocumentParser(std::string source_url, StyleLimits* styles = nullptr);
    // A parser of an included file, sharing the including document's budget.
    DocumentParser(std::string source_url, const DocumentParser& includer);

    // For markup set into an element of a document: the element's depth
    // (its ancestors and itself) and the elements the document keeps, which
    // count against the bounds.
    void SetPlace(std::size_t depth, std::size_t elements);

    // The text litehtml is to read.
    std::string Parse(const std::string& text);
    // A class attribute's value with its first Max_class_names names.
    static std::string LimitClassNames(const std::string& value);
    // The elements of what was parsed, for the style sheet limits.
    const ElementShape& GetShape() const { return m_shared->shape; }

    const std::string& GetSourceURL() const { return m_source_url; }
    // The line (from 1) of the tag being handled.
    int GetLineNumber() const { return m_line; }
    int GetDepth() const { return m_depth; }

    // Parses an included file's text into the current position of the
    // output.
    void AppendIncluded(DocumentParser& included, const std::string& text);
    // Takes one include from the document's budget when a file of size bytes
    // fits in what is left; false (nothing taken) otherwise.
    bool TakeIncludeBudget(std::size_t size);
    // A parse error of the document at the current line, reported through
    // the library's log.
    void ReportError(const std::string& message) const;

private:
    std::size_t HandleTag(const std::string& text, std::size_t pos);
    void AppendText(const std::string& text);
    void CountLines(const std::string& text, std::size_t from, std::size_t to);
    // Adds to the output what fits in the document's size; false when the
    // document was cut (before or by this).
    bool Emit(const std::string& text, std::size_t pos, std::size_t count);
    bool Emit(const std::string& text) { return Emit(text, 0, text.size()); }
    // Stops the document here: what follows is left out.
    void Cut(const std::string& why);
    bool OpenElement(const std::string& name, std::size_t classes, std::size_t span);
    // Counts a row or a cell of the innermost open table; false when the
    // document's tables pass their bound.
    bool AddToTable(const std::string& name, std::size_t span);
    void CloseElement(const std::string& name);
    void AddChildren(std::size_t count);
    std::string CheckStyleBlocks(const std::string& out);

    std::string m_source_url;
    int m_depth;
    int m_line = 1;
    std::size_t m_counted = 0;
    std::string m_out;
    // The style blocks of the output, with the line each starts on.
    struct StyleBlock {
        std::size_t begin;
        std::size_t end;
        int line;
    };
    std::vector<StyleBlock> m_style_blocks;
    // The style attributes of the output that make tables, for the same
    // check.
    std::vector<StyleBlock> m_table_styles;
    StyleLimits* m_styles = nullptr;
    // Shared by a document and the files it includes.
    struct OpenElementEntry {
        std::string name;
        std::size_t children;
        // The element's entry in the tables, or npos.
        std::size_t table;
    };
    struct Table {
        double rows = 0.0;
        double row_width = 0.0;
        double width = 0.0;
    };
    struct Shared {
        std::size_t size_left = Max_document_size;
        int includes_left = Max_includes;
        std::size_t elements_left = Max_elements;
        std::size_t text_elements_left = Max_text_elements;
        bool cut = false;
        // The elements open, outermost first, and the depth of what holds them.
        std::vector<OpenElementEntry> open_elements;
        // Markup set into an element: the document's sheets were read with
        // the document's shape.
        bool in_document = false;
        std::size_t base_depth = 0;
        std::size_t top_children = 0;
        bool nesting_reported = false;
        std::vector<Table> tables;
        double table_cells = 0.0;
        bool attributes_reported = false;
        bool classes_reported = false;
        ElementShape shape;
    };
    std::shared_ptr<Shared> m_shared;
};

// Replaces each XSTR("text", number) form in the text by its translation and
// expands the text variables.
std::string translate_document_text(const std::string& text);

} // namespace qrtui
