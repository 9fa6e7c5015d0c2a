// Lua error reports in the scripting tests: answered with Continue, as a user
// who lets the script go on would, and kept for the test to read. Only the
// report's own message is kept (the part before the traceback). Warning boxes
// are answered with Continue too, and not kept. Runs marked non-interactive
// show no boxes, so a report there still ends the program.
#pragma once

#include "osapi/dialog_boxes.h"

#include <SDL_messagebox.h>

#include <cstring>
#include <string>
#include <vector>

namespace scripting_test {

class LuaErrorCapture {
public:
    LuaErrorCapture()
    {
        m_previous = dialogs_set_box_provider(dialog_box_provider{&answer, nullptr});
        dialogs_set_box_provider(dialog_box_provider{&answer, m_previous.show_simple_box});
        messages().clear();
    }
    ~LuaErrorCapture() { dialogs_set_box_provider(m_previous); }
    LuaErrorCapture(const LuaErrorCapture&) = delete;
    LuaErrorCapture& operator=(const LuaErrorCapture&) = delete;

    // The reports since construction or the last take(), oldest first.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(messages());
        return taken;
    }

private:
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> list;
        return list;
    }

    static int answer(const SDL_MessageBoxData* data, int* button_id)
    {
        const std::string text = data->message != nullptr ? data->message : "";
        if ((data->flags & SDL_MESSAGEBOX_ERROR) != 0) {
            messages().push_back(text.substr(0, text.find("\n\n")));
        }
        for (int i = 0; i < data->numbuttons; ++i) {
            if (data->buttons[i].text != nullptr && std::strcmp(data->buttons[i].text, "Continue") == 0) {
                *button_id = data->buttons[i].buttonid;
                return 0;
            }
        }
        return -1;
    }

    dialog_box_provider m_previous{};
};

} // namespace scripting_test
