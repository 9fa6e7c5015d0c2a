// The pass over a document's text before litehtml reads it: the "include"
// tag is replaced by the file it names (itself prepared the same way), XSTR
// forms in the text are translated and its text variables expanded, and the
// "-sound" declarations of style blocks and style attributes are checked.
// Comments and script blocks pass through untouched. Main thread only.
#pragma once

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
    // A document with everything it includes is at most this large: a file
    // that includes itself several times would otherwise grow the document
    // exponentially within the depth limit.
    static constexpr std::size_t Max_included_size = 4u * 1024u * 1024u;
    // At most this many files are included into one document, for the same
    // reason.
    static constexpr int Max_includes = 32;
    // Elements nest at most this deep: a start tag past it is left out. The
    // layout recurses once a level, and included files can stack up the
    // unclosed tags of a document without end.
    static constexpr int Max_nesting = 128;

    // source_url names the text in parse errors; depth is the include level
    // the text is read at (0 for a document).
    DocumentParser(std::string source_url, int depth = 0);
    // A parser of an included file, sharing the including document's budget.
    DocumentParser(std::string source_url, const DocumentParser& includer);

    // The text litehtml is to read.
    std::string Parse(const std::string& text);

    const std::string& GetSourceURL() const { return m_source_url; }
    // The line (from 1) of the tag being handled.
    int GetLineNumber() const { return m_line; }
    int GetDepth() const { return m_depth; }

    // Adds prepared text at the current position of the output.
    void Append(const std::string& text) { m_out += text; }
    // Takes one include and the size of its file from the document's budget;
    // false (nothing taken) when it does not fit.
    bool TakeIncludeBudget(std::size_t size);
    // A parse error of the document at the current line, reported through
    // the library's log.
    void ReportError(const std::string& message) const;

private:
    std::size_t HandleTag(const std::string& text, std::size_t pos);
    void AppendText(const std::string& text);
    void CountLines(const std::string& text, std::size_t from, std::size_t to);

    std::string m_source_url;
    int m_depth;
    int m_line = 1;
    std::size_t m_counted = 0;
    std::string m_out;
    // Shared by a document and the files it includes.
    struct Shared {
        std::size_t size_left = Max_included_size;
        int includes_left = Max_includes;
        // The names of the elements open, outermost first.
        std::vector<std::string> open_elements;
        bool nesting_reported = false;
    };
    bool OpenElement(const std::string& name, bool self_closing);
    void CloseElement(const std::string& name);

    std::shared_ptr<Shared> m_shared;
};

// Replaces each XSTR("text", number) form in the text by its translation and
// expands the text variables.
std::string translate_document_text(const std::string& text);

} // namespace qrtui
