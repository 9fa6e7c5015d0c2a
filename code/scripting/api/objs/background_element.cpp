/*
 * Registers the scripts' background element type and its isValid method, which answers from the
 * handle alone without looking at the starfield.
 */
#include "scripting/api/objs/background_element.h"

#include "scripting/ade_args.h"

const ade_obj<background_el_h>& l_BackgroundElement()
{
    static const ade_obj<background_el_h> type("background_element", "Background element handle");
    return type;
}

namespace {

int background_element_is_valid(lua_State* L)
{
    background_el_h handle;
    // A failed read gives false, not nil, so a script gets a boolean either way.
    if (!ade_args_read(L, "o", l_BackgroundElement().value_target(&handle))) {
        return ade_args_push(L, "b", false);
    }
    return ade_args_push(L, "b", handle.isValid());
}

const ade_function_registrar Background_element_is_valid("isValid", &background_element_is_valid,
    l_BackgroundElement(), nullptr, "Determines if this handle is valid", "boolean", "true if valid, false if not.");

} // namespace
