// The windows at the top of an X server's tree, as the tests that look for
// what a program left on the screen see them. Apart from the tests' other
// code: Xlib's macros clash with Qt's names.
#pragma once

#include <string>
#include <vector>

class TopWindows {
public:
    // Connects to the server DISPLAY names.
    TopWindows();
    ~TopWindows();
    TopWindows(const TopWindows&) = delete;
    TopWindows& operator=(const TopWindows&) = delete;

    bool connected() const { return m_display != nullptr; }
    // Their names, in the server's order; an untitled one as "-".
    std::vector<std::string> names() const;

private:
    void* m_display = nullptr;
};
