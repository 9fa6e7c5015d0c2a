// Vectors, orientation matrices and four-by-four transforms: the plain value
// types that place and orient everything in the engine, and the free functions
// over them. Nothing here allocates or keeps state beyond the shared constants.
#pragma once

// A position or direction. Readable by name or as an array of three floats.
struct vec3d {
    union {
        struct {
            float x, y, z;
        };
        float a1d[3];
    };
};

struct vec2d {
    union {
        struct {
            float x, y;
        };
        float a1d[2];
    };
};

// Pitch, bank and heading in radians.
struct euler_angles {
    float p, b, h;
};
using angles = euler_angles;

// An orientation: the object's local right, up and forward axes expressed in
// world coordinates, one per row. Rotating a world vector by it gives local
// coordinates; rotating by its transpose gives world coordinates.
struct matrix {
    union {
        struct {
            vec3d rvec, uvec, fvec;
        };
        vec3d vec[3];
        float a2d[3][3];
        float a1d[9];
    };
};

struct vec4 {
    union {
        struct {
            float x, y, z, w;
        };
        float a1d[4];
    };
};

// A 4x4 transform in OpenGL's column order: element k lies in column k / 4,
// row k % 4, so the translation is elements 12 to 14. For a placement the
// columns are (right, 0), (up, 0), (forward, 0) and (position, 1).
struct matrix4 {
    union {
        struct {
            vec4 rvec, uvec, fvec, pos;
        };
        vec4 vec[4];
        float a2d[4][4]; // [column][row]
        float a1d[16];
    };
};

// Shared constants, never written.
inline constexpr vec3d vmd_zero_vector = {0.0f, 0.0f, 0.0f};
inline constexpr vec3d vmd_x_vector = {1.0f, 0.0f, 0.0f};
inline constexpr vec3d vmd_y_vector = {0.0f, 1.0f, 0.0f};
inline constexpr vec3d vmd_z_vector = {0.0f, 0.0f, 1.0f};
inline constexpr matrix vmd_identity_matrix = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr matrix vmd_zero_matrix = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr matrix4 vmd_zero_matrix4 = {};
inline constexpr matrix4 vmd_identity_matrix4 = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
