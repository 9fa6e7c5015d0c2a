// The documentation record of the registry: each entry becomes a documentation
// element, its argument-list texts checked and parsed on the way.
#include "scripting/ade.h"

#include "scripting/ade_services.h"
#include "scripting/arglist_parser.h"

#include "parse/string_utils.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// A null source leaves the target as it is, which for the newly made elements here means empty.
void copy_text(QRT_string& to, const char* from)
{
    if (from != nullptr) {
        to = from;
    }
}

QRT_string lowered(const char* text)
{
    QRT_string out = text != nullptr ? text : "";
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Every argument from the first optional or defaulted one on is optional:
// the documentation shows one bracketed tail.
void mark_optional_tail(std::vector<doc_argument>& arguments)
{
    // The flag only ever goes from false to true: arguments marked no, yes, no come out as no,
    // yes, yes. A default value counts as a yes even when the argument was not marked optional.
    bool optional = false;
    for (doc_argument& argument : arguments) {
        optional = optional || argument.optional || !argument.default_value.empty();
        argument.optional = optional;
    }
}

} // namespace

// The switch builds the element class that fits the kind and fills its own fields, then the shared
// fields are copied and the children are converted by recursion. A null result drops the entry
// together with everything below it, so callers test for it.
std::unique_ptr<scripting::DocumentationElement> ade_table_entry::to_documentation(
    const ade_doc_error_reporter& reporter) const
{
    using namespace scripting;

    if (name == nullptr && short_name == nullptr) {
        report_warning(LOCATION, "Data entry with no name or shortname");
        return nullptr;
    }

    std::unique_ptr<DocumentationElement> element;
    switch (kind) {
    case 'o':
        if (instanced) {
            element = std::make_unique<DocumentationElement>();
            element->type = ElementType::Library;
        } else {
            auto type = std::make_unique<DocumentationElementClass>();
            type->type = ElementType::Class;
            // Only the base type's name is recorded here; its members are not copied into this
            // element.
            if (base_type_index != ADE_NO_INDEX) {
                const ade_table_entry& base = ade_entry_registry::instance().entry(base_type_index);
                copy_text(type->superClass, base.display_name());
            }
            element = std::move(type);
        }
        break;
    case 'u': {
        auto function = std::make_unique<DocumentationElementFunction>();
        function->type = ade_lookup_operator(name) != nullptr ? ElementType::Operator : ElementType::Function;
        function->returnType = return_type;
        copy_text(function->returnDocumentation, return_description);
        // One copy of the type names serves every overload of the entry.
        const std::vector<QRT_string> type_names = ade_entry_registry::instance().type_names();
        for (const char* text : argument_overloads.overloads()) {
            DocumentationOverload overload;
            arglist_parser parser(type_names);
            if (parser.parse(text)) {
                overload.parameters = parser.arguments();
                mark_optional_tail(overload.parameters);
            } else {
                // A text that does not parse still yields an overload, shown as written and
                // without parameters, so the element has as many overloads as the entry. The
                // reporter may be empty, hence the test before the call.
                if (reporter) {
                    reporter(parser.error_text());
                }
                overload.simple = text;
            }
            function->overloads.push_back(std::move(overload));
        }
        element = std::move(function);
        break;
    }
    case 'v': {
        auto property = std::make_unique<DocumentationElementProperty>();
        property->type = ElementType::Property;
        property->getterType = return_type;
        // Only the first text is used, and it is not parsed, so a malformed one is not reported
        // here.
        property->setterType = argument_overloads.overloads().front();
        copy_text(property->returnDocumentation, return_description);
        element = std::move(property);
        break;
    }
    default:
        report_error(LOCATION, "Unknown Type %c was used used!", kind);
        return nullptr;
    }

    copy_text(element->name, name);
    copy_text(element->shortName, short_name);
    copy_text(element->description, description);
    // Without a valid version the element keeps its all-zero one, which means not deprecated, and
    // the entry's deprecation message is left out.
    if (version_is_valid(deprecation_version)) {
        element->deprecationVersion = deprecation_version;
        copy_text(element->deprecationMessage, deprecation_message);
    }

    // The registry does not change while the documentation is built, so the
    // children can be read in place.
    for (std::uint32_t child_index : child_indices) {
        std::unique_ptr<DocumentationElement> child =
            ade_entry_registry::instance().entry(child_index).to_documentation(reporter);
        // A child that gives no element is skipped, while its siblings and this element stay.
        if (child != nullptr) {
            element->children.push_back(std::move(child));
        }
    }
    return element;
}

// Results are appended, so whatever the caller already put into the two lists is kept.
void ade_collect_documentation(scripting::ScriptingDocumentation& documentation,
    const ade_doc_error_reporter& reporter)
{
    ade_entry_registry& registry = ade_entry_registry::instance();

    // Sorting moves only these pointers; the registry's order, which the stored indices refer to,
    // stays untouched.
    std::vector<const ade_table_entry*> top_level;
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        const ade_table_entry& entry = registry.entry(i);
        // Entries with a parent are reached through its children; taking them here too would list
        // them twice.
        if (entry.parent_index == ADE_NO_INDEX) {
            top_level.push_back(&entry);
        }
    }
    // Libraries first, then object types, each by name without regard to case.
    std::stable_sort(top_level.begin(), top_level.end(), [](const ade_table_entry* a, const ade_table_entry* b) {
        if (a->instanced != b->instanced) {
            return a->instanced;
        }
        // Names that differ only in case, such as "Ship" and "ship", compare equal and keep their
        // registry order through the stable sort. A null name counts as empty and comes first in
        // its group.
        return lowered(a->display_name()) < lowered(b->display_name());
    });

    for (const ade_table_entry* entry : top_level) {
        std::unique_ptr<scripting::DocumentationElement> element = entry->to_documentation(reporter);
        if (element != nullptr) {
            documentation.elements.push_back(std::move(element));
        }
    }

    // Enumerations keep the order of their table; unlike the elements they are not sorted.
    for (std::size_t i = 0; i < Ade_services.enumeration_count; ++i) {
        const ade_enumeration_def& enumeration = Ade_services.enumerations[i];
        documentation.enumerations.push_back({enumeration.name, enumeration.value});
    }
}
