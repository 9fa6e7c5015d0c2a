#include "popup/popup.h"

#include "osapi/dialogs.h"

#include <cstdarg>
#include <string>

int Popup_test_answer = 0;

int popup_run(int flags, int button_count, ...)
{
    va_list args;
    va_start(args, button_count);
    std::string buttons;
    for (int i = 0; i < button_count; ++i) {
        const char* text = va_arg(args, const char*);
        if (!buttons.empty()) {
            buttons += " | ";
        }
        buttons += text != nullptr ? text : "";
    }
    const char* format = va_arg(args, const char*);
    const std::string message = format != nullptr ? dialogs_vformat(format, args) : std::string();
    va_end(args);

    log_printf_category("Popup", "Popup (flags 0x%x): %s [%s]\n", static_cast<unsigned>(flags), message.c_str(),
        buttons.c_str());
    if (Popup_test_answer < -1 || Popup_test_answer >= button_count) {
        return -1;
    }
    return Popup_test_answer;
}
