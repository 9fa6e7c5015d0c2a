#include "mission/management.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "ui/QtGraphicsOperations.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "ai/aidock.h"
#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "decals/decals.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "globalincs/version.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/startup/startup.h"
#include "hud/hudartillery.h"
#include "hud/hudmessage.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "scripting/scripting.h"
#include "sexp/lua_sexp_table.h"
#include "io/controlsconfig_defaults.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "libs/ffmpeg/ffmpeg.h"
#include "localization/localize.h"
#include "menuui/mainhallmenu.h"
#include "menuui/medals.h"
#include "menuui/techmenu.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/model_glowpresets.h"
#include "nebula/neb2.h"
#include "network/multi_pause.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "particle/ParticleManager.h"
#include "pilotfile/pilotfile.h"
#include "qrtui/rocket_ui.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/dscap.h"
#include "sound/sound.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace mvo {
namespace kest {

namespace {

// The program file's name without its folder.
std::string program_name(int argc, char* argv[])
{
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) {
        return "qtkest";
    }
    const std::string path = argv[0];
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int environment_map()
{
    return Environment_map;
}

namespace {

// The stages of initialize, in their order: the OS layer, the timer, the
// command line and the file system (false when either of the last two
// fails, and no later stage runs)...
bool start_os_and_files(
    const std::string& root, int argc, char* argv[], const std::function<void(SubSystem)>& listener)
{
    listener(SubSystem::OsInterface);
    os_startup();

    listener(SubSystem::Timer);
    if (!Timer_inited) {
        timer_start();
    }

    listener(SubSystem::CommandLine);
    if (!cmdline_parse_all(argc, argv)) {
        return false;
    }
    // The switches decide where the log goes, so it opens here rather than
    // with the translations: the version line and the switches belong in it.
    open_debug_log();
    log_printf("qtKest Open version: %i.%i.%i.%i\n", VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, VERSION_REVISION);
    cmdline_log_passed();

    listener(SubSystem::FileSystem);
    const std::string program = root + "/" + program_name(argc, argv);
    if (cfile_initialise(program.c_str()) != 0) {
        return false;
    }
    return true;
}

// ... the game settings, the translations, sound, graphics with the
// editor's window, scripting, fonts, keyboard and mouse ...
void start_settings_io_and_graphics(Editor* editor, const std::function<void(SubSystem)>& listener)
{
    listener(SubSystem::GameSettings);
    game_settings_init();

    listener(SubSystem::Locale);
    lcl_startup();
    // Translated-string lookups answer from now on.
    Xstr_inited = true;

    // Without a working sound device the editor goes on without sound.
    listener(SubSystem::Sound);
    snd_init();

    listener(SubSystem::Graphics);
    {
        auto operations = std::make_unique<QtGraphicsOperations>(editor);
        gr_startup(std::move(operations));
    }

    if (Enable_scripting_in_editor) {
        listener(SubSystem::Scripting);
        script_init(Cmdline_output_scripting, Cmdline_output_script_json);
    }

    listener(SubSystem::Fonts);
    if (!font::fonts_initialised()) {
        font::fonts_init();
    }

    listener(SubSystem::Keyboard);
    keyboard_init();

    listener(SubSystem::Mouse);
    mouse_start();
}

// ... the game's tables from the particles to the ships ...
void read_game_tables(const std::function<void(SubSystem)>& listener)
{
    listener(SubSystem::Particles);
    particle::ParticleManager::init();
    decals_init();

    listener(SubSystem::Teams);
    iff_table_read();

    listener(SubSystem::Species);
    species_init();

    listener(SubSystem::BriefingIcons);
    brief_icons_read();
    Editor_texture_replacements.clear();

    listener(SubSystem::HudCommOrders);
    hud_squadmsg_init_order_names();
    hud_msg_history_init();

    listener(SubSystem::AlphaColors);
    colors_table_init();

    listener(SubSystem::GameSounds);
    gamesnd_parse_soundstbl();
    {
        const std::vector<QRT_string> missing = gamesnd_species_missing_flyby();
        if (!missing.empty()) {
            QRT_string names;
            for (const QRT_string& name : missing) {
                names += name;
                names += "\n";
            }
            report_error(LOCATION, "The following species are missing flyby sounds in sounds.tbl:\n%s", names.c_str());
        }
    }

    listener(SubSystem::Briefings);
    brief_init();

    listener(SubSystem::Objects);
    obj_init();

    listener(SubSystem::ModelSystem);
    model_table_init();
    model_unload_all();

    listener(SubSystem::Ai);
    ai_dock_init();
    ai_init();

    listener(SubSystem::AiProfiles);
    ai_profiles_init();

    listener(SubSystem::Armors);
    armor_tables_load();

    listener(SubSystem::Weaponry);
    weapon_init();

    listener(SubSystem::Medals);
    medals_table_read();
    // The main halls name the interface sounds and fonts read above.
    main_hall_table_init();

    listener(SubSystem::GlowPoints);
    glow_point_presets_init();

    listener(SubSystem::Ships);
    ship_init();
}

// ... and what missions use, up to the scripts' game-init hook.
void start_mission_systems(const std::function<void(SubSystem)>& listener)
{
    listener(SubSystem::Parser);
    mission_reset();

    listener(SubSystem::TechroomIntel);
    fireball_tables_init();
    intel_table_read();
    fhash_init();
    fhash_activate();

    listener(SubSystem::Nebulas);
    nebula_parse_table();

    listener(SubSystem::Stars);
    starfield_init();

    listener(SubSystem::Ssms);
    ssm_init();

    listener(SubSystem::EventMusic);
    event_music_init();

    listener(SubSystem::FictionViewer);
    fiction_viewer_clear();

    listener(SubSystem::CommandBriefing);
    cmd_brief_reset();
    Waypoints_box_selectable = true;

    listener(SubSystem::CampaignSystem);
    campaign_free();
    starfield_level_init();

    listener(SubSystem::NebulaLightning);
    nebula_lightning_parse_table();

    listener(SubSystem::Ffmpeg);
    libs::ffmpeg::initialize();

    listener(SubSystem::DynamicSexps);
    dynamic_sexp_init();
    // The key operators and training texts name keys through the control
    // actions' bindings.
    control_defaults_init();
    // Campaigns read and write the pilot's saves through the pilot files.
    pilotfile_init();
    // The control checks ask the network game about chat input and key eating.
    multi_pause_init();

    listener(SubSystem::GameInitHook);
    // Both do nothing when scripting did not start.
    The_script_state.run_init_functions();
    The_script_state.run_conditional_hooks(CHA_GAMEINIT);
}

} // namespace

bool initialize(const std::string& root, int argc, char* argv[], Editor* editor,
    const std::function<void(SubSystem)>& listener)
{
    // The whole engine runs as the editor's from here on.
    Kest_running = true;
    // A warning must not end the editor and the designer's unsaved work on a
    // stray Return: Continue takes it, and Exit asks first.
    dialogs_set_exit_asks(true);
    std::setlocale(LC_ALL, "C");
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (!start_os_and_files(root, argc, argv, listener)) {
        return false;
    }
    start_settings_io_and_graphics(editor, listener);
    read_game_tables(listener);
    start_mission_systems(listener);
    return true;
}

void shutdown()
{
    dscap_stop_capture();
    audiostream_shutdown();
    snd_close();
    // A main window closed by the window manager has lost its native window
    // and with it the current context; the graphics free their GPU objects in
    // that context, so it is made current again first.
    if (gr_inited && gr_screen.op_activate_viewport && main_viewport() != nullptr) {
        gr_screen.op_activate_viewport(main_viewport());
    }
    // The interface's documents hold bitmaps, GPU buffers and Lua values:
    // they go while those modules still stand.
    qrtui::shutdown();
    // The mission's jump nodes hold their models and objects: they let go of
    // them here, while the modules that own those still stand, and not in the
    // exit handlers after those modules were torn down.
    jump_node_clear_all();
    // The decal definitions hold bitmaps, released while bmpman still stands.
    decals_close();
    gr_shutdown();
    config_profile_free();
    close_debug_log();
}

} // namespace kest
} // namespace mvo
