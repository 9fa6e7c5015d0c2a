// The bounds a document's styled tree is held to before litehtml lays it out
// and draws it. They are read from litehtml's own tree once it has built and
// styled the document, before it makes its tables' grids: the elements and
// their computed display, float, position, width and z-index say what the
// layout and every frame will do. litehtml lays out again what a
// shrink-to-fit box holds (an inline block, a float, an absolutely placed
// box or a table of no set width) and what a table cell holds (three times),
// so such boxes nested multiply the work; it places each float past every
// float before it in the block that holds them; it numbers each item of an
// ordered list by a pass over the items before it; it keeps a cell for every
// place of a table's grid; and every frame it passes over the elements of a
// positioned box once for each z-index among the boxes placed in it. Where
// the work passes what the document may take, the element that passes it is
// left out with everything after it (one error is logged). Main thread only.
#pragma once

#include <litehtml.h>

#include <string>
#include <vector>

namespace qrtui {

class LayoutLimits {
public:
    // The layout work of a document, in nanoseconds of litehtml's work
    // (fast-debug build), and the passes over elements of every frame's
    // drawing: a document may take the floor and the factor times the plain
    // work of its elements (an element laid out once, drawn in three passes),
    // the layout at most Max_layout_work.
    static constexpr double Layout_floor = 2.0e6;
    static constexpr double Layout_factor = 32.0;
    static constexpr double Max_layout_work = 1.0e9;
    static constexpr double Draw_floor = 1.0e6;
    static constexpr double Draw_factor = 8.0;
    // The tables of a document have at most this many cells together, each
    // table counted as its rows times its widest row: litehtml keeps a cell
    // for every place of a table's grid (about 75 bytes each).
    static constexpr double Max_table_cells = 512.0 * 512.0;

    struct Work {
        // The elements (with words, blanks and those litehtml made).
        double elements = 0.0;
        double layout = 0.0;
        double draw = 0.0;
        double cells = 0.0;
        double layout_budget = 0.0;
        double draw_budget = 0.0;
    };

    // Measures the tree that root heads (the whole document) and leaves out,
    // within scope (root, or the markup set into an element later), the
    // first element past a bound and everything after it; false when it
    // left out none. What the document may take follows from the most
    // elements it has held, held (the tree's count when that is more, which
    // becomes held). why says which bound it was; left_out, when given,
    // receives the elements taken out of the tree (with what they hold).
    static bool Bound(const litehtml::element::ptr& root, const litehtml::element* scope, double& held,
        std::string& why, std::vector<litehtml::element::ptr>* left_out = nullptr);
    // What the tree that root heads takes, and may take when it has held
    // that many elements.
    static Work Measure(const litehtml::element::ptr& root, double held = 0.0);
};

} // namespace qrtui
