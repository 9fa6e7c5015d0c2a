// The sound file reader (FFmpeg over the file layer) on arbitrary files. The
// first byte chooses how the file is read: bits 0-1 the quality level, bit 2
// float samples, bit 3 a request for mono, bit 4 small reads; the rest is the
// file.
#include "fuzz_files.h"

#include "sound/IAudioFile.h"
#include "sound/ds.h"
#include "sound/ffmpeg/FFmpegWaveFile.h"

#include "libs/ffmpeg/FFmpegException.h"

#include <algorithm>
#include <vector>

namespace {

// Largest amount of decoded data one input may produce.
constexpr std::size_t MAX_DECODED_BYTES = std::size_t(16) << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.wav", "sounds");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t control = data[0];
    fuzz::write_input(data + 1, size - 1);
    Ds_sound_quality = std::min(control & 3, 2);
    Ds_float32_supported = (control & 4) != 0;

    sound::ffmpeg::FFmpegWaveFile file;
    if (!file.open("fuzz.wav", true)) {
        return 0;
    }
    if ((control & 8) != 0) {
        sound::ResampleProperties mono;
        mono.num_channels = 1;
        try {
            file.setResamplingProperties(mono);
        } catch (const libs::ffmpeg::FFmpegException&) {
            return 0;
        }
    }
    const sound::AudioFileProperties props = file.getFileProperties();
    (void)props;

    std::vector<char> buffer((control & 16) != 0 ? 7 : 65536);
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t total = 0;
        int read = 0;
        while (total < MAX_DECODED_BYTES && (read = file.read(buffer.data(), static_cast<int>(buffer.size()))) > 0) {
            total += static_cast<std::size_t>(read);
        }
        if (!file.rewind()) {
            break;
        }
    }
    return 0;
}
