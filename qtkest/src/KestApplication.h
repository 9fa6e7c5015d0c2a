// The editor's application object beside Qt's own: the 5 ms idle heartbeat,
// the moment the engine start-up has completed with the work deferred until
// then, and the engine's shut-down when Qt is about to quit. One instance per
// process, reached through kestApp. Main thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace mvo {
namespace kest {

class KestApplication : public QObject
{
    Q_OBJECT

public:
    // Made after the QApplication and destroyed before it; a second live
    // instance is an assertion failure.
    KestApplication();
    ~KestApplication() override;

    // Runs the action once the engine start-up has completed: inside the one
    // emission of initializeComplete, in the order queued, or at once
    // afterwards. An empty action throws std::bad_function_call when due.
    void runAfterInit(std::function<void()> action);
    // Whether initializeComplete has been emitted on the live instance.
    static bool isInitialized();

    // The live instance, null when there is none (as kestApp).
    static KestApplication* instance();

    // Writes every event but timer events to Qt's debug output; installed by
    // nothing, there for diagnostics.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void initializeComplete();
    void onIdle();

public slots:
    // Takes the engine down and releases the call-stack symbols.
    void shutdown();
    void idleFunction();

private:
    bool _initialized = false;
    QTimer* m_idleTimer;
};

} // namespace kest
} // namespace mvo

extern mvo::kest::KestApplication* kestApp;
