// The smoke run's X client. It waits for the editor's main window (a mapped
// top-level window of the program's window class that is no splash screen),
// optionally checks that a grab of it holds more than one colour (or the 3D
// view's grid greys), and then asks it to close with WM_DELETE_WINDOW, as a
// window manager would.
//
//   kest_smoke_client [--check-picture] [--check-grid] [--wait SECONDS]
//
// Exit code 0 when the window was found (with a picture, when asked) and the
// close request was sent; 1 otherwise, with the reason on standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Only answer while the program is still starting: a failing X request
// should not end the client.
int ignore_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool has_editor_class(Display* display, Window window)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0) {
        return false;
    }
    std::string names;
    if (hint.res_name != nullptr) {
        names += hint.res_name;
        XFree(hint.res_name);
    }
    names += " ";
    if (hint.res_class != nullptr) {
        names += hint.res_class;
        XFree(hint.res_class);
    }
    return lower(names).find("qtkest") != std::string::npos;
}

bool is_splash(Display* display, Window window)
{
    const Atom type_atom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom splash_atom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, type_atom, 0, 16, False, XA_ATOM, &actual, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return false;
    }
    bool splash = false;
    const Atom* types = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        splash = splash || types[i] == splash_atom;
    }
    XFree(data);
    return splash;
}

// The editor's main window, None while there is none.
Window find_main_window(Display* display)
{
    Window root_return = None;
    Window parent_return = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children, &count) == 0) {
        return None;
    }
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) {
            continue;
        }
        if (attributes.map_state != IsViewable || attributes.width < 200 || attributes.height < 100) {
            continue;
        }
        if (has_editor_class(display, children[i]) && !is_splash(display, children[i])) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// True when the window's picture holds at least two colours.
bool has_picture(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < attributes.height && !varied; ++y) {
        for (int x = 0; x < attributes.width && !varied; ++x) {
            varied = XGetPixel(image, x, y) != first;
        }
    }
    XDestroyImage(image);
    return varied;
}

// The colour of a pixel as 8-bit red, green and blue.
void pixel_rgb(const XImage* image, unsigned long pixel, int rgb[3])
{
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int c = 0; c < 3; ++c) {
        unsigned long mask = masks[c];
        unsigned long value = pixel & mask;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        rgb[c] = mask == 0 ? 0 : static_cast<int>(value * 255 / mask);
    }
}

// The largest viewable window below window: the 3D view's own window inside
// the main window. None when there is none.
Window largest_descendant(Display* display, Window window, long* area)
{
    Window root_return = None;
    Window parent_return = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window best = None;
    if (XQueryTree(display, window, &root_return, &parent_return, &children, &count) == 0) {
        return None;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
            continue;
        }
        const long own = static_cast<long>(attributes.width) * attributes.height;
        if (own > *area) {
            *area = own;
            best = children[i];
        }
        const Window below = largest_descendant(display, children[i], area);
        if (below != None) {
            best = below;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return best;
}

// True when the 3D view's picture holds both greys of its grid, (64, 64, 64)
// and (128, 128, 128); the menus and bars around it do not count.
bool has_grid(Display* display, Window main_window)
{
    long area = 0;
    const Window window = largest_descendant(display, main_window, &area);
    if (window == None) {
        return false;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool dark = false;
    bool light = false;
    for (int y = 0; y < attributes.height && !(dark && light); ++y) {
        for (int x = 0; x < attributes.width && !(dark && light); ++x) {
            int rgb[3];
            pixel_rgb(image, XGetPixel(image, x, y), rgb);
            if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
                dark = dark || rgb[0] == 64;
                light = light || rgb[0] == 128;
            }
        }
    }
    XDestroyImage(image);
    return dark && light;
}

void request_close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    bool check_picture = false;
    bool check_grid = false;
    int wait_seconds = 90;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check-picture") == 0) {
            check_picture = true;
        } else if (std::strcmp(argv[i], "--check-grid") == 0) {
            check_grid = true;
        } else if (std::strcmp(argv[i], "--wait") == 0 && i + 1 < argc) {
            wait_seconds = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--check-picture] [--check-grid] [--wait SECONDS]\n", argv[0]);
            return 1;
        }
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "kest_smoke_client: no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_errors);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    Window window = None;
    bool pictured = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (window == None) {
            window = find_main_window(display);
        }
        if (window != None) {
            pictured = (!check_picture || has_picture(display, window)) && (!check_grid || has_grid(display, window));
            if (pictured) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (window == None) {
        std::fprintf(stderr, "kest_smoke_client: the editor's window did not show within %d s\n", wait_seconds);
        XCloseDisplay(display);
        return 1;
    }
    if (!pictured) {
        std::fprintf(stderr, "kest_smoke_client: the editor's window shows %s\n",
            check_grid ? "no grid" : "one colour only");
        XCloseDisplay(display);
        return 1;
    }

    request_close(display, window);
    XCloseDisplay(display);
    return 0;
}
