// Keeps the movie's current picture on textures and draws it into a screen
// rectangle: three 8-bit planes combined by the movie shader for YUV movies,
// one 24- or 32-bit bitmap for the packed formats. Main thread only.
#pragma once

#include "cutscene/Decoder.h"

#include "graphics/material.h"

#include <array>
#include <memory>

namespace cutscene {
namespace player {

class VideoPresenter {
public:
    explicit VideoPresenter(const MovieInfo& info);
    virtual ~VideoPresenter();
    VideoPresenter(const VideoPresenter&) = delete;
    VideoPresenter& operator=(const VideoPresenter&) = delete;

    // Copies each plane into its buffer and updates the plane's texture.
    void uploadFrame(const VideoFrame* frame);
    // Screen pixels.
    void drawFrame(float left, float top, float right, float bottom);

    // The bitmap of each plane, -1 when the format has none.
    const std::array<int, 3>& planeBitmaps() const { return m_planeTextureHandles; }

private:
    MovieInfo m_properties;
    std::array<int, 3> m_planeTextureHandles{{-1, -1, -1}};
    std::array<std::unique_ptr<std::uint8_t[]>, 3> m_planeTextureBuffers;
    std::array<std::size_t, 3> m_planeBufferSizes{{0, 0, 0}};
    movie_material m_yuvMaterial;
    material m_rgbMaterial;
};

} // namespace player
} // namespace cutscene
