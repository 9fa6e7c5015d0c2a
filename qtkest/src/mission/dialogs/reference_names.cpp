#include "mission/dialogs/reference_names.h"

#include "parse/sexp/sexp.h"

#include <cstring>

namespace mvo {
namespace kest {
namespace dialogs {

void cut_utf8(std::string& text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes) {
        return;
    }
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

void copy_utf8_field(char* field, std::size_t size, const std::string& text)
{
    if (size == 0) {
        return;
    }
    std::string cut = text;
    cut_utf8(cut, size - 1);
    std::memcpy(field, cut.c_str(), cut.size() + 1);
}

std::string deleted_reference_name(const char* name)
{
    std::string inner = name;
    cut_utf8(inner, TOKEN_LENGTH - 3);
    return "<" + inner + ">";
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
