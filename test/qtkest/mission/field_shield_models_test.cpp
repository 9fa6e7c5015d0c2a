// The asteroid field and shield system models: what they copy, the field's
// checks in their order with the one box each shows, what a commit stores,
// and the shield settings per class and team applied to the ships.
#include "mission/dialogs/AsteroidEditorDialogModel.h"
#include "mission/dialogs/ShieldSystemDialogModel.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "editor_test_support.h"

#include "asteroid/asteroid.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/ship_lookup.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using mvo::kest::DialogType;
using mvo::kest::Editor;
using mvo::kest::MessageButton;
using mvo::kest::dialogs::AbstractDialogModel;
using mvo::kest::dialogs::AsteroidEditorDialogModel;
using mvo::kest::dialogs::ShieldSystemDialogModel;
using Coord = AsteroidEditorDialogModel::BoxCoordinate;

namespace {

// The components are assigned by name, so the helper doesn't depend on how vec3d lays out its
// storage, which can also be read by axis through a1d.
vec3d vec(float x, float y, float z)
{
    vec3d v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// Fixture for tests that work on the global Asteroid_field. Each test gets a new fixture object:
// the mission's field is saved while it is built, SetUp writes a known field over it, and TearDown
// puts the saved one back, so tests can change the global freely.
class FieldModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = editor.createEditorViewport(nullptr);
        // Must be in place before a model commits: the boxes a commit shows are recorded in
        // provider.boxes, which the tests read.
        view->dialog_provider = &provider;
        resetField();
    }
    // Runs after a failed assertion too, so a test that stops halfway doesn't leave its field
    // behind for the next one.
    void TearDown() override { Asteroid_field = saved; }

    void resetField()
    {
        // An active asteroid field of brown asteroids, its inner box off.
        asteroid_field field;
        // The values form a field that commits without a box. The inner box at 500 lies 500 inside
        // the outer one at 1000 on each side, more than the 400 the thickness checks ask for, so a
        // test that changes one value trips just the check it aims at.
        field.density = 30;
        field.field_type = 0;
        field.debris_genre = DG_ASTEROID;
        field.field_debris_type[0] = 1;
        field.speed = 10.0f;
        // The drift lies along X and its length equals speed. A commit turns the drift onto X, so
        // another direction here would make even an untouched commit change the record.
        field.vel = vec(10.0f, 0.0f, 0.0f);
        field.min_bound = vec(-1000.0f, -1000.0f, -1000.0f);
        field.max_bound = vec(1000.0f, 1000.0f, 1000.0f);
        field.inner_min_bound = vec(-500.0f, -500.0f, -500.0f);
        field.inner_max_bound = vec(500.0f, 500.0f, 500.0f);
        field.bound_radius = 3000.0f;
        Asteroid_field = field;
    }

    // The model as its dialog starts it.
    std::unique_ptr<AsteroidEditorDialogModel> open()
    {
        auto model = std::make_unique<AsteroidEditorDialogModel>(nullptr, view);
        // The copy is taken here, so a test has to change Asteroid_field before it calls open();
        // later edits go through the model's setters and reach the record on commit.
        model->updateWorkingCopy();
        return model;
    }

    // Joins title and message with a bar, as in "Error|You must choose ...", so that one
    // comparison of vectors checks the number of boxes, their order and their texts.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> shown;
        for (const auto& box : provider.boxes) {
            shown.push_back(box.title + "|" + box.message);
        }
        return shown;
    }

    // Initialised while the fixture is constructed, before SetUp calls resetField(). Copying it
    // any later would save the test field in place of the mission's own.
    const asteroid_field saved = Asteroid_field;
    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
};

TEST_F(FieldModel, ShowsTheFieldItCopied)
{
    Asteroid_field.field_type = 1;
    Asteroid_field.debris_genre = DG_DEBRIS;
    Asteroid_field.field_debris_type[0] = 4;
    Asteroid_field.field_debris_type[1] = 11;
    Asteroid_field.field_debris_type[2] = 12;
    // The length of this vector is 7.9, shown as "7" because the text is cut, not rounded. The
    // record's speed is still 10 from the fixture, so the expected text can only come from vel.
    Asteroid_field.vel = vec(0.0f, 7.9f, 0.0f);
    // Corners are shown with one decimal, so -12.24 becomes "-12.2". The value has a second
    // decimal to make the shortening visible.
    Asteroid_field.min_bound.y = -12.24f;
    auto model = open();
    EXPECT_TRUE(model->getFieldEnabled());
    EXPECT_FALSE(model->getInnerBoxEnabled());
    EXPECT_EQ(model->getNumAsteroids(), 30);
    EXPECT_EQ(model->getFieldType(), AsteroidEditorDialogModel::PassiveField);
    EXPECT_EQ(model->getDebrisGenre(), AsteroidEditorDialogModel::ShipDebrisGenre);
    EXPECT_EQ(model->getAvgSpeed(), "7");
    EXPECT_EQ(model->getBoxText(Coord::OuterMinX), "-1000.0");
    EXPECT_EQ(model->getBoxText(Coord::OuterMinY), "-12.2");
    EXPECT_EQ(model->getBoxText(Coord::InnerMaxZ), "500.0");
    // Debris 4 and 11 are the second and last choices; 12 has none.
    EXPECT_EQ(model->debrisChoice(0), 2);
    EXPECT_EQ(model->debrisChoice(1), 9);
    EXPECT_EQ(model->debrisChoice(2), -1);
    EXPECT_FALSE(model->isModified());
    // A debris entry without a choice is kept as it is.
    ASSERT_TRUE(model->commit());
    EXPECT_EQ(Asteroid_field.field_debris_type[0], 4);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], 11);
    EXPECT_EQ(Asteroid_field.field_debris_type[2], 12);

    // No field: ten asteroids offered, the field off.
    Asteroid_field.density = 0;
    // The model is opened again because the one above still holds the copy taken before the
    // density was cleared.
    model = open();
    EXPECT_FALSE(model->getFieldEnabled());
    EXPECT_EQ(model->getNumAsteroids(), 10);
}

TEST_F(FieldModel, ChoicesMapToDebrisEntriesAndBack)
{
    std::unique_ptr<AsteroidEditorDialogModel> model;
    // Colour marks and subtype numbers of an asteroid field show as "None".
    for (const int held : {-1, 0, 1, 2}) {
        // The genre is still asteroids, where these entries hold marks or subtype numbers and not
        // debris. The last pass leaves 2 in entry 1, which the commit at the end of the test turns
        // into -1.
        Asteroid_field.field_debris_type[1] = held;
        model = open();
        EXPECT_EQ(model->debrisChoice(1), 0) << held;
    }
    // Watches the model left by the last pass of the loop, the one edited from here on.
    QSignalSpy changed(model.get(), &AbstractDialogModel::modelChanged);
    // The record's value for each choice, indexed by choice: 0 is "None" and stored as -1, 1 is
    // debris 3, and so on up to 9 for debris 11. Choice 5 is therefore stored as 7.
    const int entries[] = {-1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Counting down makes each of the ten calls a real change, from 9 to 0. The extra call with 0
    // below repeats the current choice and sends no signal, so the count stays at 10.
    for (int choice = 9; choice >= 0; --choice) {
        model->setDebrisChoice(2, choice);
        EXPECT_EQ(model->debrisChoice(2), choice);
    }
    model->setDebrisChoice(2, 0);
    EXPECT_EQ(changed.count(), 10);
    EXPECT_TRUE(model->isModified());
    // A debris choice is stored as debris only if the genre is ship debris, and a passive field of
    // that genre is refused without one, so entry 0 is given a choice before the commit.
    model->setFieldType(AsteroidEditorDialogModel::PassiveField);
    model->setDebrisGenre(AsteroidEditorDialogModel::ShipDebrisGenre);
    model->setDebrisChoice(0, 5);
    ASSERT_TRUE(model->commit());
    EXPECT_EQ(Asteroid_field.field_debris_type[0], entries[5]);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], -1); // the subtype number it held
    EXPECT_EQ(Asteroid_field.field_debris_type[2], -1);
}

TEST_F(FieldModel, SettersTrackChangesExceptTheTwoSwitches)
{
    auto model = open();
    QSignalSpy changed(model.get(), &AbstractDialogModel::modelChanged);
    // The two switches are set to the opposite of what the fixture holds, so the missing signal
    // and mark come from the switches themselves and not from an unchanged value.
    model->setFieldEnabled(false);
    model->setInnerBoxEnabled(true);
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(changed.count(), 0);

    // These three calls repeat what the model already shows: 30 asteroids, the text "1000.0" and
    // subtype 0 in use. A setter given its current value neither signals nor marks the model
    // modified.
    model->setNumAsteroids(30);
    model->setBoxText(Coord::OuterMaxX, "1000.0");
    model->setAsteroidSubtypeUsed(0, true);
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(changed.count(), 0);

    model->setNumAsteroids(31);
    model->setBoxText(Coord::OuterMaxX, "1200");
    model->setAsteroidSubtypeUsed(2, true);
    EXPECT_TRUE(model->isAsteroidSubtypeUsed(2));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(model->isModified());
    model->unsetModified();
    EXPECT_FALSE(model->isModified());
}

// Each case starts from the valid field of the fixture, changes the record
// before the model copies it and the model's values after, and commits: an
// expected box refuses it and leaves the mission's field as it was.
TEST_F(FieldModel, CommitChecksTheFieldInOrderAndShowsOneBox)
{
    // One row of the table: record edits the global before the model copies it, edit works on the
    // opened model, and box is the exact message text, final line break included where there is
    // one.
    struct Case {
        const char* name;
        std::function<void(asteroid_field&)> record;
        std::function<void(AsteroidEditorDialogModel&)> edit;
        std::string box; // empty: accepted
    };
    // Builds a record edit with outer X from 0 to 1000, so the gaps are minX and 1000 - maxX. 300
    // and 700 leave 300 on both sides and the minimum is reported first; 400 and 601 leave 400 and
    // 399, so the maximum fails; 400 and 600 leave exactly 400 twice and pass. Y and Z keep their
    // gaps of 500.
    auto inner = [](float minX, float maxX) {
        return [minX, maxX](asteroid_field& f) {
            f.has_inner_bound = 1;
            f.min_bound.x = 0.0f;
            f.max_bound.x = 1000.0f;
            f.inner_min_bound.x = minX;
            f.inner_max_bound.x = maxX;
        };
    };
    // A generic lambda, so the same "do nothing" converts to both function types of a row, the one
    // taking the record and the one taking the model.
    auto none = [](auto&) {};
    // Some rows break two rules at once to fix the order. With outer X and Y both reversed, only X
    // is reported. With inner Y max at 700 and inner Z min at -700, both gaps are 300 and Y is
    // reported, so thickness is checked axis by axis and not all minimums first.
    const Case cases[] = {
        {"valid", none, none, ""},
        {"outer X then Y reversed", [](asteroid_field& f) { f.min_bound.x = 2000.0f; f.min_bound.y = 2000.0f; },
            none, "Outer box 'X' min is greater than max\n"},
        {"outer Z typed reversed", none,
            [](AsteroidEditorDialogModel& m) { m.setBoxText(Coord::OuterMaxZ, "-1001"); },
            "Outer box 'Z' min is greater than max\n"},
        {"inner Y reversed", [](asteroid_field& f) { f.has_inner_bound = 1; f.inner_min_bound.y = 600.0f; }, none,
            "Inner box 'Y' min is greater than inner max\n"},
        {"inner Z above outer", [](asteroid_field& f) { f.has_inner_bound = 1; f.inner_max_bound.z = 1100.0f; }, none,
            "Outer box 'Z' max is less than inner max\n"},
        {"inner X below outer", [](asteroid_field& f) { f.has_inner_bound = 1; f.inner_min_bound.x = -1100.0f; }, none,
            "Inner box 'X' min is less than outer min\n"},
        {"X minimum too thin", inner(300.0f, 700.0f), none, "X axis minimum values must be at least 400 apart"},
        {"X maximum too thin", inner(400.0f, 601.0f), none, "X axis maximum values must be at least 400 apart"},
        {"X just thick enough", inner(400.0f, 600.0f), none, ""},
        {"Y maximum before Z minimum",
            [](asteroid_field& f) { f.has_inner_bound = 1; f.inner_max_bound.y = 700.0f; f.inner_min_bound.z = -700.0f; }, none,
            "Y axis maximum values must be at least 400 apart"},
        {"Z minimum", [](asteroid_field& f) { f.has_inner_bound = 1; f.inner_min_bound.z = -700.0f; }, none,
            "Z axis minimum values must be at least 400 apart"},
        {"thin inner box switched off", none,
            [](AsteroidEditorDialogModel& m) { m.setBoxText(Coord::InnerMinX, "-999"); }, ""},
        {"thin inner box switched on", none,
            [](AsteroidEditorDialogModel& m) {
                // Leaves a gap of 1 to the outer minimum of -1000. The row above types the same
                // text with the inner box off and is accepted, so it is the switch that brings the
                // check into play.
                m.setBoxText(Coord::InnerMinX, "-999");
                m.setInnerBoxEnabled(true);
            },
            "X axis minimum values must be at least 400 apart"},
        {"no asteroid subtype", none, [](AsteroidEditorDialogModel& m) { m.setAsteroidSubtypeUsed(0, false); },
            "You must choose one or more asteroid subtypes\n"},
        {"a field listing no subtype holds 0", [](asteroid_field& f) { f.field_debris_type[0] = 0; }, none, ""},
        {"passive ship debris without debris",
            [](asteroid_field& f) {
                f.field_type = 1;
                f.debris_genre = DG_DEBRIS;
                // Overwrites the 1 the fixture put here, which would otherwise still be an entry
                // in the list when the model copies it.
                f.field_debris_type[0] = -1;
            },
            none, "You must choose one or more types of ship debris\n"},
        {"passive ship debris keeping colour marks", none,
            [](AsteroidEditorDialogModel& m) {
                // Subtypes 0 and 1 are now both in use. After the switch to ship debris those
                // marks don't count as debris, so the commit is refused as if nothing were chosen.
                m.setAsteroidSubtypeUsed(1, true);
                m.setFieldType(AsteroidEditorDialogModel::PassiveField);
                m.setDebrisGenre(AsteroidEditorDialogModel::ShipDebrisGenre);
            },
            "You must choose one or more types of ship debris\n"},
        {"active ship debris without debris",
            [](asteroid_field& f) {
                // field_type stays 0, an active field. The same empty list is refused in a passive
                // field, so the need for debris depends on the type as well as the genre.
                f.debris_genre = DG_DEBRIS;
                f.field_debris_type[0] = -1;
            },
            none, ""},
        {"a disabled field skips every check",
            [](asteroid_field& f) {
                // Outer X runs from 2000 to 1000 and no subtype is used: either alone would be
                // refused, which shows that disabling the field passes over both kinds of check.
                f.min_bound.x = 2000.0f;
                f.field_debris_type[0] = -1;
            },
            [](AsteroidEditorDialogModel& m) { m.setFieldEnabled(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field and the recorded boxes are reset for each row, since an accepted row has
        // changed the global and a refused one has left two boxes behind.
        resetField();
        provider.boxes.clear();
        c.record(Asteroid_field);
        // Taken after the row's own change, so it is the record as the model copies it and the
        // state a refused commit has to leave.
        const asteroid_field before = Asteroid_field;
        auto model = open();
        c.edit(*model);
        const bool accepted = model->commit();
        EXPECT_EQ(accepted, c.box.empty());
        if (c.box.empty()) {
            EXPECT_TRUE(provider.boxes.empty());
            continue;
        }
        // An ASSERT and not an EXPECT: the lines below index boxes[0], which doesn't exist if no
        // box was shown.
        ASSERT_EQ(boxes(), std::vector<std::string>{"Error|" + c.box});
        EXPECT_EQ(provider.boxes[0].type, DialogType::Error);
        EXPECT_TRUE(provider.boxes[0].buttons[MessageButton::Ok]);
        EXPECT_EQ(Asteroid_field.density, before.density);
        EXPECT_EQ(Asteroid_field.min_bound.x, before.min_bound.x);
        EXPECT_EQ(Asteroid_field.has_inner_bound, before.has_inner_bound);
        EXPECT_EQ(Asteroid_field.debris_genre, before.debris_genre);
        // A second try shows its box again.
        EXPECT_FALSE(model->commit());
        // The list isn't cleared between the two commits, so 2 means that the second one added
        // exactly one box.
        EXPECT_EQ(provider.boxes.size(), 2u);
    }
}

TEST_F(FieldModel, CommitStoresTheShownValues)
{
    struct Case {
        const char* name;
        std::function<void(AsteroidEditorDialogModel&)> edit;
        int count;
        float outerMinX;
    };
    // A typed count is held within 0 to 512, so 600 becomes 512 and -5 becomes 0. A disabled field
    // is stored as density 0. Text that is no number, "far", is stored as 0, while -20.5 is exact
    // as a float and can be compared with ==.
    const Case cases[] = {
        {"600 asteroids", [](AsteroidEditorDialogModel& m) { m.setNumAsteroids(600); }, 512, -1000.0f},
        {"-5 asteroids", [](AsteroidEditorDialogModel& m) { m.setNumAsteroids(-5); }, 0, -1000.0f},
        {"0 asteroids", [](AsteroidEditorDialogModel& m) { m.setNumAsteroids(0); }, 0, -1000.0f},
        {"disabled", [](AsteroidEditorDialogModel& m) { m.setFieldEnabled(false); }, 0, -1000.0f},
        {"no number", [](AsteroidEditorDialogModel& m) { m.setBoxText(Coord::OuterMinX, "far"); }, 30, 0.0f},
        {"one decimal", [](AsteroidEditorDialogModel& m) { m.setBoxText(Coord::OuterMinX, "-20.5"); }, 30, -20.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetField();
        auto model = open();
        c.edit(*model);
        ASSERT_TRUE(model->commit());
        EXPECT_EQ(Asteroid_field.density, c.count);
        EXPECT_EQ(Asteroid_field.min_bound.x, c.outerMinX);
        // The model shows what it stored.
        EXPECT_EQ(model->getFieldEnabled(), c.count != 0);
        // The same model is asked, without opening it again. A stored count of 0 means no field,
        // and then the model offers 10 asteroids, just as for a mission without a field.
        EXPECT_EQ(model->getNumAsteroids(), c.count != 0 ? c.count : 10);
    }
}

TEST_F(FieldModel, TheFieldDriftsAlongXAtItsOwnSpeed)
{
    // A 3-4-5 triangle: the length is 5, so the commit stores (5, 0, 0). The speed of the drift is
    // kept and its direction is not.
    Asteroid_field.vel = vec(3.0f, 4.0f, 0.0f);
    auto model = open();
    EXPECT_EQ(model->getAvgSpeed(), "5");
    ASSERT_TRUE(model->commit());
    EXPECT_EQ(Asteroid_field.vel.x, 5.0f);
    EXPECT_EQ(Asteroid_field.vel.y, 0.0f);
    EXPECT_EQ(Asteroid_field.vel.z, 0.0f);

    // Shown cut to a whole number, stored as it was.
    Asteroid_field.vel = vec(0.0f, 0.0f, -12.5f);
    Asteroid_field.speed = 12.5f;
    model = open();
    EXPECT_EQ(model->getAvgSpeed(), "12");
    ASSERT_TRUE(model->commit());
    // 12.5 and not 12 shows that the commit doesn't read the speed back from its shortened text.
    // The drift was along negative Z, so its sign is dropped together with its axis.
    EXPECT_EQ(Asteroid_field.vel.x, 12.5f);
    EXPECT_EQ(Asteroid_field.vel.z, 0.0f);
    EXPECT_EQ(Asteroid_field.speed, 12.5f);
    EXPECT_EQ(model->getAvgSpeed(), "12");
}

// A mission's field with more asteroids than a designer sets and corners
// finer than the texts show: each commit changes only what was edited.
TEST_F(FieldModel, ACommitKeepsTheCountAndCornersThatWereNotEdited)
{
    // held is the density the mission starts with; count and outerMaxX are what the record has to
    // hold after the commit.
    struct Case {
        const char* name;
        int held;
        std::function<void(AsteroidEditorDialogModel&)> edit;
        int count;
        float outerMaxX;
    };
    auto corner = [](AsteroidEditorDialogModel& m) { m.setBoxText(Coord::OuterMaxX, "1200.5"); };
    auto count = [](int n) { return [n](AsteroidEditorDialogModel& m) { m.setNumAsteroids(n); }; };
    // Shown with one decimal as "1000.4". Storing that text would move the corner by 0.03, which
    // the exact comparison below would catch. The constant serves both the record and the expected
    // value, so both are the same float.
    const float fineMaxX = 1000.37f;
    // The upper limit is the larger of 512 and the mission's own count: with 600 held, 550 is
    // taken as typed and 700 is cut to 600. A held count that isn't edited escapes the limits
    // altogether, so -5 stays -5, although a typed -5 is stored as 0.
    const Case cases[] = {
        {"a corner edited", 600, corner, 600, 1200.5f},
        {"the count edited", 600, count(40), 40, fineMaxX},
        {"a count below the mission's", 600, count(550), 550, fineMaxX},
        {"a count above the mission's", 600, count(700), 600, fineMaxX},
        {"a negative count of the mission's", -5, corner, -5, 1200.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetField();
        Asteroid_field.density = c.held;
        Asteroid_field.has_inner_bound = 1;
        // Values that one decimal can't express, so writing the shown texts back would alter them.
        // The gaps to the inner box stay near 500, well clear of the thickness check.
        Asteroid_field.min_bound = vec(-1000.37f, -999.125f, -1000.04f);
        Asteroid_field.max_bound.x = fineMaxX;
        Asteroid_field.inner_min_bound = vec(-500.06f, -500.0f, -499.96f);
        Asteroid_field.inner_max_bound.z = 500.01f;
        const asteroid_field before = Asteroid_field;
        auto model = open();
        EXPECT_EQ(model->getNumAsteroids(), c.held);
        EXPECT_EQ(model->getMaxNumAsteroids(), std::max(c.held, 512));
        EXPECT_EQ(model->getBoxText(Coord::OuterMinX), "-1000.4");
        c.edit(*model);
        ASSERT_TRUE(model->commit());
        EXPECT_EQ(Asteroid_field.density, c.count);
        EXPECT_EQ(Asteroid_field.max_bound.x, c.outerMaxX);
        // Compares these three corners on each axis with exact equality. max_bound is left to the
        // check above, because some rows edit its X.
        for (const auto& [field, was] : {std::pair{&Asteroid_field.min_bound, &before.min_bound},
                 {&Asteroid_field.inner_min_bound, &before.inner_min_bound},
                 {&Asteroid_field.inner_max_bound, &before.inner_max_bound}}) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(field->a1d[axis], was->a1d[axis]) << axis;
            }
        }
        // A second commit of the shown texts keeps them too.
        ASSERT_TRUE(model->commit());
        EXPECT_EQ(Asteroid_field.min_bound.x, -1000.37f);
        EXPECT_EQ(Asteroid_field.density, c.count);
    }
}

// An OK that changes nothing leaves the field as it was and tells of no
// change; one that changes it tells once.
TEST_F(FieldModel, AnUntouchedCommitTellsOfNoChange)
{
    const asteroid_field before = Asteroid_field;
    {
        auto model = open();
        // Created after open(), so that the count covers the commit alone.
        QSignalSpy changed(&editor, &Editor::missionChanged);
        ASSERT_TRUE(model->commit());
        EXPECT_EQ(changed.count(), 0);
        // Compares the whole record byte by byte, which also covers the fields no test names.
        EXPECT_EQ(std::memcmp(&before, &Asteroid_field, sizeof(before)), 0);
    }
    auto model = open();
    model->setFieldEnabled(false);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ASSERT_TRUE(model->commit());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Asteroid_field.density, 0);
}

TEST_F(FieldModel, AnAsteroidCommitMarksEachUsedSubtype)
{
    // A debris field turned into asteroids: entries become 1 or -1.
    Asteroid_field.field_type = 1;
    Asteroid_field.debris_genre = DG_DEBRIS;
    // Entry 0 is empty and entry 1 holds debris 7. Read as asteroid subtypes, -1 means unused and
    // 7 counts as used, so the commit stores -1 and 1; entry 2 becomes 1 because the test switches
    // it on.
    Asteroid_field.field_debris_type[0] = -1;
    Asteroid_field.field_debris_type[1] = 7;
    auto model = open();
    model->setDebrisGenre(AsteroidEditorDialogModel::AsteroidGenre);
    model->setAsteroidSubtypeUsed(2, true);
    ASSERT_TRUE(model->commit());
    EXPECT_EQ(Asteroid_field.debris_genre, DG_ASTEROID);
    EXPECT_EQ(Asteroid_field.field_debris_type[0], -1);
    EXPECT_EQ(Asteroid_field.field_debris_type[1], 1);
    EXPECT_EQ(Asteroid_field.field_debris_type[2], 1);
}

// ---- Shield system ----

class ShieldModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ships made by other tests would change the class and team states the models work out, so
        // the world is emptied before each test as well as after it.
        editor_test::reset_world();
        view = editor.createEditorViewport(nullptr);
        view->dialog_provider = &provider;
        wedge = ship_info_lookup("Fixture Wedge");
        box = ship_info_lookup("Cargo Box#Blue");
        // A failed ASSERT in SetUp keeps the test body from running, so no ship is made with a
        // class index of -1.
        ASSERT_GE(wedge, 0);
        ASSERT_GE(box, 0);
    }
    void TearDown() override { editor_test::reset_world(); }

    // Makes a ship and records its object index. The name comes from the number of ships so far
    // (S0, S1, ...), so names differ within a test. The team is kept on the ship but the shield
    // flag on its object, and the flag is negative: true means no shields.
    int ship(int shipClass, int team, bool noShields)
    {
        const int obj = editor_test::make_ship(("S" + std::to_string(ships.size())).c_str(), OBJ_SHIP, shipClass);
        ship_instance_of(obj).team = team;
        Objects[obj].flags.set(Object::Object_Flags::No_shields, noShields);
        ships.push_back(obj);
        return obj;
    }
    // The leading :: is needed because the member function ship() hides the type of the same name
    // inside this class.
    static ::ship& ship_instance_of(int obj) { return Ships[Objects[obj].instance]; }
    // The flags come in the order the ships were made, so an expected list can be read against the
    // ship() calls of the test.
    std::vector<bool> noShields() const
    {
        std::vector<bool> flags;
        for (int obj : ships) {
            flags.push_back(Objects[obj].flags[Object::Object_Flags::No_shields]);
        }
        return flags;
    }

    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::vector<int> ships;
    int wedge = -1;
    int box = -1;
};

TEST_F(ShieldModel, StartsOnTheFirstClassAndTeamWithTheShipsSettings)
{
    // One wedge with shields and one without make the class mixed, while the single box makes its
    // class off. By team, 0 has just the shielded wedge and is on, and 1 has two unshielded ships
    // and is off. The ships have to exist before the model is built.
    ship(wedge, 0, false);
    ship(wedge, 1, true);
    ship(box, 1, true);
    ShieldSystemDialogModel model(nullptr, view);
    EXPECT_EQ(model.getCurrentClass(), 0);
    EXPECT_EQ(model.getCurrentTeam(), 0);
    ASSERT_EQ(model.getClassNames().size(), Ship_info.size());
    EXPECT_EQ(model.getClassNames()[wedge], "Fixture Wedge");
    ASSERT_EQ(static_cast<int>(model.getTeamNames().size()), Num_iffs);
    EXPECT_EQ(model.getTeamNames()[0], Iff_teams[0].iff_name);
    EXPECT_FALSE(model.hasPendingChanges());

    model.selectShipClass(wedge);
    EXPECT_EQ(model.getClassState(), mvo::kest::ShieldsMixed);
    model.selectShipClass(box);
    EXPECT_EQ(model.getClassState(), mvo::kest::ShieldsOff);
    EXPECT_EQ(model.getTeamState(), mvo::kest::ShieldsOn);
    model.selectTeam(1);
    EXPECT_EQ(model.getTeamState(), mvo::kest::ShieldsOff);
}

TEST_F(ShieldModel, SelectionsSignalOnlyRealChanges)
{
    ShieldSystemDialogModel model(nullptr, view);
    QSignalSpy changed(&model, &AbstractDialogModel::modelChanged);
    // Negative indices are ignored and leave the selection alone, and choosing team 0 again is no
    // change, so none of the three calls signals.
    model.selectTeam(-1);
    model.selectShipClass(-3);
    model.selectTeam(0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.getCurrentTeam(), 0);
    model.selectTeam(2);
    model.selectShipClass(1);
    EXPECT_EQ(changed.count(), 2);
    // No ships exist here, and a team without ships counts as having shields. Setting it on is
    // therefore no change, and setting it off is the third signal.
    model.setTeamShieldState(mvo::kest::ShieldsOn);
    EXPECT_EQ(changed.count(), 2);
    model.setTeamShieldState(mvo::kest::ShieldsOff);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(model.hasPendingChanges());
}

TEST_F(ShieldModel, CommitAppliesEveryChoiceToTheShips)
{
    // Wedges are mixed; one box has shields.
    ship(wedge, 0, false); // team 0 off: mixed class, so off
    ship(wedge, 1, true);  // team 1 mixed: keeps its flag
    ship(wedge, 1, false);
    ship(box, 0, false);   // class off decides, whatever team 0 says
    // The class setting decides first; a mixed class leaves it to the team, and if that is mixed
    // too the ship keeps its flag. Ship 0 goes off through its team, ships 1 and 2 keep true and
    // false, and ship 3 goes off through its class: {true, true, false, true}.
    ShieldSystemDialogModel model(nullptr, view);
    model.selectShipClass(box);
    // Setting a state acts on the class or team selected at that moment, so the selection has to
    // come first.
    model.setClassShieldState(mvo::kest::ShieldsOff);
    model.selectTeam(0);
    model.setTeamShieldState(mvo::kest::ShieldsOff);
    // Another class shown keeps the earlier choice.
    model.selectShipClass(wedge);
    // Turning team 0 off doesn't alter the state shown for the wedges, although one of them
    // belongs to that team.
    EXPECT_EQ(model.getClassState(), mvo::kest::ShieldsMixed);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ASSERT_TRUE(model.commit());
    EXPECT_EQ(noShields(), std::vector<bool>({true, true, false, true}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.Shield_sys_types[box], mvo::kest::ShieldsOff);

    // A partly shielded team given shields: its ships of mixed classes.
    ShieldSystemDialogModel again(nullptr, view);
    // Team 1 now has one wedge without shields and one with them. Turning the team on clears the
    // flag of ship 1, while ship 0 follows team 0 and the box its own class, both still off.
    again.selectTeam(1);
    EXPECT_EQ(again.getTeamState(), mvo::kest::ShieldsMixed);
    again.setTeamShieldState(mvo::kest::ShieldsOn);
    ASSERT_TRUE(again.commit());
    EXPECT_EQ(noShields(), std::vector<bool>({true, false, false, true}));
}

TEST_F(ShieldModel, AnUntouchedCommitTouchesNoShip)
{
    ship(wedge, 0, false);
    ship(box, 0, true);
    // Built while both classes are uniform, wedges on and boxes off. Neither is mixed, so applying
    // the settings would write the flag of both ships.
    ShieldSystemDialogModel model(nullptr, view);
    // A flag that no longer follows the settings: only applying them would
    // clear it.
    Objects[ships[0]].flags.set(Object::Object_Flags::No_shields);
    QSignalSpy changed(&editor, &Editor::missionChanged);
    ASSERT_TRUE(model.commit());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(noShields(), std::vector<bool>({true, true}));
}

} // namespace
