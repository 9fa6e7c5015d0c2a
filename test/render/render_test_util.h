// Shared set-up of the 3D pipeline tests: one recording back end for the
// whole program (the batching keeps its GPU buffers for the run, so the back
// end that made them must outlive every test), a fixture that starts each
// test with a clean recorder and view state, and readers for what the 2D
// entry points drew.
#pragma once

#include "gr_recorder.h"
#include "kest_testing.h"

#include "render/3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace render_test {

constexpr int Canvas_w = 640;
constexpr int Canvas_h = 480;

kest::testing::GrRecorder& recorder();

// A 2D line or filled circle drawn through the immediate 2D path, in pixels.
struct ScreenLine {
    float x1, y1, x2, y2;
};
struct ScreenCircle {
    float x, y, radius;
};
std::vector<ScreenLine> drawn_lines();
std::vector<ScreenCircle> drawn_circles();

// Every call that drew primitives, whatever the operation.
std::size_t draw_call_count();

// The records a vertex-list draw handed over, read back from the drawn buffer.
std::vector<view_vertex> drawn_vertices(const kest::testing::GrCall& call);

// Each test runs with the failure reports in exception mode, on a 640 x 480
// clip area, in white, with the matrices reset.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    kest::testing::GrRecorder& rec() { return recorder(); }

    // Failure reports throw for the whole test.
    std::unique_ptr<kest::testing::ScopedExceptionMode> m_exceptions;

    // Opens a frame on the whole canvas with the eye at pos looking along
    // orient's fvec.
    void begin_frame(const vec3d& pos = vmd_zero_vector, const matrix& orient = vmd_identity_matrix,
        float zoom = 1.0f);
};

} // namespace render_test
