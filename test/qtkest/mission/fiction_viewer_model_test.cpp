// The fiction viewer model: what it copies out of the first story stage and
// the music choice, its change tracking, and what a commit leaves in the
// stage list and the mission's fiction viewer music.
#include "mission/dialogs/FictionViewerDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"
#include "fiction_viewer_test_support.h"

#include "gamesnd/eventmusic.h"
#include "mission/fictionviewer.h"
#include "sexp/sexp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::FictionViewerDialogModel;

namespace {

using editor_test::make_stage;

// Reduces the global stage list to its story names in order, so a test can compare both the number
// of stages and their sequence in one check.
std::vector<std::string> story_files()
{
    std::vector<std::string> names;
    for (const fiction_viewer_stage& stage : Fiction_viewer_stages) {
        names.emplace_back(stage.story_file);
    }
    return names;
}

// The stage list and the music score are globals that the model reads when it is built and writes
// on commit, so the fixture gives each test a known start: no stages, no music. A test sets those
// globals first and builds its model afterwards.
class FictionModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = editor.createEditorViewport(nullptr);
        // Message boxes raised through the viewport land in the fake provider, where a test can
        // count them and read their text.
        view->dialog_provider = &provider;
        Fiction_viewer_stages.clear();
        // -1 means no music. This runs after savedMusic has been constructed, so the score it
        // holds for restoring is the earlier one.
        Mission_music[SCORE_FICTION_VIEWER] = -1;
    }
    void TearDown() override
    {
        // The stages are only emptied, not put back. The music list and score are restored later,
        // when savedMusic is destroyed.
        Fiction_viewer_stages.clear();
    }

    Editor editor;
    EditorViewport* view = nullptr;
    editor_test::FakeDialogProvider provider;
    editor_test::SavedFictionMusic savedMusic;
};

TEST_F(FictionModel, CopiesTheFirstStageAndTheMusicChoices)
{
    Fiction_viewer_stages = {make_stage("intro.txt", "font01.vf", "intro.ogg"), make_stage("second.txt")};
    Mission_music[SCORE_FICTION_VIEWER] = 1;
    FictionViewerDialogModel model(nullptr, view);

    EXPECT_EQ(model.getStoryFile(), "intro.txt");
    EXPECT_EQ(model.getFontFile(), "font01.vf");
    EXPECT_EQ(model.getVoiceFile(), "intro.ogg");
    // The model counts from one, with 0 for None, while the mission holds an index into the music
    // list with -1 for none. Mission value 1 is therefore choice 2, "Tense".
    EXPECT_EQ(model.getFictionMusic(), 2);
    const std::vector<FictionViewerDialogModel::MusicOption> choices = {
        {"None", 0}, {"Calm", 1}, {"Tense", 2}, {"Dark", 3}};
    EXPECT_EQ(model.getMusicOptions(), choices);
    EXPECT_EQ(model.getMaxStoryFileLength(), 31);
    EXPECT_EQ(model.getMaxFontFileLength(), 31);
    EXPECT_EQ(model.getMaxVoiceFileLength(), 31);
    EXPECT_TRUE(model.hasMultipleStages());
    EXPECT_FALSE(model.hasPendingChanges());

    // The model is not rebuilt here, so hasMultipleStages must look at the live stage list and not
    // at a copy taken on construction.
    Fiction_viewer_stages.pop_back();
    EXPECT_FALSE(model.hasMultipleStages());
}

// Opening on a mission without story changes nothing in it; only a committed
// story file makes the stage.
TEST_F(FictionModel, AMissionWithoutStoryGetsAStageOnlyFromACommittedStoryFile)
{
    {
        FictionViewerDialogModel model(nullptr, view);
        EXPECT_TRUE(Fiction_viewer_stages.empty());
        EXPECT_EQ(model.getStoryFile(), "");
        EXPECT_EQ(model.getFictionMusic(), 0);
        EXPECT_FALSE(model.hasPendingChanges());
        // A music choice alone counts as a pending change, even with no story to play it for.
        model.setFictionMusic(1);
        EXPECT_TRUE(model.hasPendingChanges());
        model.discard();
    }
    // Checked after the model is gone, so neither discard nor its destruction may leave a stage
    // behind.
    EXPECT_TRUE(Fiction_viewer_stages.empty());

    // Music chosen without a story (a file may say so) is no edit of the
    // dialog's; a commit without story drops it.
    Mission_music[SCORE_FICTION_VIEWER] = 2;
    {
        FictionViewerDialogModel model(nullptr, view);
        EXPECT_EQ(model.getFictionMusic(), 3);
        EXPECT_FALSE(model.hasPendingChanges());
        QSignalSpy changed(&editor, &Editor::missionChanged);
        // The commit has work to do although nothing is pending: it resets the score from 2 to -1
        // and signals once. A shortcut that skips commits without pending changes would break
        // this.
        EXPECT_TRUE(model.commit());
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(Fiction_viewer_stages.empty());
        EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], -1);
    }

    FictionViewerDialogModel model(nullptr, view);
    model.setStoryFile("story.txt");
    model.setVoiceFile("story.ogg");
    EXPECT_TRUE(model.hasPendingChanges());
    // The spy is made after the setters, so it counts only what the commit signals.
    QSignalSpy changed(&editor, &Editor::missionChanged);
    EXPECT_TRUE(model.commit());
    EXPECT_EQ(changed.count(), 1);
    // Stops the test here if the stage is missing, because the next lines index element 0.
    ASSERT_EQ(Fiction_viewer_stages.size(), 1u);
    EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "story.txt");
    EXPECT_STREQ(Fiction_viewer_stages[0].font_file, "");
    EXPECT_STREQ(Fiction_viewer_stages[0].voice_file, "story.ogg");
    // A stage made by the commit gets the always-true formula, as the stages from make_stage do.
    EXPECT_EQ(Fiction_viewer_stages[0].formula, Locked_sexp_true);
    EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], -1);
    EXPECT_FALSE(model.hasPendingChanges());
}

TEST_F(FictionModel, CommitWritesTheFirstStageAndTheMusic)
{
    struct Case {
        const char* what;
        std::vector<fiction_viewer_stage> stages;
        int music;                                   // the mission's before
        std::function<void(FictionViewerDialogModel&)> edit;
        std::vector<std::string> stories;            // after the commit
        int musicAfter;
        // Pending and signalled differ in one case: music chosen without a story is an edit, but
        // the commit drops it, the score stays -1 and the mission has not changed.
        bool pending;                                // before the commit
        bool signalled;                              // the mission changed
    };
    // Clearing the first story removes its stage, so "two.txt" moves to the front, and the score
    // goes from 0 to -1 even though a stage remains. Choice 3 is stored as index 2, and choice 0
    // as -1.
    const std::vector<Case> cases = {
        {"no stage, story left empty", {}, -1, [](FictionViewerDialogModel&) {}, {}, -1, false, false},
        {"no stage, music chosen but no story", {}, -1,
            [](FictionViewerDialogModel& m) { m.setFictionMusic(2); }, {}, -1, true, false},
        {"the first of two stories cleared", {make_stage("one.txt"), make_stage("two.txt")}, 0,
            [](FictionViewerDialogModel& m) { m.setStoryFile(""); }, {"two.txt"}, -1, true, true},
        {"None chosen", {make_stage("one.txt")}, 1,
            [](FictionViewerDialogModel& m) { m.setFictionMusic(0); }, {"one.txt"}, -1, true, true},
        {"the third music file chosen", {make_stage("one.txt")}, -1,
            [](FictionViewerDialogModel& m) { m.setFictionMusic(3); }, {"one.txt"}, 2, true, true},
        {"the first story renamed, the second kept", {make_stage("one.txt"), make_stage("two.txt")}, -1,
            [](FictionViewerDialogModel& m) { m.setStoryFile("uno.txt"); }, {"uno.txt", "two.txt"}, -1, true,
            true},
        {"nothing changed", {make_stage("one.txt")}, 0, [](FictionViewerDialogModel&) {}, {"one.txt"}, 0, false,
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fiction_viewer_stages = c.stages;
        Mission_music[SCORE_FICTION_VIEWER] = c.music;
        // Built only after both globals are set, since it copies them on construction.
        FictionViewerDialogModel model(nullptr, view);
        c.edit(model);
        EXPECT_EQ(model.hasPendingChanges(), c.pending);
        QSignalSpy changed(&editor, &Editor::missionChanged);
        EXPECT_TRUE(model.commit());
        EXPECT_EQ(story_files(), c.stories);
        EXPECT_EQ(Mission_music[SCORE_FICTION_VIEWER], c.musicAfter);
        EXPECT_EQ(changed.count(), c.signalled ? 1 : 0);
    }
}

TEST_F(FictionModel, SettersReportRealChangesOnly)
{
    Fiction_viewer_stages = {make_stage("one.txt", "font.vf")};
    FictionViewerDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);
    model.setStoryFile("one.txt");
    model.setFontFile("font.vf");
    // SetUp left the score at -1, which the model shows as 0, so this sets the value already held.
    model.setFictionMusic(0);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.hasPendingChanges());

    // Exact comparison: a change of case is a change.
    model.setStoryFile("ONE.txt");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(model.hasPendingChanges());
    model.setStoryFile("one.txt");
    model.setVoiceFile("v.ogg");
    model.setFictionMusic(3);
    // One signal from the change of case, then three more. Going back to "one.txt" counts too,
    // because a setter compares with the model's current value and not with the stage's.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(model.hasPendingChanges());
}

// A name of 31 characters fits the dialog's limit but may take more bytes
// than the stage's field: it is cut on a character boundary.
// A typed name is kept as typed or refused with a box, the mission
// unchanged: one longer than the stage's field (31 bytes), and one the
// mission file would not give back.
TEST_F(FictionModel, NamesAreKeptAsTypedOrRefused)
{
    // Ends up as 31 characters in 62 bytes, so it is refused only if the limit counts bytes.
    std::string wide;
    for (int i = 0; i < 31; ++i) {
        wide += "\xC3\xA9"; // e with acute accent, two bytes
    }
    const std::string plain(31, 'x');
    const struct {
        const char* field;
        std::string name;
        // A fragment the box's message must contain, so each name is refused for the expected
        // reason.
        const char* held;
    } refused[] = {
        {"story", wide, "more than 31 bytes"},
        {"voice", plain + "y", "more than 31 bytes"},
        {"story", "5\" story.txt", "a double quote (\")"},
        {"story", "story;1.txt", "a semicolon (;)"},
        {"font", "a/*b", "\"/*\""},
        {"voice", "v!*x.ogg", "\"!*\""},
        {"font", "two\nlines", "a line break"},
        {"story", " lead.txt", "a blank at the start or end"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Fiction_viewer_stages = {make_stage("one.txt")};
        // The provider is shared by all rounds, so boxes from the previous one must go before
        // counting.
        provider.boxes.clear();
        FictionViewerDialogModel model(nullptr, view);
        // A std::string makes the comparisons below go by content; comparing the char pointers
        // would not.
        const std::string field = c.field;
        if (field == "story") {
            model.setStoryFile(c.name);
        } else if (field == "font") {
            model.setFontFile(c.name);
        } else {
            model.setVoiceFile(c.name);
        }
        EXPECT_FALSE(model.commit());
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_NE(provider.boxes[0].message.find(c.held), std::string::npos) << provider.boxes[0].message;
        // All three fields are checked, so a commit that wrote some names before refusing another
        // would show up.
        EXPECT_STREQ(Fiction_viewer_stages[0].story_file, "one.txt");
        EXPECT_STREQ(Fiction_viewer_stages[0].font_file, "");
        EXPECT_STREQ(Fiction_viewer_stages[0].voice_file, "");
    }

    Fiction_viewer_stages = {make_stage("one.txt")};
    provider.boxes.clear();
    FictionViewerDialogModel model(nullptr, view);
    // Cuts by bytes: 30 bytes are 15 whole two-byte characters, whereas 31 would split the last
    // one.
    const std::string accented = wide.substr(0, 30);
    model.setStoryFile(accented);
    // Exactly 31 bytes, the longest name accepted; the refused voice name above has one more.
    model.setFontFile(plain);
    // Dollar, hash, parentheses and inner blanks are accepted; a blank is refused only at either
    // end.
    model.setVoiceFile("a$b #c (1).ogg");
    EXPECT_TRUE(model.commit());
    EXPECT_TRUE(provider.boxes.empty());
    const fiction_viewer_stage& stage = Fiction_viewer_stages[0];
    EXPECT_EQ(std::string(stage.story_file), accented);
    EXPECT_EQ(std::string(stage.font_file), plain);
    EXPECT_EQ(std::string(stage.voice_file), "a$b #c (1).ogg");
}

} // namespace
