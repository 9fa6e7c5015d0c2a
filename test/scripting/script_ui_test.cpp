// The UserInterface library and the colour, command briefing and species
// handles on the harness's fixture mission: the interface's offset, input
// context and element sounds on a test document, pilots written into the
// players folder, pilot and squad images, campaigns in the missions folder,
// and the command briefing's colours, stages and music.
#include "ui_library_fixture.h"

#include "scripting/api/objs/color.h"
#include "scripting/api/objs/species.h"

#include "imagewriters.h"

#include "alphacolors/alphacolors.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "localization/localize.h"
#include "mission/missionbriefstages.h"
#include "mission/missioncampaign.h"
#include "pilotfile/pilotfile.h"
#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/RocketRenderingInterface.h"
#include "qrtui/lua_values.h"
#include "species_defs/species_defs.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using scripting_test::UiLibraryTest;

namespace {

using Reports = std::vector<std::string>;

// Turns a file name in the players folder into a native path for std::filesystem. An empty name
// gives the folder itself, which the pilot tests use to count its entries.
std::string player_path(const std::string& file)
{
    char path[MAX_PATH_LEN];
    cfile_default_path(path, sizeof(path), CF_TYPE_PLAYERS, file.c_str(), false, CF_LOCATION_ROOT_EXEDIR);
    return os_native_path(path);
}

// A pilot written by the pilot file writer, in the given language (the
// running one when null), its file aged by the minutes given.
void write_pilot(const char* callsign, int minutes_old = 0, const char* language = nullptr)
{
    // The assertion below leaves only this function when it fails, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    player pilot;
    std::strcpy(pilot.callsign, callsign);
    std::strcpy(pilot.image_filename, "face");
    if (language != nullptr) {
        std::snprintf(pilot.language, sizeof(pilot.language), "%s", language);
    } else {
        // A pilot in the running language is one that checkPilotLanguage accepts; any other text
        // makes it refuse.
        lcl_current_language_name(pilot.language);
    }
    ASSERT_TRUE(Pilot_file.write_player_file(&pilot)) << callsign;
    // Files written in quick succession could carry nearly equal times, so the age is set outright
    // and the newest-first order does not depend on the speed of the test.
    std::filesystem::last_write_time(player_path(std::string(callsign) + ".json"),
        std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes_old));
}

// Makes a 4 by 4 picture whose 16 pixels all use palette entry 1. An entry takes three bytes, so
// byte 3 is that entry's red.
std::string pcx_picture()
{
    imagewriters::PcxImage image;
    image.width = 4;
    image.height = 4;
    image.indices.assign(16, 1);
    image.palette[3] = 255;
    return imagewriters::pcx_encode(image);
}

// Adds the pictures and the campaign that the tests list, and undoes changes to the interface
// sounds, the first command briefing and the campaign list. The tests run chunks through one,
// which gives a single result as text, and all, which joins the results with a bar. errors hands
// over the reports gathered since it was last called, so each check sees only its own.
class UiLibrary : public UiLibraryTest {
protected:
    void put_files() override
    {
        m_game.put_file("data/players/images/face.pcx", pcx_picture());
        m_game.put_file("data/players/images/Alpha.pcx", pcx_picture());
        m_game.put_file("data/players/squads/wings.pcx", pcx_picture());
        // A campaign of the test beside the sample's, without a description.
        m_game.put_file("data/missions/zulu.mc2", "$Name: Zulu Tour\n$Type: single\n$Mission: relic.mv2\n#End\n");
    }
    void TearDown() override
    {
        // The sound table goes back to the saved copy, and the handle list is rebuilt to the same
        // length, since add_sounds grows the two side by side.
        Snds_iface = m_sounds;
        Snds_iface_handle.assign(m_sounds.size(), sound_instance_id());
        Command_briefings[0] = cmd_brief();
        campaign_list_free();
        UiLibraryTest::TearDown();
    }

    bool exists(const std::string& file) const { return std::filesystem::exists(player_path(file)); }
    static std::string last_player()
    {
        const char* value = os_config_read_string(nullptr, "LastPlayer");
        return value != nullptr ? value : "<none>";
    }

    // Two interface sounds, "A" and "B" (nothing plays without a device).
    void add_sounds()
    {
        // The copy is taken before the two sounds are added, so TearDown removes them again.
        m_sounds = Snds_iface;
        for (const char* name : {"A", "B"}) {
            game_snd sound;
            sound.name = name;
            Snds_iface.push_back(sound);
            Snds_iface_handle.emplace_back();
        }
    }

    // Filled at construction, so TearDown has a table to put back even in tests that never call
    // add_sounds.
    std::vector<game_snd> m_sounds = Snds_iface;
};

// ---- Handles ----

TEST_F(UiLibrary, ColourBriefingAndSpeciesHandles)
{
    gr_color colour{};
    gr_color_init_alpha(&colour, 10, 20, 30, 40, 0);
    set_global("c", [&](lua_State* state) { ade_args_push(state, "o", l_Color().wrap_value(colour)); });

    cmd_brief& brief = Command_briefings[0];
    // The stage texts and file names differ by index, so a mix-up shows: stage 1 here is b[2] in a
    // script, with "second", "cb_1" and "voice_1".
    brief.num_stages = 3;
    const char* const texts[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        brief.stage[i].text = texts[i];
        std::snprintf(brief.stage[i].ani_filename, MAX_FILENAME_LEN, "cb_%d", i);
        std::snprintf(brief.stage[i].wave_filename, MAX_FILENAME_LEN, "voice_%d", i);
    }
    ASSERT_GE(Species_info.size(), 1u);
    const std::string species_name = Species_info[0].species_name;
    const int species_count = static_cast<int>(Species_info.size());
    // One index below the table, one just past its end and one inside it: both edges have to read
    // as invalid with an empty name, and neither may raise a report.
    set_global("none", [](lua_State* state) { ade_args_push(state, "o", l_Species().wrap_value(-1)); });
    set_global("past", [&](lua_State* state) { ade_args_push(state, "o", l_Species().wrap_value(species_count)); });
    set_global("first", [](lua_State* state) { ade_args_push(state, "o", l_Species().wrap_value(0)); });

    // The cases share one Lua state and their order matters: b is set in one case and used in the
    // next ones, and s is taken from it before b is dropped and collected. Colour values out of
    // range are clamped with a report, 300 to 255 and -1 to 0, while 127.9 is cut to 127 silently.
    // Writing to a stage reports and changes nothing. A species name of 40 characters comes back
    // as 31.
    const struct {
        const char* chunk;
        std::string result;
        Reports reports;
    } cases[] = {
        {"c.Red = 300 return c.Red", "255", {"Invalid color value 300.000000!"}},
        {"c.Red = -1 return c.Red", "0", {"Invalid color value -1.000000!"}},
        {"c.Red = 127.9 return c.Red", "127", {}},
        {"return c.Blue, c.Alpha", "30|40", {}},
        {"b = ui.CommandBriefing.getBriefing() return #b", "3", {}},
        {"return b[4]", "nil", {"Invalid index 4, only have 3 entries."}},
        {"return b[0]", "nil", {"Invalid index 0, only have 3 entries."}},
        {"s = b[2] b = nil collectgarbage() collectgarbage() return s.Text, s.AniFilename, s.AudioFilename",
            "second|cb_1|voice_1", {}},
        {"s.Text = 'x' return s.Text", "second", {"This property is read only."}},
        {"s.AniFilename = 'x' return s.AniFilename", "cb_1", {"This property is read only."}},
        {"return b", "nil", {}},
        {"return none:isValid(), none.Name, past:isValid(), past.Name", "false||false|", {}},
        {"first.Name = string.rep('n', 40) return first:isValid(), first.Name", "true|" + std::string(31, 'n'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(all(c.chunk), c.result);
        EXPECT_EQ(errors(), c.reports);
    }
    // The copies keep what they were given; the colour and the briefing they
    // came from stay as they were.
    brief.stage[1].text = "changed after the copy";
    EXPECT_EQ(one("return s.Text"), "second");
    EXPECT_EQ(colour.red, 10);
    EXPECT_EQ(brief.stage[1].text, "changed after the copy");

    // A value that is no number at all stores 0 (its text is the C library's).
    EXPECT_EQ(one("c.Green = 0/0 return c.Green"), "0");
    // Kept in a variable because reading the reports empties them. Only the start and the end of
    // the message are compared, as C libraries may print the value with or without a sign.
    const Reports nan_report = errors();
    ASSERT_EQ(nan_report.size(), 1u);
    EXPECT_EQ(nan_report[0].rfind("Invalid color value ", 0), 0u);
    EXPECT_NE(nan_report[0].find("nan!"), std::string::npos);
    // Unlike the colour and the stage, a species handle writes through to the table, so the
    // shortened name is found there and has to be put back at the end.
    EXPECT_EQ(std::string(Species_info[0].species_name), std::string(31, 'n'));

    // Before the species tables are read no species has a name.
    Species_initted = false;
    // The handle stays valid, as its index is still inside the table; only the name reads as
    // empty.
    EXPECT_EQ(all("return first:isValid(), first.Name"), "true|");
    Species_initted = true;
    std::snprintf(Species_info[0].species_name, NAME_LENGTH, "%s", species_name.c_str());
}

// ---- The interface ----

TEST_F(UiLibrary, OffsetAndInputContext)
{
    EXPECT_EQ(one("return ui.setOffset(10, 20)"), "true");
    auto* rendering = dynamic_cast<qrtui::RocketRenderingInterface*>(qrtui::core::GetRenderInterface());
    ASSERT_NE(rendering, nullptr);
    EXPECT_FLOAT_EQ(rendering->getRenderOffset().x, 10.0f);
    EXPECT_FLOAT_EQ(rendering->getRenderOffset().y, 20.0f);
    // A word where a number belongs makes the call fail before it stores anything, so the offset
    // of 10 is still there.
    EXPECT_EQ(one("return ui.setOffset('left', 5)"), "false");
    EXPECT_EQ(errors().size(), 1u) << "the reader's report";
    EXPECT_FLOAT_EQ(rendering->getRenderOffset().x, 10.0f);

    qrtui::Context* context = qrtui::GetContext("default");
    ASSERT_NE(context, nullptr);
    set_global("ctx", [&](lua_State* state) { qrtui::pushContext(state, context); });
    // Counted after the script has its handle, so whatever that holds is part of the baseline and
    // later differences come from the input calls alone.
    const int held = context->GetReferenceCount();

    // Enabling the same context twice succeeds twice but takes one reference, hence held + 1 and
    // not held + 2.
    EXPECT_EQ(all("return ui.enableInput(ctx), ui.enableInput(ctx)"), "true|true");
    EXPECT_EQ(qrtui::inputContext(), context);
    EXPECT_EQ(context->GetReferenceCount(), held + 1);
    EXPECT_TRUE(errors().empty());

    // A wrong type gets the library's own message and a missing argument the argument reader's.
    // Either way the context set before stays in place with its reference.
    EXPECT_EQ(one("return ui.enableInput(5)"), "false");
    EXPECT_EQ(errors(), Reports{"Parameter 1 is not a valid context handle!"});
    EXPECT_EQ(one("return ui.enableInput()"), "false");
    EXPECT_EQ(errors().size(), 1u) << "the reader's report";
    EXPECT_EQ(qrtui::inputContext(), context);
    EXPECT_EQ(context->GetReferenceCount(), held + 1);

    // The first call gives the reference back and the second finds nothing to release, yet both
    // answer true. A count below held would mean a reference released twice.
    EXPECT_EQ(all("return ui.disableInput(), ui.disableInput()"), "true|true");
    EXPECT_EQ(qrtui::inputContext(), nullptr);
    EXPECT_EQ(context->GetReferenceCount(), held);
}

TEST_F(UiLibrary, ElementSoundsTakeTheDefaultStateWhenNoneIsGiven)
{
    // The style of the test document names the sounds A and B, so they are added before it is
    // loaded.
    add_sounds();
    ASSERT_TRUE(qrtui::initialize());
    qrtui::Document* document = qrtui::GetContext("default")->LoadDocumentFromMemory(
        "<html><body><p id='button' style='-sound: (pressed) B, A'>x</p><p id='quiet'>y</p></body></html>");
    ASSERT_NE(document, nullptr);
    document->Show();
    set_global("el", [&](lua_State* state) { qrtui::pushElement(state, document->GetElementById("button").get()); });
    set_global("quiet", [&](lua_State* state) { qrtui::pushElement(state, document->GetElementById("quiet").get()); });

    // The button's style gives B for the pressed state and A for no state. An unlisted state such
    // as hover fails and does not fall back to A. An element without sounds and a value that is no
    // element fail silently; only the missing event name is reported.
    const struct {
        const char* chunk;
        const char* result;
        std::size_t reports;
    } cases[] = {
        {"return ui.playElementSound(el, 'click')", "true", 0},
        {"return ui.playElementSound(el, 'click', 'pressed')", "true", 0},
        {"return ui.playElementSound(el, 'click', 'hover')", "false", 0},
        {"return ui.playElementSound(quiet, 'click')", "false", 0},
        {"return ui.playElementSound(5, 'click')", "false", 0},
        {"return ui.playElementSound(el)", "false", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(errors().size(), c.reports);
    }
}

// ---- Pilot select ----

TEST_F(UiLibrary, FixedValuesOfTheScreens)
{
    // Assigning to MAX_PILOTS is ignored without a report and the value stays 20. The expected
    // counts are read from the engine's counters when this table is built, before the first chunk
    // runs.
    const struct {
        const char* chunk;
        std::string result;
    } cases[] = {
        {"ui.PilotSelect.MAX_PILOTS = 5 return ui.PilotSelect.MAX_PILOTS", "20"},
        {"return ui.PilotSelect.WarningCount", std::to_string(warning_count)},
        {"return ui.PilotSelect.ErrorCount", std::to_string(error_count)},
        {"return ui.PilotSelect.isAutoselect()", "false"},
        {"return ui.MainHall.startAmbientSound()", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
    }
    // Autoselect follows the benchmark switch at the time of the call, so the same chunk now
    // answers true. The switch is global and is turned off again for the tests that follow.
    Cmdline_benchmark_mode = true;
    EXPECT_EQ(one("return ui.PilotSelect.isAutoselect()"), "true");
    Cmdline_benchmark_mode = false;
    EXPECT_TRUE(errors().empty());

    // Without the sample clip in the sound table the clip is warned of.
    EXPECT_EQ(one("return ui.OptionsMenu.playVoiceClip()"), "true");
}

TEST_F(UiLibrary, PilotsAreListedNewestFirstAndTheLastOneIsRemembered)
{
    EXPECT_EQ(one("return #ui.PilotSelect.enumeratePilots()"), "0");
    EXPECT_EQ(one("return ui.PilotSelect.getLastPilot()"), "<none>");

    // The pilots are written in an order that is neither by age nor by name. Ages of 30, 10 and 20
    // minutes must list as Newer, Abroad, Older.
    ASSERT_NO_FATAL_FAILURE(write_pilot("Older", 30));
    ASSERT_NO_FATAL_FAILURE(write_pilot("Newer", 10));
    ASSERT_NO_FATAL_FAILURE(write_pilot("Abroad", 20, "Elsewhere"));
    EXPECT_EQ(all("return unpack(ui.PilotSelect.enumeratePilots())"), "Newer|Abroad|Older");
    // Only the pilot in the running language passes. Ghost has no file and gives a plain false,
    // with no report.
    EXPECT_EQ(all("local p = ui.PilotSelect return p.checkPilotLanguage('Older'), p.checkPilotLanguage('Abroad'), "
                  "p.checkPilotLanguage('Ghost')"),
        "true|false|false");

    // Selecting returns nothing; its effects are what is checked: the pilot is loaded into the
    // first player slot, remembered in the configuration, and the main menu event is posted.
    EXPECT_EQ(one("return ui.PilotSelect.selectPilot('Older', false)"), "<none>");
    EXPECT_EQ(Player, &Players[0]);
    EXPECT_STREQ(Players[0].callsign, "Older");
    EXPECT_EQ(last_player(), "Older");
    EXPECT_EQ(one("return ui.PilotSelect.getLastPilot()"), "Older");
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
    EXPECT_TRUE(errors().empty());
}

TEST_F(UiLibrary, APilotThatCannotBeLoadedIsTheScriptsErrorNotTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(write_pilot("Source"));
    // A pilot to load or to copy from that does not exist is reported. '1Bad' is turned down for
    // its name before the missing source is looked at, so it has no report. ' Fresh ' loses its
    // outer spaces and becomes Fresh.json.
    const struct {
        const char* chunk;
        const char* result;
        Reports reports;
        const char* written; // the pilot file the call should have made
    } cases[] = {
        {"return ui.PilotSelect.selectPilot('Ghost', false)", "<none>", {"Couldn't load pilot file, bailing"},
            nullptr},
        {"return ui.PilotSelect.createPilot('Copy', false, 'Ghost')", "false", {"Couldn't load pilot file, bailing"},
            nullptr},
        {"return ui.PilotSelect.createPilot('1Bad', false, 'Ghost')", "false", {}, nullptr},
        {"return ui.PilotSelect.createPilot('Twin', false, 'Source')", "true", {}, "Twin.json"},
        {"return ui.PilotSelect.createPilot(' Fresh ', true)", "true", {}, "Fresh.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Counting the folder's entries also catches a file made under an unexpected name, which a
        // check for one name would miss. Counting uses the iterator up, so a new one is opened
        // each time.
        const std::size_t before = std::distance(std::filesystem::directory_iterator(player_path("")),
            std::filesystem::directory_iterator());
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(errors(), c.reports);
        // Creating a pilot does not select it, so even the successful cases leave no current
        // player.
        EXPECT_EQ(Player, nullptr);
        const std::size_t after = std::distance(std::filesystem::directory_iterator(player_path("")),
            std::filesystem::directory_iterator());
        EXPECT_EQ(after, before + (c.written != nullptr ? 1 : 0));
        if (c.written != nullptr) {
            EXPECT_TRUE(exists(c.written));
        }
    }
    EXPECT_EQ(last_player(), "<none>");
    EXPECT_EQ(gameseq_get_event(), -1);

    // Twin was made from Source, so it has to carry the picture name that write_pilot gave Source.
    player copy;
    ASSERT_TRUE(Pilot_file.read_player_file("Twin", &copy));
    EXPECT_STREQ(copy.image_filename, "face");
}

TEST_F(UiLibrary, DeletingAndCreatingPilotsNeedTheirArguments)
{
    ASSERT_NO_FATAL_FAILURE(write_pilot("Doomed"));
    // A missing argument is reported and the call does nothing: createPilot without its second
    // argument must leave no Nobody.json. A name with no file is a plain false, and so is one of
    // 300 characters, given bare or inside a path.
    const struct {
        const char* chunk;
        const char* result;
        std::size_t reports;
    } cases[] = {
        {"return ui.PilotSelect.deletePilot()", "<none>", 1},
        {"return ui.PilotSelect.deletePilot('Ghost')", "false", 0},
        {"return ui.PilotSelect.deletePilot(string.rep('x', 300))", "false", 0},
        {"return ui.PilotSelect.deletePilot('data/players/' .. string.rep('x', 300) .. '.json')", "false", 0},
        {"return ui.PilotSelect.deletePilot('Doomed')", "true", 0},
        {"return ui.PilotSelect.createPilot('Nobody')", "<none>", 1},
        {"return ui.PilotSelect.selectPilot()", "<none>", 1},
        {"return ui.PilotSelect.checkPilotLanguage()", "false", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(errors().size(), c.reports);
    }
    EXPECT_FALSE(exists("Doomed.json"));
    EXPECT_FALSE(exists("Nobody.json"));
}

// ---- Barracks ----

TEST_F(UiLibrary, BarracksListImagesAndAcceptAPilot)
{
    // The lists hold the names of the pictures from put_files without their extension.
    EXPECT_EQ(all("return unpack(ui.Barracks.listPilotImages())"), "Alpha|face");
    EXPECT_EQ(all("return unpack(ui.Barracks.listSquadImages())"), "wings");

    ASSERT_NO_FATAL_FAILURE(write_pilot("Ace"));
    // Neither a player loaded from a missing file nor a plain string is accepted. Between them
    // they leave one report, and the last pilot and the event queue stay untouched.
    EXPECT_EQ(one("return ui.Barracks.acceptPilot(ba.loadPlayer('Ghost'))"), "false");
    EXPECT_EQ(one("return ui.Barracks.acceptPilot('Ace')"), "false");
    EXPECT_EQ(errors().size(), 1u) << "the reader's report";
    EXPECT_EQ(last_player(), "<none>");
    EXPECT_EQ(gameseq_get_event(), -1);

    // The accepted pilot is looked for in slot 0 below, so that slot is made the current one
    // first.
    Player_num = 0;
    // The pictures are changed only on the script's handle. Finding Alpha both in the slot and in
    // the file read back shows that accepting copies the handle's values and saves them.
    EXPECT_EQ(one("local p = ba.loadPlayer('Ace') p.ImageFilename = 'Alpha' p.SingleSquadFilename = 'wings' "
                  "return ui.Barracks.acceptPilot(p)"),
        "true");
    EXPECT_EQ(Player, &Players[0]);
    EXPECT_STREQ(Players[0].callsign, "Ace");
    EXPECT_STREQ(Players[0].image_filename, "Alpha");
    // The single-player squad picture, loaded into a bitmap of its own.
    EXPECT_GE(Players[0].insignia_texture, 0);
    EXPECT_TRUE(bm_is_valid(Players[0].insignia_texture));
    EXPECT_EQ(last_player(), "Ace");
    EXPECT_EQ(one("return ui.PilotSelect.getLastPilot()"), "Ace");
    EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
    // The accepted pilot was written first.
    player saved;
    ASSERT_TRUE(Pilot_file.read_player_file("Ace", &saved));
    EXPECT_STREQ(saved.image_filename, "Alpha");
    EXPECT_TRUE(errors().empty());
}

// ---- Campaign room ----

TEST_F(UiLibrary, TheCampaignListIsReadOnceAfterEachLoad)
{
    // Loading the list also leaves a current campaign, which the next line checks by its file
    // name.
    EXPECT_EQ(one("return ui.CampaignMenu.loadCampaignList()"), "true");
    EXPECT_NE(Campaign.filename[0], '\0');
    // Returns the three lengths, the joined names and files, and the second description. Zulu has
    // none, so an empty text must hold its place and keep the three lists in step.
    const char* const lists = "local names, files, descs = ui.CampaignMenu.getCampaignList() "
                              "return #names, #files, #descs, table.concat(names, ','), table.concat(files, ','), "
                              "descs[2]";
    EXPECT_EQ(all(lists), "2|2|2|Sample Tour,Zulu Tour|sample,zulu|");
    // The first call handed the entries over, so a second one without another load gets three
    // empty tables, and descs[2] is nil instead of an empty text.
    EXPECT_EQ(all(lists), "0|0|0|||nil");

    const struct {
        const char* chunk;
        const char* result;
        std::size_t reports;
    } cases[] = {
        {"return ui.CampaignMenu.selectCampaign('zulu')", "true", 0},
        {"return ui.CampaignMenu.resetCampaign('zulu')", "true", 0},
        {"return ui.CampaignMenu.selectCampaign()", "false", 1},
        {"return ui.CampaignMenu.resetCampaign({})", "false", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(one(c.chunk), c.result);
        EXPECT_EQ(errors().size(), c.reports);
    }
    // The selection is kept by file name without extension, both in the loaded campaign and in the
    // player's own record.
    EXPECT_STREQ(Campaign.filename, "zulu");
    ASSERT_NE(Player, nullptr);
    EXPECT_STREQ(Player->current_campaign, "zulu");
}

// ---- Command briefing ----

TEST_F(UiLibrary, BriefingColoursStagesAndMusic)
{
    colors_table_init();
    ASSERT_NE(Tagged_Colors.count('w'), 0u);
    EXPECT_EQ(one("return ui.CommandBriefing.DefaultTextColorTag"), "w");
    const char saved_tag = Cmd_brief_default_text_tag;
    // No colour has this tag, so the default falls back to the first of the known tags. The checks
    // up to the restore are expectations, which do not leave the test, so the saved tag is put
    // back even when one fails.
    Cmd_brief_default_text_tag = '~';
    EXPECT_EQ(one("return ui.CommandBriefing.DefaultTextColorTag"), std::string(1, Color_Tags.front()));
    Cmd_brief_default_text_tag = saved_tag;

    // One colour per tag, by the tags in ascending order.
    std::string expected;
    // Builds text such as "a=10,b=20" for tags a and b with reds of 10 and 20.
    for (const auto& tag : Tagged_Colors) {
        expected += std::string(expected.empty() ? "" : ",") + tag.first + "=" + std::to_string(tag.second->red);
    }
    // Lua's pairs visits keys in no fixed order, so the script sorts them before joining, to match
    // the order of the map.
    EXPECT_EQ(one("local keys = {} for k in pairs(ui.CommandBriefing.ColorTags) do keys[#keys + 1] = k end "
                  "table.sort(keys) local t = ui.CommandBriefing.ColorTags local out = {} "
                  "for _, k in ipairs(keys) do out[#out + 1] = k .. '=' .. t[k].Red end "
                  "return table.concat(out, ',')"),
        expected);
    // A copy: changing it leaves the tag's colour alone.
    const int red = Tagged_Colors['w']->red;
    // 255 - red can never equal red, since 255 is odd, so the write changes the copy whatever the
    // tag's colour is.
    EXPECT_EQ(one("local c = ui.CommandBriefing.ColorTags.w c.Red = 255 - c.Red return c.Red"),
        std::to_string(255 - red));
    EXPECT_EQ(Tagged_Colors['w']->red, red);

    // The two briefings differ in their number of stages, so a length of 1 shows that the first
    // one was returned. TearDown clears only the first, hence the reset of the second here.
    Command_briefings[0].num_stages = 1;
    Command_briefings[0].stage[0].text = "Team one";
    Command_briefings[1].num_stages = 2;
    EXPECT_EQ(all("local b = ui.CommandBriefing.getBriefing() return #b, b[1].Text"), "1|Team one");
    Command_briefings[1] = cmd_brief();

    // With music switched off the name is empty. After that one music file is set up and the
    // briefing score points at its index 0, so the name comes from that entry. The tables are
    // global, so each value is saved before it is changed and restored before the test ends.
    const bool no_music = Cmdline_nomusic;
    Cmdline_nomusic = true;
    EXPECT_EQ(one("return ui.CommandBriefing.getBriefingMusicName()"), "");
    Cmdline_nomusic = false;
    const int music_files = Num_music_files;
    const int briefing_score = Mission_music[SCORE_BRIEFING];
    const menu_music saved_music = Spooled_music[0];
    Num_music_files = 1;
    Mission_music[SCORE_BRIEFING] = 0;
    std::strcpy(Spooled_music[0].filename, "brief.ogg");
    EXPECT_EQ(one("return ui.CommandBriefing.getBriefingMusicName()"), "brief.ogg");
    Spooled_music[0] = saved_music;
    Mission_music[SCORE_BRIEFING] = briefing_score;
    Num_music_files = music_files;
    Cmdline_nomusic = no_music;
    EXPECT_TRUE(errors().empty());
}

} // namespace
