// What travels from a movie decoder to the movie player: converted video
// pictures, audio chunks of 16-bit samples and subtitle texts with their
// display times.
#pragma once

#include "globalincs/pstypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cutscene {

// One plane of a video frame: its size in pixels and its line size in bytes.
struct FramePlaneSize {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t stride = 0;
};

class VideoFrame {
public:
    virtual ~VideoFrame() = default;

    virtual std::size_t planeCount() const = 0;
    virtual FramePlaneSize planeSize(std::size_t plane) const = 0;
    // The plane's first byte; height * stride bytes follow.
    virtual const std::uint8_t* planeData(std::size_t plane) const = 0;

    double frameTime = -1.0; // seconds from the movie's start
    int id = -1;             // frame number; a movie's first frame is 1
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct AudioFrame {
    std::vector<std::int16_t> audioData; // channels interleaved
    int channels = 0;
    int rate = 0;
};

struct SubtitleFrame {
    double displayStartTime = -1.0; // seconds
    double displayEndTime = -1.0;
    QRT_string text;
};

} // namespace cutscene
