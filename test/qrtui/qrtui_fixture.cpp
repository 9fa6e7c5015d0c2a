/*
 * Brings the engine up around the interface, drives its default context frame by frame, and builds
 * the events, pictures and texts that tests feed it. start() works from the bottom up (SDL and the
 * fake clock, recorder, bitmap manager, text mode, optional Lua, interface), and stop() takes the
 * interface down before the bitmap manager and recorder under it. The context and the render
 * interface are looked up in the running interface on each call, so they can be used only between
 * the two.
 */
#include "qrtui_fixture.h"

#include "qrtui/Event.h"

#include "bmpman/bmpman.h"
#include "scripting/scripting.h"
#include "utils/unicode.h"

#include "imagewriters.h"
#include "input_test_support.h"
#include "kest_testing.h"

#include <cstdlib>
#include <fstream>

namespace qrtui_testing {

void QrtuiEngine::start(bool with_lua)
{
    input_test::environment();
    input_test::use_fake_clock();
    m_recorder = std::make_unique<kest::testing::GrRecorder>(1024, 768);
    bm_graphics_interface gi;
    gi.record = &gr_screen;
    bm_set_graphics_interface(gi);
    bm_init();
    // The text mode is a global that outlives the engine, so the old value is kept for stop() to
    // put back.
    m_old_unicode = unicode_text_mode;
    unicode_text_mode = true;
    m_lua = with_lua;
    if (with_lua) {
        ASSERT_TRUE(The_script_state.create_lua_state());
    }
    // Set before the interface starts, so that stop() still undoes the steps above when
    // initialize() fails.
    m_started = true;
    ASSERT_TRUE(qrtui::initialize());
}

void QrtuiEngine::stop()
{
    // A test's TearDown stops the engine and the destructor stops it again; the second call must
    // do nothing.
    if (!m_started) {
        return;
    }
    qrtui::shutdown();
    if (m_lua) {
        The_script_state.clear();
    }
    if (bm_inited) {
        bm_close();
    }
    bm_set_graphics_interface(bm_graphics_interface());
    m_recorder.reset();
    unicode_text_mode = m_old_unicode;
    // SDL keeps the modifier state for the whole process, so a modifier left down would carry over
    // into the next test.
    SDL_SetModState(KMOD_NONE);
    m_started = false;
}

qrtui::RocketRenderingInterface& QrtuiEngine::rendering()
{
    return *dynamic_cast<qrtui::RocketRenderingInterface*>(qrtui::core::GetRenderInterface());
}

qrtui::Context& QrtuiEngine::context()
{
    return *qrtui::GetContext("default");
}

qrtui::Document* QrtuiEngine::show(const std::string& url)
{
    qrtui::Document* document = context().LoadDocument(url);
    // ASSERT needs a function returning void, so a failed load is reported here and null goes back
    // to the caller, which has to check it before use.
    EXPECT_NE(document, nullptr) << url;
    if (document != nullptr) {
        document->Show();
    }
    return document;
}

qrtui::Document* QrtuiEngine::show_text(const std::string& text)
{
    qrtui::Document* document = context().LoadDocumentFromMemory(text);
    EXPECT_NE(document, nullptr);
    if (document != nullptr) {
        document->Show();
    }
    return document;
}

qrtui::Document* QrtuiEngine::show_text(const std::string& text, std::string& log)
{
    // The capture must exist before the load starts, and its text is copied out while it still
    // lives.
    kest::testing::LogCapture capture;
    qrtui::Document* document = show_text(text);
    log = capture.text();
    return document;
}

void QrtuiEngine::frame()
{
    context().Update();
    context().Render();
}

void advance(int ms)
{
    input_test::advance_ms(static_cast<std::uint64_t>(ms));
}

std::string png_picture(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colour = imagewriters::PNG_RGBA;
    // Four samples a pixel: a 12 x 6 picture takes 288 bytes, which the loop fills in 72 steps
    // with full alpha.
    image.samples.resize(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < image.samples.size(); i += 4) {
        image.samples[i] = r;
        image.samples[i + 1] = g;
        image.samples[i + 2] = b;
        image.samples[i + 3] = 255;
    }
    return imagewriters::png_encode(image);
}

SDL_Event key_event(bool down, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = input_test::main_window_id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode comes from SDL's current keyboard layout, so it agrees with the key given.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event button_event(bool down, int button, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = input_test::main_window_id();
    event.button.button = static_cast<Uint8>(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event motion_event(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = input_test::main_window_id();
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event wheel_event(int amount, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = input_test::main_window_id();
    event.wheel.y = amount;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

void EventRecorder::ProcessEvent(qrtui::Event& event)
{
    // The defaults stand for a parameter the event lacks. A wheel_delta of 0 therefore does not
    // tell a missing value from a real 0, while -1 marks a missing key or data.
    seen.push_back({event.GetType(), static_cast<int>(event.GetPhase()), event.GetCurrentElement(),
        event.GetParameter("key_identifier", -1), event.GetParameter("wheel_delta", 0),
        event.GetParameter("data", -1)});
}

void EventRecorder::listen(qrtui::Document* document, litehtml::element* element,
    std::initializer_list<const char*> events)
{
    for (const char* name : events) {
        document->AddEventListener(element, name, this, false);
    }
}

int count_of(const std::string& text, const std::string& part)
{
    int count = 0;
    // Each search resumes behind the last match, so matches do not overlap: "aa" occurs once in
    // "aaa" and twice in "aaaa". The part must not be empty, as its length is what moves the
    // search on.
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) {
        ++count;
    }
    return count;
}

std::string repeated(const std::string& part, int count)
{
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        text += part;
    }
    return text;
}

long status_kb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Only the start of the line is compared, so the field needs its colon to be exact. atol()
        // then skips the blanks and stops at the unit: "VmRSS:   1234 kB" gives 1234. If the file
        // cannot be opened no line is read and the result is -1.
        if (line.compare(0, std::string(field).size(), field) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return -1;
}

} // namespace qrtui_testing
