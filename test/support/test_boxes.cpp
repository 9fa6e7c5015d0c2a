// The failure reports' boxes in test programs: no test may wait for a click.
#include "kest_testing.h"

#include "osapi/dialog_boxes.h"

#include <SDL_messagebox.h>

#include <cstdio>
#include <cstring>

namespace kest {
namespace testing {

namespace {

const char* test_box_kind(Uint32 flags)
{
    if (flags & SDL_MESSAGEBOX_ERROR) {
        return "error";
    }
    if (flags & SDL_MESSAGEBOX_WARNING) {
        return "warning";
    }
    return "information";
}

// A warning goes on (Continue) and an error ends the program (Exit), as a
// user who reads the box and takes its usual way would answer it.
int test_box_answer(const SDL_MessageBoxData* data, int* button_id)
{
    const char* wanted = (data->flags & SDL_MESSAGEBOX_ERROR) ? "Exit" : "Continue";
    std::fprintf(stderr, "[test box, %s] %s\n%s\n", test_box_kind(data->flags), data->title ? data->title : "",
                 data->message ? data->message : "");
    for (int i = 0; i < data->numbuttons; ++i) {
        if (data->buttons[i].text != nullptr && std::strcmp(data->buttons[i].text, wanted) == 0) {
            std::fprintf(stderr, "[test box answered] %s\n", wanted);
            std::fflush(stderr);
            *button_id = data->buttons[i].buttonid;
            return 0;
        }
    }
    // A box without that button counts as one that could not be shown.
    std::fprintf(stderr, "[test box not answered]\n");
    std::fflush(stderr);
    return -1;
}

int test_simple_box(Uint32 flags, const char* title, const char* text, SDL_Window*)
{
    std::fprintf(stderr, "[test box, %s] %s\n%s\n[test box answered] OK\n", test_box_kind(flags),
                 title != nullptr ? title : "", text != nullptr ? text : "");
    std::fflush(stderr);
    return 0;
}

} // namespace

void answer_boxes_at_once()
{
    dialogs_set_box_provider(dialog_box_provider{test_box_answer, test_simple_box});
}

} // namespace testing
} // namespace kest
