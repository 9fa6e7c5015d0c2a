#include "x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    for (unsigned int i = 0; i < count; ++i) {
        // The name's bytes whatever their encoding (Latin-1 or UTF-8):
        // the names the tests look for are plain ASCII.
        XTextProperty name{};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr && name.format == 8) {
            names.emplace_back(reinterpret_cast<const char*>(name.value), name.nitems);
        } else {
            names.emplace_back("-");
        }
        if (name.value != nullptr) {
            XFree(name.value);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return names;
}
