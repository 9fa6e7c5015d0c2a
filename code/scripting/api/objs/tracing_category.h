// The "tracing_category" handle: a copy of a performance-tracing category
// under which a script times a function.
#pragma once

#include "scripting/ade.h"

#include "tracing/tracing.h"

const ade_obj<tracing_category>& l_TracingCategory();
