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
    if (parser.GetDepth() >= DocumentParser::Max_include_depth) {
        parser.ReportError("'include' nested too deeply");
        return;
    }
    std::string content;
    if (!core::ReadWholeFile(src->second, content)) {
        parser.ReportError("Failed to open file '" + src->second + "'!");
        return;
    }
    if (!parser.TakeIncludeBudget(content.size())) {
        parser.ReportError("'include' makes the document too large");
        return;
    }
    DocumentParser included(src->second, parser);
    parser.AppendIncluded(included, content);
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
