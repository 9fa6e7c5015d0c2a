/*
 * Replaces an include tag with the prepared text of another file. All the work happens when the
 * tag opens; the closing tag and the content are accepted without effect.
 */
#include "qrtui/IncludeNodeHandler.h"

#include "qrtui/DocumentParser.h"
#include "qrtui/core.h"

#include "globalincs/pstypes.h"

namespace qrtui {

void IncludeNodeHandler::ElementStart(DocumentParser& parser, const std::string& name,
    const std::map<std::string, std::string>& attributes)
{
    Assertion(name == "include", "IncludeNodeHandler used with invalid tag '%s'!", name.c_str());

    const auto src = attributes.find("src");
    if (src == attributes.end()) {
        parser.ReportError("'include' requires a 'src' attribute!");
        return;
    }
    // Tested before the file is read, so a file that includes itself stops here at the latest
    // instead of recursing without end.
    if (parser.GetDepth() >= DocumentParser::Max_include_depth) {
        parser.ReportError("'include' nested too deeply");
        return;
    }
    // Read once for all the document's includes of it.
    const DocumentParser::IncludedFile& file = parser.ReadIncluded(src->second);
    if (!file.opened) {
        parser.ReportError("Failed to open file '" + src->second + "'!");
        return;
    }
    // The null test comes first, so a file without text takes nothing from the include budget.
    if (file.text == nullptr || !parser.TakeIncludeBudget(file.size)) {
        parser.ReportError("'include' makes the document too large");
        return;
    }
    DocumentParser included(src->second, parser);
    parser.AppendIncluded(included, file.text);
}

bool IncludeNodeHandler::ElementEnd(DocumentParser&, const std::string&)
{
    return true;
}

bool IncludeNodeHandler::ElementData(DocumentParser&, const std::string&)
{
    return true;
}

} // namespace qrtui
