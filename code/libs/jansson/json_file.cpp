#include "libs/jansson/json.h"

#include "cfile/cfile.h"

namespace {

std::size_t json_read_from_cfile(void* buffer, std::size_t length, void* data)
{
    auto* file = static_cast<cfile_stream*>(data);
    const int wanted = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
    const int read = cfread(buffer, 1, wanted, file);
    return read > 0 ? static_cast<std::size_t>(read) : 0;
}

} // namespace

json_t* json_load_file(cfile_stream* file, std::size_t flags, json_error_t* error)
{
    return json_load_callback(json_read_from_cfile, file, flags, error);
}
