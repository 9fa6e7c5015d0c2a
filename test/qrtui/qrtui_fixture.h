// The world the HTML/CSS interface is tested in: SDL's offscreen video driver
// with a hidden main window (so events count as the main window's), a clock
// that moves only when a test says so, the recording graphics back end under
// the bitmap manager, Unicode text mode, optionally the script system's Lua
// state, and the interface started on a 1024 x 768 screen. Documents, sheets
// and pictures are files a test writes into a game folder.
#pragma once

#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/RocketRenderingInterface.h"
#include "qrtui/rocket_ui.h"

#include "game_folder.h"
#include "gr_recorder.h"

#include <gtest/gtest.h>

#include <SDL_events.h>

#include <memory>
#include <string>
#include <vector>

namespace qrtui_testing {

// Starts and stops the engine pieces around the interface; the file layer
// (a game folder) must have started first.
class QrtuiEngine {
public:
    QrtuiEngine() = default;
    ~QrtuiEngine() { stop(); }
    QrtuiEngine(const QrtuiEngine&) = delete;
    QrtuiEngine& operator=(const QrtuiEngine&) = delete;

    void start(bool with_lua);
    void stop();

    kest::testing::GrRecorder& recorder() { return *m_recorder; }
    qrtui::RocketRenderingInterface& rendering();
    qrtui::Context& context();

    // Loads and shows a document of the default context; fails the test when
    // it does not load.
    qrtui::Document* show(const std::string& url);
    qrtui::Document* show_text(const std::string& text);
    // ... and what loading it logged.
    qrtui::Document* show_text(const std::string& text, std::string& log);

    // One frame of the default context: update, then render.
    void frame();

private:
    std::unique_ptr<kest::testing::GrRecorder> m_recorder;
    bool m_started = false;
    bool m_lua = false;
    bool m_old_unicode = false;
};

// The clock (and the library clock with it) moves on by ms.
void advance(int ms);

// A PNG of w x h pixels of one colour.
std::string png_picture(int w, int h, unsigned char r = 200, unsigned char g = 200, unsigned char b = 200);

// Events of the main window.
SDL_Event key_event(bool down, SDL_Keycode key);
SDL_Event button_event(bool down, int button, int x, int y);
SDL_Event motion_event(int x, int y);
SDL_Event wheel_event(int amount, bool flipped);

// Records the events that reach an element (in any phase).
class EventRecorder : public qrtui::core::EventListener {
public:
    struct Seen {
        std::string type;
        int phase;
        const litehtml::element* current;
        int key_identifier;
        int wheel_delta;
        int data;
    };

    void ProcessEvent(qrtui::Event& event) override;
    // Listens for the events on the element (bubble phase).
    void listen(qrtui::Document* document, litehtml::element* element, std::initializer_list<const char*> events);

    std::vector<Seen> seen;
};

// The standard world: a game folder whose files a test puts before start().
class QrtuiTest : public ::testing::Test {
protected:
    void TearDown() override { m_engine.stop(); }

    void put(const std::string& relative, const std::string& contents) { m_folder.put(relative, contents); }
    void start(bool with_lua = false)
    {
        ASSERT_EQ(m_folder.start(), 0);
        ASSERT_NO_FATAL_FAILURE(m_engine.start(with_lua));
    }

    kest::testing::GameFolder m_folder;
    QrtuiEngine m_engine;
};

// Number of times the part occurs in the text.
int count_of(const std::string& text, const std::string& part);

// The part count times over.
std::string repeated(const std::string& part, int count);

// A field of the process's status in KiB ("VmRSS:", "VmHWM:"); -1 when
// there is none.
long status_kb(const char* field);

// The growth of the process's memory that a document may take. The
// sanitizers' shadow memory, red zones and quarantine of freed blocks take
// more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long Memory_bound_kb = 1024 * 1024;
#else
constexpr long Memory_bound_kb = 256 * 1024;
#endif

} // namespace qrtui_testing
