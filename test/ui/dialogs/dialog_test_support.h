// Helpers of the dialog tests: answering the next message box a dialog opens,
// and a formula read from text into the engine's pool.
#pragma once

#include "parse/parselo.h"
#include "parse/sexp/sexp_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <string>

namespace dialog_test {

// What a message box showed.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
};

// Answers the next modal message box with the button; what it showed lands
// in the returned record. A box that never comes leaves it not shown. The
// polling timer belongs to the application, so one still waiting when a test
// ends goes with it.
inline std::shared_ptr<SeenBox> answer_next_box(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenBox>();
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, button, tries = 50]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (--tries <= 0) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        box->button(button)->click();
    });
    poll->start();
    return seen;
}

inline int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

} // namespace dialog_test
