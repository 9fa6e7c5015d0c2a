// The bitmap and graphics services the scripting core reaches through
// Ade_services: loading bitmaps for scripts and the debug groups around
// script code.
#include "scripting/ade_services.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"

namespace {

// A script names the file: its bad data refuses the load.
int load_bitmap(const char* name)
{
    const os::dialogs::ErrorsRefuseScope refusals;
    return bm_load(name);
}

// The back end may not be up (tools, tests): then there is no group to open.
void push_debug_group(const char* name)
{
    if (gr_screen.op_push_debug_group) {
        gr_screen.op_push_debug_group(name);
    }
}

void pop_debug_group()
{
    if (gr_screen.op_pop_debug_group) {
        gr_screen.op_pop_debug_group();
    }
}

struct api_services_registration {
    api_services_registration()
    {
        Ade_services.load_bitmap = &load_bitmap;
        Ade_services.push_debug_group = &push_debug_group;
        Ade_services.pop_debug_group = &pop_debug_group;
    }
} Api_services_registration;

} // namespace
