// The scripting hooks the ship module declares.
#include "ship/ship_fire.h"

#include "scripting/hook_api.h"

const std::shared_ptr<scripting::Hook> OnCountermeasureFireHook =
    scripting::Hook::create_shared("On Countermeasure Fire", "Called when a ship fires a countermeasure.",
        {{"Ship", "ship", "The ship that has fired the countermeasure."},
            {"Countermeasure", "weapon", "The countermeasure object that was just fired."},
            {"CountermeasuresLeft", "number",
                "The number of countermeasures left on the ship after firing the current countermeasure."}});
