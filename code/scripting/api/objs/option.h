// The handles of the user options as scripts (an in-game options screen) see
// them: "option", one option of the option registry, and "ValueDescription",
// one of its values as a display text and a serialised text.
#pragma once

#include "scripting/ade.h"

#include "options/Option.h"

// The option is the registry's; the handle never owns it.
struct option_h {
    const options::OptionBase* option = nullptr;

    bool isValid() const { return option != nullptr; }
};

const ade_obj<ValueDescription>& l_ValueDescription();
const ade_obj<option_h>& l_Option();
