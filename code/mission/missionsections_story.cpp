// The sections around the flying: the obsolete plot and briefing information
// (read and dropped so that old files load), the mission's movies, the story
// texts of the fiction viewer and the music choices.

#include "mission/missionsections.h"

#include "mission/fictionviewer.h"
#include "mission/missionparse.h"

#include "gamesnd/eventmusic.h"
#include "globalincs/switches.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"

#include <cstring>
#include <string>

namespace {

// A music choice is taken when the music list knows it and, outside the
// editor, its file is there.
bool story_music_usable(int index, int flags)
{
    // With Kest_running set the answer is false whatever the flags are, so mission_read_music then
    // keeps the mission's main choices and passes over the substitutes.
    return index >= 0 && (flags & EMF_VALID) != 0 && !Kest_running;
}

// A missing token, an unknown name or, without Kest_running, a track lacking EMF_VALID leaves the
// score as event_music_reset_choices set it. The index is tested before it is used, since an
// unknown name gives a negative one.
void story_read_debriefing_score(const char* token, int score)
{
    if (!accept_token(token)) {
        return;
    }
    char name[NAME_LENGTH];
    stuff_string(name, F_NAME, NAME_LENGTH);
    const int index = event_music_get_spooled_music_index(name);
    if (index >= 0 && ((Spooled_music[index].flags & EMF_VALID) || Kest_running)) {
        event_music_set_score(score, name);
    }
}

} // namespace

// Both buffers must hold MAX_FILENAME_LEN characters and are emptied first, so a missing entry
// comes back as an empty string. The 640 key has to stand before the 1024 key, as the text is read
// forward only.
void read_background_pair(const char* key_640, const char* key_1024, char* out_640, char* out_1024)
{
    out_640[0] = '\0';
    out_1024[0] = '\0';
    const bool has_640 = accept_token(key_640) != 0;
    if (has_640) {
        stuff_string(out_640, F_NAME, MAX_FILENAME_LEN);
    }
    const bool has_1024 = accept_token(key_1024) != 0;
    if (has_1024) {
        stuff_string(out_1024, F_NAME, MAX_FILENAME_LEN);
    }
    // A lone entry is accepted; it is only logged, and only with Kest_running set.
    if (Kest_running && has_640 != has_1024) {
        log_printf("Mission: found an entry for %s but not a corresponding entry for %s!\n",
            has_640 ? key_640 : key_1024, has_640 ? key_1024 : key_640);
    }
}

// Once the heading is found, every token is required in this order. Each value overwrites the last
// in scratch and none is stored.
void mission_read_plot_info()
{
    if (!accept_token("#Plot Info")) {
        return;
    }
    char scratch[64];
    require_token("$Tour:");
    stuff_string(scratch, F_NAME, NAME_LENGTH);
    require_token("$Pre-Briefing Cutscene:");
    stuff_string(scratch, F_FILESPEC, sizeof(scratch));
    require_token("$Pre-Mission Cutscene:");
    stuff_string(scratch, F_FILESPEC, sizeof(scratch));
    for (const char* token : {"$Next Mission Success:", "$Next Mission Partial:", "$Next Mission Failure:"}) {
        require_token(token);
        stuff_string(scratch, F_NAME, NAME_LENGTH);
    }
}

void mission_read_briefing_info()
{
    if (!accept_token("#Briefing Info")) {
        return;
    }
    // The limit given to each read is PARSE_BUF_SIZE, so the buffer has to be that long; being a
    // string, it keeps this block off the stack.
    std::string scratch(PARSE_BUF_SIZE, '\0');
    const char* const briefs[] = {"$Briefing Voice 1:", "$Briefing Text 1:", "$Briefing Voice 2:",
        "$Briefing Text 2:", "$Briefing Voice 3:", "$Briefing Text 3:", "$Debriefing Voice 1:",
        "$Debriefing Text 1:", "$Debriefing Voice 2:", "$Debriefing Text 2:", "$Debriefing Voice 3:",
        "$Debriefing Text 3:"};
    for (int i = 0; i < 12; ++i) {
        require_token(briefs[i]);
        // Voices stand at even places and texts at odd ones: i = 4 is "$Briefing Voice 3:" and is
        // read as a file name, i = 5 is its text. The table must keep this alternation.
        stuff_string(&scratch[0], i % 2 == 0 ? F_FILESPEC : F_MULTITEXTOLD, PARSE_BUF_SIZE);
    }
}

void mission_read_cutscenes()
{
    The_mission.cutscene_list.clear();
    if (!accept_token("#Cutscenes")) {
        return;
    }
    // A key's position here is stored as cutscene_kind, so "$Briefing Cutscene:" gives 2.
    // Reordering the table changes the kinds, and a key added at the end is not seen until the
    // loop's bound of 6 is raised.
    static const char* const Cutscene_keys[] = {"$Fiction Viewer Cutscene:", "$Command Brief Cutscene:",
        "$Briefing Cutscene:", "$Pre-game Cutscene:", "$Debriefing Cutscene:", "$Campaign End Cutscene:"};
    for (;;) {
        skip_blanks();
        if (check_token("#end")) {
            break;
        }
        int kind = -1;
        for (int i = 0; i < 6; ++i) {
            if (accept_token(Cutscene_keys[i])) {
                kind = i;
                break;
            }
        }
        if (kind < 0) {
            // The section ends early: the next reader meets the text.
            return;
        }
        mission_cutscene scene;
        scene.cutscene_kind = kind;
        stuff_string(scene.movie_file, F_NAME, MAX_FILENAME_LEN);
        scene.formula = accept_token("+formula:") ? sexp_read_formula() : Locked_sexp_true;
        The_mission.cutscene_list.push_back(scene);
    }
    // check_token only looked at the marker, so its four characters are stepped over by hand.
    Mp += 4; // "#end"
}

void mission_read_fiction_viewer()
{
    fiction_viewer_clear();
    if (!accept_token("#Fiction Viewer")) {
        return;
    }
    bool chosen = false;
    while (check_token("$File:")) {
        fiction_viewer_stage stage;
        stage.formula = Locked_sexp_true;
        require_token("$File:");
        stuff_string(stage.story_file, F_FILESPEC, MAX_FILENAME_LEN);
        if (accept_token("$Font:")) {
            stuff_string(stage.font_file, F_FILESPEC, MAX_FILENAME_LEN);
        }
        if (accept_token("$Voice:")) {
            stuff_string(stage.voice_file, F_FILESPEC, MAX_FILENAME_LEN);
        }
        if (accept_token("$UI:")) {
            stuff_string(stage.ui_layout, F_NAME, NAME_LENGTH);
        }
        read_background_pair("$Background 640:", "$Background 1024:", stage.backgrounds[0], stage.backgrounds[1]);
        if (accept_token("$Formula:")) {
            stage.formula = sexp_read_formula();
        }

        // The test waits until all the stage's tokens are consumed, so that after the skip the
        // loop stands at the next "$File:".
        if (stage.story_file[0] == '\0') {
            report_parse_problem(0, "Fiction viewer story filename may not be empty!");
            continue;
        }
        Fiction_viewer_stages.push_back(stage);
        // Evaluated as it is read, before the mission's check, which refuses
        // a call of a number of arguments its operator does not take or an
        // operator standing as an argument: such a formula is not evaluated.
        if (!Kest_running && !chosen && sexp_first_call_not_to_evaluate(stage.formula) == -1) {
            const int result = eval_sexp(stage.formula);
            if (result == SEXP_TRUE || result == SEXP_KNOWN_TRUE) {
                Fiction_viewer_active_stage = static_cast<int>(Fiction_viewer_stages.size()) - 1;
                fiction_viewer_load_stage(Fiction_viewer_active_stage);
                chosen = true;
            }
        }
    }
}

// The names are gathered first and the choice between main and substitute is made at the end,
// because the combined form may still replace both substitutes.
void mission_read_music()
{
    event_music_reset_choices();
    if (!accept_token("#Music")) {
        return;
    }
    require_token("$Event Music:");
    stuff_string(The_mission.soundtrack_name, F_NAME, NAME_LENGTH);
    if (accept_token("$Substitute Event Music:")) {
        stuff_string(The_mission.substitute_soundtrack, F_NAME, NAME_LENGTH);
    }
    require_token("$Briefing Music:");
    stuff_string(The_mission.briefing_music, F_NAME, NAME_LENGTH);
    if (accept_token("$Substitute Briefing Music:")) {
        stuff_string(The_mission.substitute_briefing_music, F_NAME, NAME_LENGTH);
    }

    story_read_debriefing_score("$Debriefing Success Music:", SCORE_DEBRIEFING_SUCCESS);
    story_read_debriefing_score("$Debriefing Average Music:", SCORE_DEBRIEFING_AVERAGE);
    story_read_debriefing_score("$Debriefing Fail Music:", SCORE_DEBRIEFING_FAILURE);

    if (accept_token("$Fiction Viewer Music:")) {
        char name[NAME_LENGTH];
        stuff_string(name, F_NAME, NAME_LENGTH);
        // Unlike the debriefing scores, this name is passed on without a lookup here.
        event_music_set_score(SCORE_FICTION_VIEWER, name);
    }

    // The older combined form: "soundtrack, briefing music".
    if (accept_token("$Substitute Music:")) {
        stuff_string(The_mission.substitute_soundtrack, F_NAME, NAME_LENGTH, ",");
        // The first read stops at the comma and this steps over it, so "Alpha, Beta" gives Alpha
        // as soundtrack and Beta as briefing music.
        ++Mp;
        stuff_string(The_mission.substitute_briefing_music, F_NAME, NAME_LENGTH);
    }

    const int substitute = event_music_get_soundtrack_index(The_mission.substitute_soundtrack);
    // The index must be tested in this expression as well: the flags argument reads
    // Soundtracks[substitute] before story_music_usable can check it.
    const bool use_substitute = substitute >= 0 &&
                                story_music_usable(substitute, Soundtracks[substitute].flags);
    event_music_set_soundtrack(use_substitute ? The_mission.substitute_soundtrack : The_mission.soundtrack_name);

    const int substitute_score = event_music_get_spooled_music_index(The_mission.substitute_briefing_music);
    const bool use_substitute_score =
        substitute_score >= 0 &&
        story_music_usable(substitute_score, Spooled_music[substitute_score].flags);
    event_music_set_score(SCORE_BRIEFING,
        use_substitute_score ? The_mission.substitute_briefing_music : The_mission.briefing_music);
}
