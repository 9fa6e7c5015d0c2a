// Entry of the mission model tests: one application object for the whole run.
#include "kest_testing.h"
#include "test_machine.h"
#include "KestApplication.h"

#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    // A platform already chosen in the environment is kept. The choice has to stand before
    // QApplication is built, since its constructor loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QApplication qt_app(argc, argv);
    mvo::kest::KestApplication app;

    class Tables : public ::testing::Environment {
    public:
        void SetUp() override { ASSERT_NO_FATAL_FAILURE(editor_test::start_sample_tables()); }
        void TearDown() override { editor_test::stop_sample_tables(); }
    };
    ::testing::AddGlobalTestEnvironment(new Tables);
    // Tables sets up and tears down inside this call, while both application objects still live;
    // googletest owns the Tables object and deletes it.
    return RUN_ALL_TESTS();
}
