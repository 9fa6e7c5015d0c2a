#include "libs/jansson/json.h"

#include "cfile/cfile.h"

#include <exception>

namespace {

// An exception from the file layer (a read limit, or a failure report in
// exception mode) must not unwind through the library's C code: the callbacks
// keep it here and it is thrown again once the library has returned.
struct json_cfile_context {
    cfile_stream* file;
    std::exception_ptr failure;
};

std::size_t json_read_from_cfile(void* buffer, std::size_t length, void* data)
{
    auto* context = static_cast<json_cfile_context*>(data);
    const int wanted = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
    try {
        const int read = cfread(buffer, 1, wanted, context->file);
        return read > 0 ? static_cast<std::size_t>(read) : 0;
    } catch (...) {
        context->failure = std::current_exception();
        return static_cast<std::size_t>(-1);
    }
}

// Archive members and memory-backed files refuse the bytes (and report it);
// any short write fails the whole dump.
int json_write_to_cfile(const char* buffer, std::size_t size, void* data)
{
    auto* context = static_cast<json_cfile_context*>(data);
    if (size == 0) {
        return 0;
    }
    if (size > 0x7FFFFFFF) {
        return -1;
    }
    try {
        const int written = cfile_write(buffer, 1, static_cast<int>(size), context->file);
        return written == static_cast<int>(size) ? 0 : -1;
    } catch (...) {
        context->failure = std::current_exception();
        return -1;
    }
}

} // namespace

int json_dump_file(const json_t* value, cfile_stream* file)
{
    if (value == nullptr || (!json_is_array(value) && !json_is_object(value))) {
        return -1;
    }
    json_cfile_context context{file, nullptr};
    const int result = json_dump_callback(value, json_write_to_cfile, &context, JSON_INDENT(4));
    if (context.failure) {
        std::rethrow_exception(context.failure);
    }
    return result == 0 ? 0 : -1;
}

json_t* json_load_file(cfile_stream* file, std::size_t flags, json_error_t* error)
{
    json_cfile_context context{file, nullptr};
    json_t* value = json_load_callback(json_read_from_cfile, &context, flags, error);
    if (context.failure) {
        if (value != nullptr) {
            json_decref(value);
        }
        std::rethrow_exception(context.failure);
    }
    return value;
}
