/*
 * Holds the editor's single application object, which signals idle ticks from a timer, holds back
 * actions until initialisation is complete and shuts the editor down when Qt quits. A global
 * pointer, set by the constructor and cleared by the destructor, gives access to it. Deferred
 * actions hang on the same signal that sets the initialised flag.
 */
#include "KestApplication.h"

#include "mission/management.h"

#include "globalincs/pstypes.h"
#include "osapi/callstack.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>

mvo::kest::KestApplication* kestApp = nullptr;

namespace mvo {
namespace kest {

namespace {
// Milliseconds between two idle ticks.
constexpr int IDLE_INTERVAL_MS = 5;
} // namespace

KestApplication::KestApplication() : QObject(nullptr)
{
    Assertion(kestApp == nullptr, "Only one instances of KestApplication may be instantiated!");

    // Connected first, so that every deferred action sees the flag set.
    connect(
        this, &KestApplication::initializeComplete, this, [this]() { _initialized = true; }, Qt::DirectConnection);
    // Without a Qt application object at this point, nothing connects the shutdown, so that object
    // has to be created first.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &KestApplication::shutdown);
    }

    m_idleTimer = new QTimer(this);
    connect(m_idleTimer, &QTimer::timeout, this, &KestApplication::idleFunction);
    m_idleTimer->start(IDLE_INTERVAL_MS);

    kestApp = this;
}

KestApplication::~KestApplication()
{
    kestApp = nullptr;
}

KestApplication* KestApplication::instance()
{
    return kestApp;
}

bool KestApplication::isInitialized()
{
    return kestApp != nullptr && kestApp->_initialized;
}

// Runs the action at once when initialisation is done; otherwise it runs inside the emit of
// initializeComplete, in the order the actions were registered.
void KestApplication::runAfterInit(std::function<void()> action)
{
    if (_initialized) {
        action();
        return;
    }
    connect(
        this, &KestApplication::initializeComplete, this, [action = std::move(action)]() { action(); },
        Qt::DirectConnection);
}

void KestApplication::shutdown()
{
    // The qualified name is needed: a plain shutdown() here would call this method again without
    // end.
    mvo::kest::shutdown();
    release_call_stack_symbols();
}

void KestApplication::idleFunction()
{
    emit onIdle();
}

bool KestApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Timer events are left out of the log, since the idle timer alone would add one every 5 ms.
    if (event->type() != QEvent::Timer) {
        qDebug() << watched << " " << event;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kest
} // namespace mvo
