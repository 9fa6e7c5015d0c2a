// The engine's box as the editor hands it to the box helper program: what
// the box shows and its buttons, written to bytes and read back. The reader
// takes any bytes and refuses what the writer would not have made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvo {
namespace kest {

struct BoxRequest {
    struct Button {
        std::uint32_t flags = 0; // SDL's button flags (Return and Escape defaults)
        int id = 0;
        std::string text;
    };

    // A simple box (one OK button, SDL_ShowSimpleMessageBox), else the
    // buttons listed.
    bool simple = false;
    std::uint32_t flags = 0; // SDL's box flags (error, warning, information)
    std::string title;
    std::string message;
    std::vector<Button> buttons;
};

// More buttons than a box can show, and more bytes than a box's text needs,
// are refused by the reader.
constexpr std::size_t Box_request_max_buttons = 16;
constexpr std::size_t Box_request_max_bytes = 1 << 20;

std::string encodeBoxRequest(const BoxRequest& request);
// False (and request unchanged) for bytes the writer would not have made.
bool decodeBoxRequest(const std::string& bytes, BoxRequest& request);

} // namespace kest
} // namespace mvo
