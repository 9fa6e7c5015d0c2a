// Owning pointer to a jansson value, for the tests that read trace output back.
#pragma once

#include <jansson.h>

#include <memory>

namespace trace_testing {

struct json_deleter {
    void operator()(json_t* json) const { json_decref(json); }
};
using json_ptr = std::unique_ptr<json_t, json_deleter>;

} // namespace trace_testing
