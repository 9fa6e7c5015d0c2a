// Entry of the main window tests: the settings go to a private folder; one
// Qt application and one editor application object serve the whole run.
#include "forgotten_boxes.h"
#include "kest_testing.h"
#include "test_machine.h"
#include "KestApplication.h"

#include "editor_test_support.h"
#include "mainwindow_child.h"

#include "io/timer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstring>

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[2], "editor") == 0) {
        return run_editor_child();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    // Qt's own file dialogs, which the tests answer.
    qputenv("QT_QPA_PLATFORMTHEME", QByteArray(""));
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kest::testing::close_forgotten_boxes();
    QApplication::setOrganizationName("FarvaneProductions");
    QApplication::setApplicationName("qtKEST");
    mvo::kest::KestApplication kest;
    // The views' idle steps read the engine's clock.
    timer_start();

    class Tables : public ::testing::Environment {
    public:
        void SetUp() override { ASSERT_NO_FATAL_FAILURE(editor_test::start_sample_tables()); }
        void TearDown() override { editor_test::stop_sample_tables(); }
    };
    ::testing::AddGlobalTestEnvironment(new Tables);
    return RUN_ALL_TESTS();
}
