// Entry of the dialog tests: one QApplication for the whole run and the
// sample tables the dialog models check names against.
#include "forgotten_boxes.h"
#include "kest_testing.h"
#include "test_machine.h"
#include "editor_test_support.h"
#include "ui/pending_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    kest::testing::keep_drivers_loaded();
    kest::testing::use_machine_independent_setup();
    kest::testing::answer_boxes_at_once();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    // Settings of this process's own: the run starts one process per case,
    // several at a time, and a case's clean-up must not remove what another
    // case has just stored.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    kest::testing::close_forgotten_boxes();
    // As in the editor, whose main window installs it: a window's close
    // first takes the text still being typed into its focused field.
    mvo::kest::takePendingEditsOnClose();

    class Tables : public ::testing::Environment {
    public:
        void SetUp() override { ASSERT_NO_FATAL_FAILURE(editor_test::start_sample_tables()); }
        void TearDown() override { editor_test::stop_sample_tables(); }
    };
    ::testing::AddGlobalTestEnvironment(new Tables);
    return RUN_ALL_TESTS();
}
