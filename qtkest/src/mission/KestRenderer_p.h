// The object pass's model batch: ship models the pass would draw one by one
// are queued together and drawn in one sorted pass, ships of one class and
// detail level as one draw of many instances. Only what cannot change the
// pixels is moved: the models of one run never overlap on the screen, and
// what the pass draws over them without depth (grid-position markers) waits
// for the run's models unless a later model of the run would cover it.
// Main thread only, inside one object pass.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

struct vec3d;
struct view_settings_t;

namespace mvo {
namespace kest {

// A rectangle of the screen in pixels, or all of it.
struct screen_rect {
    // Pixels around a projected shape that rasterising may still touch:
    // edge pixels whose centres lie outside it, wide lines.
    static constexpr float Margin = 3.0f;

    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool everywhere = true;

    // Whether the two may share a pixel, with the margin.
    bool overlaps(const screen_rect& other) const;
    bool finite() const;
};

// Rectangles found by the cells of the screen they lie in (what lies off the
// screen, in the ring of cells around it), so that each test looks only near
// the rectangle tested. One that is everywhere or not a number overlaps all.
class ScreenRectGrid {
public:
    // Empties the grid for a screen of the size.
    void reset(float width, float height);
    void clear();
    void add(screen_rect r);
    bool empty() const { return m_rects.empty(); }
    // Whether r overlaps a rectangle added since the last clear.
    bool overlaps(const screen_rect& r) const;
    // The same answer, by testing every rectangle.
    bool overlapsAny(const screen_rect& r) const;

private:
    static constexpr float Cell = 32.0f;
    int cellOf(float v, int count) const;
    // Calls at(cell) for every cell the rectangle with its margin touches,
    // until one returns true.
    template <typename F>
    bool visit(const screen_rect& r, F at) const
    {
        const int x0 = cellOf(r.x0 - screen_rect::Margin, m_columns);
        const int x1 = cellOf(r.x1 + screen_rect::Margin, m_columns);
        const int y0 = cellOf(r.y0 - screen_rect::Margin, m_rows);
        const int y1 = cellOf(r.y1 + screen_rect::Margin, m_rows);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (at(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) +
                       static_cast<std::size_t>(x))) {
                    return true;
                }
            }
        }
        return false;
    }

    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<std::size_t> m_used;
    std::vector<screen_rect> m_rects;
    bool m_everywhere = false;
};

class ModelBatch {
public:
    ModelBatch();
    ~ModelBatch();
    ModelBatch(const ModelBatch&) = delete;
    ModelBatch& operator=(const ModelBatch&) = delete;

    // Starts collecting, with the scene's projection and view already set;
    // end draws what waits and stops.
    void begin();
    void end();
    bool collecting() const;

    // The ship's class model as draw_ship_model draws it: queued while
    // collecting, else (and for a ship with debug drawing or electrical
    // arcs) drawn at once after what waits.
    void addShip(int model, int objnum, const view_settings_t& settings, int outline,
        const std::vector<int>& textures);
    // Something drawn without depth whose pixels lie within the projection
    // of the points: drawn at once when nothing waits, else after the
    // waiting models.
    void addOverlay(const vec3d* points, int count, std::function<void()> draw);
    // Draws the waiting models, then the waiting overlays in their order.
    void flush();

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

// Draws the ship's class model at once with the view's switches.
void draw_ship_model(int model, int objnum, const view_settings_t& settings, int outline,
    const std::vector<int>& textures);

} // namespace kest
} // namespace mvo
