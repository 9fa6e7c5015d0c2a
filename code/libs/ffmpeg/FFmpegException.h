// The failure that FFmpegContext and the decoders built on it throw.
#pragma once

#include "globalincs/pstypes.h"

#include <stdexcept>

namespace libs {
namespace ffmpeg {

class FFmpegException : public std::runtime_error {
public:
    explicit FFmpegException(const QRT_string& message) : std::runtime_error(message) {}
};

} // namespace ffmpeg
} // namespace libs
