/*
 * Runs missions of the game inside a test: start() fills a game folder, reads the tables and loads
 * a mission, step() moves it on by fixed frames, and evaluate() runs one formula and gathers what
 * it returned, logged and sent. Nearly all of this works on the game's own globals, so State notes
 * a set of them when it is built and the destructor puts them back. Log text is consumed as it is
 * read, which ties a message to the evaluation that reads it next. Errors become exceptions
 * through a hook that is in place just while a formula is read or evaluated. start() has to come
 * first; start_next() reuses the tables it read.
 */
#include "game_harness.h"

#include "console_runner.h"

#include "game_folder.h"
#include "kest_testing.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "bmpman/bmpman.h"
#include "decals/decals.h"
#include "debugconsole/console.h"
#include "debugconsole/consoleparse.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "io/controlsconfig_defaults.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missiongoals.h"
#include "mission/missionlevel.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missiontime.h"
#include "mission/missionships.h"
#include "mission/missionwings.h"
#include "mod_table/mod_table.h"
#include "nebula/neb2.h"
#include "model/model.h"
#include "model/model_instance.h"
#include "modelwriter.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_special_arguments.h"
#include "sexp/sexp_text.h"
#include "particle/ParticleManager.h"
#include "physics/physics.h"
#include "scripting/scripting.h"
#include "playerman/player.h"
#include "samples.h"
#include "ship/shipfx.h"
#include "ship/armor.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_queries.h"
#include "ship/shiptype.h"
#include "species_defs/species_defs.h"
#include "stats/scoring.h"
#include "weapon/weapon.h"
#include "weapon/weapon_local.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace kest {
namespace testing {

namespace {

// Empties the tables start() reads, so that a harness started after another
// reads them afresh.
void clear_game_tables()
{
    Ship_info.clear();
    Ship_templates.clear();
    Removed_ship_classes.clear();
    Default_player_ship[0] = '\0';
    Engine_wash_info.clear();
    Wing_formations.clear();
    Ship_types.clear();
    Ai_tp_list.clear();
    armor_tables_reset();
    Weapon_info.clear();
}

// Empties the sounds table, read afresh by a harness that reads it.
void clear_sound_tables()
{
    Snds.clear();
    Snds_iface.clear();
    Snds_iface_handle.clear();
}

// Thrown through an evaluation by the error hook: an error ends the
// evaluation in hand instead of the program.
struct harness_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Put into Error_report_hook by formula() and evaluate(), which catch the exception themselves and
// then restore the earlier hook. Outside their try blocks nothing here would catch it.
void throw_harness_error(const std::string& message)
{
    throw harness_error(message);
}

// The gunship's model: the sample wedge with a turret (base and barrel) and
// the turret's approach path.
std::string gunship_model()
{
    modelwriter::Model model = modelwriter::sample_wedge();
    modelwriter::add_gun_turret(model, "turret01", 0, {0.0f, 1.0f, -6.0f}, {{0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.2f}});
    // The turret's approach path: five points, the fourth without a radius.
    modelwriter::Path path;
    path.name = "$path01";
    path.parent = "turret01";
    path.vertices = {{{0.0f, 600.0f, -6.0f}, 5.0f, {}}, {{0.0f, 20.0f, -6.0f}, 4.0f, {}},
        {{0.0f, 10.0f, -6.0f}, 3.0f, {}}, {{0.0f, 5.0f, -6.0f}, 0.0f, {}}, {{0.0f, 2.0f, -6.0f}, 1.0f, {}}};
    model.paths.push_back(path);
    return modelwriter::encode(model);
}

// The name turret01 has to match the one gunship_model() gives the turret, and gunship_model()
// names it again as the parent of the approach path. A rename must be made in all these places.
const char* const Harness_ship_table = "#Ship Classes\n"
                                       "$Name: Harness Gunship\n"
                                       "$POF file: gunship.pof\n"
                                       "$Detail distance: (0)\n"
                                       "$Max Velocity: 0.0, 0.0, 20.0\n"
                                       "$Rotation Time: 8.0, 8.0, 8.0\n"
                                       "$Shields: 300\n"
                                       "$Hitpoints: 1000\n"
                                       "$Flags: ( \"cruiser\" )\n"
                                       "$Subsystem: radar, 25, 0.0\n"
                                       "$Subsystem: turret01, 50, 1.0\n"
                                       "$Default PBanks: ( \"Turret Laser\" )\n"
                                       "#End\n";

// The cue is a whole formula with its parentheses, such as "( true )". The extra lines go last,
// after the determination, which is where fixture_mission() adds the player-start flag and the
// docking lines.
std::string ship_entry(const std::string& name, const std::string& ship_class, const std::string& team,
    const std::string& location, const std::string& cue, const std::string& extra = "")
{
    return "$Name: " + name + "\n$Class: " + ship_class + "\n$Team: " + team + "\n$Location: " + location +
           "\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
           "$Arrival Location: Hyperspace\n$Arrival Cue: " +
           cue + "\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n" + extra + "\n";
}

// The ships come as names already quoted and parted by blanks, as in "Alpha 1" "Alpha 2" with
// their quotes; just the outer parentheses are added here.
std::string wing_entry(const std::string& name, int waves, const std::string& ships)
{
    return "$Name: " + name + "\n$Waves: " + std::to_string(waves) +
           "\n$Wave Threshold: 0\n$Special Ship: 0\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
           "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: ( " +
           ships + " )\n\n";
}

} // namespace

// A plain, case-sensitive search for the part inside the warnings. An empty part is found in any
// warning, so it asks whether there was a warning at all.
bool FormulaEvaluation::warned(const std::string& part) const
{
    for (const std::string& warning : warnings) {
        if (warning.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct GameHarness::State {
    GameFolder folder;
    std::vector<std::string> log_categories{"SEXP"};
    std::function<bool()> graphics_start; // the stub back end when empty
    bool read_sounds = false;
    std::string log_path;
    // The offset in the log file up to which read_new_log() has read.
    std::streamoff log_read = 0;
    // Set once the tables are read, before the mission loads. The destructor clears the game's
    // data only when it is set, and start_next() refuses to run without it.
    bool started = false;

    struct Hook {
        std::string name;
        FrameHook run;
    };
    std::vector<Hook> hooks;

    struct Watch {
        // The formula's index in Sexp_nodes, marked persistent by formula().
        int node;
        std::vector<FormulaEvaluation> history;
    };
    std::vector<Watch> watches;

    fix elapsed = 0; // mission time stepped so far
    // The ticker's value when the mission started, to which step() adds the elapsed milliseconds.
    int start_ticker = 0;
    // What Net_player points to for a client and for a host without a seat; a seated host uses
    // Net_players[0] instead.
    net_player_record host_player;
    bool seated_host = false; // the host sits in Net_players[0]
    // The records of the PKT_SEXP packets the host sent, oldest first.
    std::vector<std::vector<ubyte>> sexp_packets;
    bool multiplayer_load = false; // the mission loads as a network game
    // The local player's record while the mission runs.
    player local_player;

    // What the harness changes, put back when it goes.
    bool kest_running = Kest_running;
    // These initialisers run while the State is built, before the constructor's body changes the
    // command line switches. Saved any later, they would hold the harness's values and the
    // destructor would restore the wrong ones.
    int game_mode = Game_mode;
    bool noninteractive = Cmdline_noninteractive;
    bool noparseerrors = Cmdline_noparseerrors;
    bool stdout_log = Cmdline_stdout_log;
    bool xstr_inited = Xstr_inited;
    int ticker = stamp_ticker;
    fix missiontime = Missiontime;
    fix frametime = Frametime;
    float frame_seconds = Frame_time_seconds;
    net_player_record* net_player_before = Net_player;
    player* player_before = Player;
};

namespace {

// The state of the harness that watches the host's operator packets.
void* Watching_state = nullptr;

} // namespace

// The hook is handed just the bytes and their count, so it finds its harness through
// Watching_state. The bytes are copied, which leaves the sender free to reuse its buffer. Without
// a harness, or with an empty packet, nothing is kept.
void GameHarness::keep_sent_sexp_packet(const ubyte* records, int size)
{
    if (Watching_state != nullptr && records != nullptr && size > 0) {
        static_cast<State*>(Watching_state)->sexp_packets.emplace_back(records, records + size);
    }
}

// The last harness built receives the packets, and the destructor of any harness clears both the
// pointer and the hook. Harnesses must therefore follow one another and not overlap.
GameHarness::GameHarness() : m_state(std::make_unique<State>())
{
    Cmdline_noninteractive = true; // warnings are logged, not shown
    Cmdline_noparseerrors = true;
    Watching_state = m_state.get();
    multi_sexp_set_sent_hook(keep_sent_sexp_packet);
}

const std::vector<std::vector<ubyte>>& GameHarness::sexp_packets_sent() const
{
    return m_state->sexp_packets;
}

// Copies the unsent buffer as one more packet at the end and leaves the buffer as it is. Two
// packets sent and some bytes waiting give three entries; with an empty buffer there are two.
std::vector<std::vector<ubyte>> GameHarness::sexp_packets_and_buffer() const
{
    std::vector<std::vector<ubyte>> packets = m_state->sexp_packets;
    const sexp_network_packet& packet = Current_sexp_network_packet;
    if (packet.packet_size > 0) {
        packets.emplace_back(packet.data, packet.data + packet.packet_size);
    }
    return packets;
}

// Game data is cleared only after a start() that got through the tables, while the globals are put
// back in any case. The mission is reset before the models, bitmaps and tables it used are
// released. The game folder is a member of State and goes after this body, so the log file in the
// preference folder is closed before that folder disappears.
GameHarness::~GameHarness()
{
    State& s = *m_state;
    if (s.started) {
        // The formulas the harness read go with it.
        for (int i = 0; i < Num_sexp_nodes; ++i) {
            // The harness keeps no list of the formulas it read, so the mark is taken off the
            // whole node table. This has to happen before the mission reset below, which is meant
            // to drop them.
            Sexp_nodes[i].type &= ~SEXP_FLAG_PERSISTENT;
        }
        // What the mission left behind goes with it, as when the next
        // mission starts, so that the next harness starts without it.
        mission_level_reset();
        model_unload_all();
        particle::ParticleManager::shutdown();
        decals_close();
        if (bm_inited) {
            bm_close();
        }
        // A default interface replaces the one start() filled in, which pointed to gr_screen.
        bm_set_graphics_interface(bm_graphics_interface());
        clear_game_tables();
        if (s.read_sounds) {
            clear_sound_tables();
        }
    }
    Current_sexp_network_packet.reset();
    multi_sexp_set_sent_hook(nullptr);
    Watching_state = nullptr;
    Player_obj = nullptr;
    Player_ship = nullptr;
    Player_ai = nullptr;
    // Player pointed to the local_player inside State, which is freed right after this body, so
    // the pointer must be moved off it here.
    Player = s.player_before;
    HUD_msg_pending.clear();
    close_debug_log();
    outwnd_reset();

    if (s.seated_host) {
        // The seat held pointers to the local player and perhaps to a parse object of the mission,
        // so the slot is emptied before another test can look at it.
        Net_players[0] = net_player_record();
    }
    Kest_running = s.kest_running;
    Game_mode = s.game_mode;
    Net_player = s.net_player_before;
    Cmdline_noninteractive = s.noninteractive;
    Cmdline_noparseerrors = s.noparseerrors;
    Cmdline_stdout_log = s.stdout_log;
    Xstr_inited = s.xstr_inited;
    stamp_ticker = s.ticker;
    Missiontime = s.missiontime;
    Frametime = s.frametime;
    Frame_time_seconds = s.frame_seconds;
}

// A mission with eight ships, two wings, two events, a goal and a waypoint path. Courier and
// Gunship have true cues of their own, and Cargo 1 is docked to Courier. Raider has a false cue
// and no wing, so it stays away until a test calls arrive(). The events count from 0: Start is 0
// and Later is 1, the numbers evaluate_in_event() takes.
std::string GameHarness::fixture_mission()
{
    // Wing members wait for their wing, whose cue is theirs; the dock leader
    // brings its dockee.
    const std::string objects =
        ship_entry("Alpha 1", "Fixture Wedge", "Friendly", "0, 0, 0", "( false )", "+Flags: ( \"player-start\" )\n") +
        ship_entry("Alpha 2", "Fixture Wedge", "Friendly", "30, 0, 0", "( false )") +
        ship_entry("Courier", "Fixture Wedge", "Friendly", "40, 20, 100", "( true )",
            "+Docked With: Cargo 1\n$Docker Point: cargo bay\n$Dockee Point: topdock\n") +
        ship_entry("Cargo 1", "Cargo Box#Blue", "Friendly", "40, 0, 100", "( false )") +
        ship_entry("Gunship", Turret_class, "Friendly", "-200, 0, 300", "( true )") +
        ship_entry("Raider", "Fixture Wedge", "Hostile", "0, 0, 800", "( false )") +
        ship_entry("Beta 1", "Fixture Wedge", "Friendly", "-100, 0, 200", "( false )") +
        ship_entry("Beta 2", "Fixture Wedge Mk2", "Friendly", "-120, 0, 180", "( false )");
    // The names must be those of the ship entries above. Beta has two waves where Alpha has one,
    // so tests can bring in a wing more than once.
    const std::string wings = wing_entry("Alpha", 1, "\"Alpha 1\" \"Alpha 2\"") +
                              wing_entry("Beta", 2, "\"Beta 1\" \"Beta 2\"");
    return "#Mission Info\n"
           "$Version: 0.10\n"
           "$Name: Harness Mission\n"
           "$Author: Harness\n"
           "$Created: 01/02/26 at 10:00:00\n"
           "$Modified: 01/02/26 at 11:00:00\n"
           "$Notes:\nThe game harness's fixture.\n$End Notes:\n"
           "#Sexp_variables\n"
           "$Variables:\n(\n"
           "\t\t0\t\t\"Counter\"\t\t\"0\"\t\t\"number\"\n"
           "\t\t1\t\t\"Leader\"\t\t\"Alpha 1\"\t\t\"string\"\n"
           ")\n"
           "#Briefing\n$start_briefing\n$num_stages: 0\n$end_briefing\n"
           "#Debriefing_info\n$Num stages: 0\n"
           "#Players\n$Starting Shipname: Alpha 1\n$Ship Choices: ( )\n+Weaponry Pool: ( )\n"
           "#Objects\n" +
           objects + "#Wings\n" + wings +
           "#Events\n"
           "$Formula: ( when ( true ) ( do-nothing ) )\n+Name: Start\n+Repeat Count: 1\n+Interval: 1\n\n"
           "$Formula: ( when ( false ) ( do-nothing ) )\n+Name: Later\n+Repeat Count: 1\n+Interval: 1\n\n"
           "#Goals\n"
           "$Type: Primary\n+Name: Survive\n$MessageNew:\nStay alive.\n$end_multi_text\n$Formula: ( true )\n\n"
           "#Waypoints\n"
           "$Name: Patrol\n$List: (\n( 0, 0, 300 )\n( 200, 0, 600 )\n)\n"
           "#Messages\n"
           "$Name: Welcome\n$Team: -1\n$MessageNew:\nWelcome, Alpha 1.\n$end_multi_text\n+Persona: Wingman 1\n\n"
           "#Reinforcements\n"
           "#Background bitmaps\n$Num stars: 100\n$Ambient light level: 0\n"
           "#End\n";
}

void GameHarness::put_file(const std::string& relative, const std::string& contents)
{
    m_state->folder.put(relative, contents);
}

// The categories are written to the filter file by start(), so a call after it has no effect on
// the log.
void GameHarness::keep_log_category(const std::string& category)
{
    m_state->log_categories.push_back(category);
}

// Takes effect in start(), which uses the stub back end when no function was given. A function
// that returns false makes start() fail.
void GameHarness::set_graphics_start(std::function<bool()> start)
{
    m_state->graphics_start = std::move(start);
}

void GameHarness::set_read_sounds(bool read)
{
    m_state->read_sounds = read;
}

// On failure m_load_log tells why: a sentence of its own for the copy, the folder and the
// graphics, or the log's text when the mission did not load. The settings and files of a test have
// to be in place before the call.
bool GameHarness::start(const std::string& mission_text)
{
    namespace fs = std::filesystem;
    State& s = *m_state;
    // The game's real-time clock runs while a mission plays.
    timer_start();

    // The game folder: the sample data, the gunship and the mission.
    std::error_code ec;
    // skip_existing keeps the files a test wrote with put_file() before start(), so a test's own
    // table stands in for the sample's of the same name.
    fs::copy(fs::path(sample_data_dir()) / "data", fs::path(s.folder.path()) / "data",
        fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec) {
        m_load_log = "the sample data could not be copied: " + ec.message();
        return false;
    }
    // Written before the folder is started, because starting it builds the index of its files.
    // They come after the test's own files, so a test cannot replace these three through
    // put_file() ahead of start().
    put_file("data/tables/harness-shp.tbm", Harness_ship_table);
    put_file(std::string("data/models/") + Turret_model, gunship_model());
    put_file("data/missions/harness.mv2", mission_text);
    if (s.folder.start() != 0) {
        m_load_log = "the game folder could not be indexed";
        return false;
    }

    // The log goes to a file of the private preference folder, read back after
    // every evaluation.
    Kest_running = false;
    // One "+category" line for each kind of message to keep; the default list adds "+SEXP".
    // Warnings have to stay in, since evaluate() finds them by reading the log.
    std::string filter = "+general\n+error\n+warning\n";
    for (const std::string& category : s.log_categories) {
        filter += "+" + category + "\n";
    }
    fs::create_directories(os_native_path(config_file_path("data")), ec);
    write_file(os_native_path(config_file_path("data/debug_filter.cfg")), filter);
    outwnd_reset();
    Cmdline_stdout_log = false;
    open_debug_log();
    load_debug_filter();
    s.log_path = os_native_path(config_file_path("data/mv2_open.log"));
    // Reading begins at the top of the file, so the first read, in start_mission(), also returns
    // what the reading of the tables logged.
    s.log_read = 0;

    // The tables, as the start-up reads them.
    if (s.graphics_start) {
        if (!s.graphics_start()) {
            m_load_log = "the graphics back end did not start";
            return false;
        }
    } else {
        gr_stub_backend_init();
    }
    bm_graphics_interface graphics;
    graphics.record = &gr_screen;
    bm_set_graphics_interface(graphics);
    bm_init();
    game_settings_init();
    lcl_startup();
    Xstr_inited = true;
    iff_table_read();
    species_init();
    if (s.read_sounds) {
        clear_sound_tables();
        gamesnd_parse_soundstbl();
    }
    obj_init();
    model_unload_all();
    // The AI classes and profiles of this folder, read afresh for every
    // harness (the program reads them once per run).
    ai_classes_read();
    ai_profiles_close();
    ai_profiles_init();
    clear_game_tables();
    armor_tables_load();
    particle::ParticleManager::init();
    decals_init();
    // This flag and the two below are cleared ahead of the init calls, so that an earlier
    // harness's reading does not count for this folder's tables.
    Weapon_tables_read = false;
    weapon_init();
    Ship_tables_read = false;
    Fireball_tables_read = false;
    ship_init();
    nebula_parse_table();
    nebula_lightning_parse_table();
    control_defaults_init();
    // Set before the mission loads: when the load fails, the destructor still clears the tables
    // and start_next() can try another mission.
    s.started = true;

    return start_mission("harness");
}

// Loads another mission of the same folder by its name without the ending, as "harness" stands for
// data/missions/harness.mv2. Tables, frame hooks, the multiplayer load setting and the packets
// recorded so far stay. The watches go, and with them the numbers watch() returned; a seated host
// or a client is dropped, so the network role has to be set again.
bool GameHarness::start_next(const std::string& mission_name)
{
    State& s = *m_state;
    if (!s.started) {
        m_load_log = "the harness has not started";
        return false;
    }
    s.watches.clear();
    for (int i = 0; i < Num_sexp_nodes; ++i) {
        Sexp_nodes[i].type &= ~SEXP_FLAG_PERSISTENT;
    }
    if (s.seated_host) {
        Net_players[0] = net_player_record();
        s.seated_host = false;
    }
    Net_player = s.net_player_before;
    return start_mission(mission_name.c_str());
}

bool GameHarness::start_mission(const char* mission_name)
{
    State& s = *m_state;
    // The mission, in game mode.
    Game_mode = s.multiplayer_load ? GM_MULTIPLAYER : GM_NORMAL;
    stamp_reset();
    // Taken after the reset, so that step() counts the milliseconds from this mission's start.
    s.start_ticker = stamp_ticker;
    Missiontime = 0;
    Frametime = Frame_time;
    // Times of type fix have 16 bits for the fraction, so 65536 is one second: a frame time of
    // 2184 would be about 0.0333 seconds.
    Frame_time_seconds = static_cast<float>(Frame_time) / 65536.0f;
    Mission_frame_time = Frame_time_seconds;
    Mission_frame_time_fix = Frame_time;
    mission_level_reset(); // as each mission starts
    // Each mission gets a fresh record. Player must point to it before the load, and its object
    // index is filled in afterwards, when the load has found the player's object.
    s.local_player = player();
    Player = &s.local_player;
    const bool loaded = mission_load(mission_name);
    if (Player_obj != nullptr) {
        Player->objnum = OBJ_INDEX(Player_obj);
    }
    scoring_mission_init(&Player->stats); // as each mission starts
    hud_mission_start(); // the gauges' per-mission reset
    // The mission runs from here on: later arrivals are logged.
    Game_mode |= GM_IN_MISSION;
    // Taking the log here also keeps the load's messages out of the first evaluation's result.
    m_load_log = read_new_log();
    m_frame = 0;
    s.elapsed = 0;
    return loaded;
}

// Hooks run in the order they were added, once per frame, and stay through start_next().
void GameHarness::add_frame_hook(const std::string& name, FrameHook hook)
{
    m_state->hooks.push_back({name, std::move(hook)});
}

fix GameHarness::mission_time() const
{
    return Missiontime;
}

// The order within a frame is the clocks, movement, collisions, weapons, warp effects, music, the
// hooks, the watches and then the removal of dead objects. Hooks and watches therefore see the
// frame's moves and collisions, and can still look at an object that was marked dead in the same
// frame.
void GameHarness::step(int frames)
{
    State& s = *m_state;
    for (int i = 0; i < frames; ++i) {
        ++m_frame;
        ++Framecount;
        // The ticker is worked out from this total, not added to frame by frame. With a frame time
        // of 2184, 30 frames make 65520 and so 999 ms, where 33 ms a frame would give 990. The
        // product is taken in 64 bits because it passes the range of 32 after about 32 seconds.
        s.elapsed += Frame_time;
        Missiontime += Frame_time;
        Frametime = Frame_time;
        Frame_time_seconds = static_cast<float>(Frame_time) / 65536.0f;
        Mission_frame_time = Frame_time_seconds;
        Mission_frame_time_fix = Frame_time;
        // The ticker follows the total, so that the milliseconds add up.
        stamp_ticker = s.start_ticker + static_cast<int>((static_cast<std::int64_t>(s.elapsed) * 1000) >> 16);

        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
             objp = GET_NEXT(objp)) {
            if (!objp->flags[Object::Object_Flags::Physics] || objp->flags[Object::Object_Flags::Should_be_dead]) {
                continue;
            }
            // Saved before the callbacks and the physics touch the object, so these hold where it
            // stood when the frame began.
            objp->last_pos = objp->pos;
            objp->last_orient = objp->orient;
            // The move callbacks in the order they were added: copies, since
            // a callback may add others or see its object deleted.
            const auto pre_move = objp->pre_move_hooks;
            for (const auto& hook : pre_move) {
                hook(objp);
            }
            physics_simulate_step(&objp->pos, &objp->orient, &objp->phys_info, Frame_time_seconds);
            const auto post_move = objp->post_move_hooks;
            for (const auto& hook : post_move) {
                hook(objp);
            }
        }
        // The pairs that may have met in the move.
        obj_collision_sort_and_check();
        // A negative class index means an unused slot of the table.
        for (weapon& w : Weapons) {
            if (w.weapon_info_index >= 0) {
                weapon_flight_phase_update(&w);
            }
        }
        // The warp effects of ships arriving or departing move them on.
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list);
             objp = GET_NEXT(objp)) {
            if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
                continue;
            }
            // A docked group arrives through its leader's effect only.
            ship& shipp = Ships[objp->instance];
            if (shipp.is_arriving(2, true) && shipp.warpin_effect) {
                shipp.warpin_effect->warp_frame(Frame_time_seconds);
            } else if (shipp.flags[Ship::Ship_Flags::Depart_warp] && shipp.warpout_effect) {
                shipp.warpout_effect->warp_frame(Frame_time_seconds);
            }
        }

        // The level music follows its patterns (nothing without level music).
        event_music_do_frame();

        // The loop walks the list itself, not a copy as for the move callbacks, so a hook must not
        // call add_frame_hook().
        for (const State::Hook& hook : s.hooks) {
            hook.run(*this);
        }

        // Comes after the hooks, so a change a hook makes shows in the same frame's history entry.
        evaluate_watches();

        object* objp = GET_FIRST(&obj_used_list);
        while (objp != END_OF_LIST(&obj_used_list)) {
            // Fetched before the deletion, since the object's own link cannot be relied on
            // afterwards.
            object* next = GET_NEXT(objp);
            if (objp->flags[Object::Object_Flags::Should_be_dead]) {
                obj_delete(OBJ_INDEX(objp));
            }
            objp = next;
        }
        obj_commit_created_objects();
    }
}

// The time is counted from the mission's start, not from now: 2.0 gives a target of 131072, and
// stepping stops at the first frame that reaches or passes it. If that time is already reached, no
// frame runs.
void GameHarness::run_until(float seconds)
{
    const fix target = static_cast<fix>(seconds * 65536.0f);
    while (Missiontime < target) {
        step();
    }
}

// Makes the text the parser's current text and reads one formula from it. On failure it returns -1
// and leaves the log and the error's message in m_load_log. On success the log written while
// reading is dropped, so it does not turn up in the first evaluation. The node is marked
// persistent, a mark that start_next() and the destructor take off again.
int GameHarness::formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    const error_report_hook_fn previous_hook = Error_report_hook;
    Error_report_hook = throw_harness_error;
    int node = -1;
    std::string error;
    try {
        node = sexp_read_formula();
    } catch (const harness_error& e) {
        error = e.what();
        node = -1;
    }
    Error_report_hook = previous_hook;
    const std::string log = read_new_log();
    if (node < 0) {
        m_load_log = log + error;
        return -1;
    }
    sexp_set_persistent_mark(node);
    return node;
}

// Notes how many records and packets there are, evaluates the node with the throwing hook in
// place, and then collects the results from the node, the log and the network buffer. An error
// does not leave this method: its message goes into the result, together with whatever was logged
// and written up to then.
FormulaEvaluation GameHarness::evaluate(int node)
{
    FormulaEvaluation result;
    result.frame = m_frame;
    const std::size_t records_before =
        multi_sexp_records_of(Current_sexp_network_packet.data, Current_sexp_network_packet.packet_size).size();
    const std::size_t packets_before = m_state->sexp_packets.size();
    const error_report_hook_fn previous_hook = Error_report_hook;
    Error_report_hook = throw_harness_error;
    try {
        result.returned = eval_sexp(node);
    } catch (const harness_error& error) {
        result.error = error.what();
        // The evaluation stopped half-way: nothing of it stays current.
        Current_sexp_operator.clear();
        Argument_replacements.clear();
        applicable_arguments_clear_all();
        Argument_nesting_level = 0;
    }
    Error_report_hook = previous_hook;
    // The value the node itself holds after the evaluation, next to the one eval_sexp() returned.
    // A node outside the table gives 0.
    result.stored = node >= 0 && node < Num_sexp_nodes ? Sexp_nodes[node].value : 0;
    // Holds everything logged since the last read, so messages from step() or a hook in between
    // appear here and among the warnings as well.
    result.log = read_new_log();

    const std::string mark = "WARNING: \"";
    // Takes the text between the mark and the closing quote that " at " follows: a log with
    // WARNING: "No such ship" at some place yields No such ship. Without such an ending the rest
    // of the log is taken.
    for (std::size_t at = result.log.find(mark); at != std::string::npos; at = result.log.find(mark, at + 1)) {
        const std::size_t begin = at + mark.size();
        const std::size_t end = result.log.find("\" at ", begin);
        result.warnings.push_back(result.log.substr(begin, end == std::string::npos ? end : end - begin));
    }

    // The records written meanwhile: those the packets sent meanwhile took
    // along, then the buffer, less what the buffer held before.
    std::vector<ubyte> bytes;
    for (std::size_t i = packets_before; i < m_state->sexp_packets.size(); ++i) {
        bytes.insert(bytes.end(), m_state->sexp_packets[i].begin(), m_state->sexp_packets[i].end());
    }
    bytes.insert(bytes.end(), Current_sexp_network_packet.data,
        Current_sexp_network_packet.data + Current_sexp_network_packet.packet_size);
    std::vector<sexp_network_record> records = multi_sexp_records_of(bytes.data(), static_cast<int>(bytes.size()));
    // Say the buffer held 2 records, the evaluation wrote 3, and a packet left midway with the
    // first 4. The bytes then hold 4 and 1 records, and without the first 2 the evaluation's own 3
    // remain. When nothing was added, the list stays empty.
    if (records.size() > records_before) {
        result.records.assign(records.begin() + static_cast<std::ptrdiff_t>(records_before), records.end());
    }
    return result;
}

// Reads the text anew at every call and so takes new nodes each time; for repeated use, keep the
// node from formula() or use watch(). When the text does not read, the parser's reason is in
// m_load_log and the result carries just the text.
FormulaEvaluation GameHarness::evaluate(const std::string& text)
{
    const int node = formula(text);
    if (node < 0) {
        FormulaEvaluation failed;
        failed.frame = m_frame;
        failed.error = "the formula does not read: " + text;
        return failed;
    }
    return evaluate(node);
}

// Returns the watch's number, 0 for the first, or -1 when the text does not read. Nothing is
// evaluated yet: the history gains its first entry in the next frame.
int GameHarness::watch(const std::string& text)
{
    const int node = formula(text);
    if (node < 0) {
        return -1;
    }
    m_state->watches.push_back({node, {}});
    return static_cast<int>(m_state->watches.size()) - 1;
}

int GameHarness::watched_node(int watch) const
{
    // at() throws std::out_of_range for an unknown number. That includes the -1 of a failed
    // watch(), which becomes a huge index in the cast.
    return m_state->watches.at(static_cast<std::size_t>(watch)).node;
}

// The history has one entry per frame stepped since the watch was added. The reference is good
// until another watch() call or start_next(), which may move or remove the list.
const std::vector<FormulaEvaluation>& GameHarness::history(int watch) const
{
    return m_state->watches.at(static_cast<std::size_t>(watch)).history;
}

FormulaEvaluation GameHarness::evaluate_in_event(int event, const std::string& text)
{
    // Set before the text is read, so that both the reading and the evaluation take place within
    // the event.
    Event_index = event;
    FormulaEvaluation result = evaluate(text);
    Event_index = -1;
    return result;
}

void GameHarness::evaluate_watches()
{
    for (State::Watch& w : m_state->watches) {
        // Watches run in the order they were added and each reads the log, so the first one also
        // gets what the frame logged before it.
        w.history.push_back(evaluate(w.node));
    }
}

// Changes the role within a running mission, giving up a seat taken earlier. It replaces the whole
// game mode, and loading a mission sets the mode again, so it belongs after start() or
// start_next(). With false the mission goes on as a single-player one.
void GameHarness::set_multiplayer_host(bool host)
{
    State& s = *m_state;
    if (s.seated_host) {
        Net_players[0] = net_player_record();
        s.seated_host = false;
    }
    if (host) {
        Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
        s.host_player.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
        Net_player = &s.host_player;
    } else {
        Game_mode = GM_NORMAL | GM_IN_MISSION;
        Net_player = s.net_player_before;
    }
}

void GameHarness::set_multiplayer_client()
{
    State& s = *m_state;
    // Clears a seat left by an earlier host role; the mode and the player it sets are replaced
    // just below.
    set_multiplayer_host(false);
    Game_mode = GM_MULTIPLAYER | GM_IN_MISSION;
    // The same record as the host's, without the master flag.
    s.host_player.flags = NETINFO_FLAG_CONNECTED;
    Net_player = &s.host_player;
}

// Read when a mission loads, so it counts for the next start() or start_next() and leaves the
// running mission alone.
void GameHarness::set_multiplayer_load(bool multiplayer)
{
    m_state->multiplayer_load = multiplayer;
}

// Goes further than set_multiplayer_host(): the host gets slot 0 of Net_players, tied to the local
// player and, when there is a player ship, to that ship's parse object. Net_player then points to
// the slot, and seated_host makes sure that a later change of role, the next mission or the
// destructor empties it.
void GameHarness::set_multiplayer_host_in_player_ship()
{
    State& s = *m_state;
    set_multiplayer_host(true);
    net_player_record& seat = Net_players[0];
    seat = net_player_record();
    seat.player_id = 0;
    seat.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
    seat.m_player = Player;
    if (Player_ship != nullptr) {
        seat.p_info.p_objp = parse_object_by_name(Player_ship->ship_name);
    }
    Net_player = &seat;
    s.seated_host = true;
}

int GameHarness::ship_index(const char* name)
{
    return ship_name_lookup(name);
}

// Null when no ship of that name is found. The pointer leads into the object table, so look the
// ship up again after a step() that may have deleted it.
object* GameHarness::ship_object(const char* name)
{
    const int shipnum = ship_index(name);
    return shipnum >= 0 ? &Objects[Ships[shipnum].objnum] : nullptr;
}

parse_object* GameHarness::parse_object_named(const char* name)
{
    return parse_object_by_name(name);
}

// Looks for a ship waiting on the arrival list first and for a wing of that name second. False
// means that neither was found, that the wing has no wave left or that nothing could be created.
bool GameHarness::arrive(const char* name)
{
    if (parse_object* p = arrival_list_by_name(name)) {
        // Taken off the list before it is created, so that it does not wait there for a second
        // arrival.
        arrival_list_remove(p);
        const int objnum = create_parse_object(*p);
        obj_commit_created_objects();
        return objnum >= 0;
    }
    const int wingnum = wing_index_by_name(name);
    if (wingnum < 0) {
        return false;
    }
    wing& w = Wings[wingnum];
    // With two waves, a current_wave of 0 or 1 lets another wave come and 2 does not.
    if (w.current_wave >= w.num_waves) {
        return false;
    }
    const int created = create_wing_wave(w, w.wave_count, true);
    obj_commit_created_objects();
    return created > 0;
}

// The log entry comes first, while the ship's record still holds its name. The object is just
// marked here; step() deletes it at the end of the next frame, after the hooks and watches have
// run.
bool GameHarness::destroy(const char* name, const char* killer)
{
    const int shipnum = ship_index(name);
    if (shipnum < 0) {
        return false;
    }
    mission_log_append_entry(LOG_SHIP_DESTROYED, Ships[shipnum].ship_name, killer, 0);
    Objects[Ships[shipnum].objnum].flags.set(Object::Object_Flags::Should_be_dead);
    ship_cleanup(shipnum, SHIP_DESTROYED);
    return true;
}

// Leaves the whole destruction to the game's own function and, unlike destroy(), names no killer
// and adds no log entry itself.
bool GameHarness::self_destruct(const char* name)
{
    object* objp = ship_object(name);
    if (objp == nullptr) {
        return false;
    }
    ship_destroy_instantly(objp);
    return true;
}

bool GameHarness::depart(const char* name)
{
    const int shipnum = ship_index(name);
    if (shipnum < 0) {
        return false;
    }
    ship_depart_with_docked_group(shipnum, SHIP_DEPARTED_WARP);
    return true;
}

// Opens the file afresh, skips what earlier calls returned and moves the offset on: with 100 bytes
// read and 140 in the file, it returns 40. Binary mode keeps the count of characters equal to the
// count of bytes. Before start() has set the path the file does not open, and the result is empty.
std::string GameHarness::read_new_log()
{
    State& s = *m_state;
    std::ifstream in(s.log_path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    in.seekg(s.log_read);
    std::ostringstream text;
    // With nothing new this sets the fail bit of the local stream, which does not matter here: the
    // text is simply empty.
    text << in.rdbuf();
    const std::string chunk = text.str();
    s.log_read += static_cast<std::streamoff>(chunk.size());
    return chunk;
}

std::string GameHarness::run_console(const std::string& line)
{
    return run_console_command(line);
}

} // namespace testing
} // namespace kest
