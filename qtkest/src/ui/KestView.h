// The editor's main window: the 3D view with the menus, the toolbar and the
// status bar of its form, bound to one Editor and one of its views. It keeps
// every checkable item in step with the editor on each idle tick, carries the
// mission file commands and the recent files, and is its view's dialog
// provider. Main thread only.
//
// The sources split by topic: KestView.cpp (window, binding, idle, keys,
// dialog provider), KestView_file.cpp (title, recent files, new, open, save
// as), KestView_view.cpp (display settings, hiding), KestView_dialogs.cpp
// (the dialogs the menus open); the editing commands add their own file.
#pragma once

#include "mission/IDialogProvider.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>

class EditorViewport;
class QAction;
class QMenu;
class QMouseEvent;
class QLabel;
class QPoint;
class QWindow;

namespace mvo {
namespace kest {

class ColorComboBox;
class Editor;
class RenderWidget;

namespace Ui {
class KestView;
}

class KestView : public QMainWindow, public IDialogProvider {
    Q_OBJECT

public:
    KestView();
    ~KestView() override;

    // Binds the window to the editor and the view it shows; once only.
    void setEditor(Editor* editor, EditorViewport* viewport);

    // Loads a mission file (wait cursor, status message); the editor reports
    // a file it cannot read.
    void loadMissionFile(const QString& path);

    Editor* getEditor() const { return kest; }
    EditorViewport* getViewport() const { return _viewport; }
    RenderWidget* getRenderWidget() const;
    // The window of the 3D view, the engine's drawing surface.
    QWindow* getRenderWindow() const;

    // The 3D view's right click at a global position: the view popup over
    // empty space, the edit popup over an object, which it marks and makes
    // current.
    void showContextMenu(const QPoint& globalPos);
    // Opens the editor that fits the object (the ship editor for two or more
    // marked objects); an editor the program does not have opens nothing.
    void editObjectTriggered(int objNum);
    // Ship groups 1 to 9: the marked ships become the group; the group's
    // ships become the marking.
    void onSetGroup(int group);
    void onSelectGroup(int group);

    // Title and recent files after the editor loaded (or cleared) a mission.
    void onMissionLoaded(const std::string& path);
    void addToRecentFiles(const QString& path);
    void updateRecentFileList();

    // The status bar's labels, then viewIdle; nothing while unbound.
    void onApplicationIdle();

    // The action's check state follows *flag on every idle tick, and a
    // click sets *flag and redraws the view. flag must outlive the window.
    void connectActionToFlag(QAction* action, bool* flag);

    // IDialogProvider
    MessageButton showButtonDialog(DialogType type, const std::string& title, const std::string& message,
        const MessageButtons& buttons) override;
    std::unique_ptr<IDialog<dialogs::FormWingDialogModel>> createFormWingDialog() override;
    bool showModalDialog(IBaseDialog* dialog) override;

signals:
    // Once per idle tick while bound: every refresher of the window runs
    // from it.
    void viewIdle();
    void viewWindowActivated();

public slots:
    void openLoadMissionDIalog();
    void newMission();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab move no focus: the keyboard stays with the 3D view.
    bool focusNextPrevChild(bool next) override;
    // A double click on an object opens its editor.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Editing commands (KestView_commands.cpp).
    void on_actionSelect_triggered(bool enabled);
    void on_actionSelectMove_triggered(bool enabled);
    void on_actionSelectRotate_triggered(bool enabled);
    void on_actionConstrainX_triggered(bool enabled);
    void on_actionConstrainY_triggered(bool enabled);
    void on_actionConstrainZ_triggered(bool enabled);
    void on_actionConstrainXY_triggered(bool enabled);
    void on_actionConstrainXZ_triggered(bool enabled);
    void on_actionConstrainYZ_triggered(bool enabled);
    void on_actionx1_triggered(bool enabled);
    void on_actionx2_triggered(bool enabled);
    void on_actionx3_triggered(bool enabled);
    void on_actionx5_triggered(bool enabled);
    void on_actionx8_triggered(bool enabled);
    void on_actionx10_triggered(bool enabled);
    void on_actionx50_triggered(bool enabled);
    void on_actionx100_triggered(bool enabled);
    void on_actionRotx1_triggered(bool enabled);
    void on_actionRotx5_triggered(bool enabled);
    void on_actionRotx12_triggered(bool enabled);
    void on_actionRotx25_triggered(bool enabled);
    void on_actionRotx50_triggered(bool enabled);
    void on_actionCamera_triggered(bool enabled);
    void on_actionCurrent_Ship_triggered(bool enabled);
    void on_actionControl_Object_triggered(bool enabled);
    void on_actionSelectionLock_triggered(bool enabled);
    void on_actionRotateLocal_triggered(bool enabled);
    void on_actionOrbitSelected_triggered(bool enabled);
    void on_actionZoomSelected_triggered(bool enabled);
    void on_actionZoomExtents_triggered(bool enabled);
    void on_actionSave_Camera_Pos_triggered(bool enabled);
    void on_actionRestore_Camera_Pos_triggered(bool enabled);
    void on_actionLevel_Object_triggered(bool enabled);
    void on_actionAlign_Object_triggered(bool enabled);
    void on_actionNext_Subsystem_triggered(bool enabled);
    void on_actionPrev_Subsystem_triggered(bool enabled);
    void on_actionCancel_Subsystem_triggered(bool enabled);
    void on_actionDelete_triggered(bool enabled);
    void on_actionDelete_Wing_triggered(bool enabled);
    void on_actionWingForm_triggered(bool enabled);
    void on_actionWingDisband_triggered(bool enabled);
    void on_actionError_Checker_triggered(bool enabled);
    void on_actionSave_As_triggered(bool checked);
    void on_actionExit_triggered(bool checked);
    void on_actionHide_Marked_Objects_triggered(bool checked);
    void on_actionShow_All_Hidden_Objects_triggered(bool checked);
    void on_actionTool_Bar_triggered(bool checked);
    void on_actionStatus_Bar_triggered(bool checked);
    void on_actionShips_triggered(bool checked);
    void on_actionEvents_triggered(bool checked);
    void on_actionMission_Objectives_triggered(bool checked);
    void on_actionMission_Specs_triggered(bool checked);
    void on_actionAsteroid_Field_triggered(bool checked);
    void on_actionShield_System_triggered(bool checked);
    void on_actionWaypoint_Paths_triggered(bool checked);
    void on_actionSelectionList_triggered(bool checked);
    void on_actionObjects_triggered(bool checked);
    void on_actionBackground_triggered(bool checked);
    void on_actionBriefing_triggered(bool checked);
    void on_actionFiction_Viewer_triggered(bool checked);
    void on_actionVoice_Acting_Manager_triggered(bool checked);
    void on_actionAbout_triggered(bool checked);

private:
    // Editing commands (KestView_commands.cpp): the popups and group
    // actions at construction, the refreshers once bound.
    void createPopupMenus();
    void connectGroupActions();
    void connectCommandRefreshers();
    void updateConstraintActions();
    void updateEditModeActions();
    void updateSpeedActions();
    void updateViewpointActions();
    void updateWingActions();
    // Writes the constraint row of the axes allowed; nothing when unchecked.
    void setConstraint(bool enabled, int x, int y, int z);
    void setMoveSpeed(bool enabled, int speed);
    void setRotateSpeed(bool enabled, int speed);
    // The object under a global position of the 3D view, -1 for none.
    int objectAtGlobalPosition(const QPoint& globalPosition) const;
    // The Editors menu action whose dialog edits the object; null for none.
    QAction* editorActionFor(int objNum) const;

    QMenu* _viewPopup = nullptr;
    QMenu* _editPopup = nullptr;
    QAction* _editObjectAction = nullptr;
    QAction* _editOrientationAction = nullptr;
    QAction* _editWingAction = nullptr;
    QMenu* _controlModeMenu = nullptr;
    QAction* _controlModeCamera = nullptr;
    QAction* _controlModeCurrentShip = nullptr;

    void connectViewSettingActions();
    void updateStatusLabels();
    // The dialogs the menus open.
    void connectDialogRefreshers();
    // Objects is offered exactly while the current object is valid.
    void updateObjectsAction();
    // One checkable Display Filter entry per team of the team table.
    void addIffEntries();
    void assignStandardShortcuts();
    // Greys the entries that nothing does, so that neither they nor their
    // keys seem to work.
    void disableActionsWithoutEffect();

    // Unsaved work: marks the window modified on edits (not on marking or
    // loading), and asks before it would be thrown away, once the editor
    // windows open beside this one have handed theirs over. True when the
    // caller may go on.
    void trackModifications();
    bool maybeKeepChanges();
    // Closes the open editor windows of this window as their close buttons
    // do, each asking about its own work; false when one stays open.
    bool closeEditorWindows();
    // Before a save, the open editor windows hand over what they hold, down
    // to a field still being typed into: a window that writes its work back
    // as it goes (the ship and waypoint editors) does so now and stays; any
    // other closes as its close button does, asking about its work. False
    // when one stays open (its question was cancelled).
    bool takeEditorWindowsWork();
    // Save As, with what the editor windows hold; true when the mission was
    // saved.
    bool saveMissionAs();

    QLabel* m_viewpointLabel = nullptr;
    QLabel* m_unitsLabel = nullptr;

    std::unique_ptr<Ui::KestView> ui;

    // The toolbar's choice of what a click creates; made by setEditor.
    ColorComboBox* m_shipClassBox = nullptr;

    Editor* kest = nullptr;
    EditorViewport* _viewport = nullptr;

    // Set while a key event is forwarded to the 3D view, so that one it hands
    // back is not forwarded again.
    bool m_forwardingPress = false;
    bool m_forwardingRelease = false;

    // A marking signal came since the last idle tick: the editor's
    // missionChanged that follows it is no edit.
    bool m_markingSinceIdle = false;
    // A mission was loaded or cleared since the last idle tick: what the
    // editor does to set it up (a new mission's player start) is no edit.
    bool m_loadedSinceIdle = false;
};

} // namespace kest
} // namespace mvo
