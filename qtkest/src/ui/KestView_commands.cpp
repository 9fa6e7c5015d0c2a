// The main window's editing commands: editing mode, movement constraint,
// speeds, viewpoint and control mode, camera, levelling and aligning, the
// subsystem highlight, deleting, ship groups, wings and the error check, the
// refreshers that keep their buttons in step with the view, and the 3D view's
// popup menus and double click.
#include "ui/KestView.h"

#include "ui/widgets/renderwidget.h"
#include "ui_KestView.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/places.h"
#include "mission/util.h"

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_instance.h"
#include "ship/shiptype.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <string>

namespace mvo {
namespace kest {

namespace {

void set_vector(vec3d& v, float x, float y, float z)
{
    v.x = x;
    v.y = y;
    v.z = z;
}

// The group value's bit of group n (1 to 9).
int group_bit(int group)
{
    // Group 1 gives 1, group 4 gives 8 and group 9 gives 256, so one integer holds all nine
    // memberships and a ship can be in several groups at once. A group of 0 would shift by a
    // negative count, which is undefined, so callers have to keep to 1 to 9.
    return 1 << (group - 1);
}

bool is_marked(const object* objp)
{
    return objp->flags[Object::Object_Flags::Marked];
}

// Marked ships and player starts may form a wing; ships only when their type
// allows wings.
bool can_form_wing(const object* objp)
{
    // A player start passes on its object type alone; the class and type tables below are read for
    // ships only.
    if (objp->type == OBJ_START) {
        return true;
    }
    if (objp->type != OBJ_SHIP) {
        return false;
    }
    // The lookup goes from instance to class to type, and each table index found on the way is
    // range-checked before it is used. A ship whose class or type is out of range counts as unable
    // to form a wing.
    const int ship_class = Ships[objp->instance].ship_info_index;
    if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
        return false;
    }
    const int type = Ship_info[ship_class].ship_type_index;
    // The range tests must stay left of the flag test: && stops at the first false one, which
    // keeps a bad index from reading Ship_types.
    return type >= 0 && type < static_cast<int>(Ship_types.size()) &&
           (Ship_types[type].flags & STI_AI_CAN_FORM_WING) != 0;
}

} // namespace

// ---- Editing mode ----

void KestView::on_actionSelect_triggered(bool enabled)
{
    // A trigger that unchecks the action leaves the mode alone, and updateEditModeActions puts the
    // check back on the next viewIdle. The modes 0, 1 and 2 set by these three slots are the
    // numbers that function compares with.
    if (enabled) {
        _viewport->edit_mode = 0;
    }
}

void KestView::on_actionSelectMove_triggered(bool enabled)
{
    if (enabled) {
        _viewport->edit_mode = 1;
    }
}

void KestView::on_actionSelectRotate_triggered(bool enabled)
{
    if (enabled) {
        _viewport->edit_mode = 2;
    }
}

// ---- Constraint ----

void KestView::setConstraint(bool enabled, int x, int y, int z)
{
    // Unchecking a constraint action does not lift the constraint; the last one chosen stays in
    // force.
    if (!enabled) {
        return;
    }
    // Each of x, y and z must be 0 or 1, with 1 for an axis along which movement is allowed.
    // updateConstraintActions later reads the choice back from this vector.
    set_vector(_viewport->constraint, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // The normal is the complement of the constraint. For the XZ plane, (1, 0, 1) gives (0, 1, 0),
    // the axis at right angles to the plane. For the single axis X, (1, 0, 0) gives (0, 1, 1),
    // which has two components set and is not of unit length.
    set_vector(_viewport->constraint_normal, static_cast<float>(1 - x), static_cast<float>(1 - y),
               static_cast<float>(1 - z));
    // The sum is 1 for a single axis and 2 for a plane, so XY gives false here.
    _viewport->single_axis = x + y + z == 1;
}

void KestView::on_actionConstrainX_triggered(bool enabled)
{
    setConstraint(enabled, 1, 0, 0);
}

void KestView::on_actionConstrainY_triggered(bool enabled)
{
    setConstraint(enabled, 0, 1, 0);
}

void KestView::on_actionConstrainZ_triggered(bool enabled)
{
    setConstraint(enabled, 0, 0, 1);
}

void KestView::on_actionConstrainXY_triggered(bool enabled)
{
    setConstraint(enabled, 1, 1, 0);
}

void KestView::on_actionConstrainXZ_triggered(bool enabled)
{
    setConstraint(enabled, 1, 0, 1);
}

void KestView::on_actionConstrainYZ_triggered(bool enabled)
{
    setConstraint(enabled, 0, 1, 1);
}

// ---- Speeds ----

void KestView::setMoveSpeed(bool enabled, int speed)
{
    if (enabled) {
        // applyMovementSpeed takes no argument, so the new speed has to be stored before the call.
        // The same holds for the rotation speed below.
        _viewport->move_speed = speed;
        _viewport->applyMovementSpeed();
    }
}

void KestView::setRotateSpeed(bool enabled, int speed)
{
    if (enabled) {
        _viewport->rotate_speed = speed;
        _viewport->applyMovementSpeed();
    }
}

void KestView::on_actionx1_triggered(bool enabled)
{
    // The speeds passed by these slots appear again in the table of updateSpeedActions. A value
    // changed in one place only would leave its action unchecked after the next viewIdle.
    setMoveSpeed(enabled, 1);
}

void KestView::on_actionx2_triggered(bool enabled)
{
    setMoveSpeed(enabled, 2);
}

void KestView::on_actionx3_triggered(bool enabled)
{
    setMoveSpeed(enabled, 3);
}

void KestView::on_actionx5_triggered(bool enabled)
{
    setMoveSpeed(enabled, 5);
}

void KestView::on_actionx8_triggered(bool enabled)
{
    setMoveSpeed(enabled, 8);
}

void KestView::on_actionx10_triggered(bool enabled)
{
    setMoveSpeed(enabled, 10);
}

void KestView::on_actionx50_triggered(bool enabled)
{
    setMoveSpeed(enabled, 50);
}

void KestView::on_actionx100_triggered(bool enabled)
{
    setMoveSpeed(enabled, 100);
}

void KestView::on_actionRotx1_triggered(bool enabled)
{
    // The stored rotation speed is not the number in the action's name: Rotx1 stores 2, Rotx5
    // stores 10, Rotx12 stores 25, Rotx25 stores 50 and Rotx50 stores 100. updateSpeedActions
    // compares with the stored values, not with those in the names.
    setRotateSpeed(enabled, 2);
}

void KestView::on_actionRotx5_triggered(bool enabled)
{
    setRotateSpeed(enabled, 10);
}

void KestView::on_actionRotx12_triggered(bool enabled)
{
    setRotateSpeed(enabled, 25);
}

void KestView::on_actionRotx25_triggered(bool enabled)
{
    setRotateSpeed(enabled, 50);
}

void KestView::on_actionRotx50_triggered(bool enabled)
{
    setRotateSpeed(enabled, 100);
}

// ---- Viewpoint and control mode ----

void KestView::on_actionCamera_triggered(bool enabled)
{
    if (enabled) {
        _viewport->view_source = 0;
        _viewport->requestRedraw();
    }
}

void KestView::on_actionCurrent_Ship_triggered(bool enabled)
{
    if (enabled) {
        _viewport->view_source = 1;
        // The viewed object is taken once, at the moment of the trigger. This slot does not follow
        // later changes of the current object; triggering it again takes the new one.
        _viewport->view_object = kest->currentObject;
        _viewport->requestRedraw();
    }
}

void KestView::on_actionControl_Object_triggered(bool /*enabled*/)
{
    // The action works as a switch, whatever its checked state: 0 becomes 1, and 1 becomes (1 + 1)
    // % 2 = 0. The control mode entries of the popup menu set the same field to a fixed value
    // instead.
    _viewport->control_target = (_viewport->control_target + 1) % 2;
}

void KestView::on_actionSelectionLock_triggered(bool enabled)
{
    // Both states are stored, unlike in the mode and speed slots, because unchecking has a meaning
    // of its own here. A viewIdle refresher copies the field back to the action.
    _viewport->selection_lock = enabled;
}

void KestView::on_actionRotateLocal_triggered(bool enabled)
{
    _viewport->rotate_about_leader = enabled;
}

// ---- Camera ----

void KestView::on_actionOrbitSelected_triggered(bool enabled)
{
    // The flag is stored before the early return, so orbiting can be switched off, or switched on
    // with no valid current object. The rest only turns the camera once, at the moment orbiting is
    // switched on.
    _viewport->orbit_selected = enabled;
    if (!enabled || !query_valid_object(kest->currentObject)) {
        return;
    }
    const vec3d& centre = Objects[kest->currentObject].pos;
    // An object at no finite place gives the camera no direction.
    if (!vm_vec_is_finite(&centre)) {
        _viewport->showWarning("Camera", std::string("The place of ") + object_name(kest->currentObject) +
                                             " is no finite number, so the camera cannot turn to it. The camera "
                                             "stays as it was.");
        return;
    }
    // In double: a far object's distance has no float square. The camera at
    // the object itself keeps its orientation.
    vec3d direction;
    if (mvo::kest::unitDirection(_viewport->camera_pos, centre, &direction)) {
        // With no up or right vector given, the orientation is built from the direction alone, so
        // any roll the camera had is not carried over. The camera's position does not change.
        vm_vector_2_matrix(&_viewport->camera_orient, &direction, nullptr, nullptr);
    }
}

void KestView::on_actionZoomSelected_triggered(bool /*enabled*/)
{
    if (!query_valid_object(kest->currentObject)) {
        return;
    }
    // With no marks at all this branch is taken too, and the current object, already found valid
    // above, is the target. Two or more marks frame the objects together instead.
    if (kest->getNumMarked() < 2) {
        _viewport->zoomToObject(kest->currentObject);
    } else {
        _viewport->frameObjects(true);
    }
}

void KestView::on_actionZoomExtents_triggered(bool /*enabled*/)
{
    _viewport->frameObjects(false);
}

void KestView::on_actionSave_Camera_Pos_triggered(bool /*enabled*/)
{
    // There is one saved place, so saving again replaces the earlier one. Position and orientation
    // belong together: the refresher that enables the restore action looks only at the saved
    // orientation.
    _viewport->saved_camera_pos = _viewport->camera_pos;
    _viewport->saved_camera_orient = _viewport->camera_orient;
}

void KestView::on_actionRestore_Camera_Pos_triggered(bool /*enabled*/)
{
    _viewport->camera_pos = _viewport->saved_camera_pos;
    _viewport->camera_orient = _viewport->saved_camera_orient;
    _viewport->requestRedraw();
}

void KestView::on_actionLevel_Object_triggered(bool /*enabled*/)
{
    _viewport->levelControlled();
}

void KestView::on_actionAlign_Object_triggered(bool /*enabled*/)
{
    _viewport->alignControlled();
}

// ---- Subsystem highlight ----

void KestView::on_actionNext_Subsystem_triggered(bool /*enabled*/)
{
    kest->selectNextSubsystem();
}

void KestView::on_actionPrev_Subsystem_triggered(bool /*enabled*/)
{
    kest->selectPreviousSubsystem();
}

void KestView::on_actionCancel_Subsystem_triggered(bool /*enabled*/)
{
    kest->cancelSubsystemHighlight();
}

// ---- Deleting, wings, error check ----

void KestView::on_actionDelete_triggered(bool /*enabled*/)
{
    if (kest->getNumMarked() > 0) {
        kest->deleteMarkedObjects();
    }
}

void KestView::on_actionDelete_Wing_triggered(bool /*enabled*/)
{
    // A negative cur_wing stands for no current wing, and the command then does nothing.
    if (kest->cur_wing >= 0) {
        kest->deleteWing(kest->cur_wing, false);
    }
}

void KestView::on_actionWingForm_triggered(bool /*enabled*/)
{
    bool reinforcement = false;
    // This first walk changes nothing. It stops at the first marked ship or player start that is a
    // reinforcement, so the question is asked once however many there are.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        // The type test comes first because instance is an index into Ships only for ships and
        // player starts; for other objects it would pick an unrelated entry.
        if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && is_marked(objp) &&
            Ships[objp->instance].flags[Ship::Ship_Flags::Reinforcement]) {
            reinforcement = true;
            break;
        }
    }

    if (reinforcement) {
        const auto answer = _viewport->dialog_provider->showButtonDialog(
            DialogType::Warning, tr("Reinforcement conflict").toStdString(),
            tr("Some of the ships you selected to create a wing are marked as reinforcements. Press Ok to clear the "
               "flag on all selected ships. Press Cancel to not create the wing.")
                .toStdString(),
            {MessageButton::Ok, MessageButton::Cancel});
        // Leaving here comes before any flag is touched, so a cancelled command changes neither
        // the reinforcements nor the wings.
        if (answer != MessageButton::Ok) {
            return;
        }
        // The second walk takes all marked ships and player starts, not just the flagged ones, so
        // none is missed after the first walk stopped early.
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if ((objp->type == OBJ_SHIP || objp->type == OBJ_START) && is_marked(objp)) {
                ship& shipp = Ships[objp->instance];
                kest->removeReinforcement(shipp.ship_name);
                // A flag without a list entry is cleared too: the wing's
                // members must not stay reinforcements.
                shipp.flags.remove(Ship::Ship_Flags::Reinforcement);
            }
        }
    }

    // At this point no marked ship or player start has the reinforcement flag: either none was
    // found, or the user agreed to clear them.
    kest->formWing();
}

void KestView::on_actionWingDisband_triggered(bool /*enabled*/)
{
    // updateWingActions disables the action under the same condition, but only on viewIdle. The
    // marks can change before the next one, so the condition is tested again before cur_wing is
    // used.
    if (!kest->isWholeWingMarked()) {
        _viewport->dialog_provider->showButtonDialog(
            DialogType::Error, tr("Error").toStdString(),
            tr("One and only one wing must be selected for this operation").toStdString(), {MessageButton::Ok});
        return;
    }
    kest->disbandWing(kest->cur_wing);
}

void KestView::on_actionError_Checker_triggered(bool /*enabled*/)
{
    kest->checkMission();
}

// ---- Groups ----

void KestView::connectGroupActions()
{
    // The place in the array decides the group number: select[3] is actionGroup_4 and stands for
    // group 4. Both arrays must keep this order.
    QAction* const select[] = {ui->actionGroup_1, ui->actionGroup_2, ui->actionGroup_3,
                               ui->actionGroup_4, ui->actionGroup_5, ui->actionGroup_6,
                               ui->actionGroup_7, ui->actionGroup_8, ui->actionGroup_9};
    QAction* const set[] = {ui->actionSetGroup_1, ui->actionSetGroup_2, ui->actionSetGroup_3,
                            ui->actionSetGroup_4, ui->actionSetGroup_5, ui->actionSetGroup_6,
                            ui->actionSetGroup_7, ui->actionSetGroup_8, ui->actionSetGroup_9};
    for (int i = 0; i < 9; ++i) {
        // The lambdas copy this number. A reference to it would dangle once the loop pass ends,
        // long before an action is triggered. Calling the method twice would connect every action
        // twice and run its handler twice per trigger.
        const int group = i + 1;
        connect(select[i], &QAction::triggered, this, [this, group]() { onSelectGroup(group); });
        connect(set[i], &QAction::triggered, this, [this, group]() { onSetGroup(group); });
    }
}

void KestView::onSetGroup(int group)
{
    const int bit = group_bit(group);
    // The bit is first cleared on every ship, so the marked ships replace the group's old members
    // instead of joining them, and with nothing marked the group ends up empty. Other groups are
    // untouched: for group 3 the bit is 4, and a ship with value 5 (groups 1 and 3) keeps 1.
    for (ship& shipp : Ships) {
        shipp.group &= ~bit;
    }

    bool illegal = false;
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (!is_marked(objp)) {
            continue;
        }
        if (objp->type == OBJ_SHIP) {
            Ships[objp->instance].group |= bit;
        } else {
            // Player starts land here as well, although they have an entry in Ships. The walk goes
            // on, so the marked ships still enter the group and a single message covers all the
            // rest.
            illegal = true;
        }
    }

    if (illegal) {
        _viewport->dialog_provider->showButtonDialog(
            DialogType::Error, tr("Error").toStdString(),
            tr("Only ships can be in groups, and not players or waypoints, etc.\nThese illegal objects you marked "
               "were not placed in the group")
                .toStdString(),
            {MessageButton::Ok});
    }
    kest->updateAllViewports();
}

void KestView::onSelectGroup(int group)
{
    const int bit = group_bit(group);
    // Selecting a group replaces the present marks, so an empty group leaves nothing marked.
    kest->clearAllMarks();
    // The walk goes over the objects in use and not over Ships, because marking needs an object
    // index and a ship's instance is a different number.
    for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
        if (objp->type == OBJ_SHIP && (Ships[objp->instance].group & bit) != 0) {
            kest->setObjectMarked(OBJ_INDEX(objp));
        }
    }
}

// ---- Refreshers ----

void KestView::connectCommandRefreshers()
{
    // The view's fields are the one source of these states, and the actions are brought into line
    // with them on every viewIdle. setChecked emits toggled but not triggered, so a refresh does
    // not run the command slots and cannot feed back into the view.
    connect(this, &KestView::viewIdle, this, &KestView::updateConstraintActions);
    connect(this, &KestView::viewIdle, this, &KestView::updateEditModeActions);
    connect(this, &KestView::viewIdle, this, &KestView::updateSpeedActions);
    connect(this, &KestView::viewIdle, this, &KestView::updateViewpointActions);
    connect(this, &KestView::viewIdle, this,
            [this]() { ui->actionSelectionLock->setChecked(_viewport->selection_lock); });
    connect(this, &KestView::viewIdle, this, &KestView::updateWingActions);
    connect(this, &KestView::viewIdle, this,
            [this]() { ui->actionZoomSelected->setEnabled(query_valid_object(kest->currentObject)); });
    connect(this, &KestView::viewIdle, this,
            [this]() { ui->actionOrbitSelected->setChecked(_viewport->orbit_selected); });
    connect(this, &KestView::viewIdle, this,
            [this]() { ui->actionRotateLocal->setChecked(_viewport->rotate_about_leader); });
    connect(this, &KestView::viewIdle, this, [this]() {
        // Nothing saved yet leaves the saved orientation all zero.
        const vec3d& forward = _viewport->saved_camera_orient.fvec;
        // A real orientation has a forward vector of unit length, so its largest component is at
        // least about 0.577, far above the limit. fabs is needed because a direction such as (0,
        // 0, -1) has no positive component.
        const bool saved =
            std::fabs(forward.x) >= 1e-36f || std::fabs(forward.y) >= 1e-36f || std::fabs(forward.z) >= 1e-36f;
        ui->actionRestore_Camera_Pos->setEnabled(saved);
    });
}

void KestView::updateConstraintActions()
{
    // Each pattern of set axes fits one action at most: (1, 0, 1) checks XZ and unchecks X and Z.
    // With no axis or all three set, all six actions are unchecked.
    const vec3d& c = _viewport->constraint;
    const bool x = c.x != 0.0f;
    const bool y = c.y != 0.0f;
    const bool z = c.z != 0.0f;
    ui->actionConstrainX->setChecked(x && !y && !z);
    ui->actionConstrainY->setChecked(!x && y && !z);
    ui->actionConstrainZ->setChecked(!x && !y && z);
    ui->actionConstrainXZ->setChecked(x && !y && z);
    ui->actionConstrainXY->setChecked(x && y && !z);
    ui->actionConstrainYZ->setChecked(!x && y && z);
}

void KestView::updateEditModeActions()
{
    ui->actionSelect->setChecked(_viewport->edit_mode == 0);
    ui->actionSelectMove->setChecked(_viewport->edit_mode == 1);
    ui->actionSelectRotate->setChecked(_viewport->edit_mode == 2);
    ui->centralWidget->setCursorMode(_viewport->edit_mode);
}

void KestView::updateSpeedActions()
{
    // A speed that is not in its table leaves that whole row unchecked. Move and rotation speeds
    // are matched separately, so a 10 in one has no effect on the other.
    const struct {
        QAction* action;
        int speed;
    } moves[] = {{ui->actionx1, 1}, {ui->actionx2, 2},   {ui->actionx3, 3},   {ui->actionx5, 5},
                 {ui->actionx8, 8}, {ui->actionx10, 10}, {ui->actionx50, 50}, {ui->actionx100, 100}},
      rotations[] = {{ui->actionRotx1, 2},
                     {ui->actionRotx5, 10},
                     {ui->actionRotx12, 25},
                     {ui->actionRotx25, 50},
                     {ui->actionRotx50, 100}};
    for (const auto& item : moves) {
        item.action->setChecked(_viewport->move_speed == item.speed);
    }
    for (const auto& item : rotations) {
        item.action->setChecked(_viewport->rotate_speed == item.speed);
    }
}

void KestView::updateViewpointActions()
{
    ui->actionCamera->setChecked(_viewport->view_source == 0);
    ui->actionCurrent_Ship->setChecked(_viewport->view_source == 1);
    // The two control mode actions are not part of the form; createPopupMenus makes them. It
    // therefore has to run before the first viewIdle reaches this function.
    _controlModeCamera->setChecked(_viewport->control_target == 0);
    _controlModeCurrentShip->setChecked(_viewport->control_target == 1);
}

void KestView::updateWingActions()
{
    // One suitable marked object is enough to enable forming a wing, even if others among the
    // marked ones could not join. Without a valid current object the action stays disabled
    // whatever is marked.
    bool formable = false;
    if (query_valid_object(kest->currentObject)) {
        for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
            if (is_marked(objp) && can_form_wing(objp)) {
                formable = true;
                break;
            }
        }
    }
    ui->actionWingForm->setEnabled(formable);
    ui->actionWingDisband->setEnabled(kest->isWholeWingMarked());
}

// ---- The 3D view's popups and double click ----

void KestView::createPopupMenus()
{
    // Both popups are children of the window, which deletes them. The entries taken from the form
    // are the same QAction objects the window uses elsewhere, so their checked and enabled states
    // need no copying.
    _viewPopup = new QMenu(this);
    _viewPopup->addAction(ui->actionShow_Ship_Models);
    _viewPopup->addAction(ui->actionShow_Outlines);
    _viewPopup->addAction(ui->actionShow_Ship_Info);
    _viewPopup->addAction(ui->actionShow_Coordinates);
    _viewPopup->addAction(ui->actionShow_Grid_Positions);
    _viewPopup->addAction(ui->actionShow_Distances);
    _viewPopup->addSeparator();

    _controlModeMenu = _viewPopup->addMenu(tr("Control Mode"));
    _controlModeCamera = _controlModeMenu->addAction(tr("Camera"));
    _controlModeCamera->setCheckable(true);
    // Unchecking the entry changes nothing, so one of the two modes stays in force;
    // updateViewpointActions restores the check.
    connect(_controlModeCamera, &QAction::triggered, this, [this](bool enabled) {
        if (enabled) {
            _viewport->control_target = 0;
        }
    });
    _controlModeCurrentShip = _controlModeMenu->addAction(tr("Current Ship"));
    _controlModeCurrentShip->setCheckable(true);
    connect(_controlModeCurrentShip, &QAction::triggered, this, [this](bool enabled) {
        if (enabled) {
            _viewport->control_target = 1;
        }
    });

    _viewPopup->addMenu(ui->menuViewpoint);
    _viewPopup->addSeparator();

    _editPopup = new QMenu(this);
    // The text is a placeholder: showContextMenu sets the real one before each showing of the
    // menu.
    _editObjectAction = _editPopup->addAction(tr("Edit !Object!"));
    // The current object is read when the entry is triggered, not when it is connected. By then
    // showContextMenu has made the object under the pointer current.
    connect(_editObjectAction, &QAction::triggered, this, [this]() { editObjectTriggered(kest->currentObject); });
    _editOrientationAction = _editPopup->addAction(tr("Edit Position and Orientation"));
    connect(_editOrientationAction, &QAction::triggered, this, [this]() { ui->actionObjects->trigger(); });
    _editWingAction = _editPopup->addAction(tr("Edit Wing"));
    // Nothing edits a wing from here: greyed, as the main menus' entries
    // that do nothing are.
    _editWingAction->setEnabled(false);
}

int KestView::objectAtGlobalPosition(const QPoint& globalPosition) const
{
    // Picking works in the 3D view widget's own coordinates, while the events deliver screen
    // positions. Callers check _viewport beforehand and take a negative result as no object hit.
    const QPoint local = ui->centralWidget->mapFromGlobal(globalPosition);
    return _viewport->pickObject(local.x(), local.y());
}

void KestView::showContextMenu(const QPoint& globalPosition)
{
    if (_viewport == nullptr) {
        return;
    }
    const int obj = objectAtGlobalPosition(globalPosition);
    if (obj < 0) {
        _viewPopup->exec(globalPosition);
        return;
    }

    // The clicked object is marked before the marks are counted below, and other marks are not
    // cleared. With one other ship marked, a click on an unmarked second one gives a count of 2,
    // so the entry reads "Marked Ships" and not the object's name.
    kest->setObjectMarked(obj);
    kest->selectCurrentObject(obj);
    emit kest->missionChanged();

    const QString label = kest->getNumMarked() < 2 ? QString::fromUtf8(object_name(obj)) : tr("Marked Ships");
    _editObjectAction->setText(tr("Edit %1").arg(label));
    // Entries whose dialog the editor does not have yet stay disabled.
    _editObjectAction->setEnabled(editorActionFor(obj) != nullptr && editorActionFor(obj)->isEnabled());
    // The object was made current just now, after the last idle tick.
    updateObjectsAction();
    _editOrientationAction->setEnabled(ui->actionObjects->isEnabled());
    _editPopup->exec(globalPosition);
}

void KestView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a view the index becomes -1, so the event takes the same way to the base class as a
    // double click on empty space.
    const int obj = _viewport != nullptr ? objectAtGlobalPosition(event->globalPos()) : -1;
    if (obj < 0) {
        QMainWindow::mouseDoubleClickEvent(event);
        return;
    }
    editObjectTriggered(obj);
}

QAction* KestView::editorActionFor(int objNum) const
{
    // The number of marks outweighs the object asked about: with two or more marked the answer is
    // the ship editor, even if objNum is a waypoint or no valid object.
    if (kest->getNumMarked() >= 2) {
        return ui->actionShips;
    }
    if (!query_valid_object(objNum)) {
        return nullptr;
    }
    switch (Objects[objNum].type) {
    case OBJ_SHIP:
    case OBJ_START:
        return ui->actionShips;
    case OBJ_WAYPOINT:
    case OBJ_JUMP_NODE:
        return ui->actionWaypoint_Paths;
    default:
        return nullptr;
    }
}

void KestView::editObjectTriggered(int objNum)
{
    // This follows the same choice as editorActionFor, and the two must agree, or the popup would
    // enable an entry by one action and trigger another. With several marks the object's type is
    // not looked at.
    if (kest->getNumMarked() < 2) {
        Assertion(objNum >= 0, "Popup object is not valid when editObjectTriggered was called!");
        // The assertion covers negative numbers only; this also stops an index that is not
        // negative but has no valid object behind it.
        if (!query_valid_object(objNum)) {
            return;
        }
        switch (Objects[objNum].type) {
        case OBJ_SHIP:
        case OBJ_START:
            // A ship or player start leaves the switch and shares the trigger at the end with the
            // case of several marks.
            break;
        case OBJ_WAYPOINT:
        case OBJ_JUMP_NODE:
            // The waypoint dialog is given the view and no object number, so the object must be
            // selected before the dialog is opened.
            kest->selectObject(objNum);
            if (ui->actionWaypoint_Paths->isEnabled()) {
                ui->actionWaypoint_Paths->trigger();
            }
            return;
        case OBJ_POINT:
            // A point has nothing to edit and is passed over in silence, while a type not named
            // here is reported as an error.
            return;
        default:
            report_error(__FILE__, __LINE__, "Unhandled object type!");
            return;
        }
    }
    if (ui->actionShips->isEnabled()) {
        ui->actionShips->trigger();
    }
}

} // namespace kest
} // namespace mvo
