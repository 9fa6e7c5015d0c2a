#include "qrtui/LayoutLimits.h"

#include "qrtui/table_grid_local.h"

#include <iterators.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace qrtui {

namespace {

// Nanoseconds of litehtml's work (fast-debug build), measured on documents of
// thousands of elements of each kind.
// Laying out an element once.
constexpr double Render_work = 1000.0;
// Placing a float, for each float before it and each place it is tried at:
// the cube of the floats of a block.
constexpr double Float_work = 0.25;
// Passing over an item before it to number an item of an ordered list.
constexpr double Number_work = 11.0;
// A place of a table's grid.
constexpr double Grid_work = 40.0;
// Passing over an element in a pass of the drawing.
constexpr double Visit_work = 10.0;
// The passes of the drawing over the elements of a box besides those for its
// z-indexes: blocks, floats, inline boxes.
constexpr double Passes = 3.0;

bool is_positioned(const litehtml::element& element)
{
    return element.get_element_position() != litehtml::element_position_static;
}

// How often litehtml lays out again what the element holds (a table lays
// out its cells for their least and most widths, then at their widths; a
// level of tables costs 2.3 to 2.8 times the one inside).
double relayouts(const litehtml::element& element)
{
    const litehtml::style_display display = element.get_display();
    if (display == litehtml::display_table_cell) {
        return 2.5;
    }
    if (display == litehtml::display_inline_block || display == litehtml::display_inline_table) {
        return 2.0;
    }
    const litehtml::element_position position = element.get_element_position();
    const bool shrinks = element.get_float() != litehtml::float_none ||
                         position == litehtml::element_position_absolute ||
                         position == litehtml::element_position_fixed;
    return shrinks && element.get_css_width().is_predefined() ? 2.0 : 1.0;
}

// A list item whose marker is a number litehtml counts.
bool is_numbered(const litehtml::element& element)
{
    if (element.get_display() != litehtml::display_list_item) {
        return false;
    }
    const std::string type = element.get_style_property("list-style-type", true, "disc");
    return type != "disc" && type != "circle" && type != "square" && type != "none";
}

long span_of(const litehtml::element::ptr& cell, const char* name)
{
    const char* value = cell->get_attr(name, "1");
    return std::max(1L, std::atol(value != nullptr ? value : "1"));
}

// For every row and cell of the tables under root, the places of its table's
// grid it adds, as litehtml's grid takes them (its rows and cells as
// litehtml finds them, spans as it reads them); elements receives the
// elements under root (with root).
std::unordered_map<const litehtml::element*, double> grid_places(const litehtml::element::ptr& root,
    double& elements)
{
    std::unordered_map<const litehtml::element*, double> places;
    std::vector<litehtml::element::ptr> pending {root};
    elements = 0.0;
    while (!pending.empty()) {
        const litehtml::element::ptr element = pending.back();
        pending.pop_back();
        elements += 1.0;
        for (std::size_t i = element->get_children_count(); i-- > 0;) {
            pending.push_back(element->get_child(static_cast<int>(i)));
        }
        const litehtml::style_display display = element->get_display();
        if (display != litehtml::display_table && display != litehtml::display_inline_table) {
            continue;
        }
        TableGrid grid;
        litehtml::go_inside_table inside;
        litehtml::table_rows_selector rows;
        litehtml::table_cells_selector cells;
        litehtml::elements_iterator row_iterator(element, &inside, &rows);
        for (litehtml::element::ptr row = row_iterator.next(false); row; row = row_iterator.next(false)) {
            places[row.get()] += grid.Row();
            litehtml::elements_iterator cell_iterator(row, &inside, &cells);
            for (litehtml::element::ptr cell = cell_iterator.next(); cell; cell = cell_iterator.next()) {
                places[cell.get()] += grid.Cell(span_of(cell, "colspan"), span_of(cell, "rowspan"));
            }
        }
    }
    return places;
}

// The walk over the tree in document order, the work of everything before
// each element.
class Walk {
public:
    Walk(const litehtml::element::ptr& root, double& held) : m_root(root)
    {
        m_places = grid_places(root, m_work.elements);
        // The elements the document holds decide what it may take.
        m_work.elements = std::max(m_work.elements, held);
        held = m_work.elements;
        m_work.layout_budget = std::min(LayoutLimits::Max_layout_work,
            LayoutLimits::Layout_floor + LayoutLimits::Layout_factor * m_work.elements * Render_work);
        m_work.draw_budget =
            LayoutLimits::Draw_floor + LayoutLimits::Draw_factor * m_work.elements * Passes * Visit_work;
    }

    // The first element past a bound (null when none is) and the bound.
    litehtml::element::ptr Run(std::string& why);
    const LayoutLimits::Work& GetWork() const { return m_work; }

private:
    // A box in which positioned boxes are placed: the distinct z-indexes of
    // those, and the elements its passes go over.
    struct Owner {
        std::set<int> z_indexes;
        double elements = 0.0;
    };
    struct Place {
        litehtml::element::ptr element;
        // What laying out the element is multiplied by.
        double relayouts;
        std::size_t owner;
        // The element holding the floats of its block, and its multiplier.
        const litehtml::element* holder;
        double holder_relayouts;
        std::size_t position;
        bool drawn;
    };

    // Adds the element's work; false once it passes a bound.
    bool Add(const Place& place, std::string& why);

    litehtml::element::ptr m_root;
    std::unordered_map<const litehtml::element*, double> m_places;
    std::vector<Owner> m_owners;
    std::unordered_map<const litehtml::element*, double> m_floats;
    LayoutLimits::Work m_work;
};

bool Walk::Add(const Place& place, std::string& why)
{
    const litehtml::element& element = *place.element;
    const double relayouts = place.relayouts;
    m_work.layout += Render_work * relayouts;
    if (is_numbered(element)) {
        m_work.layout += Number_work * static_cast<double>(place.position) * relayouts;
    }
    if (element.get_float() != litehtml::float_none && place.holder != nullptr) {
        const double k = ++m_floats[place.holder];
        m_work.layout += Float_work * (k * k * k - (k - 1.0) * (k - 1.0) * (k - 1.0)) * place.holder_relayouts;
    }
    const auto found = m_places.find(&element);
    if (found != m_places.end()) {
        m_work.cells += found->second;
        m_work.layout += Grid_work * found->second * relayouts;
    }
    if (place.drawn) {
        Owner& owner = m_owners[place.owner];
        owner.elements += 1.0;
        m_work.draw += Visit_work * (Passes + static_cast<double>(owner.z_indexes.size()));
        if (is_positioned(element) && owner.z_indexes.insert(element.get_zindex()).second) {
            // One more pass over what the owner holds.
            m_work.draw += Visit_work * owner.elements;
        }
    }
    if (m_work.cells > LayoutLimits::Max_table_cells) {
        why = "the document's tables have more than " + std::to_string(static_cast<long>(LayoutLimits::Max_table_cells)) +
              " cells";
        return false;
    }
    if (m_work.layout > m_work.layout_budget) {
        why = "the layout of the document's elements takes more work than a document may";
        return false;
    }
    if (m_work.draw > m_work.draw_budget) {
        why = "drawing the document's elements takes more work a frame than a document may";
        return false;
    }
    return true;
}

litehtml::element::ptr Walk::Run(std::string& why)
{
    m_owners.assign(1, Owner());
    std::vector<Place> pending {{m_root, 1.0, 0, m_root.get(), 1.0, 0, m_root->is_visible()}};
    while (!pending.empty()) {
        const Place place = pending.back();
        pending.pop_back();
        if (!Add(place, why)) {
            return place.element;
        }
        const litehtml::element& element = *place.element;
        if (element.get_display() == litehtml::display_none) {
            // Neither laid out nor drawn.
            continue;
        }
        Place below = place;
        below.relayouts = place.relayouts * relayouts(element);
        if (element.is_floats_holder()) {
            below.holder = &element;
            below.holder_relayouts = place.relayouts;
        }
        below.drawn = place.drawn && element.is_visible();
        if (below.drawn && is_positioned(element)) {
            below.owner = m_owners.size();
            m_owners.emplace_back();
        }
        for (std::size_t i = element.get_children_count(); i-- > 0;) {
            below.element = element.get_child(static_cast<int>(i));
            below.position = i;
            pending.push_back(below);
        }
    }
    return nullptr;
}

// Leaves out the element and everything after it in document order, up to
// the end of top; what it took out goes to left_out.
void leave_out(const litehtml::element::ptr& first, const litehtml::element* top,
    std::vector<litehtml::element::ptr>* left_out)
{
    litehtml::element::ptr at = first;
    // The element itself, then what follows each of its ancestors.
    std::size_t past = 0;
    while (at && at.get() != top) {
        const litehtml::element::ptr parent = at->parent();
        if (!parent) {
            break;
        }
        std::size_t index = 0;
        while (index < parent->get_children_count() && parent->get_child(static_cast<int>(index)) != at) {
            ++index;
        }
        while (parent->get_children_count() > index + past) {
            const litehtml::element::ptr last = parent->get_child(static_cast<int>(parent->get_children_count()) - 1);
            parent->removeChild(last);
            if (left_out != nullptr) {
                left_out->push_back(last);
            }
        }
        past = 1;
        at = parent;
    }
}

bool within(const litehtml::element* element, const litehtml::element* scope)
{
    for (const litehtml::element* at = element; at != nullptr; at = at->parent().get()) {
        if (at == scope) {
            return true;
        }
    }
    return false;
}

// Whether first comes after every element of scope in document order.
bool after(const litehtml::element* first, const litehtml::element* scope, const litehtml::element* root)
{
    std::vector<const litehtml::element*> pending {root};
    while (!pending.empty()) {
        const litehtml::element* element = pending.back();
        pending.pop_back();
        if (element == first) {
            return false;
        }
        if (element == scope) {
            return true;
        }
        for (std::size_t i = element->get_children_count(); i-- > 0;) {
            pending.push_back(element->get_child(static_cast<int>(i)).get());
        }
    }
    return false;
}

} // namespace

LayoutLimits::Work LayoutLimits::Measure(const litehtml::element::ptr& root, double held)
{
    Walk walk(root, held);
    std::string why;
    walk.Run(why);
    return walk.GetWork();
}

bool LayoutLimits::Bound(const litehtml::element::ptr& root, const litehtml::element* scope, double& held,
    std::string& why, std::vector<litehtml::element::ptr>* left_out)
{
    Walk walk(root, held);
    const litehtml::element::ptr first = walk.Run(why);
    if (!first) {
        return false;
    }
    if (within(first.get(), scope)) {
        leave_out(first, scope, left_out);
        return true;
    }
    if (scope != root.get() && after(first.get(), scope, root.get())) {
        // What comes after the markup passes the bound only with it: the
        // markup is left out.
        const litehtml::element::ptr whole = const_cast<litehtml::element*>(scope)->shared_from_this();
        leave_out(whole, whole->parent().get(), left_out);
        return true;
    }
    return false;
}

} // namespace qrtui
