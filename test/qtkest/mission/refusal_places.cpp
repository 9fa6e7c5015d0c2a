/*
 * Saves a mission again and again until the writer accepts it, changing between tries the texts
 * that a refusal points at. save_after_mending runs the loop and hands the refused object and
 * place to mend_in_place, which picks the helper for that dialog or dialog model. A helper passes
 * the texts through mend_text and plain and commits them; it returns an empty string on success
 * and a sentence about the failure otherwise, which ends the loop. The rounds are linked by the
 * mission itself: what a helper commits is what the next writer saves.
 */
#include "refusal_places.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/FictionViewerDialogModel.h"
#include "mission/dialogs/MissionGoalsDialogModel.h"
#include "mission/dialogs/MissionSpecDialogModel.h"
#include "mission/dialogs/ShipEditorDialogModel.h"
#include "mission/dialogs/WaypointEditorDialogModel.h"
#include "mission/missionsave.h"
#include "ui/dialogs/EventEditorDialog.h"
#include "ui/dialogs/MissionGoalsDialog.h"
#include "ui/widgets/sexp_tree.h"

#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_lookup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>
#include <functional>
#include <string>

namespace refusal_places {

namespace {

using mvo::kest::MissionWriter;

// The name in `the <kind> "name"` at the start of an object's words, when
// it names that kind.
bool named(const std::string& object, const char* kind, std::string& name)
{
    // For the words: the ship "Alpha 1", this start is 10 characters long with its opening quote,
    // the last quote is at index 17, and the name is the 17 - 10 = 7 characters between them.
    const std::string start = std::string("the ") + kind + " \"";
    // A backward search that starts at index 0 is a test for a prefix and does not scan the rest
    // of the text.
    if (object.rfind(start, 0) != 0) {
        return false;
    }
    // The name may hold quotes: it ends at the last one.
    const std::size_t end = object.rfind('"');
    // The prefix itself ends in a quote, so without a closing one the last quote is at
    // start.size() - 1 and the words are turned down. An empty name puts it exactly at
    // start.size() and passes.
    if (end == std::string::npos || end < start.size()) {
        return false;
    }
    // The caller's name is written on success alone, so after a failed try for one kind the next
    // kind can be tried with the same variable.
    name = object.substr(start.size(), end - start.size());
    return true;
}

// Sets a text of a dialog to its plain form when that differs.
void mend_text(const std::string& value, const std::function<void(const std::string&)>& set, bool lines = false)
{
    const std::string kept = plain(value, lines);
    if (kept != value) {
        set(kept);
    }
}

std::string mend_ship(mvo::kest::Editor& editor, EditorViewport* view, const std::string& object)
{
    std::string name;
    // A subsystem's words end with the ship's.
    const std::size_t of = object.find(" of the ship \"");
    // The offset of 4 skips the word "of" and the blanks around it, which leaves the words named()
    // expects: the ship "Alpha".
    if (!named(of != std::string::npos ? object.substr(of + 4) : object, "ship", name)) {
        return "no ship is named in " + object;
    }
    const int ship = ship_name_lookup(name.c_str(), true);
    if (ship < 0) {
        return "no ship is named " + name;
    }
    // The model loads the marked objects when it is built, so the marks are cleared and the ship
    // is selected before that. A leftover mark would turn this into an edit of several ships,
    // where differing names show as blank.
    editor.clearAllMarks();
    editor.selectObject(Ships[ship].objnum);
    mvo::kest::dialogs::ShipEditorDialogModel model(nullptr, view);
    mend_text(model.getShipName(), [&model](const std::string& text) { model.setShipName(text); });
    mend_text(model.getCargo(), [&model](const std::string& text) { model.setCargo(text); });
    mend_text(model.getAltName(), [&model](const std::string& text) { model.setAltName(text); });
    mend_text(model.getCallsign(), [&model](const std::string& text) { model.setCallsign(text); });
    return model.commit() ? std::string() : "the Edit Ship dialog refuses the change";
}

std::string mend_mission(EditorViewport* view)
{
    mvo::kest::dialogs::MissionSpecDialogModel model(nullptr, view);
    mend_text(model.getMissionTitle(), [&model](const std::string& text) { model.setMissionTitle(text); });
    mend_text(model.getDesigner(), [&model](const std::string& text) { model.setDesigner(text); });
    // The designer notes and the description may run over several lines, so their line breaks are
    // kept; the other fields lose theirs.
    mend_text(
        model.getDesignerNotes(), [&model](const std::string& text) { model.setDesignerNotes(text); }, true);
    mend_text(
        model.getMissionDescription(), [&model](const std::string& text) { model.setMissionDescription(text); },
        true);
    mend_text(model.getSquadronName(), [&model](const std::string& text) { model.setSquadronName(text); });
    mend_text(model.getSquadronLogo(), [&model](const std::string& text) { model.setSquadronLogo(text); });
    mend_text(model.getLowResLoadingScreen(),
              [&model](const std::string& text) { model.setLowResLoadingScreen(text); });
    mend_text(model.getHighResLoadingScreen(),
              [&model](const std::string& text) { model.setHighResLoadingScreen(text); });
    mend_text(model.getCommandSender(), [&model](const std::string& text) { model.setCommandSender(text); });
    return model.commit() ? std::string() : "the Mission Specs dialog refuses the change";
}

// The goals dialog lists the goals of one kind at a time, each by its name;
// a goal is changed where a designer finds it.
std::string mend_goal(EditorViewport* view, const std::string& object)
{
    mvo::kest::dialogs::MissionGoalsDialog dialog(nullptr, view);
    mvo::kest::dialogs::MissionGoalsDialogModel* model = dialog.model();
    // findChild gives null when no child has that object name and type, so a renamed widget ends
    // in the message below and not in a crash.
    auto* kinds = dialog.findChild<QComboBox*>("displayTypeCombo");
    auto* tree = dialog.findChild<mvo::kest::sexp_tree*>("goalEventTree");
    auto* name_field = dialog.findChild<QLineEdit*>("goalName");
    auto* message_field = dialog.findChild<QLineEdit*>("goalDescription");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    if (model == nullptr || kinds == nullptr || tree == nullptr || name_field == nullptr ||
        message_field == nullptr || buttons == nullptr) {
        return "the Mission Objectives dialog's fields are not there";
    }
    std::string name;
    const bool by_name = named(object, "goal", name);
    int found = -1;
    for (int i = 0; i < model->goalCount(); ++i) {
        // Words that quote no name are compared with the goal's number, which counts from 1: goal
        // #3 is index 2. The loop runs on after a match, so of several equal names the last is
        // taken.
        if (by_name ? name == model->goalList()[i].name : object == "goal #" + std::to_string(i + 1)) {
            found = i;
        }
    }
    if (found < 0) {
        return "the Mission Objectives dialog does not hold " + object;
    }
    const mission_goal& goal = model->goalList()[found];
    // The kind bits double as the index in the combo box, so the box must list its kinds in the
    // order of their values.
    const int kind = goal.type & GOAL_TYPE_MASK;
    if (goal.type < 0 || kind >= kinds->count()) {
        return "the Mission Objectives dialog shows " + object + " in none of its lists";
    }
    // The tree holds the goals of the kind on show, so the kind is switched before the goal is
    // looked for.
    kinds->setCurrentIndex(kind);
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).toStdString() == goal.name) {
            item = tree->topLevelItem(i);
        }
    }
    if (item == nullptr) {
        return "the Mission Objectives dialog does not list " + object;
    }
    // The two fields show the current goal, so the item is made current before they are read.
    tree->setCurrentItem(item);
    // QLineEdit::setText emits textChanged but not textEdited, so a handler on textEdited would
    // miss this change.
    mend_text(name_field->text().toStdString(),
              [name_field](const std::string& text) { name_field->setText(QString::fromStdString(text)); });
    mend_text(message_field->text().toStdString(),
              [message_field](const std::string& text) { message_field->setText(QString::fromStdString(text)); });
    buttons->button(QDialogButtonBox::Ok)->click();
    return dialog.isVisible() ? "the Mission Objectives dialog refuses the change" : std::string();
}

std::string mend_waypoints(EditorViewport* view, const std::string& object)
{
    std::string name;
    if (!named(object, "waypoint path", name) && !named(object, "jump node", name)) {
        return "no path or jump node is named in " + object;
    }
    mvo::kest::dialogs::WaypointEditorDialogModel model(nullptr, view);
    int found = -1;
    for (const auto& element : model.getElements()) {
        // An element pairs a name with the id that selectElement takes. An id below 0 counts as
        // not found.
        if (element.first == name) {
            found = element.second;
        }
    }
    if (found < 0) {
        return "the waypoint editor does not list " + object;
    }
    model.selectElement(found);
    mend_text(model.getCurrentName(), [&model](const std::string& text) { model.setCurrentName(text); });
    return model.commit() ? std::string() : "the waypoint editor refuses the change";
}

std::string mend_fiction(EditorViewport* view)
{
    mvo::kest::dialogs::FictionViewerDialogModel model(nullptr, view);
    mend_text(model.getStoryFile(), [&model](const std::string& text) { model.setStoryFile(text); });
    mend_text(model.getFontFile(), [&model](const std::string& text) { model.setFontFile(text); });
    mend_text(model.getVoiceFile(), [&model](const std::string& text) { model.setVoiceFile(text); });
    return model.commit() ? std::string() : "the fiction viewer editor refuses the change";
}

// The event editor has no model apart from its window: its fields are
// changed where a designer types.
std::string mend_events(EditorViewport* view)
{
    // All events and messages are gone through, not just the refused one, which is why no object
    // is passed in.
    mvo::kest::dialogs::EventEditorDialog dialog(nullptr, view);
    auto* tree = dialog.findChild<mvo::kest::sexp_tree*>("eventTree");
    auto* directive = dialog.findChild<QLineEdit*>("editDirectiveText");
    auto* key = dialog.findChild<QLineEdit*>("editDirectiveKeypressText");
    auto* messages = dialog.findChild<QListWidget*>("messageList");
    auto* message_name = dialog.findChild<QLineEdit*>("messageName");
    auto* message_text = dialog.findChild<QPlainTextEdit*>("messageContent");
    auto* animation = dialog.findChild<QComboBox*>("aniCombo");
    auto* voice = dialog.findChild<QComboBox*>("waveCombo");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    if (tree == nullptr || directive == nullptr || key == nullptr || messages == nullptr || message_name == nullptr ||
        message_text == nullptr || animation == nullptr || voice == nullptr || buttons == nullptr) {
        return "the event editor's fields are not there";
    }
    // The text is read when the lambda is called, so it serves whichever event or message is
    // current at that moment.
    const auto line = [](QLineEdit* edit) {
        mend_text(edit->text().toStdString(), [edit](const std::string& text) {
            edit->setText(QString::fromStdString(text));
        });
    };
    // setEditText works on the line edit inside the box and has no effect on a combo box that is
    // not editable.
    const auto combo = [](QComboBox* box) {
        mend_text(box->currentText().toStdString(), [box](const std::string& text) {
            box->setEditText(QString::fromStdString(text));
        });
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* label = tree->topLevelItem(i);
        // The directive fields follow the current event, so it is selected before they are read.
        // The loop visits the top-level items; the nodes below them are not touched.
        tree->setCurrentItem(label);
        mend_text(label->text(0).toStdString(), [tree, label](const std::string& text) {
            tree->editCurrentLabel();
            label->setText(0, QString::fromStdString(text));
        });
        line(directive);
        line(key);
    }
    for (int i = 0; i < messages->count(); ++i) {
        // Selecting the row fills the fields with this message; read before that, they would still
        // hold the previous one.
        messages->setCurrentRow(i);
        line(message_name);
        mend_text(
            message_text->toPlainText().toStdString(),
            [message_text](const std::string& text) { message_text->setPlainText(QString::fromStdString(text)); },
            true);
        combo(animation);
        combo(voice);
    }
    buttons->button(QDialogButtonBox::Ok)->click();
    return dialog.isVisible() ? "the event editor refuses the change" : std::string();
}

std::string mend_in_place(mvo::kest::Editor& editor, EditorViewport* view, const std::string& object,
                          const std::string& place)
{
    if (place == MissionWriter::ShipEditor) {
        return mend_ship(editor, view, object);
    }
    if (place == MissionWriter::MissionSpecs) {
        return mend_mission(view);
    }
    if (place == MissionWriter::GoalsEditor) {
        return mend_goal(view, object);
    }
    if (place == MissionWriter::WaypointEditor) {
        return mend_waypoints(view, object);
    }
    if (place == MissionWriter::FictionEditor) {
        return mend_fiction(view);
    }
    if (place == MissionWriter::EventEditor) {
        return mend_events(view);
    }
    // A place without a branch above counts as a failure, so a new place in the writer needs a
    // helper and a branch here.
    return "the test does not know how to change a value in " + place;
}

} // namespace

std::string plain(const std::string& text, bool lines)
{
    std::string kept;
    for (char c : text) {
        if (c == '"' || c == ';' || c == '/' || c == '*' || c == '!' || c == '$' || c == '\r' ||
            (c == '\n' && !lines)) {
            continue;
        }
        kept += c;
    }
    const std::size_t first = kept.find_first_not_of(" \t\n");
    // Text made up of dropped characters and blanks ends here; substr would throw if it were given
    // npos as its start.
    if (first == std::string::npos) {
        return std::string();
    }
    return kept.substr(first, kept.find_last_not_of(" \t\n") + 1 - first);
}

std::string save_after_mending(mvo::kest::Editor& editor, EditorViewport* view, const std::string& copy)
{
    // Each round mends one refusal's place; a mission holds a bounded
    // number of objects, and one that comes back unchanged ends it.
    std::string last;
    for (int round = 0; round < 64; ++round) {
        Editor_camera_pos = view->camera_pos;
        Editor_camera_orient = view->camera_orient;
        // The writer is made anew in each round, so the refusal texts read below belong to this
        // try.
        MissionWriter writer(view, mvo::kest::SaveFormat::Standard);
        if (writer.saveMissionFile(copy.c_str()) == 0) {
            // The copy is loaded into the same editor, in place of the mission that was just
            // saved.
            return editor.loadMission(copy) ? std::string() : "the copy saved after the mends does not open";
        }
        const std::string refusal = writer.failureText();
        // The same words twice in a row mean that the last mend had no effect. Only neighbouring
        // rounds are compared; two refusals that take turns run on to the limit of 64.
        if (refusal == last) {
            return "the place the refusal names did not change the value: " + refusal;
        }
        last = refusal;
        if (const std::string fault = mend_in_place(editor, view, writer.refusedObject(), writer.refusedPlace());
            !fault.empty()) {
            return fault + ": " + refusal;
        }
    }
    return "the save is still refused after every place was mended: " + last;
}

} // namespace refusal_places
