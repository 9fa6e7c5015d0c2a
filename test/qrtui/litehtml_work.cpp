/*
 * Measures how much work litehtml does on a text by running it through parsing, styling, layout
 * and drawing without a real renderer. The container makes elements that add to a shared
 * LitehtmlWork before handing each call to litehtml's own html_tag, so the result of the run is
 * unchanged while the counts grow. litehtml_work() owns that record, clears some counts between
 * the phases so that they cover layout or drawing alone, and finally walks the tree to count its
 * elements.
 */
#include "litehtml_work.h"

#include "qrtui/Document.h"
#include "qrtui/LayoutLimits.h"
#include "qrtui/blank_container_local.h"

#include <litehtml.h>

#include <cstring>
#include <memory>

namespace qrtui_testing {

namespace {

// An element that counts what litehtml does with it.
class Counted final : public litehtml::html_tag {
public:
    // The tag name is passed in and tested here because litehtml gives the element its name only
    // after it has been constructed.
    Counted(const std::shared_ptr<litehtml::document>& doc, LitehtmlWork& work, const std::string& tag)
        : litehtml::html_tag(doc), m_work(work), m_root(tag == "html"), m_body(tag == "body")
    {
    }

    // litehtml's own body element answers true here. This class takes its place, so it has to
    // answer for it.
    bool is_body() const override { return m_body; }

    using litehtml::html_tag::select;
    int select(const litehtml::css_element_selector& selector, bool apply_pseudo) override
    {
        m_work.tests += 1.0;
        return litehtml::html_tag::select(selector, apply_pseudo);
    }
    // Charged as a walk from the first child up to and including el: the third child is at
    // position 2 and costs 3 steps. The record is held by reference, so const methods can add to
    // it.
    bool is_nth_child(const element::ptr& el, int num, int off, bool of_type) const override
    {
        m_work.steps += Position(el) + 1.0;
        return litehtml::html_tag::is_nth_child(el, num, off, of_type);
    }
    bool is_nth_last_child(const element::ptr& el, int num, int off, bool of_type) const override
    {
        // The same walk from the other end: with five children, the one at position 2 costs 5 - 2
        // = 3 steps.
        m_work.steps += static_cast<double>(m_children.size()) - Position(el);
        return litehtml::html_tag::is_nth_last_child(el, num, off, of_type);
    }
    bool is_only_child(const element::ptr& el, bool of_type) const override
    {
        // The whole list is charged, even if litehtml can tell the answer sooner.
        m_work.steps += static_cast<double>(m_children.size());
        return litehtml::html_tag::is_only_child(el, of_type);
    }
    element::ptr find_adjacent_sibling(const element::ptr& el, const litehtml::css_selector& selector,
        bool apply_pseudo, bool* is_pseudo) override
    {
        m_work.steps += Position(el) + 1.0;
        return litehtml::html_tag::find_adjacent_sibling(el, selector, apply_pseudo, is_pseudo);
    }
    element::ptr find_sibling(const element::ptr& el, const litehtml::css_selector& selector, bool apply_pseudo,
        bool* is_pseudo) override
    {
        m_work.steps += Position(el) + 1.0;
        return litehtml::html_tag::find_sibling(el, selector, apply_pseudo, is_pseudo);
    }
    element::ptr get_child(int idx) const override
    {
        m_work.reads += 1.0;
        return litehtml::html_tag::get_child(idx);
    }
    int render(int x, int y, int max_width, bool second_pass) override
    {
        m_work.layouts += 1.0;
        return litehtml::html_tag::render(x, y, max_width, second_pass);
    }
    void get_line_left_right(int y, int def_right, int& ln_left, int& ln_right) override
    {
        m_work.float_steps += static_cast<double>(m_floats_left.size() + m_floats_right.size());
        litehtml::html_tag::get_line_left_right(y, def_right, ln_left, ln_right);
    }
    int find_next_line_top(int top, int width, int def_right) override
    {
        const double floats = static_cast<double>(m_floats_left.size() + m_floats_right.size());
        // Charged as the square of the floats on both sides: three on the left and one on the
        // right add 16.
        m_work.float_steps += floats * floats;
        return litehtml::html_tag::find_next_line_top(top, width, def_right);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
        int zindex) override
    {
        // The children are charged on each call, so a parent that is drawn in several passes, one
        // for each flag and z-index, counts its children again every time.
        m_work.visits += static_cast<double>(m_children.size());
        litehtml::html_tag::draw_children(hdc, x, y, clip, flag, zindex);
    }
    void init() override
    {
        if (m_root) {
            std::string why;
            double held = 0.0;
            // The bound is applied at the root, before litehtml's init works on the tree. The call
            // stands left of the || so that it runs even if cut is already set, and an earlier
            // true is kept.
            m_work.cut = qrtui::LayoutLimits::Bound(shared_from_this(), this, held, why) || m_work.cut;
        }
        litehtml::html_tag::init();
        // The grid exists for tables alone and is built by the base init, so its cells can be
        // counted only after that call.
        if (m_grid) {
            m_work.cells += static_cast<double>(m_grid->rows_count()) * m_grid->cols_count();
        }
    }

private:
    // Finds the child by identity. For an element that is not a child it returns the number of
    // children, one past the last position.
    double Position(const element::ptr& el) const
    {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i] == el) {
                return static_cast<double>(i);
            }
        }
        return static_cast<double>(m_children.size());
    }

    LitehtmlWork& m_work;
    bool m_root;
    bool m_body;
};

// A container that measures text as the document does without fonts, and
// makes every element but those litehtml gives a behaviour of their own
// (style sheets, links, scripts, line breaks, pictures, anchors, fonts).
class Container final : public qrtui::BlankContainer {
public:
    explicit Container(LitehtmlWork& work) : m_work(work) {}

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int, int, litehtml::font_style, unsigned int,
        litehtml::font_metrics* fm) override
    {
        if (fm != nullptr) {
            fm->height = 16;
            fm->ascent = 13;
            fm->descent = 3;
            fm->x_height = 8;
            fm->draw_spaces = true;
        }
        // Any handle but zero will do, as text_width ignores it: all fonts share the metrics
        // above.
        return 1;
    }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr) override
    {
        // Eight pixels for each byte, not each character: "abc" is 24 wide, and a letter of two
        // bytes in UTF-8 is 16.
        return 8 * static_cast<int>(std::strlen(text));
    }
    // Multiplying first keeps the precision in whole numbers: 12 points give 16 pixels, and 10
    // give 13, where dividing first would give 0 for both.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    const litehtml::tchar_t* get_default_font_name() const override { return "default"; }
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) override
    {
        sz.width = 1;
        sz.height = 1;
    }
    void get_client_rect(litehtml::position& client) const override { client = litehtml::position(0, 0, 1024, 768); }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>& doc) override
    {
        static const char* const Own[] = {"style", "link", "title", "base", "script", "br", "img", "a", "font"};
        for (const char* own : Own) {
            if (std::strcmp(tag, own) == 0) {
                // Null tells litehtml to make the element itself, so the work done in these
                // elements' own methods is not counted.
                return nullptr;
            }
        }
        return std::make_shared<Counted>(doc, m_work, tag);
    }
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        // The width agrees with the client rectangle and with the width passed to render(), so
        // media queries and layout see the same screen.
        media.width = 1024;
        media.height = 768;
        media.device_width = 1024;
        media.device_height = 768;
        media.color = 8;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture.clear();
    }

private:
    LitehtmlWork& m_work;
};

} // namespace

LitehtmlWork litehtml_work(const std::string& text)
{
    LitehtmlWork work;
    Container container(work);
    // Declared after the container and the record, the document is destroyed before them; its
    // elements refer to both.
    const litehtml::document::ptr document =
        litehtml::document::createFromString(text.c_str(), &container, &qrtui::html_context());
    // Without a tree the counts gathered so far are returned, with no elements.
    if (!document || !document->root()) {
        return work;
    }
    // What laying out and drawing do, apart.
    work.reads = 0.0;
    work.layouts = 0.0;
    work.float_steps = 0.0;
    document->render(1024);
    // Cleared after layout, so that visits covers the one draw that follows.
    work.visits = 0.0;
    const litehtml::position clip(0, 0, 1024, 768);
    document->draw(0, 0, 0, &clip);
    // Saved because the walk below calls get_child itself and would add its own reads; the saved
    // value is put back at the end.
    const double reads = work.reads;
    // An explicit stack instead of recursion, so deep nesting costs heap memory and not call
    // stack.
    std::vector<litehtml::element::ptr> pending {document->root()};
    while (!pending.empty()) {
        const litehtml::element::ptr element = pending.back();
        pending.pop_back();
        work.elements += 1.0;
        // litehtml's pieces of text have an empty tag name. They are counted here and among the
        // elements as well.
        work.texts += element->get_tagName()[0] == '\0' ? 1.0 : 0.0;
        for (std::size_t i = 0; i < element->get_children_count(); ++i) {
            pending.push_back(element->get_child(static_cast<int>(i)));
        }
    }
    work.reads = reads;
    return work;
}

} // namespace qrtui_testing
