// Writers of the scripting interface's documentation record: a page for
// people ("scripting.html") and a document for tools ("scripting.json"). They
// only read the record.
#pragma once

#include "scripting/ade_doc.h"

#include <string>

class ScriptState;

namespace scripting {

// Writes the HTML page to the path. A path that cannot be opened gets nothing
// and is not reported.
void output_documentation_html(const ScriptingDocumentation& documentation, const std::string& path);

// Writes the JSON document (version 2, keys sorted, indented by 2) to the
// path. A path that cannot be opened gets nothing and is not reported; a
// failed serialisation leaves an empty file.
void output_documentation_json(const ScriptingDocumentation& documentation, const std::string& path);

// The text a type is shown as in the HTML page: Lua's own type names plain,
// other names as links to their entries.
std::string output_type_html(const ade_type_info& type);

} // namespace scripting

// What the script system's start-up does when asked for the documentation
// (html: "-output_scripting", json: "-output_script_json"): builds the record,
// logging each argument list that does not parse, and writes "scripting.html"
// and/or "scripting.json" in the current folder. Neither asked: nothing.
void script_output_documentation(const ScriptState& state, bool html, bool json);
