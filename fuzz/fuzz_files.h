// What every fuzz target shares: a private game folder whose data/maps (or
// another data folder) holds the one file each input is written to, and the
// file layer started on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Creates the game folder with an empty data/<folder>/<file_name> and starts
// the file layer on it. Called once, from LLVMFuzzerInitialize.
void start_game_folder(const char* file_name, const char* folder = "maps");

// The full path of the input file.
const std::string& input_path();

// Replaces the file's contents with the input.
void write_input(const uint8_t* data, std::size_t size);

// Largest decoded image a target allocates; bigger headers are only read.
constexpr uint64_t MAX_DECODE_BYTES = uint64_t(64) << 20;

// Sizes pixels for a w x h image of bytes_per_pixel bytes; false (pixels left
// alone) when that would pass MAX_DECODE_BYTES.
bool pixel_buffer(int w, int h, int bytes_per_pixel, std::vector<uint8_t>* pixels);

} // namespace fuzz
