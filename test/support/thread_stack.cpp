#include "thread_stack.h"

#include "small_stack.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <exception>
#include <string>

namespace kest
{
namespace testing
{

namespace {

// The address sanitizer gives every frame red zones of its own, so that the
// same calls take several times the stack of the program's builds: a thread
// of a sanitized test gets that much more, so that it holds what the
// program's thread of the size asked for holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t Sanitizer_stack_factor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t Sanitizer_stack_factor = 4;
#else
constexpr std::size_t Sanitizer_stack_factor = 1;
#endif
#else
constexpr std::size_t Sanitizer_stack_factor = 1;
#endif

struct thread_work {
    const std::function<void()>* work;
    std::string failure;
};

void* run_work(void* arg)
{
    auto* job = static_cast<thread_work*>(arg);
    try {
        (*job->work)();
    } catch (const std::exception& e) {
        job->failure = std::string("exception: ") + e.what();
    } catch (...) {
        job->failure = "an exception that is not a std::exception";
    }
    return nullptr;
}

} // namespace

std::size_t smallest_thread_stack()
{
    std::size_t smallest = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &smallest);
        pthread_attr_destroy(&attributes);
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const auto main_stack = static_cast<std::size_t>(limit.rlim_cur);
        smallest = smallest == 0 ? main_stack : std::min(smallest, main_stack);
    }
    return smallest == 0 ? Smallest_thread_stack : std::min(smallest, Smallest_thread_stack);
}

void run_on_thread_stack(std::size_t stack_bytes, const std::function<void()>& work)
{
    thread_work job{&work, {}};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_bytes * Sanitizer_stack_factor), 0) << stack_bytes;
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, run_work, &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_EQ(job.failure, "");
}

} // namespace testing
} // namespace kest
