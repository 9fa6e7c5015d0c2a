// The HTML/CSS interface as the rest of the program sees it: start-up and
// shut-down, the context that receives input, the render offset, reloading
// documents, the SDL event handlers and element sounds. The interface starts
// on first use (initialize): its interfaces, the sound plug-in and a context
// "default" of the screen's size. Main thread only, inside the SDL event
// processing for the handlers.
#pragma once

#include "qrtui/core.h"

#include <string>

union SDL_Event;

namespace qrtui {

// Starts the interface once; later calls do nothing. False when graphics
// has not started (nothing is set up then).
bool initialize();
bool isInitialized();
// Unloads every document, shuts the plug-ins down and releases textures and
// interfaces; the next use starts the interface again.
void shutdown();

// Makes the context the input context, holding one reference on it and
// releasing the previous one's; a null context is a program error.
void enableInput(Context* main_ctx);
// Releases the input context's reference and clears it.
void disableInput();
Context* inputContext();

// Sets the render offset of every context (x, y in pixels), starting the
// interface when it has not started; the input offset stays.
void setOffset(float x, float y);

// Reloads the documents of every context, in context order, or of one: the
// style sheet and texture caches are cleared so that changed files are read
// again. Documents without a source URL stay as they are.
void reloadAllContexts();
void reloadContext(Context* context);

// Subtracts the input offset from the point; true when it then lies within
// the input context (edges included). An input context must exist.
bool toContextPoint(core::Vector2f& point);

// The SDL event handlers: true when the event was handled. Events of other
// windows, and all events while there is no input context, are not.
bool onKey(const SDL_Event& event);
bool onTextInput(const SDL_Event& event);
bool onMouseButton(const SDL_Event& event);
bool onMouseMotion(const SDL_Event& event);
bool onMouseWheel(const SDL_Event& event);

// The library's key identifier of an SDL key code; 0 for keys it lacks.
int translateKey(int sdl_key);
// The modifier flags of the current SDL modifier and keyboard state: 1
// Control, 2 Shift, 4 Alt, 8 GUI, 16 Caps Lock, 32 Num Lock, 64 Scroll Lock.
int modifierFlags();

// Plays the element's "-sound" for the event and state ("" for the default
// sound); true when a sound was played. A "scrollchange" sound waits until
// the last one has nearly finished.
bool playElementSound(litehtml::element* element, const std::string& event, const std::string& state);

} // namespace qrtui
