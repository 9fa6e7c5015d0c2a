#include "KestApplication.h"

#include "mission/management.h"

namespace mvo {
namespace kest {

namespace {
// Milliseconds between two idle ticks.
constexpr int IDLE_INTERVAL_MS = 5;
} // namespace

KestApplication::KestApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    connect(&m_idleTimer, &QTimer::timeout, this, &KestApplication::onIdle);
    m_idleTimer.start(IDLE_INTERVAL_MS);
}

KestApplication::~KestApplication() = default;

KestApplication* KestApplication::instance()
{
    return qobject_cast<KestApplication*>(QCoreApplication::instance());
}

void KestApplication::runAfterInit(std::function<void()>&& action)
{
    if (m_initialized) {
        action();
        return;
    }
    m_afterInit.push_back(std::move(action));
}

void KestApplication::initializeComplete()
{
    m_initialized = true;
    // Work queued by the queued work runs after it, in turn.
    for (std::size_t i = 0; i < m_afterInit.size(); ++i) {
        auto action = std::move(m_afterInit[i]);
        action();
    }
    m_afterInit.clear();
}

void KestApplication::shutdown()
{
    mvo::kest::shutdown();
}

} // namespace kest
} // namespace mvo
