// One HTML/CSS document of a context. The document text is prepared (includes
// pasted in, XSTR forms translated, "-sound" values checked), laid out and
// painted by litehtml, for which the document is the container: it hands out
// the engine's fonts, images as interface textures, style sheets from the file
// interface, the interface's own elements, and turns backgrounds, borders,
// images and text into draws of the render interface. It keeps what litehtml
// lacks: event listeners per element, a value store (the document's Lua
// environment lives there), its scripts and inline handlers, visibility.
// Main thread only.
#pragma once

#include "qrtui/Event.h"
#include "qrtui/LayoutLimits.h"
#include "qrtui/StyleLimits.h"
#include "qrtui/core.h"

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qrtui {

namespace elements {
class CustomElement;
}
struct TextureResource;
class InlineEventHandler;

// The litehtml context every document is made with: the interface's master
// style sheet.
litehtml::context& html_context();

class Document final : public litehtml::document_container {
public:
    // Tables (and boxes shown as tables) nest at most this deep: litehtml lays
    // each level out twice, so the cost doubles with every level.
    static constexpr int Max_table_nesting = 8;
    // The repeated backgrounds of a frame draw at most this many tiles
    // together: a picture whose tiles do not fit in what the frame has left
    // is left out of that frame (the first time logged once a document).
    static constexpr long Max_frame_tiles = 16384;

    // source_url may be empty (a document made from memory).
    Document(Context* context, std::string source_url);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Prepares and parses the text, runs the document's scripts and lays it
    // out. False when litehtml made no document of it.
    bool Load(const std::string& text);

    const std::string& GetSourceURL() const { return m_source_url; }
    const std::string& GetTitle() const { return m_title; }
    Context* GetContext() const { return m_context; }
    litehtml::document* GetHtmlDocument() const { return m_doc.get(); }
    // The html element; null before Load.
    litehtml::element::ptr GetRootElement() const;
    litehtml::element::ptr GetElementById(const std::string& id) const;
    // The document an element belongs to; null for an element whose document
    // is gone.
    static Document* FromElement(const litehtml::element* element);

    void Show(bool focus = true);
    void Hide();
    bool IsVisible() const { return m_visible; }

    // ---- Value store ----
    core::ValueReference* GetValue(const std::string& key) const;
    // Replaces (and deletes) what was stored under the key; null removes it.
    void SetValue(const std::string& key, std::unique_ptr<core::ValueReference> value);
    // Drops every stored value and compiled handler (the Lua state closes).
    void ReleaseLuaValues();

    // ---- Listeners (not owned) ----
    void AddEventListener(litehtml::element* element, const std::string& event, core::EventListener* listener,
        bool in_capture = false);
    void RemoveEventListener(litehtml::element* element, const std::string& event, core::EventListener* listener,
        bool in_capture = false);
    // Calls the element's listeners of the event's phase.
    void ProcessListeners(litehtml::element* element, Event& event);

    // ---- Changes after loading ----
    void SetAttribute(litehtml::element* element, const std::string& name, const std::string& value);
    void RemoveAttribute(litehtml::element* element, const std::string& name);
    // Replaces the element's children with the markup, which is prepared as
    // the document's text is.
    void SetInnerRml(litehtml::element* element, const std::string& rml);
    void SetLayoutDirty() { m_layout_dirty = true; }

    // Once a frame: the interface's own elements update, the layout is
    // redone when something changed.
    void Update();
    void Render();

    // ---- litehtml::document_container ----
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
        litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
        bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
        bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
        const litehtml::string_map& attributes, const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // Reports a picture of the document that could not be loaded: the first
    // with a warning, the others in the log.
    void NoteMissingPicture(const TextureResource& texture);

    // What the document's style sheets took and may take.
    const StyleLimits& GetStyleLimits() const { return m_style_limits; }

    // What the document's layout and drawing take and may take.
    LayoutLimits::Work GetLayoutWork() const;

    // Script blocks met while parsing, in document order.
    void AddScript(std::string code, std::string source, std::weak_ptr<litehtml::element> element);
    // Holds the styled tree that the html element heads (the document's, or
    // that of markup set into an element) to the layout bounds, once for
    // each text litehtml is given.
    void BoundLayout(const litehtml::element::ptr& html);

    // Called with every text handed to litehtml: the markup, and the depth,
    // elements, text elements and depths of the elements of the document it
    // goes into (zeros for a document of its own). For checks of the
    // document bounds.
    using MarkupObserver = void (*)(const std::string& text, std::size_t depth, std::size_t elements,
        std::size_t text_elements, std::size_t depths);
    static void SetMarkupObserver(MarkupObserver observer);

private:
    struct Listener {
        std::string event;
        core::EventListener* listener;
        bool in_capture;
    };
    struct ElementListeners {
        std::weak_ptr<litehtml::element> element;
        std::vector<Listener> listeners;
        // The element's compiled inline handlers ("onclick" ...), listed above.
        std::vector<std::unique_ptr<InlineEventHandler>> handlers;
    };
    struct Script {
        std::string code;
        std::string source;
        // Not run when the element was left out.
        std::weak_ptr<litehtml::element> element;
    };

    // Hands every element of the subtree to the plug-ins and binds its
    // inline handlers.
    void AdoptElements(const litehtml::element::ptr& root);
    void ForgetElements(const litehtml::element::ptr& root);
    void BindInlineHandlers(const litehtml::element::ptr& element);
    void RunScripts();
    void NotifyAttributeChange(litehtml::element* element, const std::string& name);
    void ApplyClip();
    // The picture of the source; a missing one is reported.
    std::shared_ptr<TextureResource> Picture(const std::string& src);
    // The most tables nested in the subtree, counting those above it.
    static int TableNesting(const litehtml::element::ptr& root);

    Context* m_context;
    std::string m_source_url;
    std::string m_title;
    litehtml::document::ptr m_doc;
    bool m_visible = false;
    bool m_layout_dirty = true;
    int m_laid_out_width = -1;
    std::map<std::string, std::unique_ptr<core::ValueReference>> m_values;
    std::map<const litehtml::element*, ElementListeners> m_listeners;
    std::vector<std::weak_ptr<elements::CustomElement>> m_custom_elements;
    std::vector<Script> m_scripts;
    std::vector<std::unique_ptr<InlineEventHandler>> m_retired_handlers;
    std::vector<litehtml::position> m_clips;
    std::set<std::string> m_missing_pictures;
    long m_frame_tiles = 0;
    bool m_tiles_reported = false;
    // What the document's style sheets may still take.
    StyleLimits m_style_limits;
    // A text was handed to litehtml whose tree is not yet held to the
    // layout bounds.
    bool m_layout_unbounded = false;
    // The most elements the styled tree has held, for what its layout may
    // take.
    double m_held_elements = 0.0;
    // How deep the tables of the last text handed to litehtml nested.
    int m_table_nesting = 0;
};

} // namespace qrtui
