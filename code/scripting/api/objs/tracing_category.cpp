#include "scripting/api/objs/tracing_category.h"

const ade_obj<tracing_category>& l_TracingCategory()
{
    static const ade_obj<tracing_category> type("tracing_category", "A category for tracing engine performance");
    return type;
}

namespace {

// The entries' work comes with the bodies of the scripts' interface; until
// then each answers with no value.
int tracing_category_trace(lua_State*)
{
    return 0;
}

const ade_function_registrar TracingCategory_trace("trace", &tracing_category_trace, l_TracingCategory(), "function() => void body",
    "Traces the run time of the specified function that will be invoked in this call.",
    nullptr, nullptr);

} // namespace
