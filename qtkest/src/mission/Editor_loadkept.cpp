// The Editor's word on what the reader ignored, or the editor's load made
// otherwise, and a save cannot write back as it stands: the load gives such
// a value what the copy will read, and says so naming the line, so that the
// mission the editor holds is the one its untouched copy gives.
#include "mission/Editor.h"

#include "asteroid/asteroid.h"
#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mvo {
namespace kest {

namespace {

// "Line n: " for the first line of the text the mission was read from that
// begins (after blanks) with token and whose rest takes, else nothing.
template <typename Takes>
std::string line_where(const char* token, Takes&& takes)
{
    const char* text = Parse_text_raw != nullptr ? Parse_text_raw : "";
    const std::size_t token_length = std::strlen(token);
    int number = 1;
    for (const char* line = text; *line != '\0'; ++number) {
        const char* start = line + std::strspn(line, " \t");
        const char* next = std::strchr(line, '\n');
        if (std::strncmp(start, token, token_length) == 0 &&
            takes(std::string(start + token_length, next != nullptr ? next : start + std::strlen(start)))) {
            return "Line " + std::to_string(number) + ": ";
        }
        if (next == nullptr) {
            break;
        }
        line = next + 1;
    }
    return std::string();
}

// The line of token whose value is no whole number from low to high.
std::string line_outside(const char* token, int low, int high)
{
    return line_where(token, [low, high](const std::string& rest) {
        char* end = nullptr;
        const long value = std::strtol(rest.c_str(), &end, 10);
        return end == rest.c_str() || value < low || value > high;
    });
}

// The line of token whose value, without the blanks around it, is value.
std::string line_naming(const char* token, const char* value)
{
    return line_where(token, [value](const std::string& rest) {
        const std::size_t first = rest.find_first_not_of(" \t");
        const std::size_t last = rest.find_last_not_of(" \t\r");
        return first != std::string::npos && rest.substr(first, last + 1 - first) == value;
    });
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

    // The start ship is a player start to the editor, flagged or not; the
    // reader makes the cargo of every ship flagged one known, and a save
    // flags it.
    if (Player_start_shipnum >= 0 && Player_start_shipnum < MAX_SHIPS && Ships[Player_start_shipnum].objnum >= 0) {
        ship& start = Ships[Player_start_shipnum];
        if (Objects[start.objnum].type == OBJ_START && !start.flags[Ship::Ship_Flags::Cargo_revealed]) {
            report_warning(LOCATION,
                           "%sThe start ship \"%s\" is not flagged \"player-start\"; the editor makes it a player "
                           "start, whose cargo is known as the reader makes every player start's, and a save writes "
                           "that.",
                           line_naming("$Name:", start.ship_name).c_str(), start.ship_name);
            start.flags.set(Ship::Ship_Flags::Cargo_revealed);
        }
    }
}

} // namespace kest
} // namespace mvo
