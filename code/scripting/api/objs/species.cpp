#include "scripting/api/objs/species.h"

#include "scripting/ade_args.h"

#include "species_defs/species_defs.h"

const ade_obj<int>& l_Species()
{
    static const ade_obj<int> type("species", "Species handle");
    return type;
}

namespace {

int species_is_valid(lua_State* L)
{
    int index = -1;
    if (!ade_args_read(L, "o", l_Species().value_target(&index))) {
        return 0;
    }
    return ade_args_push(L, "b", index >= 0 && index < static_cast<int>(Species_info.size()));
}

const ade_function_registrar Species_is_valid("isValid", &species_is_valid, l_Species(), nullptr,
    "Detects whether handle is valid", "boolean", nullptr);

} // namespace
