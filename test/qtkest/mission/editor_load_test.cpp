// The Editor's first mission, loading and the load fix-ups.
#include "mission/Editor.h"

#include "mission/EditorViewport.h"
#include "mission/util.h"

#include "editor_test_support.h"

#include "kest_testing.h"
#include "rkwriter.h"

#include "ai/ai.h"
#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "globalincs/switches.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "mission/missionplayers.h"
#include "mission/missionshipstrings.h"
#include "mission/missionwings.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "object/waypoint.h"
#include "sexp/sexp_text.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"
#include "ship/ship_subsystems.h"
#include "species_defs/species_defs.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <sys/fsuid.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;

namespace {

// Counts the start objects in the world itself. The global Player_starts is kept separately, so
// comparing the two shows whether the counter has drifted.
int player_starts()
{
    int count = 0;
    // The used list is circular with a sentinel as its head, so the walk ends at END_OF_LIST and
    // not at a null pointer.
    for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
        count += ptr->type == OBJ_START ? 1 : 0;
    }
    return count;
}

// Gives each test an editor whose view sends its boxes to the provider. A load that should be
// quiet leaves provider.boxes empty, and a failed one is expected to leave one box there.
class EditorLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        // The editor lets go of its mission while the tables it refers to are still filled; the
        // world is reset after that.
        editor.clearMission();
        editor_test::reset_world();
    }

    Editor editor;
    EditorViewport* view = nullptr;
    editor_test::FakeDialogProvider provider;
};

TEST_F(EditorLoading, TheFirstMissionHoldsOnePlayerStart)
{
    editor.initialSetup();
    // The creation kinds carry on from the ship classes: with ten classes, numbered 0 to 9, a
    // waypoint is kind 10 and a jump node kind 11.
    EXPECT_EQ(editor.waypointCreationKind, static_cast<int>(Ship_info.size()));
    EXPECT_EQ(editor.jumpNodeCreationKind, static_cast<int>(Ship_info.size()) + 1);
    ASSERT_GE(editor.currentModelIndex, 0);
    EXPECT_EQ(player_starts(), 1);
    EXPECT_EQ(Player_starts, 1);
    // This global is a ship slot and not an object number, so the object is reached through
    // Ships[...].objnum.
    ASSERT_GE(Player_start_shipnum, 0);
    EXPECT_EQ(Objects[Ships[Player_start_shipnum].objnum].type, OBJ_START);

    // New names its own start ship, not the one of the mission before.
    editor.createDefaultMission();
    EXPECT_EQ(player_starts(), 1);
    EXPECT_EQ(Player_starts, 1);
    ASSERT_GE(Player_start_shipnum, 0);
    EXPECT_EQ(Objects[Ships[Player_start_shipnum].objnum].type, OBJ_START);
    editor.clearMission();
    EXPECT_EQ(Player_starts, 0);
    EXPECT_EQ(Player_start_shipnum, -1);

    // A second player start leaves the start ship as it is; a stale one is
    // replaced.
    const int first = editor.createPlayerStart();
    // createPlayerStart returns an object number, so the comparison with the start ship goes
    // through the object's instance.
    const int second = editor.createPlayerStart();
    EXPECT_EQ(Player_start_shipnum, Objects[first].instance);
    // Points the start ship at the last slot, which holds no start here, to act as the stale
    // value.
    Player_start_shipnum = MAX_SHIPS - 1;
    const int third = editor.createPlayerStart();
    EXPECT_EQ(Player_start_shipnum, Objects[third].instance);
    EXPECT_NE(second, third);
    EXPECT_EQ(Player_starts, 3);
}

TEST_F(EditorLoading, NewShipsTakeTheirSpeciesTeamShieldSettingsAndUniqueNames)
{
    editor.clearMission();
    const int wedge = ship_info_lookup("Fixture Wedge");
    ASSERT_GE(wedge, 0);
    // The shield setting is read when a ship is made. It is put back right after, so the first
    // ship has no shields and the second, of the same class, has them.
    editor.Shield_sys_types[wedge] = 1;
    const int objnum = editor.createShip(&vmd_identity_matrix, &vmd_zero_vector, wedge);
    editor.Shield_sys_types[wedge] = 0;
    ASSERT_GE(objnum, 0);
    // New objects are committed before the checks look at them.
    obj_commit_created_objects();
    const ship& shipp = Ships[Objects[objnum].instance];
    EXPECT_EQ(shipp.team, Species_info[Ship_info[wedge].species].default_iff);
    EXPECT_TRUE(Objects[objnum].flags[Object::Object_Flags::No_shields]);
    EXPECT_EQ(Objects[objnum].phys_info.speed, 33.0f);

    const int other = editor.createShip(&vmd_identity_matrix, &vmd_zero_vector, wedge);
    ASSERT_GE(other, 0);
    obj_commit_created_objects();
    EXPECT_FALSE(Objects[other].flags[Object::Object_Flags::No_shields]);
    const int shipnum = Objects[other].instance;
    // Copies the first ship's name over the second's to force a duplicate. The ship that is passed
    // in gets the new name, and the first keeps its own.
    std::strcpy(Ships[shipnum].ship_name, shipp.ship_name);
    EXPECT_TRUE(editor.hasDuplicateShipName(shipnum));
    editor.fixDuplicateShipName(shipnum);
    EXPECT_STREQ(Ships[shipnum].ship_name, "U.R.A. Moron 1");
    EXPECT_FALSE(editor.hasDuplicateShipName(shipnum));
}

TEST_F(EditorLoading, AMissingFileIsReportedAndLeavesAnEmptyMission)
{
    editor.initialSetup();
    editor_test::SignalLog log(editor);
    EXPECT_FALSE(editor.loadMission("nosuch.mv2"));
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(provider.boxes[0].title, "Load Error");
    EXPECT_EQ(provider.boxes[0].message, "Unable to load the file \"nosuch.mv2\".\nThe file does not exist.");
    // A failed load still ends in a usable mission with one player start, not in an empty world.
    EXPECT_GE(Player_start_shipnum, 0);
    EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Ok]);
    EXPECT_FALSE(provider.boxes[0].buttons[MessageButton::Cancel]);
    EXPECT_EQ(player_starts(), 1);
    for (const auto& line : log.lines) {
        // rfind with position 0 tests for a prefix. If a loaded signal comes at all, it must carry
        // no file name, since no file was loaded.
        if (line.rfind("loaded:", 0) == 0) {
            EXPECT_EQ(line, "loaded:");
        }
    }
}

// A file that cannot be opened says why on the box's second line, named by
// the path the designer picked (a recent file since deleted) or by its name
// in the missions folder: it does not exist, is a folder, or may not be read.
TEST_F(EditorLoading, AFileThatCannotBeOpenedSaysWhy)
{
    editor.initialSetup();
    const std::string folder = editor_test::sample_game_path() + "/data/missions/";
    ASSERT_TRUE(std::filesystem::create_directory(folder + "folder.mv2"));
    ASSERT_TRUE(kest::testing::write_file(folder + "locked.mv2", "#Mission Info\n"));
    // With all permissions removed the file is still listed in its folder but cannot be opened,
    // which sets this case apart from a missing file.
    std::filesystem::permissions(folder + "locked.mv2", std::filesystem::perms::none);
    // Files written by a test are found by their bare name once the index has been built again.
    cfile_build_index();
    // Root reads every file; with the file-system user of nobody this thread
    // is refused as a user is.
    const int fileSystemUser = setfsuid(65534);

    // The reason is put together from the system's own text for EACCES, so the check does not
    // depend on the wording of the C library.
    const std::string locked = "The file cannot be read: " + std::string(std::strerror(EACCES)) + ".";
    // For a missing file or a folder the box repeats the name as given. The locked file was found
    // in the index, so its full path is shown even when the bare name was asked for.
    const struct {
        std::string given;
        std::string shown; // the name the first line gives
        std::string reason;
    } cases[] = {
        {"nosuch.mv2", "nosuch.mv2", "The file does not exist."},
        {folder + "gone.mv2", folder + "gone.mv2", "The file does not exist."},
        {"folder.mv2", "folder.mv2", "It is a folder, not a file."},
        {folder + "folder.mv2", folder + "folder.mv2", "It is a folder, not a file."},
        {"locked.mv2", folder + "locked.mv2", locked},
        {folder + "locked.mv2", folder + "locked.mv2", locked},
    };
    for (const auto& c : cases) {
        provider.boxes.clear();
        EXPECT_FALSE(editor.loadMission(c.given)) << c.given;
        ASSERT_EQ(provider.boxes.size(), 1u) << c.given;
        EXPECT_EQ(provider.boxes[0].title, "Load Error");
        EXPECT_EQ(provider.boxes[0].message, "Unable to load the file \"" + c.shown + "\".\n" + c.reason);
        EXPECT_EQ(player_starts(), 1) << c.given;
    }

    // Puts back the file-system user that the first call returned. This comes before the clean-up,
    // because removing the entries needs write access to the folder.
    setfsuid(fileSystemUser);
    std::filesystem::remove(folder + "folder.mv2");
    std::filesystem::remove(folder + "locked.mv2");
    // Built again so that later lookups do not find entries for the files just removed.
    cfile_build_index();
}

// A file that opens but does not load says why on the box's second line:
// the reader's report for a broken value or a formula nested too deep (naming
// the line), the loader's for more ships than
// the mission can hold, and that the file is empty. The empty mission
// follows, as for a missing file.
TEST_F(EditorLoading, AFileThatDoesNotLoadSaysWhyOnASecondLine)
{
    editor.initialSetup();
    // Read from the test data itself; the altered copies are written to the game folder further
    // down.
    const std::string sample =
        kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/sample.mv2");
    const std::string cargoStart = "$Name: Cargo 1\n";
    const std::size_t cargoAt = sample.find(cargoStart);
    ASSERT_NE(cargoAt, std::string::npos);
    const std::size_t cargoEnd = sample.find("\n\n", cargoAt);
    // Cuts out the body of the Cargo 1 entry, without its name line and with the blank line that
    // ends it. If the entry starts at 100 and the blank line is found at 300, the body starts at
    // 115, as the name line has 15 characters, and is 302 - 115 = 187 long.
    const std::string cargo = sample.substr(cargoAt + cargoStart.size(), cargoEnd + 2 - cargoAt - cargoStart.size());

    // A location whose last value is no number.
    std::string broken = sample;
    const std::string location = "$Location: 40.000000, 0.000000, 0.000000\n";
    const std::size_t locationAt = broken.find(location);
    ASSERT_NE(locationAt, std::string::npos);
    // The third number is dropped and its comma kept, so the reader still looks for a value.
    broken.replace(locationAt, location.size(), "$Location: 40.000000, 0.000000, \n");
    const int brokenLine = static_cast<int>(std::count(broken.begin(), broken.begin() + locationAt, '\n')) + 2;

    // A first arrival cue nested 200,000 levels deep.
    std::string deep = sample;
    const std::string cue = "$Arrival Cue: ( true )";
    const std::size_t cueAt = deep.find(cue);
    ASSERT_NE(cueAt, std::string::npos);
    deep.replace(cueAt, cue.size(),
        "$Arrival Cue: " + std::string(200000, '(') + " true " + std::string(200000, ')'));
    // Plus one only, since the opening brackets stand on the same line as the cue.
    const int deepLine = static_cast<int>(std::count(deep.begin(), deep.begin() + cueAt, '\n')) + 1;

    // More ships than the ship table holds.
    std::string crowded = sample;
    std::string bulk;
    // Ten more than the table holds, so the table overflows whatever else the mission brings. Each
    // copy has its own number, which keeps duplicate names out of the test.
    for (int i = 0; i < MAX_SHIPS + 10; ++i) {
        bulk += "$Name: Bulk " + std::to_string(i) + "\n" + cargo;
    }
    // Goes in right before the Cargo 1 entry, so no existing entry is split.
    crowded.insert(cargoAt, bulk);

    // The middle of a reason can vary, such as the text found or the number of the ship that no
    // longer fitted. Hence only its start and its end are given.
    struct Case {
        const char* file;
        std::string text;
        std::string reasonStart; // the second line starts so
        std::string reasonEnd;   // and ends so
    };
    const Case cases[] = {
        {"broken.mv2", broken, "broken.mv2(line " + std::to_string(brokenLine) + "): Error: Expecting float, found [",
            "]."},
        {"deep.mv2", deep,
            "deep.mv2(line " + std::to_string(deepLine) + "): Error: A formula nests more than " +
                std::to_string(SEXP_MAX_DEPTH) + " levels of lists.",
            ""},
        {"crowded.mv2", crowded, "Ship \"Bulk ", "\" could not be created; the mission cannot be loaded."},
        {"empty.mv2", "", "File is empty!", ""},
    };
    const std::string folder = editor_test::sample_game_path() + "/data/missions/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(kest::testing::write_file(folder + c.file, c.text));
        cfile_build_index();
        provider.boxes.clear();

        // Parse errors stop the read, as they do in the program (the tests
        // read their tables with them only logged).
        const bool noParseErrors = Cmdline_noparseerrors;
        Cmdline_noparseerrors = false;
        EXPECT_FALSE(editor.loadMission(c.file));
        // Restored straight after the load, so the stricter setting covers this one call and not
        // the later tests.
        Cmdline_noparseerrors = noParseErrors;
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
        EXPECT_EQ(provider.boxes[0].title, "Load Error");
        const std::string& message = provider.boxes[0].message;
        // The first line names the file by the full path it was found under.
        const std::string first = std::string("Unable to load the file \"") + folder + c.file + "\".\n";
        ASSERT_EQ(message.rfind(first, 0), 0u) << message;
        const std::string reason = message.substr(first.size());
        // The reason must fit on the box's second line, so a line break within it is an error.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
        // The length check keeps the start and the end from being matched by the same characters.
        EXPECT_GE(reason.size(), c.reasonStart.size() + c.reasonEnd.size()) << reason;
        // Compares the tail of the reason with the expected end. The minimum keeps the subtraction
        // from wrapping below zero when the reason is shorter than that end. With an empty end the
        // position is the full length, and empty equals empty.
        EXPECT_EQ(reason.compare(reason.size() - std::min(reason.size(), c.reasonEnd.size()), std::string::npos,
                      c.reasonEnd),
            0)
            << reason;
        EXPECT_EQ(player_starts(), 1);
        // Courier is a ship of the sample that the broken texts were made from. Finding it would
        // mean that part of a failed load had stayed behind.
        EXPECT_EQ(ship_name_lookup("Courier", true), -1);

        std::remove((folder + c.file).c_str());
    }
    cfile_build_index();

    // A file that loads leaves no reason behind for the next failure.
    EXPECT_TRUE(editor.loadMission("sample.mv2"));
    EXPECT_EQ(Mission_parse_failure, "");
}

TEST_F(EditorLoading, TheSampleMissionsLoadWithoutABox)
{
    editor.initialSetup();
    for (const char* name : {"sample.mv2", "duel.mv2", "relic.mv2"}) {
        editor_test::SignalLog log(editor);
        EXPECT_TRUE(editor.loadMission(name)) << name;
        // An assertion and not an expectation, because back() on an empty list is undefined.
        ASSERT_FALSE(log.lines.empty());
        // The file found replaces the name given.
        const std::string& loaded = log.lines.back();
        EXPECT_NE(loaded.find(name), std::string::npos) << loaded;
        // Anything longer than the prefix and the name together must include a folder: for
        // sample.mv2 that is more than 7 + 10 = 17 characters.
        EXPECT_GT(loaded.size(), std::string("loaded:").size() + std::strlen(name)) << loaded;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(provider.boxes.empty()) << provider.boxes.front().message;

    // Every view takes the viewer position the mission stored.
    EXPECT_TRUE(editor.loadMission("sample.mv2"));
    // The view was created before the load and still has to receive the stored position.
    EXPECT_EQ(view->camera_pos.y, 50.0f);
    EXPECT_EQ(view->camera_pos.z, -200.0f);
}

// Opening a mission drops the jump nodes of the one before: the same file
// twice holds its one node once, and a file without nodes holds none.
TEST_F(EditorLoading, OpeningAMissionDropsTheJumpNodesOfTheLastOne)
{
    editor.initialSetup();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(editor.loadMission("sample.mv2"));
        ASSERT_EQ(Jump_nodes.size(), 1u) << "round " << round;
        EXPECT_STREQ(Jump_nodes.front().get_name(), "Gateway");
        EXPECT_EQ(Jump_nodes.front().get_obj()->type, OBJ_JUMP_NODE);
    }
    // This mission has no nodes of its own, so one that is left over would show.
    ASSERT_TRUE(editor.loadMission("duel.mv2"));
    EXPECT_TRUE(Jump_nodes.empty());
    EXPECT_TRUE(provider.boxes.empty()) << provider.boxes.front().message;
}

// Every ship of a sample mission is made at load: wing slots name their
// ships, docked pairs are docked, anchors name ships (special anchors stay),
// waypoints have objects, the start ship is a player start and the editor
// keeps the raw percentages.
TEST_F(EditorLoading, TheSampleMissionsMakeEveryShip)
{
    editor.initialSetup();
    for (const char* name : {"sample.mv2", "duel.mv2", "relic.mv2"}) {
        SCOPED_TRACE(name);
        // The counter is global and may already be above zero, so it is the difference that is
        // checked. The captured log is printed if a warning did appear.
        const int warnings = warning_count;
        kest::testing::LogCapture log;
        ASSERT_TRUE(editor.loadMission(name));
        EXPECT_EQ(warning_count, warnings) << log.text();
        int anchored = 0;
        for (const parse_object& p : Parse_object_list) {
            // The parsed entries stay in the list after the load, each with a pointer to the
            // object made from it, which lets the loop compare the file's values with the live
            // ship.
            ASSERT_NE(p.ship_object, nullptr) << p.name;
            const int shipnum = p.ship_object->instance;
            const ship& s = Ships[shipnum];
            EXPECT_STREQ(s.ship_name, p.name);
            if (p.wingnum >= 0) {
                // ship_index holds ship slots and not object numbers, in the order of the members'
                // places in the wing.
                EXPECT_EQ(Wings[p.wingnum].ship_index[p.pos_in_wing], shipnum) << p.name;
            }
            // In the parsed entry an ordinary anchor is an index into Anchor_names, while in the
            // ship it has become a ship slot. The two numbers may differ, so the names are
            // compared.
            if (p.arrival_anchor >= 0 && !(p.arrival_anchor & SPECIAL_ARRIVAL_ANCHOR_FLAG)) {
                ASSERT_GE(s.arrival_anchor, 0) << p.name;
                EXPECT_STREQ(Ships[s.arrival_anchor].ship_name, Anchor_names[p.arrival_anchor]);
                ++anchored;
            } else {
                // Special anchors, and negative values for none, are carried over without
                // translation.
                EXPECT_EQ(s.arrival_anchor, p.arrival_anchor) << p.name;
            }
            // Speed and hull keep the percentages of the file instead of real speeds and hit
            // points. Scaling them here would alter what the editor reads back from the ship.
            EXPECT_FLOAT_EQ(p.ship_object->phys_info.speed, static_cast<float>(p.initial_velocity)) << p.name;
            EXPECT_FLOAT_EQ(p.ship_object->hull_strength, static_cast<float>(p.initial_hull)) << p.name;
        }
        for (int i = 0; i < Total_initially_docked; ++i) {
            const int docker = ship_name_lookup(Initially_docked[i].docker, true);
            const int dockee = ship_name_lookup(Initially_docked[i].dockee, true);
            ASSERT_GE(docker, 0);
            ASSERT_GE(dockee, 0);
            // Asks for a direct link between the two, so being joined through a third ship would
            // not do.
            EXPECT_TRUE(dock_check_find_direct_docked_object(&Objects[Ships[docker].objnum],
                &Objects[Ships[dockee].objnum]));
        }
        for (waypoint_list& list : Mission_waypoint_lists) {
            for (waypoint& point : list.get_waypoints()) {
                ASSERT_GE(point.get_objnum(), 0) << list.get_name();
                EXPECT_EQ(Objects[point.get_objnum()].type, OBJ_WAYPOINT);
            }
        }
        ASSERT_GE(Player_start_shipnum, 0);
        const object& start = Objects[Ships[Player_start_shipnum].objnum];
        EXPECT_EQ(start.type, OBJ_START);
        EXPECT_TRUE(start.flags[Object::Object_Flags::Player_ship]);

        if (std::strcmp(name, "sample.mv2") == 0) {
            EXPECT_EQ(Total_initially_docked, 1);
            // Shows that the ordinary anchor branch above really ran; without this count it could
            // be skipped unnoticed.
            EXPECT_EQ(anchored, 1);
            // "Near Ship" of the courier; "<any friendly player>" stays a special anchor.
            EXPECT_EQ(Ships[ship_name_lookup("Raider")].arrival_anchor, ship_name_lookup("Courier"));
            EXPECT_EQ(Ships[ship_name_lookup("Relief 1")].arrival_anchor, anchor_from_name("<any friendly player>"));
            // The editor keeps the file's subsystem damage percentage.
            const ship_subsys* radar = ship_subsystem_by_name(&Ships[ship_name_lookup("Alpha 1", true)], "radar");
            ASSERT_NE(radar, nullptr);
            EXPECT_FLOAT_EQ(radar->current_hits, 25.0f);
        }
    }
    EXPECT_TRUE(provider.boxes.empty()) << provider.boxes.front().message;
}

TEST_F(EditorLoading, AFilePickedOutsideTheDataFoldersLoadsByItsFullPath)
{
    editor.initialSetup();
    kest::testing::TempDir outside;
    // Made absolute because the same text is compared with the signal at the end.
    const std::string path = std::filesystem::absolute(outside.file("picked.mv2")).string();
    std::filesystem::copy_file(editor_test::sample_game_path() + "/data/missions/duel.mv2", path);

    editor_test::SignalLog log(editor);
    EXPECT_TRUE(editor.loadMission(path));
    EXPECT_TRUE(provider.boxes.empty()) << provider.boxes.front().message;
    ASSERT_FALSE(log.lines.empty());
    // A file outside the data folders is reported by the path it was picked with.
    EXPECT_EQ(log.lines.back(), "loaded:" + path);

    // A data name still may not leave the data folders.
    EXPECT_FALSE(editor.loadMission("../" + std::filesystem::path(path).filename().string()));
}

TEST_F(EditorLoading, AMissionInAnArchiveLoadsUnderTheGivenName)
{
    editor.initialSetup();
    const std::string archive = editor_test::sample_game_path() + "/packed.rk";
    const std::string text =
        kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/relic.mv2");
    // The entry is stored with backslashes between its folders, yet it is found by its bare name.
    ASSERT_TRUE(rkwriter::write_archive(archive, {{"data\\missions\\packed.mv2", text, 0}}, nullptr));
    cfile_build_index();

    editor_test::SignalLog log(editor);
    EXPECT_TRUE(editor.loadMission("packed.mv2"));
    // A file inside an archive has no path of its own on disk, so the given name stays, whereas a
    // loose file is reported by its full path.
    EXPECT_EQ(log.lines.back(), "loaded:packed.mv2");
    EXPECT_TRUE(provider.boxes.empty());

    std::remove(archive.c_str());
    // Without this the index would go on listing the entry of an archive that is gone.
    cfile_build_index();
}

TEST_F(EditorLoading, UnknownClassesAreReportedOnce)
{
    editor.initialSetup();
    std::string text = kest::testing::read_file(kest::testing::sample_data_dir() + "/data/missions/relic.mv2");
    const std::string known = "\t\"Fixture Wedge\"\t4";
    // Asserted first, because replacing at npos would throw.
    ASSERT_NE(text.find(known), std::string::npos);
    text.replace(text.find(known), known.size(), "\t\"No Such Wedge\"\t4");
    const std::string path = editor_test::sample_game_path() + "/data/missions/unknown.mv2";
    ASSERT_TRUE(kest::testing::write_file(path, text));
    cfile_build_index();

    // An unknown class is a warning and not a failure: the mission still loads, and one box covers
    // the whole file.
    EXPECT_TRUE(editor.loadMission("unknown.mv2"));
    ASSERT_EQ(provider.boxes.size(), 1u);
    EXPECT_EQ(provider.boxes[0].type, DialogType::Warning);
    EXPECT_EQ(provider.boxes[0].title, "Unknown Ship classes");
    EXPECT_EQ(provider.boxes[0].message,
        "Kest encountered unknown ship/weapon classes when parsing the mission file. This may be due to mission "
        "disk data you do not have.");

    std::remove(path.c_str());
    cfile_build_index();
}

TEST(WingMemberNames, NumbersGoBeforeTheHash)
{
    struct Case {
        const char* wing;
        int position;
        const char* name;
    };
    // The number goes in front of the hash when there is text on both sides of it. A hash at the
    // very start or end does not split the name, so the number is simply added at the end.
    const Case cases[] = {
        {"Alpha", 1, "Alpha 1"},
        {"Alpha#Red", 1, "Alpha 1#Red"},
        {"Alpha#Red", 2, "Alpha 2#Red"},
        {"#Alpha", 1, "#Alpha 1"},
        {"Alpha#", 1, "Alpha# 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mvo::kest::wing_member_name(c.wing, c.position), c.name);
    }
}

// A wing of two ships in slot 0, each on the editor's wing table.
class LoadFixups : public EditorLoading {
protected:
    // Links the two ships to the wing from all sides: the wing lists ship slots, the ship names
    // its wing, and the editor's own table lists object numbers. A member with one of these left
    // out would be known to some steps and not to others.
    void SetUp() override
    {
        EditorLoading::SetUp();
        // Starts from an empty mission, so the two ships made here are its only ones.
        editor.clearMission();
        Num_wings = 1;
        for (int k = 0; k < 2; ++k) {
            objects[k] = editor_test::make_ship(k == 0 ? "first" : "second");
            const int shipnum = Objects[objects[k]].instance;
            Wings[0].ship_index[k] = shipnum;
            Ships[shipnum].wingnum = 0;
            editor.Wing_objects[0][k] = objects[k];
        }
        Wings[0].wave_count = 2;
    }
    void TearDown() override
    {
        // The wing table is global and outlives the fixture, so the slot goes back to its default
        // state.
        Wings[0] = wing();
        Num_wings = 0;
        EditorLoading::TearDown();
    }

    // Looks the name up on each call, so it gives the new name after a renaming. The argument is
    // the member's place, 0 or 1.
    const char* name_of(int k) const { return Ships[Objects[objects[k]].instance].ship_name; }

    int objects[2] = {-1, -1};
};

TEST_F(LoadFixups, MembersTakeTheirWingsNamesWithTheirReferences)
{
    std::strcpy(Wings[0].name, "Alpha#Red");
    // An order of another ship that names a member follows the new name.
    const int other = editor_test::make_ship("escort");
    ai_info& aip = Ai_info[0];
    aip = ai_info();
    aip.shipnum = Objects[other].instance;
    aip.goals[0].goal_code = 0x400;
    // Upper case on purpose, while the ship is called "second": references are matched without
    // regard to case.
    aip.goals[0].target_name = "SECOND";

    // So do a texture replacement of the member and another wing's order.
    parse_texture_replace replacement;
    std::strcpy(replacement.ship_name, "Second");
    Editor_texture_replacements.push_back(replacement);
    // Gives the second wing a ship count, so that it is in use and its orders are looked at.
    Wings[1].wave_count = 1;
    Wings[1].ai_goals[0].goal_code = 0x2;
    Wings[1].ai_goals[0].target_name = "second";

    editor.nameWingMembers();
    EXPECT_STREQ(name_of(0), "Alpha 1#Red");
    EXPECT_STREQ(name_of(1), "Alpha 2#Red");
    EXPECT_STREQ(aip.goals[0].target_name, "Alpha 2#Red");
    EXPECT_STREQ(Editor_texture_replacements.back().ship_name, "Alpha 2#Red");
    EXPECT_STREQ(Wings[1].ai_goals[0].target_name, "Alpha 2#Red");
    // Both are global tables, so what the test added is taken out again.
    Wings[1] = wing();
    Editor_texture_replacements.clear();

    // Deleting drops the order.
    mvo::kest::ai_update_goal_references(1, "Alpha 2#Red", "<Alpha 2#Red>");
    // A new name in angle brackets marks a deleted ship: the goal is cleared and not pointed at
    // the bracketed name.
    EXPECT_EQ(aip.goals[0].goal_code, AI_GOAL_NONE);
    aip = ai_info();
}

TEST_F(LoadFixups, AMemberNameTooLongForARecordKeepsTheShipsName)
{
    // With " 1" added the member name would come to 32 characters. It is refused rather than cut
    // short, since cut names could become equal.
    const std::string long_name(30, 'W');
    std::strcpy(Wings[0].name, long_name.c_str());
    const int warnings = warning_count;
    editor.nameWingMembers();
    EXPECT_STREQ(name_of(0), "first");
    EXPECT_STREQ(name_of(1), "second");
    // One warning for each of the two members.
    EXPECT_EQ(warning_count, warnings + 2);
}

TEST_F(LoadFixups, ShipsKeepTheirAlternateNamesAndCallsignsAsText)
{
    // Emptied first, so that the entries added next get index 0 in their tables.
    Alt_type_count = 0;
    Callsign_count = 0;
    mission_alt_type_add("Freighter");
    mission_callsign_add("Ace");
    ship& first = Ships[Objects[objects[0]].instance];
    ship& second = Ships[Objects[objects[1]].instance];
    first.alt_class_name_index = 0;
    first.callsign_index = 0;
    // Both indices lie past the end of tables that hold one entry each. They must give empty text
    // and a warning, not a read outside the table.
    second.alt_class_name_index = 5;
    second.callsign_index = 7;

    const int warnings = warning_count;
    editor.takeShipNameIndices();
    EXPECT_STREQ(Ship_editor_strings.alt_class_name[Objects[objects[0]].instance], "Freighter");
    EXPECT_STREQ(Ship_editor_strings.callsign[Objects[objects[0]].instance], "Ace");
    EXPECT_STREQ(Ship_editor_strings.alt_class_name[Objects[objects[1]].instance], "");
    // The index is cleared whether it was valid, as here, or not, as for the second ship below;
    // from then on the text is what counts.
    EXPECT_EQ(first.alt_class_name_index, -1);
    EXPECT_EQ(second.callsign_index, -1);
    // Two warnings, one for the alternate name and one for the callsign of the second ship.
    EXPECT_EQ(warning_count, warnings + 2);

    // Once per run.
    second.alt_class_name_index = 5;
    // The bad index is back, but the second call must not report it again.
    editor.takeShipNameIndices();
    EXPECT_EQ(warning_count, warnings + 2);

    // The clear frees the objects: the ship's slot is taken first.
    const int first_ship = Objects[objects[0]].instance;
    editor.clearMission();
    EXPECT_STREQ(Ship_editor_strings.callsign[first_ship], "");
}

TEST_F(LoadFixups, StartingWingWeaponsJoinTheLoadout)
{
    const int laser = weapon_info_lookup("Pulse Laser");
    const int missile = weapon_info_lookup("Viper");
    ASSERT_GE(laser, 0);
    ASSERT_GE(missile, 0);
    const float cargo_size = Weapon_info[missile].cargo_size;
    // Sets up round numbers: a full bank with a capacity of 40 holds 40 / 2 = 20 missiles, and the
    // two ships carry 40 between them.
    Weapon_info[missile].cargo_size = 2.0f;
    for (int k = 0; k < 2; ++k) {
        ship_weapon_state& weapons = Ships[Objects[objects[k]].instance].weapons;
        weapons.num_primary_banks = 1;
        weapons.primary_bank_weapons[0] = laser;
        weapons.num_secondary_banks = 1;
        weapons.secondary_bank_weapons[0] = missile;
        // The ammunition is a percentage, so 100 means a full bank and not a hundred missiles.
        weapons.secondary_bank_ammo[0] = 100;
        weapons.secondary_bank_capacity[0] = 40;
    }
    // The starting wings are global, so they are saved here and put back at the end, as is the
    // missile's size.
    int starting[MAX_STARTING_WING_SLOTS];
    std::copy(std::begin(Starting_wings), std::end(Starting_wings), starting);
    Starting_wings[0] = 0;
    // A value of -1 leaves a place without a wing, so only the wing in slot 0 is counted.
    Starting_wings[1] = Starting_wings[2] = -1;

    // The laser's amount is a variable: it is not lowered, and the lasers
    // count as in the loadout.
    team_loadout& loadout = Team_loadouts[0];
    loadout.weapon_choice_count = 1;
    loadout.weapon_pool[0] = laser;
    loadout.weapon_available[0] = 10;
    std::strcpy(loadout.weapon_available_variables[0], "lasers");
    Num_teams = 1;

    const int warnings = warning_count;
    editor.fixTeamLoadouts();
    EXPECT_EQ(loadout.weapon_available[0], 10);
    // The entry with the variable stays, and the wing's weapons are added behind it: 2 lasers, one
    // for each ship, and 40 missiles.
    ASSERT_EQ(loadout.weapon_choice_count, 3);
    EXPECT_EQ(loadout.weapon_pool[1], laser);
    EXPECT_EQ(loadout.weapon_available[1], 2);
    EXPECT_EQ(loadout.weapon_pool[2], missile);
    EXPECT_EQ(loadout.weapon_available[2], 40);
    EXPECT_EQ(loadout.weapon_available_variables[2][0], '\0');
    // One warning for each entry that had to be added.
    EXPECT_EQ(warning_count, warnings + 2);

    // A plain entry is lowered by what the wings carry.
    loadout.weapon_choice_count = 1;
    loadout.weapon_available_variables[0][0] = '\0';
    loadout.weapon_pool[0] = missile;
    loadout.weapon_available[0] = 100;
    editor.fixTeamLoadouts();
    // 100 missiles less the 40 that the two ships carry.
    EXPECT_EQ(loadout.weapon_available[0], 60);

    std::copy(std::begin(starting), std::end(starting), Starting_wings);
    Weapon_info[missile].cargo_size = cargo_size;
}

} // namespace
