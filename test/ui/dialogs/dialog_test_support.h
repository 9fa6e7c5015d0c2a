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
// in the returned record. A box that never comes leaves it not shown.
inline std::shared_ptr<SeenBox> answer_next_box(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenBox>();
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [seen, button, attempt](int tries) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (tries > 0) {
                QTimer::singleShot(10, [attempt, tries] { (*attempt)(tries - 1); });
            } else {
                attempt->operator=(nullptr);
            }
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        box->button(button)->click();
        QTimer::singleShot(0, [attempt] { attempt->operator=(nullptr); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(50); });
    return seen;
}

inline int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

} // namespace dialog_test
