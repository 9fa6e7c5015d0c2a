#include "ui/ui.h"

#include "bmpman/bmpman.h"
#include "io/mouse.h"

ui_screen_resources Ui_screen_resources;

bool UI_GADGET::is_mouse_on() const
{
    if (hidden) {
        return false;
    }
    return ui_mouse.x >= x && ui_mouse.x < x + w && ui_mouse.y >= y && ui_mouse.y < y + h;
}

void ui_release_screen_resources()
{
    for (const int handle : Ui_screen_resources.bitmaps) {
        if (handle >= 0) {
            bm_release(handle);
        }
    }
    Ui_screen_resources.bitmaps.clear();
    Ui_screen_resources.gadgets.clear();
    Ui_screen_resources.texts.clear();
}
