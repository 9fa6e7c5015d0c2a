/*
 * Reads the intelligence entries into one shared vector, resets what the tech room shows, and
 * keeps the scroll, selection and description state of its lists. The reset copies each default
 * flag onto the matching shown flag, so it covers only entries already read. The list functions
 * all work on Current_list, which may be null and then counts as an empty list. Closing gives back
 * pictures and animations but leaves the entries in their vectors.
 */
#include "menuui/techmenu.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>

std::vector<intel_entry> Intel_entries;
bool Intel_entries_loaded = false;

std::vector<tech_list_entry> Tech_weapon_list;
std::vector<tech_list_entry> Tech_intel_list;
std::vector<tech_list_entry>* Current_list = nullptr;
int Cur_entry = -1;
int Cur_entry_index = -1;
const char* Text_lines[MAX_TEXT_LINES] = {};
int Text_line_size[MAX_TEXT_LINES] = {};
int Text_size = 0;
int Text_offset = 0;
int List_offset = 0;

namespace {

// The list area per interface resolution: x, y, width and height.
constexpr int Tech_list_coords[2][4] = {{27, 98, 161, 234}, {43, 157, 253, 374}};

constexpr int Sound_list_moved = 9;
constexpr int Sound_list_stuck = 10;

int current_list_size()
{
    return Current_list != nullptr ? static_cast<int>(Current_list->size()) : 0;
}

// How many entries the list area shows in the current font.
int visible_entries()
{
    // Whole rows only: a height of 374 with a 12-pixel font gives 31 entries, and the 2 pixels
    // left over show none.
    const int height = Tech_list_coords[gr_screen.res == GR_1024 ? 1 : 0][3];
    // A font file may give a height below one pixel.
    return height / std::max(1, gr_font_height());
}

void unload_entries(std::vector<tech_list_entry>& list)
{
    for (tech_list_entry& entry : list) {
        if (entry.animation.num_frames > 0) {
            generic_animation_unload(&entry.animation);
        }
        if (entry.bitmap >= 0) {
            bm_release(entry.bitmap);
        }
        // Marks the picture as given back, so that a second unload of the same list does not
        // release it again.
        entry.bitmap = -1;
    }
}

} // namespace

// Entries are added as they are parsed, so those before a parse failure stay in the list. The
// loaded flag then stays false, and a later call reads the table again.
void intel_table_read()
{
    if (Intel_entries_loaded) {
        return;
    }

    try {
        read_text_file("species.tbl", CF_TYPE_TABLES);
        reset_parse_position();

        while (accept_token("$Entry:")) {
            intel_entry entry;

            require_token("$Name:");
            stuff_string(entry.name, F_NAME, NAME_LENGTH);
            require_token("$Anim:");
            stuff_string(entry.anim_filename, F_NAME, NAME_LENGTH);

            require_token("$AlwaysInTechRoom:");
            int always = 0;
            read_int_token(&always);
            // A nonzero value sets both bits, so the entry shows at once and again after every
            // reset; zero leaves it hidden until something else sets the shown bit.
            entry.flags = always != 0 ? (IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE) : 0;

            require_token("$Description:");
            stuff_string(entry.description, F_MULTITEXT);

            // The first entry of a name wins; a later one is reported and dropped, which keeps
            // lookups by name unambiguous.
            if (intel_entry_lookup(entry.name) < 0) {
                Intel_entries.push_back(std::move(entry));
            } else {
                report_parse_problem(0, "Duplicate entry %s in species.tbl!", entry.name);
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "species.tbl", e.what());
        return;
    }

    Intel_entries_loaded = true;
}

int intel_entry_lookup(const char* name)
{
    return find_index_by_name(Intel_entries, name, [](const intel_entry& entry) { return entry.name; });
}

void tech_database_reset_defaults()
{
    for (ship_info& sip : Ship_info) {
        sip.flags.set(Ship::Class_Flags::In_tech_database, sip.flags[Ship::Class_Flags::Default_in_tech_database]);
        sip.flags.set(
            Ship::Class_Flags::In_tech_database_m, sip.flags[Ship::Class_Flags::Default_in_tech_database_m]);
    }
    for (weapon_info& wi : Weapon_info) {
        wi.wi_flags.set(Weapon::Info_Flags::In_tech_database, wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]);
    }
    for (intel_entry& entry : Intel_entries) {
        // Only the shown bit changes. Flags of 1 (shown, not by default) become 0, and flags of 2
        // (default, now hidden) become 3.
        if (entry.flags & IIF_DEFAULT_IN_TECH_DATABASE) {
            entry.flags |= IIF_IN_TECH_DATABASE;
        } else {
            entry.flags &= ~IIF_IN_TECH_DATABASE;
        }
    }
}

void techroom_unload_animations()
{
    unload_entries(Tech_weapon_list);
    unload_entries(Tech_intel_list);
}

void techroom_close_lists()
{
    techroom_unload_animations();
    // The vectors keep their size through the unload, so this is true only for a null or an empty
    // Current_list.
    if (current_list_size() == 0) {
        Cur_entry = -1;
        Cur_entry_index = -1;
        Text_size = 0;
        Text_offset = 0;
    }
    Assertion(Cur_entry < current_list_size(), "Cur_entry < static_cast<int>(Current_list->size())");
}

void techroom_wrap_description(const char* text, int width)
{
    // Cleared before the null test, so a null text also drops the lines of the previous
    // description.
    Text_offset = 0;
    Text_size = 0;
    if (text == nullptr) {
        return;
    }
    // A description that fills every line keeps all of them.
    Text_size = split_str(text, width, Text_line_size, Text_lines, MAX_TEXT_LINES);
}

void techroom_list_scroll_down()
{
    // The last entry stops at the bottom of the area: with 30 entries and 26 visible, offset 3
    // still moves (29 < 30) and offset 4 does not.
    if (visible_entries() + List_offset < current_list_size()) {
        ++List_offset;
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_moved));
    } else {
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_stuck));
    }
}

void techroom_list_scroll_up()
{
    if (List_offset > 0) {
        --List_offset;
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_moved));
    } else {
        gamesnd_play_interface_sound(interface_snd_id(Sound_list_stuck));
    }
}
