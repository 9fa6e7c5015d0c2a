// The pass over a document's text before litehtml reads it: the "include"
// tag is replaced by the file it names (itself prepared the same way; a file
// is read, and its text parsed, once per document however often it is
// included), XSTR forms in the text are translated and its text variables
// expanded. Then the text is read by the HTML parser litehtml calls, on its
// own, and the tree that parser builds is what the bounds hold: what litehtml
// would recurse on, or spend more than linear time and memory on (the nesting
// of elements, their number with those the parser makes itself and their
// depths, the words and blanks litehtml makes of the text, attributes as the
// parser decodes them, table spans and cells) cuts the text at the first node
// past a bound, and the text is read again until it holds. Attribute values litehtml reads are held
// to their bounds (class names, spans, the style sheet limits for style
// attributes and style elements, with the shape of the document's elements).
// Main thread only.
#pragma once

#include "qrtui/StyleLimits.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct GumboInternalNode GumboNode;
typedef struct GumboInternalOutput GumboOutput;

namespace qrtui {

class HtmlTree;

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
    // Elements nest at most this deep, the html element at depth 1. litehtml
    // builds, styles, lays out and draws recursively, about 450 bytes of
    // stack a level, and the HTML parser's work for every token grows with
    // the elements open.
    static constexpr int Max_nesting = 128;
    // A document has at most this many elements, those the HTML parser makes
    // itself with those of the text and of its includes: each is about 2 KB
    // and 11 us of litehtml's work, and every element is matched against
    // every rule of the sheets.
    static constexpr int Max_elements = 16384;
    // The depths of a document's elements (the html element's is 1) add up
    // to at most this, 32 an element on average at the element bound:
    // litehtml looks up an element's properties through its ancestors as it
    // styles and lays it out, about 0.35 us a level (fast-debug build: 16,000
    // empty paragraphs 124 levels deep take 0.7-1.0 s to load, 0.19 s 2
    // levels deep), which this holds to about 0.2 s.
    static constexpr std::size_t Max_total_depth = 32u * static_cast<std::size_t>(Max_elements);
    // litehtml makes an element of every word, every blank and every comment
    // of the text (about 300 bytes each): at most this many.
    static constexpr std::size_t Max_text_elements = 131072;
    // An element keeps at most this many attributes: litehtml's HTML parser
    // compares each attribute of a tag with those before it. The others are
    // left out.
    static constexpr std::size_t Max_attributes = 64;
    // A class attribute keeps at most this many names: every class selector
    // looks for its name in the element's list.
    static constexpr std::size_t Max_class_names = 16;
    // A cell spans 1 to this many columns and rows (litehtml's table layout
    // indexes its grid with the spans as written). The tables of a document
    // have at most LayoutLimits::Max_table_cells cells, the bound the layout
    // holds every table to: the document is cut at the cell that passes it.
    static constexpr int Max_span = 1000;
    // The HTML parser's own reading of a document is stopped, and the text
    // cut, where it takes more than this much memory at once (its records of
    // errors and the elements it makes copy its stack of open elements) ...
    static constexpr std::size_t Max_parse_memory = 64u * 1024u * 1024u;
    // ... or reads more than this many attributes between two nodes.
    static constexpr std::size_t Max_parse_attributes = 4 * Max_attributes;

    // source_url names the text in parse errors. styles, when given, checks
    // the style blocks with the shape of the document's elements, at the end
    // of Parse.
    explicit DocumentParser(std::string source_url, StyleLimits* styles = nullptr);
    // A parser of an included file, sharing the including document's budget.
    DocumentParser(std::string source_url, const DocumentParser& includer);
    ~DocumentParser();

    // For markup set into an element of a document: the element's depth
    // (its ancestors and itself), and the elements, text elements and the
    // depths of the elements the document keeps, which count against the
    // bounds.
    void SetPlace(std::size_t depth, std::size_t elements, std::size_t text_elements = 0, std::size_t depths = 0);
    // ... and the element's ancestors and itself, from the top, for the
    // style sheet limits.
    void SetAncestors(std::vector<ElementShape::Element> ancestors);

    // The text litehtml is to read.
    std::string Parse(const std::string& text);
    // A class attribute's value with its first Max_class_names names.
    static std::string LimitClassNames(const std::string& value);
    // A span as litehtml reads it (its leading number), held to 1 ..
    // Max_span and written as a number.
    static std::string LimitSpan(const std::string& value);
    // The elements of what was parsed, for the style sheet limits.
    const std::shared_ptr<const ElementShape>& GetShape() const { return m_shared->shape; }

    const std::string& GetSourceURL() const { return m_source_url; }
    // The line (from 1) of the tag being handled.
    int GetLineNumber() const { return m_line; }
    int GetDepth() const { return m_depth; }

    // A file an include names, as the document's includes share it: read
    // once, when it can be opened and its size fits in what the document has
    // left (else text is null; what is left only shrinks).
    struct IncludedFile {
        bool opened = false;
        std::size_t size = 0;
        std::shared_ptr<const std::string> text;
    };
    const IncludedFile& ReadIncluded(const std::string& src);
    // Parses an included file's text into the current position of the
    // output.
    void AppendIncluded(DocumentParser& included, const std::shared_ptr<const std::string>& text);
    // Takes one include from the document's budget when a file of size bytes
    // fits in what is left; false (nothing taken) otherwise.
    bool TakeIncludeBudget(std::size_t size);
    // A parse error of the document at the current line, reported through
    // the library's log.
    void ReportError(const std::string& message) const;

private:
    struct Plan;
    // As Parse; shared, when given, holds the text, for its plan to keep.
    std::string Parse(const std::string& text, std::shared_ptr<const std::string> shared);
    // The plan of a text, made once per document for each text: the text
    // the parser reads within its limits, its includes and the pieces to
    // translate. The first plan of a document, when it has none of those,
    // keeps its reading in m_tree.
    std::shared_ptr<const Plan> PlanOf(const std::string& text, std::shared_ptr<const std::string> shared);
    // Includes pasted in and the text translated, into m_out.
    void Assemble(const Plan& plan);
    // The parser's reading of the text, cut until the parser keeps its own
    // limits.
    std::unique_ptr<HtmlTree> ReadWithin(std::string text);
    // The reading cut until the tree keeps the bounds.
    std::unique_ptr<HtmlTree> Bound(std::unique_ptr<HtmlTree> tree);
    // Where the tree first passes a bound (npos when it keeps them all), and
    // which bound.
    std::size_t FirstPastBound(const HtmlTree& tree, std::string& why);
    // The attribute values and style elements held to their bounds.
    std::string Mend(const HtmlTree& tree);
    void ReportOnce(const std::string& message);
    // Adds to the output what fits in the document's size; false when the
    // document was cut (before or by this).
    bool Emit(const std::string& text, std::size_t pos, std::size_t count);
    bool Emit(const std::string& text) { return Emit(text, 0, text.size()); }

    std::string m_source_url;
    int m_depth;
    int m_line = 1;
    std::string m_out;
    std::unique_ptr<HtmlTree> m_tree;
    StyleLimits* m_styles = nullptr;
    struct Shared {
        std::size_t size_left = Max_document_size;
        int includes_left = Max_includes;
        bool size_cut = false;
        // Markup set into an element: the document's sheets were read with
        // the document's shape.
        bool in_document = false;
        std::size_t base_depth = 0;
        std::size_t kept_elements = 0;
        std::size_t kept_text_elements = 0;
        std::size_t kept_depths = 0;
        std::set<std::string> reported;
        // For each plan, by piece, whether the piece is an include tag that
        // added nothing for good (its error reported): 1 below the deepest
        // include, 2 there, where every include adds nothing.
        std::map<const Plan*, std::vector<unsigned char>> refused_includes;
        std::vector<ElementShape::Element> ancestors;
        std::shared_ptr<const ElementShape> shape = std::make_shared<const ElementShape>();
        // By the src that names them.
        std::map<std::string, IncludedFile> files;
        // By the whole text they were made of, which they keep.
        std::unordered_map<std::string_view, std::shared_ptr<const Plan>> plans;
    };
    std::shared_ptr<Shared> m_shared;
};

// Replaces each XSTR("text", number) form in the text by its translation and
// expands the text variables.
std::string translate_document_text(const std::string& text);

// The words, blanks and comments litehtml makes of a text node's text, as the
// container splits it; *end (when given) is where the first limit of them end.
std::size_t count_text_elements(const char* text, std::size_t limit = static_cast<std::size_t>(-1),
    std::size_t* end = nullptr);

} // namespace qrtui
