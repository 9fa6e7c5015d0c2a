// Lua error reports in the scripting tests: answered with Continue, as a user
// who lets the script go on would, and kept for the test to read. Only the
// report's own message is kept (the part before the traceback). Warning boxes
// are answered with Continue too, and not kept. Runs marked non-interactive
// show no boxes, so a report there still ends the program.
#pragma once

#include "osapi/dialog_boxes.h"
#include "osapi/dialogs.h"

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

    // The boxes wrap their text to the screen's width;
    // the tests read the text as reported, so each line break the wrapping
    // made (one where the next word would not have fitted) is a blank again,
    // and a word cut because no line could hold it is whole again.
    static std::string unwrapped(const std::string& text)
    {
        const std::size_t columns = dialogs_box_columns();
        std::string result;
        std::size_t line_start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', line_start);
            if (end == std::string::npos) {
                result.append(text, line_start, std::string::npos);
                return result;
            }
            std::size_t word_end = text.find_first_of(" \n", end + 1);
            if (word_end == std::string::npos) {
                word_end = text.size();
            }
            const std::string line = text.substr(line_start, end - line_start);
            const std::string joined = line + " " + text.substr(end + 1, word_end - end - 1);
            result += line;
            if (wrap_box_text(joined, columns).find('\n') == std::string::npos) {
                result += '\n';
            } else if (line.find(' ') != std::string::npos || wrap_box_text(line, columns) != line ||
                       wrap_box_text(line + "x", columns) == line + "x") {
                result += ' ';
            } // else a word longer than a line was cut where the line was full

            line_start = end + 1;
        }
    }

    static int answer(const SDL_MessageBoxData* data, int* button_id)
    {
        const std::string text = data->message != nullptr ? data->message : "";
        if ((data->flags & SDL_MESSAGEBOX_ERROR) != 0) {
            messages().push_back(unwrapped(text.substr(0, text.find("\n\n"))));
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
