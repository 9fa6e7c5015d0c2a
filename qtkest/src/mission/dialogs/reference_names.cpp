/*
 * Cuts UTF-8 texts at character boundaries to fit the engine's fixed fields.
 */
#include "mission/dialogs/reference_names.h"

#include "sexp/sexp.h"
#include "utils/unicode.h"

#include <cstring>

namespace mvo {
namespace kest {
namespace dialogs {

void copy_utf8_field(char* field, std::size_t size, const std::string& text)
{
    // With size 0, size - 1 would wrap to a huge limit.
    if (size == 0) {
        return;
    }
    std::string cut = text;
    unicode::truncate_to_bytes(cut, size - 1);
    std::memcpy(field, cut.c_str(), cut.size() + 1);
}

std::string deleted_reference_name(const char* name)
{
    std::string inner = name;
    // Leaves room for two brackets and the terminator.
    unicode::truncate_to_bytes(inner, TOKEN_LENGTH - 3);
    return "<" + inner + ">";
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
