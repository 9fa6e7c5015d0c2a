// The documentation record of the whole scripting interface: the script
// system's conditions and hooks, and the registry's entries.
#include "scripting/scripting.h"

#include "scripting/ade.h"
#include "scripting/doc_output.h"
#include "scripting/hook_api.h"

#include <algorithm>

// Gathers the scripting interface into one record and hands it to the HTML and JSON writers.
// build_documentation fills in the conditions, global variables and hooks itself, then passes the
// same record to ade_collect_documentation for the rest, with the reporter to receive problems. It
// reads the hook registry at the time of the call, so hooks declared later are missing from the
// result.
scripting::ScriptingDocumentation ScriptState::build_documentation(const ade_doc_error_reporter& reporter) const
{
    scripting::ScriptingDocumentation documentation;
    documentation.name = get_name();
    for (const char* condition : script_condition_names()) {
        documentation.conditions.emplace_back(condition);
    }
    documentation.globalVariables = Global_hook_variables;

    // Built-in and declared hooks in one list, by name.
    std::vector<const scripting::HookBase*> hooks(scripting::HookBase::getAllHooks().begin(),
        scripting::HookBase::getAllHooks().end());
    // Sorts a copy of the pointers, so the registry keeps its own order. Hooks with equal names
    // may come out in either order.
    std::sort(hooks.begin(), hooks.end(), [](const scripting::HookBase* a, const scripting::HookBase* b) {
        return a->getHookName() < b->getHookName();
    });
    for (const scripting::HookBase* hook : hooks) {
        scripting::DocumentationAction action;
        action.name = hook->getHookName();
        action.description = hook->getHookDescription();
        action.parameters = hook->getHookParameters();
        action.overridable = hook->is_overridable();
        documentation.actions.push_back(std::move(action));
    }

    ade_collect_documentation(documentation, reporter);
    return documentation;
}

// Builds the record once for both formats, so the two files describe the same interface, and skips
// the collecting when neither is wanted.
void script_output_documentation(const ScriptState& state, bool html, bool json)
{
    if (!html && !json) {
        return;
    }
    const scripting::ScriptingDocumentation documentation = state.build_documentation([](const QRT_string& text) {
        log_printf("Scripting documentation: Error while parsing\n%s(This is only relevant for coders)\n\n",
            text.c_str());
    });
    if (html) {
        log_printf("SCRIPTING: Outputting scripting metadata...\n");
        scripting::output_documentation_html(documentation, "scripting.html");
    }
    if (json) {
        log_printf("SCRIPTING: Outputting scripting metadata in JSON format...\n");
        scripting::output_documentation_json(documentation, "scripting.json");
    }
}
