// The movie decoder over FFmpeg: finds the movie and its subtitle file
// through the file layer, chooses the video, audio and subtitle streams and
// runs the decode loop on the player's decoding thread.
#pragma once

#include "cutscene/Decoder.h"

#include <memory>

namespace libs {
namespace ffmpeg {
class FFmpegContext;
}
} // namespace libs

namespace cutscene {
namespace ffmpeg {

struct MovieStreams;

class FFMPEGDecoder : public Decoder {
public:
    FFMPEGDecoder();
    ~FFMPEGDecoder() override;

    // Tries the name's base (lower case, cut at its first '.') with "webm",
    // "mp4", "ogg", "png" and "mve" in that order, in the root folder before
    // "data/movies", and takes the subtitle file of the current language.
    bool openMovie(const QRT_string& name, const MoviePlaybackOptions& options) override;
    MovieInfo queryInfo() const override;
    void runDecoding() override;
    bool providesAudio() const override;
    bool providesSubtitles() const override;
    void release() override;

private:
    void runSubtitleFile(void* decoder);

    std::unique_ptr<libs::ffmpeg::FFmpegContext> m_input;
    std::unique_ptr<libs::ffmpeg::FFmpegContext> m_subtitleInput;
    std::unique_ptr<MovieStreams> m_streams;
    bool m_withAudio = true;
    bool m_loopMovie = false;
};

} // namespace ffmpeg
} // namespace cutscene
