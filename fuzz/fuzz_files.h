// What every fuzz target shares: a private game folder whose data/maps holds
// the one file each input is written to, and the file layer started on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates the game folder with an empty data/maps/<file_name> and starts the
// file layer on it. Called once, from LLVMFuzzerInitialize.
void start_game_folder(const char* file_name);

// Replaces the file's contents with the input.
void write_input(const uint8_t* data, std::size_t size);

// Largest decoded image a target allocates; bigger headers are only read.
constexpr uint64_t MAX_DECODE_BYTES = uint64_t(64) << 20;

} // namespace fuzz
