// The command briefings, briefings and debriefings of each team.

#include "mission/missionsections.h"

#include "mission/missionbriefcommon.h"
#include "mission/missionparse.h"

#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "parse/string_utils.h"
#include "ship/ship.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A count the file gives that the fixed records cannot hold ends the load.
void brief_check_limit(int count, int limit, const char* what)
{
    // A count equal to the limit passes, since the last slot is limit - 1. Callers use this in two
    // ways: once on the number the file declares, and once on n + 1 just before they fill slot n.
    // The second keeps the index in range even when the file holds more blocks than it declared.
    if (count > limit) {
        report_error(LOCATION, "Too many %s in the mission file: at most %d are allowed.", what, limit);
        throw parse::ParseException(std::string("Too many ") + what);
    }
}

// Compares without regard to ASCII case. An unknown team costs a warning, not the load, so
// icon.team can be -1 afterwards.
int brief_team_by_name(const char* name)
{
    for (int i = 0; i < Num_iffs; ++i) {
        if (stricmp_ascii(Iff_teams[i].iff_name, name) == 0) {
            return i;
        }
    }
    report_warning(LOCATION, "Unable to find [%s] in %s list.\n", name, "team name");
    return -1;
}

// The result is an index into Ship_class_name_table, not into Ship_info. The table is searched for
// the name as written, then for the name of the class ship_info_lookup finds. Null table entries
// are skipped, and -1 comes back without a warning.
int brief_ship_class_by_name(const char* name)
{
    for (std::size_t i = 0; i < Ship_class_name_table.size(); ++i) {
        if (Ship_class_name_table[i] != nullptr && stricmp_ascii(Ship_class_name_table[i], name) == 0) {
            return static_cast<int>(i);
        }
    }
    // Legacy names map to a class whose own name is then looked up.
    const int looked_up = ship_info_lookup(name);
    if (looked_up < 0) {
        return -1;
    }
    for (std::size_t i = 0; i < Ship_class_name_table.size(); ++i) {
        if (Ship_class_name_table[i] != nullptr &&
            stricmp_ascii(Ship_class_name_table[i], Ship_info[static_cast<std::size_t>(looked_up)].name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the fields between $start_icon and $end_icon, which brief_read_stage consumes. The order
// of the tokens is fixed. The stage number serves only to search earlier stages for the same
// label.
void brief_read_icon(briefing& brief, int stage_num, brief_icon& icon)
{
    require_token("$type:");
    read_int_token(&icon.type);

    require_token("$team:");
    char text[MAX_ICON_TEXT_LEN];
    stuff_string(text, F_NAME, NAME_LENGTH);
    icon.team = brief_team_by_name(text);

    require_token("$class:");
    stuff_string(text, F_NAME, NAME_LENGTH);
    icon.ship_class = brief_ship_class_by_name(text);

    icon.modelnum = -1;
    icon.bitmap_id = -1;
    require_token("$pos:");
    read_vector3(&icon.pos);

    // The label is optional but is compared below in either case, so it has to be an empty string
    // when the token is absent.
    std::memset(icon.label, 0, sizeof(icon.label));
    if (accept_token("$label:")) {
        mission_read_free_text(icon.label, F_NAME, MAX_ICON_TEXT_LEN);
    }

    // An id given by the file moves the counter past it, so that numbers handed out later don't
    // repeat it. With the counter at 1, "+id: 7" makes it 8, and the next new icon gets 8.
    if (accept_token("+id:")) {
        read_int_token(&icon.id);
        if (Brief_next_icon_id <= icon.id) {
            Brief_next_icon_id = icon.id + 1;
        }
    } else {
        // The same label in an earlier stage is the same object.
        icon.id = -1;
        // The search doesn't stop at a match, so the latest earlier stage with the label decides.
        // Both bounds are needed because num_icons is the declared number and may differ from the
        // length of the list. Icons of the current stage are not compared.
        for (int s = 0; s < stage_num; ++s) {
            const brief_stage& earlier = brief.stages[s];
            for (int i = 0; i < earlier.num_icons && static_cast<std::size_t>(i) < earlier.icons.size(); ++i) {
                if (stricmp_ascii(earlier.icons[static_cast<std::size_t>(i)].label, icon.label) == 0) {
                    icon.id = earlier.icons[static_cast<std::size_t>(i)].id;
                }
            }
        }
        // Still negative when no earlier icon supplied an id, so the icon counts as a new object
        // and takes the next free number.
        if (icon.id < 0) {
            icon.id = Brief_next_icon_id++;
        }
    }

    // Flags are built from zero, and only a value above 0 sets a bit. $hlight: must be present,
    // while the other two may be left out, which leaves their bits clear.
    icon.flags = 0;
    int value = 0;
    require_token("$hlight:");
    read_int_token(&value);
    if (value > 0) {
        icon.flags |= BI_HIGHLIGHT;
    }
    if (accept_token("$mirror:")) {
        read_int_token(&value);
        if (value > 0) {
            icon.flags |= BI_MIRROR_ICON;
        }
    }
    if (accept_token("$use wing icon:")) {
        read_int_token(&value);
        if (value > 0) {
            icon.flags |= BI_USE_WING_ICON;
        }
    }

    // The icon's own text is no longer shown.
    require_token("$multi_text");
    // The text has to be read all the same, to bring the parse position to the $end_icon that the
    // caller requires next.
    std::string dropped;
    stuff_string(dropped, F_MULTITEXT);
}

// The caller has checked that stage_num is below MAX_BRIEF_STAGES. In the game the line and icon
// lists are sized here from the file's counts; in the editor they already exist and are filled in
// place.
void brief_read_stage(briefing& brief, int stage_num)
{
    brief_stage& bs = brief.stages[stage_num];
    require_token("$multi_text");
    mission_read_free_text(bs.text, F_MULTITEXT);
    require_token("$voice:");
    stuff_string(bs.voice, F_FILESPEC, MAX_FILENAME_LEN);
    require_token("$camera_pos:");
    read_vector3(&bs.camera_pos);
    require_token("$camera_orient:");
    read_matrix3(&bs.camera_orient);
    require_token("$camera_time:");
    read_int_token(&bs.camera_time);

    bs.num_lines = 0;
    if (accept_token("$num_lines:")) {
        read_int_token(&bs.num_lines);
    }
    // A negative count must become 0 before the cast to size_t below, where -1 would turn into the
    // largest size there is.
    if (bs.num_lines < 0) {
        bs.num_lines = 0;
    }
    if (Kest_running) {
        // The editor's line array is preallocated.
        brief_check_limit(bs.num_lines, MAX_BRIEF_STAGE_LINES, "briefing stage lines");
    } else {
        bs.lines.assign(static_cast<std::size_t>(bs.num_lines), brief_line());
    }
    // Exactly num_lines pairs must follow. They stand before the icons in the file, so the numbers
    // are stored as read.
    for (int i = 0; i < bs.num_lines; ++i) {
        require_token("$line_start:");
        read_int_token(&bs.lines[static_cast<std::size_t>(i)].start_icon);
        require_token("$line_end:");
        read_int_token(&bs.lines[static_cast<std::size_t>(i)].end_icon);
    }

    require_token("$num_icons:");
    read_int_token(&bs.num_icons);
    if (bs.num_icons < 0) {
        bs.num_icons = 0;
    }
    brief_check_limit(bs.num_icons, MAX_STAGE_ICONS, "briefing stage icons");
    if (!Kest_running) {
        bs.icons.assign(static_cast<std::size_t>(bs.num_icons), brief_icon());
    }

    bs.flags = 0;
    if (accept_token("$flags:")) {
        read_int_token(&bs.flags);
    }
    // The formula is optional; a stage without one shares the Locked_sexp_true node instead of
    // getting a node of its own.
    bs.formula = accept_token("$formula:") ? sexp_read_formula() : Locked_sexp_true;

    int icon_num = 0;
    // A result of 1 means that the second token is next. It is only looked at, not consumed, which
    // is why $start_icon is required again inside the loop and $end_stage after it.
    while (require_either_token("$end_stage", "$start_icon") == 1) {
        require_token("$start_icon");
        brief_check_limit(icon_num + 1, MAX_STAGE_ICONS, "briefing stage icons");
        if (icon_num >= bs.num_icons) {
            report_parse_problem(1,
                "$num_icons did not match the number of specified icons! %d icons were specified but there is at "
                "least one more.",
                bs.num_icons);
        }
        // Grows the list when the file holds more icons than declared: with "$num_icons: 2", a
        // third block needs a length of 3. This must come before the reference to the element is
        // taken, as a resize can move the elements.
        if (bs.icons.size() <= static_cast<std::size_t>(icon_num)) {
            bs.icons.resize(static_cast<std::size_t>(icon_num) + 1);
        }
        brief_read_icon(brief, stage_num, bs.icons[static_cast<std::size_t>(icon_num)]);
        require_token("$end_icon");
        ++icon_num;
    }
    // Catches a difference in either direction. num_icons keeps the declared number and is not
    // corrected to what was read.
    if (icon_num != bs.num_icons) {
        report_parse_problem(1,
            "$num_icons did not match the number of specified icons! %d icons were specified but only %d were "
            "parsed.",
            bs.num_icons, icon_num);
    }
    require_token("$end_stage");
}

// Reads one team's briefing from $start_briefing to $end_briefing. The background pairs come
// first, in this order, then the declared stage count, then the stages themselves.
void brief_read_one(briefing& brief)
{
    require_token("$start_briefing");
    read_background_pair("$briefing_background_640:", "$briefing_background_1024:", brief.background[0],
        brief.background[1]);
    read_background_pair("$ship_select_background_640:", "$ship_select_background_1024:",
        brief.ship_select_background[0], brief.ship_select_background[1]);
    read_background_pair("$weapon_select_background_640:", "$weapon_select_background_1024:",
        brief.weapon_select_background[0], brief.weapon_select_background[1]);

    require_token("$num_stages:");
    read_int_token(&brief.num_stages);
    if (brief.num_stages < 0) {
        brief.num_stages = 0;
    }
    brief_check_limit(brief.num_stages, MAX_BRIEF_STAGES, "briefing stages");

    int stage_num = 0;
    while (require_either_token("$end_briefing", "$start_stage") == 1) {
        require_token("$start_stage");
        // The declared count passed its check above, but the blocks that follow may outnumber it,
        // so each one is checked again before its stage record is used.
        brief_check_limit(stage_num + 1, MAX_BRIEF_STAGES, "briefing stages");
        if (stage_num >= brief.num_stages) {
            report_parse_problem(1,
                "$num_stages did not match the number of specified stages! %d stages were specified but there is "
                "at least one more.",
                brief.num_stages);
        }
        brief_read_stage(brief, stage_num);
        ++stage_num;
    }
    if (stage_num != brief.num_stages) {
        report_parse_problem(1,
            "$num_stages did not match the number of specified icons! %d stages were specified but only %d were "
            "parsed.",
            brief.num_stages, stage_num);
    }
    require_token("$end_briefing");
}

} // namespace

// The section is optional for the mission as a whole, but not for single teams. If #Briefing is
// next, all command briefings stay as the reset left them; otherwise each team up to Num_teams
// must have its own section, in team order.
void mission_read_command_briefings()
{
    cmd_brief_reset();
    if (require_either_token("#Command Briefing", "#Briefing") == 1) {
        return;
    }
    for (int team = 0; team < Num_teams; ++team) {
        cmd_brief& brief = Command_briefings[team];
        require_token("#Command Briefing");
        read_background_pair("$Background 640:", "$Background 1024:", brief.background[0], brief.background[1]);
        int stage = 0;
        // No count is declared here: the stages are counted as their text tokens appear, and the
        // total is stored after the last one.
        while (accept_token("$Stage Text:")) {
            brief_check_limit(stage + 1, CMD_BRIEF_STAGES_MAX, "command briefing stages");
            cmd_brief_stage& cs = brief.stage[stage];
            mission_read_free_text(cs.text, F_MULTITEXT);
            require_token("$Ani Filename:");
            stuff_string(cs.ani_filename, F_FILESPEC, MAX_FILENAME_LEN);
            // The wave file is optional, so its name is emptied first and stays empty when the
            // token is absent.
            cs.wave_filename[0] = '\0';
            if (accept_token("+Wave Filename:")) {
                stuff_string(cs.wave_filename, F_FILESPEC, MAX_FILENAME_LEN);
            }
            ++stage;
        }
        brief.num_stages = stage;
    }
}

void mission_read_briefings()
{
    brief_reset();
    // Set once for all teams, so new ids run on from one briefing to the next: if the first team's
    // icons used 1 to 4, the second team's start at 5. Labels are matched within one briefing
    // only.
    Brief_next_icon_id = 1;
    int count = 0;
    while (count < Num_teams && accept_token("#Briefing")) {
        brief_read_one(Briefings[count]);
        ++count;
    }
    // The loop also ends early when no further #Briefing follows. Every team needs one, so a
    // shortage ends the load.
    if (count < Num_teams) {
        report_error(LOCATION, "Not enough briefings in mission file.  There are %d teams and only %d briefings.",
            Num_teams, count);
        throw parse::ParseException("Not enough briefings");
    }
}

void mission_read_debriefings()
{
    debrief_reset();
    // Cleared together with the records, so that no pointer from an earlier load remains.
    Current_debriefing = nullptr;
    int count = 0;
    while (count < Num_teams && accept_token("#Debriefing_info")) {
        debriefing& db = Debriefings[count];
        read_background_pair("$Background 640:", "$Background 1024:", db.background[0], db.background[1]);
        require_token("$Num stages:");
        read_int_token(&db.num_stages);
        if (db.num_stages < 0) {
            db.num_stages = 0;
        }
        brief_check_limit(db.num_stages, MAX_DEBRIEF_STAGES, "debriefing stages");
        int stage_num = 0;
        // Debriefings have no closing token. The "#" of whatever section heading comes next ends
        // the stages, be it another team's #Debriefing_info or a different section.
        while (require_either_token("#", "$Formula") == 1) {
            brief_check_limit(stage_num + 1, MAX_DEBRIEF_STAGES, "debriefing stages");
            debrief_stage& ds = db.stages[stage_num];
            require_token("$Formula:");
            ds.formula = sexp_read_formula();
            require_token("$multi text");
            mission_read_free_text(ds.text, F_MULTITEXT);
            require_token("$Voice:");
            stuff_string(ds.voice, F_FILESPEC, MAX_FILENAME_LEN);
            require_token("$Recommendation text:");
            mission_read_free_text(ds.recommendation_text, F_MULTITEXT);
            ++stage_num;
        }
        // As with briefing stages, the declared number stays in num_stages and a difference is
        // only reported here.
        if (stage_num != db.num_stages) {
            report_parse_problem(1,
                "$num_stages did not match the number of specified icons! %d stages were specified but only %d were "
                "parsed.",
                db.num_stages, stage_num);
        }
        ++count;
    }
    if (count < Num_teams) {
        report_error(LOCATION,
            "Not enough debriefings for mission.  There are %d teams and only %d debriefings;\n", Num_teams,
            count);
        throw parse::ParseException("Not enough debriefings");
    }
}
