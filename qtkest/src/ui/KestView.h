// The editor's main window: the 3D view as its central widget, bound to one
// editor document and one of its viewports, and the dialog provider through
// which the editor core asks the user. Main thread only.
#pragma once

#include "mission/IDialogProvider.h"

#include <QMainWindow>

#include <memory>

class EditorViewport;
class QWindow;

namespace mvo {
namespace kest {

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

    // Binds the window to the editor and the viewport, once; the window
    // becomes the viewport's dialog provider.
    void setEditor(Editor* editor, EditorViewport* viewport);

    Editor* getEditor() const { return kest; }
    EditorViewport* getViewport() const { return _viewport; }
    RenderWidget* getRenderWidget();
    // The window of the 3D view, the engine's drawing surface.
    QWindow* getRenderWindow();

    // The 3D view's context menu at a global position.
    void showContextMenu(const QPoint& globalPos);

    MessageButton showButtonDialog(DialogType type, const std::string& title, const std::string& message,
        const MessageButtons& buttons) override;
    std::unique_ptr<IDialog<dialogs::FormWingDialogModel>> createFormWingDialog() override;
    bool showModalDialog(IBaseDialog* dialog) override;

signals:
    void viewIdle();
    void viewWindowActivated();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::KestView> ui;

    Editor* kest = nullptr;
    EditorViewport* _viewport = nullptr;

    // Set while a key event is forwarded to the 3D view, so that one it hands
    // back is not forwarded again.
    bool m_forwardingPress = false;
    bool m_forwardingRelease = false;
};

} // namespace kest
} // namespace mvo
