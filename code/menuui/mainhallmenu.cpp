/*
 * Parses main hall tables into Main_hall_defines and answers lookups on them. main_hall_table_read
 * walks one file entry by entry, and main_hall_read_entry picks the hall and resolution slot for
 * each, then passes the slot to the helpers that read cheats, intercom sounds, animations, doors
 * and regions in turn. The helpers share the parser's current position, so the order of their
 * calls is the order the table's lines must have. Lookups by name compare with a hall's first
 * entry, and the screen size then selects among its resolutions. The ambient loop's handle is kept
 * here as well and offered to the sound code through a hook.
 */
#include "menuui/mainhallmenu.h"

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "parse/parselo.h"
#include "parse/parselo_modular.h"
#include "parse/string_utils.h"
#include "sound/sound_services.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The outer index is the hall's number, the inner one its resolution. Nothing in this file empties
// the list: a further table read adds halls or, as a modular part, changes existing ones. Growth
// may move the entries, so pointers and references into them do not outlast a table read.
std::vector<std::vector<main_hall_entry>> Main_hall_defines;
QRT_string Main_hall_current_name;
sound_instance_id Main_hall_ambient_loop;

// The names are what "+Door action:" accepts, and the numbers are what ends up in a region's
// action. Text beginning with "Script" is handled before this list is searched, so its row serves
// the list of names in the error message.
const std::vector<main_hall_region_action> main_hall_region_actions = {
    {"Exit", 0},         {"Barracks", 1},     {"Readyroom", 2},   {"Techroom", 3},
    {"Options", 4},      {"Campaigns", 5},    {"Multiplayer", 10}, {"Load Mission", 11},
    {"Quickstart", 12},  {"Skilllevel", 13},  {"Script", MAIN_HALL_ACTION_SCRIPT}, {"Start", 15},
};

namespace {

// Index into Snds_iface. Both ambient functions compare it with the list's size first, since a
// sound table may be shorter than 13 entries.
constexpr int Main_hall_ambient_sound = 12;
constexpr std::size_t Cheat_string_max = 40;
// Entries per hall when a file has no "$Num Resolutions:" line.
constexpr int Default_resolutions = 2;
// A higher-resolution entry without its own minimum needs at least this.
constexpr int Hi_res_min_width = 1024;
// Both limits must be met: an 800x600 screen fails on width and stays with the base entry, while
// 1024x768 passes.
constexpr int Hi_res_min_height = 600;

// Gives a new entry its seven standard regions, in the order of their mask values, so that region
// k answers to mask k. That order matters to main_hall_read_regions, which overrides regions by
// position: the third description line, for example, replaces the Ready room tooltip.
void main_hall_add_builtin_regions(main_hall_entry& entry)
{
    const struct {
        int mask;
        char key;
        const char* text;
        int xstr;
        int action;
    } builtins[] = {
        {0, 0, "Exit Morvane 2", 353, 0},
        {1, 'B', "Barracks - Manage your Morvane 2 pilots", 354, 1},
        {2, 'R', "Ready room - Start or continue a campaign", 355, 15},
        {3, 'T', "Tech room - View specifications of Morvane 2 ships and weaponry", 356, 3},
        {4, 0, "Options - Change your Morvane 2 options", 357, 4},
        {5, 'C', "Campaign Room - View all available campaigns", 358, 5},
    };
    for (const auto& b : builtins) {
        main_hall_region region;
        region.mask = b.mask;
        region.key = b.key;
        // Looked up when the entry is built, so the tooltip is in the language in force while the
        // table is read.
        region.description = XSTR(b.text, b.xstr);
        region.action = b.action;
        entry.regions.push_back(region);
    }
    // Added apart from the loop because its tooltip is plain text with no string number to look
    // up.
    main_hall_region quick_start;
    quick_start.mask = 6;
    quick_start.key = 'G';
    quick_start.description = "Quick start";
    quick_start.action = 12;
    entry.regions.push_back(quick_start);
    entry.default_readyroom = true;
}

// A count read from the table grows lists by that many elements: it must
// leave room for them in the rest of the text, each needing a line.
int main_hall_read_count()
{
    // The number has been consumed by the time Mp is measured, so only the text after it counts:
    // with 500 characters left, 500 is accepted and 501 is refused. The exception leaves the entry
    // at once and is caught in main_hall_table_read, which ends the whole file.
    int count = 0;
    read_int_token(&count);
    if (count < 0 || static_cast<std::size_t>(count) > std::strlen(Mp)) {
        throw parse::ParseException("Invalid count " + std::to_string(count));
    }
    return count;
}

void main_hall_read_name(QRT_string& out)
{
    char buffer[NAME_LENGTH];
    stuff_string(buffer, F_NAME, sizeof(buffer));
    out = buffer;
}

// Skips to the next entry or the end; false (with the error) when neither
// follows.
void main_hall_skip_entry(const char* error_format, const char* name)
{
    if (!skip_to_line_starting_with_either("$Main Hall", "#End")) {
        report_parse_problem(1, error_format, name);
    }
}

// Reads any number of cheats, each a string followed by two required animation lines. The three
// lists run in parallel: element i of each belongs to the same cheat. A modular part that reopens
// the entry appends to them.
void main_hall_read_cheats(main_hall_entry& entry)
{
    while (accept_token("+Cheat String:")) {
        QRT_string cheat;
        stuff_string(cheat, F_RAW_LINE);
        // An overlong string is reported but still stored in full.
        if (cheat.size() > Cheat_string_max) {
            report_parse_problem(0, "The value '%s' for '+Cheat String:' is too long! It can be at most %d characters long.",
                cheat.c_str(), static_cast<int>(Cheat_string_max));
        }
        entry.cheat_string.push_back(cheat);

        QRT_string from;
        QRT_string to;
        require_token("+Anim To Change:");
        stuff_string(from, F_RAW_LINE);
        require_token("+Anim To Change To:");
        stuff_string(to, F_RAW_LINE);
        entry.cheat_anim_from.push_back(from);
        entry.cheat_anim_to.push_back(to);
    }
}

// Appends sounds to those the entry already has. With 2 present and a count of 3, the lists grow
// to 5 and the loops fill elements 2 to 4, leaving 0 and 1 as they were. The lines are grouped by
// kind: all the delays, then all the sounds, then all the pans.
void main_hall_read_intercom(main_hall_entry& entry)
{
    if (!accept_token("+Num Intercom Sounds:")) {
        return;
    }
    const int added = main_hall_read_count();
    const int first = entry.num_random_intercom_sounds;
    entry.num_random_intercom_sounds += added;
    const std::size_t count = static_cast<std::size_t>(entry.num_random_intercom_sounds);
    entry.intercom_delay.resize(count, {0, 0});
    entry.intercom_sounds.resize(count, interface_snd_id());
    entry.intercom_sound_pan.resize(count, 0.0f);

    for (int i = first; i < entry.num_random_intercom_sounds; ++i) {
        require_token("+Intercom delay:");
        read_int_array(entry.intercom_delay[static_cast<std::size_t>(i)].data(), 2);
    }
    for (int i = first; i < entry.num_random_intercom_sounds; ++i) {
        gamesnd_parse_intercom_sound(&entry.intercom_sounds[static_cast<std::size_t>(i)]);
    }
    for (int i = first; i < entry.num_random_intercom_sounds; ++i) {
        require_token("+Intercom pan:");
        read_float_token(&entry.intercom_sound_pan[static_cast<std::size_t>(i)]);
    }
}

// Appends animations in the same way as the intercom sounds, one loop for each kind of line. The
// lists are all resized together first, so an optional line that is absent leaves its default in
// place and an index is valid in each of them.
void main_hall_read_misc_animations(main_hall_entry& entry)
{
    if (!accept_token("+Num Misc Animations:")) {
        return;
    }
    const int added = main_hall_read_count();
    const int first = entry.num_misc_animations;
    entry.num_misc_animations += added;
    const int last = entry.num_misc_animations;
    const std::size_t count = static_cast<std::size_t>(last);
    entry.misc_anim_name.resize(count);
    entry.misc_anim_delay.resize(count, {-1, 0, 0});
    entry.misc_anim_state.resize(count, 1);
    entry.misc_anim_group.resize(count, -1);
    entry.misc_anim_coords.resize(count, {0, 0});
    entry.misc_anim_modes.resize(count, 0);
    entry.misc_anim_sound_pan.resize(count, 0.0f);
    entry.misc_anim_special_sounds.resize(count);
    // The single 0 is the default element that the trigger loop below pushes along.
    entry.misc_anim_special_trigger.resize(count, std::vector<int>{0});
    entry.misc_anim_sound_flag.resize(count);
    entry.misc_anim_over_doors.resize(count, false);

    auto at = [](int i) { return static_cast<std::size_t>(i); };
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim:");
        main_hall_read_name(entry.misc_anim_name[at(i)]);
    }
    for (int i = first; i < last; ++i) {
        if (accept_token("+Misc anim group:")) {
            read_int_token(&entry.misc_anim_group[at(i)]);
        }
    }
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim delay:");
        read_int_array(entry.misc_anim_delay[at(i)].data(), 3);
    }
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim coords:");
        read_int_array(entry.misc_anim_coords[at(i)].data(), 2);
    }
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim mode:");
        read_int_token(&entry.misc_anim_modes[at(i)]);
    }
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim pan:");
        read_float_token(&entry.misc_anim_sound_pan[at(i)]);
    }
    for (int i = first; i < last; ++i) {
        gamesnd_parse_iface_sound_list("+Misc anim sounds:", entry.misc_anim_special_sounds[at(i)], "+Misc anim sounds");
    }
    for (int i = first; i < last; ++i) {
        require_token("+Misc anim trigger:");
        const int values = main_hall_read_count();
        std::vector<int>& trigger = entry.misc_anim_special_trigger[at(i)];
        // Each value goes in before the default element, which stays last.
        for (int j = 0; j < values; ++j) {
            // Growing by one before reading keeps the write inside the list. For the values 3 and
            // 5, {0} becomes {0, 0}, then {3, 0}, {3, 0, 0} and finally {3, 5, 0}, so the list
            // ends up one longer than the count read.
            trigger.push_back(0);
            read_int_token(&trigger[at(j)]);
        }
    }
    for (int i = first; i < last; ++i) {
        // The line is accepted so that parsing can go on after it, but its contents are not
        // stored.
        if (accept_token("+Misc anim handles:")) {
            skip_to_line_end();
        }
    }
    for (int i = first; i < last; ++i) {
        if (accept_token("+Misc anim flags:")) {
            skip_to_line_end();
        }
        // One zero flag per sound, whatever the table's flags line says. The sounds must have been
        // read by now, as their number sets the length.
        entry.misc_anim_sound_flag[at(i)].assign(entry.misc_anim_special_sounds[at(i)].size(), 0);
    }
    for (int i = first; i < last; ++i) {
        // A local is needed because std::vector<bool> packs its elements and cannot give out a
        // bool pointer to one. Without the line the value is false.
        bool over_doors = false;
        if (accept_token("+Misc anim over doors:")) {
            read_bool_token(&over_doors);
        }
        entry.misc_anim_over_doors[at(i)] = over_doors;
    }
}

// Appends doors after any the entry already holds, again with one group of lines per kind. These
// are the animations and sounds only; the clickable regions are read afterwards and have their own
// numbering, which nothing here ties to the door count.
void main_hall_read_doors(main_hall_entry& entry)
{
    if (!accept_token("+Num Door Animations:")) {
        return;
    }
    const int added = main_hall_read_count();
    const int first = entry.num_door_animations;
    entry.num_door_animations += added;
    const int last = entry.num_door_animations;
    const std::size_t count = static_cast<std::size_t>(last);
    entry.door_anim_name.resize(count);
    entry.door_anim_coords.resize(count, {0, 0, 0, 0});
    entry.door_sounds.resize(count);
    entry.door_sound_pan.resize(count, 0.0f);

    auto at = [](int i) { return static_cast<std::size_t>(i); };
    for (int i = first; i < last; ++i) {
        require_token("+Door anim:");
        main_hall_read_name(entry.door_anim_name[at(i)]);
    }
    for (int i = first; i < last; ++i) {
        require_token("+Door coords:");
        read_int_array(entry.door_anim_coords[at(i)].data(), 4);
    }
    for (int i = first; i < last; ++i) {
        gamesnd_parse_iface_sound_list("+Door sounds:", entry.door_sounds[at(i)], "+Door sounds", true);
    }
    for (int i = first; i < last; ++i) {
        require_token("+Door pan:");
        read_float_token(&entry.door_sound_pan[at(i)]);
    }
}

// Returns the region at that index, adding default regions up to it when the list is too short.
// This is how a table can define more than the built-in seven. The reference is good only until
// the next call, which may grow the list and move its elements.
main_hall_region& main_hall_region_at(main_hall_entry& entry, int index)
{
    if (entry.regions.size() <= static_cast<std::size_t>(index)) {
        entry.regions.resize(static_cast<std::size_t>(index) + 1);
    }
    return entry.regions[static_cast<std::size_t>(index)];
}

int main_hall_action_by_name(const QRT_string& text)
{
    for (const main_hall_region_action& action : main_hall_region_actions) {
        if (text == action.name) {
            return action.action;
        }
    }
    // Only reached when nothing matched: gathers the accepted names for the message. The caller
    // stores the -1 as the region's action.
    QRT_string names;
    for (const main_hall_region_action& action : main_hall_region_actions) {
        if (!names.empty()) {
            names += ", ";
        }
        names += action.name;
    }
    report_error(LOCATION, "Unkown Door Region '%s'! Expected one of: %s", text.c_str(), names.c_str());
    return -1;
}

// The regions' lines, in any order: the k-th of each kind sets region k - 1.
void main_hall_read_regions(main_hall_entry& entry)
{
    // Each kind of line has its own counter, starting at 0 for each entry read. A modular part
    // that reopens an entry thus overrides its regions from the first one on.
    int masks = 0;
    int actions = 0;
    int keys = 0;
    int descriptions = 0;
    for (;;) {
        if (accept_token("+Door mask value:")) {
            char word[NAME_LENGTH];
            read_word(word, NAME_LENGTH - 1);
            // Decimal, octal with a leading 0 or hexadecimal with "0x".
            const long value = std::strtol(word, nullptr, 0);
            // The table gives the mask inverted. "0xfe" is 254 and yields 1, the value of the
            // built-in Barracks region; "255" yields 0.
            main_hall_region_at(entry, masks++).mask = 255 - static_cast<int>(value);
        } else if (accept_token("+Door action:")) {
            QRT_string text;
            stuff_string(text, F_RAW_LINE);
            main_hall_region& region = main_hall_region_at(entry, actions++);
            // Only the first six characters are compared, without regard to case. What follows
            // them is kept unchanged as the script: "Script run" leaves " run", blank included.
            if (strnicmp_ascii(text.c_str(), "Script", 6) == 0) {
                region.action = MAIN_HALL_ACTION_SCRIPT;
                region.lua_action = text.substr(6);
            } else {
                region.action = main_hall_action_by_name(text);
            }
        } else if (accept_token("+Door key:")) {
            QRT_string text;
            stuff_string(text, F_RAW_LINE);
            // Only the first character counts; an empty line leaves the region without a key.
            main_hall_region_at(entry, keys++).key = text.empty() ? '\0' : text[0];
        } else if (accept_token("+Door description:")) {
            QRT_string text;
            stuff_string(text, F_NAME);
            // Counted before the "default" test, so that such a line uses up its place: "default"
            // as the second description keeps the Barracks text, and the next line still goes to
            // region 2.
            const int index = descriptions++;
            if (text == "default") {
                continue;
            }
            main_hall_region_at(entry, index).description = text;
            if (index == 2) {
                entry.default_readyroom = false;
            }
        } else {
            // The first line of another kind ends the regions and is left for the optional lines
            // that follow in main_hall_read_entry.
            break;
        }
    }
}

// One "$Main Hall" entry; p and r are the main hall and the resolution the
// entry stands for, carried from entry to entry.
void main_hall_read_entry(const char* filename, int num_resolutions, int& p, int& r)
{
    (void)filename;
    require_token("$Main Hall");
    // An entry without a name is called by its number, "0" for the first hall, unless it is a
    // later resolution and takes the first entry's name below.
    QRT_string name = std::to_string(p);
    bool named = false;
    if (accept_token("+Name:")) {
        char buffer[NAME_LENGTH];
        stuff_string(buffer, F_RAW_LINE, sizeof(buffer));
        name = buffer;
        named = true;
    }
    bool may_create = true;
    if (accept_token("+nocreate")) {
        // Only a modular part may ask not to create: it can then adjust a hall if another table
        // defines it and be passed over if not. In the main table the flag is reported and has no
        // effect.
        if (Parsing_modular_table) {
            may_create = false;
        } else {
            report_parse_problem(0, "+nocreate flag used for main hall in non-modular table");
        }
    }

    const int halls = static_cast<int>(Main_hall_defines.size());
    // Holds p to at most one past the last hall, so that adding a single hall further down is
    // enough to make it a valid index.
    if (p > halls) {
        p = halls;
    }
    // A later resolution of a hall already begun. It takes the first entry's name even when it
    // gives another, because lookups read the name from entry 0 alone.
    if (r > 0 && p < halls && !Main_hall_defines[static_cast<std::size_t>(p)].empty()) {
        const QRT_string& first = Main_hall_defines[static_cast<std::size_t>(p)][0].name;
        if (named && name != first) {
            report_parse_problem(0,
                "The main hall '%s' has different names for different resolutions. All resolutions must have the same "
                "name. Either remove the hi-res entries' names entirely or set them to match the first resolution "
                "entry's name.",
                first.c_str());
        }
        name = first;
    } else if (r == 0 && named) {
        const int found = main_hall_index_by_name(name);
        if (found >= 0 && Parsing_modular_table) {
            // A modular part that names a known hall edits it in place. As p is carried on, the
            // entries for the higher resolutions that follow go to the same hall.
            p = found;
        } else if (found >= 0) {
            report_parse_problem(0,
                "Main hall name '%s' already exists.  All main hall names must be unique; the second entry has been "
                "skipped",
                name.c_str());
            main_hall_skip_entry("Missing [#End] or [$Main Hall] after duplicate main hall %s", name.c_str());
            return;
        } else if (may_create) {
            // An earlier entry of a modular part may have moved p back to an existing hall. A new
            // name has to go to the end, or it would overwrite the hall after that one.
            p = halls;
        } else {
            main_hall_skip_entry("Missing [#End] or [$Main Hall] after main hall %s", name.c_str());
            return;
        }
    }

    if (p == static_cast<int>(Main_hall_defines.size())) {
        Main_hall_defines.emplace_back();
    }
    // Taken only after the hall has been added, since emplace_back may move the outer list and
    // would leave an earlier reference dangling.
    std::vector<main_hall_entry>& hall = Main_hall_defines[static_cast<std::size_t>(p)];
    bool is_new = false;
    // Adds the missing resolution, with the higher minimum size for anything but the base entry.
    // For an entry that exists already the loop does nothing and its earlier values stay.
    while (static_cast<std::size_t>(r) >= hall.size()) {
        const int resolution = static_cast<int>(hall.size());
        main_hall_entry fresh;
        if (resolution > 0) {
            fresh.min_res[0] = Hi_res_min_width;
            fresh.min_res[1] = Hi_res_min_height;
        }
        fresh.help_overlay_resolution_index = resolution;
        hall.push_back(std::move(fresh));
        is_new = true;
    }
    // The entry is filled in place, inside the table. If a parse failure interrupts it, the fields
    // read so far remain there.
    main_hall_entry& entry = hall[static_cast<std::size_t>(r)];
    entry.name = name;

    // From here to the end the optional lines are tried once each in a fixed order, so a table
    // must keep to that order. A line that is absent leaves the field as it was.
    main_hall_read_cheats(entry);

    if (accept_token("+Min Resolution:")) {
        read_int_array(entry.min_res, 2);
    }
    if (accept_token("+Min Aspect Ratio:")) {
        read_float_token(&entry.min_aspect_ratio);
    }
    if (accept_token("+Bitmap:")) {
        main_hall_read_name(entry.bitmap);
    }
    if (accept_token("+Mask:")) {
        main_hall_read_name(entry.mask);
    }
    if (accept_token("+Music:")) {
        main_hall_read_name(entry.music_name);
    }
    if (accept_token("+Substitute Music:")) {
        main_hall_read_name(entry.substitute_music_name);
    }
    if (accept_token("+Help Overlay:")) {
        main_hall_read_name(entry.help_overlay_name);
    }
    if (accept_token("+Help Overlay Resolution Index:")) {
        read_int_token(&entry.help_overlay_resolution_index);
    }
    if (accept_token("+Zoom To:")) {
        read_int_array(entry.zoom_to, 2);
    }

    main_hall_read_intercom(entry);
    main_hall_read_misc_animations(entry);
    // Must come before the regions are read, as those lines override the built-in ones. An entry
    // that existed before is left alone, or its regions would gain a second set.
    if (is_new) {
        main_hall_add_builtin_regions(entry);
    }
    main_hall_read_doors(entry);
    main_hall_read_regions(entry);

    if (accept_token("+Font:")) {
        const int font = font_parse_index();
        // A negative index means no usable font was named; the entry keeps the one it had.
        if (font >= 0) {
            entry.font = font;
        }
    }
    if (accept_token("+Tooltip Padding:")) {
        read_int_token(&entry.tooltip_padding);
    }
    if (accept_token("+Tooltip Y:")) {
        read_int_token(&entry.tooltip_y);
    }

    // With 2 resolutions, successive entries fill hall 0 at 0 and 1, then hall 1 at 0 and 1. The
    // entries skipped above return before this and do not advance the count.
    if (++r == num_resolutions) {
        r = 0;
        ++p;
    }
}

} // namespace

void main_hall_table_read(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        int num_resolutions = Default_resolutions;
        if (accept_token("$Num Resolutions:")) {
            read_int_token(&num_resolutions);
            // With 0 or less, the resolution count in main_hall_read_entry would never come round
            // to its end, and all the entries would pile up in one hall.
            if (num_resolutions <= 0) {
                report_error(LOCATION, "$Num Resolutions in %s is %d. (Must be 1 or greater)", filename,
                    num_resolutions);
                return;
            }
        }

        // Numbering goes on after the halls of earlier files, so unnamed entries in a modular part
        // begin a new hall.
        int p = static_cast<int>(Main_hall_defines.size());
        int r = 0;
        while (check_token("$Main Hall")) {
            main_hall_read_entry(filename, num_resolutions, p, r);
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        // Halls completed before the failure stay in the table, and the caller goes on as after a
        // normal read.
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void main_hall_table_init()
{
    // The main table goes first, so that the modular parts find its halls by name and can change
    // them.
    main_hall_table_read("mainhall.tbl");
    parse_modular_table("*-hall.tbm", main_hall_table_read);
}

void main_hall_set_current_by_index(unsigned int number)
{
    // The argument is unsigned, so a negative number passed in becomes a huge one and clears the
    // name.
    if (number < Main_hall_defines.size() && !Main_hall_defines[number].empty()) {
        Main_hall_current_name = Main_hall_defines[number][0].name;
    } else {
        Main_hall_current_name.clear();
    }
}

int main_hall_index_by_name(const QRT_string& name)
{
    for (std::size_t i = 0; i < Main_hall_defines.size(); ++i) {
        // A hall with no entries has no name to compare and is passed over, which also assures
        // main_hall_get_by_name of at least one entry in the hall it gets.
        if (!Main_hall_defines[i].empty() && Main_hall_defines[i][0].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

main_hall_entry* main_hall_get_by_name(const QRT_string& name)
{
    const int number = main_hall_index_by_name(name);
    if (number < 0) {
        return nullptr;
    }
    std::vector<main_hall_entry>& hall = Main_hall_defines[static_cast<std::size_t>(number)];
    // Points into the table itself, so changes made through it are kept, and it must not be held
    // across another table read.
    return &hall[static_cast<std::size_t>(main_hall_resolution_index(number))];
}

int main_hall_resolution_index(int number)
{
    if (number < 0 || static_cast<std::size_t>(number) >= Main_hall_defines.size()) {
        return 0;
    }
    const std::vector<main_hall_entry>& hall = Main_hall_defines[static_cast<std::size_t>(number)];
    const int width = gr_screen.width;
    const int height = gr_screen.height;
    // A height of 0 gives a ratio of 0 instead of a division by zero; only entries that ask for no
    // positive ratio then qualify.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    // Searches from the last entry down, so later entries take precedence. On a 1280x1024 screen,
    // ratio 1.25, an entry asking for 1.5 is passed over and the one before it is tried. Entry 0
    // is not tested: it is the fallback when none of the others fits.
    for (int i = static_cast<int>(hall.size()) - 1; i >= 1; --i) {
        const main_hall_entry& entry = hall[static_cast<std::size_t>(i)];
        if (entry.min_res[0] <= width && entry.min_res[1] <= height && entry.min_aspect_ratio <= aspect) {
            return i;
        }
    }
    return 0;
}

void main_hall_start_ambient()
{
    // Calling this repeatedly is harmless: while the loop plays, a second one is not started,
    // which would lose the handle to the first.
    if (snd_instance_is_playing(Main_hall_ambient_loop) ||
        Snds_iface.size() <= static_cast<std::size_t>(Main_hall_ambient_sound)) {
        return;
    }
    Main_hall_ambient_loop = snd_start_loop(&Snds_iface[Main_hall_ambient_sound], 0.0f, 1.0f);
}

void main_hall_reset_ambient_volume()
{
    if (!Main_hall_ambient_loop.isValid() || Snds_iface.size() <= static_cast<std::size_t>(Main_hall_ambient_sound)) {
        return;
    }
    snd_set_instance_volume(Main_hall_ambient_loop, Snds_iface[Main_hall_ambient_sound].volume_range.next());
}

namespace {

// A function and not a stored handle, so that a caller gets the loop that is current at the time
// of the call, even one started after the hookup.
sound_instance_id main_hall_ambient_loop_hook()
{
    return Main_hall_ambient_loop;
}

// The effects volume reaches the ambient loop through this.
struct main_hall_sound_hookup {
    main_hall_sound_hookup() { Sound_services.main_hall_ambient_loop = main_hall_ambient_loop_hook; }
};
// Exists for its constructor, which installs the hook during static initialization with no call
// from elsewhere. The language fixes no order between this and the dynamic initialization of other
// source files, so nothing there should count on the hook being set.
const main_hall_sound_hookup Main_hall_sound_hookup;

} // namespace
