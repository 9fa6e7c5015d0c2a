/*
 * Keeps two bounded tables of names, alternate types and callsigns, which are filled from the
 * mission text and referred to by index. Both run through the same helpers, which work on a
 * descriptor pointing at the table and its count, and the public functions merely choose the
 * descriptor. An index stays valid only until a removal or reset, because removal fills the gap
 * with the last name.
 */
#include "mission/missionplayers.h"

#include "mission/missionparse.h"

#include "globalincs/string_copy.h"
#include "parse/parselo.h"

#include <cstring>

char Alt_type_names[MAX_ALT_TYPE_NAMES][NAME_LENGTH];
// Slots from 0 up to this count are in use; text beyond it has no meaning.
int Alt_type_count = 0;
char Callsign_names[MAX_CALLSIGNS][NAME_LENGTH];
int Callsign_count = 0;
char Start_ship_name[NAME_LENGTH];
team_loadout Team_loadouts[MAX_TVT_TEAMS];

namespace {

// One list of names that ships refer to by index.
struct name_list {
    char (*names)[NAME_LENGTH];
    // Points at the global count, so a reset that writes the global directly is seen by the
    // helpers too.
    int* count;
    int capacity;
    const char* invalid_index_warning;
    bool warned;
};

name_list Alt_types = {Alt_type_names, &Alt_type_count, MAX_ALT_TYPE_NAMES,
    "Ship with invalid alt_name.  Get a programmer", false};
name_list Callsigns = {Callsign_names, &Callsign_count, MAX_CALLSIGNS,
    "Ship with invalid callsign.  Get a programmer", false};

// Returns the new name's index, or -1 for a null name or a full list. Duplicates aren't checked:
// with two names stored, a third goes to slot 2 even if it repeats one, and the count becomes 3.
int name_list_add(name_list& list, const char* name)
{
    if (name == nullptr || *list.count >= list.capacity) {
        return -1;
    }
    char* slot = list.names[*list.count];
    string_copy_cut(slot, NAME_LENGTH, name);
    return (*list.count)++;
}

// The match is case-sensitive, and the lowest index wins among duplicates.
int name_list_lookup(const name_list& list, const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < *list.count; ++i) {
        if (std::strcmp(list.names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// The last name takes the removed one's slot.
void name_list_remove(name_list& list, const char* name)
{
    // With A, B, C and D stored, removing B moves D from index 3 to 1 and leaves a count of 3.
    // Indices held elsewhere aren't updated.
    const int index = name_list_lookup(list, name);
    if (index < 0) {
        return;
    }
    const int last = *list.count - 1;
    if (index != last) {
        std::memcpy(list.names[index], list.names[last], NAME_LENGTH);
    }
    std::memset(list.names[last], 0, NAME_LENGTH);
    --*list.count;
}

// A bad index gives an empty string, never null. The warning comes once per list, and a reset
// doesn't rearm it.
const char* name_list_name(name_list& list, int index)
{
    if (index < 0 || index >= *list.count) {
        if (!list.warned) {
            list.warned = true;
            report_warning(LOCATION, "%s", list.invalid_index_warning);
        }
        return "";
    }
    return list.names[index];
}

// A section of "$<entry>" lines up to "#end"; names past the capacity are
// dropped.
void name_list_read(name_list& list, const char* section, const char* entry_token)
{
    *list.count = 0;
    // The count is already zero here, so a mission without this section ends up with an empty
    // list.
    if (!accept_token(section)) {
        return;
    }
    for (;;) {
        skip_blanks();
        if (check_token("#end")) {
            break;
        }
        require_token(entry_token);
        char name[NAME_LENGTH];
        mission_read_free_text(name, F_NAME, NAME_LENGTH);
        name_list_add(list, name);
    }
    require_token("#end");
}

} // namespace

int mission_alt_type_add(const char* name)
{
    return name_list_add(Alt_types, name);
}

void mission_alt_type_remove(const char* name)
{
    name_list_remove(Alt_types, name);
}

int mission_alt_type_lookup(const char* name)
{
    return name_list_lookup(Alt_types, name);
}

const char* mission_alt_type_name(int index)
{
    return name_list_name(Alt_types, index);
}

// Only the count is cleared. Old text stays in the slots, but lookups stop at the count and new
// names overwrite it.
void mission_alt_types_reset()
{
    Alt_type_count = 0;
}

int mission_callsign_add(const char* name)
{
    return name_list_add(Callsigns, name);
}

void mission_callsign_remove(const char* name)
{
    name_list_remove(Callsigns, name);
}

int mission_callsign_lookup(const char* name)
{
    return name_list_lookup(Callsigns, name);
}

const char* mission_callsign_name(int index)
{
    return name_list_name(Callsigns, index);
}

void mission_callsign_reset()
{
    Callsign_count = 0;
}

// The sections are read in this order, alternate types before callsigns, and either may be absent.
void mission_read_name_lists()
{
    name_list_read(Alt_types, "#Alternate Types:", "$Alt:");
    name_list_read(Callsigns, "#Callsigns:", "$Callsign:");
}
