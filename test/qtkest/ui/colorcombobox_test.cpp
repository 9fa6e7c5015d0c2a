// The ship-class box: its rows once the start-up has completed, their
// colours and kinds, and the kind it reports and selects.
#include "ui/widgets/ColorComboBox.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "ship/ship.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cstring>
#include <vector>

using mvo::kest::ColorComboBox;

namespace {

// Species alternate over the four classes, so Fighter and Cruiser (0 and 2) take species 0 with
// colour 10, 20, 30, and Hidden and Freighter (1 and 3) take species 1 with 200, 100, 0.
class ColorComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Species_info.clear();
        Species_info.resize(2);
        Species_info[0].kest_color[0] = 10;
        Species_info[0].kest_color[1] = 20;
        Species_info[0].kest_color[2] = 30;
        Species_info[1].kest_color[0] = 200;
        Species_info[1].kest_color[1] = 100;
        Species_info[1].kest_color[2] = 0;

        Ship_info.clear();
        Ship_info.resize(4);
        const char* names[] = {"Fighter", "Hidden", "Cruiser", "Freighter"};
        for (std::size_t i = 0; i < Ship_info.size(); ++i) {
            std::strcpy(Ship_info[i].name, names[i]);
            Ship_info[i].species = static_cast<int>(i % 2);
        }
        // With class 1 left out, a row number and the class index it carries differ from row 1 on:
        // row 1 carries class 2, row 2 carries class 3.
        Ship_info[1].flags.set(Ship::Class_Flags::No_kest);
        // Kinds 4 and 5 follow the last class index, 3, so one integer can name a ship class, a
        // waypoint or a jump node without overlap.
        editor.waypointCreationKind = 4;
        editor.jumpNodeCreationKind = 5;
        viewport = editor.createEditorViewport(nullptr);
    }

    void TearDown() override
    {
        Ship_info.clear();
        Species_info.clear();
    }

    // Made before the application object, so that it queues no start-up
    // work of its own.
    mvo::kest::Editor editor;
    mvo::kest::KestApplication app;
    EditorViewport* viewport = nullptr;
};

} // namespace

TEST_F(ColorComboBoxTest, EmptyAndSilentUntilStartUpCompletes)
{
    ColorComboBox box(nullptr, viewport);
    QSignalSpy selected(&box, &ColorComboBox::shipClassSelected);
    EXPECT_EQ(box.parentWidget(), nullptr);
    EXPECT_STREQ(box.metaObject()->className(), "mvo::kest::ColorComboBox");
    EXPECT_EQ(box.count(), 0);
    // With no rows yet, the selection finds nothing to move to and must report nothing.
    box.selectShipClass(0);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(ColorComboBoxTest, RowsSkipHiddenClassesAndEndWithJumpNodeAndWaypoint)
{
    ColorComboBox box(nullptr, viewport);
    QSignalSpy selected(&box, &ColorComboBox::shipClassSelected);
    // The rows are counted straight after this signal, so the box has to fill itself while the
    // signal is being handled.
    emit app.initializeComplete();

    ASSERT_EQ(box.count(), 6);
    const QString texts[] = {"Fighter", "Cruiser", "Freighter", "", "Jump Node", "Waypoint"};
    // Here -1 stands for the separator row, which carries no kind. The last two rows show the jump
    // node (5) before the waypoint (4).
    const int kinds[] = {0, 2, 3, -1, 5, 4};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(box.itemText(row), texts[row]) << row;
        if (kinds[row] >= 0) {
            EXPECT_EQ(box.itemData(row, Qt::UserRole).toInt(), kinds[row]) << row;
        } else {
            EXPECT_FALSE(box.itemData(row, Qt::UserRole).isValid());
            EXPECT_EQ(box.itemData(row, Qt::AccessibleDescriptionRole).toString(), "separator");
        }
    }
    EXPECT_EQ(box.itemData(0, Qt::ForegroundRole).value<QBrush>().color(), QColor(10, 20, 30, 255));
    EXPECT_EQ(box.itemData(1, Qt::ForegroundRole).value<QBrush>().color(), QColor(10, 20, 30, 255));
    EXPECT_EQ(box.itemData(2, Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 100, 0, 255));

    // Drops what the filling may have reported, so that the spy's indexes 0 to 2 belong to the
    // three changes below.
    selected.clear();
    box.setCurrentIndex(3);
    box.setCurrentIndex(5);
    box.setCurrentIndex(1);
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected[0][0].toInt(), 0); // the separator has no kind
    EXPECT_EQ(selected[1][0].toInt(), 4);
    EXPECT_EQ(selected[2][0].toInt(), 2);
}

TEST_F(ColorComboBoxTest, SelectingAKindNoRowCarriesClearsTheBox)
{
    ColorComboBox box(nullptr, viewport);
    emit app.initializeComplete();
    QSignalSpy selected(&box, &ColorComboBox::shipClassSelected);

    // The argument is a kind, not a row: kind 5 is the jump node, which sits in row 4.
    box.selectShipClass(5);
    EXPECT_EQ(box.currentIndex(), 4);
    box.selectShipClass(1); // the hidden class
    EXPECT_EQ(box.currentIndex(), -1);
    box.selectShipClass(3);
    EXPECT_EQ(box.currentIndex(), 2);
    // Clearing reports nothing.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[0][0].toInt(), 5);
    EXPECT_EQ(selected[1][0].toInt(), 3);
}
