// The editor's application object: it ticks the editor's idle work every
// 5 ms and holds the work that must wait until the engine has started.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

namespace mvo {
namespace kest {

class KestApplication : public QApplication {
    Q_OBJECT

public:
    KestApplication(int& argc, char** argv);
    ~KestApplication() override;

    // Runs work once the engine start-up has finished: queued until
    // initializeComplete, at once afterwards.
    void runAfterInit(std::function<void()>&& action);
    bool isInitialized() const { return m_initialized; }

    // The application object of this program; null before it exists.
    static KestApplication* instance();

public slots:
    // The engine is up: runs the queued work in the order it was queued.
    void initializeComplete();
    // Tears the engine down after the event loop ended.
    void shutdown();

signals:
    void onIdle();

private:
    QTimer m_idleTimer;
    bool m_initialized = false;
    std::vector<std::function<void()>> m_afterInit;
};

} // namespace kest
} // namespace mvo
