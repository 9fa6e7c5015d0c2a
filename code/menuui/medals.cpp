/*
 * Reads medals.tbl into Medals and the parallel Medal_display_positions, and provides the console
 * command that changes the current pilot's medals. A medal's index in the table ties everything
 * together: it selects the default position and picture, marks the rank entry and addresses the
 * pilot's medal counts. medals_table_read starts from a clean layout and empty lists, reads header
 * and entries, and then checks the badge order even if parsing broke off. The console command
 * works on Player directly and first brings the pilot's counts up to the table's length.
 */
#include "menuui/medals.h"

#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "network/multi_pinfo.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"
#include "playerman/player.h"

#include <cstring>

std::vector<medal_record> Medals;
int Num_medals = 0;
// The index of the medal named "Rank". It is -1 only while the table is being read;
// medals_table_read replaces a missing one with 0.
int Medal_rank_entry = -1;
std::vector<medal_display_position> Medal_display_positions;

char Medals_background_filename[NAME_LENGTH] = {};
char Medals_mask_filename[NAME_LENGTH] = {};
int Medals_exit_button_hotspot = -1;
// The first index is the layout, 0 for the 640 lines of the table and 1 for the 1024 ones; the
// same goes for the label coordinates below.
int Medals_callsign_coords[2][2] = {};
int Medals_label_coords[2][3] = {};

rank_record Ranks[NUM_RANKS];

namespace {

const char* const Medals_filename = "medals.tbl";

// The places and debriefing pictures of the first eighteen medals, for
// tables that do not give their own.
constexpr int Num_default_medal_places = 18;
// Each row holds x and y for the 640 layout, then x and y for 1024. Rows are matched by the
// medal's index and not by its name, so moving a medal within a table that relies on them also
// moves its place and picture.
constexpr int Default_medal_coords[Num_default_medal_places][4] = {
    {89, 47, 143, 75},    {486, 47, 777, 75},   {129, 130, 206, 208}, {208, 132, 333, 212},
    {361, 131, 578, 210}, {439, 130, 703, 208}, {64, 234, 103, 374},  {153, 234, 245, 374},
    {239, 241, 383, 386}, {326, 240, 522, 384}, {411, 234, 658, 374}, {494, 234, 790, 374},
    {189, 80, 302, 128},  {283, 91, 453, 146},  {372, 76, 595, 121},  {403, 76, 646, 121},
    {435, 76, 696, 121},  {300, 152, 480, 244},
};
const char* const Default_debriefing_bitmaps[Num_default_medal_places] = {
    "DebriefMedal00", "DebriefMedal01", "DebriefMedal02", "DebriefMedal03", "DebriefMedal04", "DebriefMedal05",
    "DebriefMedal06", "DebriefMedal07", "DebriefMedal08", "DebriefMedal09", "DebriefMedal10", "DebriefMedal11",
    "DebriefRank##",  "DebriefWings##", "DebriefBadge01", "DebriefBadge02", "DebriefBadge03", "DebriefCrest",
};

// Restores the built-in layout before each read, so that a line missing from the table falls back
// to these values and not to those of a previous read. The name buffers must hold at least 19
// characters for the longer of the two names with its terminator.
void medals_reset_layout()
{
    std::strcpy(Medals_background_filename, "MedalsDisplayEmpty");
    std::strcpy(Medals_mask_filename, "Medals-M");
    Medals_exit_button_hotspot = -1;
    const int callsign[2][2] = {{-1, 54}, {-1, 89}};
    const int label[2][3] = {{241, 458, 300}, {386, 734, 480}};
    std::memcpy(Medals_callsign_coords, callsign, sizeof(callsign));
    std::memcpy(Medals_label_coords, label, sizeof(label));
}

// Takes the optional layout lines, each tried once and in this order; a line left out keeps the
// value medals_reset_layout gave it.
void medals_read_header()
{
    if (accept_token("+Background Bitmap:")) {
        stuff_string(Medals_background_filename, F_NAME, NAME_LENGTH);
    }
    if (accept_token("+Mask Bitmap:")) {
        stuff_string(Medals_mask_filename, F_NAME, NAME_LENGTH);
    }
    if (accept_token("+Exit Button Hotspot Index:")) {
        read_int_token(&Medals_exit_button_hotspot);
    }
    if (accept_token("+Callsign Position 640:")) {
        read_int_array(Medals_callsign_coords[0], 2);
    }
    if (accept_token("+Callsign Position 1024:")) {
        read_int_array(Medals_callsign_coords[1], 2);
    }
    if (accept_token("+Label Position 640:")) {
        read_int_array(Medals_label_coords[0], 3);
    }
    if (accept_token("+Label Position 1024:")) {
        read_int_array(Medals_label_coords[1], 3);
    }
}

// A badge's voice file and its promotion texts by persona.
void medals_read_badge(medal_record& medal)
{
    // Any of the three names the voice files; the last one given holds.
    for (const char* token : {"$Wavefile 1:", "$Wavefile 2:", "$Wavefile Base:"}) {
        if (accept_token(token)) {
            stuff_string(medal.voice_base, F_NAME, NAME_LENGTH);
        }
    }

    while (accept_token("$Promotion Text:")) {
        char text[PARSE_BUF_SIZE + 1];
        stuff_string(text, F_MULTITEXT, sizeof(text));
        // A text without a "+Persona:" line is stored under -1 as the default. A second text for
        // the same persona replaces the first.
        int persona = -1;
        if (accept_token("+Persona:")) {
            read_int_token(&persona);
            if (persona < 0) {
                report_parse_problem(0,
                    "Debriefing text for %s is assigned to an invalid persona: %i (must be 0 or greater).\n",
                    medal.name, persona);
                // Drops the text just read and goes on with the next one. An explicit -1 is
                // refused too: the default can only be given by leaving the line out.
                continue;
            }
        }
        medal.promotion_text[persona] = text;
    }
    // Makes sure that each badge read to its end has an entry under -1, if only an empty one, for
    // code that falls back to the default text.
    if (medal.promotion_text.find(-1) == medal.promotion_text.end()) {
        report_parse_problem(0, "%s medal is missing default debriefing text.\n", medal.name);
        medal.promotion_text[-1] = "";
    }
}

void medals_read_entry()
{
    // The position this medal will have once it is added at the end. Medal 3, for example, gets
    // 208,132 and 333,212 and "DebriefMedal03" when its lines are absent; medal 18 is the first
    // without defaults, and a missing line is then reported.
    const int index = Num_medals;
    medal_record medal;
    medal_display_position place;

    stuff_string(medal.name, F_NAME, NAME_LENGTH);
    // Compared without regard to case. If several entries bear the name, the last one counts.
    const bool is_rank = stricmp_ascii(medal.name, "Rank") == 0;
    if (is_rank) {
        Medal_rank_entry = index;
    }
    if (accept_token("$Alt Name:")) {
        stuff_string(medal.alt_name, F_NAME);
    }
    require_token("$Bitmap:");
    stuff_string(medal.bitmap, F_NAME, NAME_LENGTH);

    const bool has_defaults = index < Num_default_medal_places;
    if (accept_token("+Position 640:")) {
        int xy[2];
        read_int_array(xy, 2);
        place.x640 = xy[0];
        place.y640 = xy[1];
    } else if (has_defaults) {
        place.x640 = Default_medal_coords[index][0];
        place.y640 = Default_medal_coords[index][1];
    } else {
        report_parse_problem(0, "No default GR_640 position for medal '%s'!", medal.name);
    }
    if (accept_token("+Position 1024:")) {
        int xy[2];
        read_int_array(xy, 2);
        place.x1024 = xy[0];
        place.y1024 = xy[1];
    } else if (has_defaults) {
        place.x1024 = Default_medal_coords[index][2];
        place.y1024 = Default_medal_coords[index][3];
    } else {
        report_parse_problem(0, "No default GR_1024 position for medal '%s'!", medal.name);
    }
    if (accept_token("+Debriefing Bitmap:")) {
        stuff_string(medal.debrief_bitmap, F_NAME, NAME_LENGTH);
    } else if (has_defaults) {
        std::strcpy(medal.debrief_bitmap, Default_debriefing_bitmaps[index]);
    } else {
        report_parse_problem(0, "No default debriefing bitmap for medal '%s'!", medal.name);
    }

    require_token("$Num mods:");
    read_int_token(&medal.num_versions);

    // Set before the optional line, which can then override it in either direction.
    medal.version_starts_at_one = is_rank;
    if (accept_token("+Version starts at 1:")) {
        read_bool_token(&medal.version_starts_at_one);
    }
    if (accept_token("+Available From Start:")) {
        read_bool_token(&medal.available_from_start);
    }
    // The kill count is what makes a medal a badge: only then are voice and promotion lines
    // accepted. For other medals kills_needed keeps its initial value, which
    // medals_check_badge_order takes to be 0.
    if (accept_token("+Num Kills:")) {
        read_int_token(&medal.kills_needed);
        medals_read_badge(medal);
    }

    // The medal, its place and the count are added together at the very end, so the lists stay in
    // step and an entry broken off by a parse failure is not added.
    Medals.push_back(std::move(medal));
    Medal_display_positions.push_back(place);
    ++Num_medals;
}

// Badges are awarded walking the table in order with a rising threshold, so
// their kill counts must rise too.
void medals_check_badge_order()
{
    int threshold = 0;
    for (const medal_record& medal : Medals) {
        // A kill count of 0 marks a medal that is no badge, so it may stand anywhere between them.
        if (medal.kills_needed == 0) {
            continue;
        }
        // Counts of 10, 0, 50, 25 are reported at 25, which is below 50. Equal counts pass. The
        // first offence ends the check, so a table gets one report at most.
        if (medal.kills_needed < threshold) {
            report_error(LOCATION, "Badges must appear sorted by lowest kill # first in medals.tbl");
            return;
        }
        threshold = medal.kills_needed;
    }
}

} // namespace

void medals_table_read()
{
    // Clearing everything first lets the table be read again without doubling its medals.
    medals_reset_layout();
    Medals.clear();
    Medal_display_positions.clear();
    Num_medals = 0;
    Medal_rank_entry = -1;

    try {
        read_text_file(Medals_filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Medals");
        medals_read_header();
        // Result 1 stands for the second token. The token is only looked at here, which is why the
        // next line still has to consume "$Name:".
        while (require_either_token("#End", "$Name:") == 1) {
            require_token("$Name:");
            medals_read_entry();
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", Medals_filename, e.what());
    }

    // Reached after a parse failure too, in which case the warning may only mean that the file
    // broke off before that entry.
    if (Medal_rank_entry < 0) {
        report_warning(LOCATION, "Could not find the 'Rank' medal!");
        Medal_rank_entry = 0;
    }
    medals_check_badge_order();
    // The network game's player information names ranks from this table.
    multi_pinfo_set_rank_names(
        [](int rank) -> const char* { return rank >= 0 && rank < NUM_RANKS ? Ranks[rank].name : nullptr; });
}

const char* medal_display_name(const medal_record& medal)
{
    // The pointer refers into the record and is good only as long as the record stays in place
    // unchanged.
    return !medal.alt_name.empty() ? medal.alt_name.c_str() : medal.name;
}

int medal_lookup(const char* name)
{
    // Searches by the table's own name; an alternative name, though it is the one displayed, does
    // not find the medal.
    return find_index_by_name(Medals, name, [](const medal_record& medal) { return medal.name; });
}

// ---- The "medals" console command ----

namespace {

// The name of the pilot's rank, "" for a rank outside the table.
const char* medals_rank_name(int rank)
{
    // Gives an empty string and not null, so the result can go straight to a "%s".
    return rank >= 0 && rank < NUM_RANKS ? Ranks[rank].name : "";
}

// Tries the words one after another, and each one that matches ends the command. What is left is
// taken as a medal index or, failing that, answered with the list of medals. Help comes before the
// player check, so it works without a pilot; the rest needs one.
void medals_dcf_medals()
{
    if (console_accept_either_token("help", "--help")) {
        console_printf("Usage: medals all | clear | promote | demote | [index]\n");
        console_printf("       [index] --  index of medal to grant\n");
        console_printf("       with no parameters, displays the available medals\n");
        return;
    }
    if (Player == nullptr) {
        console_printf("Error! Current Player not active or loaded\n");
        return;
    }
    scoring_struct& stats = Player->stats;
    // A record made before the table was read holds fewer counts.
    if (stats.medal_counts.size() < Medals.size()) {
        // Only ever grows the list, with zeros, so counts already earned are kept. The branches
        // below index it up to Num_medals without checks of their own and depend on this.
        stats.medal_counts.resize(Medals.size(), 0);
    }

    if (console_accept_either_token("status", "--status") || console_accept_either_token("?", "--?")) {
        console_printf("You have the following medals:\n");
        for (int i = 0; i < Num_medals; ++i) {
            const int count = stats.medal_counts[static_cast<std::size_t>(i)];
            if (count > 0) {
                console_printf("%d %s\n", count, Medals[static_cast<std::size_t>(i)].name);
            }
        }
        console_printf("%s\n", medals_rank_name(stats.rank));
        return;
    }
    if (console_accept_token("all")) {
        for (int i = 0; i < Num_medals; ++i) {
            // Adds one to what the pilot has, so repeating the command raises the counts again.
            // The "Rank" entry is counted like any other; the pilot's actual rank does not change.
            ++stats.medal_counts[static_cast<std::size_t>(i)];
        }
        console_printf("Granted all medals\n");
        return;
    }
    if (console_accept_token("clear")) {
        for (int i = 0; i < Num_medals; ++i) {
            // Clears the counts alone; the rank is left to "demote".
            stats.medal_counts[static_cast<std::size_t>(i)] = 0;
        }
        console_printf("Cleared all medals\n");
        return;
    }
    if (console_accept_token("promote")) {
        // Stops at the highest rank. The message is printed either way and names the rank the
        // pilot now holds, changed or not; "demote" does the same at rank 0.
        if (stats.rank < RANK_HIGHEST) {
            ++stats.rank;
        }
        console_printf("Promoted to %s\n", medals_rank_name(stats.rank));
        return;
    }
    if (console_accept_token("demote")) {
        if (stats.rank > 0) {
            --stats.rank;
        }
        console_printf("Demoted to %s\n", medals_rank_name(stats.rank));
        return;
    }

    int index = 0;
    if (console_maybe_read_int(index)) {
        // The valid range is 0 to Num_medals - 1, the numbers shown by the list below. With 18
        // medals, 17 is granted and 18 is refused.
        if (index < 0 || index >= Num_medals) {
            console_printf("Medal index %d is out of range\n", index);
            return;
        }
        console_printf("Granted %s\n", Medals[static_cast<std::size_t>(index)].name);
        ++stats.medal_counts[static_cast<std::size_t>(index)];
        return;
    }

    console_printf("The following medals are available:\n");
    for (int i = 0; i < Num_medals; ++i) {
        console_printf("%d: %s\n", i, Medals[static_cast<std::size_t>(i)].name);
    }
}

} // namespace

// At file scope, so the command object is built during static initialization and needs no call
// from the game's startup code.
console_command Medals_dc_medals("medals", "Grant or revoke medals", medals_dcf_medals);
