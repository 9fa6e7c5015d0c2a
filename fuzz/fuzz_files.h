// What every fuzz target shares: a private game folder whose data/maps (or
// another data folder) holds the one file each input is written to, and the
// file layer started on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz {

// Creates the game folder with an empty data/<folder>/<file_name> and starts
// the file layer on it. Called once, from LLVMFuzzerInitialize.
void start_game_folder(const char* file_name, const char* folder = "maps");

// Starts the file layer again on the game folder of start_game_folder: with
// the configuration beside the program (legacy mode) or in the user's
// preference folder, and with the mod list given ("" for none; the mod
// folders are made in both roots). From then on the input file lies in the
// same folder below the root the pilot files use: the game folder in legacy
// mode, the preference folder otherwise. Costs a rebuild of the index.
void restart_file_layer(bool user_folder, const char* mods);

// The full path of the input file.
const std::string& input_path();

// Replaces the file's contents with the input.
void write_input(const uint8_t* data, std::size_t size);

// Largest decoded image a target allocates; bigger headers are only read.
constexpr uint64_t MAX_DECODE_BYTES = uint64_t(64) << 20;

// Sizes pixels for a w x h image of bytes_per_pixel bytes; false (pixels left
// alone) when that would pass MAX_DECODE_BYTES.
bool pixel_buffer(int w, int h, int bytes_per_pixel, std::vector<uint8_t>* pixels);

// An input read front to back; past its end every read gives zeros (a
// number takes the bytes that are left and zeros after them).
class input {
public:
    input(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    std::string bytes(std::size_t count)
    {
        const std::size_t n = count < m_size - m_pos ? count : m_size - m_pos;
        std::string text(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return text;
    }
    // The next sizeof(T) bytes as a T (a number of the machine's byte order).
    template <typename T>
    T raw()
    {
        T value = 0;
        const std::string text = bytes(sizeof(value));
        std::memcpy(&value, text.data(), text.size());
        return value;
    }
    float number() { return raw<float>(); }
    // An index around the ends of a table of count entries: -2 to count + 1.
    int near_index(int count) { return static_cast<int>(byte() % (count + 4)) - 2; }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// The engine's message boxes answer themselves: a box with a "Continue"
// button takes it, a simple box is dismissed.
void answer_boxes_with_continue();

} // namespace fuzz
