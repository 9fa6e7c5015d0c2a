// Small argument helpers shared by the action operators of this module.
#pragma once

#include "sexp/sexp.h"
#include "sexp/sexp_argument_readers.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"

#include "ship/ship_instance.h"

namespace sexp_actions
{

// Whether the argument is true now (true or known true).
inline bool node_is_true(int node)
{
    const int value = eval_sexp(node);
    return value == SEXP_TRUE || value == SEXP_KNOWN_TRUE;
}

// The argument's number; false for a missing argument or one that is not a
// number now or ever.
inline bool read_number(int node, int& value)
{
    bool is_nan = false;
    bool is_nan_forever = false;
    value = node >= 0 ? sexp_eval_number(node, is_nan, is_nan_forever) : 0;
    return node >= 0 && !is_nan && !is_nan_forever;
}

// The registry record of a ship present in the mission, null otherwise.
inline ship_registry_record* present_entry(int node)
{
    ship_registry_record* entry = sexp_ship_entry(node);
    return entry != nullptr && entry->status == Registry_present && entry->shipp != nullptr ? entry : nullptr;
}

} // namespace sexp_actions
