// Writes ANI animation files for test fixtures: the header (old layout or a
// versioned one), the palette, the key-frame table and frames of 8-bit
// palette indices packed with any of the four packing methods. All numbers
// little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace aniwriter {

struct Key {
    int16_t frame = 0;
    int32_t offset = 0; // from the start of the packed data
};

struct Header {
    // 0 writes the old layout, which starts with the width and has no version,
    // fps or transparent colour; 1 adds version and fps; 2 and later also the
    // transparent colour.
    int16_t version = 2;
    uint16_t fps = 15;
    std::array<uint8_t, 3> transparent = {0, 255, 0};
    int16_t width = 0;
    int16_t height = 0;
    uint16_t frames = 0;
    uint8_t packer_code = 238;
    std::array<uint8_t, 768> palette = {};
    std::vector<Key> keys;
};

// Packing methods.
constexpr int METHOD_RLE = 0;        // escape 238, value 254 keeps the old pixel
constexpr int METHOD_RLE_NOSKIP = 1; // escape 238
constexpr int METHOD_STD = 2;        // high bit marks a run, value 254 keeps the old pixel
constexpr int METHOD_STD_NOSKIP = 3; // high bit marks a run

constexpr uint8_t ESCAPE = 238;
constexpr uint8_t SKIP = 254;

// One packed frame: the method byte and the codes for the pixels. With a
// previous frame and a method that can skip, pixels equal to the previous
// frame's are written as skips. False (and a message) when a pixel cannot be
// written with the method (index 254 where it means "skip") or the previous
// frame has another size.
bool pack_frame(int method, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>* previous,
    std::string& packed, std::string* error = nullptr);

// The whole file: header, key table, data size and the packed data as given.
std::string build(const Header& header, const std::string& packed_data);

// Packs the frames in order (each over the one before it) and builds the
// file; frames.size() is written as the frame count. False (and a message)
// when a frame cannot be packed or has the wrong size.
bool build_frames(Header header, int method, const std::vector<std::vector<uint8_t>>& frames, std::string& file,
    std::string* error = nullptr);

} // namespace aniwriter
