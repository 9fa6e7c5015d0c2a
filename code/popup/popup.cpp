#include "popup/popup.h"

#include "popup/popup_local.h"

#include "graphics/software/FontManager.h"
#include "parse/string_utils.h"

#include <algorithm>
#include <cstring>

int Popup_scroll_position = 0;
popup_record Popup_info;

namespace {

// Font n when it is loaded; false otherwise.
bool popup_use_font(int index)
{
    if (index < 0 || index >= font::FontManager::fontCount() || font::FontManager::getFont(index) == nullptr) {
        return false;
    }
    font::FontManager::setCurrentFontByIndex(index);
    return true;
}

} // namespace

void popup_split_text_lines(popup_record* pi, int flags)
{
    if (pi == nullptr) {
        return;
    }
    const int res = popup_res();
    int n_chars[POPUP_MAX_LINES];
    const char* p_str[POPUP_MAX_LINES];

    popup_use_font(0);
    pi->title[0] = '\0';
    int body_offset = 0;
    if (flags & (POPUP_FLAG_TITLE | POPUP_FLAG_TITLE_SECOND_FONT)) {
        const int count =
            split_str(pi->raw_text, popup_layout::Title_split_width, n_chars, p_str, POPUP_MAX_LINES);
        if (count > 0 && p_str[0] != nullptr) {
            const int len = std::clamp(n_chars[0], 0, POPUP_MAX_LINE_CHARS - 1);
            std::memcpy(pi->title, p_str[0], static_cast<std::size_t>(len));
            pi->title[len] = '\0';
            body_offset = 1;
        }
    }

    if (flags & POPUP_FLAG_BODY_SECOND_FONT) {
        popup_use_font(1);
    }
    const int count = split_str(pi->raw_text, popup_layout::Text_w[res], n_chars, p_str, POPUP_MAX_LINES);
    Assertion(count >= 0 && count <= POPUP_MAX_LINES, "nlines >= 0 && nlines <= POPUP_MAX_LINES");
    pi->nlines = std::clamp(count - body_offset, 0, POPUP_MAX_LINES);
    for (int i = 0; i < pi->nlines; ++i) {
        const int chars = n_chars[i + body_offset];
        // The message can hold text from data files, and a line split
        // without a font (a popup never shown) is as long as the text: the
        // line buffer's size is kept in every build.
        const int len = std::clamp(chars, 0, POPUP_MAX_LINE_CHARS - 1);
        const char* start = p_str[i + body_offset];
        if (start == nullptr) {
            pi->msg_lines[i][0] = '\0';
            continue;
        }
        std::memcpy(pi->msg_lines[i], start, static_cast<std::size_t>(len));
        pi->msg_lines[i][len] = '\0';
    }
    popup_use_font(0);
}
