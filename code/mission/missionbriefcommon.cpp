/*
 * Empties the shared briefing, debriefing and command briefing records, builds the icon colours,
 * checks text colour tags and reads the icon table. brief_init makes the colours and then runs the
 * two plain resets, and each reset walks the global per-team arrays in place. Kest_running decides
 * whether a stage keeps full-size icon and line arrays or gives their storage back.
 * brief_icons_read needs Species_info filled first, because it writes the icon indices into each
 * species' record.
 */
#include "mission/missionbriefcommon.h"

#include "mission/missionparse.h"

#include "alphacolors/alphacolors.h"
#include "cfile/cfile.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "iff_defs/iff_defs.h"
#include "options/OptionBuilder.h"
#include "parse/parselo.h"
#include "species_defs/species_defs.h"

#include <cstring>
#include <string>

gr_color Brief_color_friendly;
gr_color Brief_color_hostile;
gr_color Brief_color_neutral;

std::vector<brief_icon_info> Briefing_icons;

int Brief_next_icon_id = 1;
debriefing* Current_debriefing = nullptr;
bool Briefing_voice_enabled = true;

namespace {

// The colour table's tags point at these records from its start, whether or
// not the colours were made yet.
struct brief_colors_hookup {
    brief_colors_hookup()
    {
        alpha_colors_set_briefing_colors(&Brief_color_friendly, &Brief_color_hostile, &Brief_color_neutral);
    }
};

// Defined after the three colours, since objects of one file are constructed in order of
// definition. The constructor does all the work; the object is not read afterwards.
const brief_colors_hookup Brief_colors_hookup;

const auto Briefing_voice_option = options::OptionSpec<bool>("Audio.BriefingVoice", "Briefing voice",
    "Enable or disable voice playback in the briefing.")
                                       .category("Audio")
                                       .default_value(true)
                                       .bind_variable(&Briefing_voice_enabled)
                                       .finish();

// False until the first cmd_brief_reset, which therefore skips the clearing of stage texts.
bool Cmd_brief_reset_before = false;

// The character code as UTF-8.
std::string brief_utf8_of(int code)
{
    // For example, 0xE9 takes the two-byte case: 0xE9 >> 6 is 3, giving 0xC3, and the low six
    // bits, 0x29, give 0xA9.
    std::string out;
    const auto c = static_cast<unsigned int>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void brief_stage_arrays_for_editor(brief_stage& stage)
{
    // Assigning replaces every element with a default one, so old icons and lines vanish while
    // both arrays keep their fixed size.
    stage.icons.assign(MAX_STAGE_ICONS, brief_icon());
    stage.lines.assign(MAX_BRIEF_STAGE_LINES, brief_line());
}

void brief_stage_arrays_release(brief_stage& stage)
{
    // Swapping with an empty temporary frees the memory at once; clear() would keep the capacity.
    std::vector<brief_icon>().swap(stage.icons);
    std::vector<brief_line>().swap(stage.lines);
}

// A HUD animation named and not loaded (the HUD module sits above this one).
void brief_hud_anim_name(hud_anim* anim, const char* filename)
{
    *anim = hud_anim();
    string_copy_cut(anim->filename, filename);
}

// The animation, fade and highlight names of one icons.tbl entry.
void brief_icon_read_entry()
{
    // Built locally and appended only after all three names are read, so a parse exception midway
    // leaves no half-filled set in Briefing_icons.
    brief_icon_info icon;
    char name[MAX_FILENAME_LEN];
    require_token("$Name:");
    stuff_string(name, F_NAME, MAX_FILENAME_LEN);
    generic_animation_init(&icon.regular, name);
    require_token("$Name:");
    stuff_string(name, F_NAME, MAX_FILENAME_LEN);
    brief_hud_anim_name(&icon.fade, name);
    require_token("$Name:");
    stuff_string(name, F_NAME, MAX_FILENAME_LEN);
    brief_hud_anim_name(&icon.highlight, name);
    Briefing_icons.push_back(std::move(icon));
}

} // namespace

void brief_init_colors(int iff_dim_brightness)
{
    gr_color_init_alpha(&Brief_color_friendly, 50, 100, 50, 255, 1);
    gr_color_init_alpha(&Brief_color_hostile, 140, 20, 20, 255, 1);
    // Brightness 0 gives alpha 240, 4 gives 176 and 15 gives 0. The clamp matters for steps
    // outside that range: -1 would give 256 and becomes 255.
    int neutral_alpha = (15 - iff_dim_brightness) * 16;
    neutral_alpha = neutral_alpha < 0 ? 0 : (neutral_alpha > 255 ? 255 : neutral_alpha);
    gr_color_init_alpha(&Brief_color_neutral, 255, 0, 0, neutral_alpha, 1);
}

void brief_init()
{
    brief_init_colors(Iff_dim_brightness);
    brief_reset();
    debrief_reset();
    for (briefing& brief : Briefings) {
        for (brief_stage& stage : brief.stages) {
            stage.text.clear();
            stage.num_icons = 0;
            stage.num_lines = 0;
            if (Kest_running) {
                brief_stage_arrays_for_editor(stage);
            } else {
                brief_stage_arrays_release(stage);
            }
        }
    }
    for (debriefing& debrief : Debriefings) {
        for (debrief_stage& stage : debrief.stages) {
            stage.text.clear();
            stage.recommendation_text.clear();
        }
    }
}

void brief_reset()
{
    for (briefing& brief : Briefings) {
        // All stage slots are walked, not just the used ones. Voice, camera, flags and formula
        // keep their values here.
        brief.num_stages = 0;
        for (brief_stage& stage : brief.stages) {
            stage.text.clear();
            stage.num_icons = 0;
            stage.num_lines = 0;
            if (Kest_running) {
                // Zeroed in place; the first icon reads as holding nothing.
                brief_stage_arrays_for_editor(stage);
                stage.icons[0].ship_class = -1;
                stage.icons[0].modelnum = -1;
                stage.icons[0].bitmap_id = -1;
                stage.icons[0].model_instance_num = -1;
            } else {
                brief_stage_arrays_release(stage);
            }
        }
    }
}

void brief_reset_all()
{
    brief_reset();
    // Kept out of brief_reset, so that a plain reset lets the icon ids go on counting.
    Brief_next_icon_id = 1;
}

void debrief_reset()
{
    for (debriefing& debrief : Debriefings) {
        debrief.num_stages = 0;
        for (debrief_stage& stage : debrief.stages) {
            stage.text.clear();
            stage.recommendation_text.clear();
        }
    }
}

void debrief_reset_all()
{
    debrief_reset();
    Current_debriefing = nullptr;
}

void cmd_brief_reset()
{
    // The texts must go before num_stages is zeroed below, because that count bounds this loop.
    if (Cmd_brief_reset_before) {
        for (cmd_brief& brief : Command_briefings) {
            for (int i = 0; i < brief.num_stages && i < CMD_BRIEF_STAGES_MAX; ++i) {
                brief.stage[i].text.clear();
            }
        }
    }
    Cmd_brief_reset_before = true;
    for (cmd_brief& brief : Command_briefings) {
        brief.num_stages = 0;
    }
}

bool brief_color_tag_valid(int tag)
{
    // The range is tested before the cast to char. Otherwise a code such as 358 could be narrowed
    // to 102, the tag 'f', and pass as known.
    if (tag >= 0 && tag < 128 && Tagged_Colors.find(static_cast<char>(tag)) != Tagged_Colors.end()) {
        return true;
    }
    if (tag < 128) {
        report_warning(LOCATION, "Invalid text color tag '$%c' used in mission: '%s'.\n", static_cast<char>(tag),
            Game_current_mission_filename);
    } else {
        // Codes from 128 up do not fit a single plain character, so they are printed as UTF-8
        // text.
        report_warning(LOCATION, "Invalid text color tag '$%s' used in mission: '%s'.\n", brief_utf8_of(tag).c_str(),
            Game_current_mission_filename);
    }
    return false;
}

void brief_icons_read()
{
    Assertion(!Species_info.empty(), "!Species_info.empty()");
    // With 3 species and 35 icon types the limit is 105 sets. It also keeps per_type below from
    // exceeding the number of species.
    const std::size_t limit = static_cast<std::size_t>(MAX_BRIEF_ICONS) * Species_info.size();
    try {
        read_text_file("icons.tbl", CF_TYPE_TABLES);
        reset_parse_position();
        require_token("#Start");
        // Cleared only once "#Start" is found, so a failure before that leaves the earlier sets in
        // place.
        Briefing_icons.clear();
        while (require_either_token("#End", "$Name:") == 1) {
            if (Briefing_icons.size() >= limit) {
                report_warning(LOCATION, "Too many icons in icons.tbl; only the first %zu will be used", limit);
                skip_to_line_starting_with("#End");
                break;
            }
            brief_icon_read_entry();
        }
        require_token("#End");
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", "icons.tbl", e.what());
        // The species keep their previous indices here, although Briefing_icons may already hold
        // the entries read before the failure.
        return;
    }

    // Sets are grouped by type, one per species within each group. With 70 sets there are 2 per
    // type, so type 3 of species 1 is set 3 * 2 + 1 = 7, and a third species gets -1 throughout.
    const std::size_t per_type = Briefing_icons.size() / MAX_BRIEF_ICONS;
    for (std::size_t s = 0; s < Species_info.size(); ++s) {
        for (int type = 0; type < MAX_BRIEF_ICONS; ++type) {
            Species_info[s].brief_icon_index[type] =
                s < per_type ? static_cast<int>(static_cast<std::size_t>(type) * per_type + s) : -1;
        }
    }
    if (per_type < Species_info.size()) {
        std::string missing = "The following species are missing icon info in icons.tbl:\n";
        for (std::size_t s = per_type; s < Species_info.size(); ++s) {
            missing += Species_info[s].species_name;
            missing += '\n';
        }
        report_error(LOCATION, "%s", missing.c_str());
    }
}
