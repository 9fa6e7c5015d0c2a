// The dialog models' base (change tracking, casts, button sets) and the
// form-wing model's name check.
#include "mission/dialogs/AbstractDialogModel.h"
#include "mission/dialogs/FormWingDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "iff_defs/iff_defs.h"
#include "mission/missionwings.h"
#include "object/waypoint.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <string>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::MessageButtons;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::FormWingDialogModel;

namespace {

// A model with one field of each kind the setters handle.
class ProbeModel : public AbstractDialogModel {
public:
    using AbstractDialogModel::AbstractDialogModel;
    bool commit() override { return true; }
    void discard() override {}

    // The setters open the base's update helpers to the tests. updateString is not given the
    // modified flag, while the other two are, one by reference and one by pointer.
    void setText(const std::string& v) { updateString(text, v); }
    void setMarkedText(const std::string& v) { updateStringMarkModified(text, v, modified); }
    void setValue(float v) { updateValue(value, v, &modified); }

    std::string text = "Alpha";
    float value = 1.0f;
    bool modified = false;
};

// Same pattern as the other model fixtures: a clean world on both sides of a test, and a provider
// that keeps the boxes for checking.
class DialogModels : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        editor_test::reset_world();
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
};

TEST_F(DialogModels, SettersSignalOnlyRealChanges)
{
    ProbeModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);

    // Setting the value a field already holds must neither signal nor touch the flag.
    model.setText("Alpha");
    model.setMarkedText("Alpha");
    model.setValue(1.0f);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(model.modified);

    // A difference in case alone is a real change.
    model.setText("alpha");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(model.text, "alpha");
    EXPECT_FALSE(model.modified) << "updateString leaves the modified flag";

    model.setMarkedText("ALPHA");
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(model.modified);

    // Cleared so that the next check shows the number setter raising the flag by itself.
    model.modified = false;
    // The next float above 1 is the smallest possible step, so this holds the setter to an exact
    // comparison without tolerance.
    model.setValue(std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(model.modified);
}

TEST_F(DialogModels, ButtonSetsAndCasts)
{
    // Each button has its own bit, from bit 0 for Yes to bit 3 for Ok, so that a set can hold
    // several at once.
    EXPECT_EQ(MessageButtons({MessageButton::Yes}).to_u64(), 1u);
    EXPECT_EQ(MessageButtons({MessageButton::No}).to_u64(), 2u);
    EXPECT_EQ(MessageButtons({MessageButton::Cancel}).to_u64(), 4u);
    EXPECT_EQ(MessageButtons({MessageButton::Ok}).to_u64(), 8u);

    FormWingDialogModel formWing(nullptr, view);
    EXPECT_NE(formWing.qt_metacast("mvo::kest::dialogs::FormWingDialogModel"), nullptr);
    EXPECT_NE(formWing.qt_metacast("mvo::kest::dialogs::AbstractDialogModel"), nullptr);

    ProbeModel probe(nullptr, view);
    // ProbeModel declares no meta-object of its own, so Qt reports the class name of its base.
    EXPECT_STREQ(probe.metaObject()->className(), "mvo::kest::dialogs::AbstractDialogModel");
}

TEST_F(DialogModels, FormWingTrimsAndAcceptsAFreeName)
{
    // Three near misses for a wing called Alpha: no space before the number, a letter in its
    // place, and a letter after it. A member name such as "Alpha 3" would block the wing, as the
    // next test shows.
    editor_test::make_ship("Alpha3");
    editor_test::make_ship("Alphas");
    editor_test::make_ship("Alpha 1b");
    FormWingDialogModel model(nullptr, view);
    QSignalSpy spy(&model, &AbstractDialogModel::modelChanged);
    model.setName("  Alpha  ");
    // The same padded name again is no change, so one signal is expected for the two calls.
    model.setName("  Alpha  ");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(model.commit());
    // The model itself holds the trimmed name after the commit, so that is the name a caller
    // reads.
    EXPECT_EQ(model.getName(), "Alpha");
    EXPECT_TRUE(provider.boxes.empty());
}

TEST_F(DialogModels, FormWingRefusesNamesInUseInItsOrder)
{
    editor_test::make_ship("Alpha 3");
    editor_test::make_ship("Bravo", 4);
    std::strcpy(Wings[4].name, "Gamma");
    Wings[4].wave_count = 2;
    // This slot has a name but its wave count is left alone, so it counts as unused; the end of
    // the test takes the name for a new wing.
    std::strcpy(Wings[5].name, "Emptywing");
    Mission_waypoint_lists.emplace_back("Path A");
    // Taken from the team table, so the test follows whatever name the last team has.
    const std::string team = Iff_teams[Num_iffs - 1].iff_name;
    ASSERT_FALSE(team.empty());

    struct Case {
        std::string name;
        std::string message;
    };
    // Names are compared without regard to case, and the messages quote the name as typed: "gamma"
    // meets the wing Gamma. "alpha" is refused because the ship "Alpha 3" has the form of a member
    // name. Blanks and tabs alone leave an empty name, while a trailing line break is reported and
    // not trimmed away.
    const Case cases[] = {
        {" \t ", "You must give a name before you can continue."},
        {"gamma", "The name \"gamma\" is already being used by another wing"},
        {"alpha", "This wing name is already being used by a ship"},
        {"Alpha 3", "This wing name is already being used by a ship"},
        {"BRAVO", "This wing name is already being used by a ship"},
        {team, "The name \"" + team + "\" is already being used by a team"},
        {"path a", "This wing name is already being used by a waypoint path"},
        {"<Gamma", "Wing names not allowed to begin with <"},
        {"Red \"1\"", "Wing names may not hold a double quote (\"), which a mission file cannot keep in a name"},
        {"Red;1", "Wing names may not hold a semicolon (;), which a mission file cannot keep in a name"},
        {"Red\r\n", "Wing names may not hold a line break, which a mission file cannot keep in a name"},
        {"Red !* 1", "Wing names may not hold \"!*\", which a mission file cannot keep in a name"},
        {std::string(30, 'W'), "Wing names may be at most 29 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider.boxes.clear();
        FormWingDialogModel model(nullptr, view);
        model.setName(c.name);
        EXPECT_FALSE(model.commit());
        // One box for each refusal: the check stops at the first rule that is broken.
        ASSERT_EQ(provider.boxes.size(), 1u);
        EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
        EXPECT_EQ(provider.boxes[0].title, "Error");
        EXPECT_EQ(provider.boxes[0].message, c.message);
        EXPECT_EQ(provider.boxes[0].buttons, MessageButtons({MessageButton::Ok}));
    }

    FormWingDialogModel unused(nullptr, view);
    unused.setName("Emptywing");
    EXPECT_TRUE(unused.commit()) << "a wing slot without ships holds no name";
    FormWingDialogModel longest(nullptr, view);
    // The longest name that passes; the table above refuses 30 bytes.
    longest.setName(std::string(29, 'W'));
    EXPECT_TRUE(longest.commit());
    Mission_waypoint_lists.clear();
}

} // namespace
