// Entry of the window and widget tests: one QApplication for the whole run;
// each test makes the editor's application object it needs.
#include "forgotten_boxes.h"
#include "kest_testing.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kest::testing::close_forgotten_boxes();
    return RUN_ALL_TESTS();
}
