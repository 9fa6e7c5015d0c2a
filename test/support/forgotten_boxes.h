// The editor test programs' guard against a message box no test answers: a
// box the code under test opens by mistake would otherwise wait for a click
// until the test runner kills the program.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace kest {
namespace testing {

// Once the application exists: a message box still open limit_ms after it
// was first seen fails the running test, naming the box, and is closed, so
// the test goes on. Tests answer their own boxes within moments.
inline void close_forgotten_boxes(int limit_ms = 10000)
{
    auto* timer = new QTimer(qApp);
    auto seen = std::make_shared<std::vector<std::pair<QPointer<QMessageBox>, QDeadlineTimer>>>();
    QObject::connect(timer, &QTimer::timeout, [seen, limit_ms]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) {
                continue;
            }
            bool known = false;
            for (const auto& entry : *seen) {
                known = known || entry.first == box;
            }
            if (!known) {
                seen->emplace_back(box, QDeadlineTimer(limit_ms));
            }
        }
        for (auto it = seen->begin(); it != seen->end();) {
            QMessageBox* box = it->first;
            if (box == nullptr || !box->isVisible()) {
                it = seen->erase(it);
            } else if (it->second.hasExpired()) {
                ADD_FAILURE() << "A message box nobody answered was closed: " << box->windowTitle().toStdString()
                              << ": " << box->text().toStdString();
                box->reject();
                it = seen->erase(it);
            } else {
                ++it;
            }
        }
    });
    timer->start(250);
}

} // namespace testing
} // namespace kest
