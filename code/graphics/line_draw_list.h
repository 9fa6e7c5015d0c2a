// A batch of 2D line segments, each end in its own colour, drawn with one
// draw call: the HUD fills one per frame and flushes it once. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

struct gr_color;

class line_draw_list {
public:
    // An end point in colour, at (x, y) in the units of the resize mode,
    // relative to the clip area.
    void add_vertex(int x, int y, int resize_mode, const gr_color* color);
    // Both ends in the current colour.
    void add_line(int x1, int y1, int x2, int y2, int resize_mode);
    // The first end in the current colour, the second in it with alpha 0.
    void add_gradient(int x1, int y1, int x2, int y2, int resize_mode);

    // Draws every line and empties the list (its storage stays); an empty
    // list draws nothing.
    void flush();

    // Vertices waiting to be drawn.
    std::size_t size() const { return m_vertices.size(); }

private:
    // The draw's vertex format: 24 bytes.
    struct line_vertex {
        float x, y;
        float r, g, b, a;
    };
    static_assert(sizeof(line_vertex) == 24, "a line vertex is six floats");

    std::vector<line_vertex> m_vertices;
};
