/*
 * Builds the main window from its form, binds it to one editor and viewport, and carries events
 * between them and Qt. The constructor wires what needs no editor and setEditor the rest, so
 * handlers that can run earlier test for null. Once bound, each application idle clears the
 * per-tick flags, updates the status labels and emits viewIdle, from which the refreshers run. Key
 * events are passed to the 3D view behind guard flags. As dialog provider, the window shows
 * message boxes and modal dialogs and translates their results for the editor.
 */
#include "ui/KestView.h"

#include "ui/dialogs/FormWingDialog.h"
#include "ui/pending_edit.h"
#include "ui/widgets/ColorComboBox.h"
#include "ui/widgets/renderwidget.h"
#include "ui_KestView.h"

#include "KestApplication.h"
#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "io/key.h"
#include "mission/missiongrid.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSet>

namespace mvo {
namespace kest {

KestView::KestView() : QMainWindow(nullptr), ui(new Ui::KestView())
{
    // Comes first because it creates the actions and widgets used by all the steps below. It also
    // connects the slots named on_..._triggered to their actions by name.
    ui->setupUi(this);

    // Keyboard focus always lands in the 3D view.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(ui->centralWidget);

    assignStandardShortcuts();
    disableActionsWithoutEffect();

    // These two slots do not follow that naming pattern, so they are connected by hand.
    connect(ui->actionOpen, &QAction::triggered, this, &KestView::openLoadMissionDIalog);
    connect(ui->actionNew, &QAction::triggered, this, &KestView::newMission);

    if (auto* app = KestApplication::instance()) {
        connect(app, &KestApplication::onIdle, this, &KestView::onApplicationIdle);
    }

    setWindowModified(false);

    updateRecentFileList();

    // The status bar takes ownership of both labels when they are added, so they are not deleted
    // by hand.
    m_viewpointLabel = new QLabel();
    statusBar()->addPermanentWidget(m_viewpointLabel, 0);
    m_unitsLabel = new QLabel();
    statusBar()->addPermanentWidget(m_unitsLabel, 0);

    createPopupMenus();
    connectGroupActions();

    // What a designer is still typing when an editor window closes reaches
    // the mission with the rest of that window's work.
    takePendingEditsOnClose();
}

KestView::~KestView()
{
    // A deleted widget leaves its parent, so the toolbar will not delete it again. Without a call
    // to setEditor the pointer is null and this does nothing.
    delete m_shipClassBox;
}

void KestView::assignStandardShortcuts()
{
    const struct {
        QAction* action;
        QKeySequence::StandardKey key;
        const char* fallback;
    } standard[] = {
        {ui->actionNew, QKeySequence::New, nullptr},
        {ui->actionOpen, QKeySequence::Open, nullptr},
        {ui->actionSave, QKeySequence::Save, nullptr},
        {ui->actionSave_As, QKeySequence::SaveAs, "Ctrl+Shift+S"},
        {ui->actionExit, QKeySequence::Quit, "Ctrl+Q"},
        {ui->actionUndo, QKeySequence::Undo, nullptr},
        {ui->actionDelete, QKeySequence::Delete, nullptr},
    };

    // A sequence two actions hold triggers neither: the platform's Delete
    // keys give up any that another action of the form holds (Ctrl+D on X11).
    QSet<QKeySequence> taken;
    // Gathered before the loop below assigns anything, so the set holds the sequences that came
    // with the form.
    for (QAction* action : findChildren<QAction*>()) {
        for (const QKeySequence& sequence : action->shortcuts()) {
            taken.insert(sequence);
        }
    }
    for (const auto& entry : standard) {
        QList<QKeySequence> sequences = QKeySequence::keyBindings(entry.key);
        // Some platforms define no standard keys for Quit or Save As. An action with neither a
        // platform key nor a fallback ends up without a shortcut.
        if (sequences.isEmpty() && entry.fallback != nullptr) {
            sequences.append(QKeySequence(QString::fromLatin1(entry.fallback)));
        }
        if (entry.action == ui->actionDelete) {
            QList<QKeySequence> own;
            for (const QKeySequence& sequence : sequences) {
                if (!taken.contains(sequence)) {
                    own.append(sequence);
                }
            }
            sequences = own;
        }
        // Replaces whatever the action had. For Delete the list may be empty, when all its
        // platform keys are taken.
        entry.action->setShortcuts(sequences);
    }
}

void KestView::disableActionsWithoutEffect()
{
    // Save and Undo are listed although assignStandardShortcuts gives them keys: a disabled action
    // ignores its shortcut. An action that gains a working slot must leave this list or be enabled
    // elsewhere.
    for (QAction* action : {ui->actionSave, ui->actionRevert, ui->actionRun_Morvane_2_Open, ui->actionMV2_Open,
             ui->actionMV2_Retail, ui->actionMV1_Mission, ui->actionMV1_Weapon_Loadouts, ui->actionUndo,
             ui->actionDisable_Undo, ui->actionWings, ui->actionTeam_Loadout, ui->actionReinforcements,
             ui->actionDebriefing, ui->actionCommand_Briefing, ui->actionSet_Global_Ship_Flags, ui->actionCampaign,
             ui->actionDouble_Fine_Gridlines, ui->actionMark_Wing, ui->actionNext_Object, ui->actionPrev_Object,
             ui->actionAdjust_Grid, ui->actionMission_Statistics, ui->actionHelp_Topics, ui->actionShow_SEXP_Help,
             ui->actionShow_Friendly, ui->actionShow_Hostile, ui->actionSet_Group}) {
        action->setEnabled(false);
    }
    // No entry of these submenus does anything: they are greyed whole.
    ui->menuSave_Format->setEnabled(false);
    ui->menuImport->setEnabled(false);
}

void KestView::setEditor(Editor* editor, EditorViewport* viewport)
{
    Assertion(kest == nullptr, "Resetting the editor is currently not supported!");
    Assertion(_viewport == nullptr, "Resetting the viewport is currently not supported!");

    kest = editor;
    _viewport = viewport;
    // The viewport keeps a plain pointer to this window, so it must not ask for dialogs after the
    // window is gone.
    _viewport->dialog_provider = this;

    ui->centralWidget->setEditor(editor, viewport);

    delete m_shipClassBox;
    m_shipClassBox = new ColorComboBox(nullptr, _viewport);
    ui->toolBar->addWidget(m_shipClassBox);
    connect(m_shipClassBox, &ColorComboBox::shipClassSelected, this,
        [this](int shipClass) { _viewport->creation_kind = shipClass; });

    connect(kest, &Editor::missionLoaded, this, &KestView::onMissionLoaded);
    // Called directly once, as the connection above only brings later loads; it sets the title and
    // the recent files from the start.
    onMissionLoaded("");
    trackModifications();

    connectViewSettingActions();

    connectCommandRefreshers();
    // The counterpart of the selection handler above: a choice in the box sets creation_kind, and
    // each idle tick selects the box entry from it, so a change made elsewhere shows up too.
    connect(this, &KestView::viewIdle, this, [this]() { m_shipClassBox->selectShipClass(_viewport->creation_kind); });
    connectDialogRefreshers();

    if (auto* app = KestApplication::instance()) {
        // The window may be gone before the engine is up.
        app->runAfterInit([window = QPointer<KestView>(this)]() {
            if (window != nullptr) {
                window->addIffEntries();
            }
        });
    }
}

RenderWidget* KestView::getRenderWidget() const
{
    return ui->centralWidget;
}

QWindow* KestView::getRenderWindow() const
{
    return ui->centralWidget->getRenderWindow();
}

void KestView::onApplicationIdle()
{
    if (_viewport == nullptr) {
        return;
    }
    // From here on a missionChanged counts as an edit again. Cleared before viewIdle, so that a
    // flag set by one of its refreshers lasts until the next tick.
    m_markingSinceIdle = false;
    m_loadedSinceIdle = false;
    updateStatusLabels();
    emit viewIdle();
}

void KestView::updateStatusLabels()
{
    const float squareSize = _viewport->grid != nullptr ? _viewport->grid->square_size : 0.0f;
    m_unitsLabel->setText(tr("Units = %1 Meters").arg(static_cast<double>(squareSize)));
    if (_viewport->view_source == 1) {
        // object_name answers "*none*" for an index that is no longer valid, so a deleted view
        // object is no special case. fromUtf8 copies the text before another call can reuse the
        // buffer.
        m_viewpointLabel->setText(tr("Viewpoint: %1").arg(QString::fromUtf8(object_name(_viewport->view_object))));
    } else {
        m_viewpointLabel->setText(tr("Viewpoint: Camera"));
    }
}

bool KestView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Flushed on both activation and deactivation, because the release of a key held during
        // the switch may go to another window.
        keyboard_flush();
        if (_viewport != nullptr) {
            _viewport->hover_object = -1;
        }
        // setEditor assigns kest and _viewport together, so this test covers both pointers.
        if (kest != nullptr) {
            _viewport->hover_object = -1;
            kest->setActiveViewport(_viewport);
        }
        emit viewWindowActivated();
        return true;
    case QEvent::WindowDeactivate:
        keyboard_flush();
        if (_viewport != nullptr) {
            _viewport->hover_object = -1;
        }
        return true;
    default:
        return QMainWindow::event(event);
    }
}

void KestView::keyPressEvent(QKeyEvent* event)
{
    if (m_forwardingPress) {
        return;
    }
    // sendEvent returns only after the view has handled the event, and Qt passes an ignored key
    // event on to the parent, which leads back here. The flag must span the call, or the two would
    // call each other without end.
    m_forwardingPress = true;
    QCoreApplication::sendEvent(ui->centralWidget, event);
    m_forwardingPress = false;
}

bool KestView::focusNextPrevChild(bool)
{
    // False reports that the focus did not move; Qt then treats Tab as an ordinary key press.
    return false;
}

void KestView::keyReleaseEvent(QKeyEvent* event)
{
    if (m_forwardingRelease) {
        return;
    }
    // Separate from the press flag, so that a release arriving while a press is still being
    // handled, say in a nested event loop, still reaches the view.
    m_forwardingRelease = true;
    QCoreApplication::sendEvent(ui->centralWidget, event);
    m_forwardingRelease = false;
}

MessageButton KestView::showButtonDialog(DialogType type, const std::string& title, const std::string& message,
    const MessageButtons& buttons)
{
    QMessageBox box(this);
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(message));

    QMessageBox::StandardButtons qtButtons;
    if (buttons[MessageButton::Yes]) {
        qtButtons |= QMessageBox::Yes;
    }
    if (buttons[MessageButton::No]) {
        qtButtons |= QMessageBox::No;
    }
    if (buttons[MessageButton::Cancel]) {
        qtButtons |= QMessageBox::Cancel;
    }
    if (buttons[MessageButton::Ok]) {
        qtButtons |= QMessageBox::Ok;
    }
    // With none asked for, Qt's own Ok stays, so that the box can be closed.
    if (qtButtons != QMessageBox::NoButton) {
        box.setStandardButtons(qtButtons);
    }

    // The order decides what Enter does: with Yes, No and Cancel the default is Cancel, and Yes
    // becomes the default only when it stands alone.
    if (buttons[MessageButton::Ok]) {
        box.setDefaultButton(QMessageBox::Ok);
    } else if (buttons[MessageButton::Cancel]) {
        box.setDefaultButton(QMessageBox::Cancel);
    } else if (buttons[MessageButton::No]) {
        box.setDefaultButton(QMessageBox::No);
    } else if (buttons[MessageButton::Yes]) {
        box.setDefaultButton(QMessageBox::Yes);
    }

    switch (type) {
    case DialogType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case DialogType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case DialogType::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case DialogType::Error:
    default:
        box.setIcon(QMessageBox::Critical);
        break;
    }

    const int result = box.exec();
    // A box without buttons of its own gets Qt's Ok; closing it is no answer.
    if (qtButtons == QMessageBox::NoButton) {
        return MessageButton::Cancel;
    }
    switch (result) {
    case QMessageBox::Ok:
        return MessageButton::Ok;
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        return MessageButton::Cancel;
    }
}

std::unique_ptr<IDialog<dialogs::FormWingDialogModel>> KestView::createFormWingDialog()
{
    // No parent: the dialog gets the window as its parent while it runs.
    return std::make_unique<dialogs::FormWingDialog>(nullptr, _viewport);
}

bool KestView::showModalDialog(IBaseDialog* dialog)
{
    auto* qtDialog = dynamic_cast<QDialog*>(dialog);
    if (qtDialog == nullptr) {
        return false;
    }
    QWidget* oldParent = qtDialog->parentWidget();
    qtDialog->setParent(this, Qt::Dialog);
    const int result = qtDialog->exec();
    qtDialog->setParent(oldParent, Qt::Dialog);
    return result == QDialog::Accepted;
}

} // namespace kest
} // namespace mvo
