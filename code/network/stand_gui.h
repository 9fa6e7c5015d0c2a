// The standalone server's window. The window lives above the network module,
// so the network code reaches it through a table of hooks that the window
// installs; until it does, every operation does nothing.
#pragma once

struct standalone_gui_hooks {
    // Adds a line to the window's log list.
    void (*add_log_line)(const char* line) = nullptr;
};

// Installs the window's hooks (a copy is kept); a default table removes them.
void standalone_set_gui_hooks(const standalone_gui_hooks& hooks);

void standalone_add_log_line(const char* line);
