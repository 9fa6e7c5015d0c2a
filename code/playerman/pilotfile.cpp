/*
 * Keeps one reset callback: installing another replaces it, installing null removes it, and a
 * reset without one does nothing.
 */
#include "playerman/pilotfile.h"

namespace {
void (*Stats_reset_hook)() = nullptr;
} // namespace

void pilot_file_set_stats_reset_hook(void (*reset)())
{
    Stats_reset_hook = reset;
}

void pilot_file_stats_reset()
{
    if (Stats_reset_hook != nullptr) {
        Stats_reset_hook();
    }
}
