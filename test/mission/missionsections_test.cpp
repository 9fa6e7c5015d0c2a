/*
 * Runs the readers of the mission file's sections one at a time on short texts and checks the
 * globals they fill and the warnings they log. A test usually hands its text to the fixture's
 * parse() and calls one reader; a text that must be refused goes through read_failing(), which
 * returns the error. Many texts end with the header of the next section, where the reader has to
 * stop. Kest_running chooses between the editor's and the game's behaviour and Game_mode between a
 * single mission and a campaign, so both must be set before the read. The results are global and
 * outlive a read, which lets several tests read twice to show that old values are replaced.
 */
#include "mission_test_support.h"

#include "mission/fictionviewer.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missionmessage.h"
#include "mission/missionplayers.h"
#include "mission/missionreinforcements.h"
#include "mission/missionsections.h"
#include "mission/missionwings.h"

#include "asteroid/asteroid.h"
#include "gamesnd/eventmusic.h"
#include "iff_defs/iff_defs.h"
#include "nebula/neb.h"
#include "network/multi.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_eval.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "utils/unicode.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

using kest::testing::LogCapture;
using mission_testing::mission_parts;
using mission_testing::mission_text;
using mission_testing::MissionTest;

namespace {

class MissionSections : public MissionTest {
protected:
    void TearDown() override
    {
        fiction_viewer_clear();
        Parse_object_list.clear();
        // The whole array is cleared, not just the first Num_wings entries: the reinforcement test
        // fills slot 3 while Num_wings is 1.
        for (wing& w : Wings) {
            w = wing();
        }
        Num_wings = 0;
        MissionTest::TearDown();
    }

    // The sample's jump node model and its texture in the game folder, the
    // tables indexed again.
    void put_jump_node_model()
    {
        for (const char* file : {"data/models/subspacenode.pof", "data/maps/subspacenode.png"}) {
            put_file(file, kest::testing::read_file(kest::testing::sample_data_dir() + "/" + file));
        }
        // A fatal failure here ends only this helper, so callers wrap the call in the same macro
        // to stop the test as well.
        ASSERT_NO_FATAL_FAILURE(index_tables());
    }

    // Makes the text the parse input.
    void parse(const std::string& text)
    {
        // The member owns the text, so the pointer given to the loader outlives this call; the
        // next parse() replaces it. The added newline makes sure that the last line is ended.
        m_text = text + "\n";
        load_default_file_text(m_text.c_str(), m_text.size());
        reset_parse_position();
    }

    // Runs a reader on the text inside a read scope; the error text when the
    // read failed, empty otherwise.
    std::string read_failing(const std::string& text, const std::function<void()>& reader)
    {
        parse(text);
        try {
            // Declared inside the try, so the scope has ended before the handler runs, just as it
            // has after a read that succeeds.
            mission_read_scope scope;
            reader();
        } catch (const parse::ParseException& e) {
            // An empty return value means that the read succeeded, so an exception with an empty
            // message is reported as "failed". Exceptions of other types are not caught here.
            return e.what()[0] != '\0' ? e.what() : "failed";
        }
        return "";
    }

    // A mission file with the parts, read through the file reader.
    bool load(const mission_parts& parts)
    {
        put_mission("part.mv2", mission_text(parts));
        index_tables();
        if (::testing::Test::HasFatalFailure()) {
            return {};
        }
        return mission_load("part");
    }

private:
    std::string m_text;
};

} // namespace

// ---- Waypoints, messages, reinforcements ----

TEST_F(MissionSections, CommandSenderPersonaAndJumpNodeNames)
{
    ASSERT_NO_FATAL_FAILURE(put_jump_node_model());
    mission_testing::jump_node_setup scene;

    // No command persona in the table: the warning names none rather than
    // reading persona -1.
    Personas.clear();
    Num_personas = 0;
    Command_persona = -1;
    LogCapture log;
    parse("#Messages\n$Command Sender: #Command\n$Command Persona: Nobody\n"
          "$Name: Hello\n$Message: Hi\n#Reinforcements\n");
    // Messages may be present before the read, so the test counts from here instead of expecting
    // exactly one.
    const int before = Num_messages;
    mission_read_messages();
    const std::string text = log.text();
    // The text says "#Command"; the name is stored without the leading #.
    EXPECT_STREQ(The_mission.command_sender_name, "Command");
    EXPECT_EQ(The_mission.command_persona_index, -1);
    EXPECT_TRUE(contains(text, "Supplied Command Persona is invalid!  Defaulting to <none>.")) << text;
    EXPECT_EQ(Num_messages, before + 1);
    EXPECT_STREQ(Messages.back().name, "Hello");

    // The first node gives a name, a colour and the hidden flag, the second nothing but its place.
    // The waypoint path after them has to be read by the same call.
    parse("#Waypoints\n$Jump Node: 0, 0, 100\n$Jump Node Name: Gate\n+Alphacolor: 10 20 30 40\n+Hidden: YES\n"
          "$Jump Node: 0, 0, 200\n"
          "$Name: Path\n$List: ( ( 1, 2, 3 ) ( 4, 5, 6 ) )\n#Messages\n");
    mission_read_waypoints();
    ASSERT_EQ(Jump_nodes.size(), 2u);
    const jump_node& gate = Jump_nodes.front();
    EXPECT_STREQ(gate.get_name(), "Gate");
    EXPECT_TRUE(gate.is_hidden());
    EXPECT_TRUE(gate.is_colored());
    // With a start position of 0, rfind() can match only at the front, so this is a prefix test.
    // The node without a name line is given a name that begins with "Jump Node ".
    EXPECT_EQ(std::string(Jump_nodes.back().get_name()).rfind("Jump Node ", 0), 0u);
    ASSERT_NE(find_matching_waypoint_list("Path"), nullptr);
    EXPECT_EQ(find_matching_waypoint_list("Path")->get_waypoints().size(), 2u);

    // Only the first name is read; the second is met by the next required token.
    const std::string error = read_failing(
        "#Waypoints\n$Jump Node: 0, 0, 300\n$Jump Node Name: One\n+Jump Node Name: Two\n#Messages\n",
        mission_read_waypoints);
    EXPECT_FALSE(error.empty());
    // The failed read does not take back what it had already added: the node stays in the list
    // under its first name.
    EXPECT_STREQ(Jump_nodes.back().get_name(), "One");
}

// A number past the float range reads as infinity; the places of jump nodes
// and waypoints keep it, as a ship's location does, and the load names them.
TEST_F(MissionSections, PlacesThatAreNoFiniteNumberAreNamedAndKept)
{
    ASSERT_NO_FATAL_FAILURE(put_jump_node_model());
    mission_testing::jump_node_setup scene;

    LogCapture log;
    // The largest float is about 3.4e38, so 1e39 overflows to infinity, while -inf is written out
    // as such. One bad place of each kind accounts for the two warnings; the finite node and the
    // finite point cause none.
    parse("#Waypoints\n$Jump Node: 0, 1e39, 0\n$Jump Node Name: Far Gate\n$Jump Node: 0, 0, 100\n"
          "$Name: Path\n$List: ( ( 1, 2, 3 ) ( -inf, 5, 6 ) )\n#Messages\n");
    mission_read_waypoints();
    const std::string text = log.text();
    EXPECT_TRUE(contains(text, "The location of jump node Far Gate is not a finite number (0.000000, inf, 0.000000); "
                               "it is kept as read."))
        << text;
    // The warning counts points from 1, so point 2 is the element at index 1 below.
    EXPECT_TRUE(contains(text, "The location of point 2 of waypoint path Path is not a finite number (-inf, "
                               "5.000000, 6.000000); it is kept as read."))
        << text;
    EXPECT_EQ(warnings_in(text), 2) << text;
    ASSERT_EQ(Jump_nodes.size(), 2u);
    // The infinity must reach the stored position unchanged. A reader that replaced it with 0 or
    // dropped the node would still log the warning, so the value is checked as well.
    EXPECT_EQ(Jump_nodes.front().get_pos()->y, std::numeric_limits<float>::infinity());
    const waypoint_list* path = find_matching_waypoint_list("Path");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->get_waypoints().size(), 2u);
    EXPECT_EQ(path->get_waypoints()[1].get_pos()->x, -std::numeric_limits<float>::infinity());
}

TEST_F(MissionSections, ReinforcementsResolveToShipsAndWings)
{
    for (const char* name : {"Alpha 1", "Lone"}) {
        Parse_object_list.emplace_back();
        std::strcpy(Parse_object_list.back().name, name);
    }
    // Only Alpha 1 is put into a wing, which is why its own reinforcement entry is refused below.
    // Lone keeps the default and may be a reinforcement by itself.
    Parse_object_list[0].wingnum = 0;
    std::strcpy(Wings[0].name, "Alpha");
    Wings[0].wave_count = 2;
    std::strcpy(Wings[3].name, "Beta");
    Wings[3].wave_count = 1;
    Num_wings = 1;

    // Four entries with four outcomes: Beta is a wing, Alpha 1 is refused as a member of a wing,
    // "lone" finds the ship Lone without regard to case, and Ghost matches neither a ship nor a
    // wing and has an unknown type as well.
    const std::string section = "#Reinforcements\n"
                                "$Name: Beta\n$Type: Attack/Protect\n$Num times: 3\n"
                                "$Name: Alpha 1\n$Type: Attack/Protect\n$Num times: 1\n"
                                "$Name: lone\n$Type: repair/rearm\n$Num times: 2\n+Arrival delay: 7\n"
                                "+No Messages: ( \"No\" \"Nope\" )\n+Yes Messages: ( \"Yes\" )\n"
                                "$Name: Ghost\n$Type: Escort\n$Num times: 1\n"
                                "#Background bitmaps\n";
    for (bool editor : {true, false}) {
        Kest_running = editor;
        // The editor's pass writes Beta's $Num times of 3 into num_waves. Without this reset the
        // game's pass, which must leave the wing alone, would find 3 instead of 1.
        Wings[3].num_waves = 1;
        parse(section);
        LogCapture log;
        mission_read_reinforcements();
        const std::string text = log.text();
        // The game searches only the wings in use, so Beta (slot 3) is missing there.
        ASSERT_EQ(Num_reinforcements, editor ? 2 : 1);
        EXPECT_EQ(Wings[3].num_waves, editor ? 3 : 1);
        // In the editor Beta comes first and lone second; in the game lone is the only entry, at
        // index 0.
        const reinforcements& lone = Reinforcements[editor ? 1 : 0];
        // The name is kept as the section spells it, not as the ship does.
        EXPECT_STREQ(lone.name, "lone");
        EXPECT_EQ(lone.type, RF_TYPE_REPAIR_REARM);
        EXPECT_EQ(lone.num_times, 2);
        EXPECT_EQ(lone.arrival_delay, 7);
        EXPECT_STREQ(lone.no_message_names[1], "Nope");
        EXPECT_STREQ(lone.yes_message_names[0], "Yes");
        EXPECT_STREQ(lone.yes_message_names[1], "");
        EXPECT_TRUE(contains(text, "Reinforcement Alpha 1 is part of a wing - Ignoring reinforcement declaration"));
        EXPECT_TRUE(contains(text, "Reinforcement Ghost not found as ship or wing"));
        EXPECT_TRUE(contains(text, "Unable to find [Escort] in reinforcement type list."));
        // Beta's entry leaves out the optional delay and message lines, so they have to read as 0
        // and empty.
        if (editor) {
            EXPECT_EQ(Reinforcements[0].arrival_delay, 0);
            EXPECT_STREQ(Reinforcements[0].no_message_names[0], "");
        }
    }

    // A 33rd reinforcement ends the load naming the limit.
    std::string many = "#Reinforcements\n";
    // Running to and including the limit makes 33 entries. They all name the same ship, which
    // shows that repeated names are counted and not merged; the first 32 remain in the list after
    // the error.
    for (int i = 0; i <= MAX_REINFORCEMENTS; ++i) {
        many += "$Name: Lone\n$Type: Attack/Protect\n$Num times: 1\n";
    }
    EXPECT_TRUE(contains(read_failing(many + "#Background bitmaps\n", mission_read_reinforcements),
        "at most 32 are allowed"));
    EXPECT_EQ(Num_reinforcements, MAX_REINFORCEMENTS);
}

// ---- Background and asteroid field ----

TEST_F(MissionSections, BackgroundValuesAndSkies)
{
    // A sun that follows a bitmap opens a second background: SunA and Bmp share the first one,
    // SunB starts the next. The stars, the light and the nebula come before the skies.
    parse("#Background bitmaps\n$Num stars: 5000\n$Ambient light level: 0\n"
          "+Nebula: nebula02\n+Color: grey BLUE\n+Pitch: 90\n"
          "$Sun: SunA\n+Angles: 0.1 0.2 0.3\n+Scale: 2\n"
          "$Starbitmap: Bmp\n+Angles: 0 0 0\n+ScaleX: 3\n+ScaleY: 4\n+DivX: 5\n+DivY: 6\n"
          "$Sun: SunB\n+Angles: 0 0 0\n+Scale: 1\n"
          "$Environment Map: envmap\nstray text\n#Asteroid Fields\n");
    mission_read_background();
    // 5000 is over the limit and is cut to it; the 10 of the second text is kept.
    EXPECT_EQ(Num_stars, MAX_STARS);
    // A level of 0 is replaced by a grey of 0x78, or 120, in each channel. The second text's 255
    // is stored as given.
    EXPECT_EQ(The_mission.ambient_light_rgb, 0x787878);
    EXPECT_EQ(Nebula_index, 1);
    EXPECT_EQ(Mission_palette, 6);
    EXPECT_EQ(Nebula_loaded, 0);
    // The pitch is written in degrees and stored in radians: 90 * 0.017453292 is about 1.5708.
    EXPECT_FLOAT_EQ(Nebula_angles.p, 90.0f * 0.017453292f);
    ASSERT_EQ(Starfield_backgrounds.size(), 2u);
    ASSERT_EQ(Starfield_backgrounds[0].suns.size(), 1u);
    ASSERT_EQ(Starfield_backgrounds[0].bitmaps.size(), 1u);
    // A sun has a single +Scale:, which must reach the y scale too. A bitmap gives its x and y
    // scales apart.
    EXPECT_FLOAT_EQ(Starfield_backgrounds[0].suns[0].scale_y, 2.0f);
    // These angles are stored as read, 0.2 being the second of the three, without the conversion
    // that the nebula's pitch gets.
    EXPECT_FLOAT_EQ(Starfield_backgrounds[0].suns[0].ang.b, 0.2f);
    EXPECT_EQ(Starfield_backgrounds[0].bitmaps[0].div_y, 6);
    EXPECT_STREQ(Starfield_backgrounds[1].suns[0].name, "SunB");
    // With two backgrounds read, the current one is the last, index 1. The second text has none
    // and gives -1.
    EXPECT_EQ(Starfield_current_background, 1);
    EXPECT_STREQ(The_mission.environment_map, "envmap");
    // The line "stray text" did not stop the reader; it went on to the header of the next section
    // and left that header unread.
    EXPECT_TRUE(check_token("#Asteroid Fields"));

    // Without "+Nebula:" its keys are not read: they end the skies.
    parse("#Background bitmaps\n$Num stars: 10\n$Ambient light level: 255\n+Color: Red\n$Sun: S\n"
          "+Angles: 0 0 0\n+Scale: 1\n#Asteroid Fields\n");
    mission_read_background();
    EXPECT_EQ(Num_stars, 10);
    EXPECT_EQ(The_mission.ambient_light_rgb, 255);
    EXPECT_EQ(Nebula_index, -1);
    // This is the value set when no nebula colour is read, and not the 6 that the first text left
    // behind.
    EXPECT_EQ(Mission_palette, 1);
    EXPECT_TRUE(Starfield_backgrounds.empty());
    EXPECT_EQ(Starfield_current_background, -1);
}

TEST_F(MissionSections, AsteroidFields)
{
    struct Case {
        const char* box;
        float radius;
    };
    // The cases test the radius. Half the diagonal of the first box is only about 866, yet the
    // radius is 3000; the second box is 10000 long in x and flat in y and z, and half that length
    // gives 5000.
    for (const Case& c : {Case{"$Minimum: 0, 0, 0\n$Maximum: 1000, 1000, 1000\n", 3000.0f},
             Case{"$Minimum: -5000, 0, 0\n$Maximum: 5000, 0, 0\n", 5000.0f}}) {
        parse(std::string("#Asteroid Fields\n$Density: 12.7\n+Field Type: 1\n+Debris Genre: 0\n"
                          "+Field Debris Type: 2\n+Field Debris Type: 7\n$Average Speed: 10\n") +
              c.box + "+Inner Bound:\n$Minimum: 1, 1, 1\n$Maximum: 2, 2, 2\n#Music\n");
        LogCapture log;
        mission_read_asteroid_fields();
        const asteroid_field& field = Asteroid_field;
        // 12.7 is cut to 12, not rounded to 13.
        EXPECT_EQ(field.density, 12);
        EXPECT_EQ(field.field_type, 1);
        EXPECT_EQ(field.field_debris_type[0], -1);
        // With debris genre 0 the type is used as a slot number: type 2 sets slot 2 to 1, while
        // slot 0, which was not named, stays at -1.
        EXPECT_EQ(field.field_debris_type[2], 1);
        EXPECT_EQ(warnings_in(log.text()), 1);
        EXPECT_FLOAT_EQ(field.bound_radius, c.radius);
        // The text gives a speed but no direction, so only the length of the velocity can be
        // tested, within a small tolerance.
        EXPECT_NEAR(vm_vec_mag(&field.vel), 10.0f, 0.01f);
        EXPECT_EQ(field.has_inner_bound, 1);
        EXPECT_FLOAT_EQ(field.inner_max_bound.y, 2.0f);
    }

    // With debris genre 1 the types are stored in the order they are read: 4 and 5 fill slots 0
    // and 1, and slot 2 stays at -1. The cases above left an inner bound in the global field,
    // which a field without one has to switch off.
    parse("#Asteroid Fields\n$Density: 3\n+Debris Genre: 1\n+Field Debris Type: 4\n+Field Debris Type: 5\n"
          "$Average Speed: 0\n$Minimum: 0, 0, 0\n$Maximum: 1, 1, 1\n#Music\n");
    mission_read_asteroid_fields();
    EXPECT_EQ(Asteroid_field.field_debris_type[0], 4);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], 5);
    EXPECT_EQ(Asteroid_field.field_debris_type[2], -1);
    EXPECT_EQ(Asteroid_field.has_inner_bound, 0);

    // The section is optional. Without it the density drops to 0 instead of staying at the 3 of
    // the last read.
    parse("#Music\n");
    mission_read_asteroid_fields();
    EXPECT_EQ(Asteroid_field.density, 0);

    // The same field twice in one section. There is room for one only, so the second ends the
    // read.
    const std::string field = "$Density: 3\n$Average Speed: 0\n$Minimum: 0, 0, 0\n$Maximum: 1, 1, 1\n";
    EXPECT_TRUE(contains(read_failing("#Asteroid Fields\n" + field + field + "#Music\n", mission_read_asteroid_fields),
        "at most 1 is allowed"));
}

// ---- Cutscenes, fiction viewer, music ----

TEST_F(MissionSections, CutscenesAndBackgroundPairs)
{
    // Two stale entries show that a text without the section still clears the list. The empty
    // section that follows must also consume its #end.
    The_mission.cutscene_list.resize(2);
    parse("#Fiction Viewer\n");
    mission_read_cutscenes();
    EXPECT_TRUE(The_mission.cutscene_list.empty());

    parse("#Cutscenes\n#end\n#Fiction Viewer\n");
    mission_read_cutscenes();
    EXPECT_TRUE(The_mission.cutscene_list.empty());
    EXPECT_TRUE(check_token("#Fiction Viewer"));

    // The list keeps the order of the text. The first movie has a formula of its own; the second
    // has none and counts as true, stored as Locked_sexp_true.
    parse("#Cutscenes\n$Debriefing Cutscene: outro\n+formula: ( false )\n$Briefing Cutscene: intro\n#end\n");
    mission_read_cutscenes();
    ASSERT_EQ(The_mission.cutscene_list.size(), 2u);
    EXPECT_EQ(The_mission.cutscene_list[0].cutscene_kind, 4);
    EXPECT_STREQ(The_mission.cutscene_list[0].movie_file, "outro");
    EXPECT_NE(The_mission.cutscene_list[0].formula, Locked_sexp_true);
    EXPECT_EQ(The_mission.cutscene_list[1].formula, Locked_sexp_true);

    // Neither buffer is initialised, so the empty string expected in "small" has to be written by
    // the reader when its key is missing.
    char small[MAX_FILENAME_LEN];
    char large[MAX_FILENAME_LEN];
    // Only the larger background is given. Both modes read the pair alike, but the editor alone
    // logs the missing half.
    for (bool editor : {true, false}) {
        Kest_running = editor;
        parse("$Background 1024: big\n");
        LogCapture log;
        read_background_pair("$Background 640:", "$Background 1024:", small, large);
        EXPECT_STREQ(small, "");
        EXPECT_STREQ(large, "big");
        EXPECT_EQ(contains(log.text(), "Mission: found an entry for $Background 1024: but not a corresponding entry "
                                       "for $Background 640:!"),
            editor);
    }
}

namespace {

// Calls of the test operator by its argument (0 or 1); it answers true.
int Stage_calls[2];

// The argument is evaluated and picks the counter, so that the formulas of two stages can be told
// apart: 0 counts in slot 0, any other value in slot 1.
int counting_operator(int node, int, int)
{
    ++Stage_calls[eval_sexp(node) != 0 ? 1 : 0];
    return SEXP_TRUE;
}

} // namespace

TEST_F(MissionSections, FictionViewerStages)
{
    // The editor reads stages without choosing or loading one.
    parse("#Fiction Viewer\n$File: story.txt\n$UI: mv2\n$Background 640: bg\n$Background 1024: bgh\n"
          "$File:\n$Formula: ( true )\n#Command Briefing\n");
    LogCapture log;
    mission_read_fiction_viewer();
    EXPECT_TRUE(contains(log.text(), "Fiction viewer story filename may not be empty!"));
    // The second $File: is empty, so it is reported and adds no stage. Its formula must not end up
    // on the first stage, which has none and counts as true.
    ASSERT_EQ(Fiction_viewer_stages.size(), 1u);
    EXPECT_EQ(Fiction_viewer_stages[0].formula, Locked_sexp_true);
    EXPECT_STREQ(Fiction_viewer_stages[0].backgrounds[1], "bgh");
    EXPECT_TRUE(fiction_viewer_has_content());
    // Having content does not mean that a stage is chosen: a stage is listed, yet none is active
    // and no story text is loaded.
    EXPECT_EQ(Fiction_viewer_active_stage, -1);
    EXPECT_EQ(Fiction_viewer_text, nullptr);

    // The game chooses the first stage whose formula is true and reads no
    // formula after it.
    Stage_calls[0] = Stage_calls[1] = 0;
    // Installed before the read because the game chooses its stage while reading. It is taken out
    // right after, so that no later evaluation ends up in the counters.
    sexp_set_operator_handler(OP_HAS_TIME_ELAPSED, counting_operator);
    // 0xDF is the sharp s in Latin-1 and is expected to come out as "ss". The literal is split
    // after it because a hex escape takes every hex digit that follows, and the "e" is one.
    put_file("data/fiction/first.txt", "Stra\xDF"
                                      "e und Ma\xDF");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    Kest_running = false;
    parse("#Fiction Viewer\n$File: first.txt\n$Formula: ( has-time-elapsed 0 )\n"
          "$File: second.txt\n$Formula: ( has-time-elapsed 1 )\n#Command Briefing\n");
    mission_read_fiction_viewer();
    sexp_set_operator_handler(OP_HAS_TIME_ELAPSED, nullptr);
    // Both stages are kept although only the first is loaded. This test puts no second.txt in the
    // game folder, and the choice of the first stage leaves it unneeded.
    ASSERT_EQ(Fiction_viewer_stages.size(), 2u);
    EXPECT_EQ(Fiction_viewer_active_stage, 0);
    // The handler answers true for either argument, so the first stage wins after one evaluation
    // and the second formula is never reached.
    EXPECT_EQ(Stage_calls[0], 1);
    EXPECT_EQ(Stage_calls[1], 0);
    ASSERT_NE(Fiction_viewer_text, nullptr);
    EXPECT_STREQ(Fiction_viewer_text, "Strasse und Mass");
    EXPECT_TRUE(fiction_viewer_has_content());
    EXPECT_EQ(Fiction_viewer_voice, -1);

    // Set by hand, so that the clear has a scroll position to put back to 0.
    Fiction_viewer_scroll_offset = 12;
    fiction_viewer_clear();
    EXPECT_FALSE(fiction_viewer_has_content());
    EXPECT_EQ(Fiction_viewer_scroll_offset, 0);
    // Twice is harmless.
    fiction_viewer_clear();
    EXPECT_EQ(Fiction_viewer_text, nullptr);
}

TEST_F(MissionSections, MusicChoices)
{
    // $Substitute Music: holds both substitutes on one line, split at the comma. The soundtrack
    // "1: Theme" shows that a colon inside a name does not cut it short.
    parse("#Music\n$Event Music: 1: Theme\n$Briefing Music: Brief\n$Substitute Music: Alt, AltBrief\n#End\n");
    mission_read_music();
    EXPECT_STREQ(The_mission.soundtrack_name, "1: Theme");
    EXPECT_STREQ(The_mission.briefing_music, "Brief");
    EXPECT_STREQ(The_mission.substitute_soundtrack, "Alt");
    EXPECT_STREQ(The_mission.substitute_briefing_music, "AltBrief");
    EXPECT_TRUE(check_token("#End"));

    // Without a comma the whole line is the soundtrack, spaces included, and the briefing
    // substitute is taken from the line after it.
    parse("#Music\n$Event Music: T\n$Briefing Music: B\n$Substitute Music: Whole line\nXnext\n");
    mission_read_music();
    EXPECT_STREQ(The_mission.substitute_soundtrack, "Whole line");
    EXPECT_STREQ(The_mission.substitute_briefing_music, "Xnext");
}

// ---- Briefings ----

namespace {

// Builds one briefing stage. icons_head follows the camera time and has to bring the $num_icons:
// line, with any optional keys around it such as $num_lines: or $formula:. The icon entries come
// last, just before $end_stage.
std::string stage_text(const std::string& icons_head, const std::string& icons)
{
    return "$start_stage\n$multi_text\nText\n$end_multi_text\n$voice: v\n$camera_pos: 0, 0, 0\n"
           "$camera_orient:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$camera_time: 500\n" +
           icons_head + icons + "$end_stage\n";
}

// Builds one icon. id is either a whole "+id:" line with its newline or empty, which leaves the
// choice of the id to the reader.
std::string icon_text(const std::string& label, const std::string& id)
{
    return "$start_icon\n$type: 2\n$team: Friendly\n$class: Nothing\n$pos: 1, 2, 3\n$label: " + label + "\n" + id +
           "$hlight: 1\n$use wing icon: 1\n$multi_text\nold text\n$end_multi_text\n$end_icon\n";
}

} // namespace

TEST_F(MissionSections, BriefingStagesAndIcons)
{
    // The icons name a team, so the team table is read before them; Friendly is expected at index
    // 0.
    iff_table_read();
    // The ids in order: Alpha is given 7, and Cargo, with none, takes 8. Stage 2 gives ALPHA the
    // id 3. In stage 3 "alpha" has no id and takes 3 from stage 2, as labels match without regard
    // to case, while the unmatched New takes 9. That leaves 10 as the next free id.
    const std::string stage1 = stage_text("$num_icons: 2\n", icon_text("Alpha", "+id: 7\n") + icon_text("Cargo", ""));
    const std::string stage2 = stage_text("$num_icons: 1\n", icon_text("ALPHA", "+id: 3\n"));
    const std::string stage3 =
        stage_text("$num_lines: 1\n$line_start: 0\n$line_end: 1\n$num_icons: 2\n$flags: 4\n$formula: ( false )\n",
            icon_text("alpha", "") + icon_text("New", ""));
    parse("#Briefing\n$start_briefing\n$briefing_background_640: b640\n$num_stages: 3\n" + stage1 + stage2 + stage3 +
          "$end_briefing\n#Debriefing_info\n");
    mission_read_briefings();
    const briefing& brief = Briefings[0];
    ASSERT_EQ(brief.num_stages, 3);
    EXPECT_STREQ(brief.background[0], "b640");
    const brief_stage& first = brief.stages[0];
    EXPECT_EQ(first.text, "Text");
    // Stage 1 leaves out the line, flag and formula keys, so these are the defaults: no lines, no
    // flags and a formula that is true. Stage 3 gives all of them.
    EXPECT_EQ(first.num_lines, 0);
    EXPECT_EQ(first.flags, 0);
    EXPECT_EQ(first.formula, Locked_sexp_true);
    EXPECT_EQ(first.camera_time, 500);
    const brief_icon& alpha = first.icons[0];
    EXPECT_EQ(alpha.id, 7);
    EXPECT_EQ(alpha.type, 2);
    EXPECT_EQ(alpha.team, 0);
    // The class "Nothing" matches no ship class and is kept as -1; it does not end the read.
    EXPECT_EQ(alpha.ship_class, -1);
    // $hlight: 1 and $use wing icon: 1 set one flag each, and both must be present together.
    EXPECT_EQ(alpha.flags, BI_HIGHLIGHT | BI_USE_WING_ICON);
    EXPECT_FLOAT_EQ(alpha.pos.z, 3.0f);
    EXPECT_EQ(first.icons[1].id, 8);
    // The label's last match in stage order gives the id.
    const brief_stage& third = brief.stages[2];
    EXPECT_EQ(third.icons[0].id, 3);
    EXPECT_EQ(third.icons[1].id, 9);
    EXPECT_EQ(third.num_lines, 1);
    EXPECT_EQ(third.lines[0].end_icon, 1);
    EXPECT_EQ(third.flags, 4);
    EXPECT_NE(third.formula, Locked_sexp_true);
    EXPECT_EQ(Brief_next_icon_id, 10);
}

TEST_F(MissionSections, BriefingCountsAndLimits)
{
    const std::string stage = stage_text("$num_icons: 0\n", "");
    LogCapture log;
    // Two stages are stated and three follow. The read ends at the first one too many, which is
    // why the message says "at least one more" and gives no total.
    EXPECT_FALSE(read_failing("#Briefing\n$start_briefing\n$num_stages: 2\n" + stage + stage + stage +
                                  "$end_briefing\n",
        mission_read_briefings)
                     .empty());
    EXPECT_TRUE(contains(log.text(), "$num_stages did not match the number of specified stages! 2 stages were "
                                     "specified but there is at least one more."));

    std::string sixteen;
    for (int i = 0; i < MAX_BRIEF_STAGES + 1; ++i) {
        sixteen += stage;
    }
    // With this set, the wrong $num_stages: of 0 does not end the read at the first stage, so it
    // goes on until the sixteenth meets the limit of 15. It stays set for the reads below, some of
    // which state too few entries as well, such as 20 icons where 21 follow.
    Cmdline_noparseerrors = true;
    EXPECT_TRUE(contains(read_failing("#Briefing\n$start_briefing\n$num_stages: 0\n" + sixteen + "$end_briefing\n",
                             mission_read_briefings),
        "at most 15 are allowed"));

    // The editor's 20 preallocated lines are not written past.
    brief_init();
    // Here the stated count agrees with the text, 21 lines and 21 pairs, so it is the limit of 20
    // alone that can end the read.
    std::string lines = "$num_lines: 21\n";
    for (int i = 0; i < 21; ++i) {
        lines += "$line_start: 0\n$line_end: 0\n";
    }
    EXPECT_TRUE(contains(read_failing("#Briefing\n$start_briefing\n$num_stages: 1\n" +
                                          stage_text(lines + "$num_icons: 0\n", "") + "$end_briefing\n",
                             mission_read_briefings),
        "at most 20 are allowed"));

    // Icons, command briefing and debriefing stages past their records.
    std::string icons;
    // This loop and the two after it run to and including their limits, which gives one entry too
    // many each: 21 icons, 11 command briefing stages and 41 debriefing stages.
    for (int i = 0; i <= MAX_STAGE_ICONS; ++i) {
        icons += icon_text("I", "");
    }
    std::string cmd_stages;
    for (int i = 0; i <= CMD_BRIEF_STAGES_MAX; ++i) {
        cmd_stages += "$Stage Text:\nt\n$end_multi_text\n$Ani Filename: a\n";
    }
    std::string debrief_stages;
    for (int i = 0; i <= MAX_DEBRIEF_STAGES; ++i) {
        debrief_stages += "$Formula: ( true )\n$multi text\nt\n$end_multi_text\n$Voice: v\n"
                          "$Recommendation text:\nr\n$end_multi_text\n";
    }
    EXPECT_TRUE(contains(read_failing("#Briefing\n$start_briefing\n$num_stages: 1\n" +
                                          stage_text("$num_icons: 20\n", icons) + "$end_briefing\n",
                             mission_read_briefings),
        "at most 20 are allowed"));
    EXPECT_TRUE(contains(read_failing("#Command Briefing\n" + cmd_stages + "#Briefing\n", mission_read_command_briefings),
        "at most 10 are allowed"));
    EXPECT_TRUE(contains(read_failing("#Debriefing_info\n$Num stages: 40\n" + debrief_stages + "#Players\n",
                             mission_read_debriefings),
        "at most 40 are allowed"));

    // Two teams need a briefing each and the text holds one. That briefing has no stages, which is
    // accepted: what is counted here is briefings.
    Num_teams = 2;
    EXPECT_TRUE(contains(read_failing("#Briefing\n$start_briefing\n$num_stages: 0\n$end_briefing\n#Debriefing_info\n",
                             mission_read_briefings),
        "Not enough briefings in mission file.  There are 2 teams and only 1 briefings."));
}

TEST_F(MissionSections, CommandBriefingsAndDebriefings)
{
    // A command briefing states no number of stages; they are counted as they are read. The second
    // stage has no wave file and must get an empty name rather than the first stage's w1.
    parse("#Command Briefing\n$Background 640: cb\n$Stage Text:\nOne\n$end_multi_text\n$Ani Filename: a1\n"
          "+Wave Filename: w1\n$Stage Text:\nTwo\n$end_multi_text\n$Ani Filename: a2\n#Briefing\n");
    mission_read_command_briefings();
    const cmd_brief& cb = Command_briefings[0];
    ASSERT_EQ(cb.num_stages, 2);
    EXPECT_EQ(cb.stage[0].text, "One");
    EXPECT_STREQ(cb.stage[0].wave_filename, "w1");
    EXPECT_STREQ(cb.stage[1].wave_filename, "");
    EXPECT_STREQ(cb.background[0], "cb");

    // Without the section the number of stages goes back to 0 from the 2 just read.
    parse("#Briefing\n");
    mission_read_command_briefings();
    EXPECT_EQ(Command_briefings[0].num_stages, 0);

    // A debriefing does state its number of stages, and a correct count has to leave the parser at
    // the next section.
    parse("#Debriefing_info\n$Num stages: 1\n$Formula: ( true )\n$multi text\nWon\n$end_multi_text\n$Voice: v\n"
          "$Recommendation text:\nMore\n$end_multi_text\n#Players\n");
    mission_read_debriefings();
    ASSERT_EQ(Debriefings[0].num_stages, 1);
    EXPECT_EQ(Debriefings[0].stages[0].text, "Won");
    EXPECT_EQ(Debriefings[0].stages[0].recommendation_text, "More");
    EXPECT_TRUE(check_token("#Players"));

    LogCapture log;
    // The opposite of the briefing case: two stages stated and only one present. The message is
    // looked for in the log, since read_failing() is used here just to tell that the read failed.
    EXPECT_FALSE(read_failing("#Debriefing_info\n$Num stages: 2\n$Formula: ( true )\n$multi text\nWon\n"
                              "$end_multi_text\n$Voice: v\n$Recommendation text:\nMore\n$end_multi_text\n#Players\n",
        mission_read_debriefings)
                     .empty());
    EXPECT_TRUE(contains(log.text(), "2 stages were specified but only 1 were parsed."));
}

// ---- Variables and loadouts ----

TEST_F(MissionSections, TeamLoadoutsAndCampaignLimits)
{
    for (const char* name : {"Wedge", "Lancer", "Hulk"}) {
        Ship_info.emplace_back();
        std::strcpy(Ship_info.back().name, name);
        Ship_info.back().flags.set(Ship::Class_Flags::Player_ship);
    }
    for (const char* name : {"Laser", "Secret"}) {
        Weapon_info.emplace_back();
        std::strcpy(Weapon_info.back().name, name);
    }
    Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Player_allowed);
    std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
    // The campaign allows Lancer and Hulk, indices 1 and 2, but not Wedge, which is the mission's
    // default ship.
    Campaign.ships_allowed[1] = 1;
    Campaign.ships_allowed[2] = 1;
    // memset() fills bytes, so an element wider than one byte ends up non-zero but not equal to 1.
    std::memset(Campaign.weapons_allowed, 1, sizeof(Campaign.weapons_allowed));

    const std::string players = "#Players\n$Starting Shipname: Alpha 1\n"
                                "$Ship Choices: ( \"Wedge\" 4 \"Lancer\" 2 \"Hulk\" 1 )\n+Default_ship: Wedge\n"
                                "+Weaponry Pool: ( \"Laser\" 10 \"Secret\" 5 )\n"
                                "+Required for mission: ( \"Secret\" )\n#Objects\n";
    struct Case {
        bool editor;
        int game_mode;
        int ships;
        int first_ship;
        int default_ship;
        int weapons;
    };
    // The list reader drops a weapon players may not take before the pool sees it.
    const int old_mode = Game_mode;
    // Outside a campaign all three classes stay, with 4 + 2 + 1 = 7 ships. In the campaign Wedge
    // and its 4 ships are dropped, which leaves 2 + 1 = 3, and the default passes from Wedge to
    // Lancer, the first class left.
    for (const Case& c : {Case{true, GM_NORMAL, 3, 0, 0, 1}, Case{false, GM_NORMAL, 3, 0, 0, 1},
             Case{false, GM_NORMAL | GM_CAMPAIGN_MODE, 2, 1, 1, 1}}) {
        Kest_running = c.editor;
        Game_mode = c.game_mode;
        parse(players);
        mission_read_players();
        const team_loadout& loadout = Team_loadouts[0];
        EXPECT_EQ(loadout.ship_choice_count, c.ships);
        EXPECT_EQ(loadout.ship_list[0], c.first_ship);
        EXPECT_EQ(loadout.default_ship_class, c.default_ship);
        EXPECT_EQ(loadout.loadout_total, c.ships == 3 ? 7 : 3);
        EXPECT_EQ(loadout.weapon_choice_count, c.weapons);
        EXPECT_EQ(loadout.weapon_available[0], 10);
        // This array is indexed by weapon class and not by place in the pool: Secret, class 1, is
        // marked as required although the pool does not hold it.
        EXPECT_EQ(loadout.required_weapons[1], 1);
        EXPECT_EQ(loadout.required_weapons[0], 0);
        EXPECT_STREQ(Start_ship_name, "Alpha 1");
        EXPECT_TRUE(check_token("#Objects"));
    }

    // A campaign that allows no class at all keeps the mission's default ship.
    std::memset(Campaign.ships_allowed, 0, sizeof(Campaign.ships_allowed));
    Kest_running = false;
    Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
    parse(players);
    LogCapture log;
    mission_read_players();
    EXPECT_EQ(Team_loadouts[0].ship_choice_count, 0);
    // 0 is the index of Wedge here, the mission's own default, even though the list of choices is
    // empty.
    EXPECT_EQ(Team_loadouts[0].default_ship_class, 0);
    EXPECT_TRUE(contains(log.text(), "The campaign allows no ship class; the default ship Wedge is kept"));
    EXPECT_TRUE(check_token("#Objects"));

    // This fixture's TearDown() does not restore these, so the test does it at its end. A fatal
    // assertion added above would return early and skip it.
    Game_mode = old_mode;
    Ship_info.clear();
    Weapon_info.clear();
}

TEST_F(MissionSections, VariablesTakeTheCampaignsValues)
{
    sexp_variable kept;
    kept.type = SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_CAMPAIGN_PERSISTENT;
    std::strcpy(kept.text, "42");
    // The campaign holds 42 under all three names, in lower case. Score alone may take it: names
    // match without regard to case, and it is saved on mission progress. Forever is also marked
    // eternal and Plain is not persistent at all, so both keep the mission's value, 2 and 3, and
    // are warned about.
    for (const char* name : {"score", "forever", "plain"}) {
        std::strcpy(kept.variable_name, name);
        Campaign.persistent_variables.push_back(kept);
    }
    const std::string section = "#Sexp_variables\n$Variables:\n(\n"
                                "0 \"Score\" \"1\" \"number\" \"save-on-mission-progress\"\n"
                                "1 \"Forever\" \"2\" \"number\" \"eternal\" \"save-on-mission-close\"\n"
                                "2 \"Plain\" \"3\" \"number\"\n)\n#Cutscenes\n";
    const int old_mode = Game_mode;
    // Text and stored variables are the same in both passes, so the game mode alone decides
    // whether 42 is taken and the warnings appear.
    for (bool campaign : {false, true}) {
        Kest_running = false;
        Game_mode = campaign ? (GM_NORMAL | GM_CAMPAIGN_MODE) : GM_NORMAL;
        // Clears the variables of the pass before, so that the same three are read afresh and
        // found at indices 0 to 2.
        sexp_variables_reset();
        parse(section);
        LogCapture log;
        mission_read_variables();
        const std::string text = log.text();
        EXPECT_STREQ(Sexp_variables[0].text, campaign ? "42" : "1");
        EXPECT_STREQ(Sexp_variables[1].text, "2");
        EXPECT_STREQ(Sexp_variables[2].text, "3");
        EXPECT_EQ(contains(text, "Variable Forever is marked eternal but has the same name"), campaign);
        EXPECT_EQ(contains(text, "Variable Plain has the same name as another persistent variable"), campaign);
    }
    Game_mode = old_mode;
    Campaign.persistent_variables.clear();
}

TEST_F(MissionSections, SubstituteMusicOnlyInTheGame)
{
    // The substitutes carry EMF_VALID and the first choices do not. The editor keeps Main and
    // Brief, both at index 0; the game takes Alt and AltBrief, both at index 1.
    Num_soundtracks = 2;
    Soundtracks[0].flags = 0;
    std::strcpy(Soundtracks[0].name, "Main");
    std::strcpy(Soundtracks[1].name, "Alt");
    Soundtracks[1].flags = EMF_VALID;
    Num_music_files = 3;
    Spooled_music[0].flags = 0;
    Spooled_music[2].flags = 0;
    std::strcpy(Spooled_music[0].name, "Brief");
    std::strcpy(Spooled_music[1].name, "AltBrief");
    Spooled_music[1].flags = EMF_VALID;
    // Listed at index 2 but not valid, and the section gives no substitute for it, so the game is
    // left with -1 for that score.
    std::strcpy(Spooled_music[2].name, "Missing");
    const std::string music = "#Music\n$Event Music: Main\n$Substitute Event Music: Alt\n$Briefing Music: Brief\n"
                              "$Substitute Briefing Music: AltBrief\n$Debriefing Success Music: Missing\n"
                              "$Fiction Viewer Music: Nothing\n#End\n";
    for (bool editor : {true, false}) {
        Kest_running = editor;
        parse(music);
        mission_read_music();
        EXPECT_EQ(Current_soundtrack_num, editor ? 0 : 1);
        EXPECT_EQ(Mission_music[SCORE_BRIEFING], editor ? 0 : 1);
        // The editor takes a score whose file is missing.
        EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_SUCCESS], editor ? 2 : -1);
        // "Nothing" matches no entry in the list of music files, so neither mode finds a score.
        EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], -1);
    }
    Num_soundtracks = 0;
    Num_music_files = 0;

    // A text without a music section has to reset the choice; the game's pass above left it at 1.
    parse("#End\n");
    mission_read_music();
    EXPECT_EQ(Current_soundtrack_num, -1);
}

TEST_F(MissionSections, StageLoadingWarnsOfUnknownLayoutsAndMissingStories)
{
    put_file("data/fiction/story.txt", "Once upon a time");
    ASSERT_NO_FATAL_FAILURE(index_tables());
    // One record is filled twice. push_back() copies it, so the second set of names does not touch
    // the first stage. Each stage has one defect: the first an unknown layout, the second a story
    // file that is not there.
    fiction_viewer_stage stage;
    std::strcpy(stage.story_file, "story.txt");
    std::strcpy(stage.ui_layout, "Scroll");
    Fiction_viewer_stages.push_back(stage);
    std::strcpy(stage.story_file, "gone.txt");
    std::strcpy(stage.ui_layout, "trv");
    Fiction_viewer_stages.push_back(stage);

    LogCapture log;
    // The stage with the missing story goes first, while nothing is loaded, so the null pointer
    // shows that a failed load sets no text.
    fiction_viewer_load_stage(1);
    EXPECT_EQ(Fiction_viewer_text, nullptr);
    fiction_viewer_load_stage(0);
    const std::string text = log.text();
    EXPECT_EQ(warnings_in(text), 2);
    EXPECT_TRUE(contains(text, "Unable to load story file 'gone.txt'."));
    EXPECT_TRUE(contains(text, "Unrecognized fiction viewer UI: Scroll"));
    // An unknown layout brings a warning only; the story is loaded all the same.
    ASSERT_NE(Fiction_viewer_text, nullptr);
    EXPECT_STREQ(Fiction_viewer_text, "Once upon a time");
    EXPECT_EQ(fiction_viewer_ui_index("mv2"), 0);
}
