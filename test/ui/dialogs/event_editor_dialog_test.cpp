// The event editor: its form, the events' working copy (new, inserted and
// deleted events, their settings, the limit of 512), the messages (new,
// renamed and deleted messages, the voice file naming rules, the search for
// their uses), the close question and the commit with its renaming.
#include "ui/dialogs/EventEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"

#include "dialog_test_support.h"
#include "editor_test_support.h"
#include "small_stack.h"

#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "sexp/sexp.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"
#include "sound/audiostr.h"
#include "sound/audiostr_local.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidgetItem>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using mvo::kest::Editor;
using mvo::kest::SexpTreeEditorInterface;
using mvo::kest::sexp_tree;
using mvo::kest::dialogs::EventEditorDialog;

namespace {

// The engine keeps messages, personas and events in globals; the dialog takes a working copy of
// them when it opens and writes it back at the OK. So a test first fills the globals with the add
// functions, then calls open(), works the widgets, and looks at the working copy before the OK and
// at the globals after it. Messages and personas are saved and put back around each test, while
// events are just emptied.
class EventEditorTest : public ::testing::Test {
protected:
    // Empties the tables with their counts, since each count is a global of its own beside its
    // vector. A built-in count left over would make the messages a test adds pass for built-in
    // ones.
    void SetUp() override
    {
        saved_messages = Messages;
        saved_num_messages = Num_messages;
        saved_builtin = Num_builtin_messages;
        saved_personas = Personas;
        saved_num_personas = Num_personas;
        reset_events();
        Messages.clear();
        Num_messages = 0;
        Num_builtin_messages = 0;
        Personas.clear();
        Num_personas = 0;
        view = editor.createEditorViewport(nullptr);
        // Set before open() runs, so the dialog finds the test's provider in the view from its
        // start.
        view->dialog_provider = &provider;
    }
    void TearDown() override
    {
        // The dialog goes first, while the editor, the viewport and the events it was opened on
        // still stand. The tree pointer is stale from here on.
        dialog.reset();
        reset_events();
        Messages = saved_messages;
        Num_messages = saved_num_messages;
        Num_builtin_messages = saved_builtin;
        Personas = saved_personas;
        Num_personas = saved_num_personas;
    }

    // Only the first Num_mission_events slots are walked. Each formula is freed before its slot is
    // overwritten, because the slot holds the index by which the formula is found. A second call
    // in a row does nothing to the events, as the count is then zero.
    static void reset_events()
    {
        for (int i = 0; i < Num_mission_events; ++i) {
            sexp_free_formula(Mission_events[i].formula);
            Mission_events[i] = mission_event();
        }
        Num_mission_events = 0;
        The_mission.game_type = 0;
    }

    // Returns the slot itself, so a test can set further fields on it, which it must do before
    // open() to have the dialog see them. The name must fit the event's fixed array with its
    // terminator, and there must be a free slot.
    static mission_event& add_event(const char* name, const std::string& formula)
    {
        mission_event& event = Mission_events[Num_mission_events++];
        // Clears whatever the slot still holds, so fields a test does not set have their defaults.
        event = mission_event();
        std::strcpy(event.name, name);
        event.formula = dialog_test::read_formula(formula);
        return event;
    }

    // A built-in message raises the built-in count to the number of messages so far, so built-in
    // ones must be added before the mission's own. "Arrive" as built-in and then "Hello" give two
    // messages, one of them built in.
    static void add_message(const char* name, bool builtin = false, const char* wave = "")
    {
        mission_message message;
        std::strcpy(message.name, name);
        std::strcpy(message.message, "text");
        message.wave_info.name = wave;
        Messages.push_back(message);
        Num_messages = static_cast<int>(Messages.size());
        if (builtin) {
            Num_builtin_messages = Num_messages;
        }
    }

    // The order of the calls matters: a message names its persona by index, so the third persona
    // added is persona 2.
    static void add_persona(const char* name, int flags)
    {
        persona p;
        std::strcpy(p.name, name);
        p.persona_flags = flags;
        Personas.push_back(p);
        Num_personas = static_cast<int>(Personas.size());
    }

    // May be called again in the same test: the new dialog is built from the globals as they stand
    // then, and replaces the old one. A failed assertion leaves only this function, which is why
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void open()
    {
        dialog = std::make_unique<EventEditorDialog>(nullptr, view);
        tree = dialog->findChild<sexp_tree*>("eventTree");
        ASSERT_NE(tree, nullptr);
    }

    // Finds a widget in the dialog that is open now. A missing one is reported by its name; an
    // ASSERT cannot be used, since the function returns a value.
    template <typename T>
    T* child(const char* name) const
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Sends a real press and release, so a disabled button does not react, just as for the user.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QPushButton* box_button(QDialogButtonBox::StandardButton which) const
    {
        return child<QDialogButtonBox>("buttonBox")->button(which);
    }

    // The top-level items of the tree are the events, so comparing the whole list checks their
    // names, their number and their order at once.
    QStringList labels() const
    {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            names << tree->topLevelItem(i)->text(0);
        }
        return names;
    }

    // The texts of a tree node's arguments.
    std::vector<std::string> arguments(int node) const
    {
        std::vector<std::string> texts;
        // A node points to its first argument, and each argument to the next; -1 ends the chain,
        // so a node without arguments gives an empty list.
        for (int i = tree->node(node).child; i != -1; i = tree->node(i).next) {
            texts.emplace_back(tree->node(i).text);
        }
        return texts;
    }

    // The engine node of argument n (from 0) of the operator at node.
    static int engine_argument(int node, int n)
    {
        // The operator's rest leads to argument 0, and each further rest to the next one: n = 2
        // follows three links in all. The end of the list is not checked, so n must be below the
        // number of arguments. For an argument that is itself a call, the node returned is a list
        // node whose first leads to the operator.
        int argument = Sexp_nodes[node].rest;
        for (int i = 0; i < n; ++i) {
            argument = Sexp_nodes[argument].rest;
        }
        return argument;
    }

    // Declared before the dialog, so it is destroyed after it.
    Editor editor;
    editor_test::FakeDialogProvider provider;
    EditorViewport* view = nullptr;
    std::unique_ptr<EventEditorDialog> dialog;
    // Owned by the dialog and looked up anew by each open().
    sexp_tree* tree = nullptr;

private:
    // Whole copies together with their counts, as the vector and the count must go back as a pair.
    std::vector<mission_message> saved_messages;
    int saved_num_messages = 0;
    int saved_builtin = 0;
    std::vector<persona> saved_personas;
    int saved_num_personas = 0;
};

// Follows one event from an empty form through the working copy into the mission, with the
// defaults a new event gets on the way.
TEST_F(EventEditorTest, NewEventInAMissionWithoutEvents)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(dialog->objectName(), "mvo__kest__dialogs__EventEditorDialog");
    EXPECT_EQ(dialog->windowTitle(), "Mission Event Edit");
    EXPECT_EQ(dialog->size(), QSize(926, 857));
    // The interface is a second base of the dialog and may lie at another address than the dialog
    // itself. The cast by name must therefore give the address of the interface part, which the
    // implicit conversion to host yields.
    SexpTreeEditorInterface* host = dialog.get();
    EXPECT_EQ(dialog->qt_metacast("SexpTreeEditorInterface"), static_cast<void*>(host));
    EXPECT_TRUE(host->options()[mvo::kest::TreeOption::LabelsRenamable]);
    EXPECT_EQ(host->rootReturnKind(), 3);

    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // With no event current there is nothing the settings could be written to, so they are all
    // disabled.
    for (const char* name : {"repeatCountBox", "triggerCountBox", "intervalTimeBox", "scoreBox", "chainDelayBox"}) {
        EXPECT_FALSE(child<QSpinBox>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(child<QCheckBox>("chainedCheckBox")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("editDirectiveText")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("teamCombo")->isEnabled());

    click("btnNewEvent");
    ASSERT_EQ(dialog->eventCount(), 1);
    const mission_event& event = dialog->workingEvent(0);
    EXPECT_STREQ(event.name, "Event name");
    // In the working copy the formula is an index into the tree's nodes. After the OK the same
    // field is an index into Sexp_nodes, and the two must not be mixed up.
    EXPECT_STREQ(tree->node(event.formula).text, "when");
    EXPECT_EQ(arguments(event.formula), (std::vector<std::string>{"true", "do-nothing"}));
    EXPECT_EQ(event.repeat_count, 1);
    EXPECT_EQ(event.trigger_count, 1);
    EXPECT_EQ(event.interval, 1);
    EXPECT_EQ(event.score, 0);
    EXPECT_EQ(event.chain_delay, -1);
    EXPECT_EQ(event.team, -1);
    // The origin is the event's place in the mission when the dialog opened; -1 marks one made in
    // the dialog.
    EXPECT_EQ(dialog->eventOrigin(0), -1);
    EXPECT_EQ(dialog->currentEvent(), 0);
    EXPECT_EQ(labels(), QStringList({"Event name"}));
    EXPECT_TRUE(child<QSpinBox>("repeatCountBox")->isEnabled());
    // An event that runs once has no interval to wait, so the box is disabled although the
    // interval is 1. A repeat count of -1 with a trigger count of 3 enables it in another test
    // below.
    EXPECT_FALSE(child<QSpinBox>("intervalTimeBox")->isEnabled());
    // Team -1 is shown as the entry at 2, whereas the entry at 1 stands for team 1.
    EXPECT_EQ(child<QComboBox>("teamCombo")->currentIndex(), 2);

    // The label renamed in place names the event.
    QTreeWidgetItem* label = tree->topLevelItem(0);
    // The item must be current before its label is opened for editing, and the text is set while
    // the edit is open, so it counts as typed by the user.
    tree->setCurrentItem(label);
    tree->editCurrentLabel();
    label->setText(0, "Patrol");
    EXPECT_STREQ(dialog->workingEvent(0).name, "Patrol");

    // Made after the edits, so the count holds just what the OK tells: one signal.
    QSignalSpy changed(&editor, &Editor::missionChanged);
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(Num_mission_events, 1);
    EXPECT_STREQ(Mission_events[0].name, "Patrol");
    EXPECT_STREQ(Sexp_nodes[Mission_events[0].formula].text, "when");
    EXPECT_EQ(Mission_events[0].interval, 1);
    EXPECT_EQ(changed.count(), 1);
}

// The formula tree offers the soundtracks of the sample music table.
TEST_F(EventEditorTest, SoundtrackChoicesAreTheMusicTables)
{
    ASSERT_NO_FATAL_FAILURE(open());
    std::vector<std::string> texts;
    mvo::kest::sexp_choice_item* list = tree->getListing(SEXP_ARG_SOUNDTRACK_NAME, -1, 0);
    for (auto* entry = list; entry != nullptr; entry = entry->next) {
        texts.push_back(entry->text);
    }
    // The listing is a linked list the caller has to free; the texts were copied into strings
    // before, so they outlast it.
    mvo::kest::sexp_choice_item::freeList(list);
    EXPECT_EQ(texts, (std::vector<std::string>{"<No Music>", "1: Sample Theme"}));
}

// An insert puts the new event in front of the current one and makes it current. The events behind
// it move one place on but keep their origin, which is what ties them to the mission's events at
// the commit.
TEST_F(EventEditorTest, InsertedEventsTakeTheCurrentPlace)
{
    add_event("A", "( when ( true ) ( do-nothing ) )");
    add_event("B", "( when ( false ) ( do-nothing ) )");
    ASSERT_NO_FATAL_FAILURE(open());
    // Opening selects no event by itself, so a test that edits one has to select it first.
    EXPECT_EQ(dialog->currentEvent(), -1);

    tree->setCurrentItem(tree->topLevelItem(0));
    ASSERT_EQ(dialog->currentEvent(), 0);
    click("btnInsertEvent");
    ASSERT_EQ(dialog->eventCount(), 3);
    EXPECT_STREQ(dialog->workingEvent(0).name, "Event name");
    EXPECT_EQ(dialog->eventOrigin(0), -1);
    EXPECT_STREQ(dialog->workingEvent(1).name, "A");
    // A now stands at 1 but came from 0: the origin does not move with the place.
    EXPECT_EQ(dialog->eventOrigin(1), 0);
    EXPECT_EQ(dialog->currentEvent(), 0);
    EXPECT_EQ(labels(), QStringList({"Event name", "A", "B"}));

    // Before a later event: after the item of the one before it.
    tree->setCurrentItem(tree->topLevelItem(2));
    ASSERT_EQ(dialog->currentEvent(), 2);
    click("btnInsertEvent");
    EXPECT_EQ(labels(), QStringList({"Event name", "A", "Event name", "B"}));
    EXPECT_EQ(dialog->currentEvent(), 2);
    // B stands at 3 after two inserts and still has origin 1.
    EXPECT_EQ(dialog->eventOrigin(3), 1);

    // Deleting the last event leaves none current.
    tree->setCurrentItem(tree->topLevelItem(3)->child(0));
    // The item chosen is the formula's root below the label; an item inside an event makes that
    // event current too.
    ASSERT_EQ(dialog->currentEvent(), 3);
    click("btnDeleteEvent");
    EXPECT_EQ(dialog->eventCount(), 3);
    EXPECT_EQ(dialog->currentEvent(), -1);
    EXPECT_EQ(labels(), QStringList({"Event name", "A", "Event name"}));
}

// Starts one event short of the limit, so the last place is filled through the dialog itself.
TEST_F(EventEditorTest, NoMoreThan512Events)
{
    for (int i = 0; i < MAX_MISSION_EVENTS - 1; ++i) {
        add_event(("E" + std::to_string(i)).c_str(), "( when ( true ) ( do-nothing ) )");
    }
    ASSERT_NO_FATAL_FAILURE(open());
    click("btnNewEvent");
    EXPECT_EQ(dialog->eventCount(), MAX_MISSION_EVENTS);
    // At the limit the button for new events is disabled, while the insert button still takes
    // clicks and answers with a box.
    EXPECT_FALSE(child<QPushButton>("btnNewEvent")->isEnabled());

    // Has to be set up before the click: the box is modal and holds the click until it is
    // answered, so the polling timer must already be running. It gives up after 50 polls of 10 ms,
    // about half a second.
    auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
    click("btnInsertEvent");
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Too many events");
    EXPECT_EQ(seen->text, "You have reached the limit on mission events.\nCan't add any more.");
    EXPECT_EQ(dialog->eventCount(), MAX_MISSION_EVENTS);

    click("btnDeleteEvent");
    EXPECT_EQ(dialog->eventCount(), MAX_MISSION_EVENTS - 1);
    EXPECT_TRUE(child<QPushButton>("btnNewEvent")->isEnabled());
}

// At the commit, references to a deleted event get its name in angle brackets and those to a
// renamed one get the new name. Here the two meet: Other takes the name of the deleted Target.
// Were Other's reference renamed first, both would read "Target" and both would then end up as
// "<Target>".
TEST_F(EventEditorTest, CommitRenamesReferencesOfDeletedAndRenamedEvents)
{
    add_event("Watcher", "( when ( and ( is-event-true \"Target\" ) ( is-event-true \"Other\" ) ) ( do-nothing ) )");
    add_event("Target", "( when ( true ) ( do-nothing ) )");
    add_event("Other", "( when ( true ) ( do-nothing ) )");
    ASSERT_NO_FATAL_FAILURE(open());
    // Item 1 is Target; once it is deleted, Other has moved up to item 1.
    tree->setCurrentItem(tree->topLevelItem(1));
    click("btnDeleteEvent");
    // Renamed to the deleted event's name: its references are its own.
    QTreeWidgetItem* label = tree->topLevelItem(1);
    tree->setCurrentItem(label);
    tree->editCurrentLabel();
    label->setText(0, "Target");
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);

    ASSERT_EQ(Num_mission_events, 2);
    // The way down to the names: argument 0 of "when" is a list whose first is "and", the two
    // arguments of "and" are the "is-event-true" calls, and argument 0 of each call is the event's
    // name.
    const int conditions = Sexp_nodes[engine_argument(Mission_events[0].formula, 0)].first;
    const int first = Sexp_nodes[engine_argument(conditions, 0)].first;
    const int second = Sexp_nodes[engine_argument(conditions, 1)].first;
    EXPECT_STREQ(Sexp_nodes[engine_argument(first, 0)].text, "<Target>");
    EXPECT_STREQ(Sexp_nodes[engine_argument(second, 0)].text, "Target");
}

// A typed label that a mission file cannot keep as a name is refused where
// it is typed (formulas name events in double quotes, the file gives the name
// raw on its line); blanks at its ends, which the reader drops, are left out.
TEST_F(EventEditorTest, ANameTheFileCannotKeepIsRefusedWhereTyped)
{
    add_event("Plain", "( when ( true ) ( do-nothing ) )");
    ASSERT_NO_FATAL_FAILURE(open());
    QTreeWidgetItem* label = tree->topLevelItem(0);
    const struct {
        const char* typed;
        const char* text;
    } refused[] = {
        {"Say \"hi\"", "An event name may not hold a double quote (\"), which a mission file cannot keep in a "
                       "name.\nThe event keeps its name."},
        {"Wait; go", "An event name may not hold a semicolon (;), which a mission file cannot keep in a name.\nThe "
                     "event keeps its name."},
        {"Go /* now", "An event name may not hold \"/*\", which a mission file cannot keep in a name.\nThe event "
                      "keeps its name."},
    };
    // Each refusal leaves the event as "Plain", so each row starts from the same state.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        tree->setCurrentItem(label);
        tree->editCurrentLabel();
        // Set up again for each row, since one call answers one box.
        auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
        label->setText(0, c.typed);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "Invalid Event Name");
        EXPECT_EQ(seen->text, c.text);
        EXPECT_STREQ(dialog->workingEvent(0).name, "Plain");
        EXPECT_EQ(label->text(0), "Plain");
    }
    tree->setCurrentItem(label);
    tree->editCurrentLabel();
    label->setText(0, "  Spaced out\t");
    EXPECT_STREQ(dialog->workingEvent(0).name, "Spaced out");
    EXPECT_EQ(label->text(0), "Spaced out");
    // Nor is a blank left at the end where a long name is cut.
    const std::string kept(NAME_LENGTH - 2, 'a');
    // The typed name has NAME_LENGTH characters, one more than fits beside the terminator. Cutting
    // off the "b" leaves a blank at the end, which goes as well, so the NAME_LENGTH - 2 letters
    // remain.
    tree->setCurrentItem(label);
    tree->editCurrentLabel();
    label->setText(0, QString::fromStdString(kept + " b"));
    EXPECT_EQ(std::string(dialog->workingEvent(0).name), kept);
    EXPECT_EQ(label->text(0).toStdString(), kept);
}

// Annotations belong to their events: an inserted event moves them along, a
// deleted one takes its own away.
TEST_F(EventEditorTest, AnnotationsFollowTheirEvents)
{
    add_event("A", "( when ( true ) ( do-nothing ) )");
    add_event("B", "( when ( true ) ( do-nothing ) )");
    add_event("C", "( when ( true ) ( do-nothing ) )");
    // The fixture neither saves nor clears the annotations, so the test empties them before and
    // after.
    Event_annotations.clear();
    // The first number of a path is the event's place, and the others lead on inside that event.
    // Only the first has to change when events move.
    for (const auto& note : {std::make_pair(std::vector<int>{0}, "on A"), std::make_pair(std::vector<int>{1, 0}, "in B"),
             std::make_pair(std::vector<int>{2, 1}, "in C")}) {
        Event_annotations.emplace_back();
        Event_annotations.back().path = note.first;
        Event_annotations.back().comment = note.second;
    }
    ASSERT_NO_FATAL_FAILURE(open());
    tree->setCurrentItem(tree->topLevelItem(0));
    click("btnInsertEvent");
    // After the insert the order is new event, A, B, C, so item 2 is B.
    tree->setCurrentItem(tree->topLevelItem(2));
    ASSERT_EQ(dialog->currentEvent(), 2);
    click("btnDeleteEvent");
    ASSERT_EQ(labels(), QStringList({"Event name", "A", "C"}));
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);

    ASSERT_EQ(Event_annotations.size(), 2u);
    // A went from 0 to 1 through the insert. C went from 2 to 3 through the insert and back to 2
    // when B was deleted, so its path reads as before, and the 1 behind it is untouched.
    EXPECT_EQ(Event_annotations[0].path, std::vector<int>({1}));
    EXPECT_EQ(Event_annotations[0].comment, "on A");
    EXPECT_EQ(Event_annotations[1].path, std::vector<int>({2, 1}));
    EXPECT_EQ(Event_annotations[1].comment, "in C");
    Event_annotations.clear();
}

// A box may show something other than the stored value. Such a value must not be replaced by what
// the box shows, neither on opening nor when another setting is edited and committed.
TEST_F(EventEditorTest, SettingsOutsideTheBoxesSurviveUnchanged)
{
    mission_event& event = add_event("Loop", "( when ( true ) ( do-nothing ) )");
    event.score = 150;
    event.repeat_count = -1;
    event.trigger_count = 3;
    event.interval = 5;
    event.chain_delay = 4;
    event.log_flags = MLF_SEXP_FALSE | MLF_STATE_CHANGE;
    ASSERT_NO_FATAL_FAILURE(open());
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(child<QSpinBox>("scoreBox")->value(), 150);
    // The stored count is -1 and the box shows 1. The check after the OK looks for -1 again.
    EXPECT_EQ(child<QSpinBox>("repeatCountBox")->value(), 1);
    EXPECT_TRUE(child<QSpinBox>("intervalTimeBox")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("chainedCheckBox")->isChecked());
    EXPECT_EQ(child<QSpinBox>("chainDelayBox")->value(), 4);
    // Each log check box stands for one bit of log_flags: the false box for MLF_SEXP_FALSE, the
    // previous box for MLF_STATE_CHANGE.
    EXPECT_TRUE(child<QCheckBox>("checkLogFalse")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("checkLogPrevious")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("checkLogTrue")->isChecked());

    // Nothing changed: Escape closes without a question.
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());

    // The boxes the user touches write; the others keep the mission's values.
    ASSERT_NO_FATAL_FAILURE(open());
    // The reopened dialog again has no current event, and the boxes write to the current one.
    tree->setCurrentItem(tree->topLevelItem(0));
    child<QCheckBox>("checkLogTrue")->setChecked(true);
    child<QComboBox>("teamCombo")->setCurrentIndex(1);
    child<QSpinBox>("chainDelayBox")->setValue(7);
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(Mission_events[0].score, 150);
    EXPECT_EQ(Mission_events[0].repeat_count, -1);
    EXPECT_EQ(Mission_events[0].interval, 5);
    // The bit ticked here joins the two that were set before; it does not replace them.
    EXPECT_EQ(Mission_events[0].log_flags, MLF_SEXP_TRUE | MLF_SEXP_FALSE | MLF_STATE_CHANGE);
    EXPECT_EQ(Mission_events[0].team, 1);
    EXPECT_EQ(Mission_events[0].chain_delay, 7);
}

// Counts, times and scores far above 99, and a penalty score, show and are
// kept when another setting changes; large values typed in are committed
// whole.
TEST_F(EventEditorTest, CountsTimesAndScoresKeepLargeValues)
{
    mission_event& event = add_event("Waves", "( when ( true ) ( do-nothing ) )");
    event.repeat_count = 150;
    event.trigger_count = 200;
    event.interval = 300;
    event.score = -250;
    event.chain_delay = 400;
    using Box = dialog_test::SpinField<mission_event>;
    // One table for three rounds: the value shown on opening, the same value after an OK that
    // touched no spin box, and the value typed and then saved. The member pointer lets one loop
    // read a different field of the event for each row.
    const Box boxes[] = {
        {"repeatCountBox", &mission_event::repeat_count, 150, "1000", 1000},
        {"triggerCountBox", &mission_event::trigger_count, 200, "2000", 2000},
        {"intervalTimeBox", &mission_event::interval, 300, "3000", 3000},
        {"scoreBox", &mission_event::score, -250, "-5000", -5000},
        {"chainDelayBox", &mission_event::chain_delay, 400, "86400", 86400},
    };

    ASSERT_NO_FATAL_FAILURE(open());
    tree->setCurrentItem(tree->topLevelItem(0));
    for (const Box& box : boxes) {
        EXPECT_EQ(child<QSpinBox>(box.name)->value(), box.shown) << box.name;
    }
    // Changes the event without touching a spin box, so the commit has something to write while
    // the five numbers must come through as they were.
    child<QCheckBox>("checkLogTrue")->setChecked(true);
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(Mission_events[0].log_flags, MLF_SEXP_TRUE);
    for (const Box& box : boxes) {
        EXPECT_EQ(Mission_events[0].*box.field, box.shown) << box.name;
    }

    ASSERT_NO_FATAL_FAILURE(open());
    // This dialog starts from the mission as the first OK left it, so the intervals and counts are
    // still the large ones and all five boxes are enabled for typing.
    tree->setCurrentItem(tree->topLevelItem(0));
    ASSERT_NO_FATAL_FAILURE(dialog_test::type_into_boxes(dialog.get(), boxes));
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
    for (const Box& box : boxes) {
        EXPECT_EQ(Mission_events[0].*box.field, box.saved) << box.name;
    }
}

// The OK tells the mission of a change exactly when the dialog made one:
// never for an untouched OK, and for each setting edited alone, also where
// only the case of a name or a text changed, which the saved file keeps.
TEST_F(EventEditorTest, TheOkTellsOfAChangeExactlyWhenOneWasMade)
{
    // Reads the tree when called, not when defined, because each case opens a new dialog with a
    // new tree.
    const auto rename_event = [this](const char* name) {
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->editCurrentLabel();
        tree->topLevelItem(0)->setText(0, name);
    };
    // The edits are stored as functions since the widgets they work on do not exist until the case
    // has opened its dialog.
    const struct {
        const char* edit;
        std::function<void()> make;
        bool changes;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the event's team", [this] { child<QComboBox>("teamCombo")->setCurrentIndex(1); }, true},
        {"the case of the event's name", [&] { rename_event("loop"); }, true},
        {"the case of the directive", [this] { child<QLineEdit>("editDirectiveText")->setText("destroy it"); }, true},
        {"the case of the message's name", [this] { child<QLineEdit>("messageName")->setText("hello"); }, true},
        {"the case of the message's text", [this] { child<QPlainTextEdit>("messageContent")->setPlainText("Text"); },
         true},
        {"the case of the voice file", [this] { child<QComboBox>("waveCombo")->setEditText("Hello.ogg"); }, true},
        {"the case of the animation", [this] { child<QComboBox>("aniCombo")->setEditText("Head-a"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // Events and messages are built afresh for each case, so what one case committed does not
        // count as the start of the next. Clearing Messages is enough, as add_message sets the
        // count from the vector.
        reset_events();
        Messages.clear();
        mission_event& event = add_event("Loop", "( when ( true ) ( do-nothing ) )");
        const char directive[] = "Destroy it";
        // The event owns its directive text as a plain character array. sizeof counts the
        // terminator, so "Destroy it" takes 11 bytes.
        event.objective_text = std::make_unique<char[]>(sizeof(directive));
        std::memcpy(event.objective_text.get(), directive, sizeof(directive));
        add_message("Hello", false, "hello.ogg");
        Messages.back().avi_info.name = "head-a";
        ASSERT_NO_FATAL_FAILURE(open());
        tree->setCurrentItem(tree->topLevelItem(0));
        // The first message is current as soon as the dialog opens, so the message fields write to
        // it without a selection.
        ASSERT_EQ(dialog->currentMessage(), 0);
        QSignalSpy changed(&editor, &Editor::missionChanged);
        c.make();
        QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Asks just whether a change was told, not how often.
        EXPECT_EQ(changed.count() > 0, c.changes);
    }
    // The last case's result is still in the mission. STREQ compares letter case, which is the
    // whole difference between "head-a" and "Head-a".
    EXPECT_STREQ(Messages[0].avi_info.name.c_str(), "Head-a");
}

// A word in an operator's place that names no operator (a typo in a file)
// shows as an operator with its arguments below it and comes back from the
// commit as it was written, nested or as a whole formula.
TEST_F(EventEditorTest, AnUnknownOperatorKeepsItsPlaceThroughTheCommit)
{
    add_event("Nested", "( when ( no-such-operator 5 ) ( do-nothing ) )");
    add_event("Whole", "( no-such-operator 6 )");
    ASSERT_NO_FATAL_FAILURE(open());
    // Below an event's label lies its formula's root, and below that the arguments: child 0 of the
    // label is "when", child 0 of "when" is the unknown word.
    QTreeWidgetItem* when = tree->topLevelItem(0)->child(0);
    ASSERT_NE(when, nullptr);
    QTreeWidgetItem* typo = when->child(0);
    ASSERT_NE(typo, nullptr);
    EXPECT_EQ(typo->text(0), "no-such-operator");
    ASSERT_EQ(typo->childCount(), 1);
    EXPECT_EQ(typo->child(0)->text(0), "5");
    QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);

    const std::pair<int, const char*> expected[] = {
        {0, "( when ( no-such-operator 5 ) ( do-nothing ) )"}, {1, "( no-such-operator 6 )"}};
    for (const auto& event : expected) {
        QRT_string text;
        ASSERT_TRUE(sexp_formula_to_text(text, Mission_events[event.first].formula, SEXP_SAVE_MODE));
        // Runs of blanks and line breaks become one blank, so the layout of the saved text plays
        // no part in the comparison.
        QString flat = QString::fromUtf8(text.c_str()).simplified();
        EXPECT_EQ(flat, event.second);
    }
}

// An operator standing bare among a call's arguments opens as an operator
// without arguments, and an untouched OK gives back each formula as it was,
// also one of 100,000 bare operators (which once nested that deep and ended
// the editor as the dialog opened), on the smallest stack a thread gets.
TEST_F(EventEditorTest, BareOperatorsComeBackFromTheOkAsTheyWere)
{
    // Each word brings its own leading blank, so the result can be put straight behind "and".
    auto trues = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += " true";
        }
        return text;
    };
    // The first formula mixes bare operators with one in parentheses, a difference the round trip
    // has to keep; the other two raise only the number of bare ones.
    const std::string formulas[] = {
        "( when ( and true false ( true ) ) ( do-nothing ) )",
        "( when ( and" + trues(1000) + " ) ( do-nothing ) )",
        "( when ( and" + trues(100000) + " ) ( do-nothing ) )",
    };
    // Text and depth are noted before the dialog opens and compared after the OK. The depth would
    // show nesting added along the way.
    std::vector<std::string> texts;
    std::vector<int> depths;
    for (const std::string& formula : formulas) {
        const mission_event& event = add_event("Event", formula);
        QRT_string text;
        ASSERT_TRUE(sexp_formula_to_text(text, event.formula, SEXP_SAVE_MODE));
        texts.push_back(text);
        depths.push_back(sexp_formula_depth(event.formula));
    }
    // Opening, looking at the tree and the OK all run on the small stack, as each of them has to
    // cope with the long formulas. A failed ASSERT inside leaves just the lambda, so the outer
    // check is needed to end the test.
    ASSERT_NO_FATAL_FAILURE(kest::testing::run_on_stack(kest::testing::Smallest_thread_stack, [&] {
        ASSERT_NO_FATAL_FAILURE(open());
        QTreeWidgetItem* and_item = tree->topLevelItem(0)->child(0)->child(0);
        ASSERT_NE(and_item, nullptr);
        EXPECT_EQ(and_item->text(0), "and");
        // "true", "false" and "( true )" are three arguments side by side, not nested in one
        // another.
        EXPECT_EQ(and_item->childCount(), 3);
        EXPECT_EQ(tree->topLevelItem(2)->child(0)->child(0)->childCount(), 100000);
        QTest::mouseClick(box_button(QDialogButtonBox::Ok), Qt::LeftButton);
    }));
    ASSERT_EQ(Num_mission_events, 3);
    for (int i = 0; i < 3; ++i) {
        QRT_string text;
        ASSERT_TRUE(sexp_formula_to_text(text, Mission_events[i].formula, SEXP_SAVE_MODE));
        EXPECT_EQ(text, texts[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(sexp_formula_depth(Mission_events[i].formula), depths[static_cast<std::size_t>(i)]) << i;
    }
}

// A formula edited in the tree counts as changed even when it ends up as it began: "true" becomes
// "false" and then "true" again, and Escape still asks.
TEST_F(EventEditorTest, EscapeAsksAfterATreeEdit)
{
    add_event("Loop", "( when ( true ) ( do-nothing ) )");
    ASSERT_NO_FATAL_FAILURE(open());
    dialog->show();
    // The child of the formula's root is its first argument, "true"; the two replacements work on
    // the selected node.
    tree->selectNode(tree->node(dialog->workingEvent(0).formula).child);
    tree->replaceOperator("false");
    tree->replaceOperator("true");

    auto seen = dialog_test::answer_next_box(QMessageBox::Cancel);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Close");
    EXPECT_EQ(seen->text, "Do you want to keep your changes?");
    EXPECT_TRUE(dialog->isVisible());

    // The second Escape is answered with No. The dialog then closes without sending rejected, so
    // code that waits for the close must not count on that signal here.
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    dialog_test::answer_next_box(QMessageBox::No);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rejected.count(), 0);
}

// Built-in messages are neither listed nor counted as the mission's own, but their names stay
// taken.
TEST_F(EventEditorTest, MessagesOfTheMissionOnly)
{
    add_message("Arrive", true);
    ASSERT_NO_FATAL_FAILURE(open());
    auto* list = child<QListWidget>("messageList");
    EXPECT_EQ(list->count(), 0);
    // These act on a current message and are disabled without one; the three checked further down
    // work without one.
    for (const char* name : {"messageName", "aniCombo", "btnAniBrowse", "btnBrowseWave", "waveCombo", "btnDeleteMsg",
                             "personaCombo", "messageTeamCombo"}) {
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(child<QPlainTextEdit>("messageContent")->isEnabled());
    for (const char* name : {"btnNewMsg", "btnWavePlay", "btnUpdateStuff"}) {
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(dialog->hasOwnMessages());

    // Two messages may both have the default name, so they are told apart by their place in the
    // list and the newest is current.
    click("btnNewMsg");
    click("btnNewMsg");
    ASSERT_EQ(dialog->messageCount(), 2);
    EXPECT_STREQ(dialog->message(0).name, "<new message>");
    EXPECT_STREQ(dialog->message(1).name, "<new message>");
    EXPECT_EQ(dialog->currentMessage(), 1);
    EXPECT_EQ(dialog->listMessageNames(), (std::vector<std::string>{"<new message>", "<new message>"}));

    // Names used elsewhere, in any letter case, are refused.
    auto* name = child<QLineEdit>("messageName");
    // Differs from the built-in "Arrive" only in letter case, so it counts as taken although the
    // list does not show that message.
    name->setText("ARRIVE");
    EXPECT_STREQ(dialog->message(1).name, "<new message>");
    name->setText("Greeting");
    EXPECT_STREQ(dialog->message(1).name, "Greeting");
    EXPECT_EQ(list->item(1)->text(), "Greeting");
    // Back to the first message, whose new name now clashes with "Greeting" of the second.
    list->setCurrentRow(0);
    name->setText("greeting");
    EXPECT_STREQ(dialog->message(0).name, "<new message>");
    // A name a mission file cannot keep is refused as it is typed, with a
    // box; blanks at the ends, which its reader drops, are left out while
    // the field keeps what is typed.
    for (const char* typed : {"Hail; now", "Hail \"now\"", "Hail !* now"}) {
        SCOPED_TRACE(typed);
        auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
        name->setText(typed);
        EXPECT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, "Invalid Message Name");
        EXPECT_STREQ(dialog->message(0).name, "<new message>");
        EXPECT_EQ(name->text(), "<new message>");
    }
    name->setText("Hail ");
    EXPECT_STREQ(dialog->message(0).name, "Hail");
    EXPECT_EQ(name->text(), "Hail ");
    EXPECT_EQ(list->item(0)->text(), "Hail");

    // A text is kept as typed and cut on a character boundary.
    auto* content = child<QPlainTextEdit>("messageContent");
    // Quotes and semicolons, refused in a name, are allowed in a message's text.
    content->setPlainText("say \"hi\"; go");
    EXPECT_STREQ(dialog->message(0).message, "say \"hi\"; go");
    // 510 letters and one letter of two bytes make 512 bytes, more than the message takes. Cutting
    // at 511 would keep half of the last letter, so the whole letter goes and 510 remain.
    content->setPlainText(QString(510, 'x') + QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(std::strlen(dialog->message(0).message), 510u);

    // Sound is off: play opens nothing and shows nothing.
    child<QComboBox>("waveCombo")->setEditText("hello.ogg");
    click("btnWavePlay");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The first click on play opens one stream for the voice file and the second closes it.
TEST_F(EventEditorTest, PlayTogglesTheMessageVoiceAsAStream)
{
    // The silent null device, and the sample game's voice file.
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Comes after the driver is set in the environment, since the sound library picks its driver
    // when it starts.
    ASSERT_TRUE(snd_init());
    add_message("Welcome", false, "welcome.ogg");
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(dialog->currentMessage(), 0);

    // Collects the indexes of the stream slots in use, so the test can both count the streams and
    // look at the one that plays.
    auto open_streams = [] {
        std::vector<int> used;
        for (int i = 0; i < MAX_AUDIO_STREAMS; ++i) {
            if (Audio_streams[i].status == ASF_USED) {
                used.push_back(i);
            }
        }
        return used;
    };
    click("btnWavePlay");
    const std::vector<int> playing = open_streams();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(Audio_streams[playing[0]].type, ASF_EVENTMUSIC);
    EXPECT_EQ(audio_stream_is_playing(playing[0]), 1);
    EXPECT_FLOAT_EQ(Audio_streams[playing[0]].volume, 1.0f);
    EXPECT_FALSE(Audio_streams[playing[0]].looping);

    click("btnWavePlay");
    EXPECT_TRUE(open_streams().empty());

    // Taken down in the reverse order: the dialog, then the streams, then the sound system beneath
    // them.
    dialog.reset();
    audiostream_shutdown();
    snd_close();
}

// A digit before the underscore picks the persona one below it, if that is a wingman, and "s"
// picks a support persona; the animation follows the persona. Typing a voice file name applies
// this at once, while a name the message already has waits for the update button.
TEST_F(EventEditorTest, VoiceFileNamesChoosePersonaAndAnimation)
{
    add_persona("Command", PERSONA_FLAG_COMMAND);
    add_persona("Wing 1", PERSONA_FLAG_WINGMAN);
    add_persona("Wing 2", PERSONA_FLAG_WINGMAN);
    add_persona("Support 1", PERSONA_FLAG_SUPPORT);
    add_persona("Support 2", PERSONA_FLAG_SUPPORT);
    add_message("Hello", false, "3_hello.ogg");
    ASSERT_NO_FATAL_FAILURE(open());

    // Showing the message leaves it as the mission has it.
    ASSERT_EQ(dialog->currentMessage(), 0);
    EXPECT_EQ(dialog->message(0).persona_index, -1);
    EXPECT_EQ(child<QComboBox>("waveCombo")->currentText(), "3_hello.ogg");
    // No persona is the first entry of the list, so persona n shows at n + 1: persona 2 appears at
    // 3 below.
    EXPECT_EQ(child<QComboBox>("personaCombo")->currentIndex(), 0);

    click("btnUpdateStuff");
    // "3_" gives 3 - 1 = 2, which is "Wing 2".
    EXPECT_EQ(dialog->message(0).persona_index, 2);
    EXPECT_EQ(dialog->message(0).avi_info.name, "head-wing-b");
    EXPECT_EQ(child<QComboBox>("personaCombo")->currentIndex(), 3);
    EXPECT_EQ(child<QComboBox>("aniCombo")->currentText(), "head-wing-b");

    const struct {
        const char* wave;
        int persona;
        const char* animation;
    } cases[] = {
        {"s_help.ogg", 4, "head-support"},  // the last support persona
        {"1_hi.ogg", 4, "head-support"},    // persona 0 is no wingman: unchanged
        {"2_hi.ogg", 1, "head-wing-a"},
        {"<None>", 1, "head-wing-a"},       // clears the wave only
    };
    // The rows run in order on the same message, so the rows that change nothing repeat the
    // persona and animation of the row before: "1_hi.ogg" keeps 4 and "<None>" keeps 1.
    auto* wave = child<QComboBox>("waveCombo");
    for (const auto& c : cases) {
        wave->setEditText(c.wave);
        EXPECT_EQ(dialog->message(0).persona_index, c.persona) << c.wave;
        EXPECT_EQ(dialog->message(0).avi_info.name, c.animation) << c.wave;
    }
    // "<None>" is a choice of the list, not a file name, and is stored as an empty name.
    EXPECT_EQ(dialog->message(0).wave_info.name, "");
}

// A message's voice or animation file name that a mission file cannot keep
// as typed is refused as it is typed, with a box: the message and the field
// keep the name it had. What the file keeps is taken as typed.
TEST_F(EventEditorTest, AFileNameTheFileCannotKeepIsRefusedWhereTyped)
{
    add_message("Hello", false, "hello.ogg");
    ASSERT_NO_FATAL_FAILURE(open());
    auto* wave = child<QComboBox>("waveCombo");
    auto* animation = child<QComboBox>("aniCombo");
    // Gives the animation a valid name too, so that both fields have something to return to after
    // a refusal.
    animation->setEditText("head-a");
    ASSERT_EQ(dialog->message(0).avi_info.name, "head-a");
    for (const char* typed : {"a;b.ogg", "a \"b\".ogg", "a/*b.ogg", "a!*b.ogg"}) {
        for (QComboBox* combo : {wave, animation}) {
            SCOPED_TRACE(std::string(typed) + (combo == wave ? " (voice)" : " (animation)"));
            auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
            combo->setEditText(typed);
            EXPECT_TRUE(seen->shown);
            EXPECT_EQ(seen->title, "Invalid File Name");
            // Both names are checked for either field: a refused voice file must not disturb the
            // animation, nor the other way round.
            EXPECT_EQ(dialog->message(0).wave_info.name, "hello.ogg");
            EXPECT_EQ(dialog->message(0).avi_info.name, "head-a");
            EXPECT_EQ(combo->currentText(), combo == wave ? "hello.ogg" : "head-a");
        }
    }
    wave->setEditText("a$b #c (1).ogg");
    EXPECT_EQ(dialog->message(0).wave_info.name, "a$b #c (1).ogg");
    // Blanks at the ends, which the reader drops, are left out.
    wave->setEditText("two words.ogg ");
    EXPECT_EQ(dialog->message(0).wave_info.name, "two words.ogg");
    // Typed key by key, a blank inside a name stays, in the field and in
    // the message: the one before the next word comes at the name's end.
    for (QComboBox* combo : {wave, animation}) {
        SCOPED_TRACE(combo == wave ? "voice" : "animation");
        // With all selected, the first key replaces the old name.
        combo->lineEdit()->selectAll();
        // After "voice/my " the name ends in a blank for a moment. The message may drop it then,
        // but the field must not, or the next keys would give "voice/mywave.ogg".
        QTest::keyClicks(combo, "voice/my wave.ogg");
        EXPECT_EQ(combo->currentText(), "voice/my wave.ogg");
    }
    EXPECT_EQ(dialog->message(0).wave_info.name, "voice/my wave.ogg");
    EXPECT_EQ(dialog->message(0).avi_info.name, "voice/my wave.ogg");
}

// Each double click on a message selects its next use in the event tree, starting over after the
// last. Three events use "Hello" once each, so the fourth click is back at the first use.
TEST_F(EventEditorTest, DoubleClicksStepThroughAMessagesUses)
{
    add_message("Hello");
    add_message("Bye");
    for (const char* name : {"One", "Two", "Three"}) {
        add_event(name, "( when ( true ) ( send-message \"Wing\" \"High\" \"Hello\" ) )");
    }
    ASSERT_NO_FATAL_FAILURE(open());
    auto* list = child<QListWidget>("messageList");
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        // The signal is sent directly, so the dialog need not be on the screen.
        emit list->itemDoubleClicked(list->item(0));
        shown.push_back(tree->nodeOfItem(tree->currentItem()));
    }
    ASSERT_EQ(shown.size(), 4u);
    // Three different nodes and then the first again: each use is visited once per round, whatever
    // the order.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
    EXPECT_EQ(shown[3], shown[0]);
    for (int node : shown) {
        EXPECT_STREQ(tree->node(node).text, "Hello");
    }

    // No event uses "Bye", so there is nothing to select and a box says so.
    auto seen = dialog_test::answer_next_box(QMessageBox::Ok);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Error");
    EXPECT_EQ(seen->text, "No events using message 'Bye'");
}

// The same edits run twice, ended by Cancel and then by OK. References in the mission's formulas
// may change only in the second round, so deleting or renaming a message must not touch them at
// once.
TEST_F(EventEditorTest, MessageReferencesChangeOnlyWhenTheDialogCommits)
{
    add_message("Arrive", true);
    add_message("Hello");
    add_message("Bye");
    add_event("Talk", "( when ( true ) ( send-message-list \"Wing\" \"High\" \"Hello\" 0 \"Wing\" \"High\" \"Bye\" 0 ) )");
    // Argument 1 of "when" is the "send-message-list" call. Its arguments come in groups of four
    // with the message name third, so the names are at 2 and 2 + 4 = 6. The way is walked anew on
    // each call, starting from the event's formula, which a commit may have replaced.
    auto texts = [] {
        std::vector<std::string> result;
        const int list = Sexp_nodes[engine_argument(Mission_events[0].formula, 1)].first;
        result.emplace_back(Sexp_nodes[engine_argument(list, 2)].text);
        result.emplace_back(Sexp_nodes[engine_argument(list, 6)].text);
        return result;
    };

    // Bye deleted, Hello renamed: Cancel keeps the mission as it was.
    for (const bool commit : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(open());
        auto* list = child<QListWidget>("messageList");
        // The built-in "Arrive" is not listed, so "Hello" is row 0 and "Bye" row 1, although they
        // are 1 and 2 in Messages.
        list->setCurrentRow(1);
        click("btnDeleteMsg");
        list->setCurrentRow(0);
        child<QLineEdit>("messageName")->setText("Hi");
        QTest::mouseClick(box_button(commit ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        if (!commit) {
            // Three with the built-in one: neither the deletion nor the new name has reached the
            // mission.
            EXPECT_EQ(Num_messages, 3);
            EXPECT_EQ(texts(), (std::vector<std::string>{"Hello", "Bye"}));
        }
    }
    ASSERT_EQ(Num_messages, 2);
    EXPECT_STREQ(Messages[0].name, "Arrive");
    EXPECT_STREQ(Messages[1].name, "Hi");
    // The reference to the renamed message follows it to "Hi", and the one to the deleted message
    // keeps its old name in angle brackets.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Hi", "<Bye>"}));
}

} // namespace
