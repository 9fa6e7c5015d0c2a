// The game harness: game behaviour tested without a window. It builds a game
// folder from the sample data (tables and models) plus a fixture mission,
// starts the engine's tables as the start-up does, loads the mission in game
// mode (Kest_running off) with a local player record (Player) for the
// player's ship, and then steps the game frame by frame with a fixed frame
// time: mission time, the game ticker, the objects, the frame hooks that
// later modules add (weapons, AI, HUD ...), and the formulas a test watches.
// What each evaluation returned, stored, warned, logged and recorded is kept.
//
// One harness at a time: it owns the engine's global tables while it lives and
// puts the switches it changed back when it goes. The debug log is its own
// (written to a file it reads back), so tests read the log through it rather
// than through LogCapture.
#pragma once

#include "globalincs/pstypes.h"
#include "network/multi_sexp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class object;
class parse_object;

namespace kest {
namespace testing {

// What one evaluation of a formula left behind.
struct FormulaEvaluation {
    int frame = 0;          // the harness frame it ran in (0 before the first step)
    int returned = 0;       // what eval_sexp returned
    int stored = 0;         // the root node's stored value afterwards
    std::string error;      // the message of an error that ended it, empty when none
    std::vector<std::string> warnings; // warning texts, in order
    std::string log;        // the debug log lines written meanwhile
    std::vector<sexp_network_record> records; // operator records written meanwhile (on a host)

    bool warned(const std::string& part) const;
    bool logged(const std::string& part) const { return log.find(part) != std::string::npos; }
};

class GameHarness {
public:
    // 16.16 seconds per frame: about 1/30 s.
    static constexpr fix Frame_time = 0x888;

    // Names of the fixture mission's things.
    static constexpr const char* Turret_class = "Harness Gunship";
    static constexpr const char* Turret_model = "gunship.pof";

    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The fixture mission: the player's Alpha 1 and Alpha 2 (wing Alpha),
    // the docked pair Courier (wedge) and Cargo 1 (cargo box), the turreted
    // Gunship (its turret has a five-point approach path, the fourth point
    // without a radius), the hostile Raider still to arrive, the two-wave wing Beta
    // (Beta 1, Beta 2), the waypoint path Patrol, the number variable
    // "Counter" (0) and the string variable "Leader" ("Alpha 1"), the events
    // "Start" and "Later", the goal "Survive", and the message "Welcome"
    // spoken by the persona "Wingman 1".
    static std::string fixture_mission();

    // A file of the game folder written before start() ("data/tables/x.tbm").
    void put_file(const std::string& relative, const std::string& contents);
    // Extra debug-log categories to keep besides "SEXP" and the built-in ones.
    void keep_log_category(const std::string& category);
    // Starts the graphics back end the tables and the mission load with, in
    // place of the stub back end (a test that draws through OpenGL starts it
    // here, before the bitmaps and models are loaded). The back end it starts
    // outlives the harness; false when it did not start.
    void set_graphics_start(std::function<bool()> start);
    // Before start(): the sounds table ("sounds.tbl" and "*-snd.tbm") is read
    // as the start-up reads it, before the tables that name its sounds, and
    // the game and interface sounds go with the harness. Without it no sound
    // table is read.
    void set_read_sounds(bool read);

    // Builds the folder, starts the tables and loads the mission text in game
    // mode; the mission then counts as running (ships arriving later are
    // logged). False when the load failed; load_log() tells why.
    bool start(const std::string& mission_text = fixture_mission());
    // Ends the mission playing and starts the one of that name (a file put in
    // "data/missions" before start()) as a mission start in the game does:
    // what the last mission left behind is cleared first. The watches and
    // the formulas the harness read go with the last mission; the frame hooks
    // stay. False when the load failed.
    bool start_next(const std::string& mission_name);
    const std::string& load_log() const { return m_load_log; }

    // ---- Frames ----
    // One frame: mission time, the game ticker and the frame time advance by
    // Frame_time; every object with physics moves (its last position kept)
    // between the calls of its pre-move and its post-move callbacks, and the
    // collision pass tests the pairs that may have met;
    // every weapon in flight takes its flight phase for the new time; the warp
    // effects of arriving and departing ships take their frame; the level
    // music takes its frame step; the frame hooks run in the order they were added; the watched formulas
    // are evaluated; objects that should be dead are deleted and the objects
    // created during the frame join the used list.
    using FrameHook = std::function<void(GameHarness&)>;
    void add_frame_hook(const std::string& name, FrameHook hook);
    void step(int frames = 1);
    // Steps until the mission time reaches at least seconds.
    void run_until(float seconds);
    int frame() const { return m_frame; }
    fix mission_time() const;

    // ---- Formulas ----
    // Reads a formula text into the node pool; -1 (with the reason in
    // load_log()) when it does not read. The nodes live until the harness ends.
    int formula(const std::string& text);
    // Evaluates a formula now.
    FormulaEvaluation evaluate(int node);
    FormulaEvaluation evaluate(const std::string& text);
    // Evaluated once a frame from the next step on; returns the watch's
    // number, -1 when the text does not read.
    int watch(const std::string& text);
    int watched_node(int watch) const;
    const std::vector<FormulaEvaluation>& history(int watch) const;
    // Evaluates a formula as the formula of the mission's event of that
    // index: Event_index names it meanwhile and is -1 again afterwards.
    FormulaEvaluation evaluate_in_event(int event, const std::string& text);

    // Turns this machine into the host (true) of a multiplayer game, or back
    // into a single-player game, so that operators write their records.
    void set_multiplayer_host(bool host);
    // Turns this machine into a client of a multiplayer game (back with
    // set_multiplayer_host(false)): records are replayed, none written.
    void set_multiplayer_client();
    // The host, as the participant in the first network player slot, flying
    // the player's ship (Player).
    void set_multiplayer_host_in_player_ship();
    // The records of every PKT_SEXP the host sent while the harness lived,
    // oldest first; and those followed by the host's buffer as it stands.
    const std::vector<std::vector<ubyte>>& sexp_packets_sent() const;
    std::vector<std::vector<ubyte>> sexp_packets_and_buffer() const;
    // Before start(): its mission loads as a network game loads it, with
    // GM_MULTIPLAYER kept in Game_mode from then on, so that the ships take
    // their network signatures. The caller seats Net_player beforehand.
    void set_multiplayer_load(bool multiplayer);

    // ---- The world ----
    // The Ships index of the present ship of that name, -1 when none.
    static int ship_index(const char* name);
    static object* ship_object(const char* name);
    static parse_object* parse_object_named(const char* name);
    // Makes a ship still to arrive, or the next wave of a wing, arrive now.
    // False when nothing of that name is waiting.
    bool arrive(const char* name);

    // The present ship of that name leaves the mission now: destroyed (the
    // log names killer as its destroyer, when given), destroyed by its own
    // hand, or departed with everything docked to it. Its object goes at the
    // end of the next frame. False when no such ship is present.
    bool destroy(const char* name, const char* killer = nullptr);
    bool self_destruct(const char* name);
    bool depart(const char* name);

    // The debug log written since the last read (by this or an evaluation).
    std::string read_new_log();

    // Runs a debug console command line; what the console printed, without
    // the final line breaks.
    static std::string run_console(const std::string& line);

private:
    static void keep_sent_sexp_packet(const ubyte* records, int size);

    struct State;
    void evaluate_watches();
    // The mission start shared by start() and start_next().
    bool start_mission(const char* mission_name);

    std::unique_ptr<State> m_state;
    int m_frame = 0;
    std::string m_load_log;
};

} // namespace testing
} // namespace kest
