// The Editor's word on what the reader ignored with a warning and a save
// cannot write back ignored: the load gives such a value what the copy will
// read, and says so naming the line, so that the mission the editor holds is
// the one its untouched copy gives.
#include "mission/Editor.h"

#include "asteroid/asteroid.h"
#include "globalincs/pstypes.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mvo {
namespace kest {

namespace {

// "Line n: " for the first line of the text the mission was read from that
// begins (after blanks) with token and whose value is no whole number from
// low to high, else nothing.
std::string line_outside(const char* token, int low, int high)
{
    const char* text = Parse_text_raw != nullptr ? Parse_text_raw : "";
    const std::size_t token_length = std::strlen(token);
    int number = 1;
    for (const char* line = text; *line != '\0'; ++number) {
        const char* start = line + std::strspn(line, " \t");
        if (std::strncmp(start, token, token_length) == 0) {
            char* end = nullptr;
            const long value = std::strtol(start + token_length, &end, 10);
            if (end == start + token_length || value < low || value > high) {
                return "Line " + std::to_string(number) + ": ";
            }
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr) {
            break;
        }
        line = next + 1;
    }
    return std::string();
}

} // namespace

void Editor::mendIgnoredValues()
{
    // A field of asteroids whose type lines the reader all ignored has no
    // type; no save can say so, as a field without a type line takes the
    // first.
    asteroid_field& field = Asteroid_field;
    if (field.density != 0 && field.debris_genre != DG_DEBRIS &&
        std::all_of(std::begin(field.field_debris_type), std::end(field.field_debris_type),
                    [](int type) { return type == -1; })) {
        report_warning(LOCATION,
                       "%sThe asteroid field takes none of the asteroid types its lines give (types run from 0 to %d); "
                       "the editor gives it the first, as a field without a type line has, and a save writes that.",
                       line_outside("+Field Debris Type:", 0, MAX_ACTIVE_DEBRIS_TYPES - 1).c_str(),
                       MAX_ACTIVE_DEBRIS_TYPES - 1);
        field.field_debris_type[0] = 1;
    }
}

} // namespace kest
} // namespace mvo
