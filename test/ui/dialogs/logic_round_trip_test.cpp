// The designer's logic across a save: an event and a goal made in the event
// editor and the goals dialog on the sample mission are back, with their
// names, formulas and settings, once the saved file is opened again; so is a
// goal whose name was cleared.
#include "ui/dialogs/EventEditorDialog.h"
#include "ui/dialogs/MissionGoalsDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/missionsave.h"
#include "mission/dialogs/reference_names.h"

#include "editor_test_support.h"
#include "small_stack.h"

#include "cfile/cfile.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "sexp/operator_codes.h"
#include "sexp/sexp.h"
#include "sexp/sexp_operators.h"
#include "sexp/sexp_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::MissionWriter;
using mvo::kest::SaveFormat;
using mvo::kest::sexp_tree;
using mvo::kest::dialogs::EventEditorDialog;
using mvo::kest::dialogs::MissionGoalsDialog;

namespace {

// The formula as text on one line, blanks collapsed.
std::string formula_text(int node)
{
    std::string text;
    sexp_formula_to_text(text, node, SEXP_SAVE_MODE);
    std::string line;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    if (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// The sample mission in the editor, with a player start ship for the writer.
class LogicRoundTrip : public editor_test::EditorOnView {
protected:
    void SetUp() override
    {
        EditorOnView::SetUp();
        cfile_rescan_roots();
        ASSERT_TRUE(editor.loadMission("sample.mv2"));
        int start = -1;
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (objp->type == OBJ_START && start < 0) {
                start = objp->instance;
            }
        }
        if (start < 0) {
            start = Objects[editor_test::make_ship("Alpha 1", OBJ_START)].instance;
        }
        Player_start_shipnum = start;
    }

    // The mission as saved, but for its time of saving.
    void savedText(std::string& text)
    {
        const std::string native = editor_test::mission_file_path("untouched.mv2");
        {
            MissionWriter writer(view, SaveFormat::Standard);
            ASSERT_EQ(writer.saveMissionFile(native.c_str()), 0) << writer.failureText();
        }
        std::ifstream in(native, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
        ::unlink(native.c_str());
        ::unlink((native.substr(0, native.size() - 4) + ".bak").c_str());
        const std::size_t at = text.find("$Modified:");
        if (at != std::string::npos) {
            text.erase(at, text.find('\n', at) - at);
        }
    }

    // Saves the mission and opens the saved file again; no box was shown.
    void saveAndReopen()
    {
        const std::string native = editor_test::mission_file_path("roundtrip.mv2");
        {
            MissionWriter writer(view, SaveFormat::Standard);
            ASSERT_EQ(writer.saveMissionFile(native.c_str()), 0);
        }
        editor.clearMission();
        cfile_rescan_roots();
        const bool reloaded = editor.loadMission("roundtrip.mv2");
        ::unlink(native.c_str());
        ::unlink((native.substr(0, native.size() - 4) + ".bak").c_str());
        cfile_rescan_roots();
        ASSERT_TRUE(reloaded) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        EXPECT_TRUE(provider.boxes.empty());
    }
};

TEST_F(LogicRoundTrip, EventsAndGoalsMadeInTheDialogsSurviveASave)
{
    const int events = Num_mission_events;
    const int goals = Num_goals;

    {
        EventEditorDialog dialog(nullptr, view);
        auto* tree = dialog.findChild<sexp_tree*>("eventTree");
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnNewEvent"), Qt::LeftButton);
        QTreeWidgetItem* label = tree->topLevelItem(events);
        tree->setCurrentItem(label);
        tree->editCurrentLabel();
        label->setText(0, "Reinforce");
        // "true" becomes has-time-elapsed, its argument 30.
        const int condition = tree->node(dialog.workingEvent(events).formula).child;
        tree->selectNode(condition);
        tree->applyOperatorChoice(get_operator_index("has-time-elapsed"), true);
        const int argument = tree->node(condition).child;
        ASSERT_GE(argument, 0);
        tree->selectNode(argument);
        tree->editCurrentLabel();
        tree->node(argument).handle->setText(0, "30");
        dialog.findChild<QSpinBox*>("scoreBox")->setValue(12);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    {
        MissionGoalsDialog dialog(nullptr, view);
        dialog.findChild<QComboBox*>("displayTypeCombo")->setCurrentIndex(1);
        QTest::mouseClick(dialog.findChild<QPushButton*>("newObjectiveBtn"), Qt::LeftButton);
        auto* name = dialog.findChild<QLineEdit*>("goalName");
        name->selectAll();
        QTest::keyClicks(name, "Hold on");
        dialog.findChild<QSpinBox*>("goalScore")->setValue(25);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    ASSERT_EQ(Num_mission_events, events + 1);
    ASSERT_EQ(Num_goals, goals + 1);

    ASSERT_NO_FATAL_FAILURE(saveAndReopen());

    ASSERT_EQ(Num_mission_events, events + 1);
    const mission_event& event = Mission_events[events];
    EXPECT_STREQ(event.name, "Reinforce");
    EXPECT_EQ(formula_text(event.formula), "( when ( has-time-elapsed 30 ) ( do-nothing ) )");
    EXPECT_EQ(event.repeat_count, 1);
    EXPECT_EQ(event.interval, 1);
    EXPECT_EQ(event.score, 12);
    EXPECT_EQ(event.chain_delay, -1);

    ASSERT_EQ(Num_goals, goals + 1);
    const mission_goal& goal = Mission_goals[goals];
    EXPECT_STREQ(goal.name, "Hold on");
    EXPECT_STREQ(goal.message, "Mission goal text");
    EXPECT_EQ(goal.type, SECONDARY_GOAL);
    EXPECT_EQ(goal.score, 25);
    EXPECT_EQ(formula_text(goal.formula), "( true )");
}

// The event editor's OK, untouched, on each sample mission tells of no
// change and leaves the saved file as it was.
TEST_F(LogicRoundTrip, AnUntouchedOkOfTheEventEditorLeavesTheSavedFile)
{
    for (const char* name : {"sample.mv2", "duel.mv2", "relic.mv2"}) {
        SCOPED_TRACE(name);
        editor.clearMission();
        cfile_rescan_roots();
        ASSERT_TRUE(editor.loadMission(name)) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
        std::string before;
        ASSERT_NO_FATAL_FAILURE(savedText(before));
        ASSERT_GT(Num_mission_events, 0);
        QSignalSpy changed(&editor, &Editor::missionChanged);
        {
            EventEditorDialog dialog(nullptr, view);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        }
        EXPECT_EQ(changed.count(), 0);
        std::string after;
        ASSERT_NO_FATAL_FAILURE(savedText(after));
        EXPECT_EQ(after, before);
    }
}

// What a designer may type as an event's name, a message's name and a
// message's text, then OK, save and open again: each comes back as typed,
// or cut to its field on a character boundary, or is refused where typed or
// at the save with the reason.
TEST_F(LogicRoundTrip, TextsTypedInTheEventEditorComeBackOrAreRefused)
{
    const std::vector<std::string> texts = {
        "a \"quoted\" word",  "semi;colon",          "open /* block",         "bang !* word",
        "line\nbreak",        "$Name: at the start", "#Objects at the start", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
        std::string(300, 'x')};
    struct field {
        const char* name;
        std::function<void(EventEditorDialog&, const std::string&)> type;
        std::function<std::string()> held;
        std::size_t size;
    };
    const field fields[] = {
        {"event name",
         [](EventEditorDialog& dialog, const std::string& text) {
             auto* tree = dialog.findChild<sexp_tree*>("eventTree");
             tree->setCurrentItem(tree->topLevelItem(0));
             tree->editCurrentLabel();
             tree->topLevelItem(0)->setText(0, QString::fromStdString(text));
         },
         [] { return std::string(Mission_events[0].name); }, NAME_LENGTH},
        {"message name",
         [](EventEditorDialog& dialog, const std::string& text) {
             dialog.findChild<QListWidget*>("messageList")->setCurrentRow(0);
             dialog.findChild<QLineEdit*>("messageName")->setText(QString::fromStdString(text));
         },
         [] { return std::string(Messages[static_cast<std::size_t>(Num_builtin_messages)].name); }, NAME_LENGTH},
        {"message text",
         [](EventEditorDialog& dialog, const std::string& text) {
             dialog.findChild<QListWidget*>("messageList")->setCurrentRow(0);
             dialog.findChild<QPlainTextEdit*>("messageContent")->setPlainText(QString::fromStdString(text));
         },
         [] { return std::string(Messages[static_cast<std::size_t>(Num_builtin_messages)].message); }, MESSAGE_LENGTH},
    };
    // Every box a refusal shows is answered, and counted.
    int boxes = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible() && box->button(QMessageBox::Ok) != nullptr) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    for (const field& f : fields) {
        for (const std::string& typed : texts) {
            SCOPED_TRACE(std::string(f.name) + ": " + typed.substr(0, 40));
            editor.clearMission();
            cfile_rescan_roots();
            ASSERT_TRUE(editor.loadMission("sample.mv2"));
            ASSERT_GT(Num_mission_events, 0);
            ASSERT_GT(Num_messages, Num_builtin_messages);
            provider.boxes.clear();
            const std::string before = f.held();
            bool refused = false;
            {
                EventEditorDialog dialog(nullptr, view);
                const int shown = boxes;
                f.type(dialog, typed);
                refused = boxes != shown;
                if (!refused) {
                    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                                      Qt::LeftButton);
                }
            }
            if (refused) {
                EXPECT_EQ(f.held(), before);
                continue;
            }
            const std::string native = editor_test::mission_file_path("typed.mv2");
            MissionWriter writer(view, SaveFormat::Standard);
            if (writer.saveMissionFile(native.c_str()) != 0) {
                EXPECT_FALSE(writer.failureText().empty()) << "refused at the save without a reason";
                continue;
            }
            editor.clearMission();
            cfile_rescan_roots();
            const bool reloaded = editor.loadMission("typed.mv2");
            ::unlink(native.c_str());
            ::unlink((native.substr(0, native.size() - 4) + ".bak").c_str());
            cfile_rescan_roots();
            ASSERT_TRUE(reloaded) << (provider.boxes.empty() ? "" : provider.boxes.back().message);
            std::vector<char> cut(f.size);
            mvo::kest::dialogs::copy_utf8_field(cut.data(), cut.size(), typed);
            const std::string back = f.held();
            EXPECT_TRUE(back == typed || back == cut.data()) << "came back as [" << back << "]";
        }
    }
    EXPECT_GT(boxes, 0) << "no name was refused where typed";
}

// The entry of the menu at the path ("Add Paste"), null when none.
QAction* menu_entry(QMenu* menu, const std::string& path)
{
    const std::size_t slash = path.find('/');
    const QString first = QString::fromStdString(path.substr(0, slash));
    for (QAction* action : menu->actions()) {
        if (action->text() == first) {
            if (slash == std::string::npos) {
                return action;
            }
            return action->menu() != nullptr ? menu_entry(action->menu(), path.substr(slash + 1)) : nullptr;
        }
    }
    return nullptr;
}

// The deepest node of the branch at node whose text is text.
int deepest_named(const sexp_tree& tree, int node, const char* text)
{
    int found = -1;
    int found_level = 0;
    std::vector<std::pair<int, int>> pending = {{node, 1}};
    while (!pending.empty()) {
        const auto [n, level] = pending.back();
        pending.pop_back();
        if (std::strcmp(tree.node(n).text, text) == 0 && level > found_level) {
            found = n;
            found_level = level;
        }
        for (int child = tree.node(n).child; child != -1; child = tree.node(child).next) {
            pending.emplace_back(child, level + 1);
        }
    }
    return found;
}

// In the event editor, the outer call of an event's condition copied and
// pasted as a further argument of its innermost one, again and again, doubles
// the formula's depth each time until the edit that would pass the depth a
// file holds, which is refused with a box and leaves the formula as it was;
// so is each one after it. Operators inserted above the deepest call then
// take it to that depth exactly and no further. The dialog's OK, the error
// check (which finds the first "and" short of an argument, as it was typed),
// the save and the reopen take the formula, all on the smallest stack a
// thread of the program gets (where once the OK ended the editor).
TEST_F(LogicRoundTrip, TheEventEditorsEditsStopAtTheDepthAFileHoldsAndThatFormulaIsKept)
{
    mission_event& deep = Mission_events[Num_mission_events++];
    deep = mission_event();
    std::strcpy(deep.name, "Deep");
    deep.formula = editor_test::read_formula("( when ( and ( true ) ) ( do-nothing ) )");
    ASSERT_GE(deep.formula, 0);
    const int event = Num_mission_events - 1;

    std::vector<std::string> boxes;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible() && box->button(QMessageBox::Ok) != nullptr) {
            boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();

    std::string text;
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        EventEditorDialog dialog(nullptr, view);
        auto* tree = dialog.findChild<sexp_tree*>("eventTree");
        const int root = dialog.workingEvent(event).formula;
        // Through the context menu, as the designer does it.
        auto choose = [tree](int node, const char* entry) {
            QTreeWidgetItem* item = tree->node(node).handle;
            tree->setCurrentItem(item);
            std::unique_ptr<QMenu> menu(tree->buildContextMenu(item));
            QAction* action = menu_entry(menu.get(), entry);
            ASSERT_NE(action, nullptr) << entry;
            ASSERT_TRUE(action->isEnabled()) << entry;
            action->trigger();
        };
        std::vector<int> depths = {tree->storedDepth(root)};
        int refused_at = -1;
        for (int paste = 0; paste < 16; ++paste) {
            SCOPED_TRACE(paste);
            ASSERT_NO_FATAL_FAILURE(choose(tree->node(root).child, "Copy"));
            const std::size_t shown = boxes.size();
            ASSERT_NO_FATAL_FAILURE(choose(deepest_named(*tree, root, "and"), "Add Paste"));
            depths.push_back(tree->storedDepth(root));
            ASSERT_LE(depths.back(), SEXP_MAX_DEPTH);
            if (boxes.size() != shown) {
                EXPECT_EQ(boxes.back().rfind("Formula Too Deep: ", 0), 0u) << boxes.back();
                EXPECT_EQ(depths.back(), depths[depths.size() - 2]);
                if (refused_at < 0) {
                    refused_at = paste;
                }
            } else {
                EXPECT_LT(refused_at, 0) << "an edit after a refused one was kept";
                EXPECT_GT(depths.back(), depths[depths.size() - 2]);
            }
        }
        ASSERT_GT(refused_at, 0);
        EXPECT_EQ(boxes.size(), static_cast<std::size_t>(16 - refused_at));

        // Up to the bound, one level at a time.
        while (boxes.size() == static_cast<std::size_t>(16 - refused_at)) {
            tree->selectNode(deepest_named(*tree, root, "true"));
            tree->insertOperatorAbove(get_operator_index("not"));
            ASSERT_LE(tree->storedDepth(root), SEXP_MAX_DEPTH);
        }
        EXPECT_EQ(tree->storedDepth(root), SEXP_MAX_DEPTH);
        const int stored = tree->storeFormula(root);
        text = formula_text(stored);
        sexp_free_formula(stored);

        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }));
    ASSERT_EQ(formula_text(Mission_events[event].formula), text);
    ASSERT_EQ(sexp_formula_depth(Mission_events[event].formula), SEXP_MAX_DEPTH);

    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        // The check goes through it and finds what the first "and" lacks.
        provider.boxes.clear();
        editor.checkMission();
        int about_deep = 0;
        for (const auto& box : provider.boxes) {
            if (box.message.find("\"Deep\"") != std::string::npos) {
                ++about_deep;
                EXPECT_EQ(box.message.rfind("Error in mission event \"Deep\": Argument count is illegal\n\nIn "
                                            "sexpression: ( when \n   ( and \n",
                                            0),
                          0u)
                    << box.message.substr(0, 300);
                EXPECT_NE(box.message.find("(Error appears to be: and)"), std::string::npos);
            }
        }
        EXPECT_EQ(about_deep, 1);
        provider.boxes.clear();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    }));
    ASSERT_GE(Num_mission_events, event + 1);
    EXPECT_STREQ(Mission_events[event].name, "Deep");
    EXPECT_EQ(formula_text(Mission_events[event].formula), text);
    EXPECT_EQ(sexp_formula_depth(Mission_events[event].formula), SEXP_MAX_DEPTH);
}

// A goal whose name the designer cleared is saved with its empty name and
// opens again.
TEST_F(LogicRoundTrip, AGoalWhoseNameWasClearedOpensAgain)
{
    ASSERT_GE(Num_goals, 1);
    const int goals = Num_goals;
    {
        MissionGoalsDialog dialog(nullptr, view);
        auto* tree = dialog.findChild<sexp_tree*>("goalEventTree");
        ASSERT_GE(tree->topLevelItemCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0));
        auto* name = dialog.findChild<QLineEdit*>("goalName");
        ASSERT_EQ(name->text(), QString::fromUtf8(Mission_goals[0].name));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }
    ASSERT_STREQ(Mission_goals[0].name, "");
    const std::string message = Mission_goals[0].message;

    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    ASSERT_EQ(Num_goals, goals);
    EXPECT_STREQ(Mission_goals[0].name, "");
    EXPECT_EQ(Mission_goals[0].message, message);
}

} // namespace
