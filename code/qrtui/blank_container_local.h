// A litehtml container that does nothing of its own: no fonts, pictures,
// drawing or media, and every element litehtml's. Readers that want
// litehtml's own handling of a text without a document derive from it and
// give what they need. The module's own header.
#pragma once

#include <litehtml.h>

#include <memory>

namespace qrtui {

// Satisfies litehtml's container interface with empty operations and fixed answers, so a text can
// be parsed with nothing behind it. Output parameters stay as the caller set them, no method keeps
// state, and calls may come in whatever order litehtml makes them. A derived class overrides the
// operations whose answers it needs and inherits the rest.
class BlankContainer : public litehtml::document_container {
public:
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int, int, litehtml::font_style, unsigned int,
        litehtml::font_metrics*) override
    {
        // Handle 0 stands for no font, and the metrics are not written. The other text methods
        // ignore the handle, so nothing ever has to be looked up or released.
        return 0;
    }
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t*, litehtml::uint_ptr) override { return 0; }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
        const litehtml::position&) override
    {
    }
    // Points count as pixels one to one: 12 stays 12, where Document::pt_to_px turns it into 16.
    // Sizes computed through this container are therefore not screen sizes.
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return ""; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size&) override {}
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position&) const override {}
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>&) override
    {
        // Null declines the tag, and litehtml then builds its own element for it.
        return nullptr;
    }
    void get_media_features(litehtml::media_features&) const override {}
    void get_language(litehtml::tstring&, litehtml::tstring&) const override {}
};

} // namespace qrtui
