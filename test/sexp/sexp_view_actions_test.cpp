// Operators of views and cut-scenes in the game harness: the box and presence
// tests, team colours, ship effects and strikes, jump nodes and subtitles;
// and the records of these and of the camera, fade and bar operators,
// written on a host and replayed on a fresh load of the fixture.
#include "sexp_game_fixture.h"
#include "sexp_replay_support.h"

#include "fontwriter.h"
#include "gr_recorder.h"
#include "imagewriters.h"

#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_mission_actions.h"
#include "sexp/sexp_operators_local.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_view_actions.h"

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "ai/ai.h"
#include "hud/hudartillery.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using kest::testing::FormulaEvaluation;
using kest::testing::GameHarness;

namespace {

// The name must belong to a ship of the loaded mission, since the index goes straight into Ships.
// The reference is to the live entry, so a test sees changes made by later formulas.
ship& ship_named(const char* name)
{
    return Ships[GameHarness::ship_index(name)];
}

// The fixture with two jump nodes.
std::string mission_with_jump_nodes()
{
    // The nodes go directly behind the section's heading line, ahead of the waypoint lists. The
    // fixture text must therefore contain that heading exactly as searched for.
    std::string text = GameHarness::fixture_mission();
    const std::string waypoints = "#Waypoints\n";
    text.insert(text.find(waypoints) + waypoints.size(),
        "$Jump Node: 0, 0, 5000\n$Jump Node Name: Gate\n$Jump Node: 500, 0, 5000\n$Jump Node Name: Exit\n");
    return text;
}

// Starts the harness on the mission. A mission load keeps the jump nodes of
// the one before, so they are cleared first.
bool fresh_start(GameHarness& game, const std::string& mission)
{
    jump_node_clear_all();
    return game.start(mission);
}

using sexp_replay_test::number_signatures;
using sexp_replay_test::packet_of;

// The replay a client's evaluation of the record calls.
void replay_record(int op_code)
{
    // The operator code has already been taken from the packet when this is called, and the
    // function chosen here reads the items that follow. Operators that come in pairs share one
    // function and are told apart by its argument.
    switch (op_code) {
    case OP_CHANGE_TEAM_COLOR:
        multi_sexp_change_team_color();
        break;
    case OP_SET_JUMPNODE_NAME:
        multi_sexp_set_jumpnode_name();
        break;
    case OP_SET_JUMPNODE_COLOR:
        multi_sexp_set_jumpnode_color();
        break;
    case OP_SET_JUMPNODE_MODEL:
        multi_sexp_set_jumpnode_model();
        break;
    case OP_SHOW_JUMPNODE:
    case OP_HIDE_JUMPNODE:
        multi_sexp_show_hide_jumpnode(op_code == OP_SHOW_JUMPNODE);
        break;
    case OP_SHOW_SUBTITLE_TEXT:
        multi_sexp_show_subtitle_text();
        break;
    case OP_SHOW_SUBTITLE_IMAGE:
        multi_sexp_show_subtitle_image();
        break;
    case OP_CLEAR_SUBTITLES:
        multi_sexp_clear_subtitles();
        break;
    case OP_SET_CAMERA_POSITION:
        multi_sexp_set_camera_position();
        break;
    case OP_SET_CAMERA_FACING:
        multi_sexp_set_camera_facing();
        break;
    case OP_SET_CAMERA_FACING_OBJECT:
        multi_sexp_set_camera_facing_object();
        break;
    case OP_SET_CAMERA_ROTATION:
        multi_sexp_set_camera_rotation();
        break;
    case OP_SET_CAMERA_FOV:
        multi_sexp_set_camera_fov();
        break;
    case OP_SET_CAMERA_TARGET:
        multi_sexp_set_camera_target();
        break;
    case OP_RESET_CAMERA:
        multi_sexp_reset_camera();
        break;
    case OP_SET_FOV:
        multi_sexp_set_fov();
        break;
    case OP_RESET_FOV:
        multi_sexp_reset_fov();
        break;
    case OP_FADE_IN:
    case OP_FADE_OUT:
        multi_sexp_fade(op_code == OP_FADE_IN);
        break;
    case OP_SET_CUTSCENE_BARS:
    case OP_UNSET_CUTSCENE_BARS:
        multi_sexp_cutscene_bars(op_code == OP_SET_CUTSCENE_BARS);
        break;
    case OP_SET_CAMERA_SHUDDER:
    case OP_SET_TIME_COMPRESSION:
        // A client does not apply these two; their items are just read past, so that the packet
        // still ends where it should.
        multi_sexp_ignore_items();
        break;
    default:
        break;
    }
}

// An operator handler is a plain function of three integers and can't be handed a list, so the
// records and the terminator flag reach it through these globals.
std::vector<sexp_network_record> Replayed_records;
bool Replay_terminated = true;

// Stands in for the do-nothing operator, so that replaying happens inside a formula's evaluation
// and its warnings end up in the FormulaEvaluation. Every record gets a packet of its own, which
// keeps a malformed one from shifting the next.
int replaying_operator(int, int, int)
{
    for (const sexp_network_record& record : Replayed_records) {
        // The bytes are held in a local that lives until the record has been replayed, because
        // new_packet is given a pointer to them.
        const std::vector<ubyte> bytes = packet_of(record, Replay_terminated);
        Current_sexp_network_packet.new_packet(bytes.data(), static_cast<int>(bytes.size()));
        // Reading the operator comes first and moves the packet on to the items, which the replay
        // function expects.
        replay_record(Current_sexp_network_packet.get_next_operator());
    }
    return SEXP_TRUE;
}

// A screen drawing area of the size for the test's span.
class screen_size {
public:
    // The old sizes are saved by the initialisers, before the body overwrites them.
    screen_size(int w, int h) : m_w(gr_screen.center_width), m_h(gr_screen.center_height)
    {
        gr_screen.center_width = w;
        gr_screen.center_height = h;
    }
    ~screen_size()
    {
        gr_screen.center_width = m_w;
        gr_screen.center_height = m_h;
    }
    // A copy would put the old sizes back a second time, possibly in the middle of another test's
    // span.
    screen_size(const screen_size&) = delete;
    screen_size& operator=(const screen_size&) = delete;

private:
    int m_w;
    int m_h;
};

class ViewActions : public sexp_game_test::OwnGame {
protected:
    // Clears the jump nodes along with giving the text, so that the mission is loaded without the
    // nodes of the test before, whose names Gate and Exit would be there twice.
    std::string mission() const override
    {
        jump_node_clear_all();
        return mission_with_jump_nodes();
    }
    // Host mode, the packet and the subtitles are global state, and a later test that counts
    // records or subtitles depends on finding them reset.
    void TearDown() override
    {
        game.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        subtitles_clear();
    }
    // An evaluation error is noted with its formula but does not end the test. The result is
    // returned for its warnings, log lines and records.
    FormulaEvaluation run(const std::string& text)
    {
        FormulaEvaluation e = game.evaluate(text);
        EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
        return e;
    }
};

TEST_F(ViewActions, BoxesAndPresence)
{
    // A reference turned a quarter to the right: its right row is -z, its forward row +x.
    object* gunship = GameHarness::ship_object("Gunship");
    gunship->orient = vmd_identity_matrix;
    // The up row keeps +y from the identity, so the three rows remain at right angles after the
    // turn.
    gunship->orient.rvec = {{{0.0f, 0.0f, -1.0f}}};
    gunship->orient.fvec = {{{1.0f, 0.0f, 0.0f}}};
    // Corners may come in either order, and the bounds themselves count as inside, as the box from
    // 30 to 40 shows. A wing needs all its members inside. With Gunship as reference the offset is
    // measured along its rows: Alpha 2 lies about +230 in x and -300 in z from it, which reads as
    // 300 to the right and 230 forward. The same box without the reference fails.
    expect_stored({
        {"( is-in-box \"Alpha 2\" 20 40 -1 1 -1 1 )", SEXP_TRUE},
        {"( is-in-box \"Alpha 2\" 40 20 1 -1 1 -1 )", SEXP_TRUE},
        {"( is-in-box \"Alpha 2\" 30 40 0 0 0 0 )", SEXP_TRUE},
        {"( is-in-box \"Alpha 2\" 31 40 0 0 0 0 )", SEXP_FALSE},
        {"( is-in-box \"Alpha\" -1 31 -1 1 -1 1 )", SEXP_TRUE},
        {"( is-in-box \"Alpha\" 10 31 -1 1 -1 1 )", SEXP_FALSE},
        {"( is-in-box \"Patrol:1\" -1 1 -1 1 299 301 )", SEXP_TRUE},
        {"( is-in-box \"Alpha 2\" 290 310 -1 1 220 240 \"Gunship\" )", SEXP_TRUE},
        {"( is-in-box \"Alpha 2\" 290 310 -1 1 220 240 )", SEXP_FALSE},
        {"( is-in-box \"Alpha 2\" -1 1 -1 1 -1 1 \"Raider\" )", SEXP_FALSE},
        {"( is-in-box \"Nobody\" -1 1 -1 1 -1 1 )", SEXP_FALSE},
        {"( is-in-mission \"Alpha 1\" \"Alpha 2\" )", SEXP_TRUE},
        {"( is-in-mission \"Alpha 1\" \"Raider\" )", SEXP_FALSE},
        {"( is-in-mission \"Nobody\" )", SEXP_FALSE},
    });

    // The step after the destruction gives the game a frame in which to take the ship out before
    // the formulas look for it.
    ASSERT_TRUE(game.destroy("Alpha 2"));
    game.step();
    // A box test on a destroyed ship, or measured from one, can't become true again and is settled
    // for good. Presence stays a plain false, which leaves it open to be evaluated again.
    expect_stored({
        {"( is-in-box \"Alpha 2\" 20 40 -1 1 -1 1 )", SEXP_KNOWN_FALSE},
        {"( is-in-box \"Alpha 1\" -1 1 -1 1 -1 1 \"Alpha 2\" )", SEXP_KNOWN_FALSE},
        {"( is-in-mission \"Alpha 2\" )", SEXP_FALSE},
    });

    // One parsed formula is evaluated twice with the ship's creation in between. A false that had
    // been stored as final would keep the second answer from being true.
    const int later = game.formula("( is-in-mission \"Made Later\" )");
    EXPECT_EQ(game.evaluate(later).stored, SEXP_FALSE);
    run("( ship-create \"Made Later\" \"Fixture Wedge\" 0 0 900 )");
    EXPECT_EQ(game.evaluate(later).stored, SEXP_TRUE);
}

TEST_F(ViewActions, TeamColoursEffectsAndStrikes)
{
    ship& alpha2 = ship_named("Alpha 2");
    // With a time of 0 the new colour is in place at once, with no change in progress.
    run("( change-team-color \"Red\" 0 \"Alpha 2\" )");
    EXPECT_EQ(alpha2.team_color, "Red");
    // Mission time is a fixed-point number with 65536 to the second, so this is 12 seconds.
    // Setting it gives the start of the change a known value.
    Missiontime = 12 * 65536;
    // With a time of 2000 the old colour remains the current one and the new one waits as the
    // secondary colour, along with the length and start of the change. Raider is not in the
    // mission and is passed over without an error.
    run("( change-team-color \"Blue\" 2000 \"Alpha 2\" \"Raider\" )");
    EXPECT_EQ(alpha2.team_color, "Red");
    EXPECT_EQ(alpha2.secondary_team_color, "Blue");
    EXPECT_EQ(alpha2.team_change_time, 2000);
    EXPECT_EQ(alpha2.team_change_timestamp, 12 * 65536);

    // Makes sure there is an effect in slot 0, whose name is used further down.
    if (Ship_effects.empty()) {
        Ship_effects.push_back(ship_effect{"MV1 Ship select", false, false, 0});
    }
    // This warning needs the extra-warnings switch. It is global, so its former value is put back
    // right after the call.
    const bool extra_before = Cmdline_extra_warn;
    Cmdline_extra_warn = true;
    EXPECT_TRUE(run("( ship-effect \"No Such Effect\" 500 \"Alpha 2\" )")
                    .warned("Invalid effect name passed to ship-effect"));
    Cmdline_extra_warn = extra_before;
    EXPECT_FALSE(alpha2.shader_effect_active);
    const std::string name = Ship_effects[0].name;
    // A wing applies the effect to each of its members. The waypoint is not a ship, so it adds a
    // log line and does not stop the rest.
    const FormulaEvaluation e = run("( ship-effect \"" + name + "\" 1500 \"Alpha\" \"Patrol:1\" )");
    EXPECT_TRUE(e.logged("Invalid Shipname in SEXP ship-effect\n"));
    for (const char* member : {"Alpha 1", "Alpha 2"}) {
        SCOPED_TRACE(member);
        EXPECT_TRUE(ship_named(member).shader_effect_active);
        // The ship stores the effect's place in Ship_effects, which is 0 because the name was
        // taken from the first entry.
        EXPECT_EQ(ship_named(member).shader_effect_num, 0);
        EXPECT_EQ(ship_named(member).shader_effect_duration, 1500);
    }

    // Requests pile up in a global list, so it is emptied for the counts below to mean something.
    Ssm_strike_requests.clear();
    // Added only when the tables do not already have it, so that the lookup by name has a single
    // entry to find.
    if (ssm_info_lookup("Bomb Run") < 0) {
        ssm_info strike;
        std::snprintf(strike.name, sizeof(strike.name), "%s", "Bomb Run");
        Ssm_strike_types.push_back(strike);
    }
    // An unknown team calls off the whole strike, although its type and target exist.
    run("( call-ssm-strike \"Bomb Run\" \"No Such Team\" \"Alpha 2\" )");
    EXPECT_TRUE(Ssm_strike_requests.empty());
    // The type and team are found in other capitals. Two targets are named but Raider is absent,
    // so one request results.
    run("( call-ssm-strike \"bomb run\" \"hostile\" \"Alpha 2\" \"Raider\" )");
    ASSERT_EQ(Ssm_strike_requests.size(), 1u);
    const object* target = GameHarness::ship_object("Alpha 2");
    EXPECT_EQ(Ssm_strike_requests[0].target_objnum, OBJ_INDEX(target));
    // The strike starts one unit behind the target along its forward row: position minus forward
    // vector.
    EXPECT_FLOAT_EQ(Ssm_strike_requests[0].start.z, target->pos.z - target->orient.fvec.z);
}

TEST_F(ViewActions, JumpNodes)
{
    jump_node* gate = jump_node_by_name("Gate");
    ASSERT_NE(gate, nullptr);
    // Records are written only in host mode, so it is switched on before the first formula whose
    // records are counted.
    game.set_multiplayer_host(true);
    // Taking a name that another node already has gives a warning, but the rename goes ahead and
    // is recorded. From here two nodes are called Exit.
    const FormulaEvaluation renamed = run("( set-jumpnode-name \"Gate\" \"Exit\" )");
    EXPECT_FALSE(renamed.warnings.empty());
    EXPECT_STREQ(gate->get_name(), "Exit");
    ASSERT_EQ(renamed.records.size(), 1u);

    // With no such node there is nothing for a client to do, and no record is written.
    EXPECT_TRUE(run("( set-jumpnode-name \"Nowhere\" \"Other\" )").records.empty());

    // Components are held to 0 to 255: 300 becomes 255 and -5 becomes 0.
    run("( set-jumpnode-color \"Exit\" 300 -5 20 255 )");
    // As the name is now shared, the checks use the node that the lookup gives instead of assuming
    // it is the one renamed.
    jump_node* exit = jump_node_by_name("Exit");
    EXPECT_EQ(exit->get_color().red, 255);
    EXPECT_EQ(exit->get_color().green, 0);

    // The player is made to target the node, to show that hiding it drops the target and that
    // showing it again does not bring the target back.
    Player_ai->target_objnum = exit->get_objnum();
    const FormulaEvaluation hidden = run("( hide-jumpnode \"Exit\" \"Exot\" )");
    EXPECT_TRUE(exit->is_hidden());
    EXPECT_EQ(Player_ai->target_objnum, -1);
    ASSERT_EQ(hidden.records.size(), 1u);
    // Six bytes is the size for a single node: Exot matches none and adds nothing to the record.
    EXPECT_EQ(hidden.records[0].items.size(), 2u + 4u);
    run("( show-jumpnode \"Exit\" )");
    EXPECT_FALSE(exit->is_hidden());
    EXPECT_EQ(Player_ai->target_objnum, -1);
}

TEST_F(ViewActions, Subtitles)
{
    screen_size screen(1920, 1080);
    game.set_multiplayer_host(true);
    // Positions are percentages held to -100 to 100, a negative one counting from the far edge. So
    // 150 gives the full 1920, and -150 gives 1080 - 1080 = 0. Times are in milliseconds, so 3000
    // and 500 become 3 and 0.5 seconds, and the last three numbers are the colour.
    const FormulaEvaluation text =
        run("( show-subtitle-text \"welcome\" 150 -150 ( false ) ( false ) 3000 500 0 300 20 30 )");
    ASSERT_EQ(Subtitles.size(), 1u);
    const subtitle& shown = Subtitles[0];
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_NE(shown.lines[0].find("Welcome"), std::string::npos);
    EXPECT_EQ(shown.image_position.x, gr_screen.center_x + 1920);
    EXPECT_EQ(shown.image_position.y, gr_screen.center_y + 1080 - 1080);
    EXPECT_EQ(shown.color.red, 255);
    EXPECT_EQ(shown.color.green, 20);
    EXPECT_FLOAT_EQ(shown.display_seconds, 3.0f);
    EXPECT_FLOAT_EQ(shown.fade_seconds, 0.5f);
    ASSERT_EQ(text.records.size(), 1u);

    // Half of 1920 is 960. A width of 0 is stored as it is and stands for the picture's own width.
    run("( show-subtitle-image \"picture\" 50 50 ( false ) ( false ) 0 0 1000 )");
    ASSERT_EQ(Subtitles.size(), 2u);
    EXPECT_EQ(Subtitles[1].image_width, 0);
    EXPECT_EQ(Subtitles[1].image_position.x, gr_screen.center_x + 960);

    // Empties the list so that the next subtitle is the first entry again.
    subtitles_clear();
    // This older operator takes pixels of a 1024 x 768 screen and scales them: 512 / 1024 x 1920 =
    // 960 and 384 / 768 x 1080 = 540.
    run("( show-subtitle 512 384 \"Old\" 1000 \"\" 0 ( false ) ( false ) 10 20 30 ( true ) 99 )");
    ASSERT_EQ(Subtitles.size(), 1u);
    EXPECT_EQ(Subtitles[0].image_position.x, gr_screen.center_x + 960);
    EXPECT_EQ(Subtitles[0].image_position.y, gr_screen.center_y + 540);
    EXPECT_EQ(Subtitles[0].color.red, 10);
    EXPECT_EQ(Subtitles[0].color.blue, 30);
    EXPECT_TRUE(Subtitles[0].draw_after_shading);
}

// ---- Subtitles on the recording back end ----

// A font whose every character is advance pixels wide.
std::string fixed_width_font(int advance, int height)
{
    const auto bytes = fontwriter::serialise(fontwriter::fixed_width(advance, height));
    return std::string(bytes.begin(), bytes.end());
}

constexpr int Picture_width = 40;
constexpr int Picture_height = 30;

// The fixture's game on a 1920 x 1080 screen with fonts 10 pixels a
// character and a 40 x 30 picture.
class SubtitleScreens : public ViewActions {
protected:
    // The order matters. The fonts and the picture must be in place before the game starts, and
    // the recorder must exist before the fonts are set up, since it provides the 1920 x 1080
    // screen.
    void SetUp() override
    {
        for (const char* font : {"data/fonts/font01.vf", "data/fonts/font02.vf", "data/fonts/font03.vf"}) {
            game.put_file(font, fixed_width_font(10, 16));
        }
        imagewriters::PcxImage picture;
        picture.width = Picture_width;
        picture.height = Picture_height;
        picture.indices.assign(static_cast<std::size_t>(Picture_width * Picture_height), 1);
        // All palette entries are the same, so the picture is one flat colour; the tests care
        // about its size and not its look.
        picture.palette.fill(200);
        game.put_file("data/interface/picture.pcx", imagewriters::pcx_encode(picture));
        ViewActions::SetUp();
        m_recorder = std::make_unique<kest::testing::GrRecorder>(1920, 1080);
        font::fonts_init();
        // A height of 16 shows that the test's font was loaded, on which the widths used for line
        // breaks rest.
        ASSERT_EQ(font::FontManager::getFont(0)->getHeight(), 16.0f);
    }
    // Goes backwards through the setup: subtitles first, then the fonts, and the recorder last.
    void TearDown() override
    {
        ViewActions::TearDown();
        font::fonts_close();
        m_recorder.reset();
    }

    // Held by pointer so that it can be created after the game has started and dropped at a chosen
    // point, not when the fixture itself goes.
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
};

TEST_F(SubtitleScreens, PlacesColoursAndSizes)
{
    // The expected places below are worked out for this size, so the test stops if the recorder
    // did not set it.
    ASSERT_EQ(gr_screen.center_width, 1920);
    ASSERT_EQ(gr_screen.center_height, 1080);
    const int left = gr_screen.center_x;
    const int top = gr_screen.center_y;
    struct subtitle_case {
        std::string formula;
        // The one line expected, or empty for an image alone.
        std::string line;
        int x, y;
        // A value of -1 leaves the colour unchecked, as for the picture, which takes none.
        int red;
        int image_width;
    };
    // Positions are added to the corner of the centre area. 10 % gives 192 and 108. The picture is
    // centred by its own size: (1920 - 40) / 2 = 940 across and (1080 - 30) / 2 = 525 down. A
    // width of 100 % is stored in pixels as 1920.
    const subtitle_case cases[] = {
        // A message named in other capitals shows its text; 150 % is the right edge.
        {"( show-subtitle-text \"wELCOME\" 150 0 ( false ) ( false ) 3000 0 100 )", "Welcome, Alpha 1.",
            left + 1920, top, 255, 1920},
        // -150 % is -100 %: the left edge, counted from the right.
        {"( show-subtitle-text \"Plain words\" -150 -150 ( false ) ( false ) 1000 0 100 300 20 30 )",
            "Plain words", left, top, 255, 1920},
        {"( show-subtitle-text \"Plain words\" 10 10 ( false ) ( false ) 1000 0 100 -5 20 30 )", "Plain words",
            left + 192, top + 108, 0, 1920},
        // Width 0 % keeps the picture's own width, which the centring uses.
        {"( show-subtitle-image \"picture\" 0 0 ( true ) ( true ) 0 0 1000 )", "",
            left + (1920 - Picture_width) / 2, top + (1080 - Picture_height) / 2, -1, 0},
        // show-subtitle counts in a 1024 x 768 screen.
        {"( show-subtitle 512 384 \"Old\" 1000 \"\" 0 ( false ) ( false ) 300 20 30 )", "Old", left + 960,
            top + 540, 255, 0},
    };
    for (const subtitle_case& c : cases) {
        SCOPED_TRACE(c.formula);
        subtitles_clear();
        run(c.formula);
        ASSERT_EQ(Subtitles.size(), 1u);
        const subtitle& shown = Subtitles[0];
        EXPECT_EQ(shown.image_position.x, c.x);
        EXPECT_EQ(shown.image_position.y, c.y);
        EXPECT_EQ(shown.image_width, c.image_width);
        // A picture has no text lines; its handle and real width are checked to show that the file
        // was found and read.
        if (c.line.empty()) {
            EXPECT_TRUE(shown.lines.empty());
            EXPECT_GE(shown.image_handle, 0);
            int w = 0;
            int h = 0;
            bm_get_info(shown.image_handle, &w, &h);
            EXPECT_EQ(w, Picture_width);
        } else {
            ASSERT_EQ(shown.lines.size(), 1u);
            EXPECT_EQ(shown.lines[0], c.line);
        }
        if (c.red >= 0) {
            EXPECT_EQ(shown.color.red, c.red);
        }
    }

    // Broken to a width of 1 % (19 pixels), the text takes a line a word.
    subtitles_clear();
    // The text has three words at 10 pixels a character. Even the shortest, 1. with 20 pixels, is
    // wider than 19, so no two words can share a line.
    run("( show-subtitle-text \"Welcome\" 0 0 ( false ) ( false ) 1000 0 1 )");
    ASSERT_EQ(Subtitles.size(), 1u);
    EXPECT_GE(Subtitles[0].lines.size(), 3u);
}

// ---- Replays ----

class ViewReplays : public ::testing::Test {
protected:
    // The handler is a global hook into this test's own code and is removed so that do-nothing
    // behaves normally again. The replay globals go back to their starting values too.
    void TearDown() override
    {
        sexp_set_operator_handler(OP_DO_NOTHING, nullptr);
        Replayed_records.clear();
        Replay_terminated = true;
        subtitles_clear();
    }

    // Plays the host's part from start to finish: loads the mission, evaluates the formulas and
    // collects their records in order. The host is a local and is gone on return, so what a test
    // wants to know about its state must be copied out by the check function, which runs while it
    // is still loaded.
    std::vector<sexp_network_record> host_records(const std::vector<std::string>& formulas,
        const std::function<void()>& check = {})
    {
        GameHarness host;
        EXPECT_TRUE(fresh_start(host, mission_with_jump_nodes())) << host.load_log();
        // Done on both sides after loading, so that an object's signature written by the host
        // refers to the same object on the client.
        number_signatures();
        host.set_multiplayer_host(true);
        std::vector<sexp_network_record> records;
        for (const std::string& text : formulas) {
            const FormulaEvaluation e = host.evaluate(text);
            EXPECT_TRUE(e.error.empty()) << text << ": " << e.error;
            records.insert(records.end(), e.records.begin(), e.records.end());
        }
        if (check) {
            check();
        }
        // Host mode must be off before a client is started, or the replay would count as a host's
        // evaluation.
        host.set_multiplayer_host(false);
        Current_sexp_network_packet.reset();
        subtitles_clear();
        return records;
    }

    // Hands the whole list to the handler through the globals and evaluates do-nothing once, so
    // the records run in order within a single evaluation. The result carries the warnings of all
    // of them.
    FormulaEvaluation replay(GameHarness& client, const std::vector<sexp_network_record>& records)
    {
        number_signatures();
        Replayed_records = records;
        sexp_set_operator_handler(OP_DO_NOTHING, replaying_operator);
        return client.evaluate("( do-nothing )");
    }
};

TEST_F(ViewReplays, ClientsSeeTheHostsColoursNodesAndSubtitles)
{
    // The same size applies to both sides, as subtitle positions are in pixels of the screen.
    const screen_size screen(1920, 1080);
    std::string host_colour;
    std::vector<int> host_subtitle_x;
    // Order matters on the client as well: the node is renamed to Portal first, and the later
    // model and hide records use that name. The misspelt Prtal matches no node and adds no record,
    // so ten formulas give ten records.
    std::vector<sexp_network_record> records = host_records(
        {
            "( change-team-color \"Green\" 0 \"Alpha 2\" )",
            "( set-jumpnode-name \"Gate\" \"Portal\" )",
            "( set-jumpnode-color \"Exit\" 300 -5 20 128 )",
            "( set-jumpnode-model \"Portal\" \"subspacenode.pof\" ( true ) )",
            "( set-jumpnode-model \"Portal\" \"subspacenode.pof\" ( false ) )",
            "( hide-jumpnode \"Portal\" \"Prtal\" )",
            "( show-subtitle-text \"Welcome\" 150 10 ( false ) ( false ) 3000 )",
            "( show-subtitle-text \"Plain words\" 0 0 ( false ) ( false ) 1000 )",
            "( show-subtitle-image \"picture\" 10 20 ( false ) ( false ) 0 0 1000 )",
            "( clear-subtitles )",
        },
        [&] {
            host_colour = ship_named("Alpha 2").team_color;
            for (const subtitle& s : Subtitles) {
                host_subtitle_x.push_back(s.image_position.x);
            }
            subtitles_clear();
        });
    ASSERT_EQ(records.size(), 10u);
    // The clearing record is held back and replayed last, otherwise there would be no subtitles
    // left to compare.
    const sexp_network_record clear = records.back();
    records.pop_back();
    EXPECT_EQ(host_colour, "Green");

    GameHarness client;
    ASSERT_TRUE(fresh_start(client, mission_with_jump_nodes())) << client.load_log();
    replay(client, records);
    EXPECT_EQ(ship_named("Alpha 2").team_color, "Green");
    jump_node* portal = jump_node_by_name("Portal");
    ASSERT_NE(portal, nullptr);
    EXPECT_TRUE(portal->is_hidden());
    // The first model record switches the polygons on and the second switches them off, so the
    // flag shows that the later one was applied.
    EXPECT_EQ(portal->get_flags() & jump_node::Show_polys, 0);
    const gr_color& exit_colour = jump_node_by_name("Exit")->get_color();
    EXPECT_EQ(exit_colour.red, 255);
    EXPECT_EQ(exit_colour.green, 0);
    EXPECT_EQ(exit_colour.blue, 20);
    ASSERT_EQ(Subtitles.size(), 3u);
    for (std::size_t i = 0; i < 3 && i < host_subtitle_x.size(); ++i) {
        EXPECT_EQ(Subtitles[i].image_position.x, host_subtitle_x[i]) << i;
    }
    ASSERT_FALSE(Subtitles[0].lines.empty());
    // The first subtitle names a message and the client shows that message's text; the second is
    // plain text and arrives as written.
    EXPECT_NE(Subtitles[0].lines[0].find("Welcome, Alpha 1."), std::string::npos);
    ASSERT_FALSE(Subtitles[1].lines.empty());
    EXPECT_EQ(Subtitles[1].lines[0], "Plain words");

    // clear-subtitles on the host empties the client's list.
    replay(client, {clear});
    EXPECT_TRUE(Subtitles.empty());
}

TEST_F(ViewReplays, BadReferencesAreSkipped)
{
    std::vector<sexp_network_record> records = host_records({
        "( set-jumpnode-color \"Gate\" 1 2 3 4 )",
        "( show-subtitle-text \"Welcome\" 0 0 ( false ) ( false ) 3000 )",
    });
    // One record per formula is needed, because the second is altered by its position in the list.
    ASSERT_EQ(records.size(), 2u);
    // A message index past the client's messages adds no subtitle.
    records[1].items[8] = 77;

    GameHarness client;
    ASSERT_TRUE(fresh_start(client, GameHarness::fixture_mission())) << client.load_log(); // without jump nodes
    // Confirms that the client lacks the node which the colour record refers to.
    ASSERT_EQ(jump_node_by_name("Gate"), nullptr);
    FormulaEvaluation e = replay(client, records);
    // Unknown references are dropped quietly, with neither a warning nor a subtitle.
    EXPECT_TRUE(e.warnings.empty());
    EXPECT_TRUE(Subtitles.empty());

    // The packet is now built without its closing mark, so the replay can't find where the record
    // ends and has to throw the rest away, with a warning.
    Replay_terminated = false;
    e = replay(client, {records[0]});
    EXPECT_TRUE(e.warned("Attempt to discard remaining data failed! Callback lacks proper termination. Entire "
                         "packet may be corrupt. Discarding remaining packet"));
}

TEST_F(ViewReplays, CamerasFadesAndBars)
{
    // The target record is last on purpose: its place, 9, is used below to build altered copies.
    const std::vector<sexp_network_record> records = host_records({
        "( set-camera-position 1 2 3 )",
        "( set-camera-position 4 5 6 )",
        "( set-camera-rotation 10 20 30 )",
        "( set-camera-fov 60 )",
        "( set-fov 75 )",
        "( fade-out 0 1 0 0 )",
        "( set-cutscene-bars 500 )",
        "( set-camera-shudder 1000 50 )",
        "( set-time-compression 50 2000 100 )",
        "( set-camera-target \"Gunship\" )",
    });
    ASSERT_EQ(records.size(), 10u);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    const FormulaEvaluation e = replay(client, records);
    EXPECT_TRUE(e.warnings.empty());
    int sexp_cameras = 0;
    for (camera* cam : Cameras) {
        if (cam != nullptr && std::string(cam->get_name()) == "SEXP camera") {
            ++sexp_cameras;
        }
    }
    // Six of the records act on the cut-scene camera, and the first one creates it. The others
    // have to find it again by name, so one camera must be left.
    EXPECT_EQ(sexp_cameras, 1);
    camera* cam = camera_get_current().get_camera();
    ASSERT_NE(cam, nullptr);
    vec3d pos;
    cam->compute_view(&pos, nullptr);
    // The second position replaces the first, 1 2 3, which shows that records are applied in
    // order.
    EXPECT_FLOAT_EQ(pos.x, 4.0f);
    // The angle is kept in radians; dividing by 0.017453292, which is pi / 180, turns it back into
    // degrees.
    EXPECT_NEAR(Sexp_fov / 0.017453292f, 75.0f, 1e-3f);
    // A fade-out with time 0 is complete at once, and 255 is the fully covered state. The red of 1
    // comes from the formula's colour.
    EXPECT_EQ(Sexp_screen_fade.state, 255);
    EXPECT_EQ(Sexp_screen_fade.red, 1);
    // The time of 500 makes the bars move in gradually, which adds the second flag.
    EXPECT_EQ(Cutscene_bar_flags, CUB_CUTSCENE | CUB_GRADUAL);
    EXPECT_EQ(cam->get_object_target(), GameHarness::ship_object("Gunship"));

    // A submodel number outside the target's model aims at its centre.
    std::vector<sexp_network_record> far_submodel = {records[9]};
    // The first two bytes identify the target and the other four hold the submodel number, so the
    // copies below start writing at byte 2.
    ASSERT_EQ(far_submodel[0].items.size(), 6u);
    // The number is stored lowest byte first: 0x03E7 is 3 x 256 + 231 = 999.
    const ubyte far_number[4] = {0xE7, 0x03, 0, 0}; // 999
    std::copy(far_number, far_number + 4, far_submodel[0].items.begin() + 2);
    replay(client, far_submodel);
    EXPECT_EQ(cam->get_object_target(), GameHarness::ship_object("Gunship"));
    EXPECT_EQ(cam->get_object_target_submodel(), -1);
    // Four zero bytes make submodel 0, which the model does have, so this time the number is kept.
    std::fill(far_submodel[0].items.begin() + 2, far_submodel[0].items.end(), 0);
    replay(client, far_submodel);
    EXPECT_EQ(cam->get_object_target_submodel(), 0);

    // A target record naming no object clears the target; a fade record
    // without items fades to black at once.
    std::vector<sexp_network_record> more = {records[9]};
    // Lowest byte first this reads 0x1234, a signature that no object on the client has.
    more[0].items[0] = 0x34;
    more[0].items[1] = 0x12;
    sexp_network_record fade{OP_FADE_IN, {}};
    more.push_back(fade);
    replay(client, more);
    EXPECT_EQ(cam->get_object_target(), nullptr);
    // A finished fade-in has the state 0, the opposite end from the 255 left by the fade-out, and
    // the red of 1 is gone too.
    EXPECT_EQ(Sexp_screen_fade.state, 0);
    EXPECT_EQ(Sexp_screen_fade.red, 0);
    // Without a time the bars go away at once, and both flags are cleared.
    replay(client, {sexp_network_record{OP_UNSET_CUTSCENE_BARS, {}}});
    EXPECT_EQ(Cutscene_bar_flags, 0);

    // A field-of-view record without its angle zooms to 0.75.
    replay(client, {sexp_network_record{OP_SET_CAMERA_FOV, {}}});
    EXPECT_NEAR(cam->current_fov(), 0.75f, 1e-4f);
}

// Turns, facings and resets of the cut-scene camera, each written on a host
// and replayed on a client, with the camera they leave on the client.
TEST_F(ViewReplays, CameraTurnsFacingsAndResets)
{
    // The pointer belongs to the host's objects, which are gone once the records are returned.
    // After that it is only compared with null, while the position is kept as a copy.
    const object* gunship_on_host = nullptr;
    vec3d gunship_pos = vmd_zero_vector;
    const std::vector<sexp_network_record> records = host_records(
        {
            "( set-camera-position 10 20 30 )",
            "( set-camera-rotation 10 20 30 )",
            "( set-camera-facing 110 20 30 )",
            "( set-camera-facing-object \"Gunship\" )",
            "( reset-camera )",
            "( set-camera-position 10 20 30 )",
            "( reset-camera ( true ) )",
        },
        [&] {
            gunship_on_host = GameHarness::ship_object("Gunship");
            gunship_pos = gunship_on_host->pos;
        });
    ASSERT_EQ(records.size(), 7u);
    ASSERT_NE(gunship_on_host, nullptr);

    GameHarness client;
    ASSERT_TRUE(client.start()) << client.load_log();
    // The expected direction uses the host's position, so the ship has to stand in the same place
    // on the client.
    EXPECT_FLOAT_EQ(GameHarness::ship_object("Gunship")->pos.z, gunship_pos.z);

    // Replayed alone first, since this record creates the camera that the cases then turn.
    replay(client, {records[0]});
    camera* cam = camera_get_current().get_camera();
    ASSERT_NE(cam, nullptr);
    const vec3d cam_pos = {{{10.0f, 20.0f, 30.0f}}};
    // A camera facing an object looks along the unit vector from itself to that object.
    vec3d to_gunship;
    vm_vec_sub(&to_gunship, &gunship_pos, &cam_pos);
    vm_vec_normalize(&to_gunship);

    struct turn_case {
        std::size_t record;
        // The forward row the camera looks along afterwards.
        vec3d fvec;
        // Pitch, bank and heading in degrees, when the record sets angles.
        bool has_angles;
        float p, b, h;
    };
    // The rotation formula's three numbers are pitch, bank and heading in degrees, and the vector
    // library wants radians.
    angles turned{10.0f * (PI / 180.0f), 20.0f * (PI / 180.0f), 30.0f * (PI / 180.0f)};
    matrix turned_m;
    vm_matrix_from_angles(&turned_m, &turned);
    // The facing point 110 20 30 differs from the camera's place 10 20 30 by 100 along x alone, so
    // the forward row must be 1, 0, 0.
    const turn_case cases[] = {
        {1, turned_m.fvec, true, 10.0f, 20.0f, 30.0f},
        {2, {{{1.0f, 0.0f, 0.0f}}}, false, 0, 0, 0},
        {3, to_gunship, false, 0, 0, 0},
    };
    for (const turn_case& c : cases) {
        SCOPED_TRACE(c.record);
        replay(client, {records[c.record]});
        ASSERT_EQ(camera_get_current().get_camera(), cam);
        vec3d pos;
        matrix ori;
        cam->compute_view(&pos, &ori);
        // Turning must leave the camera where it was put.
        EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
        EXPECT_NEAR(ori.fvec.x, c.fvec.x, 1e-4f);
        EXPECT_NEAR(ori.fvec.y, c.fvec.y, 1e-4f);
        EXPECT_NEAR(ori.fvec.z, c.fvec.z, 1e-4f);
        // Bank turns the camera about its forward row and can't be seen in that row, so the angles
        // are compared as well. A facing sets a direction and gives no angles to compare.
        if (c.has_angles) {
            angles a;
            vm_matrix_to_angles(&a, &ori);
            EXPECT_NEAR(a.p / (PI / 180.0f), c.p, 1e-2f);
            EXPECT_NEAR(a.b / (PI / 180.0f), c.b, 1e-2f);
            EXPECT_NEAR(a.h / (PI / 180.0f), c.h, 1e-2f);
        }
    }

    // A reset without its flag leaves the camera as it is but no longer viewed
    // through; with the flag it also puts the camera back at the origin.
    ASSERT_NE(viewer_mode_bits & VM_CAMERA, 0);
    replay(client, {records[4]});
    EXPECT_EQ(viewer_mode_bits & VM_CAMERA, 0);
    vec3d pos;
    cam->compute_view(&pos, nullptr);
    EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
    // Setting a position makes the same camera the viewed one again, so that the second kind of
    // reset starts from the same state as the first.
    replay(client, {records[5]});
    ASSERT_EQ(camera_get_current().get_camera(), cam);
    ASSERT_NE(viewer_mode_bits & VM_CAMERA, 0);
    replay(client, {records[6]});
    EXPECT_EQ(viewer_mode_bits & VM_CAMERA, 0);
    cam->compute_view(&pos, nullptr);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    EXPECT_FLOAT_EQ(pos.z, 0.0f);
}

TEST_F(ViewReplays, ResetFovNeedsACamera)
{
    GameHarness client;
    ASSERT_TRUE(fresh_start(client, GameHarness::fixture_mission())) << client.load_log();
    // The test depends on starting without a camera; with one, the first reset would already take
    // effect.
    ASSERT_FALSE(camera_get_current().is_valid());
    // A marker value that differs from the 0 a reset leaves, so a reset that did nothing can be
    // told from one that worked.
    Sexp_fov = 1.0f;
    replay(client, {sexp_network_record{OP_RESET_FOV, {}}});
    EXPECT_FLOAT_EQ(Sexp_fov, 1.0f);
    // Creates the current camera, after which the same record does reset the field of view.
    client.evaluate("( set-camera-position 0 0 0 )");
    replay(client, {sexp_network_record{OP_RESET_FOV, {}}});
    EXPECT_FLOAT_EQ(Sexp_fov, 0.0f);
}

} // namespace
