// The editor program's life: crash and log reporting, the Qt application
// and the editor's application object, the engine start-up behind a splash
// screen, the main window and the event loop until the window closes. main
// hands its arguments to editor_main; the handlers are its own.
#pragma once

#include "mission/management.h"

#include <QString>
#include <QtGlobal>

#include <unordered_map>

class QMessageLogContext;

namespace mvo {
namespace kest {

// The whole run; the exit code: -1 when the engine start-up failed, else the
// event loop's result.
int editor_main(int argc, char** argv);

// Installed for SIGSEGV: prints "Stack:" with the call stack on standard
// error and ends the process at once with the signal's number.
void crash_handler(int signal_number);

// Qt's messages as log lines and on standard error; a fatal one is reported
// as a fatal error.
void qt_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The splash screen's text for each start-up stage that has one.
std::unordered_map<int, QString> stage_texts();

} // namespace kest
} // namespace mvo
