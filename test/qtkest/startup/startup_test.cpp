// Start-up and shut-down of the engine for the editor. The program is its own
// child: "--child <case> [switches]" starts the engine once on a copy of the
// sample data and prints what the listener saw; the tests read that output.
#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/management.h"

#include "kest_testing.h"
#include "test_machine.h"

#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "hud/hudsquadmsg.h"
#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "libs/jansson/json.h"
#include "scripting/ade.h"
#include "scripting/scripting.h"
#include "ship/ship_instance.h"

#include "imagewriters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using mvo::kest::SubSystem;

namespace {

namespace fs = std::filesystem;

// ---- The child ----

// What must not have happened yet when a stage is announced.
std::string early_work(SubSystem stage)
{
    // Each case tests a trace that the stage's own work would leave behind, so a non-empty answer
    // means that the work ran before the announcement. Stages without a case here are not checked
    // and count as on time.
    switch (stage) {
    case SubSystem::Timer:
        return Timer_inited ? "timer" : "";
    case SubSystem::FileSystem:
        return cfile_num_roots() > 0 ? "files" : "";
    case SubSystem::Graphics:
        return gr_inited ? "graphics" : "";
    case SubSystem::Fonts:
        return font::fonts_initialised() ? "fonts" : "";
    case SubSystem::HudCommOrders:
        return Comm_orders[NUM_COMM_ORDER_ITEMS - 1].item != 0 ? "orders" : "";
    case SubSystem::Teams:
        return Num_iffs > 0 ? "teams" : "";
    case SubSystem::CommandBriefing:
        return Waypoints_box_selectable ? "waypoints" : "";
    case SubSystem::Ai:
        return !Ai_class_names.empty() ? "ai classes" : "";
    case SubSystem::AiProfiles:
        // One profile on its own is not reported; only a second one counts as early reading of the
        // tables.
        return Ai_profile_count > 1 ? "ai profiles" : "";
    default:
        return "";
    }
}

// A game folder with the sample data and a cube map, below the working folder
// and named after the case, as the cases may run at the same time.
std::string make_game_folder(const std::string& which, bool scripting)
{
    const fs::path game = fs::current_path() / ("game-" + which);
    // Leftovers of an earlier run must go. A scripting.html still lying here, for example, would
    // break the scripting test's check that no documentation was written.
    fs::remove_all(game);
    fs::create_directories(game / "data");
    fs::copy(fs::path(kest::testing::sample_data_dir()) / "data", game / "data",
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const auto cube = imagewriters::dds_uncompressed(4, 4, 32, 1, true);
    // The payload is six faces of 4 x 4 pixels at four bytes each, 384 bytes. The map goes into
    // the folder of every case, whether or not the case loads it.
    kest::testing::write_file((game / "data" / "maps" / "cubemap.dds").string(),
        imagewriters::dds_encode(cube, imagewriters::dds_payload(6 * 4 * 4 * 4)));
    if (which == "noflyby") {
        // The sample sound table without its flyby section.
        const std::string table = (game / "data" / "tables" / "sounds.tbl").string();
        std::string text = kest::testing::read_file(table);
        // The section is cut from its start marker up to and including its end marker. The sample
        // table must hold both in this order; without the start marker, erase throws
        // std::out_of_range.
        const auto start = text.find("#Flyby Sounds Start");
        const auto end = text.find("#Flyby Sounds End");
        text.erase(start, end + std::strlen("#Flyby Sounds End") - start);
        kest::testing::write_file(table, text);
    }
    if (scripting) {
        kest::testing::write_file((game / "data" / "tables" / "game_settings.tbl").string(),
            "#KEST SETTINGS\n$Enable scripting in KEST: YES\n#END\n");
        // Both scripts append a letter to the same Lua global, the hook G and the plain file L, so
        // its final text shows which ran and in what order. The "or ''" lets whichever comes first
        // start from nil.
        kest::testing::write_file((game / "data" / "tables" / "scripting.tbl").string(),
            "#Global Hooks\n$GameInit: [ order = (order or '') .. 'G' ]\n#End\n");
        kest::testing::write_file(
            (game / "data" / "tables" / "a-sct.lua").string(), "order = (order or '') .. 'L'\n");
    }

    const fs::path home = fs::current_path() / ("home-" + which);
    fs::remove_all(home);
    fs::create_directories(home / "config");
    // Set before the application object and the engine exist, so that what they look up through
    // these variables lands in the case's own empty folder.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    return game.string();
}

// Starts the engine once and prints one "KEY value" line per answer for ChildRun::line to pick up.
// It leaves through std::_Exit with status 0 whatever initialize returned, so only the printed
// lines tell success from failure. If the process ends inside initialize, none of these lines
// appear.
int run_child(const std::string& which, int argc, char** argv)
{
    const bool scripting = which == "scripting" || which == "scriptdoc";
    std::string root = make_game_folder(which, scripting);
    if (which == "nofiles") {
        // A program directly in the file system's root folder cannot start
        // its file system.
        root = "";
    }

    // The vector holds bare pointers into the strings below and into the caller's argv, so program
    // and stdout_log must stay alive and unchanged while the engine may read them.
    std::vector<char*> args;
    std::string program = "qtkest";
    args.push_back(program.data());
    std::string stdout_log = "-stdout_log";
    args.push_back(stdout_log.data());
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    // The closing null pointer follows the argv convention and is not counted, hence size() - 1
    // below. Without extra switches the vector has three entries and the engine is told two.
    args.push_back(nullptr);

    // Qt gets an argument list of its own with just the program name, so it never sees the
    // engine's switches. QApplication keeps a reference to the count and the array, which
    // therefore must outlive it.
    int app_argc = 1;
    char* app_argv[] = {program.data(), nullptr};
    QApplication qt_app(app_argc, app_argv);
    mvo::kest::KestApplication app;
    mvo::kest::Editor editor;

    std::ostringstream stages;
    std::string early;
    const bool result = mvo::kest::initialize(root, static_cast<int>(args.size()) - 1, args.data(), &editor,
        [&](SubSystem stage) {
            // Every number is followed by a comma, the last one too, which is the form stage_list
            // builds.
            stages << static_cast<int>(stage) << ",";
            const std::string work = early_work(stage);
            if (!work.empty()) {
                early += work + " ";
            }
        });
    std::fflush(stdout);
    // The line break comes first because ChildRun::line finds a key only directly after one, and
    // the log output before it may stop in the middle of a line.
    std::printf("\nORDERS %s|%s|%d", Comm_orders[0].name.c_str(), Squad_msg_category_names[5].c_str(),
        Comm_orders[15].item);
    // The space after EARLY is printed even when nothing was early, so the key is still found and
    // its value reads as empty.
    std::printf("\nSTAGES %s\nRESULT %d\nEARLY %s\nVIEWS %zu\nENVMAP %d\nSOUNDS %zu %zu\n", stages.str().c_str(),
        result ? 1 : 0, early.c_str(), editor.getViewports().size(), mvo::kest::environment_map(), Snds.size(),
        Snds_iface.size());
    std::string classes;
    for (const QRT_string& name : Ai_class_names) {
        classes += name + ";";
    }
    std::string profiles;
    for (int i = 0; i < Ai_profile_count; ++i) {
        profiles += std::string(Ai_profile_table[i].profile_name) + ";";
    }
    std::printf("AI %s\nPROFILES %s %d\nWARNINGS %d\n", classes.c_str(), profiles.c_str(), Ai_profile_default_index,
        warning_count);
    // What the start-up's scripts did, in the order they ran.
    script_value order;
    // A dash stands for a script that could not be evaluated or gave no value, as when scripting
    // is off.
    std::printf("LUA %d %s\n", The_script_state.get_lua_state() != nullptr ? 1 : 0,
        script_eval_text_with_result("order", order) && order.present ? order.text.c_str() : "-");
    // Pushed out before the first mission is made, so that a crash there or in the shut-down does
    // not lose the answers so far.
    std::fflush(stdout);

    if (result) {
        // The queued first mission: one player start, the start ship.
        app.initializeComplete();
        int starts = 0;
        for (object* ptr = GET_FIRST(&obj_used_list); ptr != END_OF_LIST(&obj_used_list); ptr = GET_NEXT(ptr)) {
            starts += ptr->type == OBJ_START ? 1 : 0;
        }
        // Both indices are checked before they are used as subscripts; && stops at the first
        // negative one.
        const bool named = Player_start_shipnum >= 0 && Ships[Player_start_shipnum].objnum >= 0 &&
                           Objects[Ships[Player_start_shipnum].objnum].type == OBJ_START;
        std::printf("FIRST %d %d\n", starts, named ? 1 : 0);
        std::fflush(stdout);

        // The log closed before the shut-down gets nothing more.
        close_debug_log();
        mvo::kest::shutdown();
        std::printf("SHUTDOWN done\n");
        // std::_Exit does not flush the standard streams, so anything still in the buffer would be
        // lost.
        std::fflush(stdout);
    }
    // The display's clean-up at exit can hang in the software driver's
    // threads; the answers are out.
    std::_Exit(0);
}

// ---- The tests ----

struct ChildRun {
    // Standard output and error output of the child, mixed; empty if the child could not be
    // started.
    std::string output;

    // Returns the rest of the first line that begins with the key and a space, or "<missing>". In
    // "\nRESULT 1\n" the match begins at 0 and is 8 long, the next line break is at 9, and so one
    // character, "1", is returned. A last line without a line break is returned up to the end of
    // the output.
    std::string line(const char* key) const
    {
        const std::string start = std::string("\n") + key + " ";
        const auto pos = output.find(start);
        if (pos == std::string::npos) {
            return "<missing>";
        }
        const auto end = output.find('\n', pos + 1);
        return output.substr(pos + start.size(), end - pos - start.size());
    }
};

ChildRun run(const std::string& which, const std::string& switches = "")
{
    // The link is resolved here because within the command /proc/self would mean the shell. The
    // shell also splits the switches at their spaces, so one string can carry several.
    const std::string command =
        fs::read_symlink("/proc/self/exe").string() + " --child " + which + " " + switches + " 2>&1";
    ChildRun child;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return child;
    }
    char buffer[4096];
    std::size_t got;
    // Reads until the child closes its output, so run returns only once the child is done with it.
    // The exit status from pclose is not looked at.
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        child.output.append(buffer, got);
    }
    pclose(pipe);
    return child;
}

// Builds the text that the listener writes: {0, 2, 1} becomes "0,2,1,".
std::string stage_list(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values) {
        text += std::to_string(v) + ",";
    }
    return text;
}

// The values are those of SubSystem, listed in the order of announcement, which is not the
// numerical one: 2 comes before 1, and 14 and 15 follow 21. Stage 8 is left out, as it is
// announced only with scripting on.
const std::string All_stages_without_scripting = stage_list({0, 2, 1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17,
    18, 19, 20, 21, 14, 15, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41});

// A skip in SetUp keeps the test body from running, so no child is started without a display. The
// tests declared with plain TEST run either way.
class EngineStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "the engine's window needs a display";
        }
    }
};

TEST_F(EngineStartup, EveryStageIsAnnouncedBeforeItsWorkInTheTablesOrder)
{
    const ChildRun child = run("full");
    EXPECT_EQ(child.line("STAGES"), All_stages_without_scripting) << child.output;
    EXPECT_EQ(std::count(All_stages_without_scripting.begin(), All_stages_without_scripting.end(), ','), 41);
    EXPECT_EQ(child.line("RESULT"), "1");
    EXPECT_EQ(child.line("LUA"), "0 -") << "scripting is off";
    EXPECT_EQ(child.line("EARLY"), "");
    // The engine's window became the editor's first view.
    EXPECT_EQ(child.line("VIEWS"), "1");
    EXPECT_EQ(child.line("ORDERS"), "Destroy my target|Abort Rearm|8192");
    EXPECT_NE(child.line("ENVMAP"), "-1");
    EXPECT_NE(child.output.find("qtKest Open version: 21.1.0.20210204\n"), std::string::npos) << child.output;
    EXPECT_EQ(child.line("SOUNDS"), "192 21");
    EXPECT_EQ(child.line("FIRST"), "1 1");
    EXPECT_EQ(child.line("SHUTDOWN"), "done");
    // The AI classes and profiles of the sample data, read without a warning.
    EXPECT_EQ(child.line("AI"), "Cadet;Pilot;Ace;None;");
    EXPECT_EQ(child.line("PROFILES"), "MV2 RETAIL;Sample Veteran; 0");
    EXPECT_EQ(child.line("WARNINGS"), "0");
    // The child closes the log itself before the shut-down, so a second closing message would mean
    // that the shut-down wrote to the log again.
    size_t closings = 0;
    for (auto pos = child.output.find("Log closed"); pos != std::string::npos;
         pos = child.output.find("Log closed", pos + 1)) {
        ++closings;
    }
    EXPECT_EQ(closings, 1u);
}

TEST_F(EngineStartup, ScriptingInTheEditorAddsItsStage)
{
    const ChildRun child = run("scripting");
    std::string expected = All_stages_without_scripting;
    // The first "7," in the list is stage 7 itself, as 17 comes later. Two characters on, the
    // insertion gives "7,8,9,".
    expected.insert(expected.find("7,") + 2, "8,");
    EXPECT_EQ(child.line("STAGES"), expected) << child.output;
    EXPECT_EQ(child.line("RESULT"), "1");
    // The init function of the plain Lua file ran once, then the game-init
    // hook of the scripting table.
    EXPECT_EQ(child.line("LUA"), "1 LG");
    const auto begin = child.output.find("SCRIPTING: Beginning initialization sequence...\n");
    const auto end = child.output.find("SCRIPTING: Inititialization complete.\n");
    EXPECT_NE(begin, std::string::npos) << child.output;
    EXPECT_NE(end, std::string::npos);
    EXPECT_LT(begin, end);
    // Without either switch no documentation is written.
    EXPECT_EQ(child.output.find("SCRIPTING: Outputting scripting metadata"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::current_path() / "game-scripting" / "scripting.html"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "game-scripting" / "scripting.json"));
}

// The number of times the text occurs in the string.
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count as well: "aa"
    // occurs twice in "aaa".
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
        ++count;
    }
    return count;
}

TEST_F(EngineStartup, ScriptingSwitchesWriteTheDocumentationInTheCurrentFolder)
{
    // The file system makes the game folder the current one before scripting
    // starts.
    const fs::path folder = fs::current_path() / "game-scriptdoc";
    // Cleared here as well as in the child, so that a child failing early cannot leave older
    // documents to be read below.
    fs::remove_all(folder);
    const ChildRun child = run("scriptdoc", "-output_scripting -output_script_json");
    EXPECT_EQ(child.line("RESULT"), "1") << child.output;
    const auto html_line = child.output.find("SCRIPTING: Outputting scripting metadata...\n");
    const auto json_line = child.output.find("SCRIPTING: Outputting scripting metadata in JSON format...\n");
    EXPECT_NE(html_line, std::string::npos) << child.output;
    EXPECT_NE(json_line, std::string::npos);
    // Written after the Lua state came up and before the tables were read.
    EXPECT_LT(child.output.find("SCRIPTING: Beginning Lua initialization...\n"), html_line);
    EXPECT_LT(json_line, child.output.find("SCRIPTING: Beginning main hook parse sequence....\n"));

    // The program and this test share the registry of the scripting interface.
    std::size_t top_level = 0;
    ade_entry_registry& registry = ade_entry_registry::instance();
    for (std::size_t i = 0; i < registry.entry_count(); ++i) {
        top_level += registry.entry(i).parent_index == ADE_NO_INDEX ? 1 : 0;
    }
    ASSERT_GT(top_level, 0u);

    const std::string html = kest::testing::read_file((folder / "scripting.html").string());
    EXPECT_EQ(occurrences(html, "<dt id="), top_level + 1) << "one per top-level entry and the enumerations";
    EXPECT_NE(html.find("<dt id=\"Enumerations\">"), std::string::npos);
    EXPECT_NE(html.find("</dl></body></html>"), std::string::npos);

    const std::string text = kest::testing::read_file((folder / "scripting.json").string());
    json_error_t error;
    json_t* root = json_loads(text.c_str(), 0, &error);
    ASSERT_NE(root, nullptr) << error.text;
    // json_object_get lends its result, so only the root is released below. For a missing key it
    // gives null, which the jansson readers turn into 0, so the check fails without a crash.
    EXPECT_EQ(json_integer_value(json_object_get(root, "version")), 2);
    EXPECT_EQ(json_array_size(json_object_get(root, "elements")), top_level);
    EXPECT_EQ(json_array_size(json_object_get(root, "conditions")), 12u);
    json_decref(root);
}

TEST_F(EngineStartup, WithoutEnvironmentMappingNoMapLoads)
{
    // The cube map is in this game folder too, so the -1 comes from the switch and not from a lack
    // of a map.
    const ChildRun child = run("noenv", "-noenv");
    EXPECT_EQ(child.line("RESULT"), "1") << child.output;
    EXPECT_EQ(child.line("ENVMAP"), "-1");
}

TEST(EngineStartupFailures, ARefusedCommandLineStopsAfterItsStage)
{
    const ChildRun child = run("flags", "-get_flags");
    EXPECT_EQ(child.line("STAGES"), stage_list({0, 2, 1})) << child.output;
    EXPECT_EQ(child.line("RESULT"), "0");
}

TEST(EngineStartupFailures, AFileSystemFailureStopsAfterItsStage)
{
    // The empty root gets one stage further than the refused command line: stage 3 is announced,
    // and then initialize returns false.
    const ChildRun child = run("nofiles");
    EXPECT_EQ(child.line("STAGES"), stage_list({0, 2, 1, 3})) << child.output;
    EXPECT_EQ(child.line("RESULT"), "0");
}

TEST_F(EngineStartup, ASpeciesWithoutFlybySoundsIsFatal)
{
    const ChildRun child = run("noflyby");
    EXPECT_NE(child.output.find("The following species are missing flyby sounds in sounds.tbl:\nSolari\nHessari\nGhorr\n"),
        std::string::npos)
        << child.output;
    // The error ends the child inside initialize, before it could print its result.
    EXPECT_EQ(child.line("RESULT"), "<missing>");
}

TEST(EngineStartupFailures, AnEmptyListenerThrows)
{
    // This call is made in the test process itself, since the exception has to leave initialize to
    // be seen here.
    mvo::kest::Editor* editor = nullptr;
    char program[] = "qtkest";
    char* argv[] = {program, nullptr};
    EXPECT_THROW(mvo::kest::initialize("", 1, argv, editor, std::function<void(SubSystem)>()),
        std::bad_function_call);
}

} // namespace

// Parent and child both pass through the same set-up calls before the roles part.
int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    // Checked before GoogleTest sees the arguments, so the child's switches reach the engine
    // untouched. With "--child noenv -noenv" argc is 4, and run_child gets the case "noenv" and
    // one switch.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        return run_child(argv[2], argc - 3, argv + 3);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
