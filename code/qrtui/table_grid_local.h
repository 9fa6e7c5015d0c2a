// The cells of a table as litehtml's grid lays them out: a row is as wide as
// its cells' spans and those of the rows above that span into it, and the
// grid keeps a cell for every place of its rows times its widest row. The
// module's own header.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qrtui {

class TableGrid {
public:
    // The places the grid holds.
    double Cells() const { return m_rows * m_width; }
    // A row begins; the places the grid holds more.
    double Row()
    {
        const double before = Cells();
        const auto row = static_cast<std::size_t>(m_rows);
        m_rows += 1.0;
        m_row_width = row < m_carried.size() ? m_carried[row] : 0.0;
        m_width = std::max(m_width, m_row_width);
        return Cells() - before;
    }
    // A cell of the spans (1 or more) in the row; the places the grid holds
    // more.
    double Cell(long columns, long rows)
    {
        const double before = Cells();
        m_rows = std::max(m_rows, 1.0);
        m_row_width += static_cast<double>(columns);
        const auto row = static_cast<std::size_t>(m_rows) - 1;
        if (m_carried.size() < row + static_cast<std::size_t>(rows)) {
            m_carried.resize(row + static_cast<std::size_t>(rows), 0.0);
        }
        for (long below = 1; below < rows; ++below) {
            m_carried[row + static_cast<std::size_t>(below)] += static_cast<double>(columns);
        }
        m_width = std::max(m_width, m_row_width);
        return Cells() - before;
    }

private:
    double m_rows = 0.0;
    double m_width = 0.0;
    double m_row_width = 0.0;
    std::vector<double> m_carried;
};

} // namespace qrtui
