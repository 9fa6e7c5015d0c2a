// Texts the dialogs keep within the engine's fixed fields: a UTF-8 text cut
// without splitting a character, and the name that references to a deleted
// goal, event or message take.
#pragma once

#include <cstddef>
#include <string>

namespace mvo {
namespace kest {
namespace dialogs {

// Copies text into a field of size bytes (terminator included), cut on a
// character boundary.
void copy_utf8_field(char* field, std::size_t size, const std::string& text);

// "<" + name + ">", the name cut inside the brackets so that the whole fits
// a formula token (31 bytes).
std::string deleted_reference_name(const char* name);

} // namespace dialogs
} // namespace kest
} // namespace mvo
