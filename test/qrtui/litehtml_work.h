// litehtml's own work on a text, counted where litehtml does it: a container
// whose elements count the compound selectors litehtml's matcher tests on
// them, the siblings its passes go over, the children it reads one by one,
// the places of their tables' grids, the times it lays each out, the floats
// it looks at placing the next one, and the children each pass of its
// drawing goes over. The html element holds the styled tree to the layout
// bounds, as a document's does. For tests and benchmarks.
#pragma once

#include <string>

namespace qrtui_testing {

struct LitehtmlWork {
    // Elements of the tree once laid out (with words, blanks and those
    // litehtml made), and the words and blanks among them.
    double elements = 0.0;
    double texts = 0.0;
    // Compound selectors tested, and siblings passed over by the matcher.
    double tests = 0.0;
    double steps = 0.0;
    // Children read one at a time by index (litehtml numbers list items
    // so).
    double reads = 0.0;
    double cells = 0.0;
    double layouts = 0.0;
    double float_steps = 0.0;
    // Children gone over by one frame's drawing.
    double visits = 0.0;
    // The layout bounds left elements out.
    bool cut = false;
};

// Loads the text (as prepared for litehtml) with the interface's master
// sheet, lays it out 1024 pixels wide and draws one frame.
LitehtmlWork litehtml_work(const std::string& text);

} // namespace qrtui_testing
