// The "include" tag of the HTML/CSS interface's documents: <include
// src="path"/> is replaced, where it stands, by the elements of the file
// the path names (read through the file interface and prepared like the
// document). The tag's own content is ignored. Main thread only.
#pragma once

#include <map>
#include <string>

namespace qrtui {

class DocumentParser;

class IncludeNodeHandler {
public:
    // Appends the included file's prepared text to the parser's output. A
    // missing "src", a file that cannot be opened and an include nested too
    // deeply are parse errors that add nothing; parsing goes on after the tag.
    void ElementStart(DocumentParser& parser, const std::string& name,
        const std::map<std::string, std::string>& attributes);
    bool ElementEnd(DocumentParser& parser, const std::string& name);
    bool ElementData(DocumentParser& parser, const std::string& data);
};

} // namespace qrtui
