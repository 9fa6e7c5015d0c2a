#include "network/stand_gui.h"

namespace {

standalone_gui_hooks Standalone_hooks;

} // namespace

void standalone_set_gui_hooks(const standalone_gui_hooks& hooks)
{
    Standalone_hooks = hooks;
}

void standalone_add_log_line(const char* line)
{
    if (Standalone_hooks.add_log_line != nullptr && line != nullptr) {
        Standalone_hooks.add_log_line(line);
    }
}
