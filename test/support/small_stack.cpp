#include "small_stack.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define KEST_STACK_SWITCH_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEST_STACK_SWITCH_ANNOTATED 1
#endif
#endif
#ifdef KEST_STACK_SWITCH_ANNOTATED
#include <sanitizer/common_interface_defs.h>
#endif

namespace kest {
namespace testing {

namespace {

struct stack_run {
    const std::function<void()>* work = nullptr;
    std::exception_ptr failure;
    ucontext_t caller = {};
    ucontext_t callee = {};
    // The thread's own stack, for the address sanitizer's switch back.
    const void* caller_bottom = nullptr;
    std::size_t caller_size = 0;
};

// The run in progress on this thread; makecontext passes no pointer.
thread_local stack_run* Current_run = nullptr;

void run_entry()
{
    stack_run* run = Current_run;
#ifdef KEST_STACK_SWITCH_ANNOTATED
    __sanitizer_finish_switch_fiber(nullptr, &run->caller_bottom, &run->caller_size);
#endif
    try {
        (*run->work)();
    } catch (...) {
        run->failure = std::current_exception();
    }
#ifdef KEST_STACK_SWITCH_ANNOTATED
    // This stack is left for good.
    __sanitizer_start_switch_fiber(nullptr, run->caller_bottom, run->caller_size);
#endif
    // Returning resumes the caller (uc_link).
}

} // namespace

void run_on_stack(std::size_t bytes, const std::function<void()>& work)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = (bytes + page - 1) / page * page;
    void* block = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    // The stack grows down, towards the guard page at the block's start.
    ASSERT_EQ(mprotect(block, page, PROT_NONE), 0);

    stack_run run;
    run.work = &work;
    ASSERT_EQ(getcontext(&run.callee), 0);
    run.callee.uc_stack.ss_sp = static_cast<char*>(block) + page;
    run.callee.uc_stack.ss_size = size;
    run.callee.uc_link = &run.caller;
    makecontext(&run.callee, run_entry, 0);

    Current_run = &run;
#ifdef KEST_STACK_SWITCH_ANNOTATED
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, run.callee.uc_stack.ss_sp, size);
#endif
    const int switched = swapcontext(&run.caller, &run.callee);
#ifdef KEST_STACK_SWITCH_ANNOTATED
    __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
    Current_run = nullptr;
    munmap(block, size + page);
    ASSERT_EQ(switched, 0);
    if (run.failure) {
        std::rethrow_exception(run.failure);
    }
}

} // namespace testing
} // namespace kest
