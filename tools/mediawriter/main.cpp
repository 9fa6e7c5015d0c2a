// mediawriter OUTPUT.wav|OUTPUT.ogg [seconds] [rate] [channels] [bits|quality] [frequency]
// Writes a sine tone (default 1 s, 44100 Hz, mono, 16 bits or Vorbis quality
// 3, 440 Hz) as a WAV or an OGG file, chosen by the output's extension.
#include "mediawriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav|OUTPUT.ogg [seconds] [rate] [channels] [bits|quality] [frequency]\n",
            argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    const int channels = argc > 4 ? std::atoi(argv[4]) : 1;
    // The test is case-sensitive and needs at least one character before the ending: a.ogg is OGG,
    // while a.OGG and a bare .ogg are written as WAV.
    const bool ogg = output.size() > 4 && output.compare(output.size() - 4, 4, ".ogg") == 0;
    const double setting = argc > 5 ? std::atof(argv[5]) : (ogg ? 3.0 : 16.0);
    const double frequency = argc > 6 ? std::atof(argv[6]) : 440.0;
    // atof and atoi return 0 for text that is not a number, so such a length, rate or channel
    // count is caught here too.
    if (seconds <= 0 || rate <= 0 || channels <= 0 || channels > 8) {
        std::fprintf(stderr, "%s: bad length, rate or channel count\n", argv[0]);
        return 2;
    }

    // The frame count is cut to a whole number, so 0.5 s at 44100 Hz gives 22050. The amplitude
    // 0.5 is half of full scale.
    const mediawriter::Sound sound =
        mediawriter::tone(rate, channels, static_cast<int>(seconds * rate), frequency, 0.5);
    std::string bytes;
    std::string error;
    if (ogg) {
        if (!mediawriter::ogg_encode(sound, setting, bytes, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
            return 1;
        }
    } else {
        bytes = mediawriter::wav_encode(sound, static_cast<int>(setting));
        // A successful WAV holds at least its header, so an empty result can only mean that the
        // bits were refused.
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: bits must be 8 or 16\n", argv[0]);
            return 2;
        }
    }
    if (!mediawriter::write_file(output, bytes, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
