// The text helpers the HTML/CSS interface's readers share: the names of tags,
// attributes and properties compare without case, and values are read
// without the blanks at their ends.
#pragma once

#include <cctype>
#include <string>

namespace qrtui
{

// The text with its ASCII letters in lower case.
inline std::string lowered(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The text without the blanks (space, tab, line breaks) at its ends.
inline std::string trimmed(const std::string& text)
{
    const char* const blanks = " \t\n\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The position of the bracket that closes the one at pos, counting brackets
// of that kind only, as litehtml does; npos when it is not closed before end.
inline std::size_t close_bracket(const std::string& text, std::size_t pos, std::size_t end, char open, char close)
{
    int depth = 0;
    for (std::size_t i = pos; i < end; ++i) {
        if (text[i] == open) {
            ++depth;
        } else if (text[i] == close) {
            if (--depth == 0) {
                return i;
            }
        }
    }
    return std::string::npos;
}

} // namespace qrtui
