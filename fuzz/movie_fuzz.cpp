// The movie decoder (FFmpeg over the file layer, the stream decoders and the
// subtitle reader) on arbitrary files. The first byte chooses how: bit 0
// asks for audio, bit 1 loops the movie, bit 2 makes the rest the movie's
// subtitle file next to a fixed small movie instead of the movie itself.
#include "fuzz_files.h"

#include "cutscene/ffmpeg/FFMPEGDecoder.h"

#include "cfile/cfile.h"

#include "mediawriter.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Decoded entries one input may produce (a looping movie never ends).
constexpr std::size_t MAX_ENTRIES = 400;
// Picture bytes one input may produce: a few frames of the largest pictures
// take as long to decode as the fuzzer waits for one input.
constexpr std::size_t MAX_PICTURE_BYTES = std::size_t(64) << 20;

// Stops the decoder once a limit is reached. Checked with every entry taken:
// a looping movie that decodes as fast as its entries are read never leaves
// the queues empty, so a check between rounds would never come.
void stop_at_limit(cutscene::ffmpeg::FFMPEGDecoder& decoder, std::size_t entries, std::size_t picture_bytes)
{
    if (entries >= MAX_ENTRIES || picture_bytes >= MAX_PICTURE_BYTES) {
        decoder.stopDecoding();
    }
}

std::string Fixed_movie;
std::string Subtitle_path;

void write_file(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.webm", "movies");
    const std::string& input = fuzz::input_path();
    Subtitle_path = input.substr(0, input.rfind('/') + 1) + "fuzz.srt";
    write_file(Subtitle_path, "", 0);
    cfile_rescan_roots();

    mediawriter::Movie movie;
    movie.frames = 3;
    if (!mediawriter::movie_encode(movie, Fixed_movie, nullptr)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const uint8_t control = data[0];
    if ((control & 4) != 0) {
        fuzz::write_input(reinterpret_cast<const uint8_t*>(Fixed_movie.data()), Fixed_movie.size());
        write_file(Subtitle_path, data + 1, size - 1);
    } else {
        fuzz::write_input(data + 1, size - 1);
        write_file(Subtitle_path, "", 0);
    }

    cutscene::MoviePlaybackOptions options;
    options.withAudio = (control & 1) != 0;
    options.loopMovie = (control & 2) != 0;
    cutscene::ffmpeg::FFMPEGDecoder decoder;
    if (!decoder.openMovie("fuzz", options)) {
        return 0;
    }
    const cutscene::MovieInfo info = decoder.queryInfo();
    (void)info;

    std::thread thread([&decoder] {
        try {
            decoder.runDecoding();
        } catch (const std::exception&) {
            decoder.stopDecoding();
        }
    });
    std::size_t entries = 0;
    std::size_t picture_bytes = 0;
    for (;;) {
        bool took = false;
        cutscene::VideoFramePtr video;
        while (decoder.tryPopVideoFrame(video)) {
            // Every row of every plane is touched at both ends, the extent the
            // presenter copies (reading every byte of a large picture would
            // take longer than the fuzzer waits for one input).
            for (std::size_t plane = 0; plane < video->planeCount(); ++plane) {
                const cutscene::FramePlaneSize plane_size = video->planeSize(plane);
                const std::uint8_t* bytes = video->planeData(plane);
                picture_bytes += plane_size.height * plane_size.stride;
                volatile std::uint8_t sum = 0;
                for (std::size_t row = 0; row < plane_size.height && plane_size.stride > 0; ++row) {
                    const std::uint8_t* line = bytes + row * plane_size.stride;
                    sum = static_cast<std::uint8_t>(sum + line[0] + line[plane_size.stride - 1]);
                }
            }
            ++entries;
            took = true;
            stop_at_limit(decoder, entries, picture_bytes);
        }
        cutscene::AudioFramePtr audio;
        while (decoder.tryPopAudioFrame(audio)) {
            ++entries;
            took = true;
            stop_at_limit(decoder, entries, picture_bytes);
        }
        cutscene::SubtitleFramePtr subtitle;
        while (decoder.tryPopSubtitleFrame(subtitle)) {
            ++entries;
            took = true;
            stop_at_limit(decoder, entries, picture_bytes);
        }
        if (entries >= MAX_ENTRIES) {
            decoder.stopDecoding();
        }
        if (!took && !decoder.isDecoding() && decoder.getVideoQueueSize() == 0 &&
            decoder.getAudioQueueSize() == 0 && decoder.getSubtitleQueueSize() == 0) {
            break;
        }
        if (!took) {
            std::this_thread::yield();
        }
    }
    thread.join();
    return 0;
}
