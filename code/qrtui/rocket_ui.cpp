/*
 * Starts and stops the interface for the engine and carries SDL input to one chosen context.
 * initialize installs the four service objects, makes the default context and registers the
 * listeners; shutdown takes this down again in a fixed order. In between, enableInput picks the
 * context that takes input, and the listeners first ask accepts whether there is one and whether
 * the event is for the main window. Keys and text go to the focused element, buttons and movement
 * are tested against the context's bounds, and the wheel goes to the hovered element. The State
 * object is shared by all of these.
 */
#include "qrtui/rocket_ui.h"

#include "qrtui/Context.h"
#include "qrtui/Document.h"
#include "qrtui/Event.h"
#include "qrtui/RocketFileInterface.h"
#include "qrtui/RocketLuaSystemInterface.h"
#include "qrtui/RocketRenderingInterface.h"
#include "qrtui/RocketSystemInterface.h"
#include "qrtui/SoundPlugin.h"
#include "qrtui/TextureDatabase.h"

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "osapi/osapi.h"
#include "scripting/scripting.h"

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <utf8.h>

#include <cstring>
#include <iterator>

#include <memory>
#include <vector>

namespace qrtui {

namespace {

struct ModuleState {
    bool initialized = false;
    bool lua_callback_registered = false;
    Context* input_context = nullptr; // one reference held
    core::Vector2f input_offset;
    bool debugger_initialized = false;
    std::vector<int> listener_ids;
    // The services are owned here while core gets plain pointers to them, so core's pointers must
    // be cleared before these are reset.
    std::unique_ptr<RocketSystemInterface> system_interface;
    std::unique_ptr<RocketFileInterface> file_interface;
    std::unique_ptr<RocketLuaSystemInterface> lua_interface;
    std::unique_ptr<RocketRenderingInterface> render_interface;
};

// Never destroyed: what it holds goes in shutdown, while the engine stands,
// and not in the exit handlers after graphics and Lua went.
ModuleState& State = *new ModuleState;

constexpr int Event_listener_priority = -5;

// The scripts' references into the Lua state go before it closes.
void release_lua_values(lua_State*)
{
    for (int i = 0; i < GetNumContexts(); ++i) {
        Context* context = GetContext(i);
        for (int d = 0; d < context->GetNumDocuments(); ++d) {
            context->GetDocument(d)->ReleaseLuaValues();
        }
    }
}

bool accepts(const SDL_Event& event)
{
    // key_target and the mouse listeners use State.input_context relying on this test, so a new
    // listener has to begin with it too.
    return event_for_main_window(event) && State.input_context != nullptr;
}

EventParameters key_parameters(int key_identifier, int modifiers)
{
    EventParameters parameters;
    parameters["key_identifier"] = key_identifier;
    AddModifierParameters(parameters, modifiers);
    return parameters;
}

litehtml::element* key_target()
{
    litehtml::element* focus = State.input_context->GetFocusElement();
    // With nothing focused, a key goes to the context's root element, so handlers there can still
    // see it.
    return focus != nullptr ? focus : State.input_context->GetRootElement();
}

// Ctrl+Shift+D: the library has no debugger, so its start-up always fails.
bool toggle_debugger()
{
    if (!State.debugger_initialized) {
        report_warning(LOCATION, "Failed to initialize debugger!");
        return true;
    }
    return true;
}

} // namespace

bool initialize()
{
    if (State.initialized) {
        return true;
    }
    // A failed start leaves the initialized flag false, so a later call tries again once graphics
    // are up; the message is logged only the first time.
    if (!gr_inited || !gr_screen.op_create_buffer) {
        static bool told = false;
        if (!told) {
            log_printf("libRocket message: the interface needs graphics to start\n");
            told = true;
        }
        return false;
    }
    State.system_interface = std::make_unique<RocketSystemInterface>();
    State.file_interface = std::make_unique<RocketFileInterface>();
    State.lua_interface = std::make_unique<RocketLuaSystemInterface>();
    State.render_interface = std::make_unique<RocketRenderingInterface>();
    core::SetSystemInterface(State.system_interface.get());
    core::SetFileInterface(State.file_interface.get());
    core::SetLuaSystemInterface(State.lua_interface.get());
    core::SetRenderInterface(State.render_interface.get());

    core::RegisterPlugin(new SoundPlugin());
    // Set first: the context list's look-ups start the interface.
    State.initialized = true;
    CreateContext("default", {gr_screen.width, gr_screen.height});

    // Ahead of the engine's own keyboard and mouse listeners: while a
    // context takes input, the events it handles go no further.
    const std::pair<uint32_t, os_event_handler> listeners[] = {{SDL_KEYDOWN, &onKey}, {SDL_KEYUP, &onKey},
        {SDL_TEXTINPUT, &onTextInput}, {SDL_MOUSEBUTTONDOWN, &onMouseButton}, {SDL_MOUSEBUTTONUP, &onMouseButton},
        {SDL_MOUSEMOTION, &onMouseMotion}, {SDL_MOUSEWHEEL, &onMouseWheel}};
    // Press and release share a handler, which tells them apart by event.type. The seven ids are
    // kept because shutdown needs them to remove the listeners.
    for (const auto& listener : listeners) {
        State.listener_ids.push_back(add_event_listener(listener.first, Event_listener_priority, listener.second));
    }

    // shutdown leaves this flag set, so stopping and starting again does not register the callback
    // twice.
    if (!State.lua_callback_registered) {
        The_script_state.on_state_destroy(&release_lua_values);
        State.lua_callback_registered = true;
    }
    return true;
}

bool isInitialized()
{
    return State.initialized;
}

void shutdown()
{
    if (!State.initialized) {
        return;
    }
    // The listeners go first, so that no SDL event reaches a context that is being torn down.
    for (int id : State.listener_ids) {
        remove_event_listener(id);
    }
    State.listener_ids.clear();
    // Gives back the input reference before the contexts are released; otherwise this module would
    // still hold one of them afterwards.
    disableInput();
    ReleaseContexts();
    core::ShutdownPlugins();
    ReleaseTextures();
    ClearStyleSheetCache();
    // Contexts, plugins and textures are released above while the services are still installed.
    // Core's pointers are cleared before the objects behind them are destroyed, so none is left
    // dangling.
    core::SetRenderInterface(nullptr);
    core::SetLuaSystemInterface(nullptr);
    core::SetFileInterface(nullptr);
    core::SetSystemInterface(nullptr);
    State.render_interface.reset();
    State.lua_interface.reset();
    State.file_interface.reset();
    State.system_interface.reset();
    State.input_offset = core::Vector2f();
    State.debugger_initialized = false;
    // Cleared last: context look-ups start the interface, and while the flag stands initialize
    // returns at once, so a look-up during the teardown cannot start it anew.
    State.initialized = false;
}

void enableInput(Context* main_ctx)
{
    Assertion(main_ctx != nullptr, "Invalid context pointer detected!");
    if (main_ctx == nullptr) {
        return;
    }
    // The new reference is taken before the old one is dropped. When the same context is enabled
    // again and this is its only reference, the count goes 1, 2, 1 and never touches 0.
    main_ctx->AddReference();
    if (State.input_context != nullptr) {
        State.input_context->RemoveReference();
    }
    State.input_context = main_ctx;
}

void disableInput()
{
    if (State.input_context != nullptr) {
        State.input_context->RemoveReference();
        State.input_context = nullptr;
    }
}

Context* inputContext()
{
    // No reference is added for the caller; one who keeps the pointer beyond the next enableInput
    // or disableInput needs its own.
    return State.input_context;
}

void setOffset(float x, float y)
{
    // Tries to start the interface if that has not happened yet. When it fails there is no render
    // interface, and the offset is dropped, not kept for later.
    initialize();
    if (State.render_interface) {
        State.render_interface->setRenderOffset(x, y);
    }
}

void reloadContext(Context* context)
{
    if (context == nullptr) {
        return;
    }
    struct Record {
        Document* document;
        std::string url;
        bool visible;
        bool focus;
    };
    // Collected before anything is reloaded, because unloading and loading change the list that
    // GetDocument(i) indexes. The URL is a copy, since its document is unloaded before the URL is
    // used.
    std::vector<Record> records;
    for (int i = 0; i < context->GetNumDocuments(); ++i) {
        Document* document = context->GetDocument(i);
        // A document without a source URL cannot be loaded again, so it is left out and stays
        // open.
        if (!document->GetSourceURL().empty()) {
            records.push_back({document, document->GetSourceURL(), document->IsVisible(), true});
        }
    }
    // Both are emptied before the first load, so that the reloaded documents do not get the old
    // style sheets and textures back.
    ClearStyleSheetCache();
    ReleaseTextures();
    for (const Record& record : records) {
        context->UnloadDocument(record.document);
        Document* loaded = context->LoadDocument(record.url);
        // When a load fails, the old document is already gone and the loop goes on with the next.
        // A document that was hidden is loaded but not shown.
        if (loaded != nullptr && record.visible) {
            loaded->Show(record.focus);
        }
    }
}

void reloadAllContexts()
{
    for (int i = 0; i < GetNumContexts(); ++i) {
        reloadContext(GetContext(i));
    }
}

bool toContextPoint(core::Vector2f& point)
{
    Assertion(State.input_context != nullptr, "toContextPoint needs an input context");
    // The point is shifted in place, also when the answer turns out false, so the caller no longer
    // has the window position in it.
    point.x -= State.input_offset.x;
    point.y -= State.input_offset.y;
    if (State.input_context == nullptr) {
        return false;
    }
    const core::Vector2i& size = State.input_context->GetDimensions();
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= static_cast<float>(size.x) &&
           point.y <= static_cast<float>(size.y);
}

int modifierFlags()
{
    const SDL_Keymod mods = SDL_GetModState();
    // One bit per modifier, so they add up: Ctrl and Shift with Num Lock on give 1 + 2 + 32 = 35.
    // The combined KMOD masks match the left and the right key alike.
    int flags = 0;
    if ((mods & KMOD_CTRL) != 0) {
        flags |= 1;
    }
    if ((mods & KMOD_SHIFT) != 0) {
        flags |= 2;
    }
    if ((mods & KMOD_ALT) != 0) {
        flags |= 4;
    }
    if ((mods & KMOD_GUI) != 0) {
        flags |= 8;
    }
    if ((mods & KMOD_CAPS) != 0) {
        flags |= 16;
    }
    if ((mods & KMOD_NUM) != 0) {
        flags |= 32;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Read by scancode from SDL's key array, whose entry is non-zero while the key is down; the
    // index is checked against the array's length first.
    if (keys != nullptr && SDL_SCANCODE_SCROLLLOCK < count && keys[SDL_SCANCODE_SCROLLLOCK] != 0) {
        flags |= 64;
    }
    return flags;
}

int translateKey(int sdl_key)
{
    // SDL's codes for digits and letters are their character codes, lower case even with Shift
    // held, so a range maps by distance: '9' gives 2 + 9 = 11 and 'c' gives 12 + 2 = 14.
    if (sdl_key >= '0' && sdl_key <= '9') {
        return 2 + (sdl_key - '0');
    }
    if (sdl_key >= 'a' && sdl_key <= 'z') {
        return 12 + (sdl_key - 'a');
    }
    if (sdl_key >= SDLK_F1 && sdl_key <= SDLK_F12) {
        return 107 + (sdl_key - SDLK_F1);
    }
    // SDL's code for F13 does not follow that of F12, so a second range is needed although the
    // results run on: F12 gives 118, F13 gives 119.
    if (sdl_key >= SDLK_F13 && sdl_key <= SDLK_F15) {
        return 119 + (sdl_key - SDLK_F13);
    }
    // SDL places keypad 0 after keypad 9, so it is not in this range; the switch gives it 51, just
    // below the 52 of keypad 1.
    if (sdl_key >= SDLK_KP_1 && sdl_key <= SDLK_KP_9) {
        return 52 + (sdl_key - SDLK_KP_1);
    }
    switch (sdl_key) {
    case SDLK_BACKSPACE:
        return 69;
    case SDLK_TAB:
        return 70;
    case SDLK_RETURN:
        return 72;
    case SDLK_ESCAPE:
        return 81;
    case SDLK_SPACE:
        return 1;
    case SDLK_DELETE:
        return 99;
    case SDLK_PAUSE:
        return 73;
    case SDLK_INSERT:
        return 98;
    case SDLK_HOME:
        return 89;
    case SDLK_END:
        return 88;
    case SDLK_RIGHT:
        return 92;
    case SDLK_LEFT:
        return 90;
    case SDLK_DOWN:
        return 93;
    case SDLK_UP:
        return 91;
    case SDLK_KP_DIVIDE:
        return 67;
    case SDLK_KP_MULTIPLY:
        return 62;
    case SDLK_KP_MINUS:
        return 65;
    case SDLK_KP_PLUS:
        return 63;
    case SDLK_KP_0:
        return 51;
    case SDLK_LCTRL:
        return 140;
    case SDLK_LSHIFT:
        return 138;
    case SDLK_RCTRL:
        return 141;
    case SDLK_RSHIFT:
        return 139;
    default:
        // A key without a number here is still dispatched by onKey, with key_identifier 0.
        return 0;
    }
}

bool onKey(const SDL_Event& event)
{
    if (!accepts(event)) {
        return false;
    }
    const SDL_Keymod mods = SDL_GetModState();
    const bool shift = (mods & KMOD_SHIFT) != 0;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const SDL_Keycode key = event.key.keysym.sym;

    // Shift+Escape is kept from the context, so it stays available to the engine while an
    // interface takes input.
    if (key == SDLK_ESCAPE && shift) {
        return false;
    }
    switch (key) {
    case SDLK_PRINTSCREEN:
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
        // Modifier keys by themselves are left to the engine; elements learn of them from the
        // flags sent with other keys.
        return false;
    default:
        break;
    }

    const char* type = "keydown";
    // The shortcuts act on release: a held key repeats SDL_KEYDOWN but ends in one SDL_KEYUP, so a
    // reload runs once per press. The press itself is still dispatched as keydown.
    if (event.type == SDL_KEYUP) {
        if (key == SDLK_r && ctrl && shift) {
            reloadAllContexts();
            return true;
        }
        if (key == SDLK_d && ctrl && shift) {
            return toggle_debugger();
        }
        type = "keyup";
    }
    return DispatchEvent(key_target(), type, key_parameters(translateKey(key), modifierFlags()));
}

bool onTextInput(const SDL_Event& event)
{
    if (!accepts(event)) {
        return false;
    }
    // strnlen stops at the end of SDL's fixed array even if no terminating zero is found in it.
    std::string text(event.text.text, strnlen(event.text.text, sizeof(event.text.text)));
    // SDL hands UTF-8; anything else is repaired rather than trusted.
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    // One event per UTF-16 unit, so a character beyond U+FFFF arrives as two: U+1F600 sends 55357
    // and then 56832.
    for (const char16_t unit : units) {
        EventParameters parameters;
        parameters["data"] = static_cast<int>(unit);
        // The target is looked up for each unit, as a handler may have moved the focus. A false
        // answer drops the units that are left.
        if (!DispatchEvent(key_target(), "textinput", parameters)) {
            return false;
        }
    }
    return true;
}

bool onMouseButton(const SDL_Event& event)
{
    if (!accepts(event)) {
        return false;
    }
    core::Vector2f point{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    // The position only decides whether the click belongs to the context; the button calls below
    // are given none.
    if (!toContextPoint(point)) {
        return false;
    }
    int button;
    // SDL numbers left 1, middle 2, right 3, while the context takes left 0, right 1, middle 2, so
    // subtracting one would swap right and middle.
    switch (event.button.button) {
    case SDL_BUTTON_LEFT:
        button = 0;
        break;
    case SDL_BUTTON_RIGHT:
        button = 1;
        break;
    case SDL_BUTTON_MIDDLE:
        button = 2;
        break;
    case SDL_BUTTON_X1:
        button = 3;
        break;
    case SDL_BUTTON_X2:
        button = 4;
        break;
    default:
        log_printf("Unknown SDL button value %d in libRocket mouse handler!\n", event.button.button);
        return false;
    }
    if (event.type == SDL_MOUSEBUTTONUP) {
        State.input_context->ProcessMouseButtonUp(button, modifierFlags());
    } else {
        State.input_context->ProcessMouseButtonDown(button, modifierFlags());
    }
    return true;
}

bool onMouseMotion(const SDL_Event& event)
{
    if (!accepts(event)) {
        return false;
    }
    core::Vector2f point{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
    if (!toContextPoint(point)) {
        return false;
    }
    State.input_context->ProcessMouseMove(static_cast<int>(point.x), static_cast<int>(point.y), modifierFlags());
    return true;
}

bool onMouseWheel(const SDL_Event& event)
{
    if (!accepts(event)) {
        return false;
    }
    // There is no bounds test here: the hovered element is the target, and with none the event is
    // still reported as handled.
    litehtml::element* hover = State.input_context->GetHoverElement();
    if (hover != nullptr) {
        EventParameters parameters;
        AddModifierParameters(parameters, modifierFlags());
        const int amount = event.wheel.y;
        // SDL counts scrolling up as positive and the interface as negative: y = 1 gives -1. In
        // flipped mode SDL has already reversed the sign, so y = -1 is passed as it is and gives
        // -1 too.
        parameters["wheel_delta"] = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? amount : -amount;
        DispatchEvent(hover, "mousescroll", parameters);
    }
    return true;
}

} // namespace qrtui
