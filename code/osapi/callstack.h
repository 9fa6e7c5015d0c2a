// Call stacks of the reporting thread as text, for the error and assertion
// boxes, the breakpoint trap and the crash handler. One line per frame:
// module file name, "! ", symbol text.
#pragma once

#include "globalincs/pstypes.h"

#include <string>
#include <utility>
#include <vector>

// What the stack walker reports to. Frames arrive innermost first.
class QRT_IDumpHandler {
public:
    virtual ~QRT_IDumpHandler() = default;

    // True to have module and symbol names resolved for every frame.
    virtual bool wants_symbols() = 0;
    virtual void begin_dump() = 0;
    // Module and symbol are null when the handler does not want symbols.
    virtual void add_frame(void* address, const char* module, const char* symbol) = 0;
    virtual void dump_failed(int error_code) = 0;
    virtual void end_dump() = 0;
};

// Collects the frames as (module file name, symbol text) pairs.
class QRT_DebugCallStack : public QRT_IDumpHandler {
public:
    bool wants_symbols() override { return true; }
    void begin_dump() override {}
    // Keeps of the module only the part after its last backslash, slash or colon.
    void add_frame(void* address, const char* module, const char* symbol) override;
    void dump_failed(int error_code) override {}
    void end_dump() override {}

    const std::vector<std::pair<std::string, std::string>>& frames() const { return m_frames; }
    // The frames as "module! symbol\n" lines, in order.
    std::string text() const;

private:
    std::vector<std::pair<std::string, std::string>> m_frames;
};

// Deepest stack that is walked.
constexpr int CALL_STACK_MAX_FRAMES = 100;

// Symbol set-up and release; a walk is only made between the two. Set-up,
// release and walks are serialised by one lock, so any thread may dump.
void init_call_stack_symbols();
void release_call_stack_symbols();

// The calling thread's call stack, one line per frame; empty when nothing could
// be collected (and "Symbols not initialised" is logged before set-up).
QRT_string dump_call_stack();
