#include "x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window the programs under test destroy while the list is read gives an
// error of the server; Xlib's default handler would end the test program.
bool Window_gone = false;

int note_window_gone(Display*, XErrorEvent*)
{
    Window_gone = true;
    return 0;
}

} // namespace

TopWindows::TopWindows() : m_display(XOpenDisplay(nullptr)) {}

TopWindows::~TopWindows()
{
    if (m_display != nullptr) {
        XCloseDisplay(static_cast<Display*>(m_display));
    }
}

std::vector<std::string> TopWindows::names() const
{
    std::vector<std::string> names;
    auto* display = static_cast<Display*>(m_display);
    if (display == nullptr) {
        return names;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return names;
    }
    // Only this thread talks to the server through this connection.
    const auto earlier_handler = XSetErrorHandler(note_window_gone);
    for (unsigned int i = 0; i < count; ++i) {
        // The name's bytes whatever their encoding (Latin-1 or UTF-8):
        // the names the tests look for are plain ASCII.
        XTextProperty name{};
        Window_gone = false;
        const Status read = XGetWMName(display, children[i], &name);
        if (Window_gone) {
            // Gone since the tree was read: no longer on the screen.
        } else if (read != 0 && name.value != nullptr && name.format == 8) {
            names.emplace_back(reinterpret_cast<const char*>(name.value), name.nitems);
        } else {
            names.emplace_back("-");
        }
        if (name.value != nullptr) {
            XFree(name.value);
        }
    }
    XSetErrorHandler(earlier_handler);
    if (children != nullptr) {
        XFree(children);
    }
    return names;
}
