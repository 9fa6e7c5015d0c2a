// Helpers of the mission model tests: a fresh object table with ships,
// player starts and waypoints, a scripted dialog provider, and a recorder of
// the Editor's signals in the order they came.
#pragma once

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"

#include <deque>
#include <gtest/gtest.h>
#include <QMetaObject>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace testing {
class GrRecorder;
}
} // namespace kest

namespace editor_test {

// Reads the sample data's tables once for the whole program, through the
// engine's readers, with the recording graphics back end; registered as a
// test environment by the program's main.
void start_sample_tables();
void stop_sample_tables();
// The recording graphics back end the tables were read with; it stays up
// for the whole program.
kest::testing::GrRecorder& recorder();
// The game folder holding the sample data.
std::string sample_game_path();
// The full path, with slashes, of a file of the missions folder where the
// editor saves.
std::string mission_file_path(const std::string& name);

// Empties the object table, the ship records and wings, and the waypoint
// paths.
void reset_world();

// A committed ship (or player start, type OBJ_START) object named name at
// the origin, made as the program makes one: of the class ship_class, by
// default the sample's "Fixture Wedge". Its object number.
int make_ship(const char* name, int type = 1, int ship_class = -1);

// Draws one frame of the view as the window's timer does, with every label,
// outline, path and dock point on: objects a fixture made that the program
// could not make stop it there. An assertion on the way fails the test
// instead of ending the program. The view's switches are left as they were.
void expect_view_draws(mvo::kest::Editor& editor, EditorViewport& view);

// The formula the text holds, read into the node pool; its first node.
int read_formula(const std::string& text);
// Every atom text of the formula from node, in order.
std::vector<std::string> atoms(int node);

// Answers from a script (Ok when it runs dry) and records every box.
class FakeDialogProvider : public mvo::kest::IDialogProvider {
public:
    struct Box {
        mvo::kest::DialogType type;
        std::string title;
        std::string message;
        mvo::kest::MessageButtons buttons;
    };

    mvo::kest::MessageButton showButtonDialog(mvo::kest::DialogType type, const std::string& title,
        const std::string& message, const mvo::kest::MessageButtons& buttons) override;
    // With no wing name scripted no form-wing dialog is made; otherwise the
    // dialog's model holds the name, and running the dialog accepts it
    // unless formWingAccepted is false.
    std::unique_ptr<mvo::kest::IDialog<mvo::kest::dialogs::FormWingDialogModel>> createFormWingDialog() override;
    bool showModalDialog(mvo::kest::IBaseDialog* dialog) override;

    std::deque<mvo::kest::MessageButton> answers;
    std::vector<Box> boxes;
    // Each box as "title|message", in the order they came.
    std::vector<std::string> shown() const;
    std::string wingName;
    bool formWingAccepted = true;
    EditorViewport* viewport = nullptr; // the form-wing model's view
};

// Every signal of an Editor as a line: "loaded:<path>", "changed",
// "current:<n>", "marking:<n>:<0|1>".
// Stops listening when it goes away.
class SignalLog {
public:
    explicit SignalLog(mvo::kest::Editor& editor);
    ~SignalLog();
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    std::vector<std::string> lines;

private:
    std::vector<QMetaObject::Connection> m_connections;
};

// An Editor with its view on an empty world, its boxes answered by a
// FakeDialogProvider; the mission is cleared and the world emptied again
// after the test.
class EditorOnView : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    mvo::kest::Editor editor;
    EditorViewport* view = nullptr;
    FakeDialogProvider provider;
};

} // namespace editor_test
