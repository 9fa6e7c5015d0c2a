// The dialogs the main window's Editors and Help menus and its toolbar open,
// each on the window's view.
#include "ui/KestView.h"

#include "ui_KestView.h"

#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/AsteroidEditorDialog.h"
#include "ui/dialogs/BackgroundEditorDialog.h"
#include "ui/dialogs/BriefingEditorDialog.h"
#include "ui/dialogs/EventEditorDialog.h"
#include "ui/dialogs/FictionViewerDialog.h"
#include "ui/dialogs/MissionGoalsDialog.h"
#include "ui/dialogs/MissionSpecDialog.h"
#include "ui/dialogs/ObjectOrientEditorDialog.h"
#include "ui/dialogs/SelectionDialog.h"
#include "ui/dialogs/ShieldSystemDialog.h"
#include "ui/dialogs/ShipEditorDialog.h"
#include "ui/dialogs/VoiceActingManager.h"
#include "ui/dialogs/WaypointEditorDialog.h"

#include "mission/Editor.h"
#include "mission/util.h"

#include <QAction>

namespace mvo {
namespace kest {

void KestView::connectDialogRefreshers()
{
    connect(this, &KestView::viewIdle, this, &KestView::updateObjectsAction);
}

void KestView::updateObjectsAction()
{
    // The orientation dialog works on the current object.
    ui->actionObjects->setEnabled(kest != nullptr && query_valid_object(kest->currentObject));
}

// A modeless editor is a new dialog on every trigger, the window's child
// until the window goes; a modal one lives for its run.

void KestView::on_actionShips_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    auto* dialog = new dialogs::ShipEditorDialog(this, _viewport);
    dialog->show();
}

void KestView::on_actionEvents_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    auto* dialog = new dialogs::EventEditorDialog(this, _viewport);
    dialog->show();
}

void KestView::on_actionWaypoint_Paths_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    auto* dialog = new dialogs::WaypointEditorDialog(this, _viewport);
    dialog->show();
}

void KestView::on_actionMission_Specs_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    auto* dialog = new dialogs::MissionSpecDialog(this, _viewport);
    dialog->show();
}

void KestView::on_actionAsteroid_Field_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    auto* dialog = new dialogs::AsteroidEditorDialog(this, _viewport);
    dialog->show();
}

void KestView::on_actionMission_Objectives_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::MissionGoalsDialog dialog(this, _viewport);
    dialog.exec();
}

void KestView::on_actionShield_System_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::ShieldSystemDialog dialog(this, _viewport);
    dialog.exec();
}

void KestView::on_actionObjects_triggered(bool)
{
    // The action follows the current object only on idle ticks: a key can
    // come between the object's going and the next tick.
    if (_viewport == nullptr || !query_valid_object(kest->currentObject)) {
        return;
    }
    dialogs::ObjectOrientEditorDialog dialog(this, _viewport);
    dialog.exec();
}

void KestView::on_actionSelectionList_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::SelectionDialog dialog(this, _viewport);
    dialog.exec();
}

void KestView::on_actionBackground_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::BackgroundEditorDialog dialog(this, _viewport);
    dialog.resize(dialog.sizeHint());
    dialog.exec();
}

// The form makes it modal, so it blocks the other windows while it shows.
void KestView::on_actionBriefing_triggered(bool)
{
    auto* dialog = new dialogs::BriefingEditorDialog(this);
    dialog->show();
}

void KestView::on_actionFiction_Viewer_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::FictionViewerDialog dialog(this, _viewport);
    dialog.exec();
}

void KestView::on_actionVoice_Acting_Manager_triggered(bool)
{
    if (_viewport == nullptr) {
        return;
    }
    dialogs::VoiceActingManager dialog(this, _viewport);
    dialog.resize(dialog.sizeHint());
    dialog.exec();
}

void KestView::on_actionAbout_triggered(bool)
{
    dialogs::AboutDialog dialog(this);
    dialog.exec();
}

} // namespace kest
} // namespace mvo
