// Set-up shared by the model tests: the bitmap manager's test set-up (a game
// folder, the recording graphics back end under the bitmap manager: textures
// load, nothing is drawn) with data/models and data/maps filled from the
// model writer, and warnings that go to the log instead of boxes.
#pragma once

#include "model/model.h"

#include "bm_fixture.h"
#include "globalincs/switches.h"
#include "modelwriter.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <string>

namespace model_testing {

class ModelTest : public bm_testing::BmTest {
protected:
    void SetUp() override
    {
        bm_testing::BmTest::SetUp();
        m_warnings_before = warning_count;
        Cmdline_noninteractive = true;
    }

    void TearDown() override
    {
        model_unload_all();
        bm_testing::BmTest::TearDown();
    }

    void put_model(const std::string& name, const modelwriter::Model& model)
    {
        ASSERT_NO_FATAL_FAILURE(put("data/models/" + name, modelwriter::encode(model)));
    }
    void put_bytes(const std::string& name, const std::string& bytes)
    {
        ASSERT_NO_FATAL_FAILURE(put("data/models/" + name, bytes));
    }
    // An opaque texture of one colour in data/maps.
    void put_texture(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(
            put("data/maps/" + name + ".png", modelwriter::solid_png(modelwriter::sample_texture_colour(name))));
    }

    // Warnings given since the test began.
    int warnings() const { return warning_count - m_warnings_before; }

private:
    int m_warnings_before = 0;
};

// Reports throw while one lives (instead of going to the log).
class ThrowingReports {
public:
    ThrowingReports() : m_noninteractive(Cmdline_noninteractive) { Cmdline_noninteractive = false; }
    ~ThrowingReports() { Cmdline_noninteractive = m_noninteractive; }
    ThrowingReports(const ThrowingReports&) = delete;
    ThrowingReports& operator=(const ThrowingReports&) = delete;

private:
    bool m_noninteractive;
    kest::testing::ScopedExceptionMode m_mode;
};

// One submodel: a 2-unit box named "hull" (texture 0, no texture list).
inline modelwriter::Model box_model(float half = 1.0f)
{
    modelwriter::Model model;
    modelwriter::Submodel hull;
    hull.name = "hull";
    hull.add_box({-half, -half, -half}, {half, half, half});
    model.submodels.push_back(hull);
    return model;
}

// A submodel without geometry under a parent, with its radius set.
inline modelwriter::Submodel empty_submodel(const std::string& name, int parent, float radius = 1.0f)
{
    modelwriter::Submodel submodel;
    submodel.name = name;
    submodel.parent = parent;
    submodel.radius = radius;
    return submodel;
}

// A submodel tiling the square (x0, y0) .. (x0 + side, y0 + side) at depth z
// with cells of two triangles each, row by row, until `triangles` triangles
// are made. Every corner gets texture coordinates of its own, so every corner
// is a vertex of its own in the render buffer. The triangles face -z (the
// viewer of a scene looking along +z).
inline modelwriter::Submodel tiled_submodel(const std::string& name, int triangles, int texture, float x0 = 0.0f,
    float y0 = 0.0f, float side = 10.0f, float z = 0.0f)
{
    modelwriter::Submodel submodel;
    submodel.name = name;
    int cells = (triangles + 1) / 2;
    int across = 1;
    while (across * across < cells) {
        ++across;
    }
    const float step = side / static_cast<float>(across);
    for (int y = 0; y <= across; ++y) {
        for (int x = 0; x <= across; ++x) {
            submodel.vertices.push_back({x0 + x * step, y0 + y * step, z});
        }
    }
    auto vertex = [across](int x, int y) { return y * (across + 1) + x; };
    const float uv_step = 1.0f / static_cast<float>(3 * triangles + 1);
    int made = 0;
    for (int cell = 0; made < triangles; ++cell) {
        const int x = cell % across;
        const int y = cell / across;
        // Clockwise seen from -z: the normal points there.
        const int halves[2][3] = {{vertex(x, y), vertex(x, y + 1), vertex(x + 1, y)},
            {vertex(x + 1, y), vertex(x, y + 1), vertex(x + 1, y + 1)}};
        for (const auto& half : halves) {
            if (made == triangles) {
                break;
            }
            modelwriter::Polygon polygon;
            polygon.texture = texture;
            for (int k = 0; k < 3; ++k) {
                const float u = static_cast<float>(3 * made + k + 1) * uv_step;
                polygon.corners.push_back({half[k], u, 0.5f});
            }
            submodel.polygons.push_back(polygon);
            ++made;
        }
    }
    return submodel;
}

// One submodel holding two squares of tiled_submodel: texture 0 from x0,
// texture 1 from x1, both from y0 with the same side.
inline modelwriter::Submodel two_tiled_squares(const std::string& name, int triangles, float x0, float x1,
    float y0 = 0.0f, float side = 10.0f)
{
    modelwriter::Submodel both = tiled_submodel(name, triangles, 0, x0, y0, side);
    const modelwriter::Submodel second = tiled_submodel(name, triangles, 1, x1, y0, side);
    const int base = static_cast<int>(both.vertices.size());
    both.vertices.insert(both.vertices.end(), second.vertices.begin(), second.vertices.end());
    for (modelwriter::Polygon polygon : second.polygons) {
        for (modelwriter::Corner& corner : polygon.corners) {
            corner.vertex += base;
        }
        both.polygons.push_back(polygon);
    }
    return both;
}

} // namespace model_testing
