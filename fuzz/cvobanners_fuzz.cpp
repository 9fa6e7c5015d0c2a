// The online lobby's readers of what the service sends, on arbitrary bytes.
// The first byte chooses: 0 to 2, the rest is the banner list
// "cvobanners.cfg" in the multiplayer cache, read choosing freely or among
// the cached images (a few of the names it may list are cached); 3, the rest
// is the chat client's channel-list text, made into channels; otherwise the
// rest is a chat text, classified, wrapped and stored (message-of-the-day
// lines included). A warning ends the input; assertions and errors are
// findings.
#include "network/multi_cvo.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"

#include "fuzz_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    Xstr_inited = true;
    timer_start();
    fuzz::start_game_folder("cvobanners.cfg", "multidata");
    // Images a list may name, already in the cache.
    const std::string folder = fuzz::input_path().substr(0, fuzz::input_path().rfind('/') + 1);
    for (const char* name : {"b1.png", "b3.png", "banner.png"}) {
        if (std::FILE* file = std::fopen((folder + name).c_str(), "wb")) {
            std::fclose(file);
        }
    }
    multi_cvo_init();
    return 0;
}

namespace {

void check_banner()
{
    if (std::strlen(Multi_cvo_banner.ban_file) >= sizeof(Multi_cvo_banner.ban_file) ||
        std::strchr(Multi_cvo_banner.ban_file, '/') != nullptr || std::strstr(Multi_cvo_banner.ban_file, "..")) {
        __builtin_trap();
    }
}

void check_channels()
{
    if (Multi_cvo_channels == nullptr) {
        return;
    }
    int count = 0;
    const cvo_channel* channel = Multi_cvo_channels;
    do {
        if (std::strlen(channel->name) >= MULTI_CVO_NAME_LEN || channel->num_users < 0 || channel->num_users > 255) {
            __builtin_trap();
        }
        ++count;
        channel = channel->next;
    } while (channel != Multi_cvo_channels);
    if (count != Multi_cvo_channel_count) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        if (choice <= 2) {
            fuzz::write_input(data + 1, size - 1);
            multi_cvo_ban_parse(choice == 1);
            check_banner();
        } else if (choice == 3) {
            multi_cvo_make_channels(text.c_str());
            check_channels();
            multi_cvo_free_channels();
        } else {
            multi_cvo_chat_incoming(text.c_str(), choice % 5);
            if (Multi_cvo_chat_count > MULTI_CVO_MAX_CHAT_LINES ||
                std::strlen(Multi_cvo_motd) >= MULTI_CVO_MOTD_LEN) {
                __builtin_trap();
            }
        }
    } catch (const os::dialogs::WarningException&) {
        // The refusal of bad data ends the input.
    }
    return 0;
}
