// A document's text as the HTML parser reads it: the parser litehtml calls,
// with the options litehtml gives it, run first on its own so that the tree
// it builds can be measured before litehtml builds its elements from the same
// tree. The parse itself is held to limits as it goes: the parser's work per
// token grows with its stack of open elements, and it makes elements of its
// own (formatting elements it reopens) and copies its stack into every error
// it records, so a text of a few kilobytes could take it minutes and
// gigabytes. Main thread only; the module's own header.
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <memory>
#include <string>

namespace qrtui {

struct ParseLimits {
    // Elements nest at most this deep (the html element is at depth 1).
    std::size_t depth = 0;
    // The parser makes at most this many elements...
    std::size_t elements = 0;
    // ... and nodes of every kind.
    std::size_t nodes = 0;
    // It reads at most this many attributes between two nodes it makes.
    std::size_t attributes = 0;
    // It holds at most this many bytes at once.
    std::size_t bytes = 0;
    // Every depth the parse finds is also walked from the top, the plain
    // way, and the two compared (for tests).
    bool check_depths = false;
};

class HtmlTree {
public:
    // Failed: the parser failed one of its own assertions.
    enum class Stop { None, Depth, Elements, Nodes, Attributes, Memory, Failed };

    // Parses the text, which the tree keeps: its nodes point into it.
    HtmlTree(std::string text, const ParseLimits& limits);
    ~HtmlTree();
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;

    const std::string& GetText() const { return m_text; }
    // Why the parse was stopped before its end, and where the text is to be
    // cut so that a parse of what comes before keeps the limits: the end of
    // the last token whose nodes kept them.
    Stop GetStop() const { return m_stop; }
    std::size_t GetStopOffset() const { return m_stop_offset; }
    // An earlier place to cut, for when a parse of what comes before the
    // stop offset is stopped too (the parser makes nodes of its own at the
    // end of a text, such as the html, head and body elements a text of
    // comments lacks): the end of the last token read while the counts and
    // the memory were a margin within their limits.
    std::size_t GetSafeStopOffset() const { return m_safe_stop_offset; }
    // The whole tree; null when the parse was stopped.
    const GumboOutput* GetOutput() const { return m_output; }
    // The most the parse held at once.
    std::size_t GetPeakBytes() const;
    // With check_depths: the nodes whose depth differed from the plain
    // walk's, and the nodes checked.
    std::size_t GetDepthsDiffering() const;
    std::size_t GetDepthsChecked() const;

    struct Meter;

private:
    std::string m_text;
    std::unique_ptr<Meter> m_meter;
    GumboOutput* m_output = nullptr;
    Stop m_stop = Stop::None;
    std::size_t m_stop_offset = 0;
    std::size_t m_safe_stop_offset = 0;
};

// Whether the parser made the element again (a formatting element it
// reopened, or a copy it made to mend misnested tags): its position is that
// of the element it copies.
bool is_parser_copy(const GumboNode* node);

// Where the token that made the node begins in the text.
std::size_t node_offset(const GumboNode* node);

// The children of an element, a template or the document; null for others.
const GumboVector* node_children(const GumboNode* node);

} // namespace qrtui
