// The main window tests' answers to the modal boxes and file dialogs that the
// window opens: a script of steps, worked in order from the event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace mainwindow_test {

// Answers the modal boxes and file dialogs that open while it is alive, one
// step each, in order; a modal window no step is left for is recorded and
// closed.
class ModalScript {
public:
    ModalScript()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { poll(); });
        m_timer.start(10);
    }

    // Presses the button of a message box.
    void box(QMessageBox::StandardButton button)
    {
        m_steps.push_back([this, button](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr) {
                return false;
            }
            boxes.push_back(box->windowTitle() + "|" + box->text());
            box->button(button)->click();
            return true;
        });
    }
    // Chooses a file in a file dialog, or cancels it with an empty path.
    void file(const QString& path)
    {
        m_steps.push_back([this, path](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog == nullptr) {
                return false;
            }
            dialogs.push_back(dialog->windowTitle() + "|" + dialog->nameFilters().join(";"));
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // The typed name decides: selectFile alone can lose it to
                // the directory listing that it starts.
                dialog->selectFile(path);
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                    name->setText(path);
                }
                // Through QDialog, whose accept is public; the file dialog's
                // own runs, with its question before overwriting.
                static_cast<QDialog*>(dialog)->accept();
            }
            return true;
        });
    }

    // Works a modal dialog, which the step itself closes.
    void drive(std::function<void(QWidget*)> work)
    {
        m_steps.push_back([work](QWidget* widget) {
            work(widget);
            return true;
        });
    }

    // Closes whatever modal window comes, noting its class.
    void dismiss()
    {
        m_steps.push_back([this](QWidget* widget) {
            dismissed.push_back(QString::fromLatin1(widget->metaObject()->className()));
            widget->close();
            return true;
        });
    }

    bool done() const { return m_steps.empty(); }

    std::vector<QString> boxes;
    std::vector<QString> dialogs;
    std::vector<QString> unexpected;
    std::vector<QString> dismissed;

private:
    void poll()
    {
        QWidget* widget = QApplication::activeModalWidget();
        if (widget == nullptr || !widget->isVisible()) {
            return;
        }
        for (const auto& seen : m_handled) {
            if (seen.data() == widget) {
                return;
            }
        }
        m_handled.push_back(widget);
        std::function<bool(QWidget*)> step;
        if (!m_steps.empty()) {
            step = std::move(m_steps.front());
            m_steps.pop_front();
        }
        // Answered after this tick: an answer may open the next modal
        // window, and a timer does not fire again inside its own tick.
        QTimer::singleShot(0, widget, [this, widget, step]() {
            if (step && step(widget)) {
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(widget);
            unexpected.push_back(QString::fromLatin1(widget->metaObject()->className()) + "|" +
                widget->windowTitle() + (box != nullptr ? "|" + box->text() : QString()));
            widget->close();
        });
    }

    QTimer m_timer;
    std::deque<std::function<bool(QWidget*)>> m_steps;
    std::vector<QPointer<QWidget>> m_handled;
};

} // namespace mainwindow_test
