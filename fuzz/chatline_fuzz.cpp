// The chat client's reader on arbitrary bytes. The first byte chooses: odd,
// the rest is the server's stream, taken byte by byte as the socket reader
// takes it (lines ended by CR or LF, cut at 499 characters) and parsed as
// incoming lines; even, the rest is split at LF and each piece parsed
// directly, as an outgoing line when bit 1 is set. The whole text is then
// cut into tokens up to an index the first byte's upper bits choose. No
// connection exists, so nothing is sent. A warning ends the input;
// assertions and errors are findings.
#include "network/chat_api.h"

#include "localization/localize.h"
#include "osapi/dialogs.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    dialog_exception_mode = true;
    Xstr_inited = true;
    return 0;
}

namespace {

void check_display(const char* text)
{
    if (text != nullptr && std::strlen(text) >= CHAT_DISPLAY_LEN) {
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
        if (choice & 1) {
            for (const char byte : text) {
                check_display(chat_take_byte(byte));
            }
            check_display(chat_take_byte('\n'));
        } else {
            std::size_t start = 0;
            while (start <= text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos) {
                    end = text.size();
                }
                check_display(chat_parse_line(text.substr(start, end - start).c_str(), (choice & 2) != 0));
                start = end + 1;
            }
        }
        const int tokens = (choice >> 2) & 15;
        for (int i = 0; i <= tokens; ++i) {
            if (chat_get_token(i, text.c_str()).size() > text.size()) {
                __builtin_trap();
            }
        }
        while (const Chat_command* command = chat_pop_command()) {
            if (command->command < CHAT_CMD_USER_JOINED || command->command > CHAT_CMD_CHANNEL_CHANGED ||
                std::strlen(command->data) >= CHAT_COMMAND_DATA_LEN) {
                __builtin_trap();
            }
        }
        for (const Chat_user* user = Firstuser; user != nullptr; user = user->next) {
            if (std::strlen(user->nick_name) >= CHAT_NICK_LEN) {
                __builtin_trap();
            }
        }
    } catch (const os::dialogs::WarningException&) {
        // The refusal of bad data ends the input.
    }
    // Each input starts with no users, channels or commands.
    chat_disconnect();
    return 0;
}
