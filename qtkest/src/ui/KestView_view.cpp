// The main window's View menu: the display switches of its view, the team
// filter, hiding objects, and the toolbar and status bar.
#include "ui/KestView.h"

#include "ui_KestView.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/KestRenderer.h"

#include "iff_defs/iff_defs.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace mvo {
namespace kest {

// Ties a menu entry to a flag in both directions. Each viewIdle copies the flag into the check
// mark, so a change made elsewhere shows up too, and a click writes the new state back. The flag's
// address is captured, so the flag has to outlive both connections.
void KestView::connectActionToFlag(QAction* action, bool* flag)
{
    // setChecked raises toggled but not triggered, so this refresh never writes the flag or asks
    // for a redraw.
    connect(this, &KestView::viewIdle, action, [action, flag]() { action->setChecked(*flag); });
    connect(action, &QAction::triggered, this, [this, flag](bool checked) {
        *flag = checked;
        emit _viewport->renderer->scheduleUpdate();
    });
}

void KestView::connectViewSettingActions()
{
    // The addresses taken below point into the viewport's own settings, so _viewport must be set
    // before this runs.
    view_settings_t& view = _viewport->view_settings;
    connectActionToFlag(ui->actionShow_Ships, &view.show_ships);
    connectActionToFlag(ui->actionShow_Player_Starts, &view.show_player_starts);
    connectActionToFlag(ui->actionShow_Waypoints, &view.show_waypoints);
    connectActionToFlag(ui->actionShow_Ship_Models, &view.show_ship_models);
    connectActionToFlag(ui->actionShow_Outlines, &view.show_outlines);
    connectActionToFlag(ui->actionShow_Ship_Info, &view.show_ship_info);
    connectActionToFlag(ui->actionShow_Coordinates, &view.show_coordinates);
    connectActionToFlag(ui->actionShow_Grid_Positions, &view.show_grid_positions);
    connectActionToFlag(ui->actionShow_Distances, &view.show_distances);
    connectActionToFlag(ui->actionShow_Model_Paths, &view.show_paths);
    connectActionToFlag(ui->actionShow_Model_Dock_Points, &view.show_dock_points);
    connectActionToFlag(ui->actionShow_Grid, &view.show_grid);
    connectActionToFlag(ui->actionShow_Horizon, &view.show_horizon);
    // This flag belongs to the editor, not to the view's settings.
    connectActionToFlag(ui->actionDouble_Fine_Gridlines, &kest->doubleFineGridlines);
    connectActionToFlag(ui->actionAnti_Aliased_Gridlines, &view.antialiased_gridlines);
    connectActionToFlag(ui->actionShow_3D_Compass, &view.show_compass);
    connectActionToFlag(ui->actionShow_Background, &view.show_background);
    connectActionToFlag(ui->actionLighting_from_Suns, &view.lighting_from_suns);
    // Shares show_distances with actionShow_Distances above: a click on one entry reaches the
    // other's check mark at the next viewIdle.
    connectActionToFlag(ui->actionShowDistances, &view.show_distances);
}

// Adds one entry per team, with the same index into Iff_teams and show_team. The smaller of the
// two limits keeps that index inside the arrays. A second call would add every entry again.
void KestView::addIffEntries()
{
    const int count = std::min(Num_iffs, MAX_IFFS);
    for (int i = 0; i < count; ++i) {
        auto* action = new QAction(QString::fromUtf8(Iff_teams[i].iff_name), ui->menuDisplay_Filter);
        action->setCheckable(true);
        connectActionToFlag(action, &_viewport->view_settings.show_team[i]);
        ui->menuDisplay_Filter->addAction(action);
    }
}

void KestView::on_actionHide_Marked_Objects_triggered(bool)
{
    if (kest == nullptr) {
        return;
    }
    kest->hideMarkedObjects();
}

void KestView::on_actionShow_All_Hidden_Objects_triggered(bool)
{
    if (kest == nullptr) {
        return;
    }
    kest->showHiddenObjects();
}

void KestView::on_actionTool_Bar_triggered(bool checked)
{
    ui->toolBar->setVisible(checked);
}

void KestView::on_actionStatus_Bar_triggered(bool checked)
{
    ui->statusBar->setVisible(checked);
}

} // namespace kest
} // namespace mvo
