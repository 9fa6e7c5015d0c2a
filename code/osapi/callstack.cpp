/*
 * Collects the calling thread's stack with glibc's backtrace and turns it into text.
 * dump_call_stack takes the lock, lets callstack_walk feed each frame to a handler, and joins what
 * the handler kept once the lock is free again. Nothing is walked until init_call_stack_symbols
 * has succeeded, nor after release_call_stack_symbols.
 */
#include "osapi/callstack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Guards the flag below and is held for a whole walk. It is not recursive, so a handler must not
// dump or set up symbols from its callbacks.
std::mutex Callstack_lock;
bool Callstack_symbols_initialised = false;

// Longer symbol texts, such as those of deeply nested templates, are cut to this many characters.
constexpr std::size_t Callstack_max_symbol_length = 999;

// One backtrace_symbols line ("module(symbol+0x1f) [0x...]", with either part
// possibly missing) split into the module and the symbol text of the frame.
void callstack_resolve(const char* line, std::string& module, std::string& symbol)
{
    // Traced for "game(_Z3foov+0x1f) [0x4011]": the module is "game", the text in parentheses
    // splits at the plus into "_Z3foov" and 0x1f, and the symbol becomes "foo() + 31 bytes".
    std::string text = line != nullptr ? line : "";
    std::size_t open = text.find('(');
    std::size_t close = open == std::string::npos ? std::string::npos : text.find(')', open);

    // Without a parenthesis the module ends before the address; without an address either, the
    // whole line is taken.
    std::size_t module_end = open != std::string::npos ? open : text.find(" [");
    module = text.substr(0, module_end);
    if (module.empty()) {
        module = "<no module>";
    }

    symbol = "<no symbol>";
    if (open == std::string::npos || close == std::string::npos) {
        return;
    }
    std::string inside = text.substr(open + 1, close - open - 1);
    std::size_t plus = inside.rfind('+');
    std::string name = inside.substr(0, plus);
    // A frame with only an offset, "module(+0x1f)", keeps the placeholder symbol.
    if (name.empty()) {
        return;
    }
    long long displacement = 0;
    if (plus != std::string::npos) {
        displacement = std::strtoll(inside.c_str() + plus + 1, nullptr, 16);
    }

    int status = -1;
    // Plain C names such as main are not mangled: the call fails and the name stays as it is. The
    // buffer comes from malloc, hence the free below, which also accepts null.
    char* demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
        name = demangled;
    }
    std::free(demangled);

    if (displacement != 0) {
        name += " + " + std::to_string(displacement) + " bytes";
    }
    if (name.size() > Callstack_max_symbol_length) {
        name.resize(Callstack_max_symbol_length);
    }
    symbol = name;
}

// Walks the calling thread's stack; the caller holds Callstack_lock.
void callstack_walk(QRT_IDumpHandler& handler)
{
    handler.begin_dump();

    void* raw[CALL_STACK_MAX_FRAMES];
    int count = backtrace(raw, CALL_STACK_MAX_FRAMES);
    void* frames[CALL_STACK_MAX_FRAMES];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (raw[i] != nullptr) {
            frames[kept++] = raw[i];
        }
    }

    if (!handler.wants_symbols()) {
        for (int i = 0; i < kept; ++i) {
            handler.add_frame(frames[i], nullptr, nullptr);
        }
    } else {
        // The array and its strings are one allocation, released by a single free. If it is null,
        // the frames are still reported, with placeholder names.
        char** lines = backtrace_symbols(frames, kept);
        std::string module;
        std::string symbol;
        for (int i = 0; i < kept; ++i) {
            callstack_resolve(lines != nullptr ? lines[i] : nullptr, module, symbol);
            handler.add_frame(frames[i], module.c_str(), symbol.c_str());
        }
        std::free(lines);
    }

    handler.end_dump();
}

} // namespace

void QRT_DebugCallStack::add_frame(void* address, const char* module, const char* symbol)
{
    const char* name = module != nullptr ? module : "";
    // Each separator moves the start past itself, so "/usr/lib/libc.so.6" ends as "libc.so.6".
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    m_frames.emplace_back(name, symbol != nullptr ? symbol : "");
}

std::string QRT_DebugCallStack::text() const
{
    std::string result;
    for (const auto& frame : m_frames) {
        result += frame.first;
        result += "! ";
        result += frame.second;
        result += "\n";
    }
    return result;
}

void init_call_stack_symbols()
{
    int error = 0;
    bool ready = false;
    {
        std::lock_guard<std::mutex> guard(Callstack_lock);
        // The first walk loads the unwinder; doing it here keeps that out of the
        // reports, which may run when memory is short.
        void* probe[1];
        if (backtrace(probe, 1) > 0) {
            Callstack_symbols_initialised = true;
            ready = true;
        } else {
            error = errno;
        }
    }
    // Logged outside the lock: a log line may itself raise a report that dumps.
    if (!ready) {
        log_printf("Could not initialise symbols - callstacks will fail: %x\n", static_cast<unsigned>(error));
    }
}

void release_call_stack_symbols()
{
    std::lock_guard<std::mutex> guard(Callstack_lock);
    Callstack_symbols_initialised = false;
}

QRT_string dump_call_stack()
{
    QRT_DebugCallStack handler;
    bool walked = false;
    {
        std::lock_guard<std::mutex> guard(Callstack_lock);
        if (Callstack_symbols_initialised) {
            callstack_walk(handler);
            walked = true;
        }
    }
    // Logged after the lock is released, because a log line may itself lead to another dump.
    if (!walked) {
        log_printf("Symbols not initialised\n");
    }
    return handler.text();
}
