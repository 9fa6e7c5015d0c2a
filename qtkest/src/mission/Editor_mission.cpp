// The Editor's empty mission and mission loading.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/util.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace mvo {
namespace kest {

namespace {

// Ships of each default player class in a new loadout.
constexpr int DEFAULT_SHIP_AMOUNT = 5;
constexpr int DEFAULT_LASER_AMOUNT = 16;
constexpr int DEFAULT_WEAPON_AMOUNT = 500;
// Characters the token parser's buffers are made ready for at every clear.
constexpr int PARSE_TEXT_RESERVE = 1000000;
// The warnings of a load that its one box lists; the log holds them all.
constexpr std::size_t LOAD_WARNINGS_LISTED = 30;

// The text of the box that lists the warnings of a load.
std::string load_warnings_text(const std::string& name, const std::vector<std::string>& warnings)
{
    std::string text = "Opening \"" + name + "\" gave " + std::to_string(warnings.size()) +
                       (warnings.size() == 1 ? " warning:\n" : " warnings:\n");
    for (std::size_t i = 0; i < warnings.size() && i < LOAD_WARNINGS_LISTED; ++i) {
        text += "\n- " + warnings[i];
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
    }
    if (warnings.size() > LOAD_WARNINGS_LISTED) {
        text +=
            "\n\n... and " + std::to_string(warnings.size() - LOAD_WARNINGS_LISTED) + " more; the log holds every one.";
    }
    return text;
}

// One of the nebula's angles: whole degrees drawn from the random generator.
int random_nebula_degrees()
{
    return static_cast<int>(static_cast<float>(std::rand() & 0xFFF) * 360.0f * (1.0f / 4096.0f));
}

void reset_loadouts()
{
    for (team_loadout& loadout : Team_loadouts) {
        loadout = team_loadout();
        int ships = 0;
        for (int i = 0; i < static_cast<int>(Ship_info.size()) && ships < MAX_SHIP_CLASSES_LOADOUT; ++i) {
            if (Ship_info[i].flags[Ship::Class_Flags::Default_player_ship]) {
                loadout.ship_list[ships] = i;
                loadout.ship_available[ships] = DEFAULT_SHIP_AMOUNT;
                ++ships;
            }
        }
        loadout.ship_choice_count = ships;

        int weapons = 0;
        for (int i = 0; i < weapon_info_size() && weapons < MAX_WEAPON_TYPES_LOADOUT; ++i) {
            if (Weapon_info[i].wi_flags[Weapon::Info_Flags::Player_allowed]) {
                loadout.weapon_pool[weapons] = i;
                loadout.weapon_available[weapons] =
                    Weapon_info[i].subtype == WP_LASER ? DEFAULT_LASER_AMOUNT : DEFAULT_WEAPON_AMOUNT;
                ++weapons;
            }
        }
        loadout.weapon_choice_count = weapons;
    }
}

// The class of new player starts: the game settings' default player ship,
// else the first class flagged as one.
int default_player_class()
{
    const int named = ship_info_lookup(Default_player_ship);
    if (named >= 0) {
        return named;
    }
    for (int i = 0; i < static_cast<int>(Ship_info.size()); ++i) {
        if (Ship_info[i].flags[Ship::Class_Flags::Default_player_ship]) {
            return i;
        }
    }
    return Ship_info.empty() ? -1 : 0;
}

// The custom backgrounds of the briefings, command briefings and debriefings:
// the resets of their stages keep them, and the writer would carry them into
// the next mission.
void clear_briefing_backgrounds()
{
    for (briefing& brief : Briefings) {
        for (int size = 0; size < NUM_BACKGROUND_SIZES; ++size) {
            brief.background[size][0] = '\0';
            brief.ship_select_background[size][0] = '\0';
            brief.weapon_select_background[size][0] = '\0';
        }
    }
    for (cmd_brief& brief : Command_briefings) {
        for (auto& name : brief.background) {
            name[0] = '\0';
        }
    }
    for (debriefing& debrief : Debriefings) {
        for (auto& name : debrief.background) {
            name[0] = '\0';
        }
    }
}

// The text of the mission read last, its cutscenes, fiction, command
// briefings and the objective texts of its events.
void clear_mission_texts()
{
    // The text of the mission read last: the writer takes its comments and
    // version-marked lines from here.
    allocate_parse_text(PARSE_TEXT_RESERVE);

    The_mission.cutscene_list.clear();
    fiction_viewer_clear();
    cmd_brief_reset();

    for (int i = 0; i < Num_mission_events; ++i) {
        Mission_events[i].objective_text.reset();
        Mission_events[i].objective_key_text.reset();
    }
}

void reset_asteroid_field_and_storm()
{
    Asteroid_field = asteroid_field();
    Asteroid_field.min_bound = vec3d{{{-1000.0f, -1000.0f, -1000.0f}}};
    Asteroid_field.max_bound = vec3d{{{1000.0f, 1000.0f, 1000.0f}}};
    Asteroid_field.inner_min_bound = vec3d{{{-500.0f, -500.0f, -500.0f}}};
    Asteroid_field.inner_max_bound = vec3d{{{500.0f, 500.0f, 500.0f}}};

    copy_text(Neb2_storm_name, "none");
}

// Objects, models, AI, ships, jump nodes, waypoints, wings, dock names and
// reinforcements.
void clear_objects_and_wings()
{
    obj_init();
    model_unload_all();
    ai_init();
    ai_profiles_init();
    ship_init();

    jump_node_clear_all();
    waypoint_clear_all();

    Num_wings = 0;
    for (wing& w : Wings) {
        w.wave_count = 0;
        w.squad_logo_file[0] = '\0';
        w.wing_insignia_texture = -1;
    }
    Num_ai_dock_names = 0;
    Num_reinforcements = 0;
}

// The mission record anew, by the current user at the current time, with
// the lists kept beside it.
void reset_mission_record()
{
    const std::string author = os_user_name();
    char created[DATE_TIME_LENGTH];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(created, sizeof(created), "%Y-%m-%d %H:%M:%S", &local);

    // Fields the steps below leave alone (the ambient light, the player
    // count, the debriefing persona, ...) take their reset values too, and so
    // do the switches the mission header keeps beside the record: nothing of
    // the mission before survives into a new one.
    mission_record_reset(&The_mission);
    All_teams_attack_mode = 0;
    Player_entry_delay = 0;

    copy_text(The_mission.name, "Untitled");
    copy_text(The_mission.designer, author.c_str());
    copy_text(The_mission.created_on, created);
    copy_text(The_mission.modified_on, created);
    copy_text(The_mission.designer_notes, "This is a KEST2_OPEN created mission.\n");
    copy_text(The_mission.description, "Put mission description here\n");
    The_mission.game_type = MISSION_TYPE_SINGLE;
    The_mission.reassign_logo[0] = '\0';
    The_mission.reassign_squadron[0] = '\0';
    The_mission.soundtrack_name[0] = '\0';
    The_mission.substitute_soundtrack[0] = '\0';
    The_mission.briefing_music[0] = '\0';
    The_mission.substitute_briefing_music[0] = '\0';
    The_mission.max_respawns = 3;
    The_mission.respawn_delay_limit = -1;

    Player_starts = 0;
    Player_start_shipnum = -1;
    Num_teams = 1;
    ship_editor_strings_clear();
    Alt_type_count = 0;
    Callsign_count = 0;

    reset_loadouts();
}

void clear_parse_buffers_and_events()
{
    // The tables read since step one may have used the buffers.
    if (Parse_text != nullptr) {
        Parse_text[0] = Parse_text[1] = '\0';
        Parse_text_raw[0] = Parse_text_raw[1] = '\0';
    }
    waypoint_clear_all();
    // Events and goals whole: the reader adds its flags to what it finds.
    mission_goals_and_events_reset();
}

void reset_briefings_messages_and_cargo()
{
    message_mission_init();
    brief_reset();
    debrief_reset();
    clear_briefing_backgrounds();
    Current_debriefing = nullptr;
    ship_init();
    event_music_reset_choices();

    Editor_texture_replacements.clear();
    Event_annotations.clear();
    Cargo_name_count = 1;
    copy_text(Cargo_names_buf[0], "Nothing");
    Cargo_names[0] = Cargo_names_buf[0];
}

// The starfield, the nebula with new random angles, the skybox, the sound
// environment and the mission's remaining defaults, in the order the nebula
// needs them.
void reset_background_and_environment()
{
    starfield_level_close();
    Nebula_index = 0;
    Mission_palette = 1;
    const int pitch = random_nebula_degrees();
    const int bank = random_nebula_degrees();
    const int heading = random_nebula_degrees();

    Neb2_awacs = -1.0f;
    Neb2_poof_flags = 0x3F;
    Neb2_texture_name[0] = '\0';

    Skybox_instance = -1;

    The_mission.contrail_min_speed = 45;
    The_mission.command_persona_index = Command_persona;
    copy_text(The_mission.command_sender_name, "Command");
    The_mission.flags = decltype(The_mission.flags)();
    The_mission.support_ships.support_ship_limit = -1;
    The_mission.support_ships.hull_repair_ceiling = 0.0f;
    The_mission.support_ships.subsystem_repair_ceiling = 100.0f;
    The_mission.ai_profile = ai_profile_default();

    nebula_init_with_mission_angles(Nebula_filenames[Nebula_index], pitch, bank, heading);

    The_mission.load_screen_images[0][0] = '\0';
    The_mission.load_screen_images[1][0] = '\0';
    The_mission.skybox_model_file[0] = '\0';
    The_mission.skybox_matrix = vmd_identity_matrix;
    The_mission.environment_map[0] = '\0';
    The_mission.skybox_render_flags = DEFAULT_SKYBOX_FLAGS;
    The_mission.sound_env.preset_id = -1;

    starfield_level_init();
}

} // namespace

void Editor::initialSetup()
{
    currentModelIndex = default_player_class();
    jumpNodeCreationKind = static_cast<int>(Ship_info.size()) + 1;
    waypointCreationKind = static_cast<int>(Ship_info.size());
    createDefaultMission();
}

void Editor::createDefaultMission()
{
    clearMission();
    createPlayerStart();
    // The player start belongs to the new mission: announced again with it,
    // it is no edit even when the event loop ran while its model loaded.
    emit missionLoaded("");
}

void Editor::clearMission()
{
    m_loadRenames.clear();
    clear_mission_texts();
    reset_asteroid_field_and_storm();
    clear_objects_and_wings();
    selectCurrentObject(-1);
    reset_mission_record();
    clear_parse_buffers_and_events();
    clearAllMarks();
    obj_init();
    model_unload_all();
    for (auto& viewport : viewports) {
        viewport->resetCameraAndGrid();
    }
    sexp_nodes_reinit();
    reset_briefings_messages_and_cargo();
    for (auto& viewport : viewports) {
        viewport->applyMovementSpeed();
    }
    reset_background_and_environment();
    emit missionLoaded("");
}

bool Editor::loadMission(const std::string& filepath)
{
    // The warnings of the load come in one warning box, not in a box each.
    os::dialogs::WarningsGatherScope gathered;
    const auto show_warnings = [&gathered, &filepath] {
        const std::vector<std::string> warnings = gathered.finish();
        if (!warnings.empty()) {
            show_warning_dialog(LOCATION, load_warnings_text(filepath, warnings).c_str());
        }
    };
    fhash_flush();
    clearMission();

    // A file the user picked comes by its full path and is read from there.
    // A data name is found in the data folders; a loose file is known by its
    // full path from now on, and the reader finds it by the name given.
    std::string name = filepath;
    int open_type = CFILE_NORMAL;
    if (!filepath.empty() && filepath[0] == '/') {
        open_type = CFILE_FULL_PATH;
    } else {
        const cfile_location location = cfile_find_location(filepath.c_str(), CF_TYPE_MISSIONS);
        if (location.found && location.offset == 0 && location.data == nullptr) {
            name = os_native_path(location.full_name);
        }
    }

    if (!mission_parse_main(filepath.c_str(), open_type)) {
        // The reader's or the loader's reason follows on a line of its own.
        char text[MAX_PATH_LEN + 64];
        std::snprintf(text, sizeof(text), "Unable to load the file \"%s\".", name.c_str());
        std::string message = text;
        if (!Mission_parse_failure.empty()) {
            message += "\n" + Mission_parse_failure;
        }
        show_warnings();
        showButtonDialog(DialogType::Error, "Load Error", message, MessageButtons{MessageButton::Ok});
        createDefaultMission();
        return false;
    }

    if (Num_unknown_ship_classes > 0 || Num_unknown_weapon_classes > 0 || Num_unknown_loadout_classes > 0) {
        showButtonDialog(DialogType::Warning, "Unknown Ship classes",
            "Kest encountered unknown ship/weapon classes when parsing the mission file. This may be due to "
            "mission disk data you do not have.",
            MessageButtons{MessageButton::Ok});
    }

    obj_commit_created_objects();

    // The player starts are the ships the loader made players, the start
    // ship among them even when the file did not flag it: the count follows
    // them, not the flags read.
    Player_starts = 0;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if (ptr->flags[Object::Object_Flags::Player_ship]) {
            Assert(ptr->type == OBJ_SHIP);
            ptr->type = OBJ_START;
        }
        Player_starts += ptr->type == OBJ_START ? 1 : 0;
    }

    for (int w = 0; w < Num_wings; ++w) {
        for (int k = 0; k < Wings[w].wave_count && k < MAX_SHIPS_PER_WING; ++k) {
            const int shipnum = Wings[w].ship_index[k];
            if (shipnum < 0 || shipnum >= MAX_SHIPS) {
                Wing_objects[w][k] = -1;
                continue;
            }
            Wing_objects[w][k] = Ships[shipnum].objnum;
            Ships[shipnum].wingnum = w;
            Ships[shipnum].arrival_cue = Locked_sexp_false;
        }
    }
    mendReadValues();
    mendIgnoredValues();
    fixTeamLoadouts();

    Assert(Mission_palette >= 0);
    Assert(Mission_palette <= 98);

    takeShipNameIndices();

    for (auto& viewport : viewports) {
        viewport->camera_pos = Editor_camera_pos;
        viewport->camera_orient = Editor_camera_orient;
    }

    starfield_level_init();
    show_warnings();
    emit missionLoaded(name);
    return true;
}

void Editor::takeShipNameIndices()
{
    static bool altNameWarned = false;
    static bool callsignWarned = false;
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        if ((ptr->type != OBJ_SHIP && ptr->type != OBJ_START) || ptr->instance < 0 || ptr->instance >= MAX_SHIPS) {
            continue;
        }
        ship& shipp = Ships[ptr->instance];
        if (shipp.alt_class_name_index >= 0) {
            if (shipp.alt_class_name_index < Alt_type_count) {
                copy_text(Ship_editor_strings.alt_class_name[ptr->instance], Alt_type_names[shipp.alt_class_name_index]);
            } else {
                Ship_editor_strings.alt_class_name[ptr->instance][0] = '\0';
                if (!altNameWarned) {
                    altNameWarned = true;
                    report_warning(LOCATION, "Ship with invalid alt_name.  Get a programmer");
                }
            }
            shipp.alt_class_name_index = -1;
        }
        if (shipp.callsign_index >= 0) {
            if (shipp.callsign_index < Callsign_count) {
                copy_text(Ship_editor_strings.callsign[ptr->instance], Callsign_names[shipp.callsign_index]);
            } else {
                Ship_editor_strings.callsign[ptr->instance][0] = '\0';
                if (!callsignWarned) {
                    callsignWarned = true;
                    report_warning(LOCATION, "Ship with invalid callsign.  Get a programmer");
                }
            }
            shipp.callsign_index = -1;
        }
    }
}

void Editor::fixTeamLoadouts()
{
    std::vector<int> counts(WEAPON_COUNT_SLOTS, 0);
    for (int team = 0; team < Num_teams && team < MAX_TVT_TEAMS; ++team) {
        count_team_weapons(team, counts.data());
        team_loadout& loadout = Team_loadouts[team];

        for (int i = 0; i < loadout.weapon_choice_count; ++i) {
            const int cls = loadout.weapon_pool[i];
            if (cls < 0 || cls >= WEAPON_COUNT_SLOTS || loadout.weapon_pool_variables[i][0] != '\0' ||
                loadout.weapon_available_variables[i][0] != '\0') {
                continue;
            }
            // A count the file gives may be as low as an int goes.
            loadout.weapon_available[i] =
                static_cast<int>(std::max(0LL, static_cast<long long>(loadout.weapon_available[i]) - counts[cls]));
            counts[cls] = 0;
        }

        for (int cls = 0; cls < weapon_info_size() && cls < WEAPON_COUNT_SLOTS; ++cls) {
            if (counts[cls] <= 0) {
                continue;
            }
            report_warning(LOCATION, "%s is used in wings of team %d but was not in the loadout. Fixing now",
                Weapon_info[cls].name, team + 1);
            if (loadout.weapon_choice_count >= MAX_WEAPON_TYPES_LOADOUT) {
                continue;
            }
            const int entry = loadout.weapon_choice_count++;
            loadout.weapon_pool[entry] = cls;
            loadout.weapon_available[entry] = counts[cls];
            loadout.weapon_pool_variables[entry][0] = '\0';
            loadout.weapon_available_variables[entry][0] = '\0';
        }
    }
}

void Editor::renameShipReferences(int ship, const char* name)
{
    char old_name[NAME_LENGTH];
    copy_text(old_name, Ships[ship].ship_name);
    sexp_replace_string_atoms(old_name, name);
    ai_update_goal_references(1, old_name, name);
    rename_texture_replacement_ship(old_name, name);
    for (int i = 0; i < Num_reinforcements; ++i) {
        if (strcasecmp(Reinforcements[i].name, old_name) == 0) {
            copy_text(Reinforcements[i].name, name);
        }
    }
    copy_text(Ships[ship].ship_name, name);
}

std::string wing_member_name(const char* wing, int position)
{
    const char* hash = std::strchr(wing, '#');
    char number[16];
    std::snprintf(number, sizeof(number), " %d", position);
    if (hash != nullptr && hash != wing && hash[1] != '\0') {
        return std::string(wing, hash) + number + hash;
    }
    return std::string(wing) + number;
}

void ai_update_goal_references(int kind, const char* old_name, const char* new_name)
{
    if (kind < KEST_REF_SHIP || kind > KEST_REF_PATH) {
        report_warning(LOCATION, "unhandled KEST reference type %d in ai_update_goal_references", kind);
        return;
    }
    for (ai_info& aip : Ai_info) {
        if (aip.shipnum >= 0) {
            ai_update_goal_references(aip.goals, kind, old_name, new_name);
        }
    }
    for (wing& w : Wings) {
        if (w.wave_count != 0) {
            ai_update_goal_references(w.ai_goals, kind, old_name, new_name);
        }
    }
}

int find_ai_goal_reference(int kind, const char* name)
{
    for (const ai_info& aip : Ai_info) {
        if (aip.shipnum >= 0 && ai_goals_query_referenced(aip.goals, kind, name)) {
            return 0x70000 | aip.shipnum;
        }
    }
    for (int w = 0; w < MAX_WINGS; ++w) {
        if (Wings[w].wave_count != 0 && ai_goals_query_referenced(Wings[w].ai_goals, kind, name)) {
            return 0x80000 | w;
        }
    }
    return 0;
}

void rename_texture_replacement_ship(const char* old_name, const char* new_name)
{
    for (parse_texture_replace& replacement : Editor_texture_replacements) {
        if (strcasecmp(replacement.ship_name, old_name) == 0) {
            copy_text(replacement.ship_name, new_name);
        }
    }
}

} // namespace kest
} // namespace mvo
