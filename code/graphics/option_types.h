// Value types of the graphics user options: what the options store and the
// renderer reads. The numbers are stored in the settings file: keep them.
#pragma once

#include "globalincs/flagset.h"

#include <cstddef>
#include <cstdint>

enum class AntiAliasMode : std::int32_t {
    None = 0,
    FXAA_Low = 1,
    FXAA_Medium = 2,
    FXAA_High = 3,
    SMAA_Low = 4,
    SMAA_Medium = 5,
    SMAA_High = 6,
    SMAA_Ultra = 7,
};

enum class ShadowQuality : std::int32_t {
    Disabled = 0,
    Low = 1,
    Medium = 2,
    High = 3,
    Ultra = 4,
};

// Post-processing effects drawn through the scene framebuffer.
enum class FramebufferEffects {
    Thrusters = 0,
    Shockwaves = 1,

    NUM_VALUES
};
using FramebufferEffectsSet = flagset<FramebufferEffects, static_cast<std::size_t>(FramebufferEffects::NUM_VALUES)>;

// A rendering resolution in pixels.
struct ResolutionInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;

    ResolutionInfo() = default;
    ResolutionInfo(std::int32_t w, std::int32_t h) : width(w), height(h) {}

    bool operator==(const ResolutionInfo& other) const { return width == other.width && height == other.height; }
    bool operator!=(const ResolutionInfo& other) const { return !(*this == other); }
};
