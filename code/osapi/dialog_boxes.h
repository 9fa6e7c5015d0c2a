// The two SDL calls through which the failure reports show their boxes. Tests
// put a fake provider in their place so that they can answer a box without a
// screen and see what it would have shown.
#pragma once

#include <SDL_messagebox.h>

struct dialog_box_provider {
    // As SDL_ShowMessageBox: 0 with the chosen button id, negative on failure.
    int (*show_box)(const SDL_MessageBoxData* data, int* button_id);
    // As SDL_ShowSimpleMessageBox.
    int (*show_simple_box)(Uint32 flags, const char* title, const char* text, SDL_Window* parent);
};

// Installs a provider and returns the one it replaces; a null member stands for
// SDL's own call.
dialog_box_provider dialogs_set_box_provider(const dialog_box_provider& provider);
