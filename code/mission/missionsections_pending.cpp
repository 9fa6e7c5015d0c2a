// Section readers still to come: each consumes its section's lines and keeps
// nothing, so that a whole file reads through. A reader that is built
// replaces its entry here.

#include "mission/missionsections.h"

#include "mission/missionparse.h"
#include "mission/missionwings.h"

#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <cstring>

namespace {

bool pending_line_begins_with(const char* token)
{
    return strnicmp_ascii(Mp, token, std::strlen(token)) == 0;
}

// From inside a line: past every following line up to the next one that
// begins with '#' (or with the stop token, when given). A "#end" line closes
// the section it ends and is consumed.
void pending_skip_lines(const char* stop_token = nullptr)
{
    skip_to_line_end();
    for (;;) {
        skip_blanks();
        if (*Mp == '\0' || *Mp == '#' || (stop_token != nullptr && pending_line_begins_with(stop_token))) {
            break;
        }
        skip_to_line_end();
    }
    if (pending_line_begins_with("#end") && !pending_line_begins_with("#End Notes")) {
        Mp += 4;
    }
}

void pending_required_section(const char* token)
{
    require_token(token);
    pending_skip_lines();
}

} // namespace

// Only the wings' names are kept, so that reinforcements can name them.
void read_wings_section()
{
    require_token("#Wings");
    for (wing& w : Wings) {
        w = wing();
    }
    while (require_either_token("#Events", "$Name:") == 1) {
        require_token("$Name:");
        if (Num_wings < MAX_WINGS) {
            wing& w = Wings[Num_wings++];
            w = wing();
            stuff_string(w.name, F_NAME, NAME_LENGTH);
            w.wave_count = 1;
        }
        pending_skip_lines("$Name:");
    }
}

bool mission_post_process()
{
    return true;
}
