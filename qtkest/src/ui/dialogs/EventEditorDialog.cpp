/*
 * Edits the mission's events on a working copy and writes them back as a whole. Loading copies
 * Mission_events into m_events and each formula into the tree, whose root node number then
 * identifies the event: tree signals, root items and records find one another by it. m_sig
 * remembers which mission slot a record came from, or -1 for a new one, so that a commit can carry
 * references and annotations along. The widgets edit the record at m_cur_event directly. Accepting
 * the dialog, or answering Yes on closing, runs applyChanges.
 */
#include "ui/dialogs/EventEditorDialog.h"

#include "ui/util.h"
#include "ui_EventEditorDialog.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/dialogs/reference_names.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "mission/missionparse.h"
#include "sexp/sexp.h"
#include "sexp/sexp_types.h"
#include "parse/string_utils.h"
#include "utils/unicode.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>

#include <cstring>
#include <utility>

namespace mvo {
namespace kest {
namespace dialogs {

namespace {

// Roots here are events, so their labels may be deleted and renamed in the tree; rootNodeDeleted
// and rootNodeRenamed then carry the change into m_events.
TreeFlags event_tree_options()
{
    TreeFlags flags;
    flags.set(TreeOption::RootsHaveLabels);
    flags.set(TreeOption::LabelsDeletable);
    flags.set(TreeOption::LabelsRenamable);
    return flags;
}

// The action kind of the operators' return kinds.
constexpr int ROOT_RETURNS_ACTION = 3;

// The caller owns the copy. Null stays null, so an absent text does not turn into an empty one.
std::unique_ptr<char[]> duplicate_text(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[size]);
    std::memcpy(copy.get(), text, size);
    return copy;
}

// A whole record with its own copies of the directive texts.
void copy_event(mission_event& to, const mission_event& from)
{
    std::memcpy(to.name, from.name, sizeof(to.name));
    // Both callers replace this number right after the copy: it means a tree node in the working
    // copy and a stored formula in the mission.
    to.formula = from.formula;
    to.result = from.result;
    to.repeat_count = from.repeat_count;
    to.trigger_count = from.trigger_count;
    to.interval = from.interval;
    to.timestamp = from.timestamp;
    to.score = from.score;
    to.chain_delay = from.chain_delay;
    to.event_flags = from.event_flags;
    // The texts are held by unique_ptr, so each record needs its own allocation; applyChanges can
    // then reset the mission's texts without touching the working copy's.
    to.objective_text = duplicate_text(from.objective_text.get());
    to.objective_key_text = duplicate_text(from.objective_key_text.get());
    to.count = from.count;
    to.satisfied_time = from.satisfied_time;
    to.born_on_date = from.born_on_date;
    to.team = from.team;
    to.log_flags = from.log_flags;
    to.event_log_buffer = from.event_log_buffer;
    to.event_log_variable_buffer = from.event_log_variable_buffer;
    to.event_log_argument_buffer = from.event_log_argument_buffer;
    to.backup_log_buffer = from.backup_log_buffer;
}

// Both none, or both present and equal.
bool same_optional_text(const char* a, const char* b)
{
    // With at least one null, comparing the pointers is true only when both are; null against an
    // empty string counts as different.
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

bool has_text(const std::unique_ptr<char[]>& text)
{
    return text != nullptr && text[0] != '\0';
}

QTreeWidgetItem* last_top_level_item(const QTreeWidget* tree)
{
    const int count = tree->topLevelItemCount();
    return count > 0 ? tree->topLevelItem(count - 1) : nullptr;
}

} // namespace

// m_events gets its MAX_MISSION_EVENTS slots at once, so adding an event does not resize it; the
// first m_num_events slots are the ones in use.
EventEditorDialog::EventEditorDialog(QWidget* parent, EditorViewport* viewport)
    : QDialog(parent), SexpTreeEditorInterface(event_tree_options()), ui(new Ui::EventEditorDialog()),
      _editor(viewport->editor), m_events(MAX_MISSION_EVENTS)
{
    for (int& origin : m_sig) {
        origin = -1;
    }
    ui->setupUi(this);
    // Comes before loadEvents, which already uses the tree. The dialog passes itself as the host
    // interface that hasOwnMessages, listMessageNames and rootReturnKind implement.
    ui->eventTree->initializeEditor(_editor, this);

    connect(this, &QDialog::accepted, this, &EventEditorDialog::applyChanges);
    connect(this, &QDialog::rejected, this, &EventEditorDialog::rejectChanges);
    // Another mission (a new or an opened one): the working copy belonged to
    // the one before. The window closes without committing or asking.
    connect(_editor, &Editor::missionLoaded, this, [this]() { reject(); });

    setUpMessages();

    // Load first, then build: the items are made from the formula nodes that loading puts into the
    // records.
    loadEvents();
    buildEventItems();
    ui->miniHelpBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui->helpBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    sexp_tree* tree = ui->eventTree;
    // Connected after the load, so nothing the tree emits while it is being filled marks the
    // dialog as modified.
    connect(tree, &sexp_tree::modified, this, [this]() { m_modified = true; });
    connect(tree, &sexp_tree::rootNodeDeleted, this, &EventEditorDialog::rootNodeDeleted);
    connect(tree, &sexp_tree::rootNodeRenamed, this, &EventEditorDialog::rootNodeRenamed);
    connect(tree, &sexp_tree::rootNodeFormulaChanged, this, &EventEditorDialog::rootNodeFormulaChanged);
    connect(tree, &sexp_tree::miniHelpChanged, ui->miniHelpBox, &QLineEdit::setText);
    connect(tree, &sexp_tree::helpChanged, ui->helpBox, &QTextEdit::setPlainText);
    // The tree reports a root by its formula node, which is matched against the records in use; a
    // number that no event has clears and disables the fields.
    connect(tree, &sexp_tree::selectedRootChanged, this, [this](int formula) {
        for (int i = 0; i < m_num_events; ++i) {
            if (m_events[i].formula == formula) {
                setCurrentEvent(i);
                return;
            }
        }
        setCurrentEvent(-1);
    });

    // Wraps a setter so that it acts on whichever event is current when the signal arrives, and
    // does nothing while there is none (m_cur_event is -1).
    auto on_current = [this](auto store) {
        return [this, store](auto value) {
            if (m_cur_event >= 0) {
                store(m_events[m_cur_event], value);
            }
        };
    };
    const auto spin_changed = QOverload<int>::of(&QSpinBox::valueChanged);
    connect(ui->repeatCountBox, spin_changed, this, on_current([](mission_event& e, int v) { e.repeat_count = v; }));
    connect(ui->triggerCountBox, spin_changed, this, on_current([](mission_event& e, int v) { e.trigger_count = v; }));
    connect(ui->intervalTimeBox, spin_changed, this, on_current([](mission_event& e, int v) { e.interval = v; }));
    connect(ui->scoreBox, spin_changed, this, on_current([](mission_event& e, int v) { e.score = v; }));
    // The team and the chain delay are stored as they change ("none" is -1).
    connect(ui->teamCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            on_current([](mission_event& e, int v) { e.team = v == 0 || v == 1 ? v : -1; }));
    connect(ui->chainDelayBox, spin_changed, this, on_current([](mission_event& e, int v) {
                // An unchained event keeps its -1: a delay stored here would chain it, since any
                // value from 0 up marks a chain.
                if (e.chain_delay >= 0) {
                    e.chain_delay = v;
                }
            }));
    connect(ui->chainedCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_cur_event < 0) {
            return;
        }
        // Checking with 0 in the box stores 0, which still counts as chained; unchecking stores -1
        // and so drops the delay from the record.
        m_events[m_cur_event].chain_delay = state == Qt::Checked ? ui->chainDelayBox->value() : -1;
        updateEventIcon();
    });
    auto store_text = [](std::unique_ptr<char[]>& field, const QString& text) {
        // An emptied edit leaves null rather than an empty string, so it compares equal to a
        // mission event that has no text.
        field.reset();
        if (!text.isEmpty()) {
            field = duplicate_text(text.toUtf8().constData());
        }
    };
    connect(ui->editDirectiveText, &QLineEdit::textChanged, this, [this, store_text](const QString& text) {
        if (m_cur_event >= 0) {
            store_text(m_events[m_cur_event].objective_text, text);
            updateEventIcon();
        }
    });
    connect(ui->editDirectiveKeypressText, &QLineEdit::textChanged, this, [this, store_text](const QString& text) {
        if (m_cur_event >= 0) {
            store_text(m_events[m_cur_event].objective_key_text, text);
        }
    });
    const std::pair<QCheckBox*, int> log_boxes[] = {
        {ui->checkLogTrue, MLF_SEXP_TRUE},
        {ui->checkLogFalse, MLF_SEXP_FALSE},
        {ui->checkLogAlwaysFalse, MLF_SEXP_KNOWN_FALSE},
        {ui->checkLogFirstRepeat, MLF_FIRST_REPEAT_ONLY},
        {ui->checkLogLastRepeat, MLF_LAST_REPEAT_ONLY},
        {ui->checkLogFirstTrigger, MLF_FIRST_TRIGGER_ONLY},
        {ui->checkLogLastTrigger, MLF_LAST_TRIGGER_ONLY},
        {ui->checkLogPrevious, MLF_STATE_CHANGE},
    };
    for (const auto& box : log_boxes) {
        // Each handler captures its own bit, and sets or clears that one while leaving the other
        // log flags as they are.
        const int bit = box.second;
        connect(box.first, &QCheckBox::stateChanged, this, [this, bit](int state) {
            if (m_cur_event < 0) {
                return;
            }
            if (state == Qt::Checked) {
                m_events[m_cur_event].log_flags |= bit;
            } else {
                m_events[m_cur_event].log_flags &= ~bit;
            }
        });
    }
    connect(ui->btnNewEvent, &QPushButton::clicked, this, &EventEditorDialog::newEvent);
    connect(ui->btnInsertEvent, &QPushButton::clicked, this, &EventEditorDialog::insertEvent);
    connect(ui->btnDeleteEvent, &QPushButton::clicked, this, &EventEditorDialog::deleteEvent);

    setCurrentEvent(-1);
}

EventEditorDialog::~EventEditorDialog()
{
    // Covers destruction without a close, where closeEvent has not run.
    stopWave();
}

// ---- Host interface ----

bool EventEditorDialog::hasOwnMessages() const
{
    return m_num_messages > 0;
}

std::vector<std::string> EventEditorDialog::listMessageNames() const
{
    // The names come from the working copy, so they include message changes that are not committed
    // yet.
    std::vector<std::string> names;
    for (int i = 0; i < m_num_messages; ++i) {
        names.emplace_back(m_messages[i].name);
    }
    return names;
}

int EventEditorDialog::rootReturnKind() const
{
    return ROOT_RETURNS_ACTION;
}

// ---- Closing ----

void EventEditorDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape with reject(), which would drop the changes unasked; close() goes
    // through closeEvent and its question instead.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Yes commits by calling applyChanges directly and No just lets the window go. Neither goes
// through accept() or reject(), so the slots connected to those signals do not run as well.
void EventEditorDialog::closeEvent(QCloseEvent* event)
{
    stopWave();
    if (!queryModified()) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(this, tr("Close"), tr("Do you want to keep your changes?"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    if (answer == QMessageBox::Yes) {
        applyChanges();
    }
    event->accept();
}

// ---- Loading ----

void EventEditorDialog::loadEvents()
{
    sexp_tree* tree = ui->eventTree;
    // The formula numbers put into the records refer to nodes of this pool, so it is reset before
    // the first formula goes in.
    tree->resetPool();
    m_num_events = Num_mission_events;
    for (int i = 0; i < m_num_events; ++i) {
        mission_event& event = m_events[i];
        copy_event(event, Mission_events[i]);
        // Slot and origin agree at this point; inserting and deleting shift m_sig along with
        // m_events, so the origin stays with its record.
        m_sig[i] = i;
        if (event.name[0] == '\0') {
            std::strcpy(event.name, "<Unnamed>");
        }
        // The formula is read from Mission_events, while the record's own number becomes the root
        // node the tree has made for it.
        event.formula = tree->loadRootFormula(Mission_events[i].formula, false, "do-nothing");
        // A repeat count below 1 (without limit, or a count the file left
        // out) is kept as read; the box shows 1 until the user changes it.
    }
    if (!tree->pendingSelectFound()) {
        tree->pending_select_node = -1;
    }
    m_cur_event = -1;
}

void EventEditorDialog::buildEventItems()
{
    sexp_tree* tree = ui->eventTree;
    // Clearing and filling would otherwise let the tree report changes while its items are half
    // built.
    QSignalBlocker blocker(tree);
    tree->clear();
    for (int i = 0; i < m_num_events; ++i) {
        const mission_event& event = m_events[i];
        const bool chained = event.chain_delay >= 0;
        const bool directive = event.objective_text != nullptr;
        const int icon = chained ? (directive ? SEXP_TREE_ICON_CHAINED_DIRECTIVE : SEXP_TREE_ICON_CHAINED)
                                 : (directive ? SEXP_TREE_ICON_ROOT_DIRECTIVE : SEXP_TREE_ICON_ROOT);
        // Each item goes after the last one, so the roots stand in event order, which the insert
        // and delete methods keep up.
        QTreeWidgetItem* item =
            tree->insertItem(QString::fromUtf8(event.name), icon, nullptr, last_top_level_item(tree));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The formula node in the root's user data is the link that itemOfEvent follows from a
        // record to its item.
        item->setData(0, Qt::UserRole, event.formula);
        tree->buildItems(event.formula, item);
    }
}

// Searches by formula node and not by position, so it still works while records and items are out
// of step, as halfway through insertEvent. Null means that no root carries the node, and callers
// check for it where they use the item.
QTreeWidgetItem* EventEditorDialog::itemOfEvent(int event) const
{
    const sexp_tree* tree = ui->eventTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == m_events[event].formula) {
            return item;
        }
    }
    return nullptr;
}

void EventEditorDialog::updateEventIcon()
{
    if (m_cur_event < 0) {
        return;
    }
    QTreeWidgetItem* item = itemOfEvent(m_cur_event);
    if (item == nullptr) {
        return;
    }
    const mission_event& event = m_events[m_cur_event];
    const bool chained = event.chain_delay >= 0;
    const bool directive = has_text(event.objective_text);
    const int icon = chained ? (directive ? SEXP_TREE_ICON_CHAINED_DIRECTIVE : SEXP_TREE_ICON_CHAINED)
                             : (directive ? SEXP_TREE_ICON_ROOT_DIRECTIVE : SEXP_TREE_ICON_ROOT);
    // Setting an icon counts as an item change in Qt; blocking keeps the tree from reporting it.
    QSignalBlocker blocker(ui->eventTree);
    item->setIcon(0, sexp_tree::iconFor(icon));
}

// ---- Adding and deleting ----

bool EventEditorDialog::refuseNewEvent()
{
    // True means that the table is full and the user has been told. Callers must stop then, since
    // the next record would go one slot past the end.
    if (m_num_events < MAX_MISSION_EVENTS) {
        return false;
    }
    QMessageBox::critical(this, tr("Too many events"),
                          tr("You have reached the limit on mission events.\nCan't add any more."), QMessageBox::Ok);
    return true;
}

std::optional<std::string> EventEditorDialog::nameForFile(const QString& typed, const QString& title,
    const QString& refusal)
{
    std::string name = typed.toUtf8().toStdString();
    trim_blanks(name);
    // One byte of the name field is kept for the terminating null.
    unicode::truncate_to_bytes(name, NAME_LENGTH - 1);
    // Again: the cut may end the name on a blank.
    trim_blanks(name);
    const std::string problem = name_file_problem(name);
    if (!problem.empty()) {
        QMessageBox::critical(this, title, refusal.arg(QString::fromStdString(problem)), QMessageBox::Ok);
        // No value tells the caller to keep the old name; the message has already been shown.
        return std::nullopt;
    }
    return name;
}

// Fills the slot with a fresh event and makes its root item. The caller has made the slot free and
// keeps the count. A null "after" puts the item at the end of the tree.
void EventEditorDialog::createEventAt(int position, QTreeWidgetItem* after)
{
    sexp_tree* tree = ui->eventTree;
    mission_event& event = m_events[position];
    // Clears whatever a moved-away record left in the slot before the defaults go in.
    event = mission_event();
    std::strcpy(event.name, "Event name");
    event.repeat_count = 1;
    event.trigger_count = 1;
    event.interval = 1;
    event.score = 0;
    event.chain_delay = -1;
    event.team = -1;
    event.log_flags = 0;
    // With no mission slot behind it, the event gets no rename pair in applyChanges.
    m_sig[position] = -1;

    QTreeWidgetItem* item = tree->insertItem(QString::fromUtf8(event.name), SEXP_TREE_ICON_ROOT, nullptr,
                                             after != nullptr ? after : last_top_level_item(tree));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    {
        // The formula's root is not the event's until it is stored: no
        // selection on the way may pick an event.
        QSignalBlocker blocker(tree);
        tree->selectNode(-1);
        const int when = tree->addOperator("when", item);
        // Record and item receive the same node, which is what links them from here on.
        event.formula = when;
        item->setData(0, Qt::UserRole, when);
        tree->addOperator("true");
        // Back to the root, so that do-nothing becomes an argument of "when" beside "true": the
        // new event has a condition that holds and an action without effect.
        tree->selectNode(when);
        tree->addOperator("do-nothing");
        tree->clearSelection();
    }
    m_modified = true;
    // With signals on again and the formula stored, selecting the item lets the
    // selectedRootChanged handler find the record and load the fields.
    tree->setCurrentItem(item);
}

void EventEditorDialog::newEvent()
{
    if (refuseNewEvent()) {
        return;
    }
    // Counted first, because the handler that createEventAt sets off searches just the first
    // m_num_events records: with 4 events, the new slot 4 is found once the count is 5.
    ++m_num_events;
    createEventAt(m_num_events - 1, nullptr);
    if (m_num_events >= MAX_MISSION_EVENTS) {
        ui->btnNewEvent->setEnabled(false);
    }
}

void EventEditorDialog::insertEvent()
{
    if (refuseNewEvent()) {
        return;
    }
    if (m_cur_event < 0 || m_num_events == 0) {
        newEvent();
        return;
    }
    const int c = m_cur_event;
    // Runs from the end down, so no record is overwritten before it has moved: with 3 events and c
    // = 1, slot 2 goes to 3 and slot 1 to 2, which leaves 1 free. refuseNewEvent has made sure
    // that slot m_num_events exists.
    for (int i = m_num_events; i > c; --i) {
        m_events[i] = std::move(m_events[i - 1]);
        m_sig[i] = m_sig[i - 1];
    }
    if (c > 0) {
        // The item of event c - 1, found before the new record takes slot c.
        QTreeWidgetItem* previous = itemOfEvent(c - 1);
        // Slot c already lies below the old count, so the selection handler finds the new event
        // before the increment.
        createEventAt(c, previous);
        ++m_num_events;
    } else {
        // A null item means the end of the tree to createEventAt, so the item is made last and
        // then moved to the top to match slot 0.
        createEventAt(0, nullptr);
        ++m_num_events;
        sexp_tree* tree = ui->eventTree;
        QTreeWidgetItem* item = nullptr;
        {
            QSignalBlocker blocker(tree);
            item = tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
            tree->insertTopLevelItem(0, item);
            tree->clearSelection();
        }
        tree->setCurrentItem(item);
        // Loads the fields for slot 0 whether or not the tree reported a new selection after the
        // move.
        setCurrentEvent(0);
    }
    if (m_num_events >= MAX_MISSION_EVENTS) {
        ui->btnNewEvent->setEnabled(false);
    }
}

void EventEditorDialog::deleteEvent()
{
    sexp_tree* tree = ui->eventTree;
    QTreeWidgetItem* item = tree->currentItem();
    if (m_cur_event < 0 || item == nullptr) {
        return;
    }
    // Climbs from a selected operator or argument to its root, so the whole event is deleted and
    // not just that node.
    while (item->parent() != nullptr) {
        item = item->parent();
    }
    if (tree->currentItem() != item || tree->currentNode() != -1) {
        tree->clearSelection();
        tree->setCurrentItem(item);
    }
    // m_events is not touched here; the record goes in rootNodeDeleted, when the tree signals the
    // deletion.
    tree->deleteCurrent();
}

void EventEditorDialog::rootNodeDeleted(int node)
{
    int i = 0;
    while (i < m_num_events && m_events[i].formula != node) {
        ++i;
    }
    Assertion(i < m_num_events, "i < m_num_events");
    if (i >= m_num_events) {
        return;
    }
    // Closes the gap and keeps each origin with its record: deleting slot 1 of 3 moves slot 2 to
    // 1. The deleted event's origin is then missing from the entries in use, which is how
    // applyChanges knows that it is gone.
    for (int j = i; j < m_num_events - 1; ++j) {
        m_events[j] = std::move(m_events[j + 1]);
        m_sig[j] = m_sig[j + 1];
    }
    --m_num_events;
    m_events[m_num_events] = mission_event();
    ui->btnNewEvent->setEnabled(true);
    // The event that slid into the gap becomes current, or none if the last one was deleted.
    setCurrentEvent(i < m_num_events ? i : -1);
}

void EventEditorDialog::rootNodeRenamed(int node)
{
    // The label's new text becomes the event's name.
    for (int i = 0; i < m_num_events; ++i) {
        if (m_events[i].formula == node) {
            QTreeWidgetItem* item = itemOfEvent(i);
            if (item != nullptr) {
                // Formulas name events in double quotes and the file gives
                // the name raw on its line.
                const std::optional<std::string> name = nameForFile(item->text(0), tr("Invalid Event Name"),
                    tr("An event name may not hold %1, which a mission file cannot keep in a name.\nThe event keeps "
                       "its name."));
                if (name) {
                    copy_utf8_field(m_events[i].name, sizeof(m_events[i].name), *name);
                }
                // Shows the name as stored, trimmed or cut, or the old one after a refusal, so
                // label and record agree. Blocked so that this does not come back as another
                // rename.
                QSignalBlocker blocker(ui->eventTree);
                item->setText(0, QString::fromUtf8(m_events[i].name));
            }
            return;
        }
    }
}

void EventEditorDialog::rootNodeFormulaChanged(int old, int node)
{
    int i = 0;
    while (i < m_num_events && m_events[i].formula != old) {
        ++i;
    }
    Assertion(i < m_num_events, "i < m_num_events");
    if (i < m_num_events) {
        // The event keeps its slot and origin and just follows its new root node, by which later
        // lookups and the commit find it.
        m_events[i].formula = node;
    }
}

// ---- The current event ----

void EventEditorDialog::setCurrentEvent(int event)
{
    // Held until the method returns: filling the widgets must not run their handlers, or showing 1
    // for a count of -1 would store that 1 in the event.
    auto blockers = collect_and_block_signals(this);
    m_cur_event = event;
    QCheckBox* const log_boxes[] = {ui->checkLogTrue,        ui->checkLogFalse,        ui->checkLogAlwaysFalse,
                                    ui->checkLogFirstRepeat, ui->checkLogLastRepeat,   ui->checkLogFirstTrigger,
                                    ui->checkLogLastTrigger, ui->checkLogPrevious};
    // Same order as log_boxes: entry i is the bit of box i, and the loop at the end relies on the
    // 8 pairs.
    const int log_bits[] = {MLF_SEXP_TRUE,         MLF_SEXP_FALSE,        MLF_SEXP_KNOWN_FALSE,
                            MLF_FIRST_REPEAT_ONLY, MLF_LAST_REPEAT_ONLY,  MLF_FIRST_TRIGGER_ONLY,
                            MLF_LAST_TRIGGER_ONLY, MLF_STATE_CHANGE};
    if (event < 0) {
        ui->repeatCountBox->setValue(1);
        ui->triggerCountBox->setValue(1);
        ui->intervalTimeBox->setValue(1);
        ui->chainDelayBox->setValue(0);
        ui->teamCombo->setCurrentIndex(2);
        ui->editDirectiveText->setText(QString());
        ui->editDirectiveKeypressText->setText(QString());
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 ui->repeatCountBox, ui->triggerCountBox, ui->intervalTimeBox, ui->chainDelayBox, ui->teamCombo,
                 ui->editDirectiveText, ui->editDirectiveKeypressText, ui->scoreBox, ui->chainedCheckBox}) {
            widget->setEnabled(false);
        }
        for (QCheckBox* box : log_boxes) {
            box->setEnabled(false);
        }
        return;
    }

    const mission_event& current = m_events[event];
    // Entry 2 stands for no team: a team of -1 shows entry 2, and the combo's handler turns 2 back
    // into -1.
    ui->teamCombo->setCurrentIndex(current.team < 0 ? 2 : current.team);
    // A count below 1 (without limit) shows 1 and is written only when changed.
    ui->repeatCountBox->setValue(current.repeat_count < 1 ? 1 : current.repeat_count);
    ui->triggerCountBox->setValue(current.trigger_count < 1 ? 1 : current.trigger_count);
    ui->intervalTimeBox->setValue(current.interval);
    ui->scoreBox->setValue(current.score);
    const bool chained = current.chain_delay >= 0;
    ui->chainedCheckBox->setChecked(chained);
    ui->chainDelayBox->setValue(chained ? current.chain_delay : 0);
    ui->chainDelayBox->setEnabled(chained);
    ui->editDirectiveText->setText(current.objective_text ? QString::fromUtf8(current.objective_text.get())
                                                          : QString());
    ui->editDirectiveKeypressText->setText(
        current.objective_key_text ? QString::fromUtf8(current.objective_key_text.get()) : QString());
    ui->repeatCountBox->setEnabled(true);
    ui->triggerCountBox->setEnabled(true);
    // Negative counts repeat without limit, so the interval matters too.
    const bool repeats = current.repeat_count > 1 || current.repeat_count < 0 || current.trigger_count > 1 ||
                         current.trigger_count < 0;
    // Without repeats the box shows 1 and is disabled; as signals are blocked, a stored interval
    // of 5 remains 5.
    if (!repeats) {
        ui->intervalTimeBox->setValue(1);
    }
    ui->intervalTimeBox->setEnabled(repeats);
    ui->scoreBox->setEnabled(true);
    ui->chainedCheckBox->setEnabled(true);
    ui->editDirectiveText->setEnabled(true);
    ui->editDirectiveKeypressText->setEnabled(true);
    // Without the multi-team flag the event's team is shown but cannot be changed.
    ui->teamCombo->setEnabled((The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) != 0);
    for (int i = 0; i < 8; ++i) {
        log_boxes[i]->setChecked((current.log_flags & log_bits[i]) != 0);
        log_boxes[i]->setEnabled(true);
    }
}

// ---- Change check and commit ----

bool EventEditorDialog::queryModified() const
{
    // Formula edits are known by this flag alone. The comparison below leaves formulas out, as the
    // working copy holds tree nodes and the mission holds stored formulas, so their numbers do not
    // compare.
    if (m_modified) {
        return true;
    }
    if (m_num_events != Num_mission_events) {
        return true;
    }
    for (int i = 0; i < m_num_events; ++i) {
        const mission_event& working = m_events[i];
        const mission_event& mission = Mission_events[i];
        // Names and texts as the file keeps them: a change of case alone is a change.
        if (std::strcmp(working.name, mission.name) != 0 || working.repeat_count != mission.repeat_count ||
            working.trigger_count != mission.trigger_count || working.interval != mission.interval ||
            working.score != mission.score || working.chain_delay != mission.chain_delay ||
            working.team != mission.team ||
            !same_optional_text(working.objective_text.get(), mission.objective_text.get()) ||
            !same_optional_text(working.objective_key_text.get(), mission.objective_key_text.get()) ||
            working.log_flags != mission.log_flags) {
            return true;
        }
    }
    // Mission messages follow the built-in ones in Messages, so the built-in count is taken off
    // here and serves as the offset below.
    if (m_num_messages != Num_messages - Num_builtin_messages) {
        return true;
    }
    for (int i = 0; i < m_num_messages; ++i) {
        const mission_message& working = m_messages[i];
        const mission_message& mission = Messages[Num_builtin_messages + i];
        if (std::strcmp(working.name, mission.name) != 0 || std::strcmp(working.message, mission.message) != 0 ||
            working.persona_index != mission.persona_index || working.multi_team != mission.multi_team ||
            working.avi_info.name != mission.avi_info.name || working.wave_info.name != mission.wave_info.name) {
            return true;
        }
    }
    return false;
}

void EventEditorDialog::applyChanges()
{
    stopWave();
    // Asked before anything is written, since the commit itself removes the differences this looks
    // for.
    const bool changed = queryModified();

    std::vector<bool> kept(Num_mission_events, false);
    for (int i = 0; i < Num_mission_events; ++i) {
        // The old formulas are released before the new ones are stored. The names stay in place,
        // because the rename pairs below still read them.
        sexp_free_formula(Mission_events[i].formula);
        Mission_events[i].formula = -1;
        Mission_events[i].objective_text.reset();
        Mission_events[i].objective_key_text.reset();
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (int j = 0; j < m_num_events; ++j) {
        const int origin = m_sig[j];
        if (origin >= 0 && origin < Num_mission_events) {
            // Pairs the old name with the current one, even if they are equal; a new event, with
            // origin -1, adds no pair.
            names.emplace_back(Mission_events[origin].name, m_events[j].name);
            kept[origin] = true;
        }
    }
    for (int i = 0; i < Num_mission_events; ++i) {
        if (!kept[i]) {
            // No record carries this origin any more, so the event was deleted, and references to
            // it get the name that deleted_reference_name makes.
            names.emplace_back(Mission_events[i].name, deleted_reference_name(Mission_events[i].name));
        }
    }

    const int old_count = Num_mission_events;
    // Annotations follow their events to their new places; those of deleted
    // events go with them.
    std::vector<int> new_place(static_cast<std::size_t>(old_count), -1);
    // With the second of 3 events deleted, m_sig holds 0 and 2, and new_place becomes 0, -1, 1: a
    // note on slot 2 moves to 1, and one on slot 1 is dropped.
    for (int j = 0; j < m_num_events; ++j) {
        const int origin = m_sig[j];
        if (origin >= 0 && origin < old_count) {
            new_place[static_cast<std::size_t>(origin)] = j;
        }
    }
    std::vector<event_annotation> annotations;
    for (event_annotation& note : Event_annotations) {
        // A path starts with its event's slot, which is checked against the old count before it
        // serves as an index; a note with an empty path is dropped too.
        if (!note.path.empty() && note.path.front() >= 0 && note.path.front() < old_count &&
            new_place[static_cast<std::size_t>(note.path.front())] >= 0) {
            note.path.front() = new_place[static_cast<std::size_t>(note.path.front())];
            annotations.push_back(std::move(note));
        }
    }
    Event_annotations = std::move(annotations);
    Num_mission_events = m_num_events;
    sexp_tree* tree = ui->eventTree;
    for (int j = 0; j < m_num_events; ++j) {
        copy_event(Mission_events[j], m_events[j]);
        // Replaces the tree node that copy_event brought along with the number of the formula as
        // stored for the mission.
        Mission_events[j].formula = tree->storeFormula(m_events[j].formula);
    }
    // Slots beyond the new count are reset: going from 5 events to 3 clears slots 3 and 4.
    for (int i = m_num_events; i < old_count; ++i) {
        Mission_events[i] = mission_event();
    }
    // All pairs together: an event renamed to a deleted one's name keeps its
    // references, and swapped names swap.
    sexp_rename_references_at_once(names, SEXP_ARG_EVENT_NAME);

    applyMessages();

    // Sent last, so that listeners find events, references and messages already in place.
    if (changed) {
        emit _editor->missionChanged();
    }
}

void EventEditorDialog::rejectChanges()
{
    stopWave();
}

} // namespace dialogs
} // namespace kest
} // namespace mvo
