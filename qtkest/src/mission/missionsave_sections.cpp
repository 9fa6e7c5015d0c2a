// The mission writer's sections, in file order from "#Mission Info" to
// "#Music". Each returns the writer's error code and leaves no version marker
// behind.
#include "mission/missionsave.h"

#include "mission/EditorViewport.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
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
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "mission/util.h"
#include "model/model.h"
#include "model/model_subsystem.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_variables.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/warp_params.h"
#include "fireball/fireballs.h"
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

namespace {

const char* save_team_name(int team)
{
    return team >= 0 && team < Num_iffs ? Iff_teams[team].iff_name : "";
}

// Sorts the variables by name. Ships name the variables their alternate
// classes come from by position, so those positions move with the variables.
void sort_variables_keeping_alternate_classes()
{
    std::vector<std::string> names(MAX_SEXP_VARIABLES);
    for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
        names[static_cast<std::size_t>(i)] = Sexp_variables[i].variable_name;
    }
    sexp_sort_variables();
    for (ship& shipp : Ships) {
        for (alt_class& alternate : shipp.alternate_classes) {
            if (alternate.variable_index >= 0 && alternate.variable_index < MAX_SEXP_VARIABLES) {
                alternate.variable_index =
                    get_index_sexp_variable_name(names[static_cast<std::size_t>(alternate.variable_index)].c_str());
            }
        }
    }
}

const char* save_ship_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ship_info.size()) ? Ship_info[static_cast<std::size_t>(index)].name
                                                                     : "";
}

const char* save_weapon_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Weapon_info.size())
               ? Weapon_info[static_cast<std::size_t>(index)].name
               : "";
}

const char* save_ai_class_name(int index)
{
    return index >= 0 && index < static_cast<int>(Ai_class_names.size())
               ? Ai_class_names[static_cast<std::size_t>(index)].c_str()
               : "";
}

// The names of the docking-bay paths of an anchor ship's model that a path
// mask selects (bit i for the bay's path i), each quoted and followed by a
// blank; empty when the anchor is no ship or its model has no bay.
std::string save_bay_path_names(int anchor, int mask)
{
    if (anchor < 0 || anchor >= MAX_SHIPS || Ships[anchor].objnum < 0) {
        return {};
    }
    const int cls = Ships[anchor].ship_info_index;
    if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
        return {};
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(cls)].model_num);
    if (pm == nullptr || pm->ship_bay == nullptr) {
        return {};
    }
    std::string names;
    for (int i = 0; i < pm->ship_bay->num_paths && i < MAX_SHIP_BAY_PATHS && i < 31; ++i) {
        const int path = pm->ship_bay->path_indexes[i];
        if ((mask & (1 << i)) && path >= 0 && path < static_cast<int>(pm->paths.size())) {
            names += std::string("\"") + pm->paths[static_cast<std::size_t>(path)].name + "\" ";
        }
    }
    return names;
}

// Trailing blanks, tabs and line breaks, then leading ones, removed in place.
void save_trim(char* text)
{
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
        std::memmove(text, text + start, length - start + 1);
    }
}

// A ship's alternate type name or callsign: the editor's text of the ship,
// else (a mission no editor took over) the name its index gives.
const char* save_ship_text(int ship, bool callsign)
{
    const char* text = callsign ? Ship_editor_strings.callsign[ship] : Ship_editor_strings.alt_class_name[ship];
    if (text[0] != '\0') {
        return text;
    }
    const int index = callsign ? Ships[ship].callsign_index : Ships[ship].alt_class_name_index;
    if (index < 0) {
        return "";
    }
    const char* named = callsign ? mission_callsign_name(index) : mission_alt_type_name(index);
    return named != nullptr ? named : "";
}

// Entry index of a fixed name list; empty for an index the list lacks (the
// reader gave it to a name it did not know).
const char* save_list_name(const char* const* list, int count, int index)
{
    return index >= 0 && index < count ? list[index] : "";
}

// "the kind \"name\"", as a refusal names the object a value belongs to.
std::string save_named(const char* kind, const char* name)
{
    return std::string("the ") + kind + " \"" + name + "\"";
}

bool save_floats_equal_exactly(const matrix& a, const matrix& b)
{
    return std::memcmp(a.a1d, b.a1d, sizeof(a.a1d)) == 0;
}

} // namespace

// ---- #Mission Info ----

int MissionWriter::saveMissionInfo()
{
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
    setSubject("the mission", MissionSpecs);
    placeRequired("#Mission Info", 0);
    placeRequired("$Version:", 2);
    write(" %.2f", 0.10);
    placeRequired("$Name:", 1);
    writeFreeText(" ", The_mission.name);
    placeRequired("$Author:", 1);
    writeLine(The_mission.designer);
    placeRequired("$Created:", 1);
    setSubject("the mission's creation date", nullptr);
    writeFileName(The_mission.created_on, "date");
    placeRequired("$Modified:", 1);
    writeFileName(The_mission.modified_on, "date");
    setSubject("the mission", MissionSpecs);
    placeRequired("$Notes:", 1);
    write("\n%s", fileText(The_mission.designer_notes, "$End Notes:").c_str());
    placeTextEnd("$End Notes:", 0);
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
    write(" %llu", static_cast<unsigned long long>(The_mission.flags.to_u64()));

    if (The_mission.flags[Mission::Spec_Flags::Full_nebula]) {
        // The range as the reader took it: -1 when the file gave none.
        write("\n+NebAwacs:");
        writeFloat(Neb2_awacs, " %f\n", "+NebAwacs:");
        write("\n+Storm:");
        setSubject("the mission's nebula storm", nullptr);
        writeFileName(Neb2_storm_name[0] != '\0' ? Neb2_storm_name : "none", "storm name");
        write("\n");
    }
    if (!retail()) {
        write("\n+Fog Near Mult:");
        writeFloat(Neb2_fog_near_mult, " %f\n", "+Fog Near Mult:");
        write("\n+Fog Far Mult:");
        writeFloat(Neb2_fog_far_mult, " %f\n", "+Fog Far Mult:");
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
    const bool multi = (The_mission.game_type & MISSION_TYPE_MULTI) != 0;
    if (multi) {
        placeOptional("+Num Players:", 2, "\n+Num Players:");
        writeInt(The_mission.player_count);
        placeOptional("+Num Respawns:", 2, "\n+Num Respawns:");
        writeInt(static_cast<int>(The_mission.max_respawns));
        if (!retail()) {
            pushVersionMarker(";;MVO 3.6.11;;");
            placeOptional("+Max Respawn Time:", 2, "\n+Max Respawn Time:", true);
            popVersionMarker();
            writeInt(The_mission.respawn_delay_limit);
        } else {
            dropVersionedLine(";;MVO 3.6.11;; +Max Respawn Time:");
        }
    }
    if (retail()) {
        placeOptional("+Red Alert:", 2, "\n+Red Alert:");
        writeInt(The_mission.flags[Mission::Spec_Flags::Red_alert_mission] ? 1 : 0);
        placeOptional("+Scramble:", 2, "\n+Scramble:");
        writeInt(The_mission.flags[Mission::Spec_Flags::Scramble_mission] ? 1 : 0);
    }

    placeOptional("+Disallow Support:", 1, "\n+Disallow Support:");
    writeInt(The_mission.support_ships.support_ship_limit == 0 ? 1 : 0);
    if (!retail()) {
        placeOptional("+Hull Repair Ceiling:", 1, "\n+Hull Repair Ceiling:");
        writeFloatWithin(The_mission.support_ships.hull_repair_ceiling, 0.0f, 100.0f, "+Hull Repair Ceiling:");
        placeOptional("+Subsystem Repair Ceiling:", 1, "\n+Subsystem Repair Ceiling:");
        writeFloatWithin(The_mission.support_ships.subsystem_repair_ceiling, 0.0f, 100.0f, "+Subsystem Repair Ceiling:");
    }
    if (All_teams_attack_mode) {
        placeOptional("+All Teams Attack", 1, "\n+All Teams Attack");
    }
    if (Player_entry_delay != 0) {
        placeOptional("+Player Entry Delay:", 2, "\n\n+Player Entry Delay:");
        writeFloat(static_cast<float>(Player_entry_delay) / 65536.0f, "\n%f");
    }
}

// The editor's camera, and the squadron a single-player mission reassigns
// the player to.
void MissionWriter::saveViewerAndSquadron()
{
    const bool multi = (The_mission.game_type & MISSION_TYPE_MULTI) != 0;
    setSubject("the editor's camera", CameraPlace);
    placeOptional("+Viewer pos:", 2, "\n\n+Viewer pos:");
    writeVector(m_viewport != nullptr ? m_viewport->camera_pos : Editor_camera_pos, "+Viewer pos:");
    placeOptional("+Viewer orient:", 1, "\n+Viewer orient:");
    writeMatrix(m_viewport != nullptr ? m_viewport->camera_orient : Editor_camera_orient, "+Viewer orient:");

    setSubject("the mission", MissionSpecs);
    if (!multi && The_mission.reassign_squadron[0] != '\0') {
        write("\n+SquadReassignName:");
        writeLine(The_mission.reassign_squadron);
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
    if (The_mission.skybox_model_file[0] != '\0') {
        char skybox[MAX_FILENAME_LEN];
        std::strcpy(skybox, The_mission.skybox_model_file);
        if (char* dot = std::strrchr(skybox, '.')) {
            *dot = '\0';
        }
        pushVersionMarker(";;MVO 3.6.0;;");
        placeOptional("$Skybox Model:", 2, "\n\n$Skybox Model:", true);
        writeFileName((std::string(skybox) + ".pof").c_str());
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.0;; $Skybox Model:");
    }

    if (The_mission.skybox_model_file[0] != '\0' &&
        !save_floats_equal_exactly(The_mission.skybox_matrix, vmd_identity_matrix)) {
        pushVersionMarker(";;MVO 3.6.14;;");
        placeOptional("+Skybox Orientation:", 1, "\n+Skybox Orientation:", true);
        writeMatrix(The_mission.skybox_matrix, "+Skybox Orientation:");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.14;; +Skybox Orientation:");
    }

    if (The_mission.skybox_render_flags != DEFAULT_NMODEL_FLAGS) {
        pushVersionMarker(";;MVO 3.6.11;;");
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
    const ai_profile* profile = The_mission.ai_profile != nullptr ? The_mission.ai_profile : ai_profile_default();
    const long profile_index = profile - Ai_profile_table;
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
    const int preset = The_mission.sound_env.preset_id;
    if (preset >= 0 && preset < static_cast<int>(EFX_presets.size())) {
        setSubject("the mission's sound environment", nullptr);
        pushVersionMarker(";;MVO 3.6.12;;");
        writeVersioned("\n\n$Sound Environment:");
        writeFileName(EFX_presets[static_cast<std::size_t>(preset)].name.c_str(), "sound environment name");
        sound_env env;
        if (ds_query_environment(&env, preset) == 0) {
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
    sort_variables_keeping_alternate_classes();
    const int in_use = sexp_variable_count();
    int blocks = 0;
    if (retail()) {
        sexp_fill_block_variables();
        blocks = Num_block_variables;
    }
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
                if (var.type & SEXP_VARIABLE_PLAYER_PERSISTENT) {
                    write("\t\t\"%s\"", "save-on-mission-close");
                } else if (var.type & SEXP_VARIABLE_CAMPAIGN_PERSISTENT) {
                    write("\t\t\"%s\"", "save-on-mission-progress");
                }
            }
        }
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
        warnRetail("Warning: This mission contains cutscene data, but you are saving in the retail mission format. "
                   "This information will be lost");
        return m_error;
    }
    static const char* const tokens[] = {"$Fiction Viewer Cutscene:", "$Command Brief Cutscene:",
        "$Briefing Cutscene:", "$Pre-game Cutscene:", "$Debriefing Cutscene:", "$Campaign End Cutscene:"};
    placeOptional("#Cutscenes", 2, "\n\n#Cutscenes\n\n", true);
    for (const mission_cutscene& scene : The_mission.cutscene_list) {
        if (scene.movie_file[0] == '\0') {
            continue;
        }
        Assertion(scene.cutscene_kind >= 0 && scene.cutscene_kind < 6, "Unknown cutscene type %d", scene.cutscene_kind);
        if (scene.cutscene_kind < 0 || scene.cutscene_kind >= 6) {
            continue;
        }
        const char* token = tokens[scene.cutscene_kind];
        setSubject(save_named("cutscene", scene.movie_file), nullptr);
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
        if (!formulaText(text, scene.formula)) {
            return m_error;
        }
        write(" %s", text.c_str());
    }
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
            if (std::strcmp(n.token, "$UI:") == 0) {
                setSubject(save_named("fiction viewer stage", stage.story_file), nullptr);
            }
            if (n.value[0] != '\0') {
                placeOptional(n.token, 1, std::string("\n") + n.token);
                writeFileName(n.value);
            } else {
                accept_token_editor(n.token);
            }
        }
        writeCustomBitmap("$Background 640:", "$Background 1024:", stage.backgrounds[0], stage.backgrounds[1], 0);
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
        placeRequired("#Command Briefing", 2);
        if (The_mission.game_type & MISSION_TYPE_MULTI) {
            continue;
        }
        const cmd_brief& brief = Command_briefings[team];
        setSubject("the command briefing of team " + std::to_string(team + 1), nullptr);
        writeCustomBitmap("$Background 640:", "$Background 1024:", brief.background[0], brief.background[1], 1);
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
            const int icons = std::min(std::min(stage.num_icons, MAX_STAGE_ICONS), static_cast<int>(stage.icons.size()));
            placeRequired("$num_icons:", 1);
            writeInt(icons);
            placeRequired("$Flags:", 1);
            writeInt(stage.flags);
            placeRequired("$Formula:", 1);
            std::string formula;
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
                if (icon.ship_class < 0) {
                    icon.ship_class = 0;
                }
                placeRequired("$class:", 1);
                writeFileName(save_ship_class_name(icon.ship_class), "ship class name");
                placeRequired("$pos:", 1);
                writeVector(icon.pos, "$pos:");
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
                    if (icon.flags & BI_USE_WING_ICON) {
                        placeRequired("$use wing icon:", 1);
                        writeInt(1);
                    }
                }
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
            if (!formulaText(formula, stage.formula)) {
                return m_error;
            }
            write(" %s", formula.c_str());
            placeRequired("$Multi text", 1);
            writeFreeText("\n   ", stage.text.c_str(), "$end_multi_text");
            placeTextEnd("$end_multi_text", 1);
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
        writeName(start_ship >= 0 ? Ships[start_ship].ship_name : "");
        setSubject("the loadout of team " + std::to_string(team + 1), nullptr);

        placeRequired("$Ship Choices:", 1);
        write(" (\n");
        for (int i = 0; i < loadout.ship_choice_count; ++i) {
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
            if (loadout.weapon_available_variables[i][0] != '\0') {
                write("@%s\n", loadout.weapon_available_variables[i]);
                used_variables = true;
            } else {
                int count = loadout.weapon_available[i];
                if (!class_variable && cls >= 0 && cls < WEAPON_COUNT_SLOTS) {
                    // The file's count and what the wings carry, no more
                    // than an int holds.
                    const int carried = usage[static_cast<std::size_t>(cls)];
                    count = count > std::numeric_limits<int>::max() - carried ? std::numeric_limits<int>::max()
                                                                              : count + carried;
                    usage[static_cast<std::size_t>(cls)] = 0;
                }
                write("%d\n", count);
            }
        }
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
                placeOptional("+Required for mission:", 2, "\n+Required for mission:", false, "$Starting Shipname:");
                write(" (");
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

// ---- #Objects and #Wings ----

int MissionWriter::saveAiGoals(const ai_goal* goals, int ship)
{
    struct goal_name {
        int bit;
        const char* name;
    };
    static const goal_name untargeted[] = {{5, "ai-warp-out"}, {8, "ai-undock"}, {13, "ai-chase-any"},
        {18, "ai-keep-safe-distance"}, {21, "ai-play-dead"}, {26, "ai-play-dead-persistent"}};
    static const goal_name targeted[] = {{1, "ai-chase"}, {2, "ai-dock"}, {3, "ai-waypoints"},
        {4, "ai-waypoints-once"}, {6, "ai-destroy-subsystem"}, {7, "ai-form-on-wing"}, {9, "ai-chase-wing"},
        {10, "ai-guard"},
        {11, "ai-disable-ship"}, {12, "ai-disarm-ship"}, {14, "ai-ignore"}, {15, "ai-guard-wing"},
        {16, "ai-evade-ship"}, {17, "ai-stay-near-ship"}, {20, "ai-stay-still"}, {24, "ai-ignore-new"},
        {25, "ai-chase-ship-class"}};
    bool opened = false;
    for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
        const ai_goal& goal = goals[slot];
        if (goal.goal_code == AI_GOAL_NONE) {
            continue;
        }
        int bit = -1;
        for (int b = 0; b < 31; ++b) {
            if (goal.goal_code == (1 << b)) {
                bit = b;
                break;
            }
        }
        std::string text;
        for (const goal_name& g : untargeted) {
            if (g.bit == bit) {
                text = std::string("( ") + g.name + " " + std::to_string(goal.priority);
                // An undock order may name the ship to leave, after its
                // priority, where the reader takes it from.
                if (bit == 8 && goal.target_name != nullptr && goal.target_name[0] != '\0') {
                    text += std::string(" \"") + goal.target_name + "\"";
                }
                text += " ) ";
            }
        }
        if (text.empty()) {
            const char* op = nullptr;
            for (const goal_name& g : targeted) {
                if (g.bit == bit) {
                    op = g.name;
                }
            }
            Assertion(op != nullptr, "Unknown AI goal mode %d", goal.goal_code);
            const char* owner = ship >= 0 ? Ships[ship].ship_name : "";
            const char* target = goal.target_name != nullptr ? goal.target_name : "";
            // Dock points and the subsystem are written by name; the editor
            // never resolves them to indices.
            const char* docker = !goal.flags[AI::Goal_Flags::Docker_index_valid] && goal.docker.name != nullptr
                                     ? goal.docker.name
                                     : "";
            const char* dockee = !goal.flags[AI::Goal_Flags::Dockee_index_valid] && goal.dockee.name != nullptr
                                     ? goal.dockee.name
                                     : "";
            std::string arguments = std::string("\"") + target + "\"";
            bool skip = op == nullptr;
            if (!skip && target[0] == '\0') {
                report_warning(LOCATION, "Ai goal has no target where one is required");
                skip = true;
            } else if (!skip && bit == 2) {
                if (ship < 0) {
                    report_warning(LOCATION, "Wings aren't allowed to have a docking goal\n");
                    skip = true;
                } else if (docker[0] == '\0') {
                    report_warning(LOCATION, "AI dock goal for \"%s\" has invalid docker point (docking with \"%s\")\n",
                        owner, target);
                    skip = true;
                } else if (dockee[0] == '\0') {
                    report_warning(LOCATION, "AI dock goal for \"%s\" has invalid dockee point (docking with \"%s\")\n",
                        owner, target);
                    skip = true;
                } else {
                    arguments += std::string(" \"") + docker + "\" \"" + dockee + "\"";
                }
            } else if (!skip && bit == 6) {
                if (docker[0] == '\0') {
                    report_warning(LOCATION, "AI destroy subsystem goal invalid subsystem name\n");
                    skip = true;
                } else {
                    arguments += std::string(" \"") + docker + "\"";
                }
            }
            if (!skip) {
                // Forming on a wing takes its ship alone: its priority is fixed.
                const std::string priority = bit == 7 ? "" : " " + std::to_string(goal.priority);
                // The orders that may attack friendly ships take that as an
                // optional last argument, after the priority.
                const bool friendlyArgument = bit == 1 || bit == 6 || bit == 9 || bit == 11 || bit == 12 || bit == 25;
                const std::string friendly =
                    friendlyArgument && goal.flags[AI::Goal_Flags::Attack_friendly] ? " ( true )" : "";
                text = std::string("( ") + op + " " + arguments + priority + friendly + " ) ";
            }
        }
        if (!text.empty()) {
            if (!opened) {
                placeOptional("$AI Goals:", 1, "\n$AI Goals:", false, "$Name:");
                write(" ( goals ");
                opened = true;
            }
            write("%s", text.c_str());
        }
        popVersionMarker();
    }
    if (opened) {
        write(")");
    }
    popVersionMarker(true);
    return m_error;
}

void MissionWriter::saveArrivalDeparture(int arrival_location, int arrival_distance, int arrival_anchor,
    int arrival_paths, int arrival_delay, int arrival_cue, int departure_location, int departure_anchor,
    int departure_paths, int departure_delay, int departure_cue, bool ship_tokens)
{
    // The restricted bay paths by name; an anchor that is no ship (left
    // unresolved at load) restricts nothing.
    auto write_paths = [this](const char* token, int anchor, int mask) {
        if (retail() || mask < 1) {
            return;
        }
        const std::string names = save_bay_path_names(anchor, mask);
        if (!names.empty()) {
            write("\n%s ( %s)", token, names.c_str());
        }
    };
    auto anchor_name = [](int anchor) -> std::string {
        if (anchor >= 0 && anchor < MAX_SHIPS) {
            return Ships[anchor].ship_name;
        }
        return "<error>";
    };
    // An anchor's name is the anchor ship's, renamed in its own dialog.
    const std::string own_object = m_object;
    const char* const own_place = m_place;
    auto write_anchor = [&](int anchor) {
        const std::string name = anchor_name(anchor);
        setSubject(save_named("ship", name.c_str()), ShipEditor);
        writeName(name.c_str());
        setSubject(own_object, own_place);
    };
    placeRequired("$Arrival Location:", 1);
    write(" %s", arrival_location >= 0 && arrival_location < MAX_ARRIVAL_NAMES ? Arrival_location_names[arrival_location]
                                                                               : Arrival_location_names[0]);
    if (arrival_location != ARRIVE_AT_LOCATION) {
        placeOptional("+Arrival Distance:", 1, "\n+Arrival Distance:", false, "$Name:");
        writeInt(arrival_distance);
        placeOptional("$Arrival Anchor:", 1, "\n$Arrival Anchor:", false, "$Name:");
        if (arrival_anchor >= 0 && (arrival_anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG)) {
            char text[SPECIAL_ANCHOR_NAME_LENGTH];
            special_arrival_anchor_name_from_value(arrival_anchor, text, retail());
            write(" %s", text);
        } else {
            write_anchor(arrival_anchor);
        }
    }
    if (arrival_location == ARRIVE_FROM_DOCK_BAY) {
        write_paths("+Arrival Paths:", arrival_anchor, arrival_paths);
    }
    if (arrival_delay != 0) {
        const char* token = ship_tokens ? "+Arrival Delay:" : "+Arrival delay:";
        placeOptional(token, 1, std::string("\n") + token, false, "$Name:");
        writeInt(arrival_delay);
    }
    std::string cue;
    if (!formulaText(cue, arrival_cue)) {
        return;
    }
    placeRequired("$Arrival Cue:", 1);
    write(" %s", cue.c_str());

    placeRequired("$Departure Location:", 1);
    write(" %s", departure_location >= 0 && departure_location < MAX_DEPARTURE_NAMES
                     ? Departure_location_names[departure_location]
                     : Departure_location_names[0]);
    if (departure_location != DEPART_AT_LOCATION) {
        placeRequired("$Departure Anchor:", 1);
        write_anchor(departure_anchor);
    }
    if (departure_location == DEPART_AT_DOCK_BAY) {
        write_paths("+Departure Paths:", departure_anchor, departure_paths);
    }
    if (departure_delay != 0) {
        placeOptional("+Departure delay:", 1, "\n+Departure delay:", false, "$Name:");
        writeInt(departure_delay);
    }
    if (!formulaText(cue, departure_cue)) {
        return;
    }
    placeRequired("$Departure Cue:", 1);
    write(" %s", cue.c_str());
}

int MissionWriter::saveObjects()
{
    int entries = 0;
    for (int i = 0; i < MAX_SHIPS; ++i) {
        const int objnum = Ships[i].objnum;
        if (objnum >= 0 && (Objects[objnum].type == OBJ_SHIP || Objects[objnum].type == OBJ_START)) {
            ++entries;
        }
    }
    placeRequired("#Objects", 2);
    write("\t\t;! %d total\n", entries);

    int written = 0;
    for (int i = 0; i < MAX_SHIPS && m_error == 0; ++i) {
        const int objnum = Ships[i].objnum;
        if (objnum < 0 || (Objects[objnum].type != OBJ_SHIP && Objects[objnum].type != OBJ_START)) {
            continue;
        }
        saveShip(i, written == 0);
        ++written;
    }
    popVersionMarker(true);
    return m_error;
}

void MissionWriter::saveShip(int shipnum, bool first)
{
    ship& shipp = Ships[shipnum];
    const object& obj = Objects[shipp.objnum];
    const int cls = shipp.ship_info_index;
    const ship_info* sip =
        cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<std::size_t>(cls)] : nullptr;
    const ai_info* aip = shipp.ai_index >= 0 ? &Ai_info[shipp.ai_index] : nullptr;

    const std::string subject = save_named("ship", shipp.ship_name);
    setSubject(subject, ShipEditor);
    require_either_token_editor("$Name:", "#Wings");
    placeRequired("$Name:", first ? 1 : 2);
    writeName(shipp.ship_name);
    write("\t\t;! Object #%d", shipnum);
    saveShipNames(shipp, shipnum);
    saveShipPlacementAndOrders(shipp, obj, sip, aip, shipnum);
    setSubject(subject, ShipEditor);
    placeRequired("$Cargo 1:", 1);
    const int cargo = shipp.cargo_index & 0xBF;
    writeTranslatable(" ", "%s", cargo < Cargo_name_count && Cargo_names[cargo] != nullptr ? Cargo_names[cargo]
                                                                                          : "Nothing");
    saveCommonObjectData(obj, shipp, sip);
    setSubject(subject, ShipEditor);

    for (const ship_status_entry& status : shipp.status_entries) {
        placeOptional("$Status Description:", 1, "\n$Status Description:", false, "$Name:");
        write(" %s", save_list_name(Status_desc_names, MAX_STATUS_NAMES, status.description));
        placeRequired("$Status:", 1, "$Name:");
        write(" %s", save_list_name(Status_type_names, MAX_STATUS_NAMES, status.kind));
        placeRequired("$Target:", 1, "$Name:");
        write(" %s", save_list_name(Status_target_names, MAX_STATUS_NAMES, status.target));
    }

    // Ships in wings arrive and leave with their wing.
    if (shipp.wingnum >= 0) {
        shipp.arrival_location = ARRIVE_AT_LOCATION;
        shipp.departure_location = DEPART_AT_LOCATION;
    }
    saveArrivalDeparture(shipp.arrival_location, shipp.arrival_distance, shipp.arrival_anchor,
        shipp.arrival_path_mask, shipp.arrival_delay, shipp.arrival_cue, shipp.departure_location,
        shipp.departure_anchor, shipp.departure_path_mask, shipp.departure_delay, shipp.departure_cue, true);

    if (!retail() && sip != nullptr) {
        saveWarpParameters("$Warpin", shipp.warpin_params, sip->warp_in_params, false);
        saveWarpParameters("$Warpout", shipp.warpout_params, sip->warp_out_params, true);
    }
    if (!shipp.misc_properties.empty()) {
        setSubject(subject, nullptr);
        placeOptional("$Misc Properties:", 1, "\n$Misc Properties:", false, "$Name:");
        writeFileName(shipp.misc_properties.c_str(), "misc properties name");
    }
    setSubject(subject, ShipEditor);
    placeRequired("$Determination:", 1);
    write(" 10");

    saveShipFlags(shipp, obj, aip);
    write("\n+Respawn priority: %d", shipp.respawn_priority);
    if (shipp.flags[Ship::Ship_Flags::Escort]) {
        placeOptional("+Escort priority:", 1, "\n+Escort priority:", false, "$Name:");
        writeInt(shipp.escort_priority);
    }
    saveSpecialExplosion(shipp);
    saveSpecialPoints(shipp);
    saveShipExtras(shipp, obj, sip, aip);
    setSubject(subject, ShipEditor);
    saveShipScore(shipp);
    setSubject(subject, nullptr);
    saveTextureReplacements(shipp);
    popVersionMarker();
}

// The display name, the class with its alternates, and the alternate name
// and callsign.
void MissionWriter::saveShipNames(const ship& shipp, int shipnum)
{
    if (!retail() && !shipp.display_name.empty()) {
        std::string plain = shipp.ship_name;
        const std::size_t hash = plain.find('#');
        if (hash != std::string::npos) {
            plain.resize(hash);
            while (!plain.empty() && plain.back() == ' ') {
                plain.pop_back();
            }
        }
        if (shipp.display_name != plain) {
            setSubject(save_named("ship", shipp.ship_name), nullptr);
            write("\n$Display name:");
            writeFreeText(" ", shipp.display_name.c_str());
            setSubject(save_named("ship", shipp.ship_name), ShipEditor);
        }
    }

    // Always fresh on a line of its own.
    require_token_editor("$Class:");
    write("\n$Class:");
    writeFileName(save_ship_class_name(shipp.ship_info_index), "ship class name");
    if (!retail()) {
        for (const alt_class& alternate : shipp.alternate_classes) {
            const int variable = alternate.variable_index;
            if (variable >= 0 && variable < MAX_SEXP_VARIABLES) {
                write("\n$Alt Ship Class: @%s", Sexp_variables[variable].variable_name);
            } else {
                writeQuoted("\n$Alt Ship Class: ", save_ship_class_name(alternate.ship_class));
            }
            if (alternate.only_if_available) {
                write("\n+Default Class:");
            }
        }
    }
    const char* alt = save_ship_text(shipnum, false);
    if (alt[0] != '\0') {
        write("\n$Alt:");
        writeLine(alt);
        write("\n");
    }
    const char* callsign = save_ship_text(shipnum, true);
    if (!retail() && callsign[0] != '\0') {
        write("\n$Callsign:");
        writeLine(callsign);
        write("\n");
    }
}

// Team, place, behaviour, AI class and initial orders.
void MissionWriter::saveShipPlacementAndOrders(const ship& shipp, const object& obj, const ship_info* sip,
    const ai_info* aip, int shipnum)
{
    const std::string subject = save_named("ship", shipp.ship_name);
    placeRequired("$Team:", 1);
    writeFileName(save_team_name(shipp.team), "team name");
    if (!retail() && sip != nullptr && sip->uses_team_colors) {
        setSubject(subject, nullptr);
        placeRequired("$Team Color Setting:", 1);
        writeFileName(shipp.team_color.c_str(), "team colour name");
    }
    setSubject(subject, OrientationEditor);
    placeRequired("$Location:", 1);
    writeVector(obj.pos, "$Location:");
    placeRequired("$Orientation:", 1);
    writeMatrix(obj.orient, "$Orientation:");
    setSubject(subject, ShipEditor);
    if (retail()) {
        placeRequired("$IFF:", 1);
        write(" %s", "IFF 1");
    }

    placeRequired("$AI Behavior:", 1);
    const int behavior = aip != nullptr ? aip->mode : 0;
    write(" %s", behavior >= 0 && behavior < MAX_AI_BEHAVIORS ? Ai_behavior_names[behavior] : "None");
    if (aip != nullptr && sip != nullptr && aip->ai_class != sip->ai_class) {
        placeOptional("+AI Class:", 1, "\n+AI Class:", false, "$Name:");
        writeFileName(save_ai_class_name(aip->ai_class), "AI class name");
    }
    if (aip != nullptr) {
        saveAiGoals(aip->goals, shipnum);
    }
}

// Speed, hull and shields, weapons, and the subsystems that differ from new
// (damaged, turrets, or carrying cargo); the ship's own cargo is saveShip's.
void MissionWriter::saveCommonObjectData(const object& obj, const ship& shipp, const ship_info* sip)
{
    const int speed = static_cast<int>(obj.phys_info.speed);
    if (speed != 0) {
        placeOptional("+Initial Velocity:", 1, "\n+Initial Velocity:", false, "$Name:", "+Subsystem:");
        writeInt(speed);
    }
    // In the editor the hull is a percentage of the ship's maximum, whatever
    // that maximum is.
    if (static_cast<int>(obj.hull_strength) != 100) {
        placeOptional("+Initial Hull:", 1, "\n+Initial Hull:", false, "$Name:", "+Subsystem:");
        writeInt(static_cast<int>(obj.hull_strength));
    }
    float shields = 0.0f;
    for (float quadrant : obj.shield_quadrant) {
        shields += quadrant;
    }
    if (!obj.shield_quadrant.empty() && static_cast<int>(shields) != 100) {
        placeOptional("+Initial Shields:", 1, "\n+Initial Shields:", false, "$Name:", "+Subsystem:");
        writeInt(static_cast<int>(obj.shield_quadrant[0]));
    }
    placeRequired("+Subsystem:", 1, "$Name:");
    write(" Pilot");
    if (sip != nullptr) {
        saveBanks(shipp.weapons, sip->default_primary_banks, sip->default_secondary_banks);
    }
    // Damaged subsystems, turrets and subsystems with cargo (the damage is
    // kept as a percentage in the editor).
    for (ship_subsys* ss = shipp.subsys_list.next; ss != &shipp.subsys_list; ss = ss->next) {
        const bool turret = ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET;
        const int damage = static_cast<int>(ss->current_hits);
        const bool cargo = ss->cargo_index > 0 && ss->cargo_index < Cargo_name_count;
        if (damage == 0 && !turret && !cargo) {
            continue;
        }
        setSubject(std::string("the subsystem \"") +
                       (ss->system_info != nullptr ? ss->system_info->subobj_name : ss->sub_name) + "\" of " +
                       save_named("ship", shipp.ship_name),
                   nullptr);
        placeOptional("+Subsystem:", 1, "\n+Subsystem:", false, "$Name:");
        writeFileName(ss->system_info != nullptr ? ss->system_info->subobj_name : ss->sub_name, "subsystem name");
        if (damage != 0) {
            placeOptional("$Damage:", 1, "\n$Damage:", false, "$Name:", "+Subsystem:");
            writeInt(damage);
        }
        if (cargo) {
            placeOptional("+Cargo Name:", 1, "\n+Cargo Name:", false, "$Name:", "+Subsystem:");
            writeTranslatable(nullptr, "%s", Cargo_names[ss->cargo_index]);
        }
        if (turret && sip != nullptr) {
            saveTurretInfo(*ss, *sip);
        }
        popVersionMarker();
    }
}

void MissionWriter::saveShipFlags(const ship& shipp, const object& obj, const ai_info* aip)
{
    struct flag_entry {
        const char* name;
        bool set;
    };
    // The list "token ( ... )" of the names of the flags that are set, where
    // the loaded text held the token (with its comments), else on a line of
    // its own.
    const auto saveFlagList = [this](const char* token, const auto& entries) {
        placeOptional(token, 1, std::string("\n") + token, false, "$Name:");
        write(" (");
        for (const flag_entry& f : entries) {
            if (f.set) {
                write(" \"%s\"", f.name);
            }
        }
        write(" )");
    };
    const flag_entry flags[] = {
        {"cargo-known", shipp.flags[Ship::Ship_Flags::Cargo_revealed]},
        {"ignore-count", shipp.flags[Ship::Ship_Flags::Ignore_count]},
        {"protect-ship", obj.flags[Object::Object_Flags::Protected]},
        {"reinforcement", shipp.flags[Ship::Ship_Flags::Reinforcement]},
        {"no-shields", obj.flags[Object::Object_Flags::No_shields]},
        {"escort", shipp.flags[Ship::Ship_Flags::Escort]},
        {"player-start", obj.type == OBJ_START},
        {"no-arrival-music", shipp.flags[Ship::Ship_Flags::No_arrival_music]},
        {"no-arrival-warp", shipp.flags[Ship::Ship_Flags::No_arrival_warp]},
        {"no-departure-warp", shipp.flags[Ship::Ship_Flags::No_departure_warp]},
        {"invulnerable", obj.flags[Object::Object_Flags::Invulnerable]},
        {"hidden-from-sensors", shipp.flags[Ship::Ship_Flags::Hidden_from_sensors]},
        {"scannable", shipp.flags[Ship::Ship_Flags::Scannable]},
        {"kamikaze", aip != nullptr && aip->ai_flags[AI::AI_Flags::No_hit_reaction]},
        {"no-dynamic", aip != nullptr && aip->ai_flags[AI::AI_Flags::Ignore_attackers]},
        {"red-alert-carry", shipp.flags[Ship::Ship_Flags::Red_alert_store_status]},
        {"beam-protect-ship", obj.flags[Object::Object_Flags::Beam_protected]},
        {"flak-protect-ship", obj.flags[Object::Object_Flags::Flak_protected]},
        {"laser-protect-ship", obj.flags[Object::Object_Flags::Laser_protected]},
        {"missile-protect-ship", obj.flags[Object::Object_Flags::Missile_protected]},
        {"guardian", shipp.ship_guardian_threshold != 0},
        {"special-warp", obj.flags[Object::Object_Flags::Special_warp_device]},
        {"vaporize", shipp.flags[Ship::Ship_Flags::Vaporize]},
        {"stealth", shipp.flags[Ship::Ship_Flags::Stealth]},
        {"friendly-stealth-invisible", shipp.flags[Ship::Ship_Flags::Friendly_stealth_invis]},
        {"don't-collide-invisible", shipp.flags[Ship::Ship_Flags::Dont_collide_invis]},
        {"locked", retail() && (shipp.flags[Ship::Ship_Flags::Ship_locked] ||
                                   shipp.flags[Ship::Ship_Flags::Weapons_locked])},
    };
    saveFlagList("+Flags:", flags);

    if (!retail()) {
        const flag_entry flags2[] = {
            {"primitive-sensors", shipp.flags[Ship::Ship_Flags::Primitive_sensors]},
            {"no-subspace-drive", shipp.flags[Ship::Ship_Flags::No_subspace_drive]},
            {"nav-carry-status", shipp.flags[Ship::Ship_Flags::Nav_carry_status]},
            {"affected-by-gravity", shipp.flags[Ship::Ship_Flags::Affected_by_gravity]},
            {"toggle-subsystem-scanning", shipp.flags[Ship::Ship_Flags::Toggle_subsystem_scanning]},
            {"targetable-as-bomb", obj.flags[Object::Object_Flags::Targetable_as_bomb]},
            {"no-builtin-messages", shipp.flags[Ship::Ship_Flags::No_builtin_messages]},
            {"primaries-locked", shipp.flags[Ship::Ship_Flags::Primaries_locked]},
            {"secondaries-locked", shipp.flags[Ship::Ship_Flags::Secondaries_locked]},
            {"no-death-scream", shipp.flags[Ship::Ship_Flags::No_death_scream]},
            {"always-death-scream", shipp.flags[Ship::Ship_Flags::Always_death_scream]},
            {"nav-needslink", shipp.flags[Ship::Ship_Flags::Navpoint_needslink]},
            {"hide-ship-name", shipp.flags[Ship::Ship_Flags::Hide_ship_name]},
            {"set-class-dynamically", shipp.flags[Ship::Ship_Flags::Set_class_dynamically]},
            {"lock-all-turrets", shipp.flags[Ship::Ship_Flags::Lock_all_turrets_initially]},
            {"afterburners-locked", shipp.flags[Ship::Ship_Flags::Afterburner_locked]},
            {"force-shields-on", shipp.flags[Ship::Ship_Flags::Force_shields_on]},
            {"immobile", obj.flags[Object::Object_Flags::Immobile]},
            {"no-ets", shipp.flags[Ship::Ship_Flags::No_ets]},
            {"cloaked", shipp.flags[Ship::Ship_Flags::Cloaked]},
            {"ship-locked", shipp.flags[Ship::Ship_Flags::Ship_locked]},
            {"weapons-locked", shipp.flags[Ship::Ship_Flags::Weapons_locked]},
            {"scramble-messages", shipp.flags[Ship::Ship_Flags::Scramble_messages]},
            {"no_collide", !obj.flags[Object::Object_Flags::Collides]},
            {"no-disabled-self-destruct", shipp.flags[Ship::Ship_Flags::No_disabled_self_destruct]},
        };
        saveFlagList("+Flags2:", flags2);
    }
}

void MissionWriter::saveSpecialExplosion(const ship& shipp)
{
    if (shipp.use_special_explosion) {
        if (retail()) {
            int slot = -1;
            if (sexp_find_block_for_ship(shipp, &slot)) {
                write("\n+Special Exp index:");
                writeInt(slot);
            } else {
                warnRetail(std::string("Ship ") + shipp.ship_name +
                           " loses its special explosion data: there is no room for it among the variables. "
                           "Remove special explosions or variables.");
            }
        } else {
            pushVersionMarker(";;MVO 3.6.13;;");
            const bool shockwave = shipp.use_shockwave && shipp.special_exp_shockwave_speed > 0;
            const bool death_roll = shipp.special_exp_death_roll_time > 0;
            if (accept_token_editor("$Special Explosion:", "$Name:")) {
                copyComments(1);
                placeRequired("+Special Exp Damage:", 1);
                writeInt(shipp.special_exp_damage);
                placeRequired("+Special Exp Blast:", 1);
                writeInt(shipp.special_exp_blast);
                placeRequired("+Special Exp Inner Radius:", 1);
                writeInt(shipp.special_exp_inner);
                placeRequired("+Special Exp Outer Radius:", 1);
                writeInt(shipp.special_exp_outer);
                if (shockwave) {
                    accept_token_editor("+Special Exp Shockwave Speed:", "$Name:");
                    copyComments(1);
                    writeInt(shipp.special_exp_shockwave_speed);
                } else {
                    dropVersionedLine(";;MVO 3.6.13;; +Special Exp Shockwave Speed:", "$Name:");
                }
                if (death_roll) {
                    accept_token_editor("+Special Exp Death Roll Time:", "$Name:");
                    copyComments(1);
                    writeInt(shipp.special_exp_death_roll_time);
                } else {
                    dropVersionedLine(";;MVO 3.6.13;; +Special Exp Death Roll Time:", "$Name:");
                }
            } else {
                writeVersioned("\n$Special Explosion:");
                writeVersioned("\n+Special Exp Damage:");
                writeInt(shipp.special_exp_damage);
                writeVersioned("\n+Special Exp Blast:");
                writeInt(shipp.special_exp_blast);
                writeVersioned("\n+Special Exp Inner Radius:");
                writeInt(shipp.special_exp_inner);
                writeVersioned("\n+Special Exp Outer Radius:");
                writeInt(shipp.special_exp_outer);
                if (shockwave) {
                    writeVersioned("\n+Special Exp Shockwave Speed:");
                    writeInt(shipp.special_exp_shockwave_speed);
                }
                if (death_roll) {
                    writeVersioned("\n+Special Exp Death Roll Time:");
                    writeInt(shipp.special_exp_death_roll_time);
                }
            }
            popVersionMarker();
        }
    } else if (!retail()) {
        dropVersionedLine(";;MVO 3.6.13;; +Special Exp Shockwave Speed:", "$Name:");
        dropVersionedLine(";;MVO 3.6.13;; +Special Exp Death Roll Time:", "$Name:");
    }
}

// The special hit points and shield points the designer set.
void MissionWriter::saveSpecialPoints(const ship& shipp)
{
    if (!retail()) {
        const int special_hitpoints = shipp.special_hitpoints;
        const int special_shield = shipp.special_shield;
        struct special_value {
            const char* token;
            const char* drop;
            int value;
            bool set;
        };
        const special_value specials[] = {
            {"+Special Hitpoints:", ";;MVO 3.6.13;; +Special Hitpoints:", special_hitpoints, special_hitpoints != 0},
            {"+Special Shield Points:", ";;MVO 3.6.13;; +Special Shield Points:", special_shield,
                special_shield >= 0},
        };
        for (const special_value& special : specials) {
            if (special.set) {
                pushVersionMarker(";;MVO 3.6.13;;");
                placeOptional(special.token, 1, std::string("\n") + special.token, true, "$Name:");
                popVersionMarker();
                writeInt(special.value);
            } else {
                dropVersionedLine(special.drop, "$Name:");
            }
        }
    }
}

// Kamikaze damage, hotkey, docks, destruction before the mission, orders
// accepted and group.
void MissionWriter::saveShipExtras(
    const ship& shipp, const object& obj, const ship_info* sip, const ai_info* aip)
{
    if (aip != nullptr && aip->ai_flags[AI::AI_Flags::No_hit_reaction]) {
        placeOptional("+Kamikaze Damage:", 1, "\n+Kamikaze Damage:", false, "$Name:");
        writeInt(aip->kamikaze_damage);
    }
    if (shipp.hotkey != -1) {
        placeOptional("+Hotkey:", 1, "\n+Hotkey:", false, "$Name:");
        writeInt(shipp.hotkey);
    }
    if (object_is_docked(&obj)) {
        // One-on-one pairs are written once, by the ship that does not
        // lead; larger groups by every member for each of its docks.
        if (dock_is_pair(&obj)) {
            if (!shipp.flags[Ship::Ship_Flags::Dock_leader]) {
                saveDockInstance(obj, obj.dock_list);
            }
        } else {
            for (const dock_link* link = obj.dock_list; link != nullptr; link = link->next) {
                saveDockInstance(obj, link);
            }
        }
    }
    if (shipp.flags[Ship::Ship_Flags::Kill_before_mission]) {
        placeOptional("+Destroy At:", 1, "\n+Destroy At: ", false, "$Name:");
        writeInt(shipp.final_death_time);
    }
    const int default_orders = sip != nullptr ? ship_class_default_orders(sip) : 0;
    if (shipp.accepted_orders != default_orders) {
        placeOptional("+Orders Accepted:", 1, "\n+Orders Accepted:", false, "$Name:");
        write(" %d\t\t;! note that this is a bitfield!!!", shipp.accepted_orders);
    }
    if (shipp.group >= 0) {
        placeOptional("+Group:", 1, "\n+Group:", false, "$Name:");
        writeInt(shipp.group);
    }
}

// The score, the share of it for assists, and the persona.
void MissionWriter::saveShipScore(const ship& shipp)
{
    const int cls = shipp.ship_info_index;
    if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
        shipp.score == Ship_info[static_cast<std::size_t>(cls)].score) {
        pushVersionMarker(";;MVO 3.6.10;;");
        placeOptional("+Use Table Score:", 1, "\n+Use Table Score:", true, "$Name:");
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.10;; +Use Table Score:", "$Name:");
    }
    placeOptional("+Score:", 1, "\n+Score:", false, "$Name:");
    writeInt(shipp.score);
    if (!retail() && shipp.assist_score_share != 0.0f) {
        pushVersionMarker(";;MVO 3.6.10;;");
        placeOptional("+Assist Score Percentage:", 1, "\n+Assist Score Percentage:", true);
        popVersionMarker();
        writeFloat(shipp.assist_score_share, " %f", "+Assist Score Percentage:");
    } else {
        dropVersionedLine(";;MVO 3.6.10;; +Assist Score Percentage:", "$Name:");
    }
    if (shipp.persona_index != -1) {
        placeOptional("+Persona Index:", 1, "\n+Persona Index:", false, "$Name:");
        writeInt(shipp.persona_index);
    }
}

void MissionWriter::saveTextureReplacements(const ship& shipp)
{
    if (!Editor_texture_replacements.empty()) {
        pushVersionMarker(";;MVO 3.6.8;;");
        bool first_replacement = true;
        for (const parse_texture_replace& tr : Editor_texture_replacements) {
            if (tr.from_class || stricmp_ascii(tr.ship_name, shipp.ship_name) != 0) {
                continue;
            }
            if (first_replacement) {
                placeOptional("$Texture Replace:", 1, "\n$Texture Replace:", true);
                first_replacement = false;
            }
            placeOptional("+old:", 1, "\n+old:", true);
            writeFileName(tr.old_texture, "texture name");
            placeOptional("+new:", 1, "\n+new:", true);
            writeFileName(tr.new_texture, "texture name");
        }
        popVersionMarker();
    } else {
        dropVersionedLine(";;MVO 3.6.8;; $Texture Replace:", "$Name:");
    }
}

namespace {

const char* save_dock_point_name(const object& obj, int point)
{
    if (obj.instance < 0 || obj.instance >= MAX_SHIPS) {
        return "";
    }
    const int cls = Ships[obj.instance].ship_info_index;
    if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
        return "";
    }
    const polygon_model* pm = model_get_by_id(Ship_info[static_cast<std::size_t>(cls)].model_num);
    if (pm == nullptr || point < 0 || point >= static_cast<int>(pm->docking_bays.size())) {
        return "";
    }
    return pm->docking_bays[static_cast<std::size_t>(point)].name;
}

} // namespace

void MissionWriter::saveBanks(const ship_weapon_state& weapons, const int* primary_defaults,
    const int* secondary_defaults)
{
    struct bank_list {
        const char* token;
        int count;
        const int* weapons;
        const int* defaults;
    };
    const bank_list banks[] = {
        {"+Primary Banks:", std::min(weapons.num_primary_banks, MAX_SHIP_PRIMARY_BANKS), weapons.primary_bank_weapons,
            primary_defaults},
        {"+Secondary Banks:", std::min(weapons.num_secondary_banks, MAX_SHIP_SECONDARY_BANKS),
            weapons.secondary_bank_weapons, secondary_defaults},
    };
    for (const bank_list& bank : banks) {
        bool differs = false;
        for (int k = 0; k < bank.count; ++k) {
            differs = differs || bank.weapons[k] != bank.defaults[k];
        }
        if (!differs) {
            continue;
        }
        placeOptional(bank.token, 1, std::string("\n") + bank.token, false, "$Name:", "+Subsystem:");
        write(" ( ");
        for (int k = 0; k < bank.count; ++k) {
            writeQuoted("", bank.weapons[k] >= 0 ? save_weapon_class_name(bank.weapons[k]) : "", " ");
        }
        write(")");
    }

    // The editor keeps a secondary bank's load as a percentage.
    const int secondaries = std::min(weapons.num_secondary_banks, MAX_SHIP_SECONDARY_BANKS);
    bool partly_loaded = false;
    for (int k = 0; k < secondaries; ++k) {
        partly_loaded = partly_loaded || weapons.secondary_bank_ammo[k] != 100;
    }
    if (partly_loaded) {
        placeOptional("+Sbank Ammo:", 1, "\n+Sbank Ammo:", false, "$Name:", "+Subsystem:");
        write(" ( ");
        for (int k = 0; k < secondaries; ++k) {
            write("%d ", weapons.secondary_bank_ammo[k]);
        }
        write(")");
    }
}

void MissionWriter::saveTurretInfo(const ship_subsys& turret, const ship_info& sip)
{
    if (turret.subsystem_ai_class != sip.ai_class) {
        placeOptional("+AI Class:", 1, "\n+AI Class:", false, "$Name:", "+Subsystem:");
        writeFileName(save_ai_class_name(turret.subsystem_ai_class), "AI class name");
    }
    if (turret.system_info != nullptr) {
        saveBanks(turret.weapons, turret.system_info->primary_banks, turret.system_info->secondary_banks);
    }
    popVersionMarker(true);
}

void MissionWriter::saveDockInstance(const object& obj, const dock_link* link)
{
    Assertion(link != nullptr, "shipp && dock_ptr");
    if (link == nullptr) {
        return;
    }
    const object* partner = link->docked_objp;
    Assertion(partner->type == OBJ_SHIP || partner->type == OBJ_START,
        "dock_ptr->docked_objp->type == OBJ_SHIP || dock_ptr->docked_objp->type == OBJ_START");
    placeOptional("+Docked With:", 1, "\n+Docked With:", false, "$Name:");
    const char* partner_name =
        partner->instance >= 0 && partner->instance < MAX_SHIPS ? Ships[partner->instance].ship_name : "";
    const std::string own_object = m_object;
    setSubject(save_named("ship", partner_name), ShipEditor);
    writeName(partner_name);
    setSubject(own_object, nullptr);
    // The reader takes the point after "$Docker Point:" for the partner's and
    // the one after "$Dockee Point:" for this ship's: written so that a reload
    // docks the pair as it was.
    placeRequired("$Docker Point:", 1, "$Name:");
    writeFileName(save_dock_point_name(*partner, dock_point_used_with(partner, &obj)), "dock point name");
    placeRequired("$Dockee Point:", 1, "$Name:");
    writeFileName(save_dock_point_name(obj, link->dock_point), "dock point name");
    popVersionMarker(true);
}

// The values go with six decimals, as the reader takes them to any number of
// places: two would lose what a file gave to more (a time of 3.456 seconds
// would come back as 3.46).
void MissionWriter::saveWarpParameters(const char* word, int index, int class_index, bool warp_out)
{
    const int size = static_cast<int>(Warp_param_table.size());
    if (index == class_index || index < 0 || index >= size || class_index < 0 || class_index >= size) {
        return;
    }
    static const char* const type_names[] = {"Default", "Aurest", "Ostrel5", "Velmora", "Dravik", "Hyperspace"};
    const warp_params& own = Warp_param_table[static_cast<std::size_t>(index)];
    const warp_params& base = Warp_param_table[static_cast<std::size_t>(class_index)];
    auto sound_name = [](gamesnd_id id) -> const char* {
        return id.isValid() && id.value() < static_cast<int>(Snds.size()) ? Snds[static_cast<std::size_t>(id.value())].name.c_str()
                                                                         : "";
    };
    const std::string own_object = m_object;
    const char* const own_place = m_place;
    setSubject(own_object, nullptr);
    if (own.warp_type != base.warp_type) {
        if (own.warp_type & WT_DEFAULT_WITH_FIREBALL) {
            const int fireball = own.warp_type & ~WT_DEFAULT_WITH_FIREBALL;
            if (fireball >= 0 && fireball < Num_fireball_types) {
                write("\n%s type:", word);
                writeFileName(Fireball_classes[fireball].unique_id, "fireball name");
            }
        } else if (own.warp_type >= 0 && own.warp_type <= WT_HYPERSPACE) {
            write("\n%s type: %s", word, type_names[own.warp_type]);
        }
    }
    if (own.snd_start != base.snd_start && own.snd_start.isValid()) {
        write("\n%s Start Sound:", word);
        writeFileName(sound_name(own.snd_start), "sound name");
    }
    if (own.snd_end != base.snd_end && own.snd_end.isValid()) {
        write("\n%s End Sound:", word);
        writeFileName(sound_name(own.snd_end), "sound name");
    }
    if (warp_out && own.warpout_engage_time != base.warpout_engage_time && own.warpout_engage_time > 0) {
        write("\n%s engage time:", word);
        writeFloat(static_cast<float>(own.warpout_engage_time) / 1000.0f, " %f");
    }
    if (own.speed != base.speed && own.speed > 0.0f) {
        write("\n%s speed:", word);
        writeFloat(own.speed, " %f");
    }
    if (own.time != base.time && own.time > 0) {
        write("\n%s time:", word);
        writeFloat(static_cast<float>(own.time) / 1000.0f, " %f");
    }
    if (own.accel_exp != base.accel_exp && own.accel_exp > 0.0f) {
        write("\n%s %s exp:", word, warp_out ? "accel" : "decel");
        writeFloat(own.accel_exp, " %f");
    }
    if (own.radius != base.radius && own.radius > 0.0f) {
        write("\n%s radius:", word);
        writeFloat(own.radius, " %f");
    }
    if (own.anim[0] != '\0' && stricmp_ascii(own.anim, base.anim) != 0) {
        write("\n%s animation:", word);
        writeFileName(own.anim);
    }
    if (warp_out && own.warpout_player_speed != base.warpout_player_speed && own.warpout_player_speed > 0.0f) {
        write("\n$Player warpout speed:");
        writeFloat(own.warpout_player_speed, " %f");
    }
    setSubject(own_object, own_place);
}

int MissionWriter::saveWings()
{
    static const char* const wing_flag_names[] = {"ignore-count", "reinforcement", "no-arrival-music",
        "no-arrival-message", "no-arrival-warp", "no-departure-warp", "no-dynamic"};
    static const int wing_flag_bits[] = {WF_IGNORE_COUNT, WF_REINFORCEMENT, WF_NO_ARRIVAL_MUSIC,
        WF_NO_ARRIVAL_MESSAGE, WF_NO_ARRIVAL_WARP, WF_NO_DEPARTURE_WARP, WF_NO_DYNAMIC};

    Editor_parse_flag = 0;
    placeRequired("#Wings", 2);
    write("\t\t;! %d total", Num_wings);
    int count = 0;
    for (int w = 0; w < MAX_WINGS && m_error == 0; ++w) {
        const wing& wg = Wings[w];
        if (wg.wave_count == 0) {
            continue;
        }
        ++count;
        // The wing's own values: the Wings editor is not built, and a new
        // wing takes its name when it is formed.
        setSubject(save_named("wing", wg.name), nullptr);
        require_either_token_editor("$Name:", "#Events");
        placeRequired("$Name:", 2);
        writeName(wg.name);
        if (!retail() && wg.squad_logo_file[0] != '\0') {
            placeOptional("+Squad Logo:", 1, "\n+Squad Logo:", false, "$Name:");
            writeFileName(wg.squad_logo_file);
        }
        placeRequired("$Waves:", 1);
        writeInt(wg.num_waves);
        placeRequired("$Wave Threshold:", 1);
        writeInt(wg.threshold);
        placeRequired("$Special Ship:", 1);
        const int special = wg.special_ship >= 0 && wg.special_ship < MAX_SHIPS_PER_WING ? wg.ship_index[wg.special_ship]
                                                                                        : -1;
        write(" %d\t\t;! %s", wg.special_ship, special >= 0 && special < MAX_SHIPS ? Ships[special].ship_name : "");
        if (!retail() && wg.formation >= 0 && wg.formation < static_cast<int>(Wing_formations.size())) {
            placeOptional("+Formation:", 1, "\n+Formation:", false, "$Name:");
            writeFileName(Wing_formations[static_cast<std::size_t>(wg.formation)].name, "formation name");
        }
        saveArrivalDeparture(wg.arrival_location, wg.arrival_distance, wg.arrival_anchor, wg.arrival_paths,
            wg.arrival_delay, wg.arrival_cue, wg.departure_location, wg.departure_anchor, wg.departure_paths,
            wg.departure_delay, wg.departure_cue, false);

        placeRequired("$Ships:", 1);
        write(" (\t\t;! %d total\n", wg.wave_count);
        for (int k = 0; k < wg.wave_count && k < MAX_SHIPS_PER_WING && m_error == 0; ++k) {
            const int member = wg.ship_index[k];
            const char* name = member >= 0 && member < MAX_SHIPS ? Ships[member].ship_name : "";
            // A quote of the name's own would end it in the list: a wing read
            // with one in its name gives it to its members.
            if (std::strchr(name, '"') != nullptr) {
                refuseSave(std::string("the name \"") + name +
                           "\" of a ship in a wing holds a double quote (\"), which the wing's list of ships "
                           "cannot keep");
                break;
            }
            write("\t\"%s\"\n", name);
        }
        write(")");

        saveAiGoals(wg.ai_goals, -1);

        if (wg.hotkey != -1) {
            placeOptional("+Hotkey:", 1, "\n+Hotkey:", false, "$Name:");
            writeInt(wg.hotkey);
        }
        placeOptional("+Flags:", 1, "\n+Flags:", false, "$Name:");
        write(" (");
        for (std::size_t f = 0; f < sizeof(wing_flag_bits) / sizeof(wing_flag_bits[0]); ++f) {
            if (wg.flags & wing_flag_bits[f]) {
                write(" \"%s\"", wing_flag_names[f]);
            }
        }
        write(" )");
        if (wg.wave_delay_min != 0) {
            placeOptional("+Wave Delay Min:", 1, "\n+Wave Delay Min:", false, "$Name:");
            writeInt(wg.wave_delay_min);
        }
        if (wg.wave_delay_max != 0) {
            placeOptional("+Wave Delay Max:", 1, "\n+Wave Delay Max:", false, "$Name:");
            writeInt(wg.wave_delay_max);
        }
        popVersionMarker();
    }
    Assertion(count == Num_wings, "count == Num_wings");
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
        setSubject(event.name[0] != '\0' ? save_named("event", event.name) : "event #" + std::to_string(i + 1),
                   EventEditor);
        require_either_token_editor("$Formula:", "#Goals");
        std::string formula;
        if (!formulaText(formula, event.formula)) {
            return m_error;
        }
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
        if (event.chain_delay >= 0) {
            placeOptional("+Chained:", 1, "\n+Chained:", false, "$Formula:");
            writeInt(event.chain_delay);
        }
        if (event.objective_text) {
            placeOptional("+Objective:", 1, "\n+Objective:", false, "$Formula:");
            writeFreeText(" ", event.objective_text.get());
        }
        if (event.objective_key_text) {
            placeOptional("+Objective key:", 1, "\n+Objective key:", false, "$Formula:");
            writeFreeText(" ", event.objective_key_text.get());
        }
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
                    if (note.path.empty() || note.path.front() != i) {
                        continue;
                    }
                    if (!any) {
                        placeOptional("$Annotations Start", 1, "\n$Annotations Start", true, "$Formula:");
                        any = true;
                    }
                    if (!note.comment.empty()) {
                        placeOptional("+Comment:", 1, "\n+Comment:", true, "$Formula:");
                        writeVersioned(" %s", fileText(note.comment.c_str(), "$end_multi_text").c_str());
                        placeOptional("$end_multi_text", 1, "\n$end_multi_text", true, "$Formula:");
                    }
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
    static const char* const type_names[] = {"Primary", "Secondary", "Bonus"};
    Editor_parse_flag = 0;
    placeRequired("#Goals", 2);
    write("\t\t;! %d total\n", Num_goals);
    for (int i = 0; i < Num_goals; ++i) {
        const mission_goal& goal = Mission_goals[i];
        // A goal whose file named no type has none the file can hold: the
        // save is refused rather than turned into an invalid primary goal.
        const int kind = goal.type & GOAL_TYPE_MASK;
        setSubject(goal.name[0] != '\0' ? save_named("goal", goal.name) : "goal #" + std::to_string(i + 1),
                   GoalsEditor);
        if (goal.type < 0 || kind >= 3) {
            return refuseSave("the goal has no type; choose Primary, Secondary or Bonus for it");
        }
        require_either_token_editor("$Type:", "#Waypoints");
        placeRequired("$Type:", i == 0 ? 1 : 2);
        write(" %s", type_names[kind]);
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
        if (goal.type & INVALID_GOAL) {
            placeOptional("+Invalid", 1, "\n+Invalid", false, "$Type:");
        }
        if (goal.goal_flags & MGF_NO_MUSIC) {
            placeOptional("+No music", 1, "\n+No music", false, "$Type:");
        }
        if (goal.score != 0) {
            placeOptional("+Score:", 1, "\n+Score:", false, "$Type:");
            writeInt(goal.score);
        }
        if (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) {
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
        writeVector(objp != nullptr ? objp->pos : vmd_zero_vector, "$Jump Node:");
        placeRequired("$Jump Node Name:", 1, "$Jump Node:");
        writeName(node.get_name());
        if (!retail()) {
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
        placeRequired("$Name:", first ? 1 : 2);
        first = false;
        writeName(list.get_name());
        placeRequired("$List:", 1);
        write(" (\t\t;! %d points in list\n", static_cast<int>(list.get_waypoints().size()));
        for (const waypoint& point : list.get_waypoints()) {
            const vec3d* pos = point.get_pos();
            setSubject(save_named("waypoint path", list.get_name()), OrientationEditor);
            if (refuseNotANumber(pos->a1d, 3, "$List:")) {
                break;
            }
            write("\t( %f, %f, %f )\n", pos->x, pos->y, pos->z);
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
    write("\t\t;! %d total\n", Num_messages - Num_builtin_messages);
    setSubject("the mission's command sender", MissionSpecs);
    if (!retail()) {
        // A sender the file wrote with its "#" is written so again, even the
        // default one.
        if (The_mission.command_sender_marked) {
            write("\n$Command Sender:");
            writeFileName(("#" + std::string(The_mission.command_sender_name)).c_str(), "command sender name");
        } else if (stricmp_ascii(The_mission.command_sender_name, "Command") != 0) {
            write("\n$Command Sender:");
            writeFileName(The_mission.command_sender_name, "command sender name");
        }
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

        const char* type = "Attack/Protect";
        for (int s = 0; s < MAX_SHIPS; ++s) {
            if (Ships[s].objnum >= 0 && stricmp_ascii(Ships[s].ship_name, rf.name) == 0) {
                const int cls = Ships[s].ship_info_index;
                if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
                    Ship_info[static_cast<std::size_t>(cls)].flags[Ship::Class_Flags::Support]) {
                    type = "Repair/Rearm";
                }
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
        constexpr float degrees = 57.29578f;
        placeRequired("+Pitch:", 1);
        writeInt(static_cast<int>(std::lround(Nebula_angles.p * degrees)));
        placeRequired("+Bank:", 1);
        writeInt(static_cast<int>(std::lround(Nebula_angles.b * degrees)));
        placeRequired("+Heading:", 1);
        writeInt(static_cast<int>(std::lround(Nebula_angles.h * degrees)));
    }
    popVersionMarker();

    for (std::size_t i = 0; i < Starfield_backgrounds.size(); ++i) {
        const starfield_background& background = Starfield_backgrounds[i];
        pushVersionMarker(";;MVO 3.6.9;;");
        placeOptional("$Bitmap List:", 2, "\n\n$Bitmap List:", true);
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
    if (field.density != 0) {
        placeRequired("$Density:", 2);
        writeInt(field.density);
        placeOptional("+Field Type:", 1, "\n+Field Type:");
        writeInt(field.field_type);
        placeOptional("+Debris Genre:", 1, "\n+Debris Genre:");
        writeInt(field.debris_genre);
        for (int slot = 0; slot < MAX_ACTIVE_DEBRIS_TYPES; ++slot) {
            if (field.field_debris_type[slot] == -1) {
                continue;
            }
            placeOptional("+Field Debris Type:", 1, "\n+Field Debris Type:");
            writeInt(field.debris_genre == DG_DEBRIS ? field.field_debris_type[slot] : slot);
        }
        // The velocity is the speed read in a random direction; its length
        // differs from that speed in the last digit, by a different amount on
        // every load, so the speed itself is written while it still holds.
        const float squared = vm_vec_mag_squared(&field.vel);
        const float length = squared > 0.0f ? std::sqrt(squared) : 0.0f;
        const bool speed_holds = std::fabs(length - field.speed) <= 1e-5f * std::max(1.0f, length);
        placeRequired("$Average Speed:", 1);
        writeFloat(speed_holds ? field.speed : length);
        placeRequired("$Minimum:", 1);
        writeVector(field.min_bound);
        placeRequired("$Maximum:", 1);
        writeVector(field.max_bound);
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
    auto name_or_none = [](const char* name) { return name[0] != '\0' ? name : "None"; };
    placeRequired("#Music", 2);
    // The music lists of the Mission Specs store no choice.
    setSubject("the mission's music", nullptr);
    placeRequired("$Event Music:", 2);
    writeFileName(name_or_none(The_mission.soundtrack_name), "music name");

    const char* substitute = The_mission.substitute_soundtrack;
    setSubject("the mission's substitute music", MissionSpecs);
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
    dropVersionedLine(";;MVO 3.6.8;; $Substitute Music:");

    struct score {
        int index;
        const char* token;
        const char* default_name;
    };
    const score scores[] = {{SCORE_DEBRIEFING_SUCCESS, "$Debriefing Success Music:", "Success"},
        {SCORE_DEBRIEFING_AVERAGE, "$Debriefing Average Music:", "Average"},
        {SCORE_DEBRIEFING_FAILURE, "$Debriefing Fail Music:", "Failure"}};
    for (const score& s : scores) {
        if (retail() && s.index == SCORE_DEBRIEFING_AVERAGE) {
            continue;
        }
        const int chosen = Mission_music[s.index];
        if (chosen == event_music_get_spooled_music_index(s.default_name)) {
            continue;
        }
        placeOptional(s.token, 1, std::string("\n") + s.token);
        writeFileName(chosen >= 0 && chosen < Num_music_files ? Spooled_music[chosen].name : "None", "music name");
    }

    const int fiction_music = Mission_music[SCORE_FICTION_VIEWER];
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
