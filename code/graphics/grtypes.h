// Small value types shared by the graphics front end and every back end: GPU
// buffer handles and the enumerations the graphics operations take by value.
// The numbers are stable: they index tables and are stored in callers' records.
#pragma once

#include "globalincs/id.h"

#include <cstdint>

struct gr_buffer_handle_tag {
};
// A GPU buffer; -1 is "none". A back end gives valid handles its own meaning.
using gr_buffer_handle = util::ID<gr_buffer_handle_tag, std::int32_t, -1>;

enum class BufferType : std::int32_t {
    Vertex = 0,
    Index = 1,
    Uniform = 2,
};

enum class BufferUsageHint : std::int32_t {
    Static = 0,
    Dynamic = 1,
    Streaming = 2,
    // Storage allocated once, mapped once and written through the mapping.
    PersistentMapping = 3,
};

enum primitive_type : std::int32_t {
    PRIM_TYPE_POINTS = 0,
    PRIM_TYPE_LINES = 1,
    PRIM_TYPE_LINE_STRIP = 2,
    PRIM_TYPE_TRIS = 3,
    PRIM_TYPE_TRI_STRIP = 4,
    PRIM_TYPE_TRI_FAN = 5,
};

enum class QueryType : std::int32_t {
    Timestamp = 0,
};

// The binding point of a uniform block.
enum class uniform_block_type : std::int32_t {
    Lights = 0,
    ModelData = 1,
    NanoVGData = 2,
    DecalInfo = 3,
    DecalGlobals = 4,
    DeferredGlobals = 5,
    Matrices = 6,
    GenericData = 7,

    NUM_VALUES
};

// The shader kinds; graphics/shader_types.h describes each.
enum shader_type : std::int32_t {
    SDR_TYPE_MODEL = 0,
    SDR_TYPE_PARTICLE_EFFECTS = 1,
    SDR_TYPE_DISTORTION_EFFECTS = 2,
    SDR_TYPE_POST_PROCESSING = 3,
    SDR_TYPE_GAUSSIAN_BLUR = 4,
    SDR_TYPE_BLOOM_COMPOSITING = 5,
    SDR_TYPE_BLOOM_BRIGHTPASS = 6,
    SDR_TYPE_FXAA = 7,
    SDR_TYPE_FXAA_PREPASS = 8,
    SDR_TYPE_LIGHTSHAFTS = 9,
    SDR_TYPE_TONEMAPPING = 10,
    SDR_TYPE_DEFERRED_LIGHTING = 11,
    SDR_TYPE_DEFERRED_CLEAR = 12,
    SDR_TYPE_VIDEO_PLAYBACK = 13,
    SDR_TYPE_PASSTHROUGH = 14,
    SDR_TYPE_SHIELD_DECALS = 15,
    SDR_TYPE_BATCHED_BITMAPS = 16,
    SDR_TYPE_DEFAULT_MATERIAL = 17,
    SDR_TYPE_NANOVG = 18,
    SDR_TYPE_DECAL_RENDERING = 19,
    SDR_TYPE_SCENE_FOGGING = 20,
    SDR_TYPE_ROCKET_UI = 21,
    SDR_TYPE_SMAA_EDGE_DETECTION = 22,
    SDR_TYPE_SMAA_BLENDING_WEIGHT = 23,
    SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING = 24,

    NUM_SHADER_TYPES = 25
};
