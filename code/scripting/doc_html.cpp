// The HTML page of the scripting documentation. Texts of the record are
// written as they are: descriptions may carry markup such as "<br>".
#include "scripting/doc_output.h"

#include "scripting/arglist_parser.h"

#include "globalincs/version.h"

#include <cstdarg>
#include <cstdio>

namespace scripting {
namespace {

// The version of the Lua library the program is built against.
const char* const Lua_release_text = "Lua 5.1.5";

void out(std::string& page, const char* format, ...) KEST_PRINTF_FORMAT(2, 3);

// Appends printf-style text of any length to the page by formatting twice: the first pass only
// measures, the second writes in place. With the format " (%s)" and the text "abc" the length is
// 6; the page grows by 7, since vsnprintf also writes a closing zero, and is then cut back by 1.
// An empty or failed result leaves the page unchanged.
void out(std::string& page, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up the list it is given, so it works on a copy and leaves args for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::size_t start = page.size();
        page.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&page[start], static_cast<std::size_t>(length) + 1, format, args);
        page.resize(start + static_cast<std::size_t>(length));
    }
    va_end(args);
}

// A simple text replaces the parsed parameters altogether. Otherwise one bracket opens before the
// first optional argument and closes after the last argument, so everything from there on is shown
// as optional: a required number a followed by optional numbers b and c reads "number a, [number
// b, number c]".
void output_overload_html(std::string& page, const DocumentationOverload& overload)
{
    if (!overload.simple.empty()) {
        out(page, "<i>%s</i>", overload.simple.c_str());
        return;
    }
    bool bracket_open = false;
    bool first = true;
    for (const doc_argument& argument : overload.parameters) {
        if (!first) {
            page += ", ";
        }
        first = false;
        if (argument.optional && !bracket_open) {
            page += "[";
            bracket_open = true;
        }
        page += output_type_html(argument.arg_type);
        if (!argument.arg_name.empty()) {
            out(page, " <i>%s</i>", argument.arg_name.c_str());
            if (!argument.default_value.empty()) {
                out(page, " = <i>%s</i>", argument.default_value.c_str());
            }
        }
        if (!argument.comment.empty()) {
            out(page, " (%s)", argument.comment.c_str());
        }
    }
    if (bracket_open) {
        page += "]";
    }
}

// Handing a null pointer to %s is undefined, and the names and descriptions of hook variables are
// plain pointers that may be null.
const char* text_or_empty(const char* text)
{
    return text != nullptr ? text : "";
}

void output_hook_variables_html(std::string& page, const std::vector<hook_parameter_doc>& variables)
{
    page += "<dl>";
    for (const hook_parameter_doc& variable : variables) {
        page += "<dt>";
        page += output_type_html(variable.type);
        out(page, " <i>%s</i></dt>", text_or_empty(variable.name));
        out(page, "<dd><b>Description:</b> %s</dd>", text_or_empty(variable.description));
    }
    page += "</dl>";
}

bool has_no_name(const DocumentationElement& element)
{
    return element.name.empty() && element.shortName.empty();
}

// The link goes to the id that output_library_or_class_header sets on top-level elements; the type
// links of output_type_html lead there too. Both functions take the name when there is one and the
// short name otherwise, and changing that choice in one without the other breaks the links.
void output_toc_entry_html(std::string& page, const DocumentationElement& element)
{
    if (has_no_name(element)) {
        report_warning(LOCATION, "Found ade_table_entry with no name or shortname");
        return;
    }
    page += "<dd>";
    if (!element.name.empty()) {
        out(page, "<a href=\"#%s\">%s", element.name.c_str(), element.name.c_str());
        if (!element.shortName.empty()) {
            out(page, " (%s)", element.shortName.c_str());
        }
    } else {
        out(page, "<a href=\"#%s\">%s", element.shortName.c_str(), element.shortName.c_str());
    }
    page += "</a>";
    if (!element.description.empty()) {
        out(page, " - %s\n", element.description.c_str());
    }
    page += "</dd>\n";
}

// Goes through the elements twice so that libraries come before types, each group in the record's
// order. Elements of other kinds get no entry here, though their sections are still written. The
// closing dl at the end ends a list the caller has opened.
void output_toc_html(std::string& page, const std::vector<std::unique_ptr<DocumentationElement>>& elements)
{
    page += "<dt><b>Libraries</b></dt>\n";
    for (const auto& element : elements) {
        if (element->type == ElementType::Library) {
            output_toc_entry_html(page, *element);
        }
    }
    page += "<dt><b>Types</b></dt>\n";
    for (const auto& element : elements) {
        if (element->type == ElementType::Class) {
            output_toc_entry_html(page, *element);
        }
    }
    page += "<dt><b><a href=\"#Enumerations\">Enumerations</a></b></dt>";
    page += "</dl><br/><br/>";
}

void output_library_or_class_header(std::string& page, const DocumentationElement& element,
    const DocumentationElement* parent)
{
    const auto* type = element.type == ElementType::Class ? static_cast<const DocumentationElementClass*>(&element)
                                                          : nullptr;
    const bool has_super = type != nullptr && !type->superClass.empty();
    if (parent == nullptr) {
        out(page, "<dt id=\"%s\">", !element.name.empty() ? element.name.c_str() : element.shortName.c_str());
    }
    if (!element.name.empty()) {
        out(page, "<h2>%s", element.name.c_str());
        if (!element.shortName.empty()) {
            out(page, " (%s)", element.shortName.c_str());
        }
        page += "</h2>\n";
        if (has_super) {
            out(page, ":<a href=\"#%s\">%s</a>", type->superClass.c_str(), type->superClass.c_str());
        }
    } else if (has_super) {
        out(page, "<h2>%s:<a href=\"#%s\">%s</a></h2>\n", element.shortName.c_str(), type->superClass.c_str(),
            type->superClass.c_str());
    } else {
        out(page, "<h2>%s</h2>\n", element.shortName.c_str());
    }
    page += "</dt>\n";
    if (!element.description.empty()) {
        out(page, "<dd>%s</dd>\n", element.description.c_str());
    }
}

// Writes one signature line per overload, then the description, deprecation and return texts once
// for all of them. A function without overloads thus has no signature line but keeps the rest.
// parent and grandparent matter only for an indexer.
void output_function_header(std::string& page, const DocumentationElementFunction& function,
    const DocumentationElement* parent, const DocumentationElement* grandparent)
{
    for (const DocumentationOverload& overload : function.overloads) {
        page += "<dt>";
        page += "<i>";
        // output_type_html would give "nothing" for an empty type; a return type shows Lua's "nil"
        // instead.
        page += function.returnType.isEmpty() ? std::string("nil") : output_type_html(function.returnType);
        page += " </i>";
        if (function.name.empty()) {
            out(page, "<b>%s", function.shortName.c_str());
            page += "(</b>";
            output_overload_html(page, overload);
            page += "<b>)</b>\n";
        } else if (const ade_operator* op = ade_lookup_operator(function.name.c_str())) {
            // An indexer has a grandparent here only when it belongs to a member:
            // output_element_html passes the member as parent and the member's owner as
            // grandparent. The member's name then goes before the symbol, since its own header is
            // left out. The indexer of a top-level class has no grandparent and shows the symbol
            // alone.
            if (parent != nullptr && !parent->name.empty() && grandparent != nullptr &&
                function.name == "__indexer") {
                out(page, "<b>%s%s", parent->name.c_str(), op->symbol);
            } else {
                out(page, "<b>%s", op->symbol);
            }
            page += "</b> ";
            output_overload_html(page, overload);
        } else {
            out(page, "<b>%s", function.name.c_str());
            if (!function.shortName.empty()) {
                const ade_operator* short_op = ade_lookup_operator(function.shortName.c_str());
                out(page, "(%s)", short_op != nullptr ? short_op->symbol : function.shortName.c_str());
            }
            page += "(</b>";
            output_overload_html(page, overload);
            page += "<b>)</b>\n";
        }
        page += "</dt>\n";
    }
    if (!function.description.empty()) {
        out(page, "<dd>%s</dd>\n", function.description.c_str());
    }
    const version_record& deprecated = function.deprecationVersion;
    // A version of all zeros means the function is not deprecated; one nonzero part is enough to
    // write the notice.
    if (deprecated.major != 0 || deprecated.minor != 0 || deprecated.build != 0 || deprecated.revision != 0) {
        if (!function.deprecationMessage.empty()) {
            out(page, "<dd><b>Deprecated starting with version %d.%d.%d:</b> %s</dd>\n", deprecated.major,
                deprecated.minor, deprecated.build, function.deprecationMessage.c_str());
        } else {
            out(page, "<dd><b>Deprecated starting with version %d.%d.%d.</b></dd>\n", deprecated.major,
                deprecated.minor, deprecated.build);
        }
    }
    if (!function.returnDocumentation.empty()) {
        out(page, "<dd><b>Returns:</b> %s</dd>\n", function.returnDocumentation.c_str());
    } else {
        page += "<dd><b>Returns:</b> Nothing</dd>\n";
    }
}

// The getter's type goes through output_type_html and so may carry links, while the setter part is
// a ready text written as it is, after an equals sign and only if present.
void output_property_header(std::string& page, const DocumentationElementProperty& property)
{
    page += "<dt>\n";
    page += "<i>";
    page += output_type_html(property.getterType);
    page += "</i> ";
    if (!property.name.empty()) {
        out(page, "<b>%s", property.name.c_str());
        page += property.shortName;
        page += "</b>\n";
    } else {
        out(page, "<b>%s</b>\n", property.shortName.c_str());
    }
    if (!property.setterType.empty()) {
        out(page, " = <i>%s</i>", property.setterType.c_str());
    }
    page += "</dt>\n";
    if (!property.description.empty()) {
        out(page, "<dd>%s</dd>\n", property.description.c_str());
    }
    if (!property.returnDocumentation.empty()) {
        out(page, "<dd><b>Value:</b> %s</dd>\n", property.returnDocumentation.c_str());
    }
}

// Writes an element and, by calling itself, its subtree, depth first. parent is null for the
// top-level elements that output_documentation_html starts from; each level hands itself down as
// parent and its own parent as grandparent, which output_function_header needs for indexers.
void output_element_html(std::string& page, const DocumentationElement& element, const DocumentationElement* parent,
    const DocumentationElement* grandparent)
{
    if (has_no_name(element)) {
        report_warning(LOCATION, "Found ade_table_entry with no name or shortname");
        return;
    }

    // A member whose only shape is access by key shows as its indexer.
    bool indexer_shortcut = false;
    if (parent != nullptr) {
        for (const auto& child : element.children) {
            if (child->name == "__indexer") {
                // The indexer is written in place of the member's own header, with the member as
                // its parent. The flag then skips that header and the closing tags that belong to
                // it, while the member's other children are still listed below.
                output_element_html(page, *child, &element, parent);
                indexer_shortcut = true;
                break;
            }
        }
    }

    if (!indexer_shortcut) {
        page += "<dd><dl>";
        // The casts in the cases rely on type agreeing with the real class of the object, as
        // static_cast checks nothing. An unknown type is reported, yet the list opened above is
        // still closed below and the children are still written.
        switch (element.type) {
        case ElementType::Library:
        case ElementType::Class:
            output_library_or_class_header(page, element, parent);
            break;
        case ElementType::Function:
        case ElementType::Operator:
            output_function_header(page, static_cast<const DocumentationElementFunction&>(element), parent,
                grandparent);
            break;
        case ElementType::Property:
            output_property_header(page, static_cast<const DocumentationElementProperty&>(element));
            break;
        default:
            report_warning(LOCATION, "Unknown type '%d' passed to ade_table_entry::OutputMeta",
                static_cast<int>(element.type));
            break;
        }
    }

    page += "<dd><dl>\n";
    for (const auto& child : element.children) {
        // Already written above in place of the header. At top level, where parent is null, the
        // shortcut does not apply and the indexer is listed like the other children.
        if (parent != nullptr && child->name == "__indexer") {
            continue;
        }
        output_element_html(page, *child, &element, parent);
    }
    page += "</dl></dd>\n";

    if (!indexer_shortcut) {
        page += "<br></dl></dd>\n";
    }
}

} // namespace

// Turns a type into text by recursion over its elements, whose meaning depends on the kind.
// elements.at throws std::out_of_range if a kind has fewer elements than it needs; a tuple or
// alternative with none gives an empty text.
std::string output_type_html(const ade_type_info& type)
{
    std::string text;
    const std::vector<ade_type_info>& elements = type.elements();
    // Joins the elements from the given place on; the separator goes before each but the first one
    // taken. Starting at 1 lets Generic keep element 0 as the name before the angle brackets.
    auto joined = [&](std::size_t from, const char* separator) {
        for (std::size_t i = from; i < elements.size(); ++i) {
            if (i > from) {
                text += separator;
            }
            text += output_type_html(elements[i]);
        }
    };
    switch (type.getType()) {
    case ade_type_info_type::Empty:
        return "nothing";
    case ade_type_info_type::Simple:
        // A type of Lua's own is written plain; other names link to the section with that id.
        if (is_builtin_type_name(type.getIdentifier().c_str())) {
            return type.getIdentifier();
        }
        out(text, "<a href=\"#%s\">%s</a>", type.getIdentifier().c_str(), type.getIdentifier().c_str());
        return text;
    case ade_type_info_type::Tuple:
    case ade_type_info_type::Alternative:
        joined(0, type.getType() == ade_type_info_type::Tuple ? ", " : " | ");
        return text;
    case ade_type_info_type::Array:
        return "{ " + output_type_html(elements.at(0)) + " ... }";
    case ade_type_info_type::Map:
        return "{ " + output_type_html(elements.at(0)) + " -> " + output_type_html(elements.at(1)) + " ... }";
    case ade_type_info_type::Iterator:
        return "iterator< " + output_type_html(elements.at(0)) + " >";
    case ade_type_info_type::Function:
        // Element 0 is the return type and the parameters follow from 1. With the elements
        // boolean, number x and string s the text is "function(number x, string s) -> boolean".
        if (elements.size() > 1) {
            text += "function(";
            for (std::size_t i = 1; i < elements.size(); ++i) {
                if (i > 1) {
                    text += ", ";
                }
                text += output_type_html(elements[i]);
                out(text, " %s", elements[i].getName().c_str());
            }
            text += ") -> ";
        } else {
            text += "function() -> ";
        }
        return text + output_type_html(elements.at(0));
    case ade_type_info_type::Generic:
        text = output_type_html(elements.at(0));
        if (elements.size() > 1) {
            text += "<";
            joined(1, ", ");
            text += ">";
        }
        return text;
    case ade_type_info_type::Varargs:
        return output_type_html(elements.at(0)) + "...";
    }
    return text;
}

// Builds the whole page in memory and writes it in one go. The file is opened first, so a path
// that cannot be opened ends the work before any of the page is built; existing contents are
// replaced.
void output_documentation_html(const ScriptingDocumentation& documentation, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return;
    }

    std::string page;
    const char* version = VERSION_FULL_STRING;
    out(page, "<html>\n<head>\n\t<title>Script Output - MVO v%s (%s)</title>\n</head>\n", version,
        documentation.name.c_str());
    page += "<body>";
    out(page, "\t<h1>Script Output - MVO v%s (%s)</h1>\n", version, documentation.name.c_str());

    page += "<dl>";
    page += "<dt><h2>Conditional Hooks</h2></dt>";
    page += "<dd><dl>";
    page += "<dt><b>Conditions</b></dt>";
    for (const QRT_string& condition : documentation.conditions) {
        out(page, "<dd>%s</dd>", condition.c_str());
    }
    page += "<dt><b>Actions</b></dt>";
    page += "<dd><dl>";
    for (const DocumentationAction& action : documentation.actions) {
        out(page, "<dt><b>%s</b></dt>", action.name.c_str());
        // Without a description the action shows its name alone; the overridable note and the hook
        // variables are left out with it.
        if (action.description.empty()) {
            continue;
        }
        out(page, "<dd><b>Description:</b> %s", action.description.c_str());
        page += action.overridable ? "<br><i>This hook is overridable</i>"
                                   : "<br><i>This hook is <b>not</b> overridable</i>";
        if (!action.parameters.empty()) {
            page += "<br><b>Hook Variables:</b>";
            output_hook_variables_html(page, action.parameters);
        }
        page += "</dd>";
    }
    page += "</dl></dd>";
    page += "<dt><b>Global Hook Variables:</b> (set globally independent of a specific hook)</dt>";
    output_hook_variables_html(page, documentation.globalVariables);
    page += "</dl></dd><br />";

    page += "<dl>";
    out(page, "<dd>Lua Version: %s</dd>\n", Lua_release_text);
    page += "<dd>";
    output_toc_html(page, documentation.elements);

    page += "<dl>\n";
    for (const auto& element : documentation.elements) {
        output_element_html(page, *element, nullptr, nullptr);
    }
    page += "</dl>\n";
    page += "</dd>";

    page += "<dt id=\"Enumerations\"><h2>Enumerations</h2></dt>";
    for (const DocumentationEnum& enumeration : documentation.enumerations) {
        // Kept for old scripts; not advertised.
        if (enumeration.name == "VM_EXTERNAL_CAMERA_LOCKED") {
            continue;
        }
        out(page, "<dd><b>%s</b></dd>", enumeration.name.c_str());
    }
    page += "</dl></body></html>";

    std::fwrite(page.data(), 1, page.size(), file);
    std::fclose(file);
}

} // namespace scripting
