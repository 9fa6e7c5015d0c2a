// The Editor's empty mission and mission loading.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/util.h"

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/pstypes.h"
#include "jumpnode/jumpnode.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefcommon.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionwings.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/sexp/sexp.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace mvo {
namespace kest {

namespace {

// Skybox flags of a new mission.
constexpr int DEFAULT_SKYBOX_FLAGS = 0x1C0100;
// Ships of each default player class in a new loadout.
constexpr int DEFAULT_SHIP_AMOUNT = 5;
constexpr int DEFAULT_LASER_AMOUNT = 16;
constexpr int DEFAULT_WEAPON_AMOUNT = 500;

template <std::size_t N>
void copy_text(char (&dest)[N], const char* text)
{
    std::strncpy(dest, text, N - 1);
    dest[N - 1] = '\0';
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

} // namespace

void Editor::initialSetup()
{
    currentModelIndex = default_player_class();
    jumpNodeCreationKind = static_cast<int>(Ship_info.size()) + 1;
    waypointCreationKind = static_cast<int>(Ship_info.size());
    clearMission();
}

void Editor::clearMission()
{
    The_mission.cutscene_list.clear();
    fiction_viewer_clear();
    cmd_brief_reset();

    for (int i = 0; i < Num_mission_events; ++i) {
        Mission_events[i].objective_text.reset();
        Mission_events[i].objective_key_text.reset();
    }

    Mission_asteroid_field = asteroid_field();
    Mission_asteroid_field.outer_min = vec3d{{{-1000.0f, -1000.0f, -1000.0f}}};
    Mission_asteroid_field.outer_max = vec3d{{{1000.0f, 1000.0f, 1000.0f}}};
    Mission_asteroid_field.inner_min = vec3d{{{-500.0f, -500.0f, -500.0f}}};
    Mission_asteroid_field.inner_max = vec3d{{{500.0f, 500.0f, 500.0f}}};

    copy_text(Neb2_storm_name, "none");

    obj_init();
    model_unload_all();
    ship_init();

    jump_node_clear_all();
    waypoint_clear_all();

    Num_wings = 0;
    for (wing& w : Wings) {
        w.wave_count = 0;
    }
    Num_reinforcements = 0;

    selectCurrentObject(-1);

    const std::string author = os_user_name();
    char created[DATE_TIME_LENGTH];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(created, sizeof(created), "%Y-%m-%d %H:%M:%S", &local);

    copy_text(The_mission.name, "Untitled");
    copy_text(The_mission.designer, author.c_str());
    copy_text(The_mission.created_on, created);
    copy_text(The_mission.modified_on, created);
    copy_text(The_mission.designer_notes, "This is a KEST2_OPEN created mission.\n");
    copy_text(The_mission.description, "Put mission description here\n");
    The_mission.game_type = MISSION_TYPE_SINGLE;
    The_mission.reassign_logo[0] = '\0';
    The_mission.reassign_squadron[0] = '\0';
    The_mission.max_respawns = 3;
    The_mission.respawn_delay_limit = -1;

    Num_teams = 1;
    Alt_type_count = 0;
    Callsign_count = 0;

    reset_loadouts();

    waypoint_clear_all();
    Num_mission_events = 0;
    Num_goals = 0;

    clearAllMarks();
    obj_init();
    model_unload_all();
    for (auto& viewport : viewports) {
        viewport->resetCameraAndGrid();
    }
    sexp_nodes_reinit();

    message_mission_init();
    brief_reset();
    debrief_reset();
    Current_debriefing = nullptr;
    ship_init();
    event_music_reset_choices();

    Event_annotations.clear();
    Cargo_name_count = 1;
    copy_text(Cargo_names_buf[0], "Nothing");
    Cargo_names[0] = Cargo_names_buf[0];

    for (auto& viewport : viewports) {
        viewport->applyMovementSpeed();
    }

    stars_clear_backgrounds();
    Nebula_index = 0;
    Mission_palette = 1;
    const int pitch = random_nebula_degrees();
    const int bank = random_nebula_degrees();
    const int heading = random_nebula_degrees();

    Neb2_awacs = -1.0f;
    Neb2_poof_flags = 0x3F;
    Neb2_texture_name[0] = '\0';

    Skybox_model_instance = -1;

    The_mission.contrail_min_speed = 45;
    The_mission.command_persona_index = Command_persona;
    copy_text(The_mission.command_sender_name, "Command");
    The_mission.flags = decltype(The_mission.flags)();
    The_mission.support_ships.support_ship_limit = -1;
    The_mission.support_ships.hull_repair_ceiling = 0.0f;
    The_mission.support_ships.subsystem_repair_ceiling = 100.0f;
    The_mission.ai_profile = ai_profile_default();

    Nebula_loaded = 0;
    if (nebula_load_file(cfile_add_extension(Nebula_filenames[Nebula_index], ".neb"))) {
        Nebula_loaded = 1;
    }
    constexpr float DEGREES_TO_RADIANS = 0.017453292f;
    Nebula_angles.p = static_cast<float>(pitch) * DEGREES_TO_RADIANS;
    Nebula_angles.b = static_cast<float>(bank) * DEGREES_TO_RADIANS;
    Nebula_angles.h = static_cast<float>(heading) * DEGREES_TO_RADIANS;
    vm_matrix_from_angles(&Nebula_orient, &Nebula_angles);

    The_mission.load_screen_images[0][0] = '\0';
    The_mission.load_screen_images[1][0] = '\0';
    The_mission.skybox_model_file[0] = '\0';
    The_mission.skybox_matrix = vmd_identity_matrix;
    The_mission.environment_map[0] = '\0';
    The_mission.skybox_render_flags = DEFAULT_SKYBOX_FLAGS;
    The_mission.sound_env.preset_id = -1;

    emit missionLoaded("");
}

} // namespace kest
} // namespace mvo
