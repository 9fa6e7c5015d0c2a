// A sound file decoded to PCM: what sound loading and the audio streams read.
#pragma once

namespace sound {

// What a decoded file delivers; every field is -1 until filled.
struct AudioFileProperties {
    int bytes_per_sample = -1; // of the delivered format
    double duration = -1.0;    // seconds
    int total_samples = -1;    // sample frames at the delivered rate
    int num_channels = -1;
    int sample_rate = -1;
};

// What the reader may be asked to convert to.
struct ResampleProperties {
    int num_channels = -1;
};

class IAudioFile {
public:
    virtual ~IAudioFile() = default;

    // Opens the file: with keep_extension the name is used as it stands,
    // otherwise its base name is searched as ".ogg" then ".wav".
    virtual bool open(const char* pszFilename, bool keep_extension = false) = 0;
    // Starts reading over from the first sample.
    virtual bool rewind() = 0;
    // Fills at most length bytes with interleaved samples; the bytes written,
    // -1 when nothing could be written (end of data or a decoding error).
    virtual int read(char* pdest, int length) = 0;
    virtual AudioFileProperties getFileProperties() = 0;
    virtual void setResamplingProperties(const ResampleProperties& resampleProps) = 0;
};

} // namespace sound
