// The mission writer's sections, in file order from "#Mission Info" to
// "#Music", but for "#Objects" and "#Wings" (missionsave_objects.cpp). Each
// returns the writer's error code and leaves no version marker behind.
#include "mission/missionsave.h"

#include "mission/EditorViewport.h"
#include "mission/missionsave_p.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "gamesnd/eventmusic.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "mission/util.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "sound/ds.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace mvo {
namespace kest {

// The range test comes before the table read, so a team of -1 or one equal to Num_iffs gives an
// empty string. The result is a table entry or a literal, so the caller must not free it.
const char* save_team_name(int team)
{
    return team >= 0 && team < Num_iffs ? Iff_teams[team].iff_name : "";
}

// The size is cast to int so that the comparison stays signed: -1 fails the first test, where an
// unsigned comparison would see a huge index. saveBriefings raises a negative icon class to 0
// before it asks for the name here.
const char* save_ship_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<std::size_t>(index)].name
                                                                     : "";
}

// Same range rule as for ship classes. savePlayers depends on it for pool entries, whose class
// number is passed on without a check of its own.
const char* save_weapon_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Weapon_info.size())
               ? Weapon_info[static_cast<std::size_t>(index)].name
               : "";
}

// Builds the text that setSubject is given: "ship" and "Alpha 1" become the ship "Alpha 1", with
// the name in quotation marks. Both pointers must be non-null, since std::string cannot be built
// from or extended by a null pointer. Marks inside the name are not escaped.
std::string save_named(const char* kind, const char* name)
{
    return std::string("the ") + kind + " \"" + name + "\"";
}

namespace
{

// Sorts the variables by name. Ships name the variables their alternate
// classes come from by position, so those positions move with the variables.
void sort_variables_keeping_alternate_classes()
{
    // The names are copied by position before the sort, because afterwards the old name is the one
    // link between an alternate class and its variable. With "b" at 0 and "a" at 1, a class that
    // holds 0 looks up "b" here; the sort moves "b" to 1, and the class then gets 1.
    std::vector<std::string> names(MAX_SEXP_VARIABLES);
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        names[static_cast<std::size_t>(i)] = Sexp_variables[i].variable_name;
    }
    sexp_sort_variables();
    for (ship& shipp : Ships) {
        for (alt_class& alternate : shipp.alternate_classes) {
            // An index outside the table is left as it is, since it has no saved name to follow
            // and would read past the vector.
            if (alternate.variable_index >= 0 && alternate.variable_index < MAX_SEXP_VARIABLES) {
                alternate.variable_index =
                    get_index_sexp_variable_name(names[static_cast<std::size_t>(alternate.variable_index)].c_str());
            }
        }
    }
}

// Trailing blanks, tabs and line breaks, then leading ones, removed in place.
void save_trim(char* text)
{
    // Cutting the tail first also settles text made of blanks alone: length falls to 0, text[0]
    // becomes the terminator and the second loop stops at once. Two blanks, "hi" and one more
    // blank start at length 5 and are cut to 4.
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\n' ||
                             text[length - 1] == '\r')) {
        text[--length] = '\0';
    }
    std::size_t start = 0;
    while (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r') {
        ++start;
    }
    if (start > 0) {
        // Source and target overlap, hence memmove, and the extra byte brings the terminator
        // along. With length 4 and start 2, three bytes move: the two letters of "hi" and the
        // terminator.
        std::memmove(text, text + start, length - start + 1);
    }
}

bool save_floats_equal_exactly(const matrix& a, const matrix& b)
{
    // Compares the bytes of the nine floats, not their values: 0.0f and -0.0f count as different,
    // so the smallest change from the identity matrix is enough for saveSkybox to write the
    // orientation.
    return std::memcmp(a.a1d, b.a1d, sizeof(a.a1d)) == 0;
}

} // namespace

// ---- #Mission Info ----

int MissionWriter::saveMissionInfo()
{
    // The parts run in the order in which their lines stand in the file. None of them returns a
    // result; a refused value shows up in m_error, which is read once at the end, so a refusal in
    // one part does not stop the parts after it.
    saveMissionHeader();
    saveMissionFlags();
    saveMissionPlayValues();
    saveViewerAndSquadron();
    if (!retail()) {
        saveSpecialWingNamesAndLoadScreens();
    }
    saveSkybox();
    saveAiProfile();
    saveSoundEnvironment();
    return m_error;
}

// Version, name, author, dates, notes and description.
void MissionWriter::saveMissionHeader()
{
    // A subject stays in force for the writes after it until the next setSubject, so it has to be
    // set before the value it describes. The second argument is the editor that goes with the
    // value, or null where none does.
    setSubject("the mission", MissionSpecs);
    placeRequired("#Mission Info", 0);
    placeRequired("$Version:", 2);
    write(" %.2f", 0.10);
    placeRequired("$Name:", 1);
    writeFreeText(" ", The_mission.name);
    placeRequired("$Author:", 1);
    writeLine(The_mission.designer);
    placeRequired("$Created:", 1);
    // The two dates get a subject of their own with no editor, so the mission's subject has to be
    // put back before the notes and the description are written.
    setSubject("the mission's creation date", nullptr);
    writeFileName(The_mission.created_on, "date");
    placeRequired("$Modified:", 1);
    writeFileName(The_mission.modified_on, "date");
    setSubject("the mission", MissionSpecs);
    placeRequired("$Notes:", 1);
    // The notes may run over several lines, and the end token is what closes them in the file;
    // that is why fileText is given the token together with the text.
    write("\n%s", fileText(The_mission.designer_notes, "$End Notes:").c_str());
    placeTextEnd("$End Notes:", 0, true);
    placeRequired("$Mission Desc:", 2);
    writeFreeText("\n", The_mission.description, "$end_multi_text");
    write("\n");
    placeTextEnd("$end_multi_text", 0);
}

// Game type and mission flags, the nebula and fog values and the contrail
// threshold.
void MissionWriter::saveMissionFlags()
{
    placeOptional("+Game Type Flags:", 1, "\n+Game Type Flags:");
    writeInt(The_mission.game_type);
    placeOptional("+Flags:", 1, "\n+Flags:");
    // The flags go out as one decimal number. The cast makes the argument match the format
    // whatever 64-bit type to_u64 returns.
    write(" %llu", static_cast<unsigned long long>(The_mission.flags.to_u64()));

    if (The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        // The range as the reader took it: -1 when the file gave none.
        write("\n+NebAwacs:");
        writeFloat(Neb2_awacs, " %f\n", "+NebAwacs:");
        write("\n+Storm:");
        setSubject("the mission's nebula storm", nullptr);
        // An empty storm name is written as the word none, so the line still carries a value.
        writeFileName(Neb2_storm_name[0] != '\0' ? Neb2_storm_name : "none", "storm name");
        write("\n");
    }
    if (!retail()) {
        write("\n+Fog Near Mult:");
        writeFloat(Neb2_fog_near_mult, " %f\n", "+Fog Near Mult:");
        write("\n+Fog Far Mult:");
        writeFloat(Neb2_fog_far_mult, " %f\n", "+Fog Far Mult:");
        // A threshold of 45 is left out of the file, so 45 writes nothing and 46 writes the line.
        if (The_mission.contrail_min_speed != 45) {
            write("\n$Contrail Speed Threshold: %d\n", The_mission.contrail_min_speed);
        }
    }
}

// Players and respawns of a multiplayer mission, the retail red-alert and
// scramble values, support, all teams attacking and the player entry delay.
void MissionWriter::saveMissionPlayValues()
{
    setSubject("the mission", MissionSpecs);
    // Tests one bit of the game type, so a mission with further game type bits set still counts as
    // multiplayer.
    const bool multi = (The_mission.game_type & MISSION_TYPE_MULTI) != 0;
    // Each token takes the line breaks a fresh one has, found in the loaded
    // text or not, so that a save of the saved copy lays them out as the save
    // did.
    if (multi) {
        placeOptional("+Num Players:", 1, "\n+Num Players:");
        writeInt(The_mission.player_count);
        placeOptional("+Num Respawns:", 1, "\n+Num Respawns:");
        writeInt(static_cast<int>(The_mission.max_respawns));
        if (!retail()) {
            // The marker stands in front of the token on its line, as the argument of
            // dropVersionedLine below shows. It is needed just while the token is placed; the
            // number follows on the same line, after the marker has been popped.
            pushVersionMarker(";;MVO 3.6.11;;");
            placeOptional("+Max Respawn Time:", 1, "\n+Max Respawn Time:", true);
            popVersionMarker();
            writeInt(The_mission.respawn_delay_limit);
        } else {
            // The retail format gets no respawn time, so a line for it in the loaded text has to
            // go, marker and token together. The other versioned values follow the same pattern:
            // placed when they apply, dropped when they do not.
            dropVersionedLine(";;MVO 3.6.11;; +Max Respawn Time:");
        }
    }
    if (retail()) {
        placeOptional("+Red Alert:", 1, "\n+Red Alert:");
        // In the retail format these two mission flags are also spelled out as lines of their own,
        // 1 or 0, besides the flags number that saveMissionFlags writes.
        writeInt(The_mission.flags[Mission::Spec_Flags::Red_alert_mission] ? 1 : 0);
        placeOptional("+Scramble:", 1, "\n+Scramble:");
        writeInt(The_mission.flags[Mission::Spec_Flags::Scramble_mission] ? 1 : 0);
    }

    placeOptional("+Disallow Support:", 1, "\n+Disallow Support:");
    // The line says whether support is disallowed, the reverse of the stored limit: a limit of 0
    // writes 1, while any other limit, a negative one too, writes 0.
    writeInt(The_mission.support_ships.support_ship_limit == 0 ? 1 : 0);
    if (!retail()) {
        placeOptional("+Hull Repair Ceiling:", 1, "\n+Hull Repair Ceiling:");
        // Both ceilings are percentages and are written with the bounds 0 and 100.
        writeFloatWithin(The_mission.support_ships.hull_repair_ceiling, 0.0f, 100.0f, "+Hull Repair Ceiling:");
        placeOptional("+Subsystem Repair Ceiling:", 1, "\n+Subsystem Repair Ceiling:");
        writeFloatWithin(The_mission.support_ships.subsystem_repair_ceiling, 0.0f, 100.0f, "+Subsystem Repair Ceiling:");
    }
    if (All_teams_attack_mode) {
        // This token has no value after it; its presence alone turns the mode on.
        placeOptional("+All Teams Attack", 1, "\n+All Teams Attack");
    }
    if (Player_entry_delay != 0) {
        placeOptional("+Player Entry Delay:", 2, "\n\n+Player Entry Delay:");
        // The file holds seconds, while Player_entry_delay holds what
        // mission_entry_delay_from_seconds makes of them. The conversion is handed over with the
        // stored value for that reason.
        writeFloatFor(Player_entry_delay, mission_entry_delay_from_seconds, "\n%f", "+Player Entry Delay:");
    }
}

// The editor's camera, and the squadron the mission reassigns the player to.
void MissionWriter::saveViewerAndSquadron()
{
    setSubject("the editor's camera", CameraPlace);
    placeOptional("+Viewer pos:", 2, "\n\n+Viewer pos:");
    // A writer without a viewport uses the global camera instead. Position and orientation must
    // make the same choice, or the file would hold the place of one camera and the direction of
    // another.
    writeVector(m_viewport != nullptr ? m_viewport->camera_pos : Editor_camera_pos, "+Viewer pos:");
    placeOptional("+Viewer orient:", 1, "\n+Viewer orient:");
    writeMatrix(m_viewport != nullptr ? m_viewport->camera_orient : Editor_camera_orient, "+Viewer orient:");

    // The reader reads the squadron in every game type (a network game
    // leaves it unused), and the Mission Specs show it: a multiplayer
    // mission's is kept too.
    setSubject("the mission", MissionSpecs);
    if (The_mission.reassign_squadron[0] != '\0') {
        write("\n+SquadReassignName:");
        writeLine(The_mission.reassign_squadron);
        // The logo is nested under the squadron name, so a logo without a name is not written.
        if (The_mission.reassign_logo[0] != '\0') {
            write("\n+SquadReassignLogo:");
            writeFileName(The_mission.reassign_logo);
        }
    }
}

// The starting, squadron and team-versus-team wing names that differ from
// the defaults, and the load screens.
void MissionWriter::saveSpecialWingNamesAndLoadScreens()
{
    write("\n");
    // One row for each list: the token that opens it, the names and the defaults to compare them
    // with. A count may not go past five, the size of defaults, and each counted name needs a
    // default in the row: an entry left out of the initializer is null, which strcmp cannot take.
    struct name_list {
        const char* token;
        char (*names)[NAME_LENGTH];
        int count;
        const char* defaults[5];
    };
    const name_list lists[] = {
        {"\n$Starting wing names: ( ", Player_start_wing_names, MAX_STARTING_WINGS, {"Alpha", "Beta", "Gamma"}},
        {"\n$Squadron wing names: ( ", Squadron_wing_name_list, MAX_SQUADRON_WINGS,
            {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}},
        {"\n$Team-versus-team wing names: ( ", Team_vs_team_wing_names, MAX_TVT_WINGS, {"Alpha", "Zeta"}},
    };
    for (const name_list& list : lists) {
        bool differs = false;
        for (int i = 0; i < list.count; ++i) {
            // One different name is enough to write the whole list, because the file has no way to
            // give a single position. Alpha, Beta and Delta as starting wings write three names,
            // although two are defaults. The comparison minds case, so "alpha" differs as well.
            if (std::strcmp(list.names[i], list.defaults[i]) != 0) {
                differs = true;
            }
        }
        if (!differs) {
            continue;
        }
        setSubject("the mission's special wing names", WingNamesEditor);
        write("%s", list.token);
        for (int i = 0; i < list.count; ++i) {
            writeQuoted("", list.names[i], " ");
        }
        write(")");
    }

    setSubject("the mission", MissionSpecs);
    // The blank line in front is written once if either image is set. Each image then has its own
    // test, so a mission may name one resolution without the other.
    if (The_mission.load_screen_images[0][0] != '\0' || The_mission.load_screen_images[1][0] != '\0') {
        write("\n");
        if (The_mission.load_screen_images[0][0] != '\0') {
            write("\n$Load Screen 640:");
            writeFileName(The_mission.load_screen_images[0]);
        }
        if (The_mission.load_screen_images[1][0] != '\0') {
            write("\n$Load Screen 1024:");
            writeFileName(The_mission.load_screen_images[1]);
        }
    }
}

void MissionWriter::saveSkybox()
{
    setSubject("the mission's skybox", nullptr);
    // Model, orientation and flags are three separate choices. Each carries its own version
    // marker, so each block pops its marker before the next one pushes another.
    if (The_mission.skybox_model_file[0] != '\0') {
        // The name as the reader gave it: the model loader finds a model
        // named with or without its extension.
        pushVersionMarker(";;MVO 3.6.0;;");
        placeOptional("$Skybox Model:", 2, "\n\n$Skybox Model:", true);
        writeFileName(The_mission.skybox_model_file);
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.0;; $Skybox Model:");
    }

    // The reader takes the orientation with a model or without one.
    if (!save_floats_equal_exactly(The_mission.skybox_matrix, vmd_identity_matrix)) {
        pushVersionMarker(";;MVO 3.6.14;;");
        placeOptional("+Skybox Orientation:", 1, "\n+Skybox Orientation:", true);
        writeMatrix(The_mission.skybox_matrix, "+Skybox Orientation:");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.14;; +Skybox Orientation:");
    }

    if (The_mission.skybox_render_flags != DEFAULT_NMODEL_FLAGS) {
        pushVersionMarker(";;MVO 3.6.11;;");
        // The text for a fresh line already ends in the number. The number is written separately
        // just when placeOptional returns true; doing so in both cases would put it on the line
        // twice.
        if (placeOptional("+Skybox Flags:", 1, "\n+Skybox Flags: " + std::to_string(The_mission.skybox_render_flags),
                true)) {
            writeInt(The_mission.skybox_render_flags);
        }
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.11;; +Skybox Flags:");
    }
}

void MissionWriter::saveAiProfile()
{
    // A mission without a profile is written with the name of the default one, so the line is
    // there in either case.
    const ai_profile* profile = The_mission.ai_profile != nullptr ? The_mission.ai_profile : ai_profile_default();
    const long profile_index = profile - Ai_profile_table;
    // The profile must point into Ai_profile_table, since the index is the distance from the start
    // of that table. The cast to void below keeps the variable used in builds where Assertion
    // expands to nothing.
    Assertion(profile_index >= 0 && profile_index < MAX_AI_PROFILES,
        "profile_index >= 0 && profile_index < MAX_AI_PROFILES");
    (void)profile_index;
    setSubject("the mission", MissionSpecs);
    pushVersionMarker(";;MVO 3.6.9;;");
    placeOptional("$AI Profile:", 2, "\n\n$AI Profile:", true);
    writeFileName(profile->profile_name, "AI profile name");
    popVersionMarker();
}

void MissionWriter::saveSoundEnvironment()
{
    // A preset outside the EFX table means that the mission has no sound environment to name, and
    // then the whole block is left out.
    const int preset = The_mission.sound_env.preset_id;
    if (preset >= 0 && preset < static_cast<int>(EFX_presets.size())) {
        setSubject("the mission's sound environment", nullptr);
        pushVersionMarker(";;MVO 3.6.12;;");
        writeVersioned("\n\n$Sound Environment:");
        writeFileName(EFX_presets[static_cast<std::size_t>(preset)].name.c_str(), "sound environment name");
        sound_env env;
        // The query fills env with the preset's own values, and 0 means that it succeeded. If it
        // fails there is nothing to compare with, and the preset's name is written alone.
        if (ds_query_environment(&env, preset) == 0) {
            // Volume, damping and decay time are written where they differ from the preset. If the
            // preset has volume 0.5 and the mission 0.7, the volume line appears; if both hold 0.5
            // it does not.
            if (The_mission.sound_env.volume != env.volume) {
                writeVersioned("\n+Volume:");
                writeFloat(The_mission.sound_env.volume, " %f", "+Volume:");
            }
            if (The_mission.sound_env.damping != env.damping) {
                writeVersioned("\n+Damping:");
                writeFloat(The_mission.sound_env.damping, " %f", "+Damping:");
            }
            if (The_mission.sound_env.decay_time != env.decay) {
                writeVersioned("\n+Decay Time:");
                writeFloat(The_mission.sound_env.decay_time, " %f", "+Decay Time:");
            }
        }
        popVersionMarker();
    }
}

int MissionWriter::savePlotInfo()
{
    setSubject("the mission's plot", nullptr);
    // The plot values are fixed filler text in both branches. If the loaded text has the section,
    // its tokens are placed one by one and its comments are carried over; otherwise the section is
    // written out whole. Whatever the loaded text had as values is replaced by "Blah".
    if (accept_token_editor("#Plot Info")) {
        copyComments(2);
        placeRequired("$Tour:", 2);
        writeTranslatable(" ", "%s", "Blah");
        for (const char* token : {"$Pre-Briefing Cutscene:", "$Pre-Mission Cutscene:", "$Next Mission Success:",
                 "$Next Mission Partial:", "$Next Mission Failure:"}) {
            placeRequired(token, 1);
            write(" Blah");
        }
    } else {
        write("\n\n#Plot Info\n\n");
        write("$Tour: ");
        writeTranslatable(nullptr, "%s", "Blah");
        write("\n");
        write("$Pre-Briefing Cutscene: Blah\n");
        write("$Pre-Mission Cutscene: Blah\n");
        write("$Next Mission Success: Blah\n");
        write("$Next Mission Partial: Blah\n");
        write("$Next Mission Failure: Blah\n");
        write("\n");
    }
    popVersionMarker(true);
    return m_error;
}

// ---- #Sexp_variables ----

int MissionWriter::saveVariables()
{
    // The sort has to come first: the loop below writes positions 0 to in_use - 1 and so relies on
    // the variables in use standing at the front. It also fixes the numbers written beside the
    // names.
    sort_variables_keeping_alternate_classes();
    const int in_use = sexp_variable_count();
    int blocks = 0;
    if (retail()) {
        // Block variables belong to the retail format. They are filled in before
        // Num_block_variables is read, because that count decides how many slots the last loop
        // covers.
        sexp_fill_block_variables();
        blocks = Num_block_variables;
    }
    // Each block takes six slots, so the section is written if there is a variable or a block.
    // With neither, even the heading is left out.
    if (in_use + 6 * blocks > 0) {
        placeRequired("#Sexp_variables", 2);
        placeRequired("$Variables:", 2);
        write("\n(");
        for (int i = 0; i < in_use; ++i) {
            const sexp_variable& var = Sexp_variables[i];
            setSubject(save_named("variable", var.variable_name), nullptr);
            write("\n\t\t%d", i);
            writeQuoted("\t\t", var.variable_name);
            writeQuoted("\t\t", var.text);
            write("\t\t\"%s\"", (var.type & SEXP_VARIABLE_NUMBER) ? "number" : "string");
            if (!retail()) {
                if (var.type & SEXP_VARIABLE_NETWORK) {
                    write("\t\t\"%s\"", "network-variable");
                }
                // The reader keeps "eternal" too; leaving it out would lose it.
                if (var.type & SEXP_VARIABLE_ETERNAL) {
                    write("\t\t\"%s\"", "eternal");
                }
                // The two kinds of persistence exclude each other in the file: if both bits are
                // set, the word for the player wins. The network and eternal words above are
                // independent and may stand beside either.
                if (var.type & SEXP_VARIABLE_PLAYER_PERSISTENT) {
                    write("\t\t\"%s\"", "save-on-mission-close");
                } else if (var.type & SEXP_VARIABLE_CAMPAIGN_PERSISTENT) {
                    write("\t\t\"%s\"", "save-on-mission-progress");
                }
            }
        }
        // Blocks fill the table from its end, and the number written is the real table position.
        // Two blocks cover the last twelve positions, MAX_SEXP_VARIABLES - 12 onwards. With blocks
        // at 0, as in the other format, the loop does not run.
        for (int i = MAX_SEXP_VARIABLES - 6 * blocks; i < MAX_SEXP_VARIABLES; ++i) {
            setSubject(save_named("variable", Block_variables[i].variable_name), nullptr);
            write("\n\t\t%d", i);
            writeQuoted("\t\t", Block_variables[i].variable_name);
            writeQuoted("\t\t", Block_variables[i].text);
            write("\t\t\"block\"");
        }
        write("\n)");
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

// ---- #Cutscenes and #Fiction Viewer ----

int MissionWriter::saveCutscenes()
{
    if (The_mission.cutscene_list.empty()) {
        return m_error;
    }
    if (retail()) {
        // The retail format cannot hold the section, so the user is told and the save goes on; the
        // section returns before it has written anything.
        warnRetail("Warning: This mission contains cutscene data, but you are saving in the retail mission format. "
                   "This information will be lost");
        return m_error;
    }
    // The position in this table is the cutscene_kind value, so the order is fixed: kind 2 is the
    // "$Briefing Cutscene:" line. The range tests below use the same six entries.
    static const char* const tokens[] = {"$Fiction Viewer Cutscene:", "$Command Brief Cutscene:",
        "$Briefing Cutscene:", "$Pre-game Cutscene:", "$Debriefing Cutscene:", "$Campaign End Cutscene:"};
    placeOptional("#Cutscenes", 2, "\n\n#Cutscenes\n\n", true);
    for (const mission_cutscene& scene : The_mission.cutscene_list) {
        if (scene.movie_file[0] == '\0') {
            continue;
        }
        Assertion(scene.cutscene_kind >= 0 && scene.cutscene_kind < 6, "Unknown cutscene type %d", scene.cutscene_kind);
        // The same test as the assertion, repeated because an assertion may be compiled out. It
        // keeps an unknown kind from reading past the token table by leaving that scene out.
        if (scene.cutscene_kind < 0 || scene.cutscene_kind >= 6) {
            continue;
        }
        const char* token = tokens[scene.cutscene_kind];
        setSubject(save_named("cutscene", scene.movie_file), nullptr);
        // A token found in the loaded text is kept in place along with its comments, and a new one
        // is written with the version marker. The file name follows in both cases.
        if (accept_token_editor(token)) {
            copyComments(1);
            writeFileName(scene.movie_file);
        } else {
            writeVersioned("%s", token);
            writeFileName(scene.movie_file);
            write("\n");
        }
        placeRequired("+formula:", 1);
        std::string text;
        // formulaText returns false when the formula cannot be written. The section then ends at
        // once with the writer's error code, and the scenes after this one are not written.
        if (!formulaText(text, scene.formula)) {
            return m_error;
        }
        write(" %s", text.c_str());
    }
    // The section has an end token of its own, which has to follow the last scene.
    placeRequired("#end", 1);
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveFiction()
{
    if (Fiction_viewer_stages.empty()) {
        return m_error;
    }
    if (retail()) {
        // As with the cutscenes, the retail format gets a warning and no section, and the save
        // carries on.
        warnRetail("Warning: This mission contains fiction viewer data, but you are saving in the retail mission "
                   "format.");
        return m_error;
    }
    placeOptional("#Fiction Viewer", 2, "\n\n#Fiction Viewer");
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        setSubject(save_named("fiction viewer stage", stage.story_file), FictionEditor);
        write("\n");
        placeRequired("$File:", 1);
        writeFileName(stage.story_file);
        struct named {
            const char* token;
            const char* value;
        };
        const named names[] = {{"$Font:", stage.font_file}, {"$Voice:", stage.voice_file},
            {"$UI:", stage.ui_layout}};
        for (const named& n : names) {
            // The layout has no editor to name, so the subject is set again with null. "$UI:" has
            // to stay last in the table for this: the null stays in force for the backgrounds and
            // the formula below, while the font and the voice still name the fiction editor. The
            // next stage sets its own subject.
            if (std::strcmp(n.token, "$UI:") == 0) {
                setSubject(save_named("fiction viewer stage", stage.story_file), nullptr);
            }
            if (n.value[0] != '\0') {
                placeOptional(n.token, 1, std::string("\n") + n.token);
                writeFileName(n.value);
            } else {
                // An empty value writes nothing, but a line left in the loaded text still has to
                // be stepped over, or the old name would come back with the text that is carried
                // along.
                accept_token_editor(n.token);
            }
        }
        writeCustomBitmap("$Background 640:", "$Background 1024:", stage.backgrounds[0], stage.backgrounds[1], 0);
        // A formula of -1 or the locked true one says no more than having no condition, so neither
        // gets a line.
        if (stage.formula != -1 && stage.formula != Locked_sexp_true) {
            std::string text;
            if (!formulaText(text, stage.formula)) {
                return m_error;
            }
            placeOptional("$Formula:", 1, "\n$Formula:");
            write(" %s", text.c_str());
        } else {
            accept_token_editor("$Formula:");
        }
    }
    popVersionMarker(true);
    return m_error;
}

// ---- Briefings ----

int MissionWriter::saveCommandBriefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        // The reader reads a command briefing's stages in every game type, and
        // a network game shows it when it has a stage: a multiplayer
        // mission's is kept too.
        placeRequired("#Command Briefing", 2);
        // The subject counts teams from 1, while the array counts from 0: the first briefing is
        // named as that of team 1.
        const cmd_brief& brief = Command_briefings[team];
        setSubject("the command briefing of team " + std::to_string(team + 1), nullptr);
        writeCustomBitmap("$Background 640:", "$Background 1024:", brief.background[0], brief.background[1], 1);
        // The second test keeps the loop inside the stage array even if num_stages holds a larger
        // number.
        for (int i = 0; i < brief.num_stages && i < CMD_BRIEF_STAGES_MAX; ++i) {
            const cmd_brief_stage& stage = brief.stage[i];
            placeRequired("$Stage Text:", 2);
            writeFreeText("\n", stage.text.c_str(), "$end_multi_text");
            placeTextEnd("$end_multi_text", 1);
            placeRequired("$Ani Filename:", 1);
            writeFileName(stage.ani_filename);
            // A stage without a voice has no voice line: the reader takes an
            // empty file name for an error.
            if (stage.wave_filename[0] != '\0') {
                placeRequired("+Wave Filename:", 1, "$Ani Filename:");
                writeFileName(stage.wave_filename);
            } else {
                // Steps over a voice line in the loaded text, so that a stage whose voice was
                // removed does not keep the old one.
                accept_token_editor("+Wave Filename:", "$Ani Filename:");
            }
            popVersionMarker();
        }
        popVersionMarker(true);
    }
    return m_error;
}

int MissionWriter::saveBriefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        // Not const, because saving tidies the briefing in memory as well: voices and icon labels
        // are trimmed, an empty voice becomes "None" and a negative icon class becomes 0.
        briefing& brief = Briefings[team];
        setSubject("the briefing of team " + std::to_string(team + 1), nullptr);
        placeRequired("#Briefing", 2);
        placeRequired("$start_briefing", 1);
        writeCustomBitmap("$briefing_background_640:", "$briefing_background_1024:", brief.background[0],
            brief.background[1], 0);
        writeCustomBitmap("$ship_select_background_640:", "$ship_select_background_1024:",
            brief.ship_select_background[0], brief.ship_select_background[1], 0);
        writeCustomBitmap("$weapon_select_background_640:", "$weapon_select_background_1024:",
            brief.weapon_select_background[0], brief.weapon_select_background[1], 0);

        Assertion(brief.num_stages <= MAX_BRIEF_STAGES, "Briefings[nb].num_stages <= MAX_BRIEF_STAGES");
        // The clamped number is both written as "$num_stages:" and used for the loop. The two have
        // to agree, since the file announces how many stages follow.
        const int stages = std::min(brief.num_stages, MAX_BRIEF_STAGES);
        placeRequired("$num_stages:", 1);
        writeInt(stages);
        for (int i = 0; i < stages; ++i) {
            brief_stage& stage = brief.stages[i];
            placeRequired("$start_stage", 1);
            placeRequired("$multi_text", 1);
            writeFreeText("\n", stage.text.c_str(), "$end_multi_text");
            placeTextEnd("$end_multi_text", 1);

            save_trim(stage.voice);
            // The trim comes before this test so that a voice of blanks alone also counts as
            // empty. The word goes into the stage itself, so the buffer must hold five bytes,
            // terminator included.
            if (stage.voice[0] == '\0') {
                std::strcpy(stage.voice, "None");
            }
            placeRequired("$voice:", 1);
            writeFileName(stage.voice);
            placeRequired("$camera_pos:", 1);
            writeVector(stage.camera_pos, "$camera_pos:");
            placeRequired("$camera_orient:", 1);
            writeMatrix(stage.camera_orient, "$camera_orient:");
            placeRequired("$camera_time:", 1);
            writeInt(stage.camera_time);

            // Takes the smaller of the stated count and the size of the container, as lines[l]
            // must exist for each l in the loop. The same number is written in front of the lines.
            const int lines = std::min(stage.num_lines, static_cast<int>(stage.lines.size()));
            placeRequired("$num_lines:", 1);
            writeInt(lines);
            for (int l = 0; l < lines; ++l) {
                placeRequired("$line_start:", 1);
                writeInt(stage.lines[static_cast<std::size_t>(l)].start_icon);
                placeRequired("$line_end:", 1);
                writeInt(stage.lines[static_cast<std::size_t>(l)].end_icon);
                popVersionMarker();
            }

            Assertion(stage.num_icons <= MAX_STAGE_ICONS, "bs->num_icons <= MAX_STAGE_ICONS");
            // Three limits apply: the stated count, the most a stage may have and the icons really
            // stored. With a count of 12 and 10 stored icons, 10 is written and 10 icons follow.
            const int icons = std::min(std::min(stage.num_icons, MAX_STAGE_ICONS), static_cast<int>(stage.icons.size()));
            placeRequired("$num_icons:", 1);
            writeInt(icons);
            placeRequired("$Flags:", 1);
            writeInt(stage.flags);
            placeRequired("$Formula:", 1);
            std::string formula;
            // A formula that cannot be written ends the section here, after the stage's flags and
            // before its icons; no further stage or team is written.
            if (!formulaText(formula, stage.formula)) {
                return m_error;
            }
            write(" %s", formula.c_str());

            for (int k = 0; k < icons; ++k) {
                brief_icon& icon = stage.icons[static_cast<std::size_t>(k)];
                placeRequired("$start_icon", 1);
                placeRequired("$type:", 1);
                writeInt(icon.type);
                placeRequired("$team:", 1);
                writeFileName(save_team_name(icon.team), "team name");
                // The class line is required, and a negative index would give it an empty name. It
                // is raised to 0, the first ship class, and the icon in memory keeps that value.
                if (icon.ship_class < 0) {
                    icon.ship_class = 0;
                }
                placeRequired("$class:", 1);
                writeFileName(save_ship_class_name(icon.ship_class), "ship class name");
                placeRequired("$pos:", 1);
                writeVector(icon.pos, "$pos:");
                // The label is trimmed in memory first, so one made up of blanks writes no label
                // line at all.
                save_trim(icon.label);
                if (icon.label[0] != '\0') {
                    placeOptional("$label:", 1, "\n$label:");
                    writeFreeText(" ", icon.label);
                }
                placeOptional("+id:", 1, "\n+id:");
                writeInt(icon.id);
                placeRequired("$hlight:", 1);
                writeInt((icon.flags & BI_HIGHLIGHT) ? 1 : 0);
                if (!retail()) {
                    placeRequired("$mirror:", 1);
                    writeInt((icon.flags & BI_MIRROR_ICON) ? 1 : 0);
                    // Unlike highlight and mirror, which are written as 1 or 0 for each icon, this
                    // line appears just when the flag is set, and then with 1.
                    if (icon.flags & BI_USE_WING_ICON) {
                        placeRequired("$use wing icon:", 1);
                        writeInt(1);
                    }
                }
                // An icon carries an empty text block: the opening and closing tokens follow each
                // other with nothing between them.
                placeRequired("$multi_text", 1);
                placeRequired("$end_multi_text", 1);
                placeRequired("$end_icon", 1);
                popVersionMarker();
            }
            placeRequired("$end_stage", 1);
            popVersionMarker();
        }
        placeRequired("$end_briefing", 1);
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveDebriefings()
{
    for (int team = 0; team < Num_teams; ++team) {
        // Not const for the same reason as the briefings: the voice is trimmed and filled in
        // place.
        debriefing& debrief = Debriefings[team];
        setSubject("the debriefing of team " + std::to_string(team + 1), nullptr);
        placeRequired("#Debriefing_info", 2);
        writeCustomBitmap("$Background 640:", "$Background 1024:", debrief.background[0], debrief.background[1], 1);
        const int stages = std::min(debrief.num_stages, MAX_DEBRIEF_STAGES);
        placeRequired("$Num stages:", 2);
        writeInt(stages);
        for (int i = 0; i < stages; ++i) {
            debrief_stage& stage = debrief.stages[i];
            placeRequired("$Formula:", 2);
            std::string formula;
            // Here the formula is the first thing in a stage, so a failure leaves a "$Formula:"
            // token without its value and ends the section.
            if (!formulaText(formula, stage.formula)) {
                return m_error;
            }
            write(" %s", formula.c_str());
            placeRequired("$Multi text", 1);
            writeFreeText("\n   ", stage.text.c_str(), "$end_multi_text");
            placeTextEnd("$end_multi_text", 1);
            // An empty voice is stored and written as "None", as in the briefings, and the trim
            // has to come before the test. The recommendation text may stay empty.
            save_trim(stage.voice);
            if (stage.voice[0] == '\0') {
                std::strcpy(stage.voice, "None");
            }
            placeRequired("$Voice:", 1);
            writeFileName(stage.voice);
            placeRequired("$Recommendation text:", 1);
            writeFreeText("\n   ", stage.recommendation_text.c_str(), "$end_multi_text");
            placeTextEnd("$end_multi_text", 1);
            popVersionMarker();
        }
    }
    popVersionMarker(true);
    return m_error;
}

// ---- Alternate types, callsigns and #Players ----

int MissionWriter::savePlayers()
{
    // Both lists are taken out of the loaded text from heading to "#end" before anything is
    // written. They are then built afresh from the tables, so entries that no longer exist do not
    // survive and a list that has become empty disappears.
    if (accept_token_editor("#Alternate Types:")) {
        require_token_editor("#end");
    }
    if (accept_token_editor("#Callsigns:")) {
        require_token_editor("#end");
    }
    setSubject("the mission's list of alternate ship names", nullptr);
    if (Alt_type_count > 0) {
        write("\n\n#Alternate Types:\n");
        for (int i = 0; i < Alt_type_count; ++i) {
            write("$Alt:");
            writeLine(Alt_type_names[i]);
            write("\n");
        }
        write("\n#end\n");
    }
    setSubject("the mission's list of callsigns", nullptr);
    // Callsigns are left out of the retail format. The alternate types above are written in both
    // formats.
    if (!retail() && Callsign_count > 0) {
        write("\n\n#Callsigns:\n");
        for (int i = 0; i < Callsign_count; ++i) {
            write("$Callsign:");
            writeLine(Callsign_names[i]);
            write("\n");
        }
        write("\n#end\n");
    }

    int starts = 0;
    // The list of used objects is circular, so the walk ends at the list head and not at a null
    // pointer. The number found goes into the remark beside the heading.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_START) {
            ++starts;
        }
    }
    placeRequired("#Players", 2);
    write("\t\t;! %d total\n", starts);

    const int start_ship = startShip();
    bool used_variables = false;
    for (int team = 0; team < Num_teams; ++team) {
        const team_loadout& loadout = Team_loadouts[team];
        placeRequired("$Starting Shipname:", 1);
        if (start_ship >= 0) {
            setSubject(save_named("ship", Ships[start_ship].ship_name), ShipEditor);
        }
        // Each team's block names the same start ship, which is looked up once before the loop.
        // With a negative index the required line is still written, with an empty name.
        writeName(start_ship >= 0 ? Ships[start_ship].ship_name : "");
        setSubject("the loadout of team " + std::to_string(team + 1), nullptr);

        placeRequired("$Ship Choices:", 1);
        write(" (\n");
        for (int i = 0; i < loadout.ship_choice_count; ++i) {
            // A class taken from a variable is written as @ and the variable's name without
            // quotation marks; a fixed class is written as its quoted name. The amount below makes
            // the same choice by itself, so a fixed class may have an amount from a variable, or
            // the reverse.
            if (loadout.ship_class_variables[i][0] != '\0') {
                write("\t@%s\t", loadout.ship_class_variables[i]);
                used_variables = true;
            } else {
                writeQuoted("\t", save_ship_class_name(loadout.ship_list[i]), "\t");
            }
            if (loadout.ship_available_variables[i][0] != '\0') {
                write("@%s\n", loadout.ship_available_variables[i]);
                used_variables = true;
            } else {
                write("%d\n", loadout.ship_available[i]);
            }
        }
        write(")");
        // The reader takes the first choice when no default is named.
        const int first_choice = loadout.ship_choice_count > 0 ? loadout.ship_list[0] : -1;
        // The default is written when it is a valid class and not the first choice. With
        // ship_list[0] at 4, a default of 4 writes nothing and a default of 7 writes its line.
        // With no choices first_choice is -1, so any valid default is written.
        if (loadout.default_ship_class >= 0 && loadout.default_ship_class != first_choice) {
            placeOptional("+Default_ship:", 1, "\n+Default_ship:", false, "+Weaponry Pool:", "$Starting Shipname:");
            writeFileName(save_ship_class_name(loadout.default_ship_class), "ship class name");
        }

        placeOptional("+Weaponry Pool:", 2, "\n\n+Weaponry Pool:", false, "$Starting Shipname:");
        write(" (\n");
        // The pool the file holds counts what the starting wings carry too;
        // the editor's pool (see the load fix-up) holds only what is left.
        std::vector<int> usage(WEAPON_COUNT_SLOTS, 0);
        count_team_weapons(team, usage.data());
        for (int i = 0; i < loadout.weapon_choice_count; ++i) {
            const int cls = loadout.weapon_pool[i];
            const bool class_variable = loadout.weapon_pool_variables[i][0] != '\0';
            if (class_variable) {
                write("\t@%s\t", loadout.weapon_pool_variables[i]);
                used_variables = true;
            } else {
                writeQuoted("\t", save_weapon_class_name(cls), "\t");
            }
            // An amount from a variable is written as its name, so nothing can be added to it. The
            // carried count stays in usage and is written by the loop after this one.
            if (loadout.weapon_available_variables[i][0] != '\0') {
                write("@%s\n", loadout.weapon_available_variables[i]);
                used_variables = true;
            } else {
                int count = loadout.weapon_available[i];
                // If 20 of a weapon are left in the pool and the wings carry 12, the file gets 32.
                // An entry whose class comes from a variable keeps its own count, since cls need
                // not be the class that the variable will name.
                if (!class_variable && cls >= 0 && cls < WEAPON_COUNT_SLOTS) {
                    // The file's count and what the wings carry, no more
                    // than an int holds.
                    const int carried = usage[static_cast<std::size_t>(cls)];
                    // The limit is tested before the addition, because signed overflow is
                    // undefined. With 2147483640 in the pool and 10 carried, the count is above
                    // 2147483637, so 2147483647 is written.
                    count = count > std::numeric_limits<int>::max() - carried ? std::numeric_limits<int>::max()
                                                                              : count + carried;
                    // Cleared so that the carried weapons are counted once. Otherwise a second
                    // entry of the same class would add them again, and the loop below would write
                    // the class a further time.
                    usage[static_cast<std::size_t>(cls)] = 0;
                }
                write("%d\n", count);
            }
        }
        // What is still above 0 is carried by the wings but was not added to a pool entry. Those
        // classes are written as entries of their own, or the pool in the file would fall short of
        // what the wings hold.
        for (int cls = 0; cls < weapon_info_size() && cls < WEAPON_COUNT_SLOTS; ++cls) {
            if (usage[static_cast<std::size_t>(cls)] > 0) {
                writeQuoted("\t", save_weapon_class_name(cls), "\t");
                write("%d\n", usage[static_cast<std::size_t>(cls)]);
            }
        }
        write(")");

        if (retail() && used_variables) {
            warnRetail("Warning: This mission contains variable-based team loadout information, but you are saving "
                       "in the retail mission format. Retail KEST and MV2 will not be able to read this "
                       "information.");
        }
        if (!retail()) {
            bool any_required = false;
            for (int w = 0; w < MAX_WEAPON_TYPES_LOADOUT; ++w) {
                if (loadout.required_weapons[w]) {
                    any_required = true;
                    break;
                }
            }
            if (any_required) {
                placeOptional("+Required for mission:", 1, "\n+Required for mission:", false, "$Starting Shipname:");
                write(" (");
                // The second bound is the number of weapon classes loaded: flags past it have no
                // class name to write.
                for (int w = 0; w < MAX_WEAPON_TYPES_LOADOUT && w < static_cast<int>(Weapon_info.size()); ++w) {
                    if (loadout.required_weapons[w]) {
                        writeQuoted(" ", save_weapon_class_name(w));
                    }
                }
                write(" )");
            }
        }
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

// ---- #Events and #Goals ----

int MissionWriter::saveEvents()
{
    Editor_parse_flag = 0;
    placeRequired("#Events", 2);
    write("\t\t;! %d total\n", Num_mission_events);
    for (int i = 0; i < Num_mission_events; ++i) {
        const mission_event& event = Mission_events[i];
        // An event without a name is called by its position instead, counted from 1 for the reader
        // of the message.
        setSubject(event.name[0] != '\0' ? save_named("event", event.name) : "event #" + std::to_string(i + 1),
                   EventEditor);
        require_either_token_editor("$Formula:", "#Goals");
        // The formula is turned into text before the event's first token is placed, so a failure
        // leaves out the whole event and not half of it.
        std::string formula;
        if (!formulaText(formula, event.formula)) {
            return m_error;
        }
        // The number is the count of line breaks: the first event follows the heading directly,
        // and a blank line separates the later ones.
        placeRequired("$Formula:", i == 0 ? 1 : 2);
        write(" %s", formula.c_str());
        if (event.name[0] != '\0') {
            placeOptional("+Name:", 1, "\n+Name:", false, "$Formula:");
            writeName(event.name);
        }
        placeOptional("+Repeat Count:", 1, "\n+Repeat Count:", false, "$Formula:");
        // A count of triggers, even of one, makes the repeat count -1 when the
        // event is read; the count goes with it.
        const bool counts_triggers = event.trigger_count != 1 || (event.event_flags & MEF_USING_TRIGGER_COUNT) != 0;
        // With triggers counted, a repeat count of 1 is written as -1, and other values are kept.
        // So 1 with three triggers gives -1, while 4 with three triggers stays 4.
        if (event.repeat_count == 1 && counts_triggers) {
            write(" -1");
        } else {
            writeInt(event.repeat_count);
        }
        if (!retail() && counts_triggers) {
            pushVersionMarker(";;MVO 3.6.11;;");
            placeOptional("+Trigger Count:", 1, "\n+Trigger Count:", true, "$Formula:");
            popVersionMarker();
            writeInt(event.trigger_count);
        }
        placeOptional("+Interval:", 1, "\n+Interval:", false, "$Formula:");
        writeInt(event.interval);
        if (event.score != 0) {
            placeOptional("+Score:", 1, "\n+Score:", false, "$Formula:");
            writeInt(event.score);
        }
        // -1, the reader's value without the line, is the only one it
        // leaves out: another negative delay is kept as read.
        if (event.chain_delay != -1) {
            placeOptional("+Chained:", 1, "\n+Chained:", false, "$Formula:");
            writeInt(event.chain_delay);
        }
        // Tests the pointer, not the text: an objective that exists but is empty still writes its
        // line, and a null one writes none. The key text below works the same way.
        if (event.objective_text) {
            placeOptional("+Objective:", 1, "\n+Objective:", false, "$Formula:");
            writeFreeText(" ", event.objective_text.get());
        }
        if (event.objective_key_text) {
            placeOptional("+Objective key:", 1, "\n+Objective key:", false, "$Formula:");
            writeFreeText(" ", event.objective_key_text.get());
        }
        // A negative team stands for no particular team and has no line. Team 0 is written.
        if (event.team >= 0) {
            placeOptional("+Team:", 1, "\n+Team:");
            writeInt(event.team);
        }
        if (!retail()) {
            if (event.event_flags & MEF_USE_MSECS) {
                pushVersionMarker(";;MVO 20.0.0;;");
                placeOptional("+Event Flags: (", 1, "\n+Event Flags: (", true, "$Formula:");
                popVersionMarker();
                write(" \"%s\" )", "interval & delay use msecs");
            }
            if (event.log_flags != 0) {
                // The position of a word is its bit number in log_flags, so the order must not
                // change. A value of 5 has bits 0 and 2 set and writes "true" and "always true".
                static const char* const log_names[MAX_MISSION_EVENT_LOG_FLAGS] = {"true", "false", "always true",
                    "always false", "first repeat", "last repeat", "first trigger", "last trigger", "state change"};
                pushVersionMarker(";;MVO 3.6.11;;");
                placeOptional("+Event Log Flags: (", 1, "\n+Event Log Flags: (", true, "$Formula:");
                popVersionMarker();
                for (int bit = 0; bit < MAX_MISSION_EVENT_LOG_FLAGS; ++bit) {
                    if (event.log_flags & (1 << bit)) {
                        write(" \"%s\"", log_names[bit]);
                    }
                }
                write(" )");
            }
            if (!Event_annotations.empty()) {
                pushVersionMarker(";;MVO 21.0.0;;");
                bool any = false;
                setSubject(m_object, nullptr);
                for (const event_annotation& note : Event_annotations) {
                    // The first number of a path is the index of the event that the note belongs
                    // to, so this picks out the notes of event i. The test for an empty path must
                    // come first, as front() needs an element.
                    if (note.path.empty() || note.path.front() != i) {
                        continue;
                    }
                    // The opening token is placed with the first note that matches, so an event
                    // without notes gets no annotation block. The same flag decides below whether
                    // a closing token is due.
                    if (!any) {
                        placeOptional("$Annotations Start", 1, "\n$Annotations Start", true, "$Formula:");
                        any = true;
                    }
                    if (!note.comment.empty()) {
                        placeOptional("+Comment:", 1, "\n+Comment:", true, "$Formula:");
                        writeVersioned(" %s", fileText(note.comment.c_str(), "$end_multi_text").c_str());
                        placeOptional("$end_multi_text", 1, "\n$end_multi_text", true, "$Formula:");
                    }
                    // The first number is left out because the block's place under its event
                    // already says it. For event 2, the path 2, 0, 3 is written as 0 3, and a path
                    // of 2 alone is a note on the event itself and gets no path line.
                    if (note.path.size() > 1) {
                        placeOptional("+Path:", 1, "\n+Path:", true, "$Formula:");
                        // Blank-separated, as the reader takes them.
                        for (std::size_t k = 1; k < note.path.size(); ++k) {
                            writeInt(note.path[k]);
                        }
                    }
                }
                if (any) {
                    placeOptional("$Annotations End", 1, "\n$Annotations End", true, "$Formula:");
                }
                popVersionMarker();
            }
        }
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveGoals()
{
    // Indexed by the masked goal type: 0 is "Primary", 1 is "Secondary" and 2 is "Bonus".
    static const char* const type_names[] = {"Primary", "Secondary", "Bonus"};
    Editor_parse_flag = 0;
    placeRequired("#Goals", 2);
    write("\t\t;! %d total\n", Num_goals);
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        // A goal whose file named no type keeps none, as the game keeps it:
        // a word that names no type reads back as none.
        const int kind = goal.type & GOAL_TYPE_MASK;
        setSubject(goal.name[0] != '\0' ? save_named("goal", goal.name) : "goal #" + std::to_string(i + 1),
                   GoalsEditor);
        require_either_token_editor("$Type:", "#Waypoints");
        placeRequired("$Type:", i == 0 ? 1 : 2);
        // The sign has to be tested on the unmasked type. A type of -1 has all its bits set, and
        // masking it would give a positive number that hides that there is no type.
        write(" %s", goal.type >= 0 && kind < 3 ? type_names[kind] : "Unknown");
        // The reader requires the name, an empty one too.
        placeOptional("+Name:", 1, "\n+Name:", false, "$Type:");
        writeName(goal.name);
        placeRequired("$MessageNew:", 1);
        writeFreeText(" ", goal.message, "$end_multi_text");
        write("\n");
        placeTextEnd("$end_multi_text", 0);
        std::string formula;
        if (!formulaText(formula, goal.formula)) {
            return m_error;
        }
        placeRequired("$Formula:", 1);
        write(" %s", formula.c_str());
        // No type holds the invalid mark already.
        if (goal.type >= 0 && (goal.type & INVALID_GOAL)) {
            placeOptional("+Invalid", 1, "\n+Invalid", false, "$Type:");
        }
        if (goal.goal_flags & MGF_NO_MUSIC) {
            placeOptional("+No music", 1, "\n+No music", false, "$Type:");
        }
        if (goal.score != 0) {
            placeOptional("+Score:", 1, "\n+Score:", false, "$Type:");
            writeInt(goal.score);
        }
        // The reader takes a goal without a team line for team 0, in every
        // game type.
        if ((The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) || goal.team != 0) {
            placeOptional("+Team:", 1, "\n+Team:", false, "$Type:");
            writeInt(goal.team);
        }
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

// ---- #Waypoints, #Messages and #Reinforcements ----

int MissionWriter::saveWaypoints()
{
    Editor_parse_flag = 0;
    placeRequired("#Waypoints", 2);
    write("\t\t;! %d lists total\n", static_cast<int>(Mission_waypoint_lists.size()));
    for (const jump_node& node : Jump_nodes) {
        Assertion(node.get_objnum() != -1, "m_objnum != -1");
        setSubject(save_named("jump node", node.get_name()), WaypointEditor);
        placeRequired("$Jump Node:", 2, "$Jump Node Name:");
        const object* objp = node.get_obj();
        // The position comes from the node's object. If there is none, the zero vector is written
        // so that the required line still has a value.
        writeVector(objp != nullptr ? objp->pos : vmd_zero_vector, "$Jump Node:");
        placeRequired("$Jump Node Name:", 1, "$Jump Node:");
        writeName(node.get_name());
        if (!retail()) {
            // A node with the usual model needs no line. The model's file name is looked up by its
            // number, and a model that is not found writes an empty name.
            if (node.is_special_model()) {
                setSubject(save_named("jump node", node.get_name()), nullptr);
                const polygon_model* pm = model_get_by_id(node.get_model_num());
                placeOptional("+Model File:", 1, "\n+Model File:", false, "$Jump Node:");
                writeFileName(pm != nullptr ? pm->filename : "");
            }
            if (node.is_colored()) {
                const gr_color& color = node.get_color();
                placeOptional("+Alphacolor:", 1, "\n+Alphacolor:", false, "$Jump Node:");
                write(" %u %u %u %u", static_cast<unsigned>(color.red), static_cast<unsigned>(color.green),
                    static_cast<unsigned>(color.blue), static_cast<unsigned>(color.alpha));
            }
            // A line already in the loaded text is kept and given the present state, true or
            // false. Without one, just a hidden node gets a line, so a visible node adds nothing
            // to the file.
            if (accept_token_editor("+Hidden:", "$Jump Node:")) {
                copyComments(1);
                write(" %s", node.is_hidden() ? "true" : "false");
            } else if (node.is_hidden()) {
                write("\n+Hidden:");
                write(" %s", "true");
            }
        }
        popVersionMarker();
    }
    bool first = true;
    for (const waypoint_list& list : Mission_waypoint_lists) {
        setSubject(save_named("waypoint path", list.get_name()), WaypointEditor);
        require_either_token_editor("$Name:", "#Messages");
        // The flag, not an index, tells which path comes first, since the loop runs over the
        // objects themselves. The first gets one line break and the rest two.
        placeRequired("$Name:", first ? 1 : 2);
        first = false;
        writeName(list.get_name());
        placeRequired("$List:", 1);
        write(" (\t\t;! %d points in list\n", static_cast<int>(list.get_waypoints().size()));
        for (const waypoint& point : list.get_waypoints()) {
            const vec3d* pos = point.get_pos();
            setSubject(save_named("waypoint path", list.get_name()), OrientationEditor);
            // A coordinate that is not a number ends this path's points, but the closing
            // parenthesis after the loop is still written and the next path follows. The refusal
            // reaches the caller through m_error.
            if (refuseNotANumber(pos->a1d, 3, "$List:")) {
                break;
            }
            write("\t( %s )\n", file_vector_text(*pos).c_str());
        }
        write(")");
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveMessages()
{
    Editor_parse_flag = 0;
    placeRequired("#Messages", 2);
    // Built-in messages stand at the front of the table and are not part of the mission, so they
    // are taken off the count here and passed over by the loop below. With 40 messages, 30 of them
    // built in, the remark says 10 and the loop runs from 30 to 39.
    write("\t\t;! %d total\n", Num_messages - Num_builtin_messages);
    setSubject("the mission's command sender", MissionSpecs);
    if (!retail()) {
        // A sender the file wrote with its "#" is written so again, even the
        // default one.
        if (The_mission.command_sender_marked) {
            write("\n$Command Sender:");
            writeFileName(("#" + std::string(The_mission.command_sender_name)).c_str(), "command sender name");
        } else if (stricmp_ascii(The_mission.command_sender_name, "Command") != 0) {
            // An unmarked sender is written when it differs from "Command", and case does not
            // matter: "command" writes no line.
            write("\n$Command Sender:");
            writeFileName(The_mission.command_sender_name, "command sender name");
        }
        // The persona is left out when it is the default, and also when its index has no entry in
        // Personas.
        if (The_mission.command_persona_index != Command_persona && The_mission.command_persona_index >= 0 &&
            The_mission.command_persona_index < static_cast<int>(Personas.size())) {
            write("\n$Command Persona:");
            writeFileName(Personas[static_cast<std::size_t>(The_mission.command_persona_index)].name, "persona name");
        }
    }
    for (int i = Num_builtin_messages; i < Num_messages && i < static_cast<int>(Messages.size()); ++i) {
        const mission_message& message = Messages[static_cast<std::size_t>(i)];
        setSubject(save_named("message", message.name), EventEditor);
        require_either_token_editor("$Name:", "#Reinforcements");
        placeRequired("$Name:", 2);
        writeName(message.name);
        placeRequired("$Team:", 1);
        // Just teams 0 and 1 are written as they are. Other values become -1, so a stored 5 is
        // written as -1.
        writeInt(message.multi_team == 0 || message.multi_team == 1 ? message.multi_team : -1);
        placeRequired("$MessageNew:", 1);
        writeFreeText(" ", message.message, "$end_multi_text");
        write("\n");
        placeTextEnd("$end_multi_text", 0);
        if (message.persona_index != -1 && message.persona_index >= 0 &&
            message.persona_index < static_cast<int>(Personas.size())) {
            placeOptional("+Persona:", 1, "\n+Persona:", false, "$Name:");
            writeFileName(Personas[static_cast<std::size_t>(message.persona_index)].name, "persona name");
        }
        if (!message.avi_info.name.empty()) {
            placeOptional("+AVI Name:", 1, "\n+AVI Name:", false, "$Name:");
            writeFileName(message.avi_info.name.c_str());
        }
        if (!message.wave_info.name.empty()) {
            placeOptional("+Wave Name:", 1, "\n+Wave Name:", false, "$Name:");
            writeFileName(message.wave_info.name.c_str());
        }
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveReinforcements()
{
    Editor_parse_flag = 0;
    placeRequired("#Reinforcements", 2);
    write("\t\t;! %d total\n", Num_reinforcements);
    for (int i = 0; i < Num_reinforcements; ++i) {
        const reinforcements& rf = Reinforcements[i];
        setSubject(save_named("reinforcement", rf.name), nullptr);
        require_either_token_editor("$Name:", "#Background bitmaps");
        placeRequired("$Name:", i == 0 ? 1 : 2);
        writeName(rf.name);

        // The type is worked out afresh from the ship's class and not taken from the entry. A name
        // that no ship in use bears keeps this value.
        const char* type = "Attack/Protect";
        for (int s = 0; s < MAX_SHIPS; ++s) {
            // A slot with a negative objnum holds no ship in use and may still have an old name,
            // so it is passed over. The names are compared without regard to case.
            if (Ships[s].objnum >= 0 && stricmp_ascii(Ships[s].ship_name, rf.name) == 0) {
                const int cls = Ships[s].ship_info_index;
                if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
                    Ship_info[static_cast<std::size_t>(cls)].flags[Ship::Class_Flags::Support]) {
                    type = "Repair/Rearm";
                }
                // The first ship with the name settles the type, whatever its class, so the search
                // stops even when it is not a support ship.
                break;
            }
        }
        placeRequired("$Type:", 1);
        write(" %s", type);
        placeRequired("$Num times:", 1);
        writeInt(rf.num_times);
        placeOptional("+Arrival Delay:", 1, "\n+Arrival Delay:", false, "$Name:");
        writeInt(rf.arrival_delay);
        placeOptional("+No Messages:", 1, "\n+No Messages:", false, "$Name:");
        write(" (");
        // Empty entries are passed over. With none filled, the list is still written as an empty
        // pair of parentheses.
        for (const auto& name : rf.no_message_names) {
            if (name[0] != '\0') {
                writeQuoted(" ", name);
            }
        }
        write(" )");
        placeOptional("+Yes Messages:", 1, "\n+Yes Messages:", false, "$Name:");
        write(" (");
        for (const auto& name : rf.yes_message_names) {
            if (name[0] != '\0') {
                writeQuoted(" ", name);
            }
        }
        write(" )");
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

// ---- #Background bitmaps, #Asteroid Fields and #Music ----

int MissionWriter::saveBackgroundBitmaps()
{
    Editor_parse_flag = 0;
    placeRequired("#Background bitmaps", 2);
    write("\t\t;! %d total\n", starfield_entry_count(false, false));
    // The background dialog changes none of these.
    setSubject("the mission's nebula", nullptr);
    placeRequired("$Num stars:", 1);
    writeInt(Num_stars);
    placeRequired("$Ambient light level:", 1);
    writeInt(The_mission.ambient_light_rgb);

    // The two kinds of nebula exclude each other: a full nebula writes its texture and poof flags,
    // otherwise a valid Nebula_index writes pattern, colour and angles. With neither, no nebula
    // lines are written.
    if (The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        placeRequired("+Neb2:", 1);
        writeFileName(Neb2_texture_name);
        write("\n");
        placeRequired("+Neb2Flags:", 1);
        write(" %d\n", Neb2_poof_flags);
    } else if (Nebula_index >= 0 && Nebula_index < NUM_NEBULAS) {
        placeOptional("+Nebula:", 1, "\n+Nebula:");
        writeFileName(Nebula_filenames[Nebula_index]);
        placeRequired("+Color:", 1);
        writeFileName(Mission_palette >= 0 && Mission_palette < NUM_NEBULA_COLORS ? Nebula_colors[Mission_palette] : "", "colour name");
        placeRequired("+Pitch:", 1);
        // The file has whole degrees, while Nebula_angles holds what nebula_angle_from_degrees
        // makes of them. The three angles therefore pass the conversion along with the value.
        writeIntFor(Nebula_angles.p, nebula_angle_from_degrees, "+Pitch:");
        placeRequired("+Bank:", 1);
        writeIntFor(Nebula_angles.b, nebula_angle_from_degrees, "+Bank:");
        placeRequired("+Heading:", 1);
        writeIntFor(Nebula_angles.h, nebula_angle_from_degrees, "+Heading:");
    }
    popVersionMarker();

    for (std::size_t i = 0; i < Starfield_backgrounds.size(); ++i) {
        const starfield_background& background = Starfield_backgrounds[i];
        pushVersionMarker(";;MVO 3.6.9;;");
        placeOptional("$Bitmap List:", 2, "\n\n$Bitmap List:", true);
        // For the last background the marker ends right after its "$Bitmap List:" line, so its
        // suns and bitmaps are written without one. Earlier backgrounds keep the marker until
        // their entries are done. Of three backgrounds, the first two are marked throughout and
        // the third on its heading line.
        if (i + 1 == Starfield_backgrounds.size()) {
            popVersionMarker(true);
        }
        for (const starfield_entry& sun : background.suns) {
            setSubject(save_named("sun", sun.name) + " of background " + std::to_string(i + 1), nullptr);
            placeRequired("$Sun:", 1);
            writeFileName(sun.name);
            placeRequired("+Angles:", 1);
            writeAngles(sun.ang);
            placeRequired("+Scale:", 1);
            // A sun has one scale in the file, and scale_x holds it; the bitmaps below write both
            // directions.
            writeFloat(sun.scale_x);
        }
        for (const starfield_entry& bitmap : background.bitmaps) {
            setSubject(save_named("bitmap", bitmap.name) + " of background " + std::to_string(i + 1), nullptr);
            placeRequired("$Starbitmap:", 1);
            writeFileName(bitmap.name);
            placeRequired("+Angles:", 1);
            writeAngles(bitmap.ang);
            placeRequired("+ScaleX:", 1);
            writeFloat(bitmap.scale_x);
            placeRequired("+ScaleY:", 1);
            writeFloat(bitmap.scale_y);
            placeRequired("+DivX:", 1);
            writeInt(bitmap.div_x);
            placeRequired("+DivY:", 1);
            writeInt(bitmap.div_y);
        }
        popVersionMarker();
    }

    setSubject("the mission's environment map", nullptr);
    if (The_mission.environment_map[0] != '\0') {
        pushVersionMarker(";;MVO 3.6.9;;");
        placeOptional("$Environment Map:", 2, "\n\n$Environment Map:", true);
        writeFileName(The_mission.environment_map);
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.9;; $Environment Map:");
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveAsteroidFields()
{
    Editor_parse_flag = 0;
    placeRequired("#Asteroid Fields", 2);
    setSubject("the asteroid field", FieldEditor);
    const asteroid_field& field = Asteroid_field;
    // A density of 0 means that there is no asteroid field: the section then has just its heading.
    if (field.density != 0) {
        placeRequired("$Density:", 2);
        writeFloatFor(field.density, mission_field_density, " %d", "$Density:");
        placeOptional("+Field Type:", 1, "\n+Field Type:");
        writeInt(field.field_type);
        placeOptional("+Debris Genre:", 1, "\n+Debris Genre:");
        writeInt(field.debris_genre);
        for (int slot = 0; slot < MAX_ACTIVE_DEBRIS_TYPES; ++slot) {
            // A slot of -1 is unused. The others may have gaps between them, so the loop looks at
            // each slot and does not stop at the first unused one.
            if (field.field_debris_type[slot] == -1) {
                continue;
            }
            placeOptional("+Field Debris Type:", 1, "\n+Field Debris Type:");
            // For debris the line names the type stored in the slot. For the other genre the
            // slot's own number is what counts: with slots 0 and 2 in use, 0 and 2 are written,
            // whatever the slots hold.
            writeInt(field.debris_genre == DG_DEBRIS ? field.field_debris_type[slot] : slot);
        }
        // The velocity is the speed read in a random direction; its length
        // differs from that speed in the last digit, by a different amount on
        // every load, so the speed itself is written while it still holds.
        const float squared = vm_vec_mag_squared(&field.vel);
        const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
        // The tolerance grows with the speed but stays at 1e-5 below a length of 1. At 60 it is
        // 0.0006, so a length of 59.99999 still writes the stored 60. If the velocity was changed
        // to a length of 75, the speed no longer holds and 75 is written.
        const bool speed_holds = std::fabs(length - field.speed) <= 1e-5f * std::max(1.0f, length);
        placeRequired("$Average Speed:", 1);
        writeFloat(speed_holds ? field.speed : length);
        placeRequired("$Minimum:", 1);
        writeVector(field.min_bound);
        placeRequired("$Maximum:", 1);
        writeVector(field.max_bound);
        // The inner box uses the same "$Minimum:" and "$Maximum:" tokens as the outer one. Just
        // the order tells them apart, so "+Inner Bound:" has to come after the outer pair and
        // before its own.
        if (field.has_inner_bound) {
            placeOptional("+Inner Bound:", 1, "\n+Inner Bound:");
            placeRequired("$Minimum:", 1);
            writeVector(field.inner_min_bound);
            placeRequired("$Maximum:", 1);
            writeVector(field.inner_max_bound);
        }
        popVersionMarker();
    }
    popVersionMarker(true);
    return m_error;
}

int MissionWriter::saveMusic()
{
    // The required music lines need a word even when nothing is chosen, and "None" is that word.
    auto name_or_none = [](const char* name) { return name[0] != '\0' ? name : "None"; };
    placeRequired("#Music", 2);
    // The music lists of the Mission Specs store no choice.
    setSubject("the mission's music", nullptr);
    placeRequired("$Event Music:", 2);
    writeFileName(name_or_none(The_mission.soundtrack_name), "music name");

    const char* substitute = The_mission.substitute_soundtrack;
    setSubject("the mission's substitute music", MissionSpecs);
    // An empty name and "None" in any case both mean that there is no substitute, and a line for
    // one in the loaded text is then dropped.
    if (substitute[0] != '\0' && stricmp_ascii(substitute, "None") != 0) {
        pushVersionMarker(";;MVO 3.6.9;;");
        placeOptional("$Substitute Event Music:", 1, "\n$Substitute Event Music:", true);
        writeFileName(substitute, "music name");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.9;; $Substitute Event Music:");
    }

    setSubject("the mission's music", nullptr);
    placeRequired("$Briefing Music:", 1);
    writeFileName(name_or_none(The_mission.briefing_music), "music name");

    const char* substitute_briefing = The_mission.substitute_briefing_music;
    if (substitute_briefing[0] != '\0' && stricmp_ascii(substitute_briefing, "None") != 0) {
        pushVersionMarker(";;MVO 3.6.9;;");
        placeOptional("$Substitute Briefing Music:", 1, "\n$Substitute Briefing Music:", true);
        writeFileName(substitute_briefing, "music name");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.9;; $Substitute Briefing Music:");
    }
    // This line is dropped in each case; the separate event and briefing lines above hold the
    // substitutes.
    dropVersionedLine(";;MVO 3.6.8;; $Substitute Music:");

    // Ties a slot of Mission_music to its token and to the name of the track that is used when the
    // file has no line for it.
    struct score {
        int index;
        const char* token;
        const char* default_name;
    };
    const score scores[] = {{SCORE_DEBRIEFING_SUCCESS, "$Debriefing Success Music:", "Success"},
        {SCORE_DEBRIEFING_AVERAGE, "$Debriefing Average Music:", "Average"},
        {SCORE_DEBRIEFING_FAILURE, "$Debriefing Fail Music:", "Failure"}};
    for (const score& s : scores) {
        // The retail format has no line for the average debriefing music, so that choice is passed
        // over.
        if (retail() && s.index == SCORE_DEBRIEFING_AVERAGE) {
            continue;
        }
        const int chosen = Mission_music[s.index];
        // A choice equal to the default track is left out. If "Success" is track 3, a choice of 3
        // writes nothing, 5 writes that track's name, and -1 writes "None", so that a mission
        // without the music does not read back with the default.
        if (chosen == event_music_get_spooled_music_index(s.default_name)) {
            continue;
        }
        placeOptional(s.token, 1, std::string("\n") + s.token);
        writeFileName(chosen >= 0 && chosen < Num_music_files ? Spooled_music[chosen].name : "None", "music name");
    }

    const int fiction_music = Mission_music[SCORE_FICTION_VIEWER];
    // The track is written just when there is a fiction viewer stage to play it in and the index
    // names a loaded track. Otherwise the versioned line is dropped.
    if (!Fiction_viewer_stages.empty() && fiction_music >= 0 &&
        fiction_music < Num_music_files) {
        const char* name = Spooled_music[fiction_music].name;
        pushVersionMarker(";;MVO 3.6.11;;");
        placeOptional("$Fiction Viewer Music:", 1, "\n$Fiction Viewer Music:", true);
        writeFileName(name, "music name");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.11;; $Fiction Viewer Music:");
    }
    popVersionMarker(true);
    return m_error;
}

} // namespace kest
} // namespace mvo
