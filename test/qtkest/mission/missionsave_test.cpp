// The mission file writer: what it writes, what survives a save and a reload,
// the comments and version markers it carries over, and the safe saving steps.
#include "mission/missionsave.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/AsteroidEditorDialogModel.h"
#include "mission/dialogs/CustomWingNamesDialogModel.h"
#include "mission/dialogs/FictionViewerDialogModel.h"
#include "mission/dialogs/MissionGoalsDialogModel.h"
#include "mission/dialogs/MissionSpecDialogModel.h"
#include "mission/dialogs/ObjectOrientEditorDialogModel.h"
#include "mission/dialogs/reference_names.h"
#include "mission/dialogs/ShieldSystemDialogModel.h"
#include "mission/dialogs/ShipEditorDialogModel.h"
#include "mission/dialogs/WaypointEditorDialogModel.h"
#include "ui/widgets/sexp_tree.h"

#include "editor_test_support.h"
#include "fiction_viewer_test_support.h"
#include "game_folder.h"
#include "armed_model.h"
#include "kest_testing.h"
#include "mission_state.h"
#include "missionsave_fixtures.h"
#include "small_stack.h"

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "gamesnd/eventmusic.h"
#include "globalincs/string_copy.h"
#include "globalincs/switches.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mission/fictionviewer.h"
#include "mission/missionbriefstages.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "ai/aigoals.h"
#include "model/model.h"
#include "nebula/neb2.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_variables.h"
#include "ship/ship.h"
#include "ship/ship_create.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/warp_params.h"
#include "model/model.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTreeWidgetItem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using mvo::kest::MissionWriter;
using mvo::kest::SaveFormat;

namespace {

using save_fixtures::complete_mission;
using save_fixtures::fixture_mission;
using save_fixtures::replace_once;
using save_fixtures::wing_text;
using save_fixtures::with_wing;

// The mission's goals loaded into the goals dialog, their formulas through
// tree, as the dialog loads them.
void load_goals_through(mvo::kest::dialogs::MissionGoalsDialogModel& goals, mvo::kest::sexp_tree& tree)
{
    goals.setGoalTree(&tree);
    goals.initializeData();
    tree.resetPool();
    for (int i = 0; i < goals.goalCount(); ++i) {
        mission_goal& goal = goals.goalList()[i];
        goal.formula = tree.loadRootFormula(goal.formula, true, "true");
    }
}

// The goals loaded into the goals dialog through tree and stored back, as
// the dialog loads and stores them; the dialog's commit.
bool commit_goals_through(mvo::kest::sexp_tree& tree, EditorViewport* viewport)
{
    mvo::kest::dialogs::MissionGoalsDialogModel goals(nullptr, viewport);
    load_goals_through(goals, tree);
    return goals.commit();
}

// A call of depth levels in the node pool: nots around a true.
int nested_nots(int depth)
{
    int node = Locked_sexp_true;
    for (int level = 1; level < depth; ++level) {
        const int list = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, node, -1);
        node = sexp_node_alloc("not", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, list);
    }
    return node;
}

// A call in the node pool whose count arguments are all the atom text (an
// operator atom is one that stands bare, without a list of its own).
int one_level_call(const char* head, const char* text, int subtype, int count)
{
    int rest = -1;
    for (int i = 0; i < count; ++i) {
        rest = sexp_node_alloc_unshared(text, SEXP_ATOM, subtype, -1, rest);
    }
    return sexp_node_alloc(head, SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, rest);
}

// The formula as the writer has it.
std::string formula_text(int node)
{
    std::string text;
    EXPECT_TRUE(sexp_formula_to_text(text, node, SEXP_SAVE_MODE));
    return text;
}

// The comments of the fixture that must come through a save, in order.
const std::vector<std::string> Fixture_comments = {
    "; a comment before everything",
    "; on the name's line",
    "/* a block holding \"a; b\"\n;\n   up to its end */",
    "; a comment on its own line",
    "/* a block comment\n   over two lines */",
    "!* a bang comment *!",
    ";;MVO 22.0.0;; +Future Token: 5",
    "; the first event",
    "/* same-line block */",
};

// The mission as another tool may write it: the same values, no comment.
std::string uncommented(std::string text)
{
    std::vector<std::string> comments = Fixture_comments;
    comments.insert(comments.end(), {";! a line the writer makes anew", ";;MVO 3.6.11;; ", ";;MVO 21.1;; ",
                                        ";;MVO 3.6.9;; ", "; after the end"});
    for (const std::string& comment : comments) {
        const std::size_t at = text.find(comment);
        if (at != std::string::npos) {
            text.erase(at, comment.size());
        }
    }
    return text;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The text without its "$Modified:" line.
std::string without_modified(const std::string& text)
{
    const std::size_t at = text.find("$Modified:");
    if (at == std::string::npos) {
        return text;
    }
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + text.substr(end);
}

// The sample tables of the program's environment, an Editor with one view
// and a scripted dialog provider; the fixture missions are written beside the
// sample missions and removed afterwards.
class MissionSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        viewport = editor.createEditorViewport(nullptr);
        viewport->dialog_provider = &provider;
        editor.initialSetup();
        ASSERT_NO_FATAL_FAILURE(put("fixture.mv2", fixture_mission()));
        ASSERT_NO_FATAL_FAILURE(put("crlf.mv2", fixture_mission("\r\n")));
    }

    void TearDown() override
    {
        editor.clearMission();
        editor_test::reset_world();
        for (const std::string& name : m_files) {
            ::unlink(path(name).c_str());
            ::rmdir(path(name).c_str());
        }
        cfile_rescan_roots();
    }

    // Reads a mission of data/missions through the Editor; a player start is
    // made when the file's ships gave none.
    bool load(const std::string& name)
    {
        cfile_rescan_roots();
        const bool loaded = editor.loadMission(name + ".mv2");
        bool has_start = false;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            has_start = has_start || objp->type == OBJ_START;
        }
        if (!has_start) {
            Player_start_shipnum = editor_test::make_ship("Alpha 1", OBJ_START);
        }
        return loaded;
    }

    // The full path of a file of the missions folder; the file is removed
    // when the test ends.
    std::string path(const std::string& name)
    {
        if (std::find(m_files.begin(), m_files.end(), name) == m_files.end()) {
            m_files.push_back(name);
        }
        return editor_test::mission_file_path(name);
    }
    void put(const std::string& name, const std::string& text) { ASSERT_TRUE(kest::testing::write_file(path(name), text)); }
    std::string read(const std::string& name) { return kest::testing::read_file(path(name)); }
    bool exists(const std::string& name)
    {
        struct stat info;
        return ::lstat(path(name).c_str(), &info) == 0;
    }
    // The temporary files that saves left in the missions folder.
    std::vector<std::string> temporaries()
    {
        std::vector<std::string> names;
        const std::filesystem::path folder = std::filesystem::path(path("fixture.mv2")).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("saving", 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }
    void removeTemporaries()
    {
        for (const std::string& name : temporaries()) {
            ::unlink(path(name).c_str());
        }
    }

    int save(const std::string& name, SaveFormat format = SaveFormat::Standard)
    {
        MissionWriter writer(viewport, format);
        return writer.saveMissionFile(path(name).c_str());
    }

    // Saves the mission the editor holds, reloads the copy and gives what
    // the reader's state lost or gained (empty when nothing), with the text
    // saved in saved. The state to compare with is taken before the save.
    std::string saveAndReload(const std::string& name, std::string* saved = nullptr)
    {
        // The mission's camera is the view's, which the writer stores.
        Editor_camera_pos = viewport->camera_pos;
        Editor_camera_orient = viewport->camera_orient;
        const std::string before = mission_testing::mission_state_text();
        EXPECT_EQ(save(name + ".mv2"), 0);
        if (saved != nullptr) {
            *saved = read(name + ".mv2");
        }
        kest::testing::LogCapture log;
        if (!load(name)) {
            return "the copy does not load: " + (provider.boxes.empty() ? log.text() : provider.boxes.back().message);
        }
        return mission_testing::mission_state_difference(before, mission_testing::mission_state_text());
    }

    mvo::kest::Editor editor;
    EditorViewport* viewport = nullptr;
    editor_test::FakeDialogProvider provider;

private:
    std::vector<std::string> m_files;
};

// The reader's state of each sample and fixture mission comes back from a
// save unchanged, and saving the copy again gives the same file.
TEST_F(MissionSave, ReloadGivesTheSameTablesAndSavesTheSameBytes)
{
    ASSERT_NO_FATAL_FAILURE(put("complete.mv2", complete_mission()));
    for (const char* name : {"fixture", "crlf", "sample", "duel", "relic", "complete"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load(name)) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        // Two saves without a reload give the same file.
        ASSERT_EQ(save("again.mv2"), 0);
        std::string first;
        EXPECT_EQ(saveAndReload("first", &first), "");
        EXPECT_EQ(without_modified(read("again.mv2")), without_modified(first));
        ASSERT_EQ(save("second.mv2"), 0);
        EXPECT_EQ(without_modified(read("second.mv2")), without_modified(first));
        EXPECT_FALSE(contains(first, "\r"));
    }

    // A new mission, with the start ship it is made with.
    editor.createDefaultMission();
    std::string first;
    EXPECT_EQ(saveAndReload("new", &first), "");
    ASSERT_EQ(save("new-again.mv2"), 0);
    EXPECT_EQ(without_modified(read("new-again.mv2")), without_modified(first));
}

// The sample music table's soundtrack and briefing music are the sample
// missions' choices, and a save keeps their names.
TEST_F(MissionSave, TheSampleMissionsKeepTheirMusic)
{
    const int theme = event_music_get_soundtrack_index("1: Sample Theme");
    const int brief = event_music_get_spooled_music_index("Sample Brief");
    ASSERT_GE(theme, 0);
    ASSERT_GE(brief, 0);
    EXPECT_NE(Soundtracks[theme].flags & EMF_VALID, 0);
    EXPECT_NE(Spooled_music[brief].flags & EMF_VALID, 0);
    for (const char* name : {"sample", "relic"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load(name));
        EXPECT_EQ(Current_soundtrack_num, theme);
        EXPECT_EQ(Mission_music[SCORE_BRIEFING], brief);
        EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_SUCCESS], event_music_get_spooled_music_index("Success"));
        EXPECT_EQ(Mission_music[SCORE_DEBRIEFING_FAILURE], event_music_get_spooled_music_index("Failure"));
        std::string text;
        ASSERT_EQ(saveAndReload("music", &text), "");
        EXPECT_TRUE(contains(text, "$Event Music: 1: Sample Theme\n")) << text;
        EXPECT_TRUE(contains(text, "$Briefing Music: Sample Brief\n")) << text;
        EXPECT_EQ(Current_soundtrack_num, theme);
        EXPECT_EQ(Mission_music[SCORE_BRIEFING], brief);
    }
}

// Every value of the complete fixture is what the file says after the load
// and again after a save and a reload: the reader keeps it and the writer
// writes it where the reader reads it.
TEST_F(MissionSave, EverythingLoadedComesBackFromASave)
{
    ASSERT_NO_FATAL_FAILURE(put("complete.mv2", complete_mission()));
    std::string text;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "loaded" : "saved and reloaded");
        if (pass == 0) {
            ASSERT_TRUE(load("complete")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        } else {
            ASSERT_EQ(saveAndReload("copy", &text), "");
        }
        const int alpha = ship_name_lookup("Alpha 1", true);
        const int hauler = ship_name_lookup("Hauler", true);
        ASSERT_GE(alpha, 0);
        ASSERT_GE(hauler, 0);
        EXPECT_STREQ(Ship_editor_strings.alt_class_name[alpha], "Heavy Wedge");
        EXPECT_STREQ(Ship_editor_strings.callsign[alpha], "Maverick");
        const ship& h = Ships[hauler];
        ASSERT_EQ(h.status_entries.size(), 2u);
        EXPECT_EQ(h.status_entries[0].description, 1);
        EXPECT_EQ(h.status_entries[0].kind, 1);
        EXPECT_EQ(h.status_entries[0].target, 1);
        EXPECT_EQ(h.status_entries[1].description, 0);
        EXPECT_EQ(h.misc_properties, "towing");
        EXPECT_TRUE(h.flags[Ship::Ship_Flags::Red_alert_store_status]);
        EXPECT_EQ(Team_loadouts[0].default_ship_class, ship_info_lookup("Fixture Wedge Mk2"));
        ASSERT_EQ(Num_mission_events, 2);
        const mission_event& counted = Mission_events[1];
        EXPECT_EQ(counted.repeat_count, -1);
        EXPECT_EQ(counted.trigger_count, 1);
        EXPECT_NE(counted.event_flags & MEF_USING_TRIGGER_COUNT, 0);
        ASSERT_TRUE(counted.objective_text != nullptr);
        EXPECT_STREQ(counted.objective_text.get(), "Destroy the whole convoy before it jumps out");
        ASSERT_EQ(Event_annotations.size(), 2u);
        EXPECT_EQ(Event_annotations[1].path, (std::vector<int>{1, 0, 1}));
        EXPECT_EQ(Command_briefings[0].num_stages, 1);
        EXPECT_STREQ(Command_briefings[0].stage[0].wave_filename, "");

        EXPECT_EQ(h.display_name, "Big Hauler");
        const ship_subsys* radar = nullptr;
        for (ship_subsys* ss = Ships[alpha].subsys_list.next; ss != &Ships[alpha].subsys_list; ss = ss->next) {
            if (ss->system_info != nullptr && std::strcmp(ss->system_info->subobj_name, "radar") == 0) {
                radar = ss;
            }
        }
        ASSERT_NE(radar, nullptr);
        ASSERT_GT(radar->cargo_index, 0);
        EXPECT_STREQ(Cargo_names[radar->cargo_index], "Spare Parts");
        ASSERT_GE(h.warpin_params, 0);
        ASSERT_GE(h.warpout_params, 0);
        EXPECT_EQ(Warp_param_table[h.warpin_params].speed, 150.0f);
        EXPECT_EQ(Warp_param_table[h.warpin_params].time, 3500);
        EXPECT_EQ(Warp_param_table[h.warpout_params].speed, 200.0f);
        EXPECT_EQ(Warp_param_table[h.warpout_params].warpout_engage_time, 1500);
        EXPECT_TRUE(h.flags[Ship::Ship_Flags::Escort]);
        EXPECT_EQ(h.escort_priority, 40);
        EXPECT_EQ(h.accepted_orders, 33);
        // The table's score, not the one written after "+Use Table Score:".
        EXPECT_EQ(h.score, Ship_info[ship_info_lookup("Fixture Wedge Mk2")].score);
        EXPECT_EQ(h.assist_score_share, 0.25f);
        EXPECT_EQ(h.persona_index, 1);
        EXPECT_TRUE(std::any_of(Editor_texture_replacements.begin(), Editor_texture_replacements.end(),
            [](const parse_texture_replace& r) {
                return !r.from_class && std::strcmp(r.ship_name, "Hauler") == 0 &&
                       std::strcmp(r.old_texture, "wedge") == 0 && std::strcmp(r.new_texture, "box") == 0;
            }));

        EXPECT_EQ(Neb2_awacs, 3000.0f);
        EXPECT_STREQ(Neb2_storm_name, "s_light");
        EXPECT_EQ(The_mission.contrail_min_speed, 60);
        EXPECT_STREQ(The_mission.reassign_squadron, "Red Squadron");
        EXPECT_STREQ(The_mission.reassign_logo, "wedge");
        EXPECT_STREQ(Squadron_wing_name_list[0], "Red");
        EXPECT_STREQ(Squadron_wing_name_list[4], "Grey");
        EXPECT_STREQ(The_mission.load_screen_images[0], "load640");
        EXPECT_STREQ(The_mission.load_screen_images[1], "load1024");
        EXPECT_EQ(The_mission.skybox_matrix.rvec.z, 1.0f);
        EXPECT_EQ(The_mission.skybox_matrix.fvec.x, -1.0f);
        EXPECT_EQ(The_mission.skybox_render_flags, 256);
    }
    // Nothing the file did not set is added.
    for (const char* absent : {"+Wave Filename:", "+Initial Hull:", "+Special Hitpoints:", "+Special Shield Points:",
             "$Team Color Setting:"}) {
        EXPECT_FALSE(contains(text, absent)) << absent << "\n" << text;
    }
}

TEST_F(MissionSave, CommentsComeThroughInOrderAndMarkersByTheReadersRule)
{
    ASSERT_TRUE(load("fixture"));
    ASSERT_EQ(save("out.mv2"), 0);
    const std::string text = read("out.mv2");

    std::size_t at = 0;
    for (const std::string& comment : Fixture_comments) {
        const std::size_t found = text.find(comment, at);
        ASSERT_NE(found, std::string::npos) << comment << "\n" << text;
        at = found + comment.size();
    }
    // A comment on a token's line stays on it; one on its own line stays there.
    EXPECT_TRUE(contains(text, "$Name:  XSTR(\"Writer Fixture\", -1)\t\t; on the name's line\n")) << text;
    EXPECT_TRUE(contains(text, "\n; a comment on its own line\n+Disallow Support:")) << text;
    // Quoted text holds no comment; ";!" lines are made anew; after "#End"
    // nothing is carried.
    EXPECT_FALSE(contains(text, "; close\" twice\n;")) << text;
    EXPECT_FALSE(contains(text, "a line the writer makes anew"));
    EXPECT_FALSE(contains(text, "after the end"));
    // Understood markers vanish in the standard format, the two-number one
    // included, and its token is written once.
    EXPECT_FALSE(contains(text, ";;MVO 3.6.11;;"));
    EXPECT_FALSE(contains(text, ";;MVO 21.1;;"));
    EXPECT_EQ(text.find("+Interval:"), text.rfind("+Interval:"));
    EXPECT_TRUE(contains(text, "\n+Trigger Count: 3"));

    ASSERT_EQ(save("compat.mv2", SaveFormat::Compatibility), 0);
    const std::string compat = read("compat.mv2");
    EXPECT_TRUE(contains(compat, "\n;;MVO 3.6.11;; +Trigger Count: 3")) << compat;
    EXPECT_TRUE(contains(compat, "\n;;MVO 3.6.9;; $AI Profile: MV2 RETAIL")) << compat;
    EXPECT_TRUE(contains(compat, ";;MVO 22.0.0;; +Future Token: 5")) << compat;
}

// The reader reads a line in chunks of 4,095 characters and ends a ';'
// comment, also one inside a block comment, with its chunk; what follows is
// read. A comment comes through as the reader read it: no more of a ';'
// comment than the chunk held, and where it would cross a chunk of its new
// line, at the same place within a chunk as it stood.
TEST_F(MissionSave, CommentsOnLongLinesComeThroughAsTheReaderEndedThem)
{
    const std::string sample = kest::testing::read_file(editor_test::sample_game_path() + "/data/missions/sample.mv2");
    const std::string cue = "$Arrival Cue: ( true )";
    ASSERT_NE(sample.find(cue), std::string::npos);
    std::string more;
    while (more.size() < 10000) {
        more += " true";
    }
    more += " )";
    const std::string filler(94, 'c');
    const struct {
        const char* what;
        std::string comment; // from column 4000 to the chunk's end
        std::string after;
        std::string written;
    } cases[] = {
        {"line", ";" + filler, more, "\t\t;" + filler + "\n"},
        {"block with ';'", "/* x ;" + filler.substr(5), "*/" + more, "\n" + std::string(4000, ' ') + "/* x ;" + filler.substr(5) + "*/"},
        {"block over the chunk", "/* x" + filler.substr(3), "x */" + more, "\n" + std::string(4000, ' ') + "/* x" + filler.substr(3) + "x */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line = "$Arrival Cue: ( and";
        while (line.size() + 5 <= 4000) {
            line += " true";
        }
        line.resize(4000, ' ');
        line += c.comment;
        ASSERT_EQ(line.size(), 4095u);
        std::string text = sample;
        text.replace(text.find(cue), cue.size(), line + c.after);
        ASSERT_NO_FATAL_FAILURE(put("long.mv2", text));
        ASSERT_TRUE(load("long"));
        ASSERT_EQ(save("out.mv2"), 0);
        const std::string out = read("out.mv2");
        EXPECT_TRUE(contains(out, c.written)) << out.substr(0, 2000);
        EXPECT_FALSE(contains(out, filler + " true")) << out.substr(0, 2000);
        ASSERT_TRUE(load("out"));
    }
}

// An annotation of several lines carries the marker on each of its lines in
// the compatibility format, so that an older game skips all of it, and reads
// back whole.
TEST_F(MissionSave, AnAnnotationOfSeveralLinesIsMarkedOnEveryLine)
{
    ASSERT_NO_FATAL_FAILURE(put("complete.mv2", complete_mission()));
    ASSERT_TRUE(load("complete"));
    ASSERT_FALSE(Event_annotations.empty());
    Event_annotations[0].comment = "line one\nline two";
    ASSERT_EQ(save("compat.mv2", SaveFormat::Compatibility), 0);
    const std::string compat = read("compat.mv2");
    EXPECT_TRUE(contains(compat, "\n;;MVO 21.0.0;; +Comment: line one\n;;MVO 21.0.0;;line two\n"
                                 ";;MVO 21.0.0;; $end_multi_text\n"))
        << compat;
    ASSERT_TRUE(load("compat"));
    ASSERT_FALSE(Event_annotations.empty());
    EXPECT_EQ(Event_annotations[0].comment, "line one\nline two");
}

TEST_F(MissionSave, NewMissionWritesEveryTokenFresh)
{
    editor.createDefaultMission();
    ASSERT_EQ(save("new.mv2"), 0);
    const std::string text = read("new.mv2");
    EXPECT_EQ(text.rfind("#Mission Info\n\n$Version: 0.10\n$Name:  XSTR(\"Untitled\", -1)\n$Author:", 0), 0u)
        << text;
    std::size_t at = 0;
    for (const char* part : {"\n+Game Type Flags: 1", "\n+Flags: 0", "\n+Fog Near Mult:", "\n+Fog Far Mult:",
             "\n+Disallow Support: 0", "\n+Hull Repair Ceiling:", "\n+Subsystem Repair Ceiling: 100.000000",
             "\n\n+Viewer pos:", "\n+Viewer orient:", "\n\n$AI Profile: ", "\n\n#Command Briefing",
             "#Players\t\t;! 1 total\n", "$Starting Shipname: ", "\n\n#End\n\n"}) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
    EXPECT_FALSE(contains(text, ";;MVO"));
    EXPECT_FALSE(contains(text, "$Contrail Speed Threshold:"));
    EXPECT_FALSE(contains(text, "$Skybox"));
}

TEST_F(MissionSave, TranslatableTextsNewToTheHashGetMinusOneEveryTime)
{
    editor.createDefaultMission();
    fhash_activate();
    std::strcpy(The_mission.name, "Same");
    std::strcpy(The_mission.description, "Same");
    ASSERT_EQ(save("hash.mv2"), 0);
    const std::string text = read("hash.mv2");
    EXPECT_TRUE(contains(text, "$Name:  XSTR(\"Same\", -1)")) << text;
    EXPECT_TRUE(contains(text, "$Mission Desc:\n XSTR(\"Same\", -1)")) << text;
    EXPECT_EQ(fhash_find("Same"), -1);
    fhash_flush();
}

// Section cases written from tables, with nothing to merge with.
TEST_F(MissionSave, SectionCases)
{
    editor.createDefaultMission();
    The_mission.skybox_render_flags = DEFAULT_NMODEL_FLAGS;
    The_mission.contrail_min_speed = 60;
    std::strcpy(The_mission.skybox_model_file, "sky.dds");

    // A variable saved on close and on progress, a cutscene without a file
    // and one without a formula.
    sexp_variables_reset();
    sexp_add_variable("4", "Both", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_PLAYER_PERSISTENT |
        SEXP_VARIABLE_CAMPAIGN_PERSISTENT);
    The_mission.cutscene_list.push_back({1, "", -1});
    The_mission.cutscene_list.push_back({2, "intro", -1});

    // A briefing stage with a blank voice and an icon with a blank label, a
    // negative class and no wing-icon bit.
    Briefings[0].num_stages = 1;
    brief_stage& stage = Briefings[0].stages[0];
    std::strcpy(stage.voice, "  \t");
    stage.num_icons = 1;
    stage.icons.assign(1, brief_icon());
    stage.icons[0].ship_class = -3;
    std::strcpy(stage.icons[0].label, "   ");
    stage.icons[0].id = 7;
    stage.icons[0].flags = BI_MIRROR_ICON;

    // An event with one repeat and three triggers and an annotation on its
    // root holding a semicolon.
    Num_mission_events = 1;
    Mission_events[0].formula = Locked_sexp_true;
    Mission_events[0].repeat_count = 1;
    Mission_events[0].trigger_count = 3;
    Event_annotations.push_back({});
    Event_annotations.back().path = {0};
    Event_annotations.back().comment = "a;b";
    // A goal of a single-player mission of another team than the reader's
    // default, which the reader takes in every game type.
    Num_goals = 1;
    Mission_goals[0].formula = Locked_sexp_true;
    Mission_goals[0].team = 1;

    // A message of team 5, an asteroid field of the asteroid genre.
    Messages.resize(static_cast<std::size_t>(Num_messages) + 1);
    std::strcpy(Messages[static_cast<std::size_t>(Num_messages)].name, "Far");
    Messages[static_cast<std::size_t>(Num_messages)].multi_team = 5;
    ++Num_messages;
    Asteroid_field.density = 4;
    Asteroid_field.debris_genre = DG_ASTEROID;
    Asteroid_field.field_debris_type[0] = -1;
    Asteroid_field.field_debris_type[1] = 5;
    Asteroid_field.field_debris_type[2] = -1;

    ASSERT_EQ(save("cases.mv2"), 0);
    const std::string text = read("cases.mv2");
    struct Case {
        const char* part;
        bool present;
    };
    const std::string class_line = std::string("$class: ") + Ship_info[0].name;
    const Case cases[] = {
        {"\n$Contrail Speed Threshold: 60\n", true},
        // As the editor holds it: the game loads the model of that very name.
        {"$Skybox Model: sky.dds\n", true},
        {"\"Both\"\t\t\"4\"\t\t\"number\"\t\t\"save-on-mission-close\"\n", true},
        {"save-on-mission-progress", false},
        {"$Command Brief Cutscene:", false},
        {"$Briefing Cutscene: intro\n\n+formula: ( )", true},
        {"$voice: None", true},
        {"$label:", false},
        {"+id: 7", true},
        {"$mirror: 1", true},
        {"$use wing icon:", false},
        {class_line.c_str(), true},
        {"+Repeat Count: -1", true},
        {"+Trigger Count: 3", true},
        {"$Annotations Start\n+Comment: a$semicolonb\n$end_multi_text\n$Annotations End", true},
        {"+Path:", false},
        {"+Team: 1\n", true},
        {"$Name: Far\n$Team: -1", true},
        {"+Field Debris Type: 1\n$Average Speed:", true},
        {"$Event Music: None", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains(text, c.part), c.present) << c.part << "\n" << text;
    }
    EXPECT_STREQ(stage.voice, "None");
    EXPECT_EQ(stage.icons[0].ship_class, 0);

    // The retail format leaves out the gated tokens and says what is lost.
    ASSERT_EQ(save("retail.mv2", SaveFormat::Retail), 0);
    const std::string retail = read("retail.mv2");
    for (const char* part : {"$Skybox Model:", "+Trigger Count:", "$Annotations Start", "$Contrail Speed Threshold:",
             "$mirror:", "#Cutscenes", "save-on-mission-close", "+Fog Near Mult:"}) {
        EXPECT_FALSE(contains(retail, part)) << part << "\n" << retail;
    }
    EXPECT_TRUE(contains(retail, "\n\n#Plot Info\n\n$Tour:  XSTR(\"Blah\", -1)\n")) << retail;
    EXPECT_TRUE(contains(retail, "+Red Alert: 0")) << retail;
    ASSERT_FALSE(provider.boxes.empty());
    EXPECT_EQ(provider.boxes[0].title, "Incompatibility with retail mission format");
    EXPECT_EQ(provider.boxes[0].type, mvo::kest::DialogType::Warning);
    EXPECT_TRUE(contains(provider.boxes[0].message, "cutscene data"));
}

// Every text a designer writes is saved so that it reads back as written:
// quotes, semicolons, slashes, backslashes and comment marks become the
// format's escape words, which the reader turns back; lines starting with "$"
// or "#" and bytes above 127 stay as they are. A second save writes the same
// file, with every comment in its place.
TEST_F(MissionSave, FreeTextsReadBackAsWritten)
{
    // A mission written by hand whose notes hold one double quote: saved
    // raw, the quote would hide the comments the writer adds, and the copy
    // would not open.
    std::string mission = uncommented(complete_mission());
    ASSERT_NO_FATAL_FAILURE(replace_once(mission, "He said \"stay; close\" twice", "A 5\" screen"));
    ASSERT_NO_FATAL_FAILURE(put("texts.mv2", mission));
    ASSERT_TRUE(load("texts"));
    ASSERT_STREQ(The_mission.designer_notes, "A 5\" screen\n");
    std::string saved;
    ASSERT_EQ(saveAndReload("quoted", &saved), "");
    EXPECT_TRUE(contains(saved, "$Notes:\nA 5$quote screen\n$End Notes:")) << saved;

    ASSERT_NO_FATAL_FAILURE(put("complete.mv2", complete_mission()));
    ASSERT_TRUE(load("complete"));

    const std::string line = "5\" gun; a/b /* c */ \\d \xc3\xa9 !e *!";
    // The reader drops blanks at the end of a text of several lines.
    const std::string lines = line + "\n$Name: Alpha 1\n#Objects\n+Flags: 4\n$Formula: ( true )\n\xe2\x86\x92 end";
    const auto put_text = [](char* field, std::size_t size, const std::string& text) {
        ASSERT_LT(text.size(), size);
        std::strcpy(field, text.c_str());
    };
    const auto copy = [](const std::string& text) {
        std::unique_ptr<char[]> held(new char[text.size() + 1]);
        std::strcpy(held.get(), text.c_str());
        return held;
    };
    ASSERT_NO_FATAL_FAILURE(put_text(The_mission.name, sizeof(The_mission.name), line));
    ASSERT_NO_FATAL_FAILURE(put_text(The_mission.designer, sizeof(The_mission.designer), line));
    ASSERT_NO_FATAL_FAILURE(put_text(The_mission.designer_notes, sizeof(The_mission.designer_notes), lines + "\n"));
    ASSERT_NO_FATAL_FAILURE(put_text(The_mission.description, sizeof(The_mission.description), lines));
    ASSERT_EQ(Num_mission_events, 2);
    Mission_events[0].objective_text = copy(line);
    Mission_events[0].objective_key_text = copy(line);
    ASSERT_EQ(Event_annotations.size(), 2u);
    Event_annotations[0].comment = lines;
    ASSERT_NO_FATAL_FAILURE(put_text(Mission_goals[0].message, sizeof(Mission_goals[0].message), lines));
    mission_message& message = Messages[static_cast<std::size_t>(Num_builtin_messages)];
    ASSERT_NO_FATAL_FAILURE(put_text(message.message, sizeof(message.message), lines));
    Command_briefings[0].stage[0].text = lines;
    briefing& brief = Briefings[0];
    brief.num_stages = 1;
    brief.stages[0].text = lines;
    brief.stages[0].num_icons = 1;
    brief.stages[0].icons.assign(1, brief_icon());
    brief.stages[0].icons[0].ship_class = 0;
    std::strcpy(brief.stages[0].voice, "None");
    ASSERT_NO_FATAL_FAILURE(put_text(brief.stages[0].icons[0].label, sizeof(brief.stages[0].icons[0].label), line));
    Debriefings[0].num_stages = 1;
    Debriefings[0].stages[0].text = lines;
    Debriefings[0].stages[0].recommendation_text = lines;
    std::strcpy(Debriefings[0].stages[0].voice, "None");
    const int hauler = ship_name_lookup("Hauler", true);
    ASSERT_GE(hauler, 0);
    Ships[hauler].display_name = line;
    ASSERT_NO_FATAL_FAILURE(put_text(The_mission.reassign_squadron, sizeof(The_mission.reassign_squadron), line));
    const int alpha = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(alpha, 0);
    ASSERT_GE(mission_alt_type_add(line.c_str()), 0);
    ASSERT_GE(mission_callsign_add(line.c_str()), 0);
    std::strcpy(Ship_editor_strings.alt_class_name[alpha], line.c_str());
    std::strcpy(Ship_editor_strings.callsign[alpha], line.c_str());

    ASSERT_EQ(saveAndReload("texts", &saved), "");
    EXPECT_TRUE(contains(saved, "$Author: 5$quote gun$semicolon a$slashb $slash* c *$slash $backslashd \xc3\xa9 !e *!\n"))
        << saved;
    EXPECT_STREQ(Debriefings[0].stages[0].recommendation_text.c_str(), lines.c_str());
    EXPECT_STREQ(Ship_editor_strings.callsign[alpha], line.c_str());
    std::string again;
    ASSERT_EQ(saveAndReload("texts", &again), "");
    EXPECT_EQ(without_modified(again), without_modified(saved));
    for (const std::string& comment : Fixture_comments) {
        EXPECT_TRUE(contains(again, comment)) << comment;
    }
    // The retail game knows no escape words: its marks for quotes and
    // semicolons stand in for them in messages and briefings.
    ASSERT_EQ(save("retail.mv2", SaveFormat::Retail), 0);
    EXPECT_TRUE(contains(read("retail.mv2"), "$MessageNew:  XSTR(\"5'' gun, a$slashb")) << read("retail.mv2");

    // A tag's number stays with its text, however the file spelled it.
    mission = complete_mission();
    ASSERT_NO_FATAL_FAILURE(
        replace_once(mission, "Guard the point.", "XSTR(\"Guard nav/1; then \\\\ jump\", 4321)"));
    ASSERT_NO_FATAL_FAILURE(put("tagged.mv2", mission));
    fhash_activate();
    ASSERT_TRUE(load("tagged"));
    ASSERT_EQ(saveAndReload("tagged", &saved), "");
    EXPECT_TRUE(contains(saved, "XSTR(\"Guard nav$slash1$semicolon then $backslash$backslash jump\", 4321)")) << saved;
    EXPECT_STREQ(The_mission.description, "Guard nav/1; then \\\\ jump");
    ASSERT_EQ(save("tagged.mv2"), 0);
    EXPECT_TRUE(contains(read("tagged.mv2"), "jump\", 4321)"));
    fhash_flush();
}

// A full nebula whose file gave no sensor range opens, and saves as it was
// read.
TEST_F(MissionSave, AFullNebulaWithoutItsSensorRangeSavesAsRead)
{
    std::string mission = fixture_mission();
    ASSERT_NO_FATAL_FAILURE(replace_once(mission, "+Flags: 0\n", "+Flags: 4\n"));
    ASSERT_NO_FATAL_FAILURE(put("nebula.mv2", mission));
    ASSERT_TRUE(load("nebula"));
    ASSERT_TRUE(The_mission.flags[Mission::Spec_Flags::Full_nebula]);
    const float read_range = Neb2_awacs;
    std::string saved;
    ASSERT_EQ(saveAndReload("nebula", &saved), "");
    EXPECT_EQ(Neb2_awacs, read_range);
    EXPECT_TRUE(contains(saved, "+Flags: 4\n")) << saved;
}

// An operator the reader did not know is written as the file gave it, so
// that the designer still sees the word and can mend it.
TEST_F(MissionSave, AnUnknownOperatorIsSavedAsWritten)
{
    std::string mission = fixture_mission();
    ASSERT_NO_FATAL_FAILURE(replace_once(mission, "$Formula: ( when ( true ) ( do-nothing ) )",
        "$Formula: ( when ( no-such-operator 5 ) ( do-nothing ) )"));
    ASSERT_NO_FATAL_FAILURE(put("unknown.mv2", mission));
    ASSERT_TRUE(load("unknown"));
    std::string saved;
    ASSERT_EQ(saveAndReload("unknown", &saved), "");
    EXPECT_TRUE(contains(saved, "( no-such-operator 5 )")) << saved;
}

// Ships made, copied or given another class in the editor are saved with
// what the designer set and nothing more; a copy arriving near a ship keeps
// that ship and the distance.
TEST_F(MissionSave, ShipsMadeInTheEditorGainNoValues)
{
    editor.createDefaultMission();
    const vec3d pos = {{{0.0f, 0.0f, 200.0f}}};
    const int made = editor.createShip(nullptr, &pos, 0);
    ASSERT_GE(made, 0);
    ship& near = Ships[Objects[made].instance];
    near.arrival_location = ARRIVE_NEAR_SHIP;
    near.arrival_anchor = Player_start_shipnum;
    const std::string anchor_name = Ships[Player_start_shipnum].ship_name;
    near.arrival_distance = 300;
    const int copy = editor.duplicateObject(&Objects[made]);
    ASSERT_GE(copy, 0);
    Objects[copy].flags.remove(Object::Object_Flags::Temp_marked);
    const int mk2 = ship_info_lookup("Fixture Wedge Mk2");
    ASSERT_GE(mk2, 0);
    const int reclassed = editor.createShip(nullptr, &pos, mk2);
    ASSERT_GE(reclassed, 0);
    change_ship_type(Objects[reclassed].instance, 0, 0);
    // A colour left from a class that had team colours.
    Ships[Objects[reclassed].instance].team_color = "Blue";
    const std::string copy_name = Ships[Objects[copy].instance].ship_name;

    std::string text;
    ASSERT_EQ(saveAndReload("made", &text), "");
    for (const char* absent : {"+Special Hitpoints:", "+Special Shield Points:", "$Team Color Setting:",
             "+Initial Hull:", "<error>"}) {
        EXPECT_FALSE(contains(text, absent)) << absent << "\n" << text;
    }
    const int copied = ship_name_lookup(copy_name.c_str(), true);
    ASSERT_GE(copied, 0);
    EXPECT_EQ(Ships[copied].arrival_location, ARRIVE_NEAR_SHIP);
    EXPECT_EQ(Ships[copied].arrival_distance, 300);
    EXPECT_EQ(Ships[copied].arrival_anchor, ship_name_lookup(anchor_name.c_str(), true));
    EXPECT_EQ(Ships[copied].special_hitpoints, 0);
    EXPECT_EQ(Ships[copied].special_shield, -1);

    // A class with team colours writes the ship's colour.
    Ships[ship_name_lookup(copy_name.c_str(), true)].team_color = "Blue";
    Ship_info[0].uses_team_colors = true;
    ASSERT_EQ(save("coloured.mv2"), 0);
    Ship_info[0].uses_team_colors = false;
    EXPECT_TRUE(contains(read("coloured.mv2"), "$Team Color Setting: Blue")) << read("coloured.mv2");
}

TEST_F(MissionSave, ShipsAndWingsAreWrittenForTheReader)
{
    editor.createDefaultMission();
    const vec3d pos = {{{10.0f, 20.0f, 30.0f}}};
    const int a = editor.createShip(nullptr, &pos, 0);
    const int b = editor.createShip(nullptr, &pos, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    const int first = Objects[a].instance;
    const int second = Objects[b].instance;

    // Two ships in one wing; a member's own arrival is dropped, and a wing's
    // docking order is refused.
    Num_wings = 1;
    wing& w = Wings[0];
    w = wing();
    std::strcpy(w.name, "Gold");
    w.wave_count = 2;
    w.ship_index[0] = first;
    w.ship_index[1] = second;
    w.special_ship = 1;
    w.arrival_delay = 5;
    w.arrival_cue = Locked_sexp_true;
    w.departure_cue = Locked_sexp_false;
    w.ai_goals[0].goal_code = AI_GOAL_DOCK;
    w.ai_goals[0].target_name = "Alpha 1";
    for (int ship : {first, second}) {
        Ships[ship].wingnum = 0;
        Ships[ship].arrival_cue = Locked_sexp_false;
        Ships[ship].departure_cue = Locked_sexp_false;
    }
    Ships[first].arrival_location = ARRIVE_NEAR_SHIP;
    Ships[first].arrival_distance = 100;
    Ships[first].flags.set(Ship::Ship_Flags::Ship_locked);
    Ships[first].score = Ship_info[0].score;
    Ships[second].score = Ship_info[0].score + 5;
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (Ships[i].objnum >= 0) {
            Objects[Ships[i].objnum].phys_info.speed = 0.7f;
        }
    }
    // A special explosion and a damaged subsystem.
    Ships[second].use_special_explosion = true;
    Ships[second].special_exp_damage = 30;
    Ships[second].special_exp_blast = 40;
    Ships[second].special_exp_inner = 50;
    Ships[second].special_exp_outer = 60;
    ship_subsys* damaged = Ships[first].subsys_list.next;
    ASSERT_NE(damaged, &Ships[first].subsys_list);
    damaged->current_hits = 25.0f;
    const std::string damaged_line = std::string("+Subsystem: ") + damaged->system_info->subobj_name + "\n$Damage: 25";
    // A primary bank with another weapon than the class's.
    Ships[first].weapons.num_primary_banks = std::max(Ships[first].weapons.num_primary_banks, 1);
    const int other_weapon = Ship_info[0].default_primary_banks[0] == 0 ? 1 : 0;
    Ships[first].weapons.primary_bank_weapons[0] = other_weapon;
    const std::string banks_line = std::string("+Primary Banks: ( \"") + Weapon_info[static_cast<std::size_t>(other_weapon)].name + "\" ";
    // Warp-in settings of its own: faster and longer than the class's.
    ASSERT_GE(Ship_info[0].warp_in_params, 0);
    warp_params faster = Warp_param_table[static_cast<std::size_t>(Ship_info[0].warp_in_params)];
    faster.speed = 250.0f;
    faster.time = 3000;
    Warp_param_table.push_back(faster);
    Ships[first].warpin_params = static_cast<int>(Warp_param_table.size()) - 1;
    Ships[second].accepted_orders = ship_class_default_orders(&Ship_info[0]) ^ 1;
    // A texture the mission replaces on the first ship.
    Editor_texture_replacements.clear();
    Editor_texture_replacements.push_back({});
    std::strcpy(Editor_texture_replacements.back().ship_name, Ships[first].ship_name);
    std::strcpy(Editor_texture_replacements.back().old_texture, "hull");
    std::strcpy(Editor_texture_replacements.back().new_texture, "hull-red");
    // The player start arrives near any player ship of the friendly team.
    int start = -1;
    for (int i = 0; i < MAX_SHIPS; ++i) {
        if (Ships[i].objnum >= 0 && Objects[Ships[i].objnum].type == OBJ_START) {
            start = i;
        }
    }
    ASSERT_GE(start, 0);
    Ships[start].arrival_location = ARRIVE_NEAR_SHIP;
    int friendly = -1;
    for (int team = 0; team < Num_iffs; ++team) {
        if (std::strcmp(Iff_teams[team].iff_name, "Friendly") == 0) {
            friendly = team;
        }
    }
    ASSERT_GE(friendly, 0);
    Ships[start].arrival_anchor = SPECIAL_ARRIVAL_ANCHOR_FLAG | 0x100 | friendly;

    kest::testing::LogCapture log;
    ASSERT_EQ(save("ships.mv2"), 0);
    const std::string text = read("ships.mv2");
    EXPECT_TRUE(contains(log.text(), "Wings aren't allowed to have a docking goal")) << log.text();
    struct Case {
        std::string part;
        bool present;
    };
    const Case cases[] = {
        {std::string("$Name: ") + Ships[first].ship_name + "\t\t;! Object #" + std::to_string(first), true},
        {std::string("\n$Class: ") + Ship_info[0].name, true},
        {"+Subsystem: Pilot", true},
        {"$Arrival Anchor: <any friendly player>", true},
        {"\n$Special Explosion:\n+Special Exp Damage: 30\n+Special Exp Blast: 40\n+Special Exp Inner Radius: 50"
         "\n+Special Exp Outer Radius: 60",
         true},
        {damaged_line, true},
        {banks_line, true},
        {"\n$Warpin speed: 250.000000\n$Warpin time: 3.000000\n$Determination:", true},
        {"$Warpout", false},
        {"\n$Texture Replace:\n+old: hull\n+new: hull-red", true},
        {"+Orders Accepted: " + std::to_string(ship_class_default_orders(&Ship_info[0]) ^ 1) +
             "\t\t;! note that this is a bitfield!!!",
         true},
        {"\"ship-locked\" )", true},
        {"+Initial Velocity:", false},
        {"+Use Table Score:\n+Score: " + std::to_string(Ship_info[0].score), true},
        {"+Score: " + std::to_string(Ship_info[0].score + 5), true},
        {"\"player-start\"", true},
        {std::string("$Special Ship: 1\t\t;! ") + Ships[second].ship_name, true},
        {"+Arrival delay: 5", true},
        {"$AI Goals:", false},
        {std::string("$Ships: (\t\t;! 2 total\n\t\"") + Ships[first].ship_name + "\"\n\t\"" + Ships[second].ship_name +
             "\"\n)",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contains(text, c.part), c.present) << c.part << "\n" << text;
    }
    EXPECT_EQ(Ships[first].arrival_location, ARRIVE_AT_LOCATION);

    // The retail format has one "locked" flag and no second list.
    ASSERT_EQ(save("ships-retail.mv2", SaveFormat::Retail), 0);
    const std::string retail = read("ships-retail.mv2");
    EXPECT_TRUE(contains(retail, "\"locked\" )")) << retail;
    EXPECT_FALSE(contains(retail, "+Flags2:")) << retail;

    // The reader takes the ships and the wing with its members.
    cfile_rescan_roots();
    ASSERT_TRUE(mission_parse_main("ships.mv2")) << text;
    ASSERT_EQ(Parse_object_list.size(), 3u);
    EXPECT_EQ(Num_wings, 1);
    EXPECT_EQ(Wings[0].wave_count, 2);
    EXPECT_EQ(Wings[0].special_ship, 1);
    EXPECT_EQ(Wings[0].arrival_delay, 5);
    const auto texture_owner = std::find_if(Parse_object_list.begin(), Parse_object_list.end(),
        [](const parse_object& p) { return !p.texture_replacements.empty(); });
    ASSERT_NE(texture_owner, Parse_object_list.end());
    EXPECT_STREQ(texture_owner->texture_replacements[0].new_texture, "hull-red");
    Editor_texture_replacements.clear();
}

// A ship class with weapons, a turret and bay paths, read from a table of its
// own beside the sample tables (with its model) until the test ends.
class armed_class {
public:
    explicit armed_class(mvo::kest::Editor& editor) : m_editor(editor)
    {
        const std::string game = editor_test::sample_game_path();
        EXPECT_TRUE(kest::testing::write_file(game + "/data/models/armed.pof", editor_test::armed_wedge_model()));
        EXPECT_TRUE(kest::testing::write_file(game + "/data/tables/zz-armed-shp.tbm",
            "#Ship Classes\n$Name: Armed Wedge\n$POF file: armed.pof\n$Detail distance: (0)\n"
            "$Default PBanks: ( \"Pulse Laser\" \"Pulse Laser\" )\n$Default SBanks: ( \"Viper\" )\n"
            "$SBank Capacity: ( 40 )\n$Shields: 100\n$Hitpoints: 600\n"
            "$Subsystem: turret01, 10, 1.0\n$Default PBanks: ( \"Turret Laser\" )\n#End\n"));
        reread();
        m_names = Ai_class_names;
        Ai_class_names = {"Coward", "Captain"};
    }
    ~armed_class()
    {
        Ai_class_names = m_names;
        const std::string game = editor_test::sample_game_path();
        std::remove((game + "/data/models/armed.pof").c_str());
        std::remove((game + "/data/tables/zz-armed-shp.tbm").c_str());
        reread();
    }
    armed_class(const armed_class&) = delete;
    armed_class& operator=(const armed_class&) = delete;

private:
    void reread()
    {
        m_editor.clearMission();
        cfile_build_index();
        Ship_tables_read = false;
        ship_init();
    }

    mvo::kest::Editor& m_editor;
    std::vector<QRT_string> m_names;
};

// Per-ship values the writer keeps: the alternate classes (by name and by
// variable), the AI class, weapons and secondary loads of the ship and of a
// turret, the kamikaze and no-dynamic flags with the kamikaze damage, the
// special explosion's death-roll time, special hit and shield points, the
// group, the destroy time and the bay paths by name. The weapons the starting wing
// carries go back into the pool the load took them out of.
TEST_F(MissionSave, ShipValuesAndStartingWingWeaponsComeThroughASave)
{
    armed_class armed(editor);
    const std::string ship_head = "$Team: Friendly\n$Location: 0, 0, 100\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n"
                                  "$AI Behavior: None\n";
    const std::string plain_tail = "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n";
    std::string ships =
        "$Name: Carrier\n$Class: Armed Wedge\n$Alt Ship Class: \"Fixture Wedge\"\n+Default Class:\n"
        "$Alt Ship Class: @Alpha\n" + ship_head + "+AI Class: Captain\n$AI Goals: ( goals ( ai-chase \"Fighter\" 50 ) )\n$Cargo 1: Nothing\n"
        "+Subsystem: Pilot\n+Primary Banks: ( \"Heavy Pulse Laser\" \"Pulse Laser\" )\n+Sbank Ammo: ( 40 )\n"
        "+Subsystem: turret01\n+AI Class: Captain\n+Primary Banks: ( \"Pulse Laser\" )\n"
        "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n" + plain_tail +
        "+Flags: ( \"kamikaze\" \"no-dynamic\" )\n$Special Explosion:\n+Special Exp Damage: 30\n"
        "+Special Exp Blast: 40\n+Special Exp Inner Radius: 50\n+Special Exp Outer Radius: 60\n"
        "+Special Exp Death Roll Time: 7\n"
        "+Special Hitpoints: 900\n+Special Shield Points: 50\n+Kamikaze Damage: 800\n+Group: 3\n"
        "$Name: Fighter\n$Class: Fixture Wedge\n" + ship_head + "$Cargo 1: Nothing\n"
        "$Arrival Location: Docking Bay\n$Arrival Anchor: Carrier\n+Arrival Paths: ( \"$bay02\" )\n"
        "$Arrival Cue: ( true )\n$Departure Location: Docking Bay\n$Departure Anchor: Carrier\n"
        "+Departure Paths: ( \"$bay01\" )\n$Departure Cue: ( false )\n$Determination: 10\n"
        "$Name: Wreck\n$Class: Fixture Wedge\n" + ship_head + "$Cargo 1: Nothing\n"
        "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n" + plain_tail + "+Destroy At: 20\n"
        "$Name: Alpha 2\n$Class: Armed Wedge\n" + ship_head + "$Cargo 1: Nothing\n"
        "$Arrival Location: Hyperspace\n$Arrival Cue: ( false )\n" + plain_tail;
    std::string text = with_wing(ships, wing_text("Alpha", {"Alpha 1", "Alpha 2"}));
    text.replace(text.find("\t\"Pulse Laser\"\t500"), 18, "\t\"Pulse Laser\"\t500\n\t\"Viper\"\t60");
    // The string variable names a class, for an alternate class taken from it.
    text.replace(text.find("\"hello\""), 7, "\"Fixture Wedge\"");
    ASSERT_NO_FATAL_FAILURE(put("values.mv2", text));

    ASSERT_TRUE(load("values")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
    // The starting wing's lasers and full missile banks left the pool: Alpha
    // 2's two lasers and Vipers, and what Alpha 1, a sample fighter, carries
    // by its class (one Pulse Laser and a bank of Vipers; the load adds its
    // other weapons, which the pool lacks, after the pool's own).
    const int laser = weapon_info_lookup("Pulse Laser");
    const int viper = weapon_info_lookup("Viper");
    ASSERT_GE(laser, 0);
    ASSERT_GE(viper, 0);
    const float viper_size = Weapon_info[static_cast<std::size_t>(viper)].cargo_size;
    const int vipers = static_cast<int>(40.0f / viper_size + 0.5f);
    ASSERT_GT(vipers, 0);
    const ship_info& fighter = Ship_info[static_cast<std::size_t>(ship_info_lookup("Fixture Wedge"))];
    ASSERT_EQ(fighter.default_secondary_banks[0], viper);
    const int wing_vipers =
        vipers + static_cast<int>(static_cast<float>(fighter.secondary_bank_capacity[0]) / viper_size + 0.5f);
    const team_loadout& pool = Team_loadouts[0];
    ASSERT_EQ(pool.weapon_choice_count, 4);
    EXPECT_EQ(pool.weapon_available[0], 497);
    EXPECT_EQ(pool.weapon_available[1], 60 - wing_vipers);

    ASSERT_EQ(save("first.mv2"), 0);
    const std::string first = read("first.mv2");
    for (const std::string& part : {
             std::string("$AI Behavior: None\n+AI Class: Captain\n$AI Goals: ( goals ( ai-chase \"Fighter\" 50 ) )"),
             std::string("+Subsystem: Pilot\n+Primary Banks: ( \"Heavy Pulse Laser\" \"Pulse Laser\" )\n"
                         "+Sbank Ammo: ( 40 )"),
             std::string("+Subsystem: turret01\n+AI Class: Captain\n+Primary Banks: ( \"Pulse Laser\" )"),
             std::string("$Class: Armed Wedge\n$Alt Ship Class: \"Fixture Wedge\"\n+Default Class:\n"
                         "$Alt Ship Class: @Alpha\n"),
             std::string("+Flags: ( \"kamikaze\" \"no-dynamic\" )"),
             std::string("+Special Exp Outer Radius: 60\n+Special Exp Death Roll Time: 7\n"),
             std::string("+Special Hitpoints: 900\n+Special Shield Points: 50\n+Kamikaze Damage: 800"),
             std::string("+Group: 3"),
             std::string("$Arrival Anchor: Carrier\n+Arrival Paths: ( \"$bay02\" )"),
             std::string("$Departure Anchor: Carrier\n+Departure Paths: ( \"$bay01\" )"),
             std::string("+Destroy At: 20"),
             std::string("+Weaponry Pool: (\n\t\"Pulse Laser\"\t500\n\t\"Viper\"\t60\n"),
         }) {
        EXPECT_TRUE(contains(first, part)) << part << "\n" << first;
    }

    // A pool count at the int's end, with what the wing carries, stays there.
    {
        team_loadout& full = Team_loadouts[0];
        const int held = full.weapon_available[0];
        full.weapon_available[0] = std::numeric_limits<int>::max();
        ASSERT_EQ(save("full-pool.mv2"), 0);
        EXPECT_TRUE(contains(read("full-pool.mv2"), "+Weaponry Pool: (\n\t\"Pulse Laser\"\t2147483647\n"))
            << read("full-pool.mv2");
        full.weapon_available[0] = held;
    }

    // The retail format has no alternate classes and no death-roll time.
    ASSERT_EQ(save("values-retail.mv2", SaveFormat::Retail), 0);
    const std::string retail = read("values-retail.mv2");
    EXPECT_FALSE(contains(retail, "$Alt Ship Class:")) << retail;
    EXPECT_FALSE(contains(retail, "Death Roll")) << retail;
    EXPECT_TRUE(contains(retail, "+Kamikaze Damage: 800")) << retail;

    // Reloading gives what the first load gave, and the same file again.
    EXPECT_EQ(saveAndReload("first"), "");
    ASSERT_EQ(save("second.mv2"), 0);
    EXPECT_EQ(without_modified(read("second.mv2")), without_modified(first));

    // A carried weapon the pool does not offer follows the pool's own lines.
    Team_loadouts[0].weapon_choice_count = 1;
    ASSERT_EQ(save("third.mv2"), 0);
    const std::string third = read("third.mv2");
    EXPECT_TRUE(contains(third, "+Weaponry Pool: (\n\t\"Pulse Laser\"\t500\n")) << third;
    EXPECT_TRUE(contains(third, "\t\"Viper\"\t" + std::to_string(wing_vipers) + "\n)")) << third;
}

// The arrival and departure lines of the ship named name in a saved mission,
// from "$Arrival Location:" to "$Departure Cue:", without trailing blanks.
std::string saved_arrival_departure(const std::string& text, const std::string& name)
{
    std::size_t at = text.find("$Name: " + name + "\t");
    if (at == std::string::npos) {
        at = text.find("$Name: " + name + "\n");
    }
    at = at == std::string::npos ? at : text.find("\n$Arrival Location:", at);
    if (at == std::string::npos) {
        return "<no ship " + name + ">";
    }
    std::string lines;
    for (std::size_t start = at + 1; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        line.erase(line.find_last_not_of(" \t\r") + 1);
        lines += line + "\n";
        if (line.rfind("$Departure Cue:", 0) == 0) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Ships that leave a dissolved wing arrive and depart as the wing did, with
// a formula of their own each: while in the wing their own cues were the
// locked false node and a save cleared their locations, so the sample's
// Raider, in a wing of its own for one save, would never have arrived again.
// The wing is dissolved as made and again as its save reads back.
TEST_F(MissionSave, ShipsOfADisbandedWingArriveAndDepartAsTheWingDid)
{
    armed_class armed(editor);
    struct Case {
        const char* what;
        void (*setUp)(wing& w, int courier, int carrier);
        std::string lines; // the ships' arrival and departure, as saved
    };
    const Case cases[] = {
        {"a new wing's own settings", [](wing&, int, int) {},
            "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
            "$Departure Cue: ( false )\n"},
        {"near a ship, out through a bay",
            [](wing& w, int courier, int carrier) {
                w.arrival_location = ARRIVE_NEAR_SHIP;
                w.arrival_distance = 500;
                w.arrival_anchor = courier;
                w.arrival_delay = 7;
                w.arrival_cue = editor_test::read_formula("( has-time-elapsed 30 )");
                w.departure_location = DEPART_AT_DOCK_BAY;
                w.departure_anchor = carrier;
                w.departure_paths = 1;
                w.departure_delay = 3;
                w.departure_cue = editor_test::read_formula("( has-time-elapsed 90 )");
            },
            "$Arrival Location: Near Ship\n+Arrival Distance: 500\n$Arrival Anchor: Courier\n+Arrival Delay: 7\n"
            "$Arrival Cue: ( has-time-elapsed 30 )\n$Departure Location: Docking Bay\n$Departure Anchor: Carrier\n"
            "+Departure Paths: ( \"$bay01\" )\n+Departure delay: 3\n$Departure Cue: ( has-time-elapsed 90 )\n"},
        {"in through a bay",
            [](wing& w, int, int carrier) {
                w.arrival_location = ARRIVE_FROM_DOCK_BAY;
                w.arrival_anchor = carrier;
                w.arrival_paths = 2;
                w.arrival_cue = editor_test::read_formula("( has-time-elapsed 30 )");
            },
            "$Arrival Location: Docking Bay\n+Arrival Distance: 0\n$Arrival Anchor: Carrier\n"
            "+Arrival Paths: ( \"$bay02\" )\n$Arrival Cue: ( has-time-elapsed 30 )\n"
            "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load("sample"));
        const int raider = ship_name_lookup("Raider", true);
        const int courier = ship_name_lookup("Courier", true);
        ASSERT_GE(raider, 0);
        ASSERT_GE(courier, 0);
        ASSERT_TRUE(contains(saved_arrival_departure(
                                 kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2"),
                                 "Raider"),
            "$Arrival Location: Near Ship\n+Arrival Distance: 500\n$Arrival Anchor: Courier\n"
            "$Arrival Cue: ( has-time-elapsed 30 )\n"));
        const vec3d pos = {{{0.0f, 0.0f, -900.0f}}};
        const int carrierObj = editor.createShip(nullptr, &pos, ship_info_lookup("Armed Wedge"));
        const int wingmateObj = editor.createShip(nullptr, &pos, ship_info_lookup("Fixture Wedge"));
        ASSERT_GE(carrierObj, 0);
        ASSERT_GE(wingmateObj, 0);
        obj_commit_created_objects();
        const int carrier = Objects[carrierObj].instance;
        const int wingmate = Objects[wingmateObj].instance;
        editor.renameShip(carrier, "Carrier");

        editor.clearAllMarks();
        editor.setObjectMarked(Ships[raider].objnum);
        editor.setObjectMarked(wingmateObj);
        editor.selectCurrentObject(Ships[raider].objnum);
        provider.wingName = "Delta";
        provider.viewport = viewport;
        ASSERT_EQ(editor.formWing(), 0);
        const int delta = Ships[raider].wingnum;
        ASSERT_GE(delta, 0);
        c.setUp(Wings[delta], courier, carrier);
        ASSERT_EQ(save("in-wing.mv2"), 0);
        ASSERT_TRUE(contains(read("in-wing.mv2"), "$Name: Delta\n"));
        const std::string raiderName = Ships[raider].ship_name;
        const std::string wingmateName = Ships[wingmate].ship_name;

        const auto disband = [&](int first, int second, int wingnum) {
            editor.disbandWing(wingnum);
            ASSERT_EQ(Ships[first].wingnum, -1);
            ASSERT_EQ(save("disbanded.mv2"), 0);
            const std::string saved = read("disbanded.mv2");
            for (int member : {first, second}) {
                EXPECT_EQ(saved_arrival_departure(saved, Ships[member].ship_name), c.lines);
            }
            // Each has a formula of its own (true and false are shared atoms).
            if (Ships[first].arrival_cue != Locked_sexp_true) {
                EXPECT_NE(Ships[first].arrival_cue, Ships[second].arrival_cue);
            }
            if (Ships[first].departure_cue != Locked_sexp_false) {
                EXPECT_NE(Ships[first].departure_cue, Ships[second].departure_cue);
            }

            // The copy reads back with the same ships arriving the same way.
            EXPECT_EQ(saveAndReload("disbanded-again"), "");
        };
        {
            SCOPED_TRACE("the wing as made");
            ASSERT_NO_FATAL_FAILURE(disband(raider, wingmate, delta));
        }
        // The wing as its save reads back: its bay paths become masks and its
        // anchors are found again by name.
        SCOPED_TRACE("the wing as read back");
        ASSERT_TRUE(load("in-wing")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        const int loadedRaider = ship_name_lookup(raiderName.c_str(), true);
        const int loadedWingmate = ship_name_lookup(wingmateName.c_str(), true);
        const int loadedDelta = wing_name_lookup("Delta", true);
        ASSERT_GE(loadedRaider, 0);
        ASSERT_GE(loadedWingmate, 0);
        ASSERT_GE(loadedDelta, 0);
        ASSERT_EQ(Ships[loadedRaider].wingnum, loadedDelta);
        ASSERT_EQ(Ships[loadedWingmate].wingnum, loadedDelta);
        ASSERT_NO_FATAL_FAILURE(disband(loadedRaider, loadedWingmate, loadedDelta));
    }
}

// A versioned line the ship no longer needs is dropped from the text the
// comments come from, but only within its own ship: the next ship's line of
// the same kind stays, and the comment on it comes through the save.
TEST_F(MissionSave, AShipsDroppedVersionedLineLeavesTheNextShipsLine)
{
    const std::string ship_head = "$Team: Friendly\n$Location: 0, 0, 100\n$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n"
                                  "$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n"
                                  "$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
                                  "$Determination: 10\n$Special Explosion:\n+Special Exp Damage: 30\n"
                                  "+Special Exp Blast: 40\n+Special Exp Inner Radius: 50\n+Special Exp Outer Radius: 60\n";
    const auto ship = [&](const char* name, const char* shockwave) {
        return std::string("$Name: ") + name + "\n$Class: Fixture Wedge\n" + ship_head + shockwave;
    };
    struct drop_case {
        const char* name;
        const char* first_shockwave; // the first ship's line as loaded
        bool clear_first;            // the first ship's shockwave is taken away before the save
    };
    for (const drop_case& c : {
             drop_case{"the first ship never had one", "", false},
             drop_case{"the first ship's is taken away", ";;MVO 3.6.13;; +Special Exp Shockwave Speed: 20\n", true},
             drop_case{"both keep theirs", ";;MVO 3.6.13;; +Special Exp Shockwave Speed: 20\n", false},
         }) {
        SCOPED_TRACE(c.name);
        std::string text = fixture_mission();
        text.insert(text.find("#Wings\n"),
            ship("Blaster", c.first_shockwave) +
                ship("Second", ";;MVO 3.6.13;; +Special Exp Shockwave Speed: 30 ; its own comment\n"));
        ASSERT_NO_FATAL_FAILURE(put("drops.mv2", text));
        ASSERT_TRUE(load("drops")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        const int first = ship_name_lookup("Blaster", true);
        const int second = ship_name_lookup("Second", true);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ASSERT_TRUE(Ships[second].use_shockwave);
        if (c.clear_first) {
            Ships[first].use_shockwave = false;
        }

        ASSERT_EQ(save("dropped.mv2", SaveFormat::Compatibility), 0);
        const std::string saved = read("dropped.mv2");
        const std::size_t second_at = saved.find("$Name: Second");
        ASSERT_NE(second_at, std::string::npos) << saved;
        const std::string first_part = saved.substr(saved.find("$Name: Blaster"), second_at - saved.find("$Name: Blaster"));
        const std::string second_part = saved.substr(second_at);
        EXPECT_EQ(contains(first_part, "Shockwave Speed"), Ships[first].use_shockwave) << saved;
        EXPECT_TRUE(contains(second_part, ";;MVO 3.6.13;; +Special Exp Shockwave Speed: 30")) << saved;
        EXPECT_TRUE(contains(second_part, "; its own comment")) << saved;
    }
}

// Every goal operator, on ships and on a wing, reads back into the goal
// records it was read into; warp goals are written as "ai-warp-out".
TEST_F(MissionSave, EveryGoalOperatorComesThroughASave)
{
    const std::string ship_head = "$Class: Fixture Wedge\n$Team: Friendly\n$Location: 0, 0, 100\n"
                                  "$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n";
    const std::string ship_tail = "$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
                                  "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n";
    const auto ship = [&](const std::string& name, const std::string& goals) {
        return "$Name: " + name + "\n" + ship_head + (goals.empty() ? "" : "$AI Goals: ( goals " + goals + " )\n") +
               ship_tail;
    };
    const std::string ships =
        ship("Target", "") +
        ship("Hunter 1", "( ai-chase \"Target\" 50 ) ( ai-chase-wing \"Alpha\" 40 ) "
                         "( ai-chase-ship-class \"Fixture Wedge\" 30 ) ( ai-chase-any 20 ) ( ai-undock 10 )") +
        ship("Hunter 2", "( ai-dock \"Target\" \"port\" \"bay\" 80 ) ( ai-waypoints \"Patrol\" 60 ) "
                         "( ai-waypoints-once \"Patrol\" 55 ) ( ai-destroy-subsystem \"Target\" \"engine\" 45 ) "
                         "( ai-disable-ship \"Target\" 35 )") +
        ship("Hunter 3", "( ai-disarm-ship \"Target\" 34 ) ( ai-guard \"Target\" 33 ) ( ai-guard-wing \"Alpha\" 32 ) "
                         "( ai-evade-ship \"Target\" 31 ) ( ai-stay-near-ship \"Target\" 29 )") +
        ship("Hunter 4", "( ai-keep-safe-distance 28 ) ( ai-ignore \"Target\" 27 ) ( ai-ignore-new \"Target\" 26 ) "
                         "( ai-stay-still \"Target\" 25 ) ( ai-play-dead 24 )") +
        ship("Hunter 5", "( ai-play-dead-persistent 23 ) ( ai-warp-out 22 ) ( ai-warp \"Patrol\" 21 ) "
                         "( ai-form-on-wing \"Target\" )") +
        ship("Alpha 2", "");
    const std::string wing = wing_text("Alpha", {"Alpha 1", "Alpha 2"},
        "$AI Goals: ( goals ( ai-chase \"Target\" 70 ) ( ai-guard \"Target\" 60 ) "
        "( ai-waypoints-once \"Patrol\" 50 ) ( ai-chase-any 40 ) ( ai-warp-out 30 ) )\n");
    const std::string text = with_wing(ships, wing);
    ASSERT_NO_FATAL_FAILURE(put("orders.mv2", text));
    ASSERT_TRUE(load("orders")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);

    const auto goals_of = [](const char* name) -> const ai_goal* {
        const int shipnum = ship_name_lookup(name, true);
        EXPECT_GE(shipnum, 0) << name;
        return shipnum >= 0 && Ships[shipnum].ai_index >= 0 ? Ai_info[Ships[shipnum].ai_index].goals : nullptr;
    };
    for (const char* hunter : {"Hunter 1", "Hunter 2", "Hunter 3", "Hunter 4"}) {
        ASSERT_NE(goals_of(hunter), nullptr);
        EXPECT_EQ(ai_goals_count(goals_of(hunter)), MAX_AI_GOALS) << hunter;
    }
    EXPECT_EQ(ai_goals_count(Wings[0].ai_goals), MAX_AI_GOALS);
    const ai_goal* dock = goals_of("Hunter 2");
    ASSERT_NE(dock, nullptr);
    EXPECT_STREQ(dock[0].docker.name, "port");
    EXPECT_STREQ(dock[3].docker.name, "engine");

    // The "ai-warp" goal keeps its path until the save, which writes it as a
    // departure without one; every other record reads back equal.
    const ai_goal* warp = goals_of("Hunter 5");
    ASSERT_NE(warp, nullptr);
    ASSERT_EQ(warp[2].goal_code, AI_GOAL_WARP);
    EXPECT_STREQ(warp[2].target_name, "Patrol");
    bool forms = false;
    for (int slot = 0; slot < MAX_AI_GOALS; ++slot) {
        forms = forms || (warp[slot].goal_code == AI_GOAL_FORM_ON_WING && warp[slot].target_name != nullptr &&
                             std::strcmp(warp[slot].target_name, "Target") == 0);
    }
    EXPECT_TRUE(forms);
    ai_goal* mutable_warp = const_cast<ai_goal*>(warp);
    mutable_warp[2].target_name = nullptr;

    std::string saved;
    EXPECT_EQ(saveAndReload("orders-copy", &saved), "");
    EXPECT_TRUE(contains(saved, "( ai-warp-out 21 )")) << saved;
    EXPECT_FALSE(contains(saved, "ai-warp ")) << saved;
    EXPECT_TRUE(contains(saved, "( ai-dock \"Target\" \"port\" \"bay\" 80 )")) << saved;
    // Forming on a wing is written with its ship and without a priority,
    // which its operator does not take.
    EXPECT_TRUE(contains(saved, "( ai-form-on-wing \"Target\" )")) << saved;
}

// What a designer wrote in orders and the message sender comes back from a
// save as written: the attack-friendly last argument of the orders that take
// it, the ship an undock order leaves, a target's own spelling when an
// earlier mission spelled the same name otherwise, and the sender's "#".
TEST_F(MissionSave, OrdersAndTheSenderAreSavedAsWritten)
{
    const std::string ship_head = "$Class: Fixture Wedge\n$Team: Friendly\n$Location: 0, 0, 100\n"
                                  "$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n";
    const std::string ship_tail = "$Cargo 1: Nothing\n$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
                                  "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n";
    const auto ship = [&](const std::string& name, const std::string& goals) {
        return "$Name: " + name + "\n" + ship_head + (goals.empty() ? "" : "$AI Goals: ( goals " + goals + " )\n") +
               ship_tail;
    };
    // The header values New resets come along, so that one fixture holds
    // every token these saves must keep.
    const auto mission = [&](const std::string& ships) {
        std::string text = fixture_mission();
        text.insert(text.find("#Wings\n"), ships);
        replace_once(text, "#Messages\n\n", "#Messages\n\n$Command Sender: #Command\n");
        replace_once(text, "+Subsystem Repair Ceiling: 100.000000\n",
            "+Subsystem Repair Ceiling: 100.000000\n+All Teams Attack\n+Player Entry Delay: 2.500000\n");
        replace_once(text, "$Ambient light level: 0\n", "$Ambient light level: 1052688\n");
        if (::testing::Test::HasFatalFailure()) {
            return std::string();
        }
        return text;
    };
    // An earlier mission puts the name into the run's pool in capitals.
    ASSERT_NO_FATAL_FAILURE(
        put("shouted.mv2", mission(ship("PRIZE", "") + ship("Guard", "( ai-guard \"PRIZE\" 10 )"))));
    ASSERT_TRUE(load("shouted"));

    const std::vector<std::string> hunter1 = {"( ai-chase \"Prize\" 50 ( true ) )", "( ai-undock 10 \"Prize\" )",
        "( ai-disable-ship \"Prize\" 40 ( true ) )", "( ai-disarm-ship \"Prize\" 30 ( true ) )",
        "( ai-destroy-subsystem \"Prize\" \"engine\" 20 ( true ) )"};
    const std::vector<std::string> hunter2 = {"( ai-chase-ship-class \"Fixture Wedge\" 35 ( true ) )",
        "( ai-chase \"Prize\" 25 )", "( ai-undock 15 )", "( ai-guard \"Prize\" 12 )"};
    const auto joined = [](const std::vector<std::string>& goals) {
        std::string text;
        for (const std::string& goal : goals) {
            text += goal + " ";
        }
        return text;
    };
    ASSERT_NO_FATAL_FAILURE(put("orders.mv2", mission(ship("Prize", "") + ship("Hunter 1", joined(hunter1)) +
                                                      ship("Hunter 2", joined(hunter2)))));
    ASSERT_TRUE(load("orders")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
    EXPECT_TRUE(The_mission.command_sender_marked);

    std::string saved;
    EXPECT_EQ(saveAndReload("orders-copy", &saved), "");
    for (const auto* goals : {&hunter1, &hunter2}) {
        for (const std::string& goal : *goals) {
            EXPECT_TRUE(contains(saved, goal + " ")) << goal << "\n" << saved;
        }
    }
    EXPECT_FALSE(contains(saved, "PRIZE")) << saved;
    for (const char* kept : {"\n$Command Sender: #Command\n", "\n+All Teams Attack\n", "\n+Player Entry Delay:\n2.5",
             "\n$Ambient light level: 1052688\n"}) {
        EXPECT_TRUE(contains(saved, kept)) << kept << "\n" << saved;
    }

    // The copy read back saves to the same text.
    ASSERT_EQ(save("orders-again.mv2"), 0);
    EXPECT_EQ(without_modified(read("orders-again.mv2")), without_modified(saved));

    // A sender without its "#" stays without one; the default is not written.
    std::string plain = mission("");
    ASSERT_NO_FATAL_FAILURE(replace_once(plain, "$Command Sender: #Command\n", "$Command Sender: Base\n"));
    ASSERT_NO_FATAL_FAILURE(put("plain.mv2", plain));
    ASSERT_TRUE(load("plain"));
    ASSERT_EQ(save("plain-copy.mv2"), 0);
    EXPECT_TRUE(contains(read("plain-copy.mv2"), "\n$Command Sender: Base\n"));
    ASSERT_TRUE(load("fixture"));
    ASSERT_EQ(save("fixture-copy.mv2"), 0);
    EXPECT_FALSE(contains(read("fixture-copy.mv2"), "$Command Sender:"));
}

// A goal whose "$Type:" names no type keeps none, as the game keeps it: the
// untouched save writes a word that names no type (which holds the invalid
// mark already), and the copy opens with the goal as it was.
TEST_F(MissionSave, AGoalWithoutATypeIsSavedWithoutOne)
{
    for (const char* more : {"", "+Invalid\n"}) {
        SCOPED_TRACE(more);
        std::string text = fixture_mission();
        ASSERT_NO_FATAL_FAILURE(replace_once(text, "$Type: Primary\n", "$Type: Tertiary\n"));
        ASSERT_NO_FATAL_FAILURE(
            replace_once(text, "$Formula: ( true )\t\t/* same-line block */\n",
                         "$Formula: ( true )\t\t/* same-line block */\n" + std::string(more)));
        ASSERT_NO_FATAL_FAILURE(put("untyped.mv2", text));
        {
            kest::testing::LogCapture log;
            ASSERT_TRUE(load("untyped"));
            EXPECT_TRUE(contains(log.text(), "Unable to find [Tertiary] in goal type list")) << log.text();
        }
        ASSERT_EQ(Num_goals, 1);
        const int type = Mission_goals[0].type;
        EXPECT_LT(type, 0);
        std::string saved;
        EXPECT_EQ(saveAndReload("untyped-copy", &saved), "");
        EXPECT_TRUE(contains(saved, "$Type: Unknown\n+Name: Live\n")) << saved;
        EXPECT_FALSE(contains(saved, "+Invalid")) << saved;
        ASSERT_EQ(Num_goals, 1);
        EXPECT_EQ(Mission_goals[0].type, type);
    }
}

// A goal read without a name is saved with its empty name, which the reader
// requires, so the copy opens with the goal as it was.
TEST_F(MissionSave, AGoalWithoutANameOpensAgainFromItsSave)
{
    std::string text = fixture_mission();
    ASSERT_NO_FATAL_FAILURE(replace_once(text, "+Name: Live\n", "+Name:\n"));
    ASSERT_NO_FATAL_FAILURE(put("unnamed.mv2", text));
    ASSERT_TRUE(load("unnamed"));
    ASSERT_EQ(Num_goals, 1);
    EXPECT_STREQ(Mission_goals[0].name, "");
    std::string saved;
    EXPECT_EQ(saveAndReload("unnamed-copy", &saved), "");
    EXPECT_TRUE(contains(saved, "$Type: Primary\n+Name: \n$MessageNew:")) << saved;
    ASSERT_EQ(Num_goals, 1);
    EXPECT_STREQ(Mission_goals[0].name, "");
    EXPECT_STREQ(Mission_goals[0].message, "Stay alive.");
}

// The author and the squadron hold quotes, which the file keeps: a commit of
// the mission specs that changed only a flag keeps them through a save.
TEST_F(MissionSave, QuotesOfTextsTheSpecsDidNotEditComeThroughASave)
{
    std::string text = fixture_mission();
    ASSERT_NO_FATAL_FAILURE(replace_once(text, "$Author: Tester\n", "$Author: J. \"Ace\" Doe\n"));
    ASSERT_NO_FATAL_FAILURE(replace_once(text, ";;MVO 22.0.0;; +Future Token: 5\n",
        "+SquadReassignName: The \"Aces\"\n+SquadReassignLogo: wedge\n;;MVO 22.0.0;; +Future Token: 5\n"));
    ASSERT_NO_FATAL_FAILURE(put("quoted.mv2", text));
    ASSERT_TRUE(load("quoted"));
    {
        mvo::kest::dialogs::MissionSpecDialogModel specs(nullptr, viewport);
        specs.setMissionFlag(static_cast<int>(Mission::Spec_Flags::Red_alert_mission), true);
        ASSERT_TRUE(specs.commit());
    }
    EXPECT_EQ(saveAndReload("quoted-copy"), "");
    EXPECT_STREQ(The_mission.designer, "J. \"Ace\" Doe");
    EXPECT_STREQ(The_mission.reassign_squadron, "The \"Aces\"");
    EXPECT_TRUE(The_mission.flags[Mission::Spec_Flags::Red_alert_mission]);
}

// A designer opens a mission, presses OK in the mission specs, the asteroid
// field and the goals without changing anything, saves it and opens the
// copy: every value the file gave is there as it was read. The file holds
// quotes, semicolons and slashes in free texts, lines of a text starting with
// "$" and "#", ship and goal names with paired quotes, a goal formula holding
// an unknown operator, a field of more than 512 asteroids with corners finer
// than the dialog shows, and a full nebula without its range.
TEST_F(MissionSave, AMissionTheDialogsLeftAsTheyWereComesBackAsRead)
{
    std::string text = complete_mission();
    const std::pair<const char*, const char*> changes[] = {
        {"+NebAwacs: 3000.000000\n", ""},
        {"$Author: Tester\n", "$Author: J. \"Ace\" Doe$semicolon 1$slash2\n"},
        {"Guard the point.\n", "Guard $quotenav 1$quote$semicolon then\n$Name: jump\n#Objects\n"},
        {"$Name: Hauler\n", "$Name: Bob \"Ace\"\n"},
        {"+Name: Live\n", "+Name: Live \"A\" 1/2 $x #y\n"},
        {"$Formula: ( true )\t\t/*", "$Formula: ( no-such-operator 5 )\t\t/*"},
        {"#Asteroid Fields\n",
            "#Asteroid Fields\n$Density: 600\n+Field Type: 0\n+Debris Genre: 0\n+Field Debris Type: 1\n"
            "$Average Speed: 12.5\n$Minimum: -1000.37, -999.125, -1000.04\n$Maximum: 1000.37, 1000, 1000\n"
            "+Inner Bound:\n$Minimum: -500.06, -500, -499.96\n$Maximum: 500, 500, 500.01\n"},
    };
    for (const auto& [from, to] : changes) {
        ASSERT_NO_FATAL_FAILURE(replace_once(text, from, to));
    }
    ASSERT_NO_FATAL_FAILURE(put("designer.mv2", text));
    ASSERT_TRUE(load("designer"));
    ASSERT_STREQ(The_mission.designer, "J. \"Ace\" Doe; 1/2");
    ASSERT_STREQ(The_mission.description, "Guard \"nav 1\"; then\n$Name: jump\n#Objects");
    ASSERT_GE(ship_name_lookup("Bob \"Ace\"", true), 0);
    ASSERT_STREQ(Mission_goals[0].name, "Live \"A\" 1/2 $x #y");
    ASSERT_EQ(Asteroid_field.density, 600);
    ASSERT_EQ(Asteroid_field.min_bound.x, -1000.37f);
    const std::string loaded = mission_testing::mission_state_text();

    {
        mvo::kest::dialogs::MissionSpecDialogModel specs(nullptr, viewport);
        ASSERT_TRUE(specs.commit());
        mvo::kest::dialogs::AsteroidEditorDialogModel field(nullptr, viewport);
        field.updateWorkingCopy();
        ASSERT_TRUE(field.commit());
        // The goals' formulas go through the dialog's tree, as the dialog
        // loads and stores them.
        mvo::kest::sexp_tree tree;
        tree.initializeEditor(&editor, nullptr);
        ASSERT_TRUE(commit_goals_through(tree, viewport));
    }
    EXPECT_EQ(mission_testing::mission_state_difference(loaded, mission_testing::mission_state_text()), "");

    std::string saved;
    EXPECT_EQ(saveAndReload("designer-copy", &saved), "");
    EXPECT_EQ(mission_testing::mission_state_difference(loaded, mission_testing::mission_state_text()), "");
    EXPECT_EQ(Asteroid_field.min_bound.x, -1000.37f);
    EXPECT_EQ(Asteroid_field.inner_max_bound.z, 500.01f);
    EXPECT_TRUE(contains(saved, "( no-such-operator 5 )")) << saved;
    ASSERT_EQ(save("designer-again.mv2"), 0);
    EXPECT_EQ(without_modified(read("designer-again.mv2")), without_modified(saved));
}

// The reader refuses a formula nested deeper than SEXP_MAX_DEPTH, so the
// writer refuses to save one, with the reason; the file is not touched.
TEST_F(MissionSave, AFormulaNestedDeeperThanTheReaderTakesRefusesTheSave)
{
    ASSERT_TRUE(load("fixture"));
    ASSERT_GE(Num_mission_events, 1);
    const std::string original = read("fixture.mv2");
    Mission_events[0].formula = nested_nots(SEXP_MAX_DEPTH + 1);
    MissionWriter writer(viewport, SaveFormat::Standard);
    EXPECT_EQ(writer.saveMissionFile(path("fixture.mv2").c_str()), -9);
    EXPECT_EQ(writer.failureText(), "The section \"#Events\" could not be written: the formula \"( not ... )\" "
                                    "nests 513 levels of lists, more than the 512 a mission file may hold. It belongs "
                                    "to the event \"First\": change it in the Mission Event Edit dialog (Editors "
                                    "menu, Events).");
    EXPECT_EQ(read("fixture.mv2"), original);
    EXPECT_TRUE(temporaries().empty());
}

// The deepest formula the reader takes is shown in the goals dialog's tree,
// stored from it, saved and read again, all on the smallest stack a thread of
// the program gets.
TEST_F(MissionSave, TheDeepestFormulaGoesThroughTheTreeAndTheFileOnTheSmallestStack)
{
    ASSERT_TRUE(load("fixture"));
    ASSERT_GE(Num_goals, 1);
    Mission_goals[0].formula = nested_nots(SEXP_MAX_DEPTH);
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        mvo::kest::sexp_tree tree;
        tree.initializeEditor(&editor, nullptr);
        // Shown whole, every level expanded.
        tree.loadFormula(Mission_goals[0].formula, "true");
        ASSERT_EQ(tree.topLevelItemCount(), 1);
        tree.expandBelow(tree.topLevelItem(0));
        tree.expandAll();
        int levels = 0;
        QTreeWidgetItem* deepest = nullptr;
        for (QTreeWidgetItem* item = tree.topLevelItem(0); item != nullptr;
             item = item->childCount() > 0 ? item->child(0) : nullptr) {
            ++levels;
            deepest = item;
        }
        EXPECT_EQ(levels, SEXP_MAX_DEPTH);
        tree.resize(400, 300);
        tree.show();
        tree.scrollToItem(deepest);
        tree.setCurrentItem(deepest);
        QCoreApplication::processEvents();
        EXPECT_EQ(tree.currentNode(), tree.nodeOfItem(deepest));
        const int stored = tree.storeFormula();
        EXPECT_EQ(sexp_formula_depth(stored), SEXP_MAX_DEPTH);
        EXPECT_TRUE(sexp_trees_equal(stored, Mission_goals[0].formula));

        // As the goals dialog loads and stores it.
        ASSERT_TRUE(commit_goals_through(tree, viewport));
        EXPECT_EQ(sexp_formula_depth(Mission_goals[0].formula), SEXP_MAX_DEPTH);

        std::string saved;
        EXPECT_EQ(saveAndReload("deepest", &saved), "");
        EXPECT_EQ(sexp_formula_depth(Mission_goals[0].formula), SEXP_MAX_DEPTH);
        EXPECT_TRUE(contains(saved, "( not ( not ( not ( true ) ) ) ) \n")) << saved.substr(0, 2000);
    }));
}

// A formula goes through the goals dialog's tree (loaded, shown whole, stored)
// and through the file as it was, text and depth, on the smallest stack a
// thread of the program gets: the deepest the reader takes, and one level of
// 100,000 elements, plain and of bare operators (each of which once became
// the parent of all that followed it).
TEST_F(MissionSave, LongAndDeepFormulasComeBackFromTheTreeAndTheFileAsTheyWent)
{
    const struct {
        const char* name;
        std::function<int()> make;
        int depth;
    } cases[] = {
        {"deepest", [] { return nested_nots(SEXP_MAX_DEPTH); }, SEXP_MAX_DEPTH},
        {"numbers", [] { return one_level_call("and", "1", SEXP_ATOM_NUMBER, 100000); }, 1},
        {"bare", [] { return one_level_call("and", "true", SEXP_ATOM_OPERATOR, 100000); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load("fixture"));
        ASSERT_GE(Num_goals, 1);
        sexp_free_formula(Mission_goals[0].formula);
        Mission_goals[0].formula = c.make();
        const std::string text = formula_text(Mission_goals[0].formula);
        ASSERT_EQ(sexp_formula_depth(Mission_goals[0].formula), c.depth);
        ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
            mvo::kest::sexp_tree tree;
            tree.initializeEditor(&editor, nullptr);
            tree.loadFormula(Mission_goals[0].formula, "true");
            ASSERT_EQ(tree.topLevelItemCount(), 1);
            tree.expandAll();
            tree.resize(400, 300);
            tree.show();
            QCoreApplication::processEvents();
            const int stored = tree.storeFormula();
            EXPECT_EQ(formula_text(stored), text);
            EXPECT_EQ(sexp_formula_depth(stored), c.depth);
            sexp_free_formula(stored);

            ASSERT_TRUE(commit_goals_through(tree, viewport));
            EXPECT_EQ(formula_text(Mission_goals[0].formula), text);
            std::string saved;
            EXPECT_EQ(saveAndReload(std::string("long-") + c.name, &saved), "");
            EXPECT_EQ(formula_text(Mission_goals[0].formula), text);
            EXPECT_EQ(sexp_formula_depth(Mission_goals[0].formula), c.depth);
        }));
    }
}

// A docked pair reads back with each ship at its own dock point.
TEST_F(MissionSave, DockedPairsReadBackAsTheyWere)
{
    editor.createDefaultMission();
    const int box_class = ship_info_lookup("Cargo Box#Blue");
    ASSERT_GE(box_class, 0);
    const vec3d pos = {{{0.0f, 0.0f, 100.0f}}};
    const int courier = editor.createShip(nullptr, &pos, 0);
    const int box = editor.createShip(nullptr, &pos, box_class);
    ASSERT_GE(courier, 0);
    ASSERT_GE(box, 0);
    const polygon_model* courier_model = model_get_by_id(Ship_info[0].model_num);
    const polygon_model* box_model = model_get_by_id(Ship_info[static_cast<std::size_t>(box_class)].model_num);
    ASSERT_TRUE(courier_model != nullptr && !courier_model->docking_bays.empty());
    ASSERT_TRUE(box_model != nullptr && !box_model->docking_bays.empty());
    const std::string courier_point = courier_model->docking_bays[0].name;
    const std::string box_point = box_model->docking_bays[0].name;
    ASSERT_NE(courier_point, box_point);
    dock_link_objects(&Objects[courier], 0, &Objects[box], 0);
    Ships[Objects[box].instance].flags.set(Ship::Ship_Flags::Dock_leader);
    const std::string courier_name = Ships[Objects[courier].instance].ship_name;
    const std::string box_name = Ships[Objects[box].instance].ship_name;

    ASSERT_EQ(save("docked.mv2"), 0);
    const std::string text = read("docked.mv2");
    EXPECT_EQ(text.find("+Docked With:"), text.rfind("+Docked With:")) << text;
    dock_unlink_objects(&Objects[courier], &Objects[box]);

    cfile_rescan_roots();
    ASSERT_TRUE(mission_parse_main("docked.mv2")) << text;
    ASSERT_EQ(Total_initially_docked, 1) << text;
    EXPECT_EQ(std::string(Initially_docked[0].docker), courier_name);
    EXPECT_EQ(std::string(Initially_docked[0].dockee), box_name);
    EXPECT_EQ(std::string(Initially_docked[0].docker_point), courier_point) << text;
    EXPECT_EQ(std::string(Initially_docked[0].dockee_point), box_point) << text;
}

TEST_F(MissionSave, SavingKeepsTheOldFileAsBackup)
{
    ASSERT_TRUE(load("fixture"));
    const std::string original = read("fixture.mv2");
    // First save to a new name: no backup.
    ASSERT_FALSE(exists("fresh.mv2"));
    ASSERT_EQ(save("fresh.mv2"), 0);
    EXPECT_FALSE(exists("fresh.bak"));
    EXPECT_TRUE(temporaries().empty());

    // Saving over a file: the old one becomes the backup, an old backup goes.
    ASSERT_NO_FATAL_FAILURE(put("fixture.bak", "stale"));
    ASSERT_EQ(save("fixture.mv2"), 0);
    EXPECT_EQ(read("fixture.bak"), original);
    EXPECT_TRUE(contains(read("fixture.mv2"), "; on the name's line"));
    EXPECT_TRUE(temporaries().empty());

    // Without an extension ".bak" is appended.
    ASSERT_EQ(save("plain"), 0);
    ASSERT_EQ(save("plain"), 0);
    EXPECT_TRUE(exists("plain.bak"));
    EXPECT_TRUE(exists("plain"));
}

// A failed save says why, in words the user reads.
TEST_F(MissionSave, AFailedSaveSaysWhy)
{
    ASSERT_TRUE(load("fixture"));
    {
        MissionWriter writer(viewport, SaveFormat::Standard);
        EXPECT_EQ(writer.saveMissionFile((path("missing-folder") + "/x.mv2").c_str()), -1);
        EXPECT_TRUE(contains(writer.failureText(), "No file could be made in the folder")) << writer.failureText();
    }
    const int text = sexp_node_alloc("say \"hi\"", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    const int wrapper = sexp_node_alloc("", SEXP_LIST, SEXP_ATOM_LIST, sexp_node_alloc("true", SEXP_ATOM,
                                            SEXP_ATOM_OPERATOR, -1, -1), text);
    Mission_events[0].formula = sexp_node_alloc("when", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, wrapper);
    MissionWriter writer(viewport, SaveFormat::Standard);
    EXPECT_EQ(writer.saveMissionFile(path("fixture.mv2").c_str()), -9);
    EXPECT_EQ(writer.failureText(), "The section \"#Events\" could not be written: a text of a formula holds a double "
                                    "quote, which a mission file cannot hold: say \"hi\". It belongs to the event "
                                    "\"First\": change it in the Mission Event Edit dialog (Editors menu, Events).");
    EXPECT_TRUE(contains(read("fixture.mv2"), "$Formula: ( when ( true ) ( do-nothing ) )"));

    // Notes holding their own end marker would end early, whatever the
    // escape words do.
    Mission_events[0].formula = -1;
    std::strcpy(The_mission.designer_notes, "Keep\n$end notes: here\n");
    MissionWriter noted(viewport, SaveFormat::Standard);
    EXPECT_EQ(noted.saveMissionFile(path("fixture.mv2").c_str()), -2);
    EXPECT_EQ(noted.failureText(), "The section \"#Mission Info\" could not be written: a text holds \"$End Notes:\", "
                                   "which a mission file cannot hold: Keep\n$end notes: here\n. It belongs to the "
                                   "mission: change it in the Mission Specs dialog (Editors menu).");
    EXPECT_TRUE(contains(read("fixture.mv2"), "$Notes:"));
    // Outside a quoted tag "!*" opens a comment that no escape word avoids.
    std::strcpy(The_mission.designer_notes, "Go!\n");
    std::strcpy(The_mission.designer, "Wow!*");
    MissionWriter author(viewport, SaveFormat::Standard);
    EXPECT_EQ(author.saveMissionFile(path("fixture.mv2").c_str()), -2);
    EXPECT_EQ(author.failureText(), "The section \"#Mission Info\" could not be written: a text holds \"!*\", "
                                    "which a mission file cannot hold: Wow!*. It belongs to the mission: change it in "
                                    "the Mission Specs dialog (Editors menu).");
    // A text of one line, in a tag or raw, is read to its line's end: a line
    // break in it would leave the rest to the next token.
    std::strcpy(The_mission.designer, "Ace");
    for (char* field : {The_mission.name, The_mission.designer}) {
        const std::string kept = field;
        std::strcpy(field, "two\nlines");
        MissionWriter broken(viewport, SaveFormat::Standard);
        EXPECT_EQ(broken.saveMissionFile(path("fixture.mv2").c_str()), -2);
        EXPECT_EQ(broken.failureText(), "The section \"#Mission Info\" could not be written: a text of one line holds "
                                        "a line break, which would end it in a mission file: two\nlines. It belongs to "
                                        "the mission: change it in the Mission Specs dialog (Editors menu).");
        std::strcpy(field, kept.c_str());
    }
}

// A name goes raw on its line, so a name the reader would not give back
// from it (cut at a ";", swallowed by a quote or a comment left open, without
// its blanks) refuses the save with the reason; the dialogs refuse such
// names, a script may still give one. A name a mission file gave, paired
// quotes included, saves and reads back, and so does every name the dialogs
// take.
TEST_F(MissionSave, ANameTheFileCannotKeepRefusesTheSave)
{
    std::string mission = complete_mission();
    ASSERT_NO_FATAL_FAILURE(replace_once(mission, "$Name: Hauler\n", "$Name: Bob \"Ace\"\n"));
    ASSERT_NO_FATAL_FAILURE(put("names.mv2", mission));
    ASSERT_TRUE(load("names"));
    std::string saved;
    ASSERT_EQ(saveAndReload("names", &saved), "");
    EXPECT_TRUE(contains(saved, "$Name: Bob \"Ace\"\t\t;! Object #")) << saved;
    const int bob = ship_name_lookup("Bob \"Ace\"", true);
    ASSERT_GE(bob, 0);

    ASSERT_EQ(Num_mission_events, 2);
    ASSERT_EQ(Num_goals, 1);
    ASSERT_EQ(Mission_waypoint_lists.size(), 1u);
    ASSERT_EQ(Num_messages, Num_builtin_messages + 1);
    char* const ship_name = Ships[bob].ship_name;
    char* const message_name = Messages[static_cast<std::size_t>(Num_builtin_messages)].name;
    waypoint_list& patrol = Mission_waypoint_lists.front();
    const auto rename_path = [&patrol](const char* name) { patrol.set_name(name); };
    const auto field = [](char* name) { return [name](const char* text) { std::strcpy(name, text); }; };
    const struct {
        std::function<void(const char*)> rename;
        std::string original;
        const char* name;
        int code;
        const char* section;
        const char* held;
        const char* kind; // of the object the refusal names
        const char* place;
    } cases[] = {
        {field(ship_name), ship_name, "A;B", -7, "#Objects", "a semicolon (;)", "ship", MissionWriter::ShipEditor},
        {field(ship_name), ship_name, "Bob \"Ace", -7, "#Objects", "a double quote (\")", "ship",
         MissionWriter::ShipEditor},
        {field(Mission_events[0].name), Mission_events[0].name, "Go /* now", -9, "#Events", "\"/*\"", "event",
         MissionWriter::EventEditor},
        {field(Mission_goals[0].name), Mission_goals[0].name, "Live\nlong", -10, "#Goals", "a line break", "goal",
         MissionWriter::GoalsEditor},
        {rename_path, patrol.get_name(), " Patrol", -11, "#Waypoints", "a blank at the start or end", "waypoint path",
         MissionWriter::WaypointEditor},
        {field(message_name), message_name, "Welcome !* all", -12, "#Messages", "\"!*\"", "message",
         MissionWriter::EventEditor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.rename(c.name);
        MissionWriter writer(viewport, SaveFormat::Standard);
        EXPECT_EQ(writer.saveMissionFile(path("refused.mv2").c_str()), c.code);
        EXPECT_EQ(writer.failureText(), std::string("The section \"") + c.section +
                                            "\" could not be written: the name \"" + c.name + "\" holds " + c.held +
                                            ", which a mission file cannot keep in a name. It belongs to the " +
                                            c.kind + " \"" + c.name + "\": change it in " + c.place + ".");
        EXPECT_FALSE(exists("refused.mv2"));
        c.rename(c.original.c_str());
    }

    // What the dialogs take reads back, whatever else it holds.
    const char* odd = "A/B *! x */ (1) $x \\z \xc3\xa9";
    editor.renameShip(bob, odd);
    for (const auto& c : cases) {
        if (c.section != std::string("#Objects")) {
            c.rename(odd);
        }
    }
    ASSERT_EQ(saveAndReload("odd", &saved), "");
    EXPECT_GE(ship_name_lookup(odd, true), 0);
    EXPECT_STREQ(Mission_events[0].name, odd);
    EXPECT_STREQ(Mission_goals[0].name, odd);
    EXPECT_STREQ(Mission_waypoint_lists.front().get_name(), odd);
    EXPECT_STREQ(Messages[static_cast<std::size_t>(Num_builtin_messages)].name, odd);
}

// A wing read with a double quote in its name would give it to its members,
// whose names the wing's list gives in double quotes, and no dialog renames a
// wing: the load takes the quotes out, with a warning naming the line, and
// the mission saves and opens again as the editor holds it.
TEST_F(MissionSave, AWingWhoseNameHoldsAQuoteIsMendedAtLoadAndSaves)
{
    const std::string ship = "$Name: Bravo\n$Class: Fixture Wedge\n$Team: Friendly\n$Location: 0, 0, 100\n"
                             "$Orientation:\n1, 0, 0,\n0, 1, 0,\n0, 0, 1\n$AI Behavior: None\n$Cargo 1: Nothing\n"
                             "$Arrival Location: Hyperspace\n$Arrival Cue: ( false )\n"
                             "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Determination: 10\n";
    const std::string text = with_wing(ship, wing_text("Red \"1\"", {"Bravo"}));
    ASSERT_NO_FATAL_FAILURE(put("quoted-wing.mv2", text));
    {
        kest::testing::LogCapture log;
        ASSERT_TRUE(load("quoted-wing"));
        EXPECT_TRUE(contains(
            log.text(),
            "Line " + std::to_string(std::count(text.begin(), text.begin() + text.find("$Name: Red \""), '\n') + 1) +
                ": The wing name \"Red \"1\"\" holds what a mission file cannot keep "
                "there; the editor keeps it as \"Red 1\", and a save writes that."))
            << log.text();
    }
    EXPECT_STREQ(Wings[0].name, "Red 1");
    ASSERT_STREQ(Ships[Wings[0].ship_index[0]].ship_name, "Red 1 1");
    std::string saved;
    EXPECT_EQ(saveAndReload("quoted-wing-copy", &saved), "");
    EXPECT_TRUE(contains(saved, "$Name: Red 1\n")) << saved;
}

TEST_F(MissionSave, FailedStepsKeepThePreviousFile)
{
    ASSERT_TRUE(load("fixture"));
    const std::string original = read("fixture.mv2");

    // The temporary file cannot be made: -1, nothing touched.
    {
        kest::testing::LogCapture log;
        MissionWriter writer(viewport, SaveFormat::Standard);
        EXPECT_EQ(writer.saveMissionFile((path("missing-folder") + "/x.mv2").c_str()), -1);
        EXPECT_TRUE(contains(log.text(), "Can't open mission file to save.\n"));
    }

    // A folder in the backup's place: the rename to the backup fails; the
    // target and the temporary file stay.
    ASSERT_EQ(::mkdir(path("fixture.bak").c_str(), 0755), 0);
    EXPECT_EQ(save("fixture.mv2"), MissionWriter::BackupRenameFailed);
    EXPECT_EQ(read("fixture.mv2"), original);
    EXPECT_EQ(temporaries().size(), 1u);
    ::rmdir(path("fixture.bak").c_str());
    removeTemporaries();

    // The last rename fails (a dangling link holds the name): reported, the
    // written file kept.
    ASSERT_EQ(::symlink("nowhere", path("linked.mv2").c_str()), 0);
    EXPECT_EQ(save("linked.mv2"), MissionWriter::TargetRenameFailed);
    EXPECT_EQ(temporaries().size(), 1u);
    removeTemporaries();

    // A string holding a double quote cannot be written: the section's code.
    const int text = sexp_node_alloc("say \"hi\"", SEXP_ATOM, SEXP_ATOM_STRING, -1, -1);
    const int op = sexp_node_alloc("when", SEXP_ATOM, SEXP_ATOM_OPERATOR, -1, text);
    Mission_events[0].formula = op;
    EXPECT_EQ(save("fixture.mv2"), -9);
    EXPECT_TRUE(temporaries().empty()) << "a failed write leaves no temporary file";
    EXPECT_EQ(read("fixture.mv2"), original);
    EXPECT_FALSE(exists("fixture.bak"));
    // The same in a ship's arrival cue fails the objects, which come first.
    const int cue_ship = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(cue_ship, 0);
    const int cue = Ships[cue_ship].arrival_cue;
    Ships[cue_ship].arrival_cue = op;
    EXPECT_EQ(save("fixture.mv2"), -7);
    EXPECT_EQ(read("fixture.mv2"), original);
    Ships[cue_ship].arrival_cue = cue;

    // A start ship number that names no player start is as good as none.
    const int start = Player_start_shipnum;
    Player_start_shipnum = editor_test::make_ship("Beta 1", OBJ_SHIP);
    EXPECT_EQ(save("fixture.mv2"), MissionWriter::NoStartShip);
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(read("fixture.mv2"), original);
    Player_start_shipnum = start;

    // No start ship: refused before anything is written.
    obj_init();
    provider.boxes.clear();
    EXPECT_EQ(save("fixture.mv2"), MissionWriter::NoStartShip);
    EXPECT_TRUE(temporaries().empty());
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, mvo::kest::DialogType::Error);
    EXPECT_EQ(provider.boxes[0].message, "Can't save: the mission has no player start ship. It belongs to the mission: "
                                         "change it in the view, by placing a player start.");
}

// A location past the float range reads as infinity: the load names the
// ship or waypoint, and the value is kept, so the file saves and reloads as
// it was.
TEST_F(MissionSave, ALocationThatIsNoFiniteNumberIsNamedAndKept)
{
    std::string text = fixture_mission();
    for (const auto& [place, far] : {std::pair<std::string, std::string>{"$Location: 0.000000, 0.000000, 0.000000",
                                         "$Location: 40, 1e39, 0"},
             {"\t( 0.000000, 0.000000, 300.000000 )", "\t( -inf, 0, 300 )"}}) {
        ASSERT_NE(text.find(place), std::string::npos) << place;
        text.replace(text.find(place), place.size(), far);
    }
    ASSERT_NO_FATAL_FAILURE(put("far.mv2", text));

    const int warnings = warning_count;
    {
        kest::testing::LogCapture log;
        ASSERT_TRUE(load("far"));
        EXPECT_EQ(warning_count, warnings + 2);
        EXPECT_TRUE(contains(log.text(), "The location of ship Alpha 1 is not a finite number (40.000000, inf, "
                                         "0.000000); it is kept as read."))
            << log.text();
        EXPECT_TRUE(contains(log.text(), "The location of point 1 of waypoint path Patrol is not a finite number"))
            << log.text();
    }
    const int ship = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(ship, 0);
    EXPECT_EQ(Objects[Ships[ship].objnum].pos.y, std::numeric_limits<float>::infinity());

    std::string saved;
    EXPECT_EQ(saveAndReload("far-copy", &saved), "");
    EXPECT_TRUE(contains(saved, "$Location: 40.000000, inf, 0.000000\n")) << saved;
    EXPECT_TRUE(contains(saved, "( -inf, 0.000000, 300.000000 )")) << saved;
    EXPECT_EQ(Objects[Ships[ship_name_lookup("Alpha 1", true)].objnum].pos.y, std::numeric_limits<float>::infinity());
}

// Every value goes through a writer that writes only what the reader gives
// back: a file name, a name from a list, a float or a place the file cannot
// hold refuses the save with the value and the reason, and leaves no file.
TEST_F(MissionSave, AValueTheReaderWouldNotGiveBackRefusesTheSave)
{
    ASSERT_NO_FATAL_FAILURE(put("values.mv2", complete_mission()));
    ASSERT_TRUE(load("values"));
    Fiction_viewer_stages = {editor_test::make_stage("story.txt")};
    ASSERT_EQ(Num_messages, Num_builtin_messages + 1);
    mission_message& message = Messages[static_cast<std::size_t>(Num_builtin_messages)];
    const int ship = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(ship, 0);
    object& ship_object = Objects[Ships[ship].objnum];

    const auto text_field = [](char* field, std::size_t size) {
        return [field, size](const char* value) { string_copy_cut(field, size, value); };
    };
    const auto float_field = [](float* field) {
        return [field](const char* value) { *field = std::strtof(value, nullptr); };
    };
    fiction_viewer_stage& stage = Fiction_viewer_stages.front();
    // Each refusal names the value's object and the dialog that changes it.
    const std::string specs = std::string("the mission|") + MissionWriter::MissionSpecs;
    const std::string camera = std::string("the editor's camera|") + MissionWriter::CameraPlace;
    const std::string placed = std::string("the ship \"Alpha 1\"|") + MissionWriter::OrientationEditor;
    const std::string welcome = std::string("the message \"Welcome\"|") + MissionWriter::EventEditor;
    const auto fiction = [](const char* story) {
        return std::string("the fiction viewer stage \"") + story + "\"|" + MissionWriter::FictionEditor;
    };
    const struct {
        std::function<void(const char*)> set;
        const char* value;
        int code;
        const char* reason;
        std::string named; // object|place
    } cases[] = {
        {text_field(stage.story_file, sizeof(stage.story_file)), "5\" story.txt", -3,
         "the file name \"5\" story.txt\" holds a double quote (\")", fiction("5\" story.txt")},
        {text_field(stage.story_file, sizeof(stage.story_file)), "story;1.txt", -3, "a semicolon (;)",
         fiction("story;1.txt")},
        {text_field(stage.font_file, sizeof(stage.font_file)), "font/*x", -3, "\"/*\"", fiction("ok")},
        {text_field(stage.voice_file, sizeof(stage.voice_file)), "v !* w", -3, "\"!*\"", fiction("ok")},
        {[&message](const char* value) { message.wave_info.name = value; }, "a;b.ogg", -12, "a semicolon (;)", welcome},
        {[&message](const char* value) { message.avi_info.name = value; }, "head\"1", -12, "a double quote (\")",
         welcome},
        {text_field(The_mission.reassign_logo, sizeof(The_mission.reassign_logo)), "we;dge", -2, "a semicolon", specs},
        {text_field(The_mission.load_screen_images[0], sizeof(The_mission.load_screen_images[0])), " load", -2,
         "a blank at the start or end", specs},
        {float_field(&viewport->camera_pos.y), "nan", -2, "the value of \"+Viewer pos:\" is not a number (NaN)",
         camera},
        {float_field(&viewport->camera_orient.fvec.z), "nan", -2,
         "the value of \"+Viewer orient:\" is not a number (NaN)", camera},
        {float_field(&The_mission.support_ships.hull_repair_ceiling), "nan", -2,
         "the value of \"+Hull Repair Ceiling:\" is not a number (NaN)", specs},
        {float_field(&ship_object.pos.x), "nan", -7, "the value of \"$Location:\" is not a number (NaN)", placed},
        {float_field(&ship_object.orient.rvec.y), "nan", -7, "the value of \"$Orientation:\" is not a number", placed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        c.set(c.value);
        MissionWriter writer(viewport, SaveFormat::Standard);
        EXPECT_EQ(writer.saveMissionFile(path("refused-value.mv2").c_str()), c.code);
        EXPECT_TRUE(contains(writer.failureText(), c.reason)) << writer.failureText();
        EXPECT_EQ(writer.refusedObject() + "|" + writer.refusedPlace(), c.named);
        EXPECT_TRUE(contains(writer.failureText(), ". It belongs to " + writer.refusedObject() + ": change it in " +
                                                       writer.refusedPlace() + "."))
            << writer.failureText();
        EXPECT_FALSE(exists("refused-value.mv2"));
        // Back to a value the file holds.
        c.set(std::string(c.value) == "nan" ? "0" : "ok");
    }

    // An infinite place is written as the reader takes it, and comes back.
    ship_object.pos = vmd_zero_vector;
    ship_object.orient = vmd_identity_matrix;
    viewport->camera_pos = {{{std::numeric_limits<float>::infinity(), 0.0f, -std::numeric_limits<float>::infinity()}}};
    viewport->camera_orient = vmd_identity_matrix;
    The_mission.support_ships.hull_repair_ceiling = 0.0f;
    std::string saved;
    ASSERT_EQ(save("infinite-camera.mv2"), 0);
    saved = read("infinite-camera.mv2");
    EXPECT_TRUE(contains(saved, "+Viewer pos: inf, 0.000000, -inf\n")) << saved;
    ASSERT_TRUE(load("infinite-camera"));
    EXPECT_EQ(Editor_camera_pos.x, std::numeric_limits<float>::infinity());
}

// A mission written by hand may hold a file name the writer cannot keep:
// it opens, and its save is refused with the reason rather than written so
// that the copy no longer opens.
TEST_F(MissionSave, AHandWrittenFileNameTheFileCannotKeepOpensAndRefusesTheSave)
{
    std::string text = fixture_mission();
    // The second stage's quote closes the first one's, so the comments that
    // follow are still taken out.
    ASSERT_NO_FATAL_FAILURE(replace_once(text, "#Briefing\n",
        "#Fiction Viewer\n\n$File: 5\" story.txt\n\n$File: end\".txt\n\n#Briefing\n"));
    ASSERT_NO_FATAL_FAILURE(put("hand.mv2", text));
    ASSERT_TRUE(load("hand")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
    ASSERT_EQ(Fiction_viewer_stages.size(), 2u);
    EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "5\" story.txt");
    MissionWriter writer(viewport, SaveFormat::Standard);
    EXPECT_EQ(writer.saveMissionFile(path("hand-copy.mv2").c_str()), -3);
    EXPECT_EQ(writer.failureText(), "The section \"#Fiction Viewer\" could not be written: the file name \"5\" "
                                    "story.txt\" holds a double quote (\"), which a mission file cannot keep in a "
                                    "file name. It belongs to the fiction viewer stage \"5\" story.txt\": change it in "
                                    "the Fiction Viewer Editor (Editors menu).");
    EXPECT_FALSE(exists("hand-copy.mv2"));
}

// Every text and number field of the dialogs that write to the mission,
// fed what a designer may type, then OK, Save As and open again: each value
// comes back as typed, or cut to its field's length on a character boundary
// (the field's limit), or is refused at the OK or at the save with the
// reason. None comes back changed in another way.
TEST_F(MissionSave, EveryTypedValueComesBackOrIsRefused)
{
    const std::string long_text(300, 'x');
    // Two bytes a character: a cut at an odd byte count splits one.
    std::string long_accented;
    for (int i = 0; i < 150; ++i) {
        long_accented += "\xc3\xa9";
    }
    const std::vector<std::string> texts = {"a \"quoted\" word", "semi;colon", "open /* block", "bang !* word",
        "line\nbreak", "$Name: at the start", "#Objects at the start", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", long_text,
        long_accented};
    const auto goal_model = [this](const std::function<bool(mvo::kest::dialogs::MissionGoalsDialogModel&)>& edit) {
        mvo::kest::sexp_tree tree;
        tree.initializeEditor(&editor, nullptr);
        mvo::kest::dialogs::MissionGoalsDialogModel goals(nullptr, viewport);
        load_goals_through(goals, tree);
        goals.selectGoal(0);
        return edit(goals) && goals.commit();
    };
    using Specs = mvo::kest::dialogs::MissionSpecDialogModel;
    const auto specs = [this](const std::function<void(Specs&)>& edit) {
        Specs model(nullptr, viewport);
        edit(model);
        return model.commit();
    };
    // The ship editor on the ship of no wing, as its OK writes it.
    using ShipModel = mvo::kest::dialogs::ShipEditorDialogModel;
    const auto hauler = [] { return ship_name_lookup("Hauler", true); };
    // The ship's place in the ship list, which a rename keeps and a reload
    // of the saved copy gives again.
    int hauler_slot = -1;
    const auto ship_model = [this, &hauler_slot, hauler](const std::function<void(ShipModel&)>& edit) {
        const int objnum = Ships[hauler_slot >= 0 ? hauler_slot : hauler()].objnum;
        editor.selectCurrentObject(objnum);
        editor.setObjectMarked(objnum);
        bool taken = false;
        {
            ShipModel model(nullptr, viewport);
            edit(model);
            taken = model.commit();
        }
        editor.clearAllMarks();
        return taken;
    };
    struct text_field {
        const char* name;
        std::function<bool(const std::string&)> type;
        std::function<std::string()> held;
        std::size_t limit;
        // What the dialog adds on purpose (the notes' line break).
        const char* added;
        // What the dialog takes out on purpose: the custom wing names
        // lose their double quotes, which their quoted list cannot keep.
        bool unquoted = false;
    };
    const text_field text_fields[] = {
        {"title", [&](const std::string& t) { return specs([&](Specs& m) { m.setMissionTitle(t); }); },
            [] { return std::string(The_mission.name); }, NAME_LENGTH - 1, ""},
        {"designer", [&](const std::string& t) { return specs([&](Specs& m) { m.setDesigner(t); }); },
            [] { return std::string(The_mission.designer); }, NAME_LENGTH - 1, ""},
        {"notes", [&](const std::string& t) { return specs([&](Specs& m) { m.setDesignerNotes(t); }); },
            [] { return std::string(The_mission.designer_notes); }, NOTES_LENGTH - 1, "\n"},
        {"description", [&](const std::string& t) { return specs([&](Specs& m) { m.setMissionDescription(t); }); },
            [] { return std::string(The_mission.description); }, MISSION_DESC_LENGTH - 1, ""},
        {"squadron", [&](const std::string& t) { return specs([&](Specs& m) { m.setSquadronName(t); }); },
            [] { return std::string(The_mission.reassign_squadron); }, NAME_LENGTH - 1, ""},
        {"goal name",
            [&](const std::string& t) {
                return goal_model([&](mvo::kest::dialogs::MissionGoalsDialogModel& m) { return m.setGoalName(t); });
            },
            [] { return std::string(Mission_goals[0].name); }, NAME_LENGTH - 1, ""},
        {"goal text",
            [&](const std::string& t) {
                return goal_model([&](mvo::kest::dialogs::MissionGoalsDialogModel& m) {
                    m.setGoalMessage(t);
                    return true;
                });
            },
            [] { return std::string(Mission_goals[0].message); }, MAX_GOAL_TEXT - 1, ""},
        {"story file",
            [&](const std::string& t) {
                mvo::kest::dialogs::FictionViewerDialogModel model(nullptr, viewport);
                model.setStoryFile(t);
                return model.commit();
            },
            [] { return Fiction_viewer_stages.empty() ? std::string() : Fiction_viewer_stages[0].story_file; },
            MAX_FILENAME_LEN - 1, ""},
        {"voice file",
            [&](const std::string& t) {
                mvo::kest::dialogs::FictionViewerDialogModel model(nullptr, viewport);
                model.setStoryFile("story.txt");
                model.setVoiceFile(t);
                return model.commit();
            },
            [] { return Fiction_viewer_stages.empty() ? std::string() : Fiction_viewer_stages[0].voice_file; },
            MAX_FILENAME_LEN - 1, ""},
        {"waypoint path",
            [&](const std::string& t) {
                mvo::kest::dialogs::WaypointEditorDialogModel model(nullptr, viewport);
                model.selectElement(mvo::kest::dialogs::WaypointEditorDialogModel::WAYPOINT_ID_BASE);
                model.setCurrentName(t);
                return model.commit();
            },
            [] { return std::string(Mission_waypoint_lists.front().get_name()); }, NAME_LENGTH - 1, ""},
        {"squadron wing",
            [&](const std::string& t) {
                mvo::kest::dialogs::CustomWingNamesDialogModel model(nullptr, viewport);
                model.setSquadronWing(t, 4);
                return model.commit();
            },
            [] { return std::string(Squadron_wing_name_list[4]); }, NAME_LENGTH - 1, "", true},
        {"ship name",
            [&](const std::string& t) {
                hauler_slot = hauler();
                return ship_model([&](ShipModel& m) { m.setShipName(t); });
            },
            [&] {
                if (hauler_slot < 0) {
                    hauler_slot = hauler();
                }
                return std::string(Ships[hauler_slot].ship_name);
            },
            NAME_LENGTH - 1, ""},
        {"cargo", [&](const std::string& t) { return ship_model([&](ShipModel& m) { m.setCargo(t); }); },
            [&] { return std::string(Cargo_names[Ships[hauler()].cargo_index & 0xBF]); }, NAME_LENGTH - 1, ""},
        {"alt name", [&](const std::string& t) { return ship_model([&](ShipModel& m) { m.setAltName(t); }); },
            [&] { return std::string(Ship_editor_strings.alt_class_name[hauler()]); }, NAME_LENGTH - 1, ""},
        {"callsign", [&](const std::string& t) { return ship_model([&](ShipModel& m) { m.setCallsign(t); }); },
            [&] { return std::string(Ship_editor_strings.callsign[hauler()]); }, NAME_LENGTH - 1, ""},
    };
    const auto cut = [](std::string text, std::size_t limit) {
        char field[2048];
        mvo::kest::dialogs::copy_utf8_field(field, limit + 1, text);
        return std::string(field);
    };

    // One value through one field: the outcome, or a failure naming what
    // came back instead.
    const auto through = [&](const std::function<bool()>& type, const std::function<std::string()>& held,
                             const std::string& expected_kept, const std::string& expected_cut) {
        ASSERT_NO_FATAL_FAILURE(put("typed.mv2", complete_mission()));
        ASSERT_TRUE(load("typed"));
        provider.boxes.clear();
        const std::string held_before = held();
        const bool taken = type();
        if (!taken || !provider.boxes.empty()) {
            // Refused at the OK: with a reason, and the mission keeps its value.
            EXPECT_FALSE(provider.boxes.empty()) << "refused at the OK without a reason";
            EXPECT_EQ(held(), held_before);
            return;
        }
        ::unlink(path("typed-copy.mv2").c_str());
        MissionWriter writer(viewport, SaveFormat::Standard);
        if (writer.saveMissionFile(path("typed-copy.mv2").c_str()) != 0) {
            EXPECT_FALSE(writer.failureText().empty()) << "refused at the save without a reason";
            EXPECT_FALSE(exists("typed-copy.mv2"));
            return;
        }
        ASSERT_TRUE(load("typed-copy")) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        const std::string back = held();
        EXPECT_TRUE(back == expected_kept || back == expected_cut) << "came back as [" << back << "]";
    };
    for (const text_field& field : text_fields) {
        for (const std::string& typed : texts) {
            SCOPED_TRACE(std::string(field.name) + ": " + typed.substr(0, 40));
            std::string stored = typed;
            if (field.unquoted) {
                stored.erase(std::remove(stored.begin(), stored.end(), '"'), stored.end());
            }
            const std::string kept = stored + field.added;
            ASSERT_NO_FATAL_FAILURE(through([&] { return field.type(typed); }, field.held, kept,
                cut(stored, field.limit) + (stored.size() > field.limit ? "" : field.added)));
        }
    }

    // Numbers: the int range's ends and -1; NaN and infinity for a float.
    const int ends[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
    for (const int value : ends) {
        SCOPED_TRACE(value);
        const std::string number = std::to_string(value);
        ASSERT_NO_FATAL_FAILURE(through(
            [&] {
                return specs([&](Specs& m) {
                    m.setTrailThresholdEnabled(true);
                    m.setTrailThreshold(value);
                });
            },
            [] { return std::to_string(The_mission.contrail_min_speed); }, number, number));
        ASSERT_NO_FATAL_FAILURE(through(
            [&] {
                return goal_model([&](mvo::kest::dialogs::MissionGoalsDialogModel& m) {
                    m.setGoalScore(value);
                    return true;
                });
            },
            [] { return std::to_string(Mission_goals[0].score); }, number, number));
        ASSERT_NO_FATAL_FAILURE(through([&] { return ship_model([&](ShipModel& m) { m.setScore(value); }); },
            [&] { return std::to_string(Ships[hauler()].score); }, number, number));
        // The respawn settings are a network mission's; their spin boxes
        // take the count from 0, the delay from -1 to 999.
        const auto network = [&](const std::function<void(Specs&)>& edit) {
            return specs([&](Specs& m) {
                m.setMissionType(MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP);
                edit(m);
            });
        };
        if (value >= -1 && value <= 999) {
            ASSERT_NO_FATAL_FAILURE(through([&] { return network([&](Specs& m) { m.setMaxRespawnDelay(value); }); },
                [] { return std::to_string(The_mission.respawn_delay_limit); }, number, number));
        }
        // The delays' and the respawn count's spin boxes take no value below 0.
        if (value >= 0) {
            ASSERT_NO_FATAL_FAILURE(through([&] { return network([&](Specs& m) { m.setNumRespawns(value); }); },
                [] { return std::to_string(The_mission.max_respawns); }, number, number));
            ASSERT_NO_FATAL_FAILURE(
                through([&] { return ship_model([&](ShipModel& m) { m.setArrivalDelay(value); }); },
                    [&] { return std::to_string(Ships[hauler()].arrival_delay); }, number, number));
        }
    }
    const float floats[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f,
        12.345678f};
    for (const float value : floats) {
        SCOPED_TRACE(value);
        char shown[64];
        std::snprintf(shown, sizeof(shown), "%f", static_cast<double>(value));
        ASSERT_NO_FATAL_FAILURE(through([&] { return specs([&](Specs& m) { m.setHullRepairCeiling(value); }); },
            [] {
                char text[64];
                std::snprintf(
                    text, sizeof(text), "%f", static_cast<double>(The_mission.support_ships.hull_repair_ceiling));
                return std::string(text);
            },
            shown, shown));
    }
}

// Every dialog's OK, untouched, on the sample missions and on each fixture
// mission leaves the saved file as it was and tells of no change. What a
// dialog does to a value on purpose (a goal without a name becomes
// "<unnamed>", notes without a final line break get one) would show here;
// these missions hold no such value.
TEST_F(MissionSave, EveryDialogsUntouchedOkLeavesTheSavedFileAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(put("complete.mv2", complete_mission()));
    for (const char* name : {"fixture", "crlf", "sample", "duel", "relic", "complete"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load(name)) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        Editor_camera_pos = viewport->camera_pos;
        Editor_camera_orient = viewport->camera_orient;
        ASSERT_EQ(save("untouched-before.mv2"), 0);
        const std::string before = without_modified(read("untouched-before.mv2"));

        QSignalSpy changed(&editor, &mvo::kest::Editor::missionChanged);
        std::vector<std::string> told;
        const auto ok = [&](const char* dialog, mvo::kest::dialogs::AbstractDialogModel& model) {
            const int count = changed.count();
            EXPECT_TRUE(model.commit()) << dialog;
            if (changed.count() != count) {
                told.push_back(dialog);
            }
        };
        {
            mvo::kest::dialogs::MissionSpecDialogModel specs(nullptr, viewport);
            ok("mission specs", specs);
            mvo::kest::dialogs::AsteroidEditorDialogModel field(nullptr, viewport);
            field.updateWorkingCopy();
            ok("asteroid field", field);
            mvo::kest::dialogs::FictionViewerDialogModel fiction(nullptr, viewport);
            ok("fiction viewer", fiction);
            mvo::kest::dialogs::CustomWingNamesDialogModel wings(nullptr, viewport);
            ok("custom wing names", wings);
            mvo::kest::dialogs::ShieldSystemDialogModel shields(nullptr, viewport);
            ok("shield system", shields);
            mvo::kest::dialogs::WaypointEditorDialogModel waypoints(nullptr, viewport);
            ok("waypoint editor", waypoints);
            // The goals' formulas go through the dialog's tree, as the dialog
            // loads and stores them.
            mvo::kest::sexp_tree tree;
            tree.initializeEditor(&editor, nullptr);
            mvo::kest::dialogs::MissionGoalsDialogModel goals(nullptr, viewport);
            load_goals_through(goals, tree);
            ok("mission goals", goals);
        }
        // The ship dialogs work on the current ship.
        const int start = Player_start_shipnum;
        if (start >= 0 && Ships[start].objnum >= 0) {
            editor.selectCurrentObject(Ships[start].objnum);
            editor.setObjectMarked(Ships[start].objnum);
            mvo::kest::dialogs::ObjectOrientEditorDialogModel orient(nullptr, viewport);
            ok("orientation", orient);
            mvo::kest::dialogs::ShipEditorDialogModel ship(nullptr, viewport);
            ok("ship editor", ship);
            editor.clearAllMarks();
        }
        EXPECT_EQ(told, std::vector<std::string>{});
        EXPECT_TRUE(provider.boxes.empty()) << provider.boxes.front().message;

        ASSERT_EQ(save("untouched-after.mv2"), 0);
        EXPECT_EQ(without_modified(read("untouched-after.mv2")), before);
    }
}

// A report while the text is made may end the program (its Exit, after the
// question): the save stops there, and nothing of it is left in the folder.
// The exception mode ends the save at the report in the same way.
TEST_F(MissionSave, ASaveEndedByAReportLeavesNoFile)
{
    ASSERT_TRUE(load("fixture"));
    const std::string original = read("fixture.mv2");
    const int ship = ship_name_lookup("Alpha 1", true);
    ASSERT_GE(ship, 0);
    ai_goal& order = Ai_info[Ships[ship].ai_index].goals[0];
    order.goal_code = AI_GOAL_CHASE;
    order.target_name = "";

    // The test programs only log warnings; here the report reaches the
    // exception that stands for the box.
    const bool noninteractive = Cmdline_noninteractive;
    Cmdline_noninteractive = false;
    {
        kest::testing::ScopedExceptionMode exceptions;
        try {
            save("fixture.mv2");
            ADD_FAILURE() << "no report";
        } catch (const os::dialogs::WarningException& e) {
            EXPECT_STREQ(e.what(), "Ai goal has no target where one is required");
        }
    }
    Cmdline_noninteractive = noninteractive;
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(read("fixture.mv2"), original);
}


TEST_F(MissionSave, NewAndOpenStartFromACleanSlate)
{
    // The fixture with custom backgrounds, music and event flags besides its
    // comments and version markers.
    std::string marked = fixture_mission();
    const auto insert = [&marked](const std::string& after, const std::string& text) {
        const std::size_t at = marked.find(after);
        ASSERT_NE(at, std::string::npos) << after;
        marked.insert(at + after.size(), text);
    };
    ASSERT_NO_FATAL_FAILURE(insert("#Briefing\n$start_briefing\n",
                                   "$briefing_background_640: brieftop\n$briefing_background_1024: briefhigh\n"));
    marked.replace(marked.find("\n#Briefing\n"), 1,
        "\n#Command Briefing\n$Background 640: cmdtop\n$Background 1024: cmdhigh\n\n");
    ASSERT_NO_FATAL_FAILURE(
        insert(";;MVO 21.1;; +Interval: 2\n",
               "+Event Flags: ( \"interval & delay use msecs\" )\n+Event Log Flags: ( \"first repeat\" )\n"));
    ASSERT_NO_FATAL_FAILURE(
        insert("+Subsystem Repair Ceiling: 100.000000\n", "+All Teams Attack\n+Player Entry Delay: 5.000000\n"));
    ASSERT_NO_FATAL_FAILURE(replace_once(marked, "$Ambient light level: 0\n", "$Ambient light level: 1052688\n"));
    const std::string music = "$Event Music: None\n$Briefing Music: None\n";
    ASSERT_NE(marked.find(music), std::string::npos);
    marked.replace(marked.find(music), music.size(),
        "$Event Music: Thunder\n$Substitute Event Music: Drizzle\n$Briefing Music: Hush\n"
        "$Substitute Briefing Music: Murmur\n");
    ASSERT_NO_FATAL_FAILURE(put("marked.mv2", marked));

    // The plain fixture's own flags, read on a clean slate.
    ASSERT_TRUE(load("fixture"));
    const int plain_events = Num_mission_events;
    std::vector<int> plain_flags;
    for (int i = 0; i < plain_events; ++i) {
        plain_flags.push_back(Mission_events[i].event_flags);
        plain_flags.push_back(Mission_events[i].log_flags);
    }

    ASSERT_TRUE(load("marked"));
    ASSERT_EQ(Mission_events[0].event_flags & MEF_USE_MSECS, MEF_USE_MSECS);
    ASSERT_STREQ(Command_briefings[0].background[0], "cmdtop");
    ASSERT_EQ(All_teams_attack_mode, 1);
    ASSERT_EQ(The_mission.ambient_light_rgb, 0x101010);
    editor.createDefaultMission();
    ASSERT_EQ(save("new.mv2"), 0);
    const std::string text = read("new.mv2");
    for (const char* left : {"; a comment", "; on the name's line", "/* a block comment", "!* a bang comment",
             ";;MVO", "Future Token", "brieftop", "briefhigh", "cmdtop", "cmdhigh", "Thunder", "Drizzle", "Hush",
             "Murmur", "msecs", "first repeat", "after the end", "+All Teams Attack", "+Player Entry Delay",
             "$Ambient light level: 1052688"}) {
        EXPECT_FALSE(contains(text, left)) << left << "\n" << text;
    }
    EXPECT_TRUE(contains(text, "$Ambient light level: 7895160")) << text;

    // The mission opened next keeps its own flags.
    ASSERT_TRUE(load("marked"));
    ASSERT_TRUE(load("fixture"));
    ASSERT_EQ(Num_mission_events, plain_events);
    for (int i = 0; i < plain_events; ++i) {
        EXPECT_EQ(Mission_events[i].event_flags, plain_flags[2 * i]) << i;
        EXPECT_EQ(Mission_events[i].log_flags, plain_flags[2 * i + 1]) << i;
    }
}

TEST_F(MissionSave, TwoProcessesSavingIntoOneFolderAtOnceEachKeepTheirOwnFile)
{
    ASSERT_TRUE(load("fixture"));
    // A file of the name older saves used, as another editor may hold it.
    ASSERT_NO_FATAL_FAILURE(put("saving.xxx", "another editor's save"));

    // What each process saves: the fixture under a name of its own.
    const std::string targets[2] = {"first-process", "second-process"};
    std::string expected[2];
    for (int i = 0; i < 2; ++i) {
        std::snprintf(The_mission.name, sizeof(The_mission.name), "Process %d", i);
        ASSERT_EQ(save(targets[i] + "-expected.mv2"), 0);
        expected[i] = without_modified(read(targets[i] + "-expected.mv2"));
        path(targets[i] + ".mv2");
        path(targets[i] + ".bak");
    }

    // Both save over and over into the folder at the same time: they start
    // together when the parent writes to the pipe.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            std::snprintf(The_mission.name, sizeof(The_mission.name), "Process %d", i);
            char go = 0;
            if (::read(start[0], &go, 1) != 1) {
                ::_exit(100);
            }
            int failed = 0;
            for (int n = 0; n < 60; ++n) {
                failed += save(targets[i] + ".mv2") != 0 ? 1 : 0;
            }
            ::_exit(failed);
        }
    }
    ASSERT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "saves failed: " << WEXITSTATUS(status);
    }

    // Each file is its process's mission, whole, and reloads as such.
    EXPECT_EQ(read("saving.xxx"), "another editor's save");
    EXPECT_EQ(temporaries(), std::vector<std::string>{"saving.xxx"});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(without_modified(read(targets[i] + ".mv2")), expected[i]);
        ASSERT_TRUE(load(targets[i]));
        EXPECT_EQ(std::string(The_mission.name), "Process " + std::to_string(i));
    }
}

} // namespace

