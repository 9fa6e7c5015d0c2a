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
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_bytes), 0) << stack_bytes;
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, run_work, &job);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    EXPECT_EQ(job.failure, "");
}

} // namespace testing
} // namespace kest
