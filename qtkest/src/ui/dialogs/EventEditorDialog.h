// The event editor: the mission's events (named formulas with their repeat,
// trigger, interval, score, chaining, directive, team and log settings) and
// the mission's own messages (text, persona, head animation, voice file and
// team), edited in a working copy of the dialog's own and written into the
// mission on OK. Opened without blocking the main window, a new one each
// time; several may be open at once. GUI thread only.
#pragma once

#include "ui/widgets/sexp_tree.h"

#include "mission/missiongoals.h"
#include "mission/missionmessage.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class EditorViewport;
class QComboBox;
class QListWidgetItem;

namespace mvo {
namespace kest {

class Editor;

namespace dialogs {

namespace Ui {
class EventEditorDialog;
}

class EventEditorDialog : public QDialog, public SexpTreeEditorInterface {
    Q_OBJECT

public:
    EventEditorDialog(QWidget* parent, EditorViewport* viewport);
    ~EventEditorDialog() override;

    // The tree lists the messages as they are being edited here.
    bool hasOwnMessages() const override;
    std::vector<std::string> listMessageNames() const override;
    // Event formulas have an action at the top.
    int rootReturnKind() const override;

    // The working copy, for the dialog's callers and tests.
    int eventCount() const { return m_num_events; }
    const mission_event& workingEvent(int index) const { return m_events[index]; }
    // The mission event a working event came from, -1 for a new one.
    int eventOrigin(int index) const { return m_sig[index]; }
    int currentEvent() const { return m_cur_event; }
    int messageCount() const { return m_num_messages; }
    const mission_message& message(int index) const { return m_messages[index]; }
    int currentMessage() const { return m_cur_msg; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- Events ----
    void newEvent();
    void insertEvent();
    void deleteEvent();
    void rootNodeDeleted(int node);
    void rootNodeRenamed(int node);
    void rootNodeFormulaChanged(int old, int node);
    void applyChanges();
    void rejectChanges();
    void loadEvents();
    void buildEventItems();
    void createEventAt(int position, QTreeWidgetItem* after);
    QTreeWidgetItem* itemOfEvent(int event) const;
    void setCurrentEvent(int event);
    void updateEventIcon();
    bool queryModified() const;
    bool refuseNewEvent();
    // A typed event or message name as a mission file keeps it: without
    // blanks at its ends (its reader drops them), cut to a name's length on a
    // character boundary. Nothing, after a box with title and refusal (%1
    // for what the name holds), when the file cannot keep the name.
    std::optional<std::string> nameForFile(const QString& typed, const QString& title, const QString& refusal);
    // A message's typed animation or voice file name that a mission file
    // cannot keep as typed (see name_file_problem), or that is longer than a
    // file name's field: true after a box, with the combo's text set back to
    // held.
    bool refuseMediaName(QComboBox* combo, const QString& typed, const std::string& held);

    // ---- Messages ----
    void setUpMessages();
    void loadMessages();
    void rebuildMessageList();
    void setCurrentMessage(int message);
    void newMessage();
    void deleteMessage();
    void renameMessage(const QString& text);
    void browseWave();
    void browseAnimation();
    void matchPersonaToWave();
    // Shows the current message's persona and animation again, leaving the
    // other fields as they are.
    void showPersonaAndAnimation();
    void playWave();
    void stopWave();
    void findMessageUses(QListWidgetItem* item);
    void fillHeadAnimationCombo();
    void fillWaveCombo();
    void fillPersonaCombo();
    // The messages' part of the commit: the own messages replaced by the
    // working ones, then references to renamed and deleted messages renamed.
    void applyMessages();

    std::unique_ptr<Ui::EventEditorDialog> ui;
    Editor* _editor;

    int m_num_events = 0;
    int m_sig[MAX_MISSION_EVENTS];
    std::vector<mission_event> m_events; // MAX_MISSION_EVENTS slots
    int m_cur_event = -1;

    int m_num_messages = 0;
    std::vector<mission_message> m_messages;
    // For each working message, its index among the mission's own messages
    // when the dialog opened, -1 for a new one.
    std::vector<int> m_message_origin;
    int m_cur_msg = -1;
    int m_wave_id = -1;
    int m_last_message_node = -1;

    bool m_modified = false;
};

// Adds text to the combo unless an item of that text (without regard to case)
// is there already.
void addUniqueComboItem(QComboBox* combo, const QString& text);

} // namespace dialogs
} // namespace kest
} // namespace mvo
