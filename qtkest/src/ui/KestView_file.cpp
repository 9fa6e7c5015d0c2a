// The main window's mission files: title, recent files, new, open, save as,
// exit, and the question before unsaved work is thrown away.
#include "ui/KestView.h"

#include "ui_KestView.h"

#include "ui/dialogs/ShipEditorDialog.h"
#include "ui/dialogs/WaypointEditorDialog.h"

#include "mission/Editor.h"
#include "mission/missionsave.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

namespace mvo {
namespace kest {

namespace {

const char* const RECENT_FILES_KEY = "KestView/recentFiles";
constexpr int MAX_RECENT_FILES = 8;

} // namespace

void KestView::onMissionLoaded(const std::string& path)
{
    const QString filePath = QString::fromStdString(path);
    const QString shown = filePath.isEmpty() ? tr("Untitled") : QFileInfo(filePath).fileName();
    setWindowTitle(tr("%1[*]").arg(shown));
    setWindowFilePath(filePath);
    // A mission just loaded, cleared or saved holds no unsaved work.
    setWindowModified(false);
    m_loadedSinceIdle = true;
    if (!filePath.isEmpty()) {
        addToRecentFiles(filePath);
    }
}

void KestView::addToRecentFiles(const QString& path)
{
    QSettings settings;
    QStringList files = settings.value(RECENT_FILES_KEY).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > MAX_RECENT_FILES) {
        files.removeLast();
    }
    settings.setValue(RECENT_FILES_KEY, files);
    updateRecentFileList();
}

void KestView::updateRecentFileList()
{
    QSettings settings;
    const QStringList files = settings.value(RECENT_FILES_KEY).toStringList();

    QMenu* menu = ui->menuRe_cent_Files;
    // The actions of the previous list (and the form's placeholder) go.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        if (action != ui->actionEmpty) {
            action->deleteLater();
        }
    }

    menu->setEnabled(!files.isEmpty());
    for (const QString& file : files) {
        QAction* action = menu->addAction(file);
        action->setParent(this);
        connect(action, &QAction::triggered, this, [this, file]() {
            if (maybeKeepChanges()) {
                loadMissionFile(file);
            }
        });
    }
}

void KestView::loadMissionFile(const QString& path)
{
    statusBar()->showMessage(tr("Loading mission %1").arg(path));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = kest->loadMission(path.toUtf8().toStdString());
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    if (!loaded) {
        // The editor put a new mission in place of the unreadable one.
        setWindowModified(false);
    }
}

void KestView::openLoadMissionDIalog()
{
    if (!maybeKeepChanges()) {
        return;
    }
    qDebug().noquote() << "Loading from directory:" << QDir::currentPath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Load mission"), QString(), tr("MV2 missions (*.mv2)"));
    if (!path.isEmpty()) {
        loadMissionFile(path);
    }
}

void KestView::newMission()
{
    if (!maybeKeepChanges()) {
        return;
    }
    kest->createDefaultMission();
}

void KestView::on_actionSave_As_triggered(bool)
{
    saveMissionAs();
}

bool KestView::takeEditorWindowsWork()
{
    for (QDialog* dialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dialog->isVisible()) {
            continue;
        }
        if (auto* ships = qobject_cast<dialogs::ShipEditorDialog*>(dialog)) {
            ships->handOverEdits();
            continue;
        }
        if (auto* paths = qobject_cast<dialogs::WaypointEditorDialog*>(dialog)) {
            paths->handOverEdits();
            continue;
        }
        dialog->close();
        if (dialog->isVisible()) {
            return false;
        }
    }
    return true;
}

bool KestView::saveMissionAs()
{
    // The file holds what the windows hold (after the question about
    // unsaved work they are closed already).
    if (!takeEditorWindowsWork()) {
        return false;
    }
    MissionWriter writer(_viewport, SaveFormat::Standard);
    const QString path = QFileDialog::getSaveFileName(this, tr("Save mission"), QString(), tr("MV2 missions (*.mv2)"));
    if (path.isEmpty()) {
        return false;
    }
    const int result = writer.saveMissionFile(path.toUtf8().constData());
    if (result != 0) {
        // The writer explains a mission it refuses itself.
        if (result != MissionWriter::NoStartShip) {
            QString text = tr("Unable to save the mission to \"%1\".").arg(path);
            if (!writer.failureText().empty()) {
                text += "\n" + QString::fromStdString(writer.failureText());
            }
            showButtonDialog(DialogType::Error, tr("Error").toStdString(), text.toUtf8().toStdString(),
                MessageButtons({MessageButton::Ok}));
        }
        return false;
    }
    // The window now shows the file it saved.
    onMissionLoaded(path.toUtf8().toStdString());
    return true;
}

void KestView::on_actionExit_triggered(bool)
{
    close();
}

void KestView::closeEvent(QCloseEvent* event)
{
    if (maybeKeepChanges()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void KestView::trackModifications()
{
    // Marking and the current object change the editor's state but not the
    // mission: the missionChanged that follows them is no edit.
    connect(kest, &Editor::objectMarkingChanged, this, [this](int, bool) { m_markingSinceIdle = true; });
    connect(kest, &Editor::currentObjectChanged, this, [this](int) { m_markingSinceIdle = true; });
    connect(kest, &Editor::missionChanged, this, [this]() {
        if (m_loadedSinceIdle) {
            return;
        }
        // A window that writes its work back when the marking changes does
        // so while the editor tells of it: that is an edit.
        if (m_markingSinceIdle && !kest->tellingEdit()) {
            m_markingSinceIdle = false;
            return;
        }
        setWindowModified(true);
    });
}

bool KestView::closeEditorWindows()
{
    for (QDialog* dialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!dialog->isVisible()) {
            continue;
        }
        dialog->close();
        if (dialog->isVisible()) {
            return false;
        }
    }
    return true;
}

bool KestView::maybeKeepChanges()
{
    // The mission is about to go (quit, a new or another mission): what the
    // editor windows hold, down to a field still being typed into, is part
    // of its work.
    if (!closeEditorWindows()) {
        return false;
    }
    if (!isWindowModified()) {
        return true;
    }
    const MessageButton answer = showButtonDialog(DialogType::Question, tr("Changes detected").toStdString(),
        tr("Do you want to keep your changes?").toStdString(),
        MessageButtons({MessageButton::Yes, MessageButton::No, MessageButton::Cancel}));
    switch (answer) {
    case MessageButton::Yes:
        return saveMissionAs();
    case MessageButton::No:
        return true;
    default:
        return false;
    }
}

} // namespace kest
} // namespace mvo
