// The About box: the editor's icon, name, version and graphics back end, the
// credit lines, and buttons that open the bug tracker and the help forum in
// the web browser and show Qt's own About box. Run modally by the main window.
// GUI thread only.
#pragma once

#include <QDialog>

#include <memory>

namespace mvo {
namespace kest {
namespace dialogs {

namespace Ui {
class AboutDialog;
}

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    // The two pages' addresses are the editor's settings under these keys;
    // an empty one (the default) opens nothing.
    static const char* const BugTrackerUrlKey;
    static const char* const ForumUrlKey;

    explicit AboutDialog(QWidget* parent);
    ~AboutDialog() override;

private:
    std::unique_ptr<Ui::AboutDialog> ui;
};

} // namespace dialogs
} // namespace kest
} // namespace mvo
