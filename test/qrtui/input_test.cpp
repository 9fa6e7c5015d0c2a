// SDL events through the interface's handlers: which are handled, what
// reaches the document, the developer key chords and reloading.
#include "qrtui_fixture.h"

#include "input_test_support.h"
#include "kest_testing.h"

#include <functional>

namespace {

using namespace qrtui_testing;

// With the body margin at 0 the box covers x 0 to 199 and y 0 to 99. The tests rely on that: (10,
// 10) lies over the box and (500, 500) lies past it.
const char* const Screen = "<html><body style='margin:0'>"
                           "<div id='box' style='width:200px;height:100px'>box</div></body></html>";

// One row of the event table. The event is a function, so it is built inside the running test,
// after start(), and not while the table of parameters is being set up.
struct InputCase {
    const char* name;
    int mods;
    std::function<SDL_Event()> event;
    bool handled;
    const char* dispatched; // the event type that reached the document, or "" for none
    int value;              // its key identifier or wheel delta
    const char* logged;     // part of the log, or null
    bool reloads;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages;
// without it a failing row would be shown as raw bytes.
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class RocketInput : public QrtuiTest, public ::testing::WithParamInterface<InputCase> {};

// Each row runs against a fresh engine: the screen is shown and laid out, the pointer is put on
// the box, one event goes through its handler under the row's modifiers, and then the return
// value, the log and the recorded events are compared with the row.
TEST_P(RocketInput, EventTable)
{
    const InputCase& c = GetParam();
    put("data/interface/markup/screen.rml", Screen);
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::Context& context = m_engine.context();
    qrtui::Document* document = m_engine.show("data/interface/markup/screen.rml");
    ASSERT_NE(document, nullptr);
    qrtui::enableInput(&context);
    m_engine.frame();

    // The pointer over the box, so that the wheel has an element to go to.
    ASSERT_TRUE(qrtui::onMouseMotion(motion_event(10, 10)));
    ASSERT_NE(context.GetHoverElement(), nullptr);

    // The marker lives on this document object. A reload puts a new document in its place, which
    // has no such value, so a missing marker afterwards means that the context was reloaded.
    document->SetValue("marker", std::make_unique<qrtui::core::ValueReference>());
    EventRecorder recorder;
    litehtml::element* root = document->GetRootElement().get();
    // Listening at the root also catches events aimed at the box below it, such as the wheel
    // event.
    recorder.listen(document, root, {"keydown", "keyup", "mousescroll", "mousedown", "mouseup"});

    // SDL keeps one modifier state for the whole process. It is set before the event is built and
    // handled, and cleared afterwards so that the next row does not start with these keys held.
    SDL_SetModState(static_cast<SDL_Keymod>(c.mods));
    bool handled = false;
    std::string log;
    {
        kest::testing::LogCapture capture;
        const SDL_Event event = c.event();
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handled = qrtui::onKey(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handled = qrtui::onMouseButton(event);
            break;
        case SDL_MOUSEWHEEL:
            handled = qrtui::onMouseWheel(event);
            break;
        default:
            FAIL() << "no handler for the event";
        }
        log = capture.text();
    }
    SDL_SetModState(KMOD_NONE);

    EXPECT_EQ(handled, c.handled);
    // The document is fetched from the context again, since after a reload the earlier pointer may
    // no longer lead to a live document.
    const bool reloaded = context.GetDocument(0)->GetValue("marker") == nullptr;
    EXPECT_EQ(reloaded, c.reloads);
    // The recorder listens on the root of the first document, so what it saw is compared only
    // while that document is still the one shown. For a reloading row the empty dispatched type is
    // therefore not checked.
    if (!reloaded) {
        std::vector<std::string> types;
        for (const auto& seen : recorder.seen) {
            types.push_back(seen.type);
        }
        if (c.dispatched[0] == '\0') {
            EXPECT_TRUE(types.empty()) << types.front();
        } else {
            // Exactly one event is expected: a key press that also produced a second listened-for
            // type would fail here.
            ASSERT_EQ(types.size(), 1u);
            EXPECT_EQ(types[0], c.dispatched);
            const auto& seen = recorder.seen[0];
            // Wheel rows compare the delta and all other rows the key identifier. A mouse press
            // carries no key, and its rows expect -1 there.
            EXPECT_EQ(seen.type == "mousescroll" ? seen.wheel_delta : seen.key_identifier, c.value);
        }
    }
    if (c.logged != nullptr) {
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    qrtui::disableInput();
}

// Key identifiers of letters run in sequence: a is 12, so r, seventeen letters on, is 29. A key
// without a translation still reaches the document, as 0. The reload chord acts on release, while
// its press is dispatched like any other key. The right edge is inclusive: x = 1024 is accepted
// and 1025 is refused. A wheel step of 1 arrives as -1, and as 1 when SDL reports the wheel as
// flipped.
INSTANTIATE_TEST_SUITE_P(Events, RocketInput,
    ::testing::Values(
        InputCase{"CtrlShiftRDownIsAKey", KMOD_CTRL | KMOD_SHIFT, [] { return key_event(true, SDLK_r); }, true,
            "keydown", 29, nullptr, false},
        InputCase{"CtrlShiftRUpReloads", KMOD_CTRL | KMOD_SHIFT, [] { return key_event(false, SDLK_r); }, true, "",
            0, nullptr, true},
        InputCase{"CtrlShiftDUpHasNoDebugger", KMOD_CTRL | KMOD_SHIFT, [] { return key_event(false, SDLK_d); },
            true, "", 0, "Failed to initialize debugger!", false},
        InputCase{"ShiftEscapeIsLeftAlone", KMOD_SHIFT, [] { return key_event(true, SDLK_ESCAPE); }, false, "", 0,
            nullptr, false},
        InputCase{"EscapeIsKey81", KMOD_NONE, [] { return key_event(true, SDLK_ESCAPE); }, true, "keydown", 81,
            nullptr, false},
        InputCase{"KeyUpOfALetter", KMOD_NONE, [] { return key_event(false, SDLK_a); }, true, "keyup", 12, nullptr,
            false},
        InputCase{"UntranslatedKeyIsZero", KMOD_NONE, [] { return key_event(true, SDLK_PAGEUP); }, true, "keydown",
            0, nullptr, false},
        InputCase{"ShiftItselfIsLeftAlone", KMOD_SHIFT, [] { return key_event(true, SDLK_LSHIFT); }, false, "", 0,
            nullptr, false},
        // A press goes to the element the last motion found.
        InputCase{"PressAtTheRightEdge", KMOD_NONE, [] { return button_event(true, SDL_BUTTON_LEFT, 1024, 5); },
            true, "mousedown", -1, nullptr, false},
        InputCase{"PressPastTheRightEdge", KMOD_NONE, [] { return button_event(true, SDL_BUTTON_LEFT, 1025, 5); },
            false, "", 0, nullptr, false},
        InputCase{"PressOverTheBox", KMOD_NONE, [] { return button_event(true, SDL_BUTTON_LEFT, 10, 10); }, true,
            "mousedown", -1, nullptr, false},
        InputCase{"Button6IsUnknown", KMOD_NONE, [] { return button_event(true, 6, 10, 10); }, false, "", 0,
            "Unknown SDL button value 6 in libRocket mouse handler!", false},
        InputCase{"WheelFlipped", KMOD_NONE, [] { return wheel_event(1, true); }, true, "mousescroll", 1, nullptr,
            false},
        InputCase{"WheelNormal", KMOD_NONE, [] { return wheel_event(1, false); }, true, "mousescroll", -1, nullptr,
            false},
        InputCase{"KeyOfAnotherWindow", KMOD_NONE,
            [] {
                SDL_Event event = key_event(true, SDLK_a);
                // The event is otherwise an ordinary press of a letter, so the window id alone
                // makes the handler refuse it.
                event.key.windowID += 1000;
                return event;
            },
            false, "", 0, nullptr, false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

class RocketInputContext : public QrtuiTest {};

// A document is on show here, so the refusals come from the missing input context and not from
// having nothing to receive the events.
TEST_F(RocketInputContext, NothingIsHandledWithoutAnInputContext)
{
    ASSERT_NO_FATAL_FAILURE(start());
    m_engine.show_text(Screen);
    EXPECT_FALSE(qrtui::onKey(key_event(true, SDLK_a)));
    EXPECT_FALSE(qrtui::onMouseMotion(motion_event(10, 10)));
    EXPECT_FALSE(qrtui::onMouseWheel(wheel_event(1, false)));
}

// Enabling the same context twice must not add a second reference, and disabling twice must not
// give back one that was never taken. From a count of n the steps read n + 1 after both calls,
// then n, then n again.
TEST_F(RocketInputContext, TheInputContextHoldsOneReference)
{
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::Context& context = m_engine.context();
    const int references = context.GetReferenceCount();
    qrtui::enableInput(&context);
    qrtui::enableInput(&context);
    EXPECT_EQ(context.GetReferenceCount(), references + 1);
    EXPECT_EQ(qrtui::inputContext(), &context);
    qrtui::disableInput();
    EXPECT_EQ(context.GetReferenceCount(), references);
    EXPECT_EQ(qrtui::inputContext(), nullptr);
    qrtui::disableInput();
    EXPECT_EQ(context.GetReferenceCount(), references);
}

// U+1F600 lies above the 16-bit range: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give
// 0xD83D and whose lower ten bits 0x200 give 0xDE00. With one unit each for the first two
// characters, seven bytes of UTF-8 become four events.
TEST_F(RocketInputContext, TextInputGoesOutOneUnitAtATime)
{
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::Document* document = m_engine.show_text(Screen);
    qrtui::enableInput(&m_engine.context());
    EventRecorder recorder;
    recorder.listen(document, document->GetRootElement().get(), {"textinput"});

    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = input_test::main_window_id();
    // "a", then U+00E9 and U+1F600 (a surrogate pair in UTF-16).
    std::snprintf(event.text.text, sizeof(event.text.text), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(qrtui::onTextInput(event));
    ASSERT_EQ(recorder.seen.size(), 4u);
    EXPECT_EQ(recorder.seen[0].data, 'a');
    EXPECT_EQ(recorder.seen[1].data, 0xE9);
    EXPECT_EQ(recorder.seen[2].data, 0xD83D);
    EXPECT_EQ(recorder.seen[3].data, 0xDE00);
    qrtui::disableInput();
}

TEST_F(RocketInputContext, MouseClicksAndHoverReachTheElements)
{
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::Document* document = m_engine.show_text(Screen);
    qrtui::Context& context = m_engine.context();
    qrtui::enableInput(&context);
    // The frame lays the document out; the motion below needs the box to have a place before it
    // can find it.
    m_engine.frame();
    litehtml::element* box = document->GetElementById("box").get();
    EventRecorder recorder;
    recorder.listen(document, box, {"mouseover", "mouseout", "mousedown", "mouseup", "click", "dblclick"});

    EXPECT_TRUE(qrtui::onMouseMotion(motion_event(10, 10)));
    EXPECT_EQ(context.GetHoverElement(), box);
    qrtui::onMouseButton(button_event(true, SDL_BUTTON_LEFT, 10, 10));
    qrtui::onMouseButton(button_event(false, SDL_BUTTON_LEFT, 10, 10));
    // The test clock moves on by 100 between the two clicks, which is near enough for the second
    // to count as a double click.
    advance(100);
    qrtui::onMouseButton(button_event(true, SDL_BUTTON_LEFT, 10, 10));
    qrtui::onMouseButton(button_event(false, SDL_BUTTON_LEFT, 10, 10));
    qrtui::onMouseMotion(motion_event(500, 500));
    EXPECT_EQ(context.GetHoverElement(), nullptr);

    std::vector<std::string> types;
    for (const auto& seen : recorder.seen) {
        types.push_back(seen.type);
    }
    // The second click is reported as an ordinary click first and as a double click after it.
    // Leaving the box adds the closing mouseout.
    const std::vector<std::string> expected = {"mouseover", "mousedown", "mouseup", "click", "mousedown", "mouseup",
        "click", "dblclick", "mouseout"};
    EXPECT_EQ(types, expected);
    // The click focused the document.
    EXPECT_EQ(context.GetFocusElement(), document->GetRootElement().get());
    qrtui::disableInput();
}

// A document made from text has no file to be read from again, so a reload must keep the very same
// object. The one from a file is replaced, and its replacement takes the same index and stays
// hidden.
TEST_F(RocketInputContext, ADocumentWithoutASourceUrlSurvivesAReload)
{
    put("data/interface/markup/screen.rml", Screen);
    ASSERT_NO_FATAL_FAILURE(start());
    qrtui::Context& context = m_engine.context();
    qrtui::Document* from_memory = m_engine.show_text("<html><body><p id='m'>memory</p></body></html>");
    qrtui::Document* from_file = m_engine.show("data/interface/markup/screen.rml");
    from_file->Hide();
    ASSERT_EQ(context.GetNumDocuments(), 2);

    qrtui::reloadAllContexts();
    ASSERT_EQ(context.GetNumDocuments(), 2);
    EXPECT_EQ(context.GetDocument(0), from_memory);
    EXPECT_NE(from_memory->GetElementById("m"), nullptr);
    // The pointer from before the reload belongs to the replaced document, so the new one is
    // looked up by index.
    qrtui::Document* reloaded = context.GetDocument(1);
    EXPECT_EQ(reloaded->GetSourceURL(), "data/interface/markup/screen.rml");
    EXPECT_FALSE(reloaded->IsVisible());
}

} // namespace
