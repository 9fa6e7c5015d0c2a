// The mission specs and custom wing names models: what they copy out of the
// mission, their setters' change tracking, the checks that refuse a commit,
// and what a commit writes into the mission record and the wing tables.
#include "mission/dialogs/CustomWingNamesDialogModel.h"
#include "mission/dialogs/MissionSpecDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"
#include "mission_specs_test_support.h"
#include "mission_state.h"

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "gamesnd/eventmusic.h"
#include "mission/missionparse.h"
#include "mission/missionwings.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <string>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::CustomWingNamesDialogModel;
using mvo::kest::dialogs::MissionSpecDialogModel;
using Flag = Mission::Spec_Flags;

namespace {

// Gives each test a known mission, an editor with one viewport, and a provider that records boxes.
// Tests change the globals first and then build a model, because a model works on the copy it took
// when it was made.
class SpecsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        editor_test::set_specs_mission();
        // These texts follow set_specs_mission because it replaces the whole record and would wipe
        // them.
        std::strcpy(The_mission.name, "Patrol");
        std::strcpy(The_mission.designer, "Designer");
        // Ends in a line break, the form a commit stores, so an untouched model has nothing to
        // add.
        std::strcpy(The_mission.designer_notes, "Notes\n");
        std::strcpy(The_mission.description, "Escort");
    }

    // Declared first on purpose: it copies the globals before the editor is built and, as members
    // are destroyed in reverse order, puts them back after the editor is gone.
    editor_test::SavedMissionSpecs saved;
    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
};

// Title and message joined by "|", the form in which provider.shown() lists a box.
const std::string INVALID_TYPE = "Invalid mission type|You must select the game type: training, single, or multiplayer";

TEST_F(SpecsModel, CopiesTheMissionAndTheValuesBesideIt)
{
    // Anything but the default 45 counts as a custom threshold, so 60 must show as enabled below.
    The_mission.contrail_min_speed = 60;
    // A limit of 0 disallows support ships; -1, the fixture's value, allows them.
    The_mission.support_ships.support_ship_limit = 0;
    The_mission.flags.set(Flag::Red_alert_mission);
    Current_soundtrack_num = 2;
    All_teams_attack_mode = 1;
    MissionSpecDialogModel model(nullptr, view);

    EXPECT_EQ(model.getMissionTitle(), "Patrol");
    EXPECT_EQ(model.getCreatedDate(), "12/01/26 at 10:00:00");
    EXPECT_EQ(model.getMissionType(), MISSION_TYPE_SINGLE);
    EXPECT_TRUE(model.getMissionFlags()[Flag::Red_alert_mission]);
    // No squadron reassignment shows as "<none>", without a logo.
    EXPECT_EQ(model.getSquadronName(), "<none>");
    EXPECT_EQ(model.getSquadronLogo(), "");
    EXPECT_TRUE(model.getTrailThresholdEnabled());
    EXPECT_EQ(model.getTrailThreshold(), 60);
    EXPECT_TRUE(model.getDisallowSupport());
    EXPECT_FLOAT_EQ(model.getHullRepairCeiling(), 50.7f);
    // The record holds a pointer and the model an index: &Ai_profile_table[0] becomes 0.
    EXPECT_EQ(model.getAIProfileIndex(), 0);
    // The model counts music one above Current_soundtrack_num, so 2 shows as 3.
    EXPECT_EQ(model.getEventMusic(), 3);
    // Only the global was set, not the record's flag, so this shows that the model takes the
    // global into account.
    EXPECT_TRUE(model.getAllTeamsAtWar());
    EXPECT_FALSE(model.isModified());
}

TEST_F(SpecsModel, TheGameTypeNeedsOneOfTheSixKinds)
{
    MissionSpecDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);

    // A refused type shows an error box, keeps the old value and sends no signal, so a view has
    // nothing to redraw.
    model.setMissionType(64);
    EXPECT_EQ(provider.shown(), std::vector<std::string>{INVALID_TYPE});
    EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
    EXPECT_EQ(model.getMissionType(), MISSION_TYPE_SINGLE);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.isModified());

    // The current value: one signal, still unmodified.
    model.setMissionType(MISSION_TYPE_SINGLE);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(model.isModified());

    model.setMissionType(MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS);
    // One signal came from setting the same type above and two come from this real change: 1 + 2 =
    // 3.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(model.isModified());
    // 18 is the two flags together, 16 + 2.
    EXPECT_EQ(model.getMissionType(), 18);
}

TEST_F(SpecsModel, SettersSignalOnlyRealChangesAndAllTeamsAtWarIsItsBit)
{
    MissionSpecDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);
    model.setMissionTitle("Patrol");
    model.setMissionFlag(static_cast<int>(Flag::Red_alert_mission), false);
    model.setAllTeamsAtWar(false);
    // The very value the model holds. Had the model rounded it on the way in, this would count as
    // a change.
    model.setHullRepairCeiling(50.7f);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.isModified());

    model.setAllTeamsAtWar(true);
    EXPECT_TRUE(model.getMissionFlags()[Flag::All_teams_at_war]);
    EXPECT_EQ(All_teams_attack_mode, 0); // only the working copy so far
    model.setAllTeamsAtWar(false);
    EXPECT_FALSE(model.getMissionFlags()[Flag::All_teams_at_war]);
    model.setMissionFlag(static_cast<int>(Flag::Scramble_mission), true);
    EXPECT_TRUE(model.getMissionFlags()[Flag::Scramble_mission]);
    // On, off and scramble make three: going back to false is a change against the working copy,
    // although it restores the mission's own value.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(model.isModified());
}

TEST_F(SpecsModel, DescriptionAndNotesKeepTheirFirstBytesWholeCharacters)
{
    MissionSpecDialogModel model(nullptr, view);
    // The setter itself does the cutting, so the getter already shows 512 bytes before any commit;
    // designer notes are held to 1024 in the same way.
    model.setMissionDescription(std::string(600, 'd'));
    EXPECT_EQ(model.getMissionDescription(), std::string(512, 'd'));
    // A two-byte character across the 512th byte goes as a whole.
    model.setMissionDescription(std::string(511, 'e') + "\xC3\xA9" + "tail");
    EXPECT_EQ(model.getMissionDescription(), std::string(511, 'e'));
    model.setDesignerNotes(std::string(1030, 'n'));
    EXPECT_EQ(model.getDesignerNotes().size(), 1024u);
}

TEST_F(SpecsModel, CommitWritesTheWorkingCopy)
{
    struct Case {
        const char* what;
        std::string notes;
        std::string storedNotes;
    };
    // The stored notes end in one line break: it is added where missing, never doubled, and empty
    // notes become a lone break.
    const Case notes[] = {
        {"a line break appended", "abc", "abc\n"},
        {"already ending in one", "abc\n", "abc\n"},
        {"empty", "", "\n"},
        {"quotes kept", "say \"hi\"", "say \"hi\"\n"},
    };
    for (const Case& c : notes) {
        SCOPED_TRACE(c.what);
        // Each turn builds a new model from what the last commit left. The second case therefore
        // starts from "abc\n" and proves that committing it again adds nothing.
        MissionSpecDialogModel model(nullptr, view);
        model.setDesignerNotes(c.notes);
        ASSERT_TRUE(model.commit());
        EXPECT_EQ(std::string(The_mission.designer_notes), c.storedNotes);
    }

    MissionSpecDialogModel model(nullptr, view);
    model.setMissionTitle("\"Patrol\" Two");
    model.setDesigner("J. \"Doe\"");
    model.setMissionDescription("A \"quoted\" text");
    model.setSquadronName("The \"Few\"");
    model.setSquadronLogo("logo.pcx");
    // The leading "#" is not stored in the name: the commit splits it into "Command" and the
    // marked flag checked below.
    model.setCommandSender("#Command");
    model.setAllTeamsAtWar(true);
    model.setDisallowSupport(true);
    model.setTrailThreshold(70); // not custom: 45 is stored
    model.setMissionType(MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_TEAMS);
    model.setNumRespawns(4);
    // Created after the setters and just before the commit, so it counts the commit's own signals
    // and nothing from the edits.
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ASSERT_TRUE(model.commit());

    EXPECT_STREQ(The_mission.name, "\"Patrol\" Two");
    EXPECT_STREQ(The_mission.designer, "J. \"Doe\"");
    EXPECT_STREQ(The_mission.description, "A \"quoted\" text");
    EXPECT_STREQ(The_mission.reassign_squadron, "The \"Few\"");
    EXPECT_STREQ(The_mission.reassign_logo, "logo.pcx");
    EXPECT_STREQ(The_mission.command_sender_name, "Command");
    EXPECT_TRUE(The_mission.command_sender_marked) << "written with its \"#\" again";
    EXPECT_TRUE(The_mission.flags[Flag::All_teams_at_war]);
    // The at-war state lives in two places, the record's flag and this global, and a commit must
    // write both or they disagree.
    EXPECT_EQ(All_teams_attack_mode, 1);
    EXPECT_EQ(The_mission.support_ships.support_ship_limit, 0);
    EXPECT_EQ(The_mission.contrail_min_speed, 45);
    EXPECT_EQ(The_mission.game_type, 18);
    // Follows from the game type: two teams for the team type here, one for the single-player type
    // committed further down.
    EXPECT_EQ(Num_teams, 2);
    EXPECT_EQ(The_mission.max_respawns, 4u);
    // The ceiling was never touched: its exact value stays.
    EXPECT_EQ(The_mission.support_ships.hull_repair_ceiling, 50.7f);
    // Many fields changed, yet one commit tells of itself once.
    EXPECT_EQ(changed.count(), 1);

    // A custom threshold, support allowed, one team, no squadron again.
    MissionSpecDialogModel again(nullptr, view);
    // The threshold counts only while it is enabled: the same 70 was stored as 45 in the commit
    // above and is stored as 70 here.
    again.setTrailThresholdEnabled(true);
    again.setTrailThreshold(70);
    again.setDisallowSupport(false);
    again.setSquadronName("<none>");
    again.setMissionType(MISSION_TYPE_SINGLE);
    ASSERT_TRUE(again.commit());
    EXPECT_EQ(The_mission.contrail_min_speed, 70);
    EXPECT_EQ(The_mission.support_ships.support_ship_limit, -1);
    EXPECT_STREQ(The_mission.reassign_squadron, "");
    // No setter touched the logo in this model: "logo.pcx" from the earlier commit is cleared
    // along with the squadron name.
    EXPECT_STREQ(The_mission.reassign_logo, "");
    EXPECT_EQ(Num_teams, 1);
    EXPECT_TRUE(The_mission.command_sender_marked) << "a dialog that leaves the sender keeps its form";
    // The provider gathers boxes over the whole test, so this covers all the commits so far.
    EXPECT_TRUE(provider.boxes.empty());

    // Another sender is written as given.
    MissionSpecDialogModel other(nullptr, view);
    other.setCommandSender("Base");
    ASSERT_TRUE(other.commit());
    EXPECT_STREQ(The_mission.command_sender_name, "Base");
    EXPECT_FALSE(The_mission.command_sender_marked);
}

// Quotes stay, in the texts the designer edited and in the mission's own.
TEST_F(SpecsModel, ACommitKeepsTheQuotesOfTexts)
{
    std::strcpy(The_mission.name, "The \"Big\" One");
    std::strcpy(The_mission.designer, "J. \"Ace\" Doe");
    std::strcpy(The_mission.designer_notes, "He said \"go\"\n");
    std::strcpy(The_mission.description, "A \"quoted\" text");
    std::strcpy(The_mission.reassign_squadron, "The \"Aces\"");
    std::strcpy(The_mission.reassign_logo, "aces.pcx");
    {
        MissionSpecDialogModel model(nullptr, view);
        // One edit outside the texts gives the commit something to write, while every text passes
        // through the model untouched.
        model.setMissionFlag(static_cast<int>(Flag::Red_alert_mission), true);
        ASSERT_TRUE(model.commit());
    }
    EXPECT_TRUE(The_mission.flags[Flag::Red_alert_mission]);
    EXPECT_STREQ(The_mission.name, "The \"Big\" One");
    EXPECT_STREQ(The_mission.designer, "J. \"Ace\" Doe");
    EXPECT_STREQ(The_mission.designer_notes, "He said \"go\"\n");
    EXPECT_STREQ(The_mission.description, "A \"quoted\" text");
    EXPECT_STREQ(The_mission.reassign_squadron, "The \"Aces\"");

    MissionSpecDialogModel model(nullptr, view);
    // Now one text is edited: its quotes must survive the setter and the commit, and the other
    // texts must stay as they were.
    model.setDesigner("J. \"Ace\" Roe");
    ASSERT_TRUE(model.commit());
    EXPECT_STREQ(The_mission.designer, "J. \"Ace\" Roe");
    EXPECT_STREQ(The_mission.name, "The \"Big\" One");
    EXPECT_STREQ(The_mission.reassign_squadron, "The \"Aces\"");
}

// An OK that changes nothing leaves the mission as it was and unmodified: a
// respawn count the file gave as -1, which the spin box cannot show, and the
// notes' line break, which the mission already holds, stay.
TEST_F(SpecsModel, AnUntouchedCommitKeepsEveryValueAndChangesNothing)
{
    The_mission.game_type = MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP;
    // Wraps to the largest unsigned value. A model that wrote back the number its spin box can
    // show would replace it, so a commit has to leave an unedited count alone.
    The_mission.max_respawns = static_cast<unsigned int>(-1);
    std::strcpy(The_mission.designer_notes, "notes\n");
    // A text of the mission state catches changes in fields this test does not name.
    const std::string before = mission_testing::mission_state_text();
    {
        MissionSpecDialogModel model(nullptr, view);
        QSignalSpy changed(&editor, &Editor::missionChanged);
        // Succeeds although there is nothing to write; success and a changed mission are separate
        // answers.
        ASSERT_TRUE(model.commit());
        EXPECT_EQ(changed.count(), 0);
    }
    EXPECT_EQ(The_mission.max_respawns, static_cast<unsigned int>(-1));
    EXPECT_EQ(mission_testing::mission_state_difference(before, mission_testing::mission_state_text()), "");

    // An edit is written, and tells of itself once.
    MissionSpecDialogModel model(nullptr, view);
    model.setNumRespawns(2);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ASSERT_TRUE(model.commit());
    EXPECT_EQ(The_mission.max_respawns, 2u);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SpecsModel, TextsAreCutToTheirFieldsOnCharacterBoundaries)
{
    MissionSpecDialogModel model(nullptr, view);
    // 30 bytes, then a two-byte character that would end on byte 32.
    model.setMissionTitle(std::string(30, 't') + "\xC3\xA9" + "x");
    model.setDesigner(std::string(40, 'd'));
    model.setCommandSender(std::string(40, 's'));
    ASSERT_TRUE(model.commit());
    EXPECT_EQ(std::string(The_mission.name), std::string(30, 't'));
    EXPECT_EQ(std::string(The_mission.designer), std::string(31, 'd'));
    EXPECT_EQ(std::string(The_mission.command_sender_name), std::string(31, 's'));

    // An empty sender keeps the record's.
    MissionSpecDialogModel empty(nullptr, view);
    empty.setCommandSender("");
    ASSERT_TRUE(empty.commit());
    EXPECT_EQ(std::string(The_mission.command_sender_name), std::string(31, 's'));
}

TEST_F(SpecsModel, AMissionWithoutAGameTypeIsRefusedAndNothingIsWritten)
{
    // Put into the record before the model copies it, so no setter gets to judge the type and the
    // check is left to commit.
    The_mission.game_type = 0;
    MissionSpecDialogModel model(nullptr, view);
    model.setMissionTitle("Changed");
    model.setAllTeamsAtWar(true);
    // The type is checked before anything is written. The title, the global and the flag below
    // were all due to change and must all be unchanged, so a refused commit is never half done.
    EXPECT_FALSE(model.commit());
    EXPECT_EQ(provider.shown(), std::vector<std::string>{INVALID_TYPE});
    EXPECT_STREQ(The_mission.name, "Patrol");
    EXPECT_EQ(All_teams_attack_mode, 0);
    EXPECT_FALSE(The_mission.flags[Flag::All_teams_at_war]);
}

// ---- Custom wing names ----

class WingNamesModel : public SpecsModel {
protected:
    // The wing name tables are already saved by the inherited member, built before SetUp runs.
    // Filling them does not bring the wing slots up to date; a test that reads slots must call
    // update_custom_wing_indices itself.
    void SetUp() override
    {
        SpecsModel::SetUp();
        editor_test::set_sample_wing_names();
    }

    // Copies the three tables into one list in a fixed order, so a single comparison shows whether
    // any entry changed.
    static std::vector<std::string> tables()
    {
        std::vector<std::string> names;
        for (const auto& name : Player_start_wing_names) {
            names.emplace_back(name);
        }
        for (const auto& name : Squadron_wing_name_list) {
            names.emplace_back(name);
        }
        for (const auto& name : Team_vs_team_wing_names) {
            names.emplace_back(name);
        }
        return names;
    }
};

TEST_F(WingNamesModel, RefusedListsWriteNothing)
{
    struct Case {
        std::vector<std::string> starting;
        std::vector<std::string> squadron;
        std::vector<std::string> tvt;
        const char* message;
    };
    // Each list replaces only the entries it gives; the others keep the sample names. So in the
    // last three cases the first starting and first team-versus-team wing are still both "Alpha",
    // and only the duplicate check can refuse. The squadron case repeats an empty name, which
    // counts as a duplicate like any other.
    const Case cases[] = {
        // The first names compare with case.
        {{"Alpha", "Beta", "Gamma"}, {}, {"alpha", "Zeta"},
            "The first starting wing and the first team-versus-team wing must have the same wing name."},
        // Within a list, without.
        {{"Alpha", "ALPHA", "Gamma"}, {}, {}, "Duplicate wing names in starting wing list."},
        {{}, {"A", "", "C", "", "E"}, {}, "Duplicate wing names in squadron wing list."},
        {{}, {}, {"Alpha", "ALPHA"}, "Duplicate wing names in team-versus-team wing list."},
    };
    const auto before = tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Boxes left from the previous case would break the check for exactly one box.
        provider.boxes.clear();
        CustomWingNamesDialogModel model(nullptr, view);
        for (std::size_t i = 0; i < c.starting.size(); ++i) {
            model.setStartingWing(c.starting[i], i);
        }
        for (std::size_t i = 0; i < c.squadron.size(); ++i) {
            model.setSquadronWing(c.squadron[i], i);
        }
        for (std::size_t i = 0; i < c.tvt.size(); ++i) {
            model.setTvTWing(c.tvt[i], i);
        }
        EXPECT_FALSE(model.commit());
        EXPECT_EQ(provider.shown(), std::vector<std::string>{std::string("Custom Wing Error|") + c.message});
        EXPECT_EQ(tables(), before);
    }
}

TEST_F(WingNamesModel, AcceptedNamesReachTheTablesAndTheWingSlotsFollow)
{
    // Wings left by earlier tests could match a name and fill a slot, so all are emptied first.
    for (wing& w : Wings) {
        w = wing();
    }
    std::strcpy(Wings[3].name, "Delta");
    Wings[3].wave_count = 2;
    mvo::kest::update_custom_wing_indices();
    // Slot 1 is "Beta" and no such wing exists, hence -1. The commit below must change it.
    EXPECT_EQ(Starting_wings[1], -1);

    CustomWingNamesDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);
    EXPECT_FALSE(model.hasPendingChanges());
    model.setStartingWing("Beta", 1);
    EXPECT_EQ(spy.count(), 0);
    // Typed with its quotes: a change, stored without them.
    model.setStartingWing("\"Delta\"", 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(model.hasPendingChanges());
    // A name beyond an entry is cut whole characters only.
    model.setSquadronWing(std::string(30, 'q') + "\xC3\xA9", 4);

    // "Delta" now stands in both the starting and the squadron list. That is accepted, because
    // duplicates are looked for within one list only.
    ASSERT_TRUE(model.commit());
    EXPECT_TRUE(provider.boxes.empty());
    EXPECT_STREQ(Player_start_wing_names[1], "Delta");
    EXPECT_EQ(std::string(Squadron_wing_name_list[4]), std::string(30, 'q'));
    // The test does not update the slots again after the commit, so the 3, the index of the wing
    // named "Delta", comes from the commit itself.
    EXPECT_EQ(Starting_wings[1], 3);
    EXPECT_EQ(Squadron_wings[3], 3); // the squadron's "Delta" slot as well
    // SavedMissionSpecs does not keep the wings, so the test empties them itself. This happens
    // before the fixture is destroyed, whose last step works out the slots again from the restored
    // names.
    for (wing& w : Wings) {
        w = wing();
    }
}

} // namespace
