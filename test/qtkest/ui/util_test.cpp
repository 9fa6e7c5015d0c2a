// The widget helpers: blocking a widget tree's signals and disabling menu
// entries that lead to empty submenus.
#include "ui/util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

TEST(WidgetUtil, BlockingRestoresEachWidgetsEarlierState)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* spin = new QSpinBox(&dialog);
    auto* nested = new QLineEdit(spin);
    layout->addWidget(edit);
    layout->addWidget(spin);
    edit->blockSignals(true);

    {
        const auto blockers = mvo::kest::collect_and_block_signals(&dialog);
        EXPECT_EQ(blockers.size(), 1 + dialog.findChildren<QWidget*>().size());
        EXPECT_TRUE(dialog.signalsBlocked());
        EXPECT_TRUE(spin->signalsBlocked());
        EXPECT_TRUE(nested->signalsBlocked());

        // Made after the call: not blocked.
        auto* later = new QLineEdit(&dialog);
        EXPECT_FALSE(later->signalsBlocked());
    }
    EXPECT_FALSE(dialog.signalsBlocked());
    EXPECT_FALSE(spin->signalsBlocked());
    EXPECT_FALSE(nested->signalsBlocked());
    // Blocked by someone else before: stays blocked.
    EXPECT_TRUE(edit->signalsBlocked());
}

TEST(WidgetUtil, EmptySubmenusAreDisabledFromTheInsideOut)
{
    QMenu root;
    QAction* plain = root.addAction("plain");
    QAction* off = root.addAction("off");
    off->setEnabled(false);
    root.addSeparator();

    // Only separators and disabled entries.
    QMenu* hollow = root.addMenu("hollow");
    hollow->addSeparator();
    hollow->addAction("disabled")->setEnabled(false);

    // Holding only an empty submenu.
    QMenu* outer = root.addMenu("outer");
    QMenu* inner = outer->addMenu("inner");

    // One usable entry deep down.
    QMenu* full = root.addMenu("full");
    full->addMenu("deep")->addAction("leaf");

    EXPECT_EQ(mvo::kest::disableEmptySubmenus(hollow), 0);
    EXPECT_EQ(mvo::kest::disableEmptySubmenus(&root), 2);

    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(hollow->menuAction()->isEnabled());
    EXPECT_FALSE(inner->menuAction()->isEnabled());
    EXPECT_FALSE(outer->menuAction()->isEnabled());
    EXPECT_TRUE(full->menuAction()->isEnabled());

    // Nothing is ever enabled again.
    hollow->addAction("now usable");
    EXPECT_EQ(mvo::kest::disableEmptySubmenus(&root), 3);
    EXPECT_FALSE(hollow->menuAction()->isEnabled());
}

// The main window's first place: nine tenths of the available area, at least
// 1024 by 768 where that fits, never more than the area, centred in it (a
// panel may take the top of the screen).
TEST(WidgetUtil, TheMainWindowFirstTakesMostOfTheAvailableArea)
{
    const struct {
        QRect available;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 1280, 1024), QRect(64, 51, 1152, 921)},
        {QRect(0, 0, 1920, 1080), QRect(96, 54, 1728, 972)},
        {QRect(0, 30, 1024, 738), QRect(0, 30, 1024, 738)},  // 768 does not fit
        {QRect(0, 0, 1100, 800), QRect(38, 16, 1024, 768)},  // nine tenths is less than 1024 by 768
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(1920, 0, 1280, 1024), QRect(1984, 51, 1152, 921)}, // a second screen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mvo::kest::firstWindowGeometry(c.available), c.expected) << c.available.x() << "," << c.available.y()
                                                                             << " " << c.available.width() << "x"
                                                                             << c.available.height();
    }
}
