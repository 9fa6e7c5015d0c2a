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

} // namespace qrtui
