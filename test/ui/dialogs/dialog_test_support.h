// Helpers of the dialog tests: working the next modal window a dialog opens
// (answering a message box), typing over a field, and a formula read from
// text into the engine's pool.
#pragma once

#include "parse/parselo.h"
#include "sexp/sexp_text.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstddef>
#include <memory>
#include <string>

namespace dialog_test {

// What a message box showed.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
};

// Works the next modal window of the type Window once it shows; the returned
// flag tells whether it came within tries polls, 10 ms apart. The polling
// timer belongs to the application, so one still waiting when a test ends
// goes with it.
template <typename Window = QWidget, typename Work>
std::shared_ptr<bool> on_next_modal(Work work, int tries = 100)
{
    auto came = std::make_shared<bool>(false);
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, came, work, tries]() mutable {
        auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) {
            if (--tries <= 0) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        *came = true;
        work(modal);
    });
    poll->start();
    return came;
}

// Answers the next modal message box with the button; what it showed lands
// in the returned record. A box that never comes leaves it not shown.
inline std::shared_ptr<SeenBox> answer_next_box(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenBox>();
    on_next_modal<QMessageBox>(
        [seen, button](QMessageBox* box) {
            seen->shown = true;
            seen->title = box->windowTitle();
            seen->text = box->text();
            box->button(button)->click();
        },
        50);
    return seen;
}

// Types text over all that a line edit or spin box holds, as a designer does.
template <typename Field>
void type_over(Field* field, const QString& text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

// A spin box bound to a whole-number field of Record: the value it shows for
// the record, a text typed over it and the value the field then holds.
template <typename Record>
struct SpinField {
    const char* name;
    int Record::*field;
    int shown;
    const char* typed;
    int saved;
};

// Types each box's text over the box, which must be enabled and then show
// the text as typed.
template <typename Record, std::size_t N>
void type_into_boxes(const QWidget* dialog, const SpinField<Record> (&boxes)[N])
{
    for (const SpinField<Record>& box : boxes) {
        auto* spin = dialog->findChild<QSpinBox*>(box.name);
        ASSERT_NE(spin, nullptr) << box.name;
        ASSERT_TRUE(spin->isEnabled()) << box.name;
        type_over(spin, box.typed);
        EXPECT_EQ(spin->text(), box.typed) << box.name;
    }
}

inline int read_formula(const std::string& text)
{
    load_default_file_text(text.data(), text.size());
    reset_parse_position();
    return sexp_read_formula();
}

} // namespace dialog_test
